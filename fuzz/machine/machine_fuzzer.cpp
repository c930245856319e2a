// Random memory, registers and requests for the machine: step after step it
// must not crash, hang or touch memory outside the store, and what it reports
// must stay within its ranges.
//
// Input: byte 0 chooses the exception processing option, S and T, a ROM or
// supervisor block, where the block lies (at 0, where the vectors are, or
// against the top of the 24-bit space) and whether the trace file is open (the
// disassembler then runs in every step); byte 1 the step at which requests come;
// the next 60 bytes seed D0-D7 and A0-A6; the rest is the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "simulator/machine/exceptions.h"
#include "simulator/machine/host.h"
#include "simulator/machine/machine_state.h"
#include "simulator/machine/step.h"

namespace {

namespace st = common::status;

constexpr int most_steps = 2000;
constexpr std::size_t register_bytes = 15 * 4;

void check(bool condition) {
    if (!condition) std::abort();
}

// Answers every question in turn, so that both ways of every dialog are taken.
class alternating_host final : public machine::host {
public:
    explicit alternating_host(bool tracing) : tracing_(tracing) {}
    bool tracing() const override { return tracing_; }  // the disassembler runs in every step
    void trace(std::string_view text) override { traced_ += text.size(); }
    machine::answer ask_reset(machine::reset_question) override {
        flip_ = !flip_;
        return flip_ ? machine::answer::no : machine::answer::other;
    }
    machine::vector_choice ask_interrupt_vector(unsigned level) override {
        return {static_cast<machine::vector_choice::kind_type>(level % 3), level * 37};
    }

private:
    bool tracing_;
    bool flip_ = false;
    std::size_t traced_ = 0;
};

std::uint32_t long_at(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 + register_bytes + 8) return 0;
    machine::machine_state m;
    const std::uint8_t mode = data[0];
    const std::uint8_t request_step = data[1];
    const std::uint8_t* regs = data + 2;
    const std::uint8_t* image = regs + register_bytes;
    const std::size_t length = size - 2 - register_bytes > 4096 ? 4096 : size - 2 - register_bytes;

    const std::uint32_t base = (mode & 0x10) != 0 ? machine::highest_address + 1 - static_cast<std::uint32_t>(length) : 0;
    if (m.memory.create_block("FUZZ", base, static_cast<std::uint32_t>(length)) != st::ok) return 0;
    std::uint8_t type = (mode & 0x20) != 0 ? machine::block_rom : machine::block_ram;
    if ((mode & 0x40) != 0) type |= machine::block_supervisor;
    m.memory.blocks()[0].type = type;
    for (std::size_t i = 0; i < length; ++i) m.memory.write_byte_direct(base + static_cast<std::uint32_t>(i), image[i]);

    for (int r = 0; r < 15; ++r) m.registers.slot[static_cast<std::size_t>(r)] = long_at(regs + 4 * r);
    // Stack pointers and PC inside the block, mostly: the first two longs chose them.
    m.registers.slot[machine::reg_ssp] = base + (long_at(image) % static_cast<std::uint32_t>(length));
    m.registers.slot[machine::reg_usp] = base + (long_at(image + 4) % static_cast<std::uint32_t>(length));
    m.registers.working_pc = base + ((mode & 0x0F) * 2u) % static_cast<std::uint32_t>(length);
    m.registers.slot[machine::reg_pc] = m.registers.working_pc;
    m.registers.slot[machine::reg_sr] = ((mode & 1) != 0 ? machine::sr_s : 0) | ((mode & 2) != 0 ? machine::sr_t : 0);
    m.flags.exception_processing = (mode & 4) != 0 ? 1 : 0;

    alternating_host host((mode & 0x80) != 0);
    for (int i = 0; i < most_steps; ++i) {
        if (i == request_step) {
            m.requests.request_level(1 + request_step % 7);
            if ((mode & 8) != 0) m.requests.request_level(machine::reset_request);
        }
        const common::status_code result = machine::run_instruction(m, host);
        check(m.requests.size() <= 9);
        if (result != st::ok) {
            check(result == st::halted || result == st::interrupted_by_user);
            break;
        }
        if (m.state == machine::run_state::stopped) break;
    }
    return 0;
}
