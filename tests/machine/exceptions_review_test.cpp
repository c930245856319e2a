// Exception processing at its corners: what the error frames hold when the
// failure is found before the instruction runs.
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

class exception_corner_test : public machine_test {
protected:
    void SetUp() override {
        machine_test::SetUp();
        for (std::uint32_t v = 2; v < 64; ++v) poke_long(4 * v, 0x1800 + 4 * v);
        poke_long(0, 0x7F00);  // reset SSP
        poke_long(4, 0x1400);  // reset PC
        m.flags.exception_processing = 1;
    }
    std::uint32_t handler(std::uint32_t vector) const { return 0x1800 + 4 * vector; }
};

// A JMP abs.L whose second extension word lies past the end of its block: the
// bus error frame names the word that could not be read, a read, whether or
// not the trace file is open (with it open the disassembler itself reads).
TEST_F(exception_corner_test, ExtensionWordOutsideMemoryFrameNamesTheWord) {
    for (const bool tracing : {false, true}) {
        SCOPED_TRACE(tracing ? "tracing" : "not tracing");
        reset_state();
        m.flags.exception_processing = 1;
        host.trace_open = tracing;
        poke_words(0x2FFC, {0x4EF9, 0x0000});
        reg(PC) = m.registers.working_pc = 0x2FFC;
        // The access before: a write somewhere else.
        m.memory.access().address = 0x7123;
        m.memory.access().direction = 0;
        EXPECT_EQ(run_instruction(m, host), st::ok);
        EXPECT_EQ(reg(PC), handler(2));
        const std::uint32_t ssp = stack_top - 14;
        ASSERT_EQ(reg(SSP), ssp);
        EXPECT_EQ(peek_word(ssp) & 0x18, 0x10);  // a read, while executing
        EXPECT_EQ(peek_long(ssp + 2), 0x3000u);
        EXPECT_EQ(peek_long(ssp + 10), 0x2FFCu);
    }
}

}  // namespace
}  // namespace machine::testing
