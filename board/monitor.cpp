// The monitor's input, output and command dispatch.
#include "board/monitor.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "simulator/machine/disassembler.h"

namespace board {

namespace {

// Longest command or answer line; longer input is echoed and dropped.
constexpr std::size_t longest_line = 128;

}  // namespace

// The reference is kept, so the board must outlive the monitor. Nothing is sent here: the first
// prompt comes only once input asks for one.
monitor::monitor(board_state& board) : board_(board) {}

// Only the buffer is emptied; last_sent_ stays, so new_line() still knows what the PC got last
// even after the bytes have been taken away.
std::string monitor::take_output() {
    std::string out;
    out.swap(output_);
    return out;
}

// ---------------------------------------------------------------- output

void monitor::put(std::string_view text) {
    // back() of an empty view is undefined, and an empty text must leave last_sent_ as it is.
    if (text.empty()) return;
    output_.append(text);
    last_sent_ = static_cast<std::uint8_t>(text.back());
}

void monitor::put_byte(std::uint8_t byte) {
    output_.push_back(static_cast<char>(byte));
    last_sent_ = byte;
}

// Lines start with CR LF; right after the echo of a CR only the LF is missing.
void monitor::new_line() { put(last_sent_ == cr ? "\n" : "\r\n"); }

void monitor::line(std::string_view text) {
    new_line();
    put(text);
}

// An error marker always follows a whole CR LF, even right after a CR's echo:
// a PC that took that echo with the command word still finds the marker after
// a line break.
void monitor::marker_line(std::string_view text) {
    put("\r\n");
    put(text);
}

// Handlers may call this while they run: the receiving code moves them out of pending_line_ and
// pending_key_ first, so clearing these destroys no handler in progress.
void monitor::ready() {
    input_ = input_state::command;
    pending_line_ = nullptr;
    pending_key_ = nullptr;
    line_.clear();
    line(">");
    end_mark();
}

void monitor::ask_line(std::string_view prompt, line_handler next, bool dot_ends) {
    new_line();
    ask_line_here(prompt, std::move(next), dot_ends);
}

// The handler serves one answer only. One that needs another answer, or the same one again, has to
// ask anew before it returns.
void monitor::ask_line_here(std::string_view prompt, line_handler next, bool dot_ends) {
    put(prompt);
    end_mark();
    input_ = input_state::line;
    line_.clear();
    dot_ends_ = dot_ends;
    pending_line_ = std::move(next);
}

void monitor::ask_key(std::string_view prompt, key_handler next) {
    line(prompt);
    end_mark();
    input_ = input_state::key;
    pending_key_ = std::move(next);
}

void monitor::function_result(int code, std::string_view text) {
    // Code 6 gives "#F06# ". Sixteen characters hold even the longest 32-bit int: 2 + 11 + 2 and
    // the closing zero.
    char marker[16];
    std::snprintf(marker, sizeof marker, "#F%02d# ", code);
    marker_line(std::string(marker) + std::string(text));
    ready();
}

void monitor::exception_reply(int code, std::string_view text) {
    char marker[16];
    std::snprintf(marker, sizeof marker, "#E%02d# ", code);
    marker_line(std::string(marker) + std::string(text));
    ready();
}

// Bus and address errors: a line in words for a reader, then the marker with the access
// code on one line, the address (8 digits, so that the opcode line starts 9 characters
// after the address line) and the instruction word. From the marker's '#' to the end of
// the instruction word are 27 characters: a PC that reads the reply in bursts and fetches
// the rest only when it holds fewer than 27 characters from the marker on always has
// the address and the instruction word.
void monitor::access_error(bool bus, bool write, std::uint32_t address, std::string_view opcode) {
    line(std::string(bus ? "bus error" : "address error") + (write ? " on a write" : " on a read"));
    // The 27 characters add up as 11 for "#E01# #C01#", 2 for CR LF, 8 for the address, 2 for CR
    // LF and 4 for the instruction word. A change to any of these layouts breaks that count.
    marker_line(std::string(bus ? "#E01#" : "#E02#") + (write ? " #C01#" : " #C00#"));
    line(hex(address & 0xFFFFFF, 8));
    line(opcode);
    ready();
}

void monitor::after_data_block() {
    // A terminal user gets the prompt back; telmor's capture ends at the block's ETX.
    if (mode_ == dialogue_mode::human) ready();
    else {
        // Does the state part of ready() but sends nothing, since any byte after the block's ETX
        // would be taken for the start of the next reply.
        input_ = input_state::command;
        line_.clear();
    }
}

// ---------------------------------------------------------------- input

void monitor::receive(std::string_view bytes) {
    // Each byte is handled completely before the next, so one string may hold a command and the
    // answers to its questions.
    for (char c : bytes) receive(static_cast<std::uint8_t>(c));
}

void monitor::echo(std::uint8_t byte) { put_byte(byte); }

void monitor::receive(std::uint8_t byte) {
    // Flow control and ETX are sorted out before any state is looked at, so they work during a run
    // too and reach neither a line nor the program's input.
    if (byte == xoff) {
        held_ = true;
        return;
    }
    if (byte == xon) {
        held_ = false;
        return;
    }
    if (byte == etx) {
        abort();
        return;
    }
    if (run_.active) {
        receive_while_running(byte);
        return;
    }
    switch (input_) {
    case input_state::command: receive_command_byte(byte); break;
    case input_state::line: receive_line_byte(byte); break;
    case input_state::key: {
        echo(byte);
        // The handler is moved out and the state reset before the call, because the handler may
        // ask the next question. Resetting afterwards would wipe out the handler and state that
        // question had just set.
        key_handler next = std::move(pending_key_);
        pending_key_ = nullptr;
        input_ = input_state::command;
        if (next) next(byte);
        break;
    }
    case input_state::load: receive_load_byte(byte); break;
    }
}

// Backspace and DEL rub out; other control bytes are echoed and dropped. True when the
// byte was taken care of (anything but a line end).
bool monitor::edit_line(std::string& text, std::uint8_t byte, std::size_t longest) {
    if (byte == backspace || byte == del) {
        // With nothing to rub out a terminal gets no byte, or the cursor would run back over the
        // prompt; the scripted side still gets its one echo.
        if (text.empty()) {
            if (mode_ == dialogue_mode::scripted) echo(byte);
            return true;
        }
        text.pop_back();
        // Step back, overwrite with a blank, step back again: a backspace alone moves the cursor
        // and leaves the character visible.
        if (mode_ == dialogue_mode::human) put("\b \b");
        else echo(byte);
        return true;
    }
    echo(byte);
    // A LF sent after CR ends here, so a PC that ends lines with CR LF does not trigger a second,
    // empty command.
    if (byte < 0x20 && byte != '\t') return true;
    // The surplus is lost but the line stays usable: of 130 characters typed, the first 128 are
    // kept and handled at the CR.
    if (text.size() < longest) text.push_back(static_cast<char>(byte));
    return true;
}

void monitor::receive_command_byte(std::uint8_t byte) {
    if (byte == cr) {
        echo(byte);
        // A copy is needed: trimmed() returns a view into line_, which is cleared before the
        // command runs.
        const std::string word(trimmed(line_));
        line_.clear();
        command(word);
        return;
    }
    edit_line(line_, byte, longest_line);
}

void monitor::receive_line_byte(std::uint8_t byte) {
    // Only a dot at the start of the line ends the dialogue, and it does so without a CR. After
    // other characters it is ordinary text, until they are all rubbed out.
    if (dot_ends_ && byte == '.' && line_.empty()) {
        echo(byte);
        ready();
        return;
    }
    if (byte == cr) {
        echo(byte);
        // Handed on with its blanks, as the parse helpers trim for themselves. The handler gets a
        // view of this local copy, valid only during the call, so it must copy whatever it keeps.
        const std::string answer = line_;
        line_.clear();
        line_handler next = std::move(pending_line_);
        pending_line_ = nullptr;
        input_ = input_state::command;
        if (next) next(answer);
        return;
    }
    edit_line(line_, byte, longest_line);
}

void monitor::receive_while_running(std::uint8_t byte) {
    // Bytes for the program: echoed as they come, kept for TRAP #15 function 2.
    echo(byte);
    constexpr std::size_t longest_queue = 4096;
    // Once 4096 bytes wait unread, further ones are still echoed but lost to the program.
    if (program_input_.size() < longest_queue) program_input_.push_back(byte);
    // This makes running() true again, so that work() is called and the program can fetch its
    // byte.
    if (run_.waiting_input) run_.waiting_input = false;
}

// What ETX does depends on the state: it ends a run, drops a half-typed command and shows a plain
// prompt, or gives up a question or a load with "#F05#".
void monitor::abort() {
    if (run_.active) {
        end_run("process aborted", result::aborted);
        return;
    }
    if (input_ == input_state::command) {
        line_.clear();
        ready();
        return;
    }
    function_result(result::aborted, "process aborted");
}

// ---------------------------------------------------------------- commands

void monitor::command(std::string_view word) {
    if (word.empty()) {
        ready();
        return;
    }
    // The command words, case-sensitive ("r" and "R", "g" and "G" differ), each with
    // the routine that answers it.
    struct row {
        std::string_view word;
        void (monitor::*run)();
    };
    // The whole trimmed line must equal a word, so "d 400" is unknown and answered with #F06#:
    // arguments are asked for afterwards. Routines take no parameters, which is why variants such
    // as copy(false) and copy(true) have wrappers.
    static constexpr row rows[] = {
        {"r", &monitor::show_registers},     {"R", &monitor::modify_register},
        {"ri", &monitor::reset_registers},   {"d", &monitor::dump},
        {"c", &monitor::compare},            {"f", &monitor::find},
        {"k", &monitor::checksum},           {"i", &monitor::fill},
        {"s", &monitor::modify_command},     {"n", &monitor::insert_command},
        {"p", &monitor::copy_command},       {"m", &monitor::move_command},
        {"a", &monitor::assemble},           {"u", &monitor::disassemble},
        {"g", &monitor::go_command},         {"G", &monitor::go_breakpoints_command},
        {"t", &monitor::step_command},       {"T", &monitor::trace_command},
        {"vt", &monitor::send_trace},        {"reset", &monitor::system_reset},
        {"B", &monitor::append_breakpoint},  {"b", &monitor::show_breakpoints},
        {"br", &monitor::delete_breakpoint}, {"bi", &monitor::clear_breakpoints},
        {"L", &monitor::send_s28},           {"l", &monitor::receive_s28},
        {"e", &monitor::estate},             {"sh", &monitor::set_time},
        {"vh", &monitor::show_time},         {"pr", &monitor::stop_clock},
        {"idioP", &monitor::scripted_mode},  {"idioH", &monitor::human_mode},
        {"?", &monitor::help},               {"h", &monitor::help},
    };
    for (const row& r : rows) {
        if (r.word == word) return (this->*r.run)();
    }
    function_result(result::invalid_command,
                    mode_ == dialogue_mode::human ? "unknown command (? lists them)" : "unknown command");
}

void monitor::scripted_mode() {
    mode_ = dialogue_mode::scripted;
    ready();
}

void monitor::human_mode() {
    mode_ = dialogue_mode::human;
    ready();
}

void monitor::help() {
    static constexpr std::string_view lines[] = {
        "r  registers        R  modify register  ri reset registers",
        "d  dump             c  compare          f  find            k  checksum",
        "i  fill             s  modify bytes     n  insert bytes",
        "p  copy             m  move             a  assemble        u  disassemble",
        "g  run              G  run, breakpoints t  step            T  trace   vt send trace",
        "B  set breakpoint   b  breakpoints      br delete one      bi delete all",
        "L  send S28         l  load S28         e  state           reset",
        "sh set time         vh show time        pr stop clock",
        "idioH / idioP       terminal / scripted dialogue; ETX (Ctrl-C) aborts",
        "numbers are hexadecimal; TRAP #15 with D0 = 0 end, 1 put D1.B, 2 get D1.B, 3 put (A1)",
    };
    // This text is separate from the table in command(), so a new command needs an entry in both.
    for (std::string_view l : lines) line(l);
    ready();
}

// ---------------------------------------------------------------- helpers

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // The result points into the caller's characters and must not outlive them. Text of blanks
    // alone comes back empty.
    return text;
}

