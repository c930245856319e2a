// The disassembly window of the main screen (window 5): 18 instructions from
// an address, the line of the PC highlighted; and the ASSEMBLER Disassembly
// dialog that pages through memory in the same window.
//
//   disassembly_line, disassembly_page   what the window shows; one page per run
//   page_lines, page_room                18 lines listed, room for 20
//   pc_attribute                         0x6F, white on brown: the line of the PC
//   unreadable_text                      "????????????", a word that cannot be read
//   list_disassembly_page()              list and show a page from an address
//   fill_disassembly_page()              list a page from an address, drawing nothing
//   draw_disassembly_page()              show a listed page, no line highlighted
//   draw_disassembly_line()              show one line of the page in an attribute
//   pc_line()                            the line of the PC on the page, or -1
//   show_pc_in_window()                  keep the PC on the page and highlight it
//   disassembly_dialog_host              the main screen and camera services of the dialog
//   disassembly_dialog()                 the ASSEMBLER Disassembly action
//   disassembly_texts()                  the catalog of this module
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/catalog.h"
#include "simulator/machine/disassembler.h"
#include "simulator/machine/machine_state.h"
#include "simulator/ui/windows.h"

namespace ui {

inline constexpr int page_lines = 18;  // lines a page lists
inline constexpr int page_room = 20;   // lines a page has room for
inline constexpr std::uint8_t pc_attribute = 0x6F;
inline constexpr std::string_view unreadable_text = "????????????";

// One line of the window: the instruction's address and its text.
struct disassembly_line {
    std::uint32_t address = 0;
    machine::disassembly_text text;
};

// The page the window shows. It lives for the whole run: the main screen, the
// step screen and the line assembler list into it and share its first address.
struct disassembly_page {
    std::array<disassembly_line, page_room> lines{};
    std::uint32_t first = 0;  // the last listed address: first address of the page
    std::uint32_t end = 0;    // the last byte address the page covers
    int highlighted = -1;     // the line shown in pc_attribute, -1 when none
};

// Clears window 5 and lists 18 lines from `address` into the page and the window,
// reading under monitor access (no port, supervisor or ROM rule) with the working
// PC put back afterwards. On return `address` holds the address after the last
// line. -1 when not one of the 18 words could be read, else 0.
int list_disassembly_page(console_context& ctx, machine::machine_state& machine, disassembly_page& page,
                          std::uint32_t& address);

// The listing of list_disassembly_page without the drawing: the page takes the
// 18 lines from `address` (which ends after the last line); -1 when not one of
// the 18 words could be read, else 0.
int fill_disassembly_page(machine::machine_state& machine, disassembly_page& page, std::uint32_t& address);

// Clears window 5 and writes the 18 lines of the page in the window's attribute.
void draw_disassembly_page(console_context& ctx, const disassembly_page& page);

// Writes line i (0..17) of the page in the attribute, cut at the window's edge.
void draw_disassembly_line(console_context& ctx, const disassembly_page& page, int i, std::uint8_t attribute);

// The line of the page that starts at pc; -1 when pc lies outside the page or
// inside one of its instructions (show_pc_in_window then lists a new page).
int pc_line(const disassembly_page& page, std::uint32_t pc);

// Lists a new page from pc when pc lies outside the page or on no line start of
// it, then shows the line of pc in pc_attribute (the line highlighted before goes
// back to the normal attribute). -1 when a needed page cannot be listed.
int show_pc_in_window(console_context& ctx, machine::machine_state& machine, disassembly_page& page,
                      std::uint32_t pc);

// What the dialog needs from the main screen and the screen camera.
class disassembly_dialog_host {
public:
    // Saves the main screen unless it is saved already (the main menu's rule).
    virtual void save_main_screen() = 0;
    // Alt-S: keeps a picture of the current screen.
    virtual void capture_screen() = 0;
    // Alt-V: shows a kept picture.
    virtual void view_screen() = 0;

protected:
    ~disassembly_dialog_host() = default;
};

// The ASSEMBLER Disassembly action: asks for an address and pages through memory
// from there in window 5 (PgDn next page, ESC ends, Alt-S and Alt-V the camera).
// It lists into a page of its own, so the main screen's page stays as it is shown
// once the caller puts the main screen back. Returns 0.
common::status_code disassembly_dialog(console_context& ctx, machine::machine_state& machine,
                                       disassembly_dialog_host& host);

// Rows of disassembly_texts().
namespace disassembly_text_row {
inline constexpr int title = 0;             // "DISASSEMBLED MEMORY"
inline constexpr int initial_address = 1;   // "Initial address: "
inline constexpr int next_instruction = 2;  // "Next instruction       "
inline constexpr int quit_option = 3;       // "Quit option   "
inline constexpr int save_screen = 4;       // "Save current screen        "
inline constexpr int display_screen = 5;    // "Display screen      "
inline constexpr int end_of_block = 6;      // "End of memory block."
}  // namespace disassembly_text_row

// The texts of the window and the dialog in the four languages.
std::span<const common::catalog_row> disassembly_texts();

}  // namespace ui
