// The KV-217 monitor program as a byte engine: bytes received from the line go
// in, the bytes to send come out. It knows no device, so tests feed it strings.
//
//   line bytes (etx, stx, cr, lf, xon, xoff)   the bytes with a fixed role
//   dialogue_mode      scripted ("idioP", for telmor) or human ("idioH", a terminal)
//   monitor
//     receive()          one byte (or many) from the line: echo, editing, commands
//     work()             a slice of a running program's instructions
//     running()          a program runs (work() has something to do)
//     output_full()      so much output waits that a program is paused
//     output_held()      the PC sent XOFF and no XON since
//     take_output()      the bytes to send, emptied
//
// Every output ends with ETX; a CR at rest gives exactly CR LF '>' ETX; every
// byte received is echoed once, except ETX (abort) and XON/XOFF (flow control).
// The reply layouts of every command are documented in the README ("kv217").
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "board/board_state.h"
#include "common/status.h"

namespace board {

inline constexpr std::uint8_t stx = 0x02;
inline constexpr std::uint8_t etx = 0x03;
inline constexpr std::uint8_t bel = 0x07;
inline constexpr std::uint8_t backspace = 0x08;
inline constexpr std::uint8_t lf = 0x0A;
inline constexpr std::uint8_t cr = 0x0D;
inline constexpr std::uint8_t xon = 0x11;
inline constexpr std::uint8_t xoff = 0x13;
inline constexpr std::uint8_t del = 0x7F;

// Scripted: one echoed byte for every byte received, data blocks end at their ETX.
// Human: backspace rubs out on the screen, data blocks are followed by the prompt.
enum class dialogue_mode : std::uint8_t { scripted, human };

// The function result codes (#Fnn#) the monitor answers with.
namespace result {
inline constexpr int no_more_breakpoints = 0;
inline constexpr int breakpoint_not_found = 1;
inline constexpr int breakpoint_found = 2;
inline constexpr int trace_complete = 3;
inline constexpr int no_trace = 4;
inline constexpr int aborted = 5;
inline constexpr int invalid_command = 6;
inline constexpr int cannot_be_odd = 7;
}  // namespace result

// The exception codes (#Enn#) the monitor answers with.
namespace exception {
inline constexpr int unknown = 0;
inline constexpr int bus_error = 1;
inline constexpr int address_error = 2;
inline constexpr int illegal_instruction = 3;
inline constexpr int zero_divide = 4;
inline constexpr int privilege_violation = 5;
inline constexpr int uninitialized_vector = 8;
inline constexpr int reception_error = 13;
inline constexpr int bad_register = 14;
inline constexpr int no_such_function = 15;
}  // namespace exception

class monitor {
public:
    // Instructions of a running program per slice of work().
    static constexpr std::uint32_t default_slice = 20000;
    // work() pauses a program while this much output waits to be sent.
    static constexpr std::size_t output_high_water = 16384;

    explicit monitor(board_state& board);

    // One byte received from the line.
    void receive(std::uint8_t byte);
    // Bytes received from the line, in order.
    void receive(std::string_view bytes);
    // Runs up to `budget` instructions of a running program; true while it still runs.
    bool work(std::uint32_t budget = default_slice);
    // True while a program runs and is not waiting for a byte of the line.
    bool running() const { return run_.active && !run_.waiting_input; }
    // True while so much output waits that work() runs nothing.
    bool output_full() const { return output_.size() > output_high_water; }
    // True while the PC's XOFF holds the output back.
    bool output_held() const { return held_; }
    // The output not yet taken.
    const std::string& output() const { return output_; }
    // The output not yet taken, emptied.
    std::string take_output();
    // The current dialogue mode.
    dialogue_mode mode() const { return mode_; }
    // The board the monitor drives.
    board_state& board() { return board_; }

private:
    using line_handler = std::function<void(std::string_view)>;
    using key_handler = std::function<void(std::uint8_t)>;

    enum class input_state : std::uint8_t { command, line, key, load };
    enum class run_kind : std::uint8_t { plain, breakpoints, trace };

    // What a traced run waits for and how much it keeps.
    struct trace_condition {
        std::optional<std::uint32_t> address;  // none: the trace starts with the run
        std::uint32_t count = 1;
        std::uint32_t passes = 0;
        int position = 1;                      // 0 end, 1 start, 2 centre
        bool triggered = false;
        std::size_t remaining = 0;             // entries still to record after the trigger
    };

    struct run_control {
        bool active = false;
        bool waiting_input = false;   // TRAP #15 function 2 waits for a byte
        bool first = true;            // the first instruction passes its breakpoint
        run_kind kind = run_kind::plain;
        trace_condition trace;
    };

    // Where an S28 transfer into the board stands.
    struct load_control {
        std::string line;
        bool overlong = false;
        bool after_cr = false;        // a LF right after CR ends no line
        std::uint32_t records = 0;
        std::uint32_t bytes = 0;
        std::uint32_t line_number = 0;
    };

    // What one instruction did (step).
    enum class step_end : std::uint8_t { next, ended, waits_input, exception };