std::optional<std::uint32_t> parse_hex(std::string_view text, std::size_t max_digits) {
    text = trimmed(text);
    // Leading zeros count as digits, so "000000400" is refused at the default limit. That limit of
    // 8 also keeps the value within 32 bits; with more, the shift below would lose the top digits.
    if (text.empty() || text.size() > max_digits) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        // The cast matters because a negative char is undefined for isxdigit. Prefixes such as "$"
        // or "0x" fail here.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                       : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        // "1F" gives 1, then 1 << 4 | 15 = 31.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<std::uint32_t> parse_hex_or(std::string_view text, std::uint32_t otherwise, std::size_t max_digits) {
    // Only a blank answer takes the default; a mistyped one such as "12G" still yields nullopt, so
    // the caller can tell them apart.
    if (trimmed(text).empty()) return otherwise;
    return parse_hex(text, max_digits);
}

std::optional<std::uint32_t> parse_address(std::string_view text) {
    const auto value = parse_hex(text, 8);
    // Eight digits are allowed for leading zeros: "00000400" passes, "1000000" does not.
    if (!value || *value > machine::highest_address) return std::nullopt;
    return value;
}

std::string hex(std::uint32_t value, int digits) {
    char text[16];
    // `digits` is a minimum width: 12345 with 4 digits prints all five.
    std::snprintf(text, sizeof text, "%0*lX", digits, static_cast<unsigned long>(value));
    return text;
}

