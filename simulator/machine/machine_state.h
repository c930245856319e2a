// The one state object of a 68000 machine: registers, memory, the shared
// state flags, the pending request list and the run state.
//
//   request_list             interrupt (1..7) and reset (10) requests, highest first
//     request_level()          toggle a level: remove it when present, else insert it,
//                              raising the machine's attention flag
//     highest_request()        the highest level, 0 when none
//     take_highest_request()   remove and return the highest level
//     clear_requests()         empty the list (at the start of every run)
//   run_state                running, stopped by STOP, halted
//   machine_state            everything one simulated 68000 owns
//     needs_attention()        a request, T, STOP or halt: the next instruction cannot simply run
//     set_status_register()    SR as a whole, raising the attention flag when T is set
//     raise_attention()        tell a running burst to stop before its next instruction
#pragma once

#include <array>
#include <cstdint>

#include "simulator/machine/memory.h"
#include "simulator/machine/registers.h"

namespace machine {

inline constexpr unsigned reset_request = 10;  // the level of a reset request

// The pending request list: up to 9 levels in descending order.
class request_list {
public:
    // A list that raises *attention (when given) at every change, so that a run of
    // instructions sees a request posted while it runs.
    explicit request_list(std::uint8_t* attention = nullptr) : attention_(attention) {}
    // Toggles a level (1..7 or 10): removed when present, else inserted in order.
    // Other levels are ignored.
    void request_level(unsigned level);
    // The highest pending level, 0 when the list is empty.
    unsigned highest_request() const { return count_ == 0 ? 0 : levels_[0]; }
    // Removes the highest pending level and returns it (0 when none).
    unsigned take_highest_request();
    // Empties the list.
    void clear_requests() { count_ = 0; }
    // True when the level is pending.
    bool contains(unsigned level) const;
    // The number of pending levels.
    unsigned size() const { return count_; }
    // The i-th pending level from the highest (i < size()).
    unsigned at(unsigned i) const { return levels_[i]; }

private:
    std::uint8_t* attention_;
    std::array<std::uint8_t, 9> levels_{};
    std::uint8_t count_ = 0;
};

// Where the processor is: running instructions, waiting in STOP, or halted
// after a double fault (status 73).
enum class run_state : std::uint8_t { running, stopped, halted };

// Everything one simulated 68000 owns. Two machines may live in one process.
struct machine_state {
    register_file registers;                 // the 19 slots, working PC, FC, IR
    memory_map memory;                       // blocks, store, access state
    machine_flags flags;                     // exception processing, pending, state...
    // Raised by every cause of needs_attention() as it comes (a request, T set, STOP,
    // halt); run_instructions clears it, checks needs_attention() once, then tests only
    // this byte between instructions. Never cleared elsewhere: a stale raise costs
    // only an early end of a burst.
    std::uint8_t attention = 0;
    request_list requests{&attention};       // pending interrupt and reset requests
    std::uint32_t immediate_cell = 0;        // the last immediate operand fetched
    std::uint32_t instruction_address = 0;   // where the current instruction began (error frames)
    access_state outcome_access;             // the access when step() failed, for its error frame
    run_state state = run_state::running;    // running, stopped or halted
    bool vector_taken = false;               // exception processing left the PC at a vector
    unsigned refused_level = 0;              // the refused request the STOP wait last saw (0: none)

    // A machine with the given settings (the default store of voskar and simrun).
    explicit machine_state(const machine_settings& settings = {}) : memory(registers, settings) {}
    // True for a machine made hardware-exact (the MC68000 where the system's rules
    // differ); the memory map keeps the mode it was made with.
    bool hardware_exact() const { return memory.hardware_exact(); }
    // True when the next instruction cannot simply run: a request is pending, T is
    // set, or the processor is stopped or halted. The one condition a run loop
    // tests per instruction.
    bool needs_attention() const {
        return (requests.size() | (registers.slot[reg_sr] & sr_t) | static_cast<unsigned>(state)) != 0;
    }
    // Stores the whole SR: the one way an instruction sets T.
    void set_status_register(std::uint32_t value) {
        registers.slot[reg_sr] = value;
        attention |= static_cast<std::uint8_t>((value & sr_t) != 0);
    }
    // Ends a running burst of run_instructions before its next instruction.
    void raise_attention() { attention = 1; }

    machine_state(const machine_state&) = delete;
    machine_state& operator=(const machine_state&) = delete;
};

}  // namespace machine