    // ---- input ----
    void receive_command_byte(std::uint8_t byte);
    void receive_line_byte(std::uint8_t byte);
    void receive_load_byte(std::uint8_t byte);
    void receive_while_running(std::uint8_t byte);
    void abort();
    bool edit_line(std::string& line, std::uint8_t byte, std::size_t longest);
    void echo(std::uint8_t byte);

    // ---- output ----
    void put(std::string_view text);
    void put_byte(std::uint8_t byte);
    void new_line();
    void line(std::string_view text);
    void marker_line(std::string_view text);
    void end_mark() { put_byte(etx); }
    void ready();
    void ask_line(std::string_view prompt, line_handler next, bool dot_ends = false);
    void ask_line_here(std::string_view prompt, line_handler next, bool dot_ends = false);
    void ask_key(std::string_view prompt, key_handler next);
    void function_result(int code, std::string_view text);
    void exception_reply(int code, std::string_view text);
    void access_error(bool bus, bool write, std::uint32_t address, std::string_view opcode);
    void register_block();
    void after_data_block();

    // ---- commands ----
    void command(std::string_view word);
    void help();
    void scripted_mode();
    void human_mode();
    void modify_command() { modify_bytes(false); }
    void insert_command() { modify_bytes(true); }
    void copy_command() { copy(false); }
    void move_command() { copy(true); }
    void go_command() { go(false); }
    void go_breakpoints_command() { go(true); }
    void clear_breakpoints();
    void stop_clock();
    // Registers (register_commands.cpp)
    void show_registers();
    void modify_register();
    void reset_registers();
    // Memory (memory_commands.cpp)
    void dump();
    void compare();
    void find();
    line_handler find_answer(std::uint32_t first, std::uint32_t last, std::string pattern);
    void checksum();
    void fill();
    void modify_bytes(bool insert);
    void modify_byte_at(std::uint32_t address, bool insert);
    void copy(bool move);
    void assemble();
    void assemble_at(std::uint32_t address);
    line_handler assemble_answer(std::uint32_t address);
    void disassemble();
    void ask_range(std::function<void(std::uint32_t, std::uint32_t)> next);
    // Processor (processor_commands.cpp)
    void go(bool with_breakpoints);
    void ask_start(std::function<void()> next);
    void start_answer(std::uint8_t key, std::function<void()> next);
    void breakpoints_answer(std::uint8_t key);
    void trace_command();
    void step_command();
    void step_and_show(std::uint32_t count);
    void start_run(run_kind kind);
    void start_run(run_kind kind, trace_condition condition);
    void end_run(std::string_view message, int result_code);
    void end_run_exception(common::status_code outcome);
    step_end execute_one(common::status_code& outcome, bool in_run);
    step_end service_call(common::status_code& outcome, bool in_run);
    void record_trace(std::uint32_t pc, std::string text);
    void send_trace();
    void system_reset();
    // Breakpoints (breakpoint_commands.cpp)
    void append_breakpoint();
    void show_breakpoints();
    void delete_breakpoint();
    // System (system_commands.cpp)
    void estate();
    void set_time();
    void ask_new_time();
    void show_time();
    // Files (file_commands.cpp)
    void send_s28();
    void receive_s28();
    void load_line(std::string_view text);
    void end_load(std::string_view why);

    board_state& board_;
    dialogue_mode mode_ = dialogue_mode::human;
    input_state input_ = input_state::command;
    std::string line_;
    bool dot_ends_ = false;
    line_handler pending_line_;
    key_handler pending_key_;
    run_control run_;
    load_control load_;
    std::deque<std::uint8_t> program_input_;
    std::string output_;
    std::uint8_t last_sent_ = 0;
    std::uint32_t service_number_ = 0;   // the TRAP #15 function the monitor lacked
    bool held_ = false;
};

// ---- helpers shared by the command files ----

// A hexadecimal number of 1 to max_digits digits (blanks around it allowed).
std::optional<std::uint32_t> parse_hex(std::string_view text, std::size_t max_digits = 8);
// parse_hex of an answer that may be left blank (CR alone): then `otherwise`.
std::optional<std::uint32_t> parse_hex_or(std::string_view text, std::uint32_t otherwise, std::size_t max_digits = 8);
// An address: 1 to 8 hexadecimal digits, at most FFFFFF.
std::optional<std::uint32_t> parse_address(std::string_view text);
// Upper-case hexadecimal of `digits` digits.
std::string hex(std::uint32_t value, int digits);
// The text without blanks at either end.
std::string_view trimmed(std::string_view text);

// One instruction of memory as the disassembler shows it.
struct decoded_instruction {
    bool readable = false;     // its first word could be read
    std::uint32_t length = 2;  // bytes
    std::string words;         // "4E71" or "303C 0012"
    std::string text;          // "NOP"; "DC.W $FFFF" for a word that is no instruction
};
// The instruction at the address, read under monitor access; the machine's working
// PC is put back.
decoded_instruction decode_at(machine::machine_state& machine, std::uint32_t address);
// "000400  4E71            NOP": an instruction line of Step, Disassem. and the trace.
std::string instruction_line(const decoded_instruction& d, std::uint32_t address);
// True when every address of first..last is in the board's memory; else the first that is not.
bool range_mapped(const machine::machine_state& machine, std::uint32_t first, std::uint32_t last,
                  std::uint32_t& missing);

}  // namespace board
