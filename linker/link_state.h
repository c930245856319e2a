// The run state of basten: the object files entered, the placement entries of
// their segments, the label tables and the error count. main owns one and the
// phases of the link take it by reference.
//
//   no_position / no_hint   the "none" values of a placement entry
//   object_file             one module as entered: its name and its text
//   placement_entry         one segment of one object file
//   label_key               the decorated name of a label, as ordered parts
//   label_table             locals and globals, references to externals, globals by name
//   link_fault              why a link ended before its outputs were written
//   link_state              everything above, plus the error count and the reports
//   code_address()          where an entry's first byte goes
//   stop_link()             the fault a link ends with, and the file it is about
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/catalog.h"
#include "objfile/object_reader.h"

namespace linker {

// Origin of a relocatable module for which no position was typed.
inline constexpr std::int32_t no_position = -1;
// Position hint before any position is known.
inline constexpr std::int32_t no_hint = -2;
// The longest object file name the linker keeps.
inline constexpr std::size_t max_file_name = 60;

// One object file as the user entered it. The text is read once, when the file
// is entered; the three scans of the link read it from there.
struct object_file {
    std::string name;          // as entered, extension included
    std::string text;          // the whole file
    int module = 0;            // module number of its first segment, once placed
};

// One segment of one object file.
struct placement_entry {
    int file = 0;                        // index into link_state::files
    int segment = 1;                     // 1..n within its file
    std::int32_t origin = no_position;   // assembled origin, typed or chosen position
    std::int32_t assembled_origin = 0;   // header origin of a relocatable module, else 0
    std::int32_t hint = no_hint;         // last position known when the module was entered
    bool relocatable = false;            // segment 1 of a module assembled RELATIVE
    bool positioned = false;             // a relocatable module's position was typed
    std::int32_t length = 0;             // bytes, from the header
    std::int32_t last = 0;               // last address, once placed
};

// A decorated label name in parts: scope 'G' (global), 'L' (local) or ' '
// (a reference to an external), the module number and the plain name. The
// order is that of the decorated texts "G%02d%s", "L%02d%s" and "%02d%s"
// compared byte-wise, for module numbers up to 99.
struct label_key {
    char scope = 'L';
    int module = 0;
    std::string name;
    friend auto operator<=>(const label_key&, const label_key&) = default;
};

// Hashes names so that a plain string_view finds a std::string key.
struct name_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The labels of all modules.
struct label_table {
    std::map<label_key, std::uint32_t> labels;     // locals and globals, listing order
    std::map<label_key, std::uint32_t> externals;  // references to external labels
    std::unordered_map<std::string, std::uint32_t, name_hash, std::equal_to<>>
        globals;                                   // global values by plain name
};

// Why a link stopped before writing its outputs.
enum class link_fault {
    none,
    overlapping,      // two segments share an address
    bad_format,       // an object file cannot be read (fault_file names it)
    outside_memory,   // a segment lies beyond 24 bits (fault_file names it)
};

// The whole run state.
struct link_state {
    common::language language = common::language::catalan;
    std::vector<object_file> files;           // in order of entry
    std::vector<placement_entry> input;       // input list, in order of entry
    std::int32_t hint = no_hint;              // last position known while entering
    std::vector<placement_entry> placed;      // placement list, ascending origins
    std::vector<objfile::segment_code> code;  // code of each placed entry, once read
    label_table labels;
    int errors = 0;                           // counted link errors
    std::vector<std::string> reports;         // counted errors' texts not yet shown
    link_fault fault = link_fault::none;
    std::string fault_file;                   // the file a fault is about
};

// The address of an entry's first byte: its origin plus its assembled origin.
inline std::int32_t code_address(const placement_entry& e) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(e.origin) +
                                     static_cast<std::uint32_t>(e.assembled_origin));
}

// Notes the fault that ends the link and the file it is about; gives the fault back.
inline link_fault stop_link(link_state& state, link_fault fault, const std::string& file) {
    state.fault = fault;
    state.fault_file = file;
    return fault;
}

}  // namespace linker
