// The memory display: dump rows, the page of the tools and the full display.
#include "simulator/ui/memory_display.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/camera.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

using common::catalog_row;
namespace st = common::status;
namespace key = platform::key;

// Shows memory as hexadecimal and character rows, under a header naming the block or gap, and lets
// the user page through it. first_page(), next_page() and previous_page() draw nothing: they
// compute a page_move from the memory map, holding either a row-aligned start and the address for
// the header, or the number of a message. memory_display() loops over keys, and redraws from the
// page_move it accepted last. memory_rows() and show_memory_page() are single-shot entries to the
// same row drawing. The page search and the gap limits rely on the map listing its blocks in
// ascending address order.
enum class display_row : std::uint8_t {
    // The enumerators index display_texts, so a row is added or moved in both at the same place.
    // This one has value 0, which page_move.message uses for no message; a refusal text must
    // therefore not stand first.
    block_label,          // "BLOCK: "
    type_label,           // "MEMORY TYPE: "
    initial_label,        // "INITIAL ADDR. : "
    final_label,          // "FINAL ADDR. : "
    column_titles,        // " -ADDR.-- ---- MEMORY (HEX) ---- ---- ASCII -----"
    not_assigned,         // "NOT ASSIG."
    no_type,              // "-----"
    dump_title,           // "DUMP"
    last_screen,          // "Last screen "
    next_screen,          // "Next screen "
    quit,                 // "Quit"
    save_screen,          // "Save screen "
    screen_viewing,       // "Screen viewing "
    empty_memory,         // "Empty memory !"
    remaining_empty,      // "The remaining memory is empty !"
    next_empty,           // "Next memory is empty !"
    no_more_memory,       // "No more memory available !"
    excessive_space,      // "Excessive space !"
    no_room_to_move,      // "Not enough memory to move this block"
    pgup_key,             // "PGUP: "
    pgdn_key,             // "PGDN: "
    esc_key,              // "ESC: "
    alt_s_key,            // "Alt-S: "
    alt_v_key,            // "Alt-V: "
};

// The column titles keep the English width in every language, so that they
// stand over the same columns of the dump rows.
constexpr std::array<catalog_row, 24> display_texts{{
    {{"BLOC: ", "BLOQUE: ", "BLOCK: ", "BLOC : "}},
    {{"TIPUS MEMORIA: ", "TIPO MEMORIA: ", "MEMORY TYPE: ", "TYPE MÉMOIRE : "}},
    {{"ADR. INICIAL : ", "DIR. INICIAL : ", "INITIAL ADDR. : ", "ADR. INITIALE : "}},
    {{"ADR. FINAL : ", "DIR. FINAL : ", "FINAL ADDR. : ", "ADR. FINALE : "}},
    // 4
    {{" -ADREÇA- --------------- MEMORIA (HEX) ---------------- ---- ASCII -----",
      " -DIREC.- --------------- MEMORIA (HEX) ---------------- ---- ASCII -----",
      " -ADDR.-- --------------- MEMORY (HEX) ----------------- ---- ASCII -----",
      " -ADR.--- --------------- MÉMOIRE (HEX) ---------------- ---- ASCII -----"}},
    {{"NO ASSIG.", "NO ASIG.", "NOT ASSIG.", "NON ASSIG."}},
    {{"-----", "-----", "-----", "-----"}},
    {{"BOLCAT", "VOLCADO", "DUMP", "VIDAGE"}},
    // 8
    {{"Pantalla anterior ", "Pantalla anterior ", "Last screen ", "Écran précédent "}},
    {{"Pantalla següent ", "Pantalla siguiente ", "Next screen ", "Écran suivant "}},
    {{"Sortir", "Salir", "Quit", "Quitter"}},
    {{"Desa la pantalla ", "Guardar pantalla ", "Save screen ", "Sauver l'écran "}},
    // 12
    {{"Veure pantalles ", "Ver pantallas ", "Screen viewing ", "Voir les écrans "}},
    {{"Memòria buida !", "¡ Memoria vacía !", "Empty memory !", "Mémoire vide !"}},
    {{"La memòria restant és buida !", "¡ La memoria restante está vacía !", "The remaining memory is empty !",
      "La mémoire restante est vide !"}},
    {{"La memòria següent és buida !", "¡ La memoria siguiente está vacía !", "Next memory is empty !",
      "La mémoire suivante est vide !"}},
    // 16
    {{"No hi ha més memòria !", "¡ No hay más memoria !", "No more memory available !",
      "Plus de mémoire disponible !"}},
    {{"Espai excessiu !", "¡ Espacio excesivo !", "Excessive space !", "Espace excessif !"}},
    {{"No hi ha prou memòria per moure aquest bloc", "No hay memoria suficiente para mover este bloque",
      "Not enough memory to move this block", "Pas assez de mémoire pour déplacer ce bloc"}},
    {{"PGUP: ", "PGUP: ", "PGUP: ", "PGUP: "}},
    // 20
    {{"PGDN: ", "PGDN: ", "PGDN: ", "PGDN: "}},
    {{"ESC: ", "ESC: ", "ESC: ", "ESC: "}},
    {{"Alt-S: ", "Alt-S: ", "Alt-S: ", "Alt-S: "}},
    {{"Alt-V: ", "Alt-V: ", "Alt-V: ", "Alt-V: "}},
}};

