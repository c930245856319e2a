// voskar's host of the machine on the headless console: request keys, the
// pending list, the STOP window, the interrupt-simulation and reset dialogs.
#include "simulator/ui/machine_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/catalog.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/machine/machine_messages.h"
#include "simulator/machine/step.h"
#include "tests/support/key_waits.h"

namespace ui {
namespace {

namespace key = platform::key;
namespace st = common::status;

// Drives the simulator's user-interface host with scripted keys and checks the answers it returns,
// the machine's request list and the text on the screen. Keys are queued on the console before the
// call that reads them, so a test never waits for a person. Tests of a window compare a whole
// screen dump from before it opens with one from after it closes, which catches stray characters
// left behind. The last test joins the parts: the machine executes an instruction and calls the
// host for its window and dialog.
class host_fixture : public ::testing::Test {
protected:
    // Declaration order matters: state is built from console and host from state, so each must
    // exist before the next.
    platform::headless_console console;
    voskar_state state{console};
    machine_host host{state};

    void SetUp() override { state.context.language = common::language::english; }

    std::string row(int y) const { return platform::row_text(console.display(), y); }
    bool screen_has(const std::string& text) const {
        // Rows count from 1, so the last one is screen_rows itself. A text broken over two rows is
        // not found.
        for (int y = 1; y <= platform::screen_rows; ++y)
            if (row(y).find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(host_fixture, FunctionKeysToggleRequests) {
    struct key_case {
        platform::key_code k;
        int result;
    };
    // F3 comes twice, so its second press withdraws the request and only F7 and F10 stay pending.
    // F8 and F9 return their numbers but add nothing to the list, and Enter gives 0.
    const key_case cases[] = {{key::f3, 3}, {key::f7, 7}, {key::f10, 10}, {key::f3, 3},
                              {key::f8, 8}, {key::f9, 9}, {key::enter, 0}};
    for (const key_case& c : cases) EXPECT_EQ(poll_function_keys(state, c.k), c.result);
    EXPECT_EQ(pending_interrupts_text(state.machine.requests), "F10-F7");
    console.push_key(key::f1);
    // Without a key argument the poll takes one from the console's queue, here the F1 pushed
    // above.
    EXPECT_EQ(poll_function_keys(state, std::nullopt), 1);
    EXPECT_EQ(poll_function_keys(state, std::nullopt), 0);  // nothing waiting
    EXPECT_EQ(pending_interrupts_text(state.machine.requests), "F10-F7-F1");
}

TEST_F(host_fixture, PendingListIsShownAndTheScreenPutBack) {
    state.machine.requests.request_level(3);
    state.machine.requests.request_level(10);
    const std::string before = platform::screen_dump(console.display());
    // The list stays up until a key is pressed; keys_left() at 0 then shows that this Enter was
    // consumed.
    console.push_key(key::enter);
    show_pending_interrupts(state);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(platform::screen_dump(console.display()), before);
}

// Screen row y (1-based) of a screen dump.
std::string dump_row(const std::string& dump, int y) {
    std::size_t at = 0;
    // Each pass moves to the character after the next newline, so y = 1 skips the loop and y = 3
    // passes two newlines. The dump must have at least y rows: npos + 1 would wrap to 0.
    for (int i = 1; i < y; ++i) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
}

// Window 11 holds the list on its second row and the key prompt on its last
// one in every language: a prompt as wide as the window must not scroll it.
TEST(pending_window, KeepsItsRowsInEveryLanguage) {
    const struct {
        common::language lang;
        std::string press;
    } cases[] = {
        {common::language::catalan, "Premeu una tecla..."},
        {common::language::spanish, "Pulse una tecla..."},
        {common::language::english, "Press any key..."},
        {common::language::french, "Appuyez sur une touche..."},
    };
    for (const auto& c : cases) {
        platform::headless_console console{key::enter};
        test_support::key_waits waits{console};
        voskar_state state{console};
        state.context.language = c.lang;
        state.machine.requests.request_level(10);
        state.machine.requests.request_level(7);
        show_pending_interrupts(state);
        ASSERT_EQ(waits.size(), 1u);
        // The dump was taken while the call waited for its key. The console itself no longer
        // serves here, as the window is gone once the call returns.
        const std::string& screen = waits.dumps()[0];
        EXPECT_NE(dump_row(screen, 5).find("│ F10-F7 "), std::string::npos) << screen;
        EXPECT_NE(dump_row(screen, 6).find(c.press), std::string::npos) << screen;
    }
}

// The vector prompt and its three digits share one row of window 8, and the
// pending list's title fits the top of window 11, in every language.
TEST(machine_texts, FitTheirWindowsInEveryLanguage) {
    for (int l = 0; l < common::language_count; ++l) {
        const auto lang = static_cast<common::language>(l);
        // Characters are counted, not bytes, because accented letters take several bytes in UTF-8.
        // With 3 digits reserved, the prompt may have at most 46 characters.
        EXPECT_LE(common::character_count(machine::machine_message(machine::machine_text::vector_prompt, lang)) + 3,
                  49u) << l;
        EXPECT_LE(common::character_count(machine::machine_message(machine::machine_text::pending_title, lang)), 24u)
            << l;
    }
}

TEST_F(host_fixture, StopWindowShowsAndRestores) {
    const std::string before = platform::screen_dump(console.display());
    host.stop_window(true);
    EXPECT_TRUE(screen_has("STOP INSTRUCTION"));
    EXPECT_TRUE(screen_has("Waiting for an interrupt or a reset..."));
    host.stop_window(false);
    EXPECT_EQ(platform::screen_dump(console.display()), before);
}

TEST_F(host_fixture, InterruptVectorAnswers) {
    struct vector_case {
        std::string typed;
        machine::vector_choice::kind_type kind;
        unsigned vector;
    };
    // Enter alone picks the autovector and Escape the spurious interrupt, both with vector 0;
    // typed digits give a vector of their own.
    const vector_case cases[] = {
        {"\r", machine::vector_choice::autovector, 0},
        {"\x1b", machine::vector_choice::spurious, 0},
        {"64\r", machine::vector_choice::number, 64},
    };
    for (const vector_case& c : cases) {
        console.type_text(c.typed);
        const machine::vector_choice choice = host.ask_interrupt_vector(5);
        EXPECT_EQ(choice.kind, c.kind) << c.typed;
        EXPECT_EQ(choice.vector, c.vector) << c.typed;
    }
}

TEST_F(host_fixture, ResetQuestionsTakeTheLanguagesLetters) {
    struct reset_case {
        common::language lang;
        platform::key_code k;
        machine::answer expected;
    };
    const reset_case cases[] = {
        {common::language::english, 'y', machine::answer::yes},
        {common::language::english, 'N', machine::answer::no},
        {common::language::english, key::esc, machine::answer::other},
        {common::language::spanish, 'S', machine::answer::yes},
        {common::language::french, 'o', machine::answer::yes},
    };
    for (const reset_case& c : cases) {
        // The host was built earlier, so it has to look up the language at each question.
        state.context.language = c.lang;
        console.push_key(c.k);
        EXPECT_EQ(host.ask_reset(machine::reset_question::end_execution), c.expected);
    }
}

// The whole road: STOP waits in its window, F4 raises a request, the dialog takes
// the autovector and the handler runs.
TEST_F(host_fixture, StopEndsWithAnInterruptFromTheKeyboard) {
    machine::machine_state& m = state.machine;
    ASSERT_EQ(m.memory.create_block("RAM", 0, 0x2000), st::ok);
    m.memory.blocks()[0].type = machine::block_ram;
    std::uint32_t at = 0x1000;
    // STOP and its operand 0x2000, the new SR: supervisor mode with interrupt mask 0. The write
    // advances at, so the operand lands at 0x1002.
    ASSERT_EQ(m.memory.write_word(at, 0x4E72), st::ok);
    ASSERT_EQ(m.memory.write_word(at, 0x2000), st::ok);
    // Level 4 autovector: vector 28, whose address entry lies at 4 * 28 = 0x70.
    at = 4 * (24 + 4);
    ASSERT_EQ(m.memory.write_long(at, 0x1800), st::ok);
    // Supervisor mode, which STOP requires, with mask 7. Level 4 gets through only because STOP
    // loads a lower mask.
    m.registers.slot[machine::reg_sr] = 0x2700;
    m.registers.slot[machine::reg_ssp] = 0x2000;
    m.registers.working_pc = 0x1000;
    m.flags.exception_processing = 1;
    // The x is no request key and must leave STOP waiting; F4 raises level 4 and Enter answers the
    // vector dialog.
    console.push_keys({'x', key::f4, key::enter});
    EXPECT_EQ(machine::run_instruction(m, host), st::ok);
    EXPECT_EQ(m.registers.working_pc, 0x1800u);
    // Taking the interrupt raises the mask from 0 to its own level.
    EXPECT_EQ(m.registers.interrupt_mask(), 4u);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_FALSE(screen_has("STOP INSTRUCTION"));
}

}  // namespace
}  // namespace ui
