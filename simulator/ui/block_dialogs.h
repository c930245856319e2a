// The BLOCKS dialogs: the memory map listed, blocks added, moved and deleted,
// the map saved to and loaded from a ".MEM" file; and voskar's side of the
// memory map file, shared by BLOCKS Save, BLOCKS Load and the start-up (-m).
//
//   block_text               the rows of the BLOCKS catalog
//   block_message()          a row in the language of the run
//   block_dialogs_catalog()  the whole catalog, for checks
//   voskar_map_host          port records to the ports module, skipped records to the status box
//   list_blocks()            the block listing in window 7, five blocks a page
//   block_listing            what open_block_listing keeps to put back
//   open_block_listing()     window 7 framed "MEMORY INFORMATION" with the listing
//   close_block_listing()    the screen under window 7 back
//   show_fill_failure()      the message of a failed fill_memory (BLOCKS Add, MEMORY Fill)
//   blocks_view_dialog()     BLOCKS View (action 17)
//   blocks_add_dialog()      BLOCKS Add (action 21)
//   blocks_move_dialog()     BLOCKS Move (action 30)
//   blocks_delete_dialog()   BLOCKS Delete (action 29)
//   blocks_save_dialog()     BLOCKS Save (action 15)
//   blocks_load_dialog()     BLOCKS Load (action 16)
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "common/catalog.h"
#include "common/status.h"
#include "platform/screen.h"
#include "simulator/machine/memory_map_file.h"
#include "simulator/ui/voskar_state.h"

namespace ui {

// The rows of the BLOCKS catalog, in catalog order.
enum class block_text : std::uint8_t {
    information_title,   // "MEMORY INFORMATION"
    listing_header,      // " NAME INIT. FINAL TYPE "
    empty_memory,        // "EMPTY MEMORY "
    press_any_key,       // "Press any key..."
    add_title,           // "ADD MEMORY BLOCK"
    initial_prompt,      // "Initial address: "
    end_prompt,          // "End address: "
    impossible_limits,   // "Impossible limits !"
    block_too_large,     // "Block too large..."
    value_prompt,        // "Initial value (hex): $"
    name_prompt,         // "Block name: "
    existing_name,       // "Existing name  !"
    type_prompt,         // "Memory type (1 = ROM, 2 = RAM, 3 = S_ROM, 4 = S_RAM): "
    end_past_space,      // "End address greater than FFFFFF."
    cannot_create,       // "Unable to create a new block."
    cannot_extend,       // "Can't extend destination block."
    too_large_for_store, // "Block size to large to fit in memory !"
    undefined_error,     // "Undefined ERROR !"
    delete_title,        // "DELETE MEMORY BLOCK"
    not_assigned,        // "Non assigned address !"
    not_same_block,      // "Both addresses should be into the same block !"
    limit_question,      // "Limit confirmation (Y/N)? "
    move_title,          // "MOVE MEMORY"
    unproper_name,       // "Unproper name."
    destination_prompt,  // "Destination address: "
    cannot_overlap,      // "The block can't be overlapped with another !"
    zone_occupied,       // "Memory zone occuppied !"
    confirm_question,    // "Confirmation (Y/N)? "
    save_title,          // "SAVE MEMORY MAP"
    file_prompt,         // "File name [.MEM]: "
    file_error,          // "ERROR on creating this file !"
    map_not_defined,     // "Memory map not defined !"
    load_title,          // "LOAD MEMORY MAP"
};

// The row's text in the language of the run.
std::string_view block_message(const voskar_state& state, block_text row);
// The BLOCKS catalog, row by row.
std::span<const common::catalog_row> block_dialogs_catalog();

// What voskar adds to reading and writing a memory map file: port records go to
// the ports module (which shows its own failures), and each record that did not
// become a block is shown in the status box ("'%s' block too long !", "Can't
// create '%s' block"); of the lines that are no record at all only the first
// of a file is shown.
class voskar_map_host final : public machine::map_file_host {
public:
    // The host of one reading or writing.
    explicit voskar_map_host(voskar_state& state) : state_(state) {}

    // Defines the port through the ports module.
    void load_port(std::uint32_t address, char type_letter, char view_letter) override;
    // Writes the port records; the ports module reports a failed write itself.
    bool save_ports(std::FILE* file) override;
    // Shows the record's message with the block's name (or the line).
    void report(machine::map_file_problem problem, std::string_view name, long line) override;

private:
    voskar_state& state_;
    bool unreadable_shown_ = false;
};

// The listing inside window 7 (the caller's window is kept): the header, the
// dashes, then the blocks in a five-row area; with more than five, "Press any
// key..." after each five (ESC stops the listing, any other key scrolls on).
// "EMPTY MEMORY " when there is no block.
void list_blocks(voskar_state& state);

// The screen under window 7 and its frame, and the caller's window.
struct block_listing {
    platform::window_state window;
    platform::saved_rect under;
};

// Saves the area of window 7 with its frame, frames it "MEMORY INFORMATION"
// and lists the blocks; the caller's window stays current.
void open_block_listing(voskar_state& state, block_listing& saved);
// Puts back what open_block_listing covered and the caller's window.
void close_block_listing(voskar_state& state, const block_listing& saved);

// The status box for a fill_memory result that is not 0: 20, 22, 25, 26 their
// texts, any other "Undefined ERROR !".
void show_fill_failure(voskar_state& state, common::status_code status);

// Each returns the status for the main loop, 0 unless named.
// The listing framed in window 7 until a key.
common::status_code blocks_view_dialog(voskar_state& state);
// Ranges filled with a value, new ones named and typed, until ESC.
common::status_code blocks_add_dialog(voskar_state& state);
// Blocks given new addresses with their contents, until ESC.
common::status_code blocks_move_dialog(voskar_state& state);
// One range taken out of its block: remove_bytes' status.
common::status_code blocks_delete_dialog(voskar_state& state);
// The memory map and the ports written to a ".MEM" file; 38 when a record
// could not be written.
common::status_code blocks_save_dialog(voskar_state& state);
// The memory map replaced by a ".MEM" file's blocks, its ports added.
common::status_code blocks_load_dialog(voskar_state& state);

}  // namespace ui
