// The calculator: registers as right-aligned texts, a state machine of
// three states driven by four key classes.
#include "targetlink/calculator.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "targetlink/tool_texts.h"

namespace targetlink {
namespace {

constexpr std::uint64_t largest_value = 0xFFFFFFFFu;  // 2^32 - 1

// Both frames and the display line lie inside this rectangle, so run_calculator need save and
// restore only this area; anything drawn outside it would stay on the screen.
constexpr platform::rect calculator_box = {45, 2, 70, 15};
constexpr platform::rect display_frame = {47, 3, 68, 5};
constexpr platform::rect keypad_frame = {47, 6, 68, 14};
constexpr std::uint8_t calculator_attribute = 0x70;  // black on grey

// Double top and bottom with single sides (the display), and the other way
// round (the keypad).
constexpr platform::box_lines double_top_single_sides{0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};  // ╒ ╕ ╘ ╛ ═ │
constexpr platform::box_lines single_top_double_sides{0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};  // ╓ ╖ ╙ ╜ ─ ║

constexpr int calculator_tone_hz = 783;
constexpr int calculator_tone_ms = 100;
constexpr int error_wait_ms = 1000;

// The keypad rows 2 to 7 of the keypad window, hexadecimal mode.
constexpr std::array<std::string_view, 6> hex_keypad_rows = {
    "┌─ hex-calc ──┬───┐",
    "│ 0  1  2  3  │ + │",
    "│ 4  5  6  7  │ - │",
    "│ 8  9  A  B  │ * │",
    "│ C  D  E  F  │ / │",
    "└─────────────┴───┘",
};

// The rows that differ between the modes: keypad rows 2, 5 and 6.
struct mode_row {
    int row;
    std::string_view hex;
    std::string_view decimal;
};
// Each decimal text is as wide as its hexadecimal counterpart. A mode switch writes one over the
// other without clearing, so a shorter text would leave old cells behind.
constexpr std::array<mode_row, 3> mode_rows = {{
    {.row = 2, .hex = hex_keypad_rows[0], .decimal = "┌─ dec-calc ──┬───┐"},
    {.row = 5, .hex = hex_keypad_rows[3], .decimal = "│ 8  9  <dec> │ * │"},
    {.row = 6, .hex = hex_keypad_rows[4], .decimal = "├─────────────┤ / │"},
}};

// --- key classes and transitions ----------------------------------------------

enum class key_class { quit, enter, operator_key, digit, clear, switch_mode, ignored };

// What run_action does for a key. The next state is stored before the action runs, so
// start_operation and a failed calculation can put calc_state back to 0.
enum class calc_action {
    quit,
    nothing,
    start_operation,
    append_to_accumulator,
    compute,
    chain,
    append_to_entry,
    new_operation,
    new_number,
};

struct transition {
    int next_state;
    calc_action action;
};

// One row per calc state, one column per key class that has a transition.
struct state_row {
    // The classes clear, switch_mode and ignored have no column: run_calculator deals with them
    // before it asks for a transition.
    transition quit, enter, operator_key, digit;
};

// Indexed by calc_state, so the row order is fixed. Typing 12+5 and Enter appends 1 and 2 in state
// 0, moves to state 1 on the +, puts 5 in the entry and reaches state 2 showing 17; a digit then
// starts afresh in state 0, an operator goes on from the 17.
constexpr std::array<state_row, 3> transitions = {{
    // state 0: typing the first number
    {.quit = {0, calc_action::quit},
     .enter = {0, calc_action::nothing},
     .operator_key = {1, calc_action::start_operation},
     .digit = {0, calc_action::append_to_accumulator}},
    // state 1: typing the second number
    {.quit = {1, calc_action::quit},
     .enter = {2, calc_action::compute},
     .operator_key = {1, calc_action::chain},
     .digit = {1, calc_action::append_to_entry}},
    // state 2: result shown
    {.quit = {2, calc_action::quit},
     .enter = {2, calc_action::nothing},
     .operator_key = {1, calc_action::new_operation},
     .digit = {0, calc_action::new_number}},
}};

transition transition_for(int state, key_class cls) {
    const state_row& row = transitions[static_cast<std::size_t>(state)];
    switch (cls) {
        case key_class::quit: return row.quit;
        case key_class::enter: return row.enter;
        case key_class::operator_key: return row.operator_key;
        // A class without a column would land here and count as a digit, so the caller must have
        // filtered it out.
        default: return row.digit;
    }
}

bool is_mode_digit(char c, char mode) {
    if (c >= '0' && c <= '9') return true;
    return mode == hex_mode && c >= 'A' && c <= 'F';
}

// The class of a key; `character` gets its low 7 bits upper-cased.
key_class classify(platform::key_code k, char mode, char& character) {
    // Set before any return, since the caller uses it for digits and operators. The mask keeps the
    // argument of toupper within 0 to 127, and the upper-casing lets a typed a count as A.
    character = static_cast<char>(std::toupper(platform::key_character(k) & 0x7F));
    if (platform::key_scan(k) == 0x01) return key_class::quit;
    if (platform::is_extended(k) && platform::key_scan(k) == 0x3B) return key_class::clear;
    if (character == '\r' || character == '\n') return key_class::enter;
    if (character == '+' || character == '-' || character == '*' || character == '/') return key_class::operator_key;
    if (is_mode_digit(character, mode)) return key_class::digit;
    if (character == ' ') return key_class::switch_mode;
    return key_class::ignored;
}

// --- registers ------------------------------------------------------------------

struct register_value {
    // Kept apart from the digits so that -0 stays different from 0, which lets a minus be typed
    // before the first number.
    bool negative = false;
    std::string digits;
};

register_value split_register(std::string_view reg) {
    register_value v;
    std::size_t i = reg.find_first_not_of(' ');
    if (i == std::string_view::npos) return v;
    if (reg[i] == '-') {
        v.negative = true;
        ++i;
    }
    v.digits = std::string(reg.substr(i));
    return v;
}

std::string right_align(std::string text) {
    const auto length = static_cast<std::size_t>(calc_register_length);
    // Keeps the last 11 characters of a longer text. A sign and ten digits, as in -4294967295,
    // just fit, so no result loses a digit.
    if (text.size() >= length) return text.substr(text.size() - length);
    return std::string(length - text.size(), ' ') + text;
}

int digit_value(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The digits read in the mode's base modulo 2^32; reading stops at the
// first character that is not a digit of the base.
std::uint64_t read_value(std::string_view digits, char mode) {
    const int base = mode == hex_mode ? 16 : 10;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = digit_value(c);
        if (d < 0 || d >= base) break;
        // Masking at each step gives the same remainder as masking once at the end and keeps the
        // product well within 64 bits. Decimal 4294967296 reads as 0 and 4294967297 as 1.
        value = (value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d)) & largest_value;
    }
    return value;
}

std::string write_value(bool negative, std::uint64_t magnitude, char mode) {
    const int base = mode == hex_mode ? 16 : 10;
    std::string digits;
    // The loop runs at least once so that 0 is written as one digit. Digits come lowest first and
    // go in at the front: 254 in hexadecimal gives E, then F before it.
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude % static_cast<std::uint64_t>(base)]);
        magnitude /= static_cast<std::uint64_t>(base);
    } while (magnitude != 0);
    return right_align((negative ? "-" : "") + digits);
}