// Picks the row's text in the state's current language at the time of the call, so a change of
// language shows at the next drawing.
std::string_view text(const voskar_state& state, display_row row) {
    return common::message(display_texts, static_cast<std::size_t>(row), state.context.language);
}

constexpr std::uint32_t space_end = machine::highest_address + 1;  // the first address past the space
// Clears the offset within a row; this works only while dump_row_bytes is a power of two. For
// 16-byte rows, 1234 (hex) becomes 1230.
constexpr std::uint32_t row_mask = ~std::uint32_t{dump_row_bytes - 1};
// The last page that fits in the space.
constexpr std::uint32_t last_page = space_end - page_bytes;

// The header's columns and rows in window 0.
constexpr int label_column = 4, name_column = 14, type_column = 47, first_column = 20, final_column = 48;
constexpr int titles_row = 4;
// The key rows of the full display in window 2.
constexpr int keys_column = 5;

// One dump row as cells: the widest row is " %06lX " "| " 16 * "%02X " "| " 16 characters.
constexpr std::size_t max_row_cells = 8 + 2 + 3 * machine::hex_text::max_bytes + 2 + machine::hex_text::max_bytes;

// Writes one dump row at row y of the current window; the cells past its right edge are dropped.
void dump_row(voskar_state& state, int y, std::uint32_t address, int bytes, std::optional<std::uint32_t> highlight) {
    platform::screen& s = state.context.screen();
    // Both attributes derive from the window's current one, so the row keeps its colours; only the
    // intensity bit differs between the bytes and the dividers.
    const std::uint8_t normal = static_cast<std::uint8_t>(s.attribute & ~platform::attribute_intensity);
    const std::uint8_t high = static_cast<std::uint8_t>(normal | platform::attribute_intensity);
    std::array<platform::cell, max_row_cells> cells{};
    std::size_t n = 0;
    const auto put = [&](std::string_view chars, std::uint8_t attribute) {
        // The bound keeps a row from running past the cell array; excess characters are dropped
        // without a sign.
        for (char c : chars)
            if (n < cells.size()) cells[n++] = {static_cast<std::uint8_t>(c), attribute};
    };
    put(" ", normal);
    put(address_text(address).view(), normal);
    put(" ", normal);
    put("| ", high);
    // The bytes and whether each is mapped, read with no rule applied.
    machine::hex_text digits;
    // These arrays hold max_bytes entries and are indexed without a check, so bytes must not
    // exceed that. memory_rows() clamps its row width for this reason.
    std::array<std::uint8_t, machine::hex_text::max_bytes> values{};
    std::array<bool, machine::hex_text::max_bytes> mapped{};
    const machine::memory_map& memory = state.machine.memory;
    for (int i = 0; i < bytes; ++i) {
        const auto at = static_cast<std::size_t>(i);
        std::uint16_t index = 0;
        mapped[at] = memory.read_byte_direct(address + static_cast<std::uint32_t>(i), values[at], index) == st::ok;
        // An unmapped byte still adds two digits, which keeps byte i at offset 2 * i. For 4E,
        // unmapped, 71 the digits are 4E0071: byte 2 is read at offset 4 as 71, while byte 1 is
        // shown as two dashes.
        digits.append_byte(mapped[at] ? values[at] : 0);
    }
    // Without a highlight address this is false for every byte, so the row comes out plain.
    const auto marked = [&](int i) { return highlight && *highlight == address + static_cast<std::uint32_t>(i); };
    for (int i = 0; i < bytes; ++i) {
        const auto at = static_cast<std::size_t>(i);
        put(mapped[at] ? digits.view().substr(2 * at, 2) : "--", marked(i) ? highlight_attribute : normal);
        // The blank after the digits keeps the normal attribute, so a highlight covers just the
        // two digits, and the matching character further right.
        put(" ", normal);
    }
    // The divider follows the last byte directly. A short row thus has its character part further
    // left than a full row.
    put("| ", high);
    for (int i = 0; i < bytes; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Values 0 to 13 become a dot and higher ones are shown as their own character, so 0D
        // gives a dot and 41 gives A. A blank marks an unmapped byte, distinct from a mapped zero.
        const char c = !mapped[at] ? ' ' : values[at] > 13 ? static_cast<char>(values[at]) : '.';
        put(std::string_view(&c, 1), marked(i) ? highlight_attribute : normal);
    }
    const int x0 = s.window.left;
    // Rows count from 1 within the window but cells are placed by screen position: row 1 falls on
    // window.top.
    const int screen_y = s.window.top + y - 1;
    for (std::size_t i = 0; i < n && x0 + static_cast<int>(i) <= s.window.right; ++i)
        platform::put_cell(s, x0 + static_cast<int>(i), screen_y, cells[i]);
}

