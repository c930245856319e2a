// ordila's own texts: the program texts, the kind texts of the symbol listing and the
// option letters, each a row of four languages.
//
//   text                the program texts, by name; the number is the catalog row
//   program_catalog()   the rows of the program texts
//   kind_catalog()      the six kind texts, row = label kind
//   option              screen, disk, printer, errors only
//   option_letters()    the letter of each option in a language
//   say()               a program text in a language
//   kind_text()         the kind text of a label kind in a language
//   error_text()        the text of an assembler error number in a language
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "asmcore/errors.h"
#include "asmcore/expression.h"
#include "common/catalog.h"

namespace assembler {

enum class text : std::uint8_t {
    title,                 // "68000  CROSS ASSEMBLER"
    source_file,
    object_file,
    options_prompt,
    incorrect_parameters,
    listing_file,
    source_missing,        // "The source file %s does not exist"
    object_not_created,    // "Unable to create OBJECT file: %s"
    listing_not_created,   // "Unable to create LISTING file: %s"
    first_pass,
    line,
    assembled_lines,
    second_pass,
    errors,
    symbolic_table,
    page,
    help_missing,
    out_of_memory,
    author,
    rights,
    name_line,             // "          <<----  ORDILA  ---->>           "
    listing_not_printed,   // the print command failed; the listing stays on disk
    // What follows "The source file %s does not exist" when something of that name is there.
    source_is_directory,   // "(it is a directory)"
    source_not_regular,    // "(it is not a regular file)"
    source_not_permitted,  // "(no permission to read it)"
    source_too_large,      // "(it is larger than %s MB)"
    source_unreadable,     // "(it cannot be read)"
};

std::span<const common::catalog_row> program_catalog();
std::span<const common::catalog_row> kind_catalog();

enum class option : std::uint8_t { screen, disk, printer, errors_only };

// The four option letters of a language, in option order ("SDPE" in English).
std::string_view option_letters(common::language lang);

std::string_view say(text row, common::language lang);
std::string_view kind_text(asmcore::label_kind kind, common::language lang);
std::string_view error_text(asmcore::error_number number, common::language lang);

}  // namespace assembler
