// basten's command line, for builds that link without a question:
//
//   basten object[@position] ... [-o s28-file] [-m map-file] [-i {0,1,2,3}] [-h]
//
//   module_argument     one object file of the command line and its load position
//   link_arguments      everything a command line says
//   argument_fault      what is wrong with a command line
//   argument_error      a fault and the argument it is about
//   parse_arguments()   reads the arguments after the program name
//   object_name()       an object file name as the run takes it (upper case, ".OBJ")
//   argument_message()  the text of an error, "basten: " in front, in a language
//   absolute_message()  the text of a position given to an absolute module
//   usage_text()        the usage lines, in a language
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalog.h"

namespace linker {

// One object file named on the command line.
struct module_argument {
    std::string name;      // as given
    std::string position;  // upper-case hexadecimal without leading zeros; empty for none
};

// What a command line asks for. Empty output names take the defaults (the first
// object file's name with ".S28" and ".MAP"), as an empty answer does.
struct link_arguments {
    std::vector<module_argument> modules;    // in link order
    std::string s28;                         // -o, as given
    std::string map;                         // -m, as given
    std::optional<common::language> language;  // -i
    bool help = false;                       // -h: the usage, and nothing else
};

// Why a command line is refused.
enum class argument_fault {
    none,
    unknown_option,      // an option basten does not have
    missing_value,       // -o, -m or -i at the end, or before another option
    repeated_option,     // -o, -m or -i given twice
    bad_position,        // the text after '@' is not hexadecimal
    position_too_far,    // a position beyond FFFFFF
    bad_language,        // -i with anything but 0, 1, 2 or 3
    bad_name,            // empty, not printable ASCII, or longer than 60 characters
    no_module,           // no object file
    repeated_module,     // an object file named twice
    output_is_input,     // an output file that is one of the object files
    outputs_equal,       // the S28 file and the map file are one file
};

// A refused command line: the fault and the argument (or file name) it is about.
struct argument_error {
    argument_fault fault = argument_fault::none;
    std::string subject;
};

// Reads the arguments after the program name into `out`; the first fault found,
// or none. "-h" anywhere asks for the usage alone. After "--" every argument is
// an object file. The last '@' of an object argument starts its position.
argument_error parse_arguments(std::span<const std::string_view> args, link_arguments& out);

// The name the run gives an object file typed or named so: upper-cased, ".OBJ"
// added when it has no extension.
std::string object_name(std::string_view name);

// "basten: " and the error's text in the language.
std::string argument_message(common::language lang, const argument_error& error);

// "basten: " and the refusal of a position given to the absolute module `name`.
std::string absolute_message(common::language lang, std::string_view name);

// The usage lines in the language, each ending with a line end.
std::string usage_text(common::language lang);

}  // namespace linker