// count bytes as rows from the address in the current window (the caller keeps them inside the space).
void draw_rows(voskar_state& state, std::uint32_t address, std::uint32_t count, int per_row,
               std::optional<std::uint32_t> highlight) {
    // Drawing stops at the window's last row without scrolling; bytes that do not fit are left out
    // and the caller is not told.
    const int rows = platform::window_height(state.context.screen());
    for (int y = 1; y <= rows && count > 0; ++y) {
        // The last row takes what is left: 40 bytes at 16 per row give rows of 16, 16 and 8.
        const auto bytes = static_cast<int>(std::min<std::uint32_t>(count, static_cast<std::uint32_t>(per_row)));
        dump_row(state, y, address, bytes, highlight);
        address += static_cast<std::uint32_t>(bytes);
        count -= static_cast<std::uint32_t>(bytes);
    }
}

// The text padded with blanks (or cut) to width characters.
std::string padded(std::string_view text, std::size_t width) {
    // Cuts first, then fills: ROM at width 5 gets two blanks, and a longer text loses its end.
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Window 0: the name, type and limits of the block holding the address, or of the gap around it.
void draw_header(voskar_state& state, std::uint32_t address) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    open_window(ctx, block_header_window, no_frame, "");
    platform::clear_window(s);
    std::string name(text(state, display_row::not_assigned));
    std::string type(text(state, display_row::no_type));
    // The widest possible gap, kept as it is when the map has no blocks; the loop below narrows
    // it.
    std::uint32_t first = 0;
    std::uint32_t last = machine::highest_address;
    if (const machine::memory_block* block = state.machine.memory.find_block(address)) {
        name = block->name_view();
        type = machine::block_type_name(block->type);
        first = block->first_address;
        last = block->last_address;
    } else {
        // Each block below the address moves the gap's start up, and the first one above it fixes
        // the end. With blocks 0-FFF and 4000-4FFF, address 2000 gives 1000 to 3FFF. The early
        // break is right only because the blocks come in ascending order.
        for (const machine::memory_block& b : state.machine.memory.blocks()) {
            if (b.last_address < address) first = b.last_address + 1;
            if (b.first_address > address) {
                last = b.first_address - 1;
                break;
            }
        }
    }
    platform::put_text_at(s, label_column, 1, text(state, display_row::block_label));
    platform::put_text_at(s, name_column, 1, padded(name, 10));
    platform::put_text_at(s, type_column, 1, text(state, display_row::type_label));
    platform::put_text(s, padded(type, 5));
    platform::put_text_at(s, label_column, 2, text(state, display_row::initial_label));
    // The initial label begins at column 4 and is 16 characters long in English, so its value
    // starts at 20. A longer translation would be overwritten here, whereas the final address
    // below simply follows its label.
    platform::put_text_at(s, first_column, 2, address_text(first).view());
    platform::put_text_at(s, final_column, 2, text(state, display_row::final_label));
    platform::put_text(s, address_text(last).view());
    platform::put_text_at(s, 1, titles_row, text(state, display_row::column_titles));
}

// Window 1 from the page start, as many bytes as lie in the space.
void draw_page_rows(voskar_state& state, std::uint32_t start, std::optional<std::uint32_t> highlight) {
    console_context& ctx = state.context;
    open_window(ctx, block_list_window, no_frame, "");
    platform::clear_window(ctx.screen());
    // start must lie inside the space, or the unsigned subtraction would wrap. Close to the end
    // fewer bytes than a page remain, and the rows below them stay blank.
    draw_rows(state, start, std::min(page_bytes, space_end - start), dump_row_bytes, highlight);
}

