// The symbol table of one module: every label defined or declared in pass 1, found by a
// hash of its name; listed in the byte order of the names (so "loop" and "LOOP" are two
// labels, and A < B < a).
//
//   label_kind          the six kinds (asmcore's, numbered as in the object file)
//   label               one label: name, value, kind and the line that made it
//   label_request       what a line asks enter_label for: a definition or a declaration
//   symbol_table        the table; the evaluator reaches it as an asmcore::label_lookup
//     enter_label       defines or declares a name; 0, or 3, 10, 11, 12
//     find_label        the label of a name (names are significant to 15 characters)
//     set_value         EQU, HIGH, LOW: the value and absolute/relative of a defined label
//     remove_label      undoes the definition the current line made
//     sorted_labels     every label in name order (the object file and the listing dump it)
//     size              the number of labels
//     clear             empties the table
//   object_symbols      the labels as the object file's symbol lines (a global never defined
//                       stays out)
//   valid_label_name    the characters a new name may hold
//   memory_exhausted    the answer of enter_label when no label can be added
#pragma once

#include <cstdint>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asmcore/errors.h"
#include "asmcore/expression.h"
#include "asmcore/scanner.h"
#include "objfile/object_reader.h"

namespace assembler {

using asmcore::label_kind;

// One label of the module.
struct label {
    std::int32_t value = 0;
    label_kind kind = label_kind::local_absolute;
    std::uint32_t line = 0;  // the source line that entered it
};

// The kind a line asks for: a definition at a value (absolute or relative), or one of
// the two declarations.
enum class label_request : std::uint8_t {
    define_absolute,  // a label field, EQU, HIGH, LOW in an ABSOLUTE module
    define_relative,  // the same in a RELATIVE module
    declare_external, // EXTERN, EXTERNAL
    declare_global,   // GLOBAL, PUBLIC
};

// enter_label's answer when memory ran out: the run ends with "Out of memory".
inline constexpr asmcore::error_number memory_exhausted = 255;

// True for a name that may become a label: no blank or control character, not starting
// with a digit or one of "+-*/&!|~^><()$%", no later "+-*/()&!|~^<>", and not ";" alone
// (the word that ends the object file's symbol table).
bool valid_label_name(std::string_view name);

class symbol_table final : public asmcore::label_lookup {
  public:
    // One label with its name, as sorted_labels gives it; the name points into the table
    // and lives until the table next changes.
    using named_label = std::pair<std::string_view, label>;

    // Enters a name (cut to 15 characters) for the line; 0 or an error number.
    asmcore::error_number enter_label(std::string_view name, std::int32_t value,
                                      label_request request, std::uint32_t line);

    // The label of a name, or nullptr; only the first 15 characters count.
    const label* find(std::string_view name) const;

    // asmcore's view of find.
    std::optional<asmcore::label_info> find_label(std::string_view name) const override;

    // Gives a defined label a new value, absolute or relative, keeping it local or global.
    void set_value(std::string_view name, std::int32_t value, bool relative);

    // Removes the label the given line entered; other labels stay.
    void remove_label(std::string_view name, std::uint32_t line);

    // Every label in ascending byte order of the names, sorted on each call.
    std::vector<named_label> sorted_labels() const;

    // The number of labels.
    std::size_t size() const { return entries_.size(); }

    // Empties the table.
    void clear();

  private:
    // A name is at most 15 characters: it is kept in the entry, so that a lookup reads one
    // record and a sort moves no heap string.
    struct entry {
        std::array<char, asmcore::label_significant_length> name{};
        std::uint8_t length = 0;
        label value;
        std::string_view view() const { return {name.data(), length}; }
    };
    // One cell of the open-addressed index (linear probing, at most half full): the
    // entry's position + 1 (0 for an empty cell) and its hash, compared before the name.
    struct slot {
        std::uint32_t hash = 0;
        std::uint32_t index = 0;
    };

    static std::uint32_t hash_of(std::string_view name);
    // The cell that holds the name, or the empty cell where it would go.
    std::size_t probe(std::string_view name, std::uint32_t hash) const;
    // The position + 1 of the name's entry (cut to 15 characters), or 0.
    std::uint32_t index_of(std::string_view name) const;
    // Doubles the index (64 cells at first) and places every cell anew.
    void grow();

    std::vector<entry> entries_;  // in order of entry; a removal moves the last one in
    std::vector<slot> slots_;     // a power of two long, or empty
};

// The symbol lines of the object file, in name order: every label but the globals
// declared and never defined, which the object file never holds.
std::vector<objfile::object_symbol> object_symbols(const symbol_table& table);
// The same from labels already in name order (sorted_labels).
std::vector<objfile::object_symbol> object_symbols(std::span<const symbol_table::named_label> sorted);

}  // namespace assembler
