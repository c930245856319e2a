// Registers: the register block ("#M00#" and five lines), Modify and Reset.
#include <array>
#include <cctype>

#include "board/monitor.h"

namespace board {

namespace {

// The names a register is modified by, lower case, with its slot; a7 is the stack
// pointer of the current mode.
struct register_name {
    std::string_view name;
    int slot;
};
// Not an index into the slot array: modify_register must turn it into the SSP or USP slot before
// it reads or writes.
constexpr int current_stack = -1;
// The size must equal the number of rows: a spare element would have an empty name, and an empty
// answer would then match it and select D0.
constexpr std::array<register_name, 20> register_names{{
    {"d0", 0},  {"d1", 1},  {"d2", 2},   {"d3", 3},   {"d4", 4},  {"d5", 5},  {"d6", 6},
    {"d7", 7},  {"a0", 8},  {"a1", 9},   {"a2", 10},  {"a3", 11}, {"a4", 12}, {"a5", 13},
    {"a6", 14}, {"a7", current_stack}, {"usp", machine::reg_usp}, {"ssp", machine::reg_ssp},
    {"pc", machine::reg_pc}, {"sr", machine::reg_sr},
}};

std::string pair(std::string_view name, std::uint32_t value) { return std::string(name) + " " + hex(value, 8); }

}  // namespace

// "\r\n#M00# registers" and the five register lines.
void monitor::register_block() {
    machine::register_file& r = board_.machine->registers;
    line("#M00# registers");
    for (int row = 0; row < 4; ++row) {
        std::string text;
        for (int k = 0; k < 4; ++k) {
            // Rows 0 and 1 give D0-D3 and D4-D7, rows 2 and 3 the same numbers for A: row 3 with k
            // = 2 gives 1 * 4 + 2 = 6, so A6.
            const int n = (row % 2) * 4 + k;
            const bool address = row >= 2;
            const std::uint32_t value = address ? r.address_register(n) : r.data_register(n);
            if (k > 0) text += "  ";
            text += pair(std::string(1, address ? 'A' : 'D') + std::to_string(n), value);
        }
        line(text);
    }
    const std::uint32_t sr = r.slot[machine::reg_sr] & 0xFFFF;
    // The PC is cut to 24 bits but printed with eight digits, so its first two are 00.
    line("PC " + hex(r.slot[machine::reg_pc] & 0xFFFFFF, 8) + "  SR " + hex(sr, 4) + " " + r.flags_text(sr) + "  " +
         pair("USP", r.slot[machine::reg_usp]) + "  " + pair("SSP", r.slot[machine::reg_ssp]));
}

// The block and ready() are separate because step_and_show and end_run add lines of their own
// after the block.
void monitor::show_registers() {
    register_block();
    ready();
}

// Two chained questions; no register changes until the second answer has been parsed, and an empty
// one leaves the value as it is.
void monitor::modify_register() {
    ask_line("register: ", [this](std::string_view answer) {
        std::string name(trimmed(answer));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const register_name* found = nullptr;
        for (const register_name& r : register_names) {
            if (r.name == name) found = &r;
        }
        if (found == nullptr) return exception_reply(exception::bad_register, "bad register name");
        machine::register_file& r = board_.machine->registers;
        // The mode at the time of the first answer decides which stack pointer a7 means; the
        // second handler captures the resulting slot, not the name.
        const int slot = found->slot == current_stack ? (r.supervisor() ? machine::reg_ssp : machine::reg_usp)
                                                      : found->slot;
        const int digits = slot == machine::reg_sr ? 4 : 8;
        std::string prompt = name + " = " + hex(r.slot[static_cast<std::size_t>(slot)] & (digits == 4 ? 0xFFFF : 0xFFFFFFFF), digits);
        ask_line(prompt + "  new value: ", [this, slot, digits](std::string_view value_text) {
            if (trimmed(value_text).empty()) return ready();
            // The digit limit keeps a value for SR within FFFF.
            const auto value = parse_hex(value_text, static_cast<std::size_t>(digits));
            if (!value) return function_result(result::invalid_command, "not a hexadecimal value");
            machine::register_file& regs = board_.machine->registers;
            // The PC is a 24-bit address on the board's bus.
            regs.slot[static_cast<std::size_t>(slot)] = slot == machine::reg_pc ? *value & 0xFFFFFF : *value;
            // step_and_show starts from working_pc, not from the slot, so without this copy a step
            // would go on from the old address.
            if (slot == machine::reg_pc) regs.working_pc = *value & 0xFFFFFF;
            ready();
        });
    });
}

void monitor::reset_registers() {
    // system_reset makes this same call and adds the clearing of breakpoints, trace and program
    // input.
    board_.reset_machine();
    ready();
}

}  // namespace board
