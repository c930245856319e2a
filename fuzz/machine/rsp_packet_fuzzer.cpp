// simrun -g's reader of the network: the packet framing and the stub's commands.
// Input: the bytes a client sends. Every packet the reader completes goes to a
// stub on a small machine (a loop, a trap and a STOP, an instruction limit so a
// continue ends); neither may crash or hang, and a packet never exceeds the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "simulator/machine/machine_state.h"
#include "simulator/machine/memory.h"
#include "tools/simrun/gdb_stub.h"
#include "tools/simrun/rsp_packets.h"
#include "tools/simrun/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t limit = 512;
    auto machine = std::make_unique<machine::machine_state>();
    std::FILE* out = std::fopen("/dev/null", "w");
    if (out == nullptr) return 0;
    {
        tools::simrun_host host(out, *machine);
        tools::run_options options;
        options.max_instructions = 2000;
        std::string error;
        if (!tools::prepare_machine(options, *machine, host, error)) std::abort();
        // 025000 MOVEQ #3,D0 ; TRAP #1 ; SUBQ.W #1,D0 ; BNE.S 025002 ; STOP #$2700
        const std::uint8_t code[] = {0x70, 0x03, 0x4E, 0x41, 0x53, 0x40, 0x66, 0xFA, 0x4E, 0x72, 0x27, 0x00};
        for (std::uint32_t i = 0; i < sizeof code; ++i) machine->memory.write_byte_direct(0x25000 + i, code[i]);
        machine->registers.slot[machine::reg_pc] = 0x25000;
        machine->registers.working_pc = 0x25000;
        tools::gdb_stub stub(options, *machine, host);
        tools::rsp_reader reader(limit);
        tools::rsp_event event;
        for (std::size_t i = 0; i < size; ++i) {
            if (!reader.feed(data[i], event)) continue;
            if (event.data.size() > limit) std::abort();
            if (event.what != tools::rsp_event::kind::packet) continue;
            tools::gdb_action next = tools::gdb_action::serve;
            const std::string reply = stub.handle(event.data, next);
            const std::string framed = tools::rsp_frame(reply);
            if (framed.size() != reply.size() + 4) std::abort();
            if (next != tools::gdb_action::serve) break;
        }
    }
    std::fclose(out);
    return 0;
}