bool is_zero(std::string_view reg) {
    const register_value v = split_register(reg);
    return v.digits == "0";
}

}  // namespace

std::string append_digit(std::string_view reg, char digit, char mode) {
    register_value v = split_register(reg);
    const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
    // A lone 0 is replaced, not extended, and the sign survives: -0 and a 7 give -7.
    if (v.digits == "0") {
        v.digits = std::string(1, d);
    } else {
        const std::size_t limit = mode == hex_mode ? 8 : 10;
        // Leaves limit - 1 digits so that the new one fits: hexadecimal 12345678 and a 9 give
        // 23456789.
        if (v.digits.size() >= limit) v.digits.erase(0, v.digits.size() - limit + 1);
        v.digits += d;
    }
    for (char& c : v.digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return right_align((v.negative ? "-" : "") + v.digits);
}

// Computes on magnitudes and settles the sign by cases, which keeps the unsigned subtractions from
// going below zero. Only the accumulator's sign matters; a sign in the entry is dropped.
calc_result calculate(std::string_view accumulator, std::string_view entry, char op, char mode) {
    const register_value acc = split_register(accumulator);
    const std::uint64_t a = read_value(acc.digits, mode);
    const std::uint64_t b = read_value(split_register(entry).digits, mode);
    const bool s_negative = acc.negative;
    auto done = [&](bool negative, std::uint64_t magnitude) {
        return calc_result{calc_outcome::done, write_value(negative, magnitude, mode)};
    };
    const calc_result overflow{calc_outcome::overflow, {}};
    switch (op) {
        case '+':
            if (!s_negative) return a + b > largest_value ? overflow : done(false, a + b);
            // A negative accumulator turns the sum into a difference: for -5 + 3, 3 is below 5 and
            // the result is -2, while -5 + 8 gives 3.
            return b < a ? done(true, a - b) : done(false, b - a);
        case '-':
            if (s_negative) return a + b > largest_value ? overflow : done(true, a + b);
            return a < b ? done(true, b - a) : done(false, a - b);
        case '*':
            // Both operands are below 2^32, so the product is exact in 64 bits.
            return a * b > largest_value ? overflow : done(s_negative, a * b);
        case '/':
            if (b == 0) return calc_result{calc_outcome::division_error, {}};
            // The magnitude is divided, so the result is cut towards zero: -7 / 2 gives -3, and -1
            // / 2 gives -0.
            return done(s_negative, a / b);
        default:
            return overflow;
    }
}

std::string convert_register(std::string_view reg, char to_mode) {
    const register_value v = split_register(reg);
    // With two modes the source base follows from the target, so the register must still be in the
    // old base. FF becomes 255 in decimal; converting that to decimal a second time would read it
    // as hexadecimal and give 597.
    const char from_mode = to_mode == hex_mode ? decimal_mode : hex_mode;
    return write_value(v.negative, read_value(v.digits, from_mode), to_mode);
}

namespace {

// UTF-8 text written cell by cell from (x, y), screen coordinates.
void put_at(platform::screen& s, int x, int y, std::string_view utf8, std::uint8_t attribute) {
    // Converted first so that one byte fills one cell; a box character takes several bytes in
    // UTF-8. Nothing is clipped here.
    for (char c : platform::utf8_to_cp437(utf8)) {
        platform::put_cell(s, x++, y, platform::cell{static_cast<std::uint8_t>(c), attribute});
    }
}

// Keypad row `row` (1-based in the keypad window) at its column 2.
void put_keypad_row(platform::screen& s, int row, std::string_view text) {
    put_at(s, keypad_frame.left + 1, keypad_frame.top + row - 1, text, calculator_attribute);
}

void draw_mode_rows(platform::screen& s, char mode) {
    for (const mode_row& r : mode_rows) put_keypad_row(s, r.row, mode == decimal_mode ? r.decimal : r.hex);
}

void clear_display(platform::screen& s) {
    platform::fill_rect(s, display_line, platform::cell{' ', calculator_attribute});
}

// The display line: the operator, a blank and the register.
void show(platform::screen& s, calculator_state& st, bool accumulator) {
    clear_display(s);
    std::string text(1, st.operator_key);
    text += ' ';
    text += accumulator ? st.accumulator : st.entry;
    put_at(s, display_line.left, display_line.top, text, calculator_attribute);
    // Remembered so that a mode switch can redraw the register that was on display.
    st.display_shows_accumulator = accumulator;
}

void beep(toolkit::console_context& ctx) { ctx.console.tone(calculator_tone_hz, calculator_tone_ms); }

// An overflow or a division error: the message for a second, then the
// accumulator (unchanged) again, and the first number is being typed.
void report_failure(toolkit::console_context& ctx, calculator_state& st, calc_outcome outcome) {
    platform::screen& s = ctx.screen();
    const auto& row = outcome == calc_outcome::division_error ? division_error_text : overflow_text;
    clear_display(s);
    put_at(s, display_line.left, display_line.top, row.in(ctx.language), calculator_attribute);
    st.operator_key = ' ';
    st.pending_operator = ' ';
    beep(ctx);
    ctx.console.delay(error_wait_ms);
    show(s, st, true);
    // Replaces the 1 or 2 that run_calculator stored before the action, so the next digit extends
    // the accumulator.
    st.calc_state = 0;
}

// calculate() on the registers with the pending operator; true when done.
bool compute(toolkit::console_context& ctx, calculator_state& st) {
    // The pending operator, because on a chained key operator_key already holds the new one: at
    // the + of 2*3+ this multiplies.
    calc_result r = calculate(st.accumulator, st.entry, st.pending_operator, st.mode);
    if (r.outcome != calc_outcome::done) {
        report_failure(ctx, st, r.outcome);
        return false;
    }
    st.accumulator = std::move(r.accumulator);
    return true;
}

void run_action(toolkit::console_context& ctx, calculator_state& st, calc_action action, char character) {
    platform::screen& s = ctx.screen();
    switch (action) {
        case calc_action::quit:
        case calc_action::nothing:
            break;
        case calc_action::append_to_accumulator:
            st.accumulator = append_digit(st.accumulator, character, st.mode);
            show(s, st, true);
            break;
        case calc_action::append_to_entry:
            st.entry = append_digit(st.entry, character, st.mode);
            show(s, st, false);
            break;
        case calc_action::start_operation:
            // On a zero accumulator the key is the sign of the first number.
            if (is_zero(st.accumulator)) {
                // A minus makes -0, onto which the next digit is typed, so - 5 - 3 Enter gives -8.
                // A plus takes the sign off again; * and / leave the zero as it is.
                if (character == '-') st.accumulator = right_align("-0");
                if (character == '+') st.accumulator = std::string(zero_register);
                st.operator_key = ' ';
                // Undoes the state 1 already stored: the first number is still being typed.
                st.calc_state = 0;
            }
            show(s, st, true);
            // A zero entry is how chain knows that no second number has been typed.
            st.entry = std::string(zero_register);
            break;
        case calc_action::compute:
            if (compute(ctx, st)) {
                st.operator_key = ' ';
                show(s, st, true);
            }
            break;
        case calc_action::chain:
            // A second operator with nothing typed only replaces the first.
            if (is_zero(st.entry)) {
                show(s, st, true);
            } else if (compute(ctx, st)) {
                // operator_key is already the new key here, so the intermediate result appears
                // with the operator that comes next: 2+3* shows * and 5.
                show(s, st, true);
                st.entry = std::string(zero_register);
            }
            break;
        case calc_action::new_operation:
            st.entry = std::string(zero_register);
            // The accumulator is already on display after a result, so painting the operator's
            // cell is enough.
            platform::put_cell(s, display_line.left, display_line.top,
                               platform::cell{static_cast<std::uint8_t>(st.operator_key), calculator_attribute});
            break;
        case calc_action::new_number:
            st.accumulator = std::string(zero_register);
            st.entry = std::string(zero_register);
            st.accumulator = append_digit(st.accumulator, character, st.mode);
            show(s, st, true);
            break;
    }
}

void clear_registers(calculator_state& st) {
    // The mode is left alone and nothing is drawn, so callers follow with show.
    st.accumulator = std::string(zero_register);
    st.entry = std::string(zero_register);
    st.operator_key = ' ';
    st.pending_operator = ' ';
    st.calc_state = 0;
}

void draw_calculator(toolkit::console_context& ctx, char mode) {
    platform::screen& s = ctx.screen();
    platform::fill_rect(s, calculator_box, platform::cell{' ', calculator_attribute});
    platform::draw_box(s, calculator_box, platform::double_lines, calculator_attribute);
    platform::draw_box(s, display_frame, double_top_single_sides, calculator_attribute);
    platform::draw_box(s, keypad_frame, single_top_double_sides, calculator_attribute);
    for (std::size_t i = 0; i < hex_keypad_rows.size(); ++i) {
        put_keypad_row(s, static_cast<int>(i) + 2, hex_keypad_rows[i]);
    }
    draw_mode_rows(s, mode);
    put_at(s, keypad_frame.left + 2, keypad_frame.top + 7, calculator_help_text.in(ctx.language),
           calculator_attribute);
}

}  // namespace

void run_calculator(toolkit::console_context& ctx, calculator_state& st) {
    platform::screen& s = ctx.screen();
    const platform::window_state outside = toolkit::save_window(ctx);
    platform::saved_rect under;
    toolkit::save_area(ctx, calculator_box, under);
    toolkit::cursor_hide(ctx);
    // Any value but decimal becomes hexadecimal, so the tests against either constant agree from
    // here on.
    if (st.mode != decimal_mode) st.mode = hex_mode;
    draw_calculator(ctx, st.mode);
    clear_registers(st);
    show(s, st, true);

    for (;;) {
        char character = 0;
        const key_class cls = classify(ctx.console.get_key(), st.mode, character);
        if (cls == key_class::ignored) continue;
        if (cls == key_class::clear) {
            clear_registers(st);
            show(s, st, true);
            continue;
        }
        if (cls == key_class::switch_mode) {
            // Flipped before the conversions, which take the new mode as their target. calc_state
            // stays, so the base can change in the middle of a number.
            st.mode = st.mode == hex_mode ? decimal_mode : hex_mode;
            beep(ctx);
            st.accumulator = convert_register(st.accumulator, st.mode);
            st.entry = convert_register(st.entry, st.mode);
            draw_mode_rows(s, st.mode);
            show(s, st, st.display_shows_accumulator);
            continue;
        }
        // Set before the action, which may draw it; pending_operator still holds the earlier one
        // for compute.
        if (cls == key_class::operator_key) st.operator_key = character;
        const transition t = transition_for(st.calc_state, cls);
        if (t.action == calc_action::quit) break;
        // Stored before the action, not after it, or the corrections made in run_action and
        // report_failure would be lost.
        st.calc_state = t.next_state;
        run_action(ctx, st, t.action, character);
        // Follows the action, so a blank that the action put in operator_key is carried over as
        // well.
        st.pending_operator = st.operator_key;
    }

    toolkit::restore_area(ctx, under);
    toolkit::restore_window(ctx, outside);
    toolkit::cursor_show(ctx);
}

}  // namespace targetlink
