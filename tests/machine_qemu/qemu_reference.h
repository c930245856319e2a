// One m68k Linux program that runs many single-instruction cases under
// qemu-m68k (-cpu m68000) and reports the registers, SR and memory after each.
//
//   reference_case        one instruction with the registers, CCR and data bytes before it
//   reference_result      what the reference core left behind (or saw when the exception came)
//   case_data_address()   where the data bytes of case i live (same in both machines)
//   reference_tools()     the assembler, linker and qemu, or why they are missing
//   run_reference()       assembles, links and runs all cases once
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace machine::qemu {

inline constexpr std::uint32_t data_base = 0x200000;  // the program's data segment
inline constexpr std::uint32_t data_size = 128;       // bytes of data per case
inline constexpr std::uint32_t text_base = 0x10000;   // the program's code
inline constexpr std::size_t max_cases = 30000;       // code below data_base, data below 1000000

// How the instruction finds the case's second label (the branch target): it
// has none, a byte displacement in the operation word, a displacement word, an
// absolute long address, or a return address put in the data (RTS, RTR).
enum class target_form : std::uint8_t { none, disp8, disp16, abs32, on_stack };

// One instruction: its words (without the target words), the registers
// D0-D7, A0-A7 and the CCR before it, and the data bytes before it.
struct reference_case {
    std::string name;                      // for failure messages
    std::vector<std::uint16_t> words;      // operation word and extension words
    target_form target = target_form::none;
    std::array<std::uint32_t, 16> regs{};  // D0-D7, A0-A7 (A7 is the user stack)
    std::uint8_t ccr = 0;                  // X N Z V C
    std::array<std::uint8_t, data_size> data{};
    std::uint8_t flags_compared = 0x1F;    // CCR bits the 68000 defines for this case (X N Z V C)
    int return_address_at = -1;            // data offset given the target address (on_stack)
    bool traps = false;                    // the instruction takes an exception (a signal under Linux)
    std::uint16_t outcome = 0;             // our machine's status for the step (0: completed)
};

// The reference core's state after the case.
struct reference_result {
    std::array<std::uint32_t, 16> regs{};
    std::uint16_t sr = 0;
    bool taken = false;                    // control arrived at the second label
    std::uint32_t address = 0;             // of the operation word
    std::uint32_t target = 0;              // of the second label
    std::array<std::uint8_t, data_size> data{};
    std::uint32_t signal = 0;              // of an exception: 4 SIGILL, 8 SIGFPE; registers as at the exception
    std::uint32_t trap_pc = 0;             // the PC the exception saved
};

// The first data byte of case i.
inline std::uint32_t case_data_address(std::size_t i) { return data_base + static_cast<std::uint32_t>(i) * data_size; }

// Empty when the assembler, linker and qemu are on PATH, else what is missing.
std::string reference_tools();

// Runs every case in one qemu process; false and a reason in error on failure.
bool run_reference(const std::vector<reference_case>& cases, std::vector<reference_result>& results,
                   std::string& error);

}  // namespace machine::qemu
