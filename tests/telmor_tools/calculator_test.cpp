// The calculator: its arithmetic directly, and the display line after key
// sequences on the headless console.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "targetlink/calculator.h"
#include "tests/support/case_names.h"
#include "tests/support/key_waits.h"
#include "tests/telmor_tools/tools_fixture.h"

namespace targetlink {
namespace {

using testing_support::cell_bytes;
using testing_support::typed;

// --- append_digit and calculate ---------------------------------------------------

struct digit_case {
    const char* what;
    std::string_view reg;
    char digit;
    char mode;
    std::string_view expected;
};

// A register holds at most 8 digits in hexadecimal and 10 in decimal, as many as a 32-bit value
// needs. One digit more pushes out the leading one: 12345678 and '9' give 23456789 in hex_mode,
// while the same pair gives 123456789 in decimal_mode. The sign does not count as a digit, and a
// lone 0 is replaced instead of staying as a leading zero.
const digit_case digit_cases[] = {
    {"zero becomes the digit", "          0", '5', hex_mode, "          5"},
    {"zero typed on zero stays zero", "          0", '0', hex_mode, "          0"},
    {"minus zero keeps its sign", "         -0", '7', hex_mode, "         -7"},
    {"lower case hex digit upper cased", "          A", 'b', hex_mode, "         AB"},
    {"ninth hex digit drops the first", "   12345678", '9', hex_mode, "   23456789"},
    {"ninth hex digit of a negative keeps the sign", "  -12345678", '9', hex_mode, "  -23456789"},
    {"eighth hex digit is kept", "    1234567", '8', hex_mode, "   12345678"},
    {"eleventh decimal digit drops the first", " 1234567890", '1', decimal_mode, " 2345678901"},
    {"negative ten decimal digits fill the register", "-1234567890", '1', decimal_mode, "-2345678901"},
    {"ninth decimal digit is kept", "   12345678", '9', decimal_mode, "  123456789"},
};

class append_digit_cases : public ::testing::TestWithParam<digit_case> {};

TEST_P(append_digit_cases, gives_the_register) {
    const digit_case& c = GetParam();
    EXPECT_EQ(append_digit(c.reg, c.digit, c.mode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(calculator, append_digit_cases, ::testing::ValuesIn(digit_cases),
                         test_support::name_from_what{});

struct arithmetic_case {
    const char* what;
    // The operands are bare text without padding, so calculate has to accept fewer than 11
    // characters. In these rows the accumulator may carry a sign, while the entry is a plain
    // magnitude.
    std::string_view accumulator;
    std::string_view entry;
    char op;
    char mode;
    calc_outcome outcome;
    std::string_view result;  // trimmed; only when done
};

constexpr auto done = calc_outcome::done;
constexpr auto overflow = calc_outcome::overflow;
constexpr auto div_error = calc_outcome::division_error;

// The sign is kept apart from a 32-bit magnitude, so overflow is judged on the magnitude alone.
// FFFF times 10001 is 65535 * 65537 = 4294967295 and just fits; 80000000 times 2 is 2^32, whose
// low 32 bits are 0, so a check on the truncated product would miss it. Ten decimal digits can
// exceed 32 bits and are reduced without an error: 9999999999 - 2 * 4294967296 = 1410065407.
// Quotients round towards zero, so -F / 2 is -7 and not -8.
const arithmetic_case arithmetic_cases[] = {
    {"largest value plus zero", "FFFFFFFF", "0", '+', hex_mode, done, "FFFFFFFF"},
    {"largest value plus one overflows", "FFFFFFFF", "1", '+', hex_mode, overflow, ""},
    {"negative plus smaller is negative", "-5", "3", '+', hex_mode, done, "-2"},
    {"negative plus equal is zero without sign", "-5", "5", '+', hex_mode, done, "0"},
    {"negative plus larger is positive", "-5", "7", '+', hex_mode, done, "2"},
    {"negative plus never overflows", "-FFFFFFFF", "FFFFFFFF", '+', hex_mode, done, "0"},
    {"minus larger is negative", "5", "7", '-', hex_mode, done, "-2"},
    {"minus equal is zero", "7", "7", '-', hex_mode, done, "0"},
    {"negative minus adds the magnitudes", "-5", "3", '-', hex_mode, done, "-8"},
    {"negative minus overflows past the largest magnitude", "-FFFFFFFF", "1", '-', hex_mode, overflow, ""},
    {"exact product at the largest value", "FFFF", "10001", '*', hex_mode, done, "FFFFFFFF"},
    {"product of two to the sixteenth overflows", "10000", "10000", '*', hex_mode, overflow, ""},
    {"product overflow the low 32 bits would hide", "80000000", "2", '*', hex_mode, overflow, ""},
    {"negative product keeps the sign", "-2", "7FFFFFFF", '*', hex_mode, done, "-FFFFFFFE"},
    {"integer quotient", "F", "2", '/', hex_mode, done, "7"},
    {"negative quotient keeps the sign", "-F", "2", '/', hex_mode, done, "-7"},
    {"division by zero", "7", "0", '/', hex_mode, div_error, ""},
    {"zero by zero is a division error", "0", "0", '/', hex_mode, div_error, ""},
    {"no operator counts as an overflow", "5", "3", ' ', hex_mode, overflow, ""},
    {"decimal largest value", "4294967295", "0", '+', decimal_mode, done, "4294967295"},
    {"decimal largest value plus one overflows", "4294967295", "1", '+', decimal_mode, overflow, ""},
    {"decimal ten digits taken modulo two to the 32", "9999999999", "0", '+', decimal_mode, done, "1410065407"},
    {"decimal exact product at the largest value", "65535", "65537", '*', decimal_mode, done, "4294967295"},
    {"decimal product overflow", "65536", "65536", '*', decimal_mode, overflow, ""},
    {"decimal negative minus overflows", "-4294967295", "4294967295", '-', decimal_mode, overflow, ""},
};

class calculate_cases : public ::testing::TestWithParam<arithmetic_case> {};

TEST_P(calculate_cases, gives_the_outcome_and_accumulator) {
    const arithmetic_case& c = GetParam();
    const calc_result r = calculate(c.accumulator, c.entry, c.op, c.mode);
    EXPECT_EQ(r.outcome, c.outcome);
    // After a failing outcome the accumulator is left unchecked, so these tests promise nothing
    // about its contents then.
    if (c.outcome != done) return;
    // This has to be an ASSERT: on an empty accumulator find_first_not_of returns npos, and substr
    // would throw instead of reporting a plain failure.
    ASSERT_EQ(r.accumulator.size(), static_cast<std::size_t>(calc_register_length)) << r.accumulator;
    EXPECT_EQ(r.accumulator.substr(r.accumulator.find_first_not_of(' ')), c.result);
}

INSTANTIATE_TEST_SUITE_P(calculator, calculate_cases, ::testing::ValuesIn(arithmetic_cases),
                         test_support::name_from_what{});

// convert_register is given the mode to convert to and reads the register in the other one: -FF
// read as hexadecimal becomes -255. 9999999999 is first reduced to 1410065407, which is 540BE3FF.
// A minus zero keeps its sign, so a '-' typed ahead of the digits survives a change of mode;
// calculate, in contrast, gives zero without a sign.
TEST(calculator, results_and_conversions_are_right_aligned_in_eleven) {
    EXPECT_EQ(calculate("          5", "          7", '-', hex_mode).accumulator, "         -2");
    EXPECT_EQ(convert_register("        -FF", decimal_mode), "       -255");
    EXPECT_EQ(convert_register(" 4294967295", hex_mode), "   FFFFFFFF");
    EXPECT_EQ(convert_register(" 9999999999", hex_mode), "   540BE3FF") << "decimal read modulo 2^32";
    EXPECT_EQ(convert_register("         -0", decimal_mode), "         -0");
}

// --- the calculator on the screen ----------------------------------------------------

// The 15 cells of the display line: the operator, a blank, the register.
std::string display_of(char op, std::string_view value) {
    // value must not be longer than calc_register_length: the subtraction is unsigned, so a longer
    // text would ask for an enormous padding and std::string would throw. The parts add up to 1 +
    // 1 + 11 + 2 = 15 cells, the length display_text reads.
    std::string reg(static_cast<std::size_t>(calc_register_length) - value.size(), ' ');
    return std::string(1, op) + " " + reg + std::string(value) + "  ";
}

std::string display_text(const platform::screen& s) {
    return cell_bytes(s, display_line.left, display_line.top, 15);
}

// The console and the state are members, so two runs within one test share them, and the second
// opens with the mode the first one left. GoogleTest builds a new fixture for each test.
class calculator_screen : public ::testing::Test {
protected:
    // Types the keys, then Esc; the screen as it stood when Esc was read.
    platform::screen run(const std::vector<platform::key_code>& keys) {
        for (platform::key_code k : keys) con.push_key(k);
        con.push_key(platform::key::esc);
        // The recorder has to exist before run_calculator starts. The live display is no use
        // afterwards, because leaving the calculator puts the old screen back; the last recorded
        // wait is the one for Esc, when the keys before it have taken effect.
        test_support::key_waits waits(con);
        run_calculator(ctx, state);
        EXPECT_EQ(con.keys_left(), 0u);
        return waits.screens().back();
    }
    // Row 1 is the keypad frame's top line at screen row 6, so row 2 is the title line. The
    // conversion to UTF-8 lets the expected rows be written with box characters.
    std::string keypad_row(const platform::screen& s, int row) {
        return platform::cp437_to_utf8(cell_bytes(s, 48, 5 + row, 19));
    }

    platform::headless_console con;
    toolkit::console_context ctx{con, common::language::english};
    calculator_state state;
};

struct sequence_case {
    const char* what;
    char mode;
    std::string_view keys;
    char op;                  // on the display line after the keys
    std::string_view shown;   // the register it shows
};

// Operations run from left to right: in 5+3*2 the '*' first computes 5+3, then 8*2 gives 16, shown
// as 10 in hexadecimal. An operator before the first digit acts as a sign: '-' sets it, '+' takes
// it back and '*' has no effect, so those rows show a blank operator. Space converts what has been
// typed, so F+A, Space, Enter gives 15 + 10 = 25 in decimal. After a result a digit starts a new
// number, while an operator takes the result as its first operand.
const sequence_case sequence_cases[] = {
    {"5 plus 3 Enter shows 8", hex_mode, "5+3\r", ' ', "8"},
    {"a digit after a result starts a new number", hex_mode, "5+3\r2", ' ', "2"},
    {"the new number computes afresh", hex_mode, "5+3\r2+1\r", ' ', "3"},
    {"overflow keeps the accumulator", hex_mode, "FFFFFFFF+1\r", ' ', "FFFFFFFF"},
    {"minus first makes a negative number", hex_mode, "-5+3\r", ' ', "-2"},
    {"two minus signs stay one", hex_mode, "--5", ' ', "-5"},
    {"plus after minus takes the sign back", hex_mode, "-+5", ' ', "5"},
    {"times on zero is ignored as a sign", hex_mode, "*5\r", ' ', "5"},
    {"division by zero keeps the accumulator", hex_mode, "7/0\r", ' ', "7"},
    {"the ninth hex digit drops the first", hex_mode, "123456789", ' ', "23456789"},
    {"lower case digits show upper case", hex_mode, "ff", ' ', "FF"},
    {"Space after FF shows 255", hex_mode, "FF ", ' ', "255"},
    {"Space keeps the sign", hex_mode, "-FF ", ' ', "-255"},
    {"Space from decimal to hex", decimal_mode, "-255 ", ' ', "-FF"},
    {"a second operator only replaces the first", hex_mode, "5++3\r", ' ', "8"},
    {"the replaced operator is the one computed", hex_mode, "5+-3\r", ' ', "2"},
    {"the entry is shown with its operator", hex_mode, "5+3", '+', "3"},
    {"an operator shows the accumulator", hex_mode, "5+", '+', "5"},
    {"an operator chains the pending operation", hex_mode, "5+3*2\r", ' ', "10"},
    {"an operator on a result starts a new operation", hex_mode, "5+3\r*2\r", ' ', "10"},
    {"operator on a result marks the display", hex_mode, "5+3\r*", '*', "8"},
    {"Enter on the first number does nothing", hex_mode, "5\r", ' ', "5"},
    {"a second Enter keeps the result", hex_mode, "5+3\r\r", ' ', "8"},
    {"Space while typing the entry converts it", hex_mode, "F+A \r", ' ', "25"},
    {"keys of no class are ignored", hex_mode, "5G+3.\r", ' ', "8"},
    {"hex letters are no digits in decimal", decimal_mode, "5A+3\r", ' ', "8"},
    {"decimal keeps ten digits", decimal_mode, "12345678901", ' ', "2345678901"},
    {"decimal largest value times one", decimal_mode, "4294967295*1\r", ' ', "4294967295"},
    {"decimal overflow keeps the accumulator", decimal_mode, "4294967295+1\r", ' ', "4294967295"},
};

// calculator_screen already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class calculator_sequences : public calculator_screen, public ::testing::WithParamInterface<sequence_case> {};

TEST_P(calculator_sequences, leave_the_display_line) {
    const sequence_case& c = GetParam();
    state.mode = c.mode;
    const platform::screen shown = run(typed(c.keys));
    EXPECT_EQ(display_text(shown), display_of(c.op, c.shown));
}

INSTANTIATE_TEST_SUITE_P(calculator, calculator_sequences, ::testing::ValuesIn(sequence_cases),
                         test_support::name_from_what{});

// An overflow differs from a finished result, after which a digit would begin a new number. Here
// the kept FFFFFFFF stays open for typing: the 2 would be its ninth digit, so the leading F drops
// out and seven remain before the 2.
TEST_F(calculator_screen, typing_after_an_overflow_starts_from_the_accumulator_digits) {
    // After the error the first number is being typed again: the digit is
    // appended to the kept accumulator, which then holds nine digits no more.
    const platform::screen shown = run(typed("FFFFFFFF+1\r2"));
    EXPECT_EQ(display_text(shown), display_of(' ', "FFFFFFF2"));
}

TEST_F(calculator_screen, F1_clears_both_registers_and_the_operator) {
    // F1 comes in the middle of an entry, with 12 in the accumulator, '+' pending and 3 typed. If
    // the accumulator and the operator survived, 4 and Enter would show 16 instead of 4.
    std::vector<platform::key_code> keys = typed("12+3");
    keys.push_back(platform::key::f1);
    for (platform::key_code k : typed("4\r")) keys.push_back(k);
    const platform::screen shown = run(keys);
    EXPECT_EQ(display_text(shown), display_of(' ', "4")) << "state 0: Enter computes nothing";
}

TEST_F(calculator_screen, draws_its_box_and_the_hex_keypad) {
    const platform::screen shown = run({});
    EXPECT_EQ(platform::cp437_to_utf8(cell_bytes(shown, 45, 2, 26)), "╔════════════════════════╗");
    EXPECT_EQ(platform::cp437_to_utf8(cell_bytes(shown, 47, 3, 22)), "╒════════════════════╕");
    EXPECT_EQ(platform::cp437_to_utf8(cell_bytes(shown, 47, 5, 22)), "╘════════════════════╛");
    EXPECT_EQ(platform::cp437_to_utf8(cell_bytes(shown, 47, 6, 22)), "╓────────────────────╖");
    EXPECT_EQ(platform::cp437_to_utf8(cell_bytes(shown, 47, 14, 22)), "╙────────────────────╜");
    EXPECT_EQ(platform::cp437_to_utf8(cell_bytes(shown, 45, 15, 1)), "╚");
    EXPECT_EQ(keypad_row(shown, 2), "┌─ hex-calc ──┬───┐");
    EXPECT_EQ(keypad_row(shown, 3), "│ 0  1  2  3  │ + │");
    EXPECT_EQ(keypad_row(shown, 4), "│ 4  5  6  7  │ - │");
    EXPECT_EQ(keypad_row(shown, 5), "│ 8  9  A  B  │ * │");
    EXPECT_EQ(keypad_row(shown, 6), "│ C  D  E  F  │ / │");
    EXPECT_EQ(keypad_row(shown, 7), "└─────────────┴───┘");
    EXPECT_EQ(cell_bytes(shown, 49, 13, 17), "F1-clear ESC-quit");
    EXPECT_EQ(display_text(shown), display_of(' ', "0"));
    EXPECT_EQ(platform::cell_at(shown, 60, 10).attribute, 0x70);
    EXPECT_FALSE(shown.cursor_visible);
}

// Decimal has no use for A to F, so row 5 shows <dec> in place of A and B, and row 6 closes the
// digit box early while the '/' key beside it stays.
TEST_F(calculator_screen, Space_switches_the_keypad_rows_and_beeps) {
    const platform::screen decimal = run(typed(" "));
    EXPECT_EQ(keypad_row(decimal, 2), "┌─ dec-calc ──┬───┐");
    EXPECT_EQ(keypad_row(decimal, 5), "│ 8  9  <dec> │ * │");
    EXPECT_EQ(keypad_row(decimal, 6), "├─────────────┤ / │");
    EXPECT_EQ(keypad_row(decimal, 3), "│ 0  1  2  3  │ + │");
    ASSERT_EQ(con.tones().size(), 1u);
    EXPECT_EQ(con.tones()[0], (platform::tone_record{783, 100}));

    // The state still holds decimal mode from the first run, so the same key now leads back to
    // hexadecimal.
    const platform::screen hex = run(typed(" "));
    EXPECT_EQ(keypad_row(hex, 2), "┌─ hex-calc ──┬───┐");
    EXPECT_EQ(keypad_row(hex, 5), "│ 8  9  A  B  │ * │");
    EXPECT_EQ(keypad_row(hex, 6), "│ C  D  E  F  │ / │");
}

TEST_F(calculator_screen, the_mode_survives_closing_and_the_registers_do_not) {
    run(typed("FF "));
    EXPECT_EQ(state.mode, decimal_mode);
    // Decimal was left in the state, so 255 is read as decimal. Had the accumulator kept its 255
    // from the first run, the new digits would have been appended to it.
    const platform::screen reopened = run(typed("255 "));
    EXPECT_EQ(display_text(reopened), display_of(' ', "FF")) << "opened in decimal: 255 typed";
    const platform::screen again = run({});
    EXPECT_EQ(keypad_row(again, 2), "┌─ hex-calc ──┬───┐");
    EXPECT_EQ(display_text(again), display_of(' ', "0"));
}

TEST_F(calculator_screen, a_decimal_opening_draws_the_decimal_keypad_and_help_in_the_language) {
    state.mode = decimal_mode;
    ctx.language = common::language::catalan;
    const platform::screen shown = run({});
    EXPECT_EQ(keypad_row(shown, 5), "│ 8  9  <dec> │ * │");
    EXPECT_EQ(cell_bytes(shown, 49, 13, 17), "F1-inici ESC-surt");
}

TEST_F(calculator_screen, leaving_puts_back_the_area_window_and_cursor) {
    platform::screen& s = con.display();
    // Dots make a cell that is not put back stand out where a blank might not, and the 0x1F here
    // differs from the drawing attribute 0x1E set below.
    platform::fill_rect(s, platform::full_screen(), platform::cell{'.', 0x1F});
    platform::set_window(s, platform::rect{2, 9, 79, 21});
    platform::set_attribute(s, 0x1E);
    platform::go_to(s, 5, 3);
    const platform::screen before = s;
    run(typed("5+3\r"));
    EXPECT_EQ(s.cells, before.cells);
    EXPECT_EQ(s.window, before.window);
    EXPECT_EQ(s.attribute, 0x1E);
    EXPECT_EQ(s.cursor_x, 5);
    EXPECT_EQ(s.cursor_y, 3);
    EXPECT_TRUE(s.cursor_visible);
}

// --- the error messages during their one-second wait ----------------------------------

// A console that keeps the display line as it stood at every delay, which is
// where the calculator shows its error messages.
class display_watch_console final : public platform::console {
public:
    std::deque<platform::key_code> script;
    std::vector<std::string> lines_at_delays;
    std::vector<int> delays;
    std::vector<platform::tone_record> tones;

    platform::key_code get_key() override {
        // The scripts hold no Esc of their own; this answer is what ends run_calculator once they
        // are used up.
        if (script.empty()) return platform::key::esc;
        const platform::key_code k = script.front();
        script.pop_front();
        return k;
    }
    std::optional<platform::key_code> poll_key() override { return std::nullopt; }
    void tone(int frequency_hz, int milliseconds) override { tones.push_back({frequency_hz, milliseconds}); }
    // Returns at once, so the message costs the test no time. The line has to be read here: no key
    // is waited for while the message stands, and by the next key wait the accumulator is shown
    // again, so a recorder of key waits would miss it.
    void delay(int milliseconds) override {
        delays.push_back(milliseconds);
        lines_at_delays.push_back(display_text(display()));
    }
    void flush() override {}
    void maybe_flush() override {}
    // Time stands still, so a loop that waited for this clock to move on would hang; waiting has
    // to go through delay.
    std::uint64_t clock_ms() override { return 0; }
    void suspend() override {}
    void resume() override {}
};

struct error_case {
    const char* what;
    common::language lang;
    std::string_view keys;
    // All 15 cells, blanks included, so the position of the text is checked as well.
    std::string_view message;
};

// The chained row has no Enter: its '+' first computes the pending FFFFFFFF * 2 and overflows
// there. French shows ERREUR for both failures, whereas English tells them apart.
const error_case error_cases[] = {
    {"English overflow", common::language::english, "FFFFFFFF+1\r", "   OVERFLOW    "},
    {"English division error", common::language::english, "7/0\r", "  DIV. ERROR   "},
    {"English overflow of a chained operation", common::language::english, "FFFFFFFF*2+", "   OVERFLOW    "},
    {"Catalan overflow", common::language::catalan, "FFFFFFFF+1\r", "    ERROR      "},
    {"Spanish division error", common::language::spanish, "7/0\r", "    ERROR      "},
    {"French overflow", common::language::french, "FFFFFFFF+1\r", "    ERREUR     "},
    {"French division error", common::language::french, "7/0\r", "    ERREUR     "},
};

class calculator_errors : public ::testing::TestWithParam<error_case> {};

TEST_P(calculator_errors, show_their_message_for_a_second_then_the_accumulator) {
    const error_case& c = GetParam();
    display_watch_console con;
    for (platform::key_code k : typed(c.keys)) con.script.push_back(k);
    toolkit::console_context ctx{con, c.lang};
    calculator_state state;
    run_calculator(ctx, state);
    ASSERT_EQ(con.lines_at_delays.size(), 1u);
    EXPECT_EQ(con.lines_at_delays[0], c.message);
    EXPECT_EQ(con.delays, std::vector<int>{1000});
    EXPECT_EQ(con.tones, (std::vector<platform::tone_record>{{783, 100}}));
    EXPECT_EQ(state.calc_state, 0) << "the first number is typed again";
    // The operator goes with the failed operation; in the chained row that includes the '+' that
    // set it off.
    EXPECT_EQ(state.operator_key, ' ');
}

INSTANTIATE_TEST_SUITE_P(calculator, calculator_errors, ::testing::ValuesIn(error_cases),
                         test_support::name_from_what{});

// --- bad input ----------------------------------------------------------------------

// What a calculator run leaves: its state and the display line.
struct calculator_end {
    calculator_state state;
    std::string display;
    // The state is compared member by member, so a member added to calculator_state has to be
    // added here too; otherwise a stray key could change it and the comparison would still
    // succeed.
    friend bool operator==(const calculator_end& a, const calculator_end& b) {
        return a.display == b.display && a.state.mode == b.state.mode && a.state.accumulator == b.state.accumulator &&
               a.state.entry == b.state.entry && a.state.operator_key == b.state.operator_key &&
               a.state.calc_state == b.state.calc_state &&
               a.state.display_shows_accumulator == b.state.display_shows_accumulator;
    }
};

calculator_end run_keys(char mode, const std::vector<platform::key_code>& keys) {
    platform::headless_console con;
    for (platform::key_code k : keys) con.push_key(k);
    con.push_key(platform::key::esc);
    toolkit::console_context ctx{con, common::language::english};
    calculator_end end;
    end.state.mode = mode;
    // Overwritten at each key wait. The last one is the wait for Esc, so display ends up as the
    // line after the final key of keys.
    con.on_key_wait = [&](const platform::screen& s) { end.display = display_text(s); };
    run_calculator(ctx, end.state);
    return end;
}

// The key sequences that leave the calculator in each of its states.
const std::string_view state_prefixes[] = {"", "5", "-", "5+", "5+3", "5+3\r", "5+3\r*", "7/0\r"};

TEST(calculator, keys_without_a_character_change_nothing_in_any_state) {
    for (char mode : {hex_mode, decimal_mode}) {
        for (std::string_view prefix : state_prefixes) {
            // The baseline is the same prefix without the extra key. Two modes, 8 prefixes and 254
            // scan codes make 4064 comparisons.
            const calculator_end without = run_keys(mode, typed(prefix));
            // scan is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop would
            // not end.
            for (int scan = 0; scan <= 0xFF; ++scan) {
                if (scan == 0x01 || scan == 0x3B) continue;  // Esc and F1
                std::vector<platform::key_code> keys = typed(prefix);
                keys.push_back(platform::make_key(static_cast<std::uint8_t>(scan), 0));
                EXPECT_EQ(run_keys(mode, keys), without) << "mode " << mode << ", after \"" << prefix << "\", scan "
                                                         << scan;
            }
        }
    }
}

// A register as the calculator may hold it: blanks, a '-' (the accumulator
// only), then one to 8 (hexadecimal) or 10 (decimal) upper-case digits of the
// mode, 11 characters in all.
bool well_formed(std::string_view reg, char mode, bool signed_register) {
    if (reg.size() != static_cast<std::size_t>(calc_register_length)) return false;
    std::size_t i = reg.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    if (reg[i] == '-') {
        if (!signed_register) return false;
        ++i;
    }
    // What follows the sign has to be digits up to the end. A '-' in the last column leaves a
    // count of 0 and is refused; a '-' and 10 decimal digits fill the 11 characters exactly.
    const std::size_t digits = reg.size() - i;
    if (digits == 0 || digits > (mode == hex_mode ? 8u : 10u)) return false;
    const std::string_view allowed = mode == hex_mode ? "0123456789ABCDEF" : "0123456789";
    return reg.substr(i).find_first_not_of(allowed) == std::string_view::npos;
}

TEST(calculator, a_key_storm_keeps_the_registers_and_the_display_line_in_step) {
    // Digits, operators, Enter, F1 and Space in random order with keys of
    // every other kind among them; at every key wait the registers must be
    // well formed and the display line must show "%c %s" of the operator and
    // the register it says it shows.
    std::mt19937 random(20240611);
    // The last two are a character's code plus 0x80, so a calculator that masked off the top bit
    // would wrongly take them for '+' and '5'.
    const platform::key_code others[] = {platform::key::f1, platform::key::space, platform::key::enter, 0x1C0A,
                                         platform::key::up, platform::key::alt_q, platform::key::none, 0x00FF,
                                         0x00AB /* '+' in its low 7 bits */, 0x00B5 /* '5' */};
    int faults = 0;
    // A std::mt19937 with a fixed seed gives the same numbers with every library, and drawing with
    // % keeps it so where a standard distribution might not; a failing round can therefore be
    // repeated. The loop stops after the first round with a fault.
    for (int round = 0; round < 100 && faults == 0; ++round) {
        platform::headless_console con;
        for (int i = 0; i < 200; ++i) {
            platform::key_code k = 0;
            switch (random() % 4) {
                // 22 is the length of the literal without its closing NUL: ten digits and twice
                // six letters.
                case 0: k = platform::key_for_character(static_cast<std::uint8_t>("0123456789ABCDEFabcdef"[random() % 22])); break;
                case 1: k = platform::key_for_character(static_cast<std::uint8_t>("+-*/"[random() % 4])); break;
                case 2: k = others[random() % std::size(others)]; break;
                default: k = static_cast<platform::key_code>(random());
            }
            // An Esc would end the round early, so it is dropped and a round may have fewer than
            // 200 keys. None is queued at the end either; the run ends when the console has no
            // keys left.
            if (platform::key_scan(k) != 0x01) con.push_key(k);
        }
        toolkit::console_context ctx{con, common::language::english};
        calculator_state state;
        // Runs before each key is read, when the previous one has been handled in full. The state
        // is captured by reference, so registers and screen belong to the same moment.
        con.on_key_wait = [&](const platform::screen& s) {
            const std::string shown = state.display_shows_accumulator ? state.accumulator : state.entry;
            // Both registers are tested against the current mode, so Space has to convert the
            // hidden one as well: an FF left in the entry in decimal is a fault.
            const bool in_step = well_formed(state.accumulator, state.mode, true) &&
                                 well_formed(state.entry, state.mode, false) && state.calc_state >= 0 &&
                                 state.calc_state <= 2 &&
                                 display_text(s) == std::string(1, state.operator_key) + " " + shown + "  ";
            // Each mismatch is counted but just the first is reported, as later ones may merely
            // follow from it.
            if (!in_step && faults++ == 0) {
                ADD_FAILURE() << "round " << round << ", " << con.keys_left() << " keys left: accumulator \""
                              << state.accumulator << "\", entry \"" << state.entry << "\", display \""
                              << display_text(s) << "\"";
            }
        };
        run_calculator(ctx, state);
    }
}

}  // namespace
}  // namespace targetlink
