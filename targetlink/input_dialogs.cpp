/*
 * Edits one line of text in a field on the screen and builds telmor's questions on top of that.
 * Each dialog runs input_field, which works in cells of the current window, and judges the result
 * by two things together: the returned length and the caller's buffer. Length 0 with an empty
 * buffer can cancel a question, while length 0 with text still in the buffer means Esc came after
 * typing, and the address questions then ask again. Text is checked as hexadecimal before it is
 * turned into a number, so hex_value does no checking of its own.
 */
#include "targetlink/input_dialogs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/menu_texts.h"
#include "targetlink/screen_areas.h"

namespace targetlink {
namespace {

// The CP437 letters with an upper-case form, lower case first.
struct case_pair {
    std::uint8_t lower;
    std::uint8_t upper;
};
constexpr std::array<case_pair, 8> cp437_case_pairs = {{
    {.lower = 0x81, .upper = 0x9A},  // ü Ü
    {.lower = 0x82, .upper = 0x90},  // é É
    {.lower = 0x84, .upper = 0x8E},  // ä Ä
    {.lower = 0x86, .upper = 0x8F},  // å Å
    {.lower = 0x87, .upper = 0x80},  // ç Ç
    {.lower = 0x91, .upper = 0x92},  // æ Æ
    {.lower = 0x94, .upper = 0x99},  // ö Ö
    {.lower = 0xA4, .upper = 0xA5},  // ñ Ñ
}};

// Kept in lower case because register_name lowers its text before searching; an entry with a
// capital here would never be found.
constexpr std::array<std::string_view, 20> register_names = {
    "pc", "sr", "ssp", "usp",
    "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7",
    "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
};

// A cell of the current window, (x, y) counted inside it.
void put_window_cell(platform::screen& s, int x, int y, std::uint8_t character, std::uint8_t attribute) {
    // Window coordinates start at 1, hence the two subtractions: with the window's left edge at
    // column 4, x = 3 is screen column 4 + 3 - 1 = 6.
    platform::put_cell(s, s.window.left + x - 1, s.window.top + y - 1, platform::cell{character, attribute});
}

// The value of hexadecimal text that passed all_hex (six digits at most).
std::uint32_t hex_value(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text) {
        // Both cases of a letter give the same digit. For "1F", '1' gives 1, 'F' gives 5 + 10 =
        // 15, and the value becomes 1 * 16 + 15 = 31.
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace

std::uint8_t upper_case(std::uint8_t character) {
    if (character >= 'a' && character <= 'z') return static_cast<std::uint8_t>(character - 'a' + 'A');
    for (const case_pair& pair : cp437_case_pairs) {
        if (pair.lower == character) return pair.upper;
    }
    return character;
}

int input_field(toolkit::console_context& ui, int column, int row, std::string_view prompt,
                std::string& buffer, int width) {
    platform::screen& s = ui.screen();
    const std::uint8_t attribute_before = s.attribute;
    // Read before go_to moves the cursor, since Esc has to return to this place and not to the
    // prompt's.
    const int called_x = platform::where_x(s);
    const int called_y = platform::where_y(s);
    if (column != 0 && row != 0) platform::go_to(s, column, row);

    platform::set_attribute(s, prompt_attribute);
    platform::put_text(s, prompt);
    const int field_x = platform::where_x(s);
    const int field_y = platform::where_y(s);
    // A field never runs past the window's right edge into the next area.
    width = std::clamp(width, 1, platform::window_width(s) - field_x + 1);
    for (int i = 0; i < width; ++i) put_window_cell(s, field_x + i, field_y, ' ', field_attribute);
    platform::set_attribute(s, field_attribute);
    platform::go_to(s, field_x, field_y);

    std::string typed;
    for (;;) {
        const std::uint8_t character = platform::key_character(ui.console.get_key());
        if (character == 27) {
            platform::set_attribute(s, attribute_before);
            platform::go_to(s, called_x, called_y);
            return 0;
        }
        if (character == '\r') {
            // Assigned even when nothing was typed, so Enter on an empty field also clears text
            // left by an earlier try.
            buffer = typed;
            platform::set_attribute(s, attribute_before);
            return static_cast<int>(typed.size());
        }
        if (character == '\b') {
            if (typed.empty()) continue;
            typed.pop_back();
            const int x = field_x + static_cast<int>(typed.size());
            put_window_cell(s, x, field_y, ' ', field_attribute);
            platform::go_to(s, x, field_y);
            buffer = typed;
            continue;
        }
        // Control characters (Tab, Ctrl-letters, an ETX) would reach the
        // board inside an address or a file name: never stored.
        if (character < 0x20 || character == 0x7F) continue;
        // In a full field the new key replaces the last character: with width 6, "123456" followed
        // by 7 becomes "123457". The width is at least 1, so typed has a last character in the
        // other branch.
        if (static_cast<int>(typed.size()) < width) typed.push_back(static_cast<char>(character));
        else typed.back() = static_cast<char>(character);
        const int last = static_cast<int>(typed.size()) - 1;
        put_window_cell(s, field_x + last, field_y, character, field_attribute);
        // The cursor stays inside the field: with width 2 it stands on the second cell after the
        // first character and remains there after the second. byte_field counts on this.
        platform::go_to(s, field_x + std::min(last + 1, width - 1), field_y);
        buffer = typed;
    }
}

bool all_hex(std::string_view text) {
    // The cast is needed because CP437 characters above 7Fh can be negative as char, which
    // isxdigit does not accept.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

bool register_name(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(register_names.begin(), register_names.end(), lower) != register_names.end();
}

bool ask_address(toolkit::console_context& ui, int column, int row, std::string_view prompt,
                 std::string& buffer) {
    buffer.clear();
    for (;;) {
        const int length = input_field(ui, column, row, prompt, buffer, 6);
        // The length test is not redundant: all_hex accepts "", and after Esc the buffer may hold
        // valid digits that were not confirmed.
        if (length != 0 && all_hex(buffer)) return true;
        if (length == 0 && buffer.empty()) return false;
    }
}

bool ask_range(toolkit::console_context& ui, std::string& start, std::string& end) {
    platform::set_window(ui.screen(), work_area);
    if (!ask_address(ui, 3, 1, menu_message(menu_text::starting_address, ui.language), start)) return false;
    const std::uint32_t first = hex_value(start);
    // No six-digit address lies above FFFFFF: after that start the end could
    // never be answered, so there the end field ends the dialog as a
    // cancelled start does.
    const bool end_possible = first < 0xFFFFFF;
    end.clear();
    for (;;) {
        const int length = input_field(ui, 3, 2, menu_message(menu_text::ending_address, ui.language), end, 6);
        // The values are compared, not the texts: "FF" sorts after "100" as text, but 255 is below
        // 256. An end equal to the start is refused.
        if (length != 0 && all_hex(end) && hex_value(end) > first) return true;
        if (!end_possible && length == 0 && end.empty()) return false;
    }
}

std::optional<char> ask_address_or_pc(toolkit::console_context& ui, int row) {
    platform::set_window(ui.screen(), work_area);
    std::string answer;
    // With a width of 1 each further key replaces the letter, so the last one typed before Enter
    // counts. A length other than 0 also guarantees that answer.front() exists.
    if (input_field(ui, 3, row, menu_message(menu_text::address_or_pc, ui.language), answer, 1) == 0) return std::nullopt;
    const std::uint8_t letter = upper_case(static_cast<std::uint8_t>(answer.front()));
    const answer_letters& letters = letters_of(ui.language);
    // The result does not depend on the language: in Spanish the key D gives 'A', and the key A
    // gives nothing.
    if (letter == static_cast<std::uint8_t>(letters.address)) return 'A';
    if (letter == static_cast<std::uint8_t>(letters.pc)) return 'P';
    return std::nullopt;
}

}  // namespace targetlink