decoded_instruction decode_at(machine::machine_state& m, std::uint32_t address) {
    decoded_instruction d;
    machine::monitor_access_guard open_access(m.memory);
    // Disassembling moves the working PC, which belongs to the program under test, so it is saved
    // here and put back below.
    const std::uint32_t working_pc = m.registers.working_pc;
    std::uint32_t at = address;
    std::uint16_t word = 0;
    if (m.memory.read_word(at, word) != common::status::ok) {
        // The length keeps its default of 2, so a caller that steps through memory by length still
        // moves on.
        d.text = "----";
        return d;
    }
    d.readable = true;
    m.registers.working_pc = address + 2;
    machine::disassembly_text text;
    const common::status_code s = machine::disassemble(m.registers, m.memory, word, text);
    if (s == common::status::ok || machine::is_extension_warning(s)) {
        d.text = std::string(text.view());
        // The disassembler leaves the working PC behind the last extension word it used: "303C
        // 0012" at 400 ends at 404, length 4.
        d.length = m.registers.working_pc - address;
    } else {
        d.text = "DC.W $" + hex(word, 4);
        // Fixed at one word, however far the failed attempt moved the working PC.
        d.length = 2;
    }
    m.registers.working_pc = working_pc;
    for (std::uint32_t k = 0; k < d.length; k += 2) {
        std::uint32_t w = address + k;
        std::uint16_t value = 0;
        // An extension word that cannot be read ends the list early, so `words` may show fewer
        // bytes than `length`.
        if (m.memory.read_word(w, value) != common::status::ok) break;
        if (!d.words.empty()) d.words.push_back(' ');
        d.words += hex(value, 4);
    }
    return d;
}

std::string instruction_line(const decoded_instruction& d, std::uint32_t address) {
    char text[128];
    // Five words take 5 * 4 + 4 = 24 characters and just fill the column. Text beyond the buffer
    // is cut off, not written past its end.
    std::snprintf(text, sizeof text, "%06lX  %-24s  %s", static_cast<unsigned long>(address & 0xFFFFFF),
                  d.words.c_str(), d.text.c_str());
    return text;
}

bool range_mapped(const machine::machine_state& m, std::uint32_t first, std::uint32_t last, std::uint32_t& missing) {
    std::uint32_t at = first;
    while (at <= last) {
        // Goes from block to block instead of address by address. With blocks 0..FFFF and
        // 20000..2FFFF, the range FF00..20010 continues at 10000, finds no block and reports 10000
        // as missing.
        const machine::memory_block* block = m.memory.find_block(at);
        if (block == nullptr) {
            missing = at;
            return false;
        }
        // Tested before the addition below, which therefore runs only when the block ends before
        // `last` and cannot wrap around.
        if (block->last_address >= last) return true;
        at = block->last_address + 1;
    }
    // Reached only when first is above last: an empty range counts as mapped, and `missing` is
    // left untouched.
    return true;
}

}  // namespace board
