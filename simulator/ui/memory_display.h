// The memory display: the hexadecimal and character dump of the simulated
// memory over the upper part of the main screen (header in window 0, dump
// rows in window 1), and the full display of MEMORY View with its keys.
//
//   dump_row_bytes, page_rows, page_bytes   16 bytes a row, 17 rows a page
//   highlight_attribute     0x6F, white on brown: the byte a tool works on
//   memory_display_catalog() the texts of the display, for the catalog checks
//   address_text            an address as "%06lX", in a fixed buffer
//   memory_rows()           count bytes as dump rows in the current window
//   show_memory_page()      header and window 1 from the row of an address, its byte highlighted
//   page_move, next_page(), previous_page(), first_page()   the paging rules of the full display
//   memory_display()        the full display from an address until ESC
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/catalog.h"
#include "common/status.h"
#include "simulator/machine/hex_digits.h"
#include "simulator/machine/memory.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// The bytes of a dump row of the display, its rows and the bytes of a page.
inline constexpr int dump_row_bytes = 16;
inline constexpr int page_rows = 17;
inline constexpr std::uint32_t page_bytes = dump_row_bytes * page_rows;

// The attribute of the byte show_memory_page points at (hexadecimal digits and character).
inline constexpr std::uint8_t highlight_attribute = 0x6F;

// The rows of the display's catalog, for the catalog checks.
std::span<const common::catalog_row> memory_display_catalog();

// An address as six upper-case hexadecimal digits ("%06lX" of a 24-bit value), no heap.
struct address_text {
    std::array<char, 7> chars{};  // NUL-terminated

    explicit address_text(std::uint32_t address) {
        for (int i = 5; i >= 0; --i, address >>= 4) chars[static_cast<std::size_t>(i)] = machine::hex_digits[address & 0xF];
    }
    // The digits as a view.
    std::string_view view() const { return {chars.data(), 6}; }
};

// Writes count bytes from the address as dump rows of bytes_per_row bytes in the
// current window from its first row, in its attribute: " %06lX ", "| " at high
// intensity, "%02X " per byte ("-- " for an unmapped one), "| " at high
// intensity, then a character per byte (the byte above 13, else '.', a blank
// when unmapped). Rows that do not fit in the window are not written. 22 and
// nothing written when the bytes would run past FFFFFF.
common::status_code memory_rows(voskar_state& state, std::uint32_t address, std::uint32_t count, int bytes_per_row);

// Window 0 with the header of the block (or gap) holding the address, window 1
// with the page from the row that holds it, the byte at the address highlighted.
// The main screen is no longer intact.
void show_memory_page(voskar_state& state, std::uint32_t address);

// What a key of the full display makes of the page: the page to show (its
// first address, a multiple of 16), or the message that refuses the move.
struct page_move {
    std::uint32_t start = 0;     // the page to show when message is 0
    std::uint32_t shown = 0;     // the address whose block (or gap) the header names
    int message = 0;             // 0, or a row of memory_display_catalog()
};

// The page that shows the address when the display opens: the row of the
// address; refused with "Empty memory !" without blocks, "The remaining memory
// is empty !" when no block lies at or after it, "Excessive space !" when a
// page from there would run past FFFFFF.
page_move first_page(const machine::memory_map& memory, std::uint32_t address);
// PGDN from the page at start: the page after it, or when that one holds no
// mapped byte the page of the next block's first byte (the last page of the
// space at most); "Next memory is empty !" when no block lies after the page.
page_move next_page(const machine::memory_map& memory, std::uint32_t start);
// PGUP from the page at start: the page before it, or when that one holds no
// mapped byte the page that ends with the last byte of the block below;
// "No more memory available !" when no block lies before the page.
page_move previous_page(const machine::memory_map& memory, std::uint32_t start);

// The full display (MEMORY View): the page of the address with the key rows
// in window 2; PGDN, PGUP, Alt-S (CAMERA Capture), Alt-V (CAMERA View), ESC
// ends; other keys give error_beep. False, with the message shown, when the
// address is refused (first_page); true when the display was closed with ESC.
bool memory_display(voskar_state& state, std::uint32_t address);

}  // namespace ui