// True when some byte of first..last lies in a block.
bool any_mapped(const machine::memory_map& memory, std::uint32_t first, std::uint32_t last) {
    // Two inclusive ranges overlap when each begins no later than the other ends. Block 1000-1FFF
    // and range 1F00-20FF meet this, so a page mapped in part counts as mapped.
    return std::any_of(memory.blocks().begin(), memory.blocks().end(), [&](const machine::memory_block& b) {
        return b.first_address <= last && b.last_address >= first;
    });
}

// The address the header of a page names: its first byte when mapped, else the
// first mapped byte on the page, else its first byte.
std::uint32_t shown_address(const machine::memory_map& memory, std::uint32_t start) {
    if (memory.find_block(start) != nullptr) return start;
    const std::uint32_t end = start + page_bytes - 1;
    // The first match is the lowest mapped address on the page, thanks to the ascending order of
    // the blocks.
    for (const machine::memory_block& b : memory.blocks())
        if (b.first_address > start && b.first_address <= end) return b.first_address;
    return start;
}

// The key rows of the full display in window 2.
void draw_key_rows(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    open_dialog_area(ctx, text(state, display_row::dump_title));
    // Writes one row of key and meaning pairs from the cursor onwards, so longer translations push
    // the later pairs to the right. The key is bright and its meaning dim.
    const auto pieces = [&](int y, std::initializer_list<std::pair<display_row, display_row>> list) {
        platform::go_to(s, keys_column, y);
        bool first = true;
        for (const auto& [name, what] : list) {
            if (!first) platform::put_text(s, "  ");
            first = false;
            platform::high_intensity(s);
            platform::put_text(s, text(state, name));
            platform::low_intensity(s);
            platform::put_text(s, text(state, what));
        }
    };
    pieces(3, {{display_row::pgup_key, display_row::last_screen},
               {display_row::pgdn_key, display_row::next_screen},
               {display_row::esc_key, display_row::quit}});
    pieces(4, {{display_row::alt_s_key, display_row::save_screen},
               {display_row::alt_v_key, display_row::screen_viewing}});
    cursor_hide(ctx);
}

void draw_display(voskar_state& state, const page_move& page) {
    // The display covers parts of the main screen. With the flag false, the disassembly host in
    // main_screen.cpp will not save this picture as the main screen.
    state.main_screen_intact = false;
    // The header uses the shown address and the rows use the start, since a page may begin in a
    // gap and have its first mapped byte further down.
    draw_header(state, page.shown);
    draw_page_rows(state, page.start, std::nullopt);
    draw_key_rows(state);
}

// Only the message is set, so callers must test it before they use start or shown.
page_move refused(display_row message) { return {.message = static_cast<int>(message)}; }

}  // namespace

std::span<const common::catalog_row> memory_display_catalog() { return display_texts; }

common::status_code memory_rows(voskar_state& state, std::uint32_t address, std::uint32_t count, int bytes_per_row) {
    // Tested ahead of the range, so a count of zero succeeds with any address and draws nothing.
    if (count == 0) return st::ok;
    // Comparing against the space that is left avoids adding address and count, which could
    // overflow. The first test keeps the subtraction from wrapping. At the highest address one
    // byte is left, so a count of 2 is refused.
    if (address > machine::highest_address || count > space_end - address) return st::end_address_overflow;
    // A width of zero or less becomes 1, so that each row moves forward; the upper limit protects
    // the arrays in dump_row().
    const int per_row = std::clamp(bytes_per_row, 1, static_cast<int>(machine::hex_text::max_bytes));
    draw_rows(state, address, count, per_row, std::nullopt);
    return st::ok;
}

void show_memory_page(voskar_state& state, std::uint32_t address) {
    const platform::window_state before = save_window(state.context);
    // Brings any address into the space by dropping its upper bits, which works because
    // highest_address is used as a mask of ones.
    address &= machine::highest_address;
    state.main_screen_intact = false;
    draw_header(state, address);
    // The page starts at the row holding the address, which is highlighted. Unlike first_page(),
    // nothing is refused here: near the end of the space the page is just shorter.
    draw_page_rows(state, address & row_mask, address);
    restore_window(state.context, before);
}

