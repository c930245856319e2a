// basten's texts: every line the linker shows on screen or writes into the map
// file, in the four languages.
//
//   text_id             the rows of the linker catalog, by name
//   linker_catalog()    the rows in the four languages
//   text()              a row in a language
//   fill()              a row with its one "%s" replaced by a value
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/catalog.h"

namespace linker {

// Rows of the linker catalog, in catalog order.
enum class text_id {
    title,               // "68000 LINKER  (MOTOROLA S28 FORMAT)"
    program_name,        // the name line of the banner
    author,              // author line of the banner
    rights,              // rights line of the banner
    position,            // "Position : "
    file_name,           // "File name"
    out_of_memory,       // "Out of memory"
    destination_file,    // "Destination file"
    map_file,            // "Map file        " (16 characters)
    repeated,            // "Object file '%s' is repeated"
    missing,             // "Object file '%s' does not exist"
    error_opening,       // "Error opening file"
    number_of_errors,    // "Number of errors"
    overlapping,         // "Error: program segments overlapping"
    bad_format,          // "Incorrect format of file '%s'"
    duplicated_global,   // "Global label '%s' is declared in two files"
    unresolved,          // "Unresolved external label"
    cannot_evaluate,     // "Cannot evaluate the expression '%s'"
    map_segment_header,  // "Number    Name ... Segment   Begin      End"
    label_listing,       // "LABEL LISTING"
    map_label_header,    // "Tipe     File    Label                     Value"
    local_label,         // "LOCAL "
    global_label,        // "GLOBAL"
    outside_memory,      // a segment beyond the 24-bit address space
};

// All rows of the linker catalog, row = text_id.
std::span<const common::catalog_row> linker_catalog();

// The row's text in the language.
std::string_view text(common::language lang, text_id id);

// The row's text with its first "%s" replaced by the value.
std::string fill(common::language lang, text_id id, std::string_view value);

}  // namespace linker
