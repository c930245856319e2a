// The programmer-visible state of the simulated 68000 and the state flags
// that execution, exception processing and the front end share.
//
//   register_file                 19 slots of 32 bits, working PC, function code, IR
//     set_register()              store a slot (49 outside 0..18)
//     get_register()              read a slot (0 outside 0..18)
//     register_slot()             a slot by reference, for in-place updates
//     address_register()          A0..A7, A7 being USP or SSP by the S bit
//     set/clear/test_register_bit one bit of a slot (bit 32 or more: no effect, reads 0)
//     supervisor(), trace()       the S and T bits of SR
//     set_interrupt_mask()        SR bits 10-8
//     interrupt_mask()            SR bits 10-8, 7 reported as 6
//     exchange_registers()        swap in the non-zero entries, read out the others
//     clear_registers()           zero the slots whose entry is non-zero
//   flags_text()                  "t-S-7-x-n-Z-v-c", the register window's SR line
//   function_code_name()          "U_DTA", "U_PRG", "S_DTA", "S_PRG", "I_ACK"
//   machine_flags                 exception processing, pending exceptions, processing
//                                 state, program space, subroutine depth
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/status.h"

namespace machine {

using common::status_code;

// Slot numbers of the register file.
inline constexpr int register_count = 19;
inline constexpr int reg_d0 = 0;    // D0..D7 are slots 0..7
inline constexpr int reg_a0 = 8;    // A0..A6 are slots 8..14
inline constexpr int reg_usp = 15;  // A7 while S is clear
inline constexpr int reg_ssp = 16;  // A7 while S is set; exception frames go here
inline constexpr int reg_pc = 17;   // start of the instruction being executed
inline constexpr int reg_sr = 18;   // only the low 16 bits mean something

// Bits of the status register.
inline constexpr int sr_bit_t = 15;
inline constexpr int sr_bit_s = 13;
inline constexpr std::uint32_t sr_t = 1u << 15;
inline constexpr std::uint32_t sr_s = 1u << 13;
inline constexpr std::uint32_t sr_mask_bits = 0x0700;  // I2-I0
inline constexpr std::uint32_t sr_x = 1u << 4;
inline constexpr std::uint32_t sr_n = 1u << 3;
inline constexpr std::uint32_t sr_z = 1u << 2;
inline constexpr std::uint32_t sr_v = 1u << 1;
inline constexpr std::uint32_t sr_c = 1u << 0;

// Function codes of the bus cycle.
inline constexpr std::uint8_t fc_user_data = 1;
inline constexpr std::uint8_t fc_user_program = 2;
inline constexpr std::uint8_t fc_supervisor_data = 5;
inline constexpr std::uint8_t fc_supervisor_program = 6;
inline constexpr std::uint8_t fc_interrupt_acknowledge = 7;

// The 19 slots plus the processor's working registers. Every slot starts at 0.
struct register_file {
    std::array<std::uint32_t, register_count> slot{};
    std::uint32_t working_pc = 0;            // moved by fetches, branches, exceptions
    std::uint8_t function_code = 0;          // of the current bus cycle
    std::uint16_t instruction_register = 0;  // operation word being executed
    std::uint32_t spare = 0;                 // what register_slot hands out for a bad number

    // Stores value into slot n; 49 when n is not 0..18, nothing changed.
    status_code set_register(int n, std::uint32_t value);
    // The value of slot n; 0 for a number outside 0..18.
    std::uint32_t get_register(int n) const;
    // Slot n by reference (n must be 0..18; any other number gets the spare word).
    std::uint32_t& register_slot(int n);
    // Address register r (0..7): A7 is slot 15 while S is clear, slot 16 while set.
    std::uint32_t& address_register(int r) { return slot[static_cast<unsigned>(r == 7 ? (supervisor() ? reg_ssp : reg_usp) : reg_a0 + r)]; }
    // Data register r (0..7).
    std::uint32_t& data_register(int r) { return slot[static_cast<unsigned>(reg_d0 + r)]; }

    // Sets bit (0..31) of slot n; a bit of 32 or more or a bad slot changes nothing.
    void set_register_bit(int n, unsigned bit);
    // Clears bit (0..31) of slot n; a bit of 32 or more or a bad slot changes nothing.
    void clear_register_bit(int n, unsigned bit);
    // 1 when bit of slot n is set, else 0 (bit 32 or more, bad slot: 0).
    int test_register_bit(int n, unsigned bit) const;

    // The S bit of SR: supervisor mode.
    bool supervisor() const { return (slot[reg_sr] & sr_s) != 0; }
    // The T bit of SR: trace mode.
    bool trace() const { return (slot[reg_sr] & sr_t) != 0; }

    // Writes the low three bits of level into SR bits 10-8.
    void set_interrupt_mask(unsigned level);
    // SR bits 10-8, a mask of 7 reported as 6 so that level 7 always gets through.
    unsigned interrupt_mask() const {
        const unsigned mask = (slot[reg_sr] & sr_mask_bits) >> 8;
        return mask == 7 ? 6 : mask;  // level 7 is non-maskable
    }

    // Slots whose entry is non-zero take the entry; zero entries take the slot's value.
    void exchange_registers(std::array<std::uint32_t, register_count>& values);
    // Slots whose entry is non-zero become 0.
    void clear_registers(const std::array<std::uint32_t, register_count>& which);

    // SR as "t-S-7-x-n-Z-v-c": T and S from slot 18, mask and condition codes from sr.
    std::string flags_text(std::uint32_t sr) const;
};

// The register window's name of a function code; -1 (and "-----") for one without a name.
int function_code_name(std::uint8_t fc, std::string_view& name);

// Values of machine_flags::processing_state.
inline constexpr std::uint8_t processing_reset_or_bus_error = 0;
inline constexpr std::uint8_t processing_interrupt_trace_illegal = 1;
inline constexpr std::uint8_t processing_trap = 2;
inline constexpr std::uint8_t processing_instructions = 4;

// State flags shared by the step, exception processing and the front end.
// (The access direction lives with the memory's access state.)
struct machine_flags {
    std::uint8_t exception_processing = 0;  // user option: 0 only reports exceptions
    std::uint16_t pending_exceptions = 0;   // outcomes not yet processed, never below 0
    std::uint8_t processing_state = processing_instructions;  // what the processor was doing
    std::uint8_t program_space = 0;         // set by BRA/BSR/JMP/JSR before the target
    std::int32_t subroutine_depth = 0;      // BSR/JSR +1, RTS -1
};

}  // namespace machine