page_move first_page(const machine::memory_map& memory, std::uint32_t address) {
    // Must come first, as back() on an empty list of blocks is undefined.
    if (!memory.has_blocks()) return refused(display_row::empty_memory);
    // An address in a gap is accepted as long as a block lies above it. If the last block ends at
    // 1FFF, 1FFF passes and 2000 is refused.
    if (memory.blocks().back().last_address < address) return refused(display_row::remaining_empty);
    const std::uint32_t start = address & row_mask;
    // A full page has to fit between the start and the end of the space; the start is not moved
    // back, as next_page() does.
    if (start > last_page) return refused(display_row::excessive_space);
    return {.start = start, .shown = address};
}

page_move next_page(const machine::memory_map& memory, std::uint32_t start) {
    const std::uint32_t end = start + page_bytes - 1;
    if (!memory.has_blocks() || memory.blocks().back().last_address <= end) return refused(display_row::next_empty);
    std::uint32_t next = end + 1;
    // The following page is used if any byte of it is mapped; otherwise the gap is skipped. With
    // pages of 100 and rows of 10 (hex), start 1000 and the next block at 5008, page 1100 is
    // empty, so the result starts at 5000 and shows 5008.
    if (!any_mapped(memory, next, next + page_bytes - 1)) {
        for (const machine::memory_block& b : memory.blocks()) {
            if (b.first_address >= next) {
                next = b.first_address & row_mask;
                break;
            }
        }
    }
    // Keeps a full page inside the space. Near the end the new page can therefore repeat rows of
    // the one before.
    next = std::min(next, last_page);
    return {.start = next, .shown = shown_address(memory, next)};
}

page_move previous_page(const machine::memory_map& memory, std::uint32_t start) {
    // A block that begins exactly at start has nothing before it on this display, so equality is
    // refused as well; start 0 is refused in any case.
    if (!memory.has_blocks() || memory.blocks().front().first_address >= start)
        return refused(display_row::no_more_memory);
    // Stops at 0 instead of wrapping below it; the page may then overlap the one being left.
    std::uint32_t previous = start >= page_bytes ? start - page_bytes : 0;
    if (!any_mapped(memory, previous, previous + page_bytes - 1)) {
        // The page that ends with the row of the last byte of the block below.
        std::uint32_t last_below = 0;
        // No break: the loop keeps overwriting the value, so the highest block below start wins.
        for (const machine::memory_block& b : memory.blocks())
            if (b.first_address < start) last_below = b.last_address;
        const std::uint32_t row = last_below & row_mask;
        // Puts the row of that last byte at the bottom of the page. With pages of 100 and rows of
        // 10 (hex), a block ending at 1234 gives row 1230 and start 1140, a page up to 123F. A row
        // too close to 0 gives start 0.
        previous = row >= page_bytes - dump_row_bytes ? row - (page_bytes - dump_row_bytes) : 0;
    }
    return {.start = previous, .shown = shown_address(memory, previous)};
}

bool memory_display(voskar_state& state, std::uint32_t address) {
    console_context& ctx = state.context;
    page_move page = first_page(state.machine.memory, address & machine::highest_address);
    // A refusal here returns before anything of the display is drawn, and false tells the caller
    // that no page was shown.
    if (page.message != 0) {
        show_status(ctx, st::literal_text, text(state, static_cast<display_row>(page.message)));
        return false;
    }
    draw_display(state, page);
    for (;;) {
        const platform::key_code k = ctx.console.get_key();
        if (k == key::esc) break;
        if (k == key::page_down || k == key::page_up) {
            const page_move to = k == key::page_down ? next_page(state.machine.memory, page.start)
                                                     : previous_page(state.machine.memory, page.start);
            // The current page is replaced only after this test, so a refused move leaves the
            // position as it was and skips the redraw.
            if (to.message != 0) {
                show_status(ctx, st::literal_text, text(state, static_cast<display_row>(to.message)));
                continue;
            }
            page = to;
        } else if (k == key::alt_s) {
            camera_capture_dialog(state);
        } else if (k == key::alt_v) {
            camera_view_dialog(state);
        } else {
            error_beep(ctx);
            continue;
        }
        // Reached after a page move and after both camera dialogs, so what those put over the
        // display is painted again.
        draw_display(state, page);
    }
    // Empties the dialog area of the key rows. The header and dump are not removed, and
    // main_screen_intact stays false, so restoring the main screen is left to the caller.
    open_dialog_area(ctx, "");
    return true;
}

}  // namespace ui
