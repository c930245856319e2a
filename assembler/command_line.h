// ordila's command line and the names of its files.
//
//   run_options         screen, disk, printer, errors only
//   run_form            prompts, help, batch, or a refused command line
//   run_request         what the command line asks for, with the file names of a batch run
//   parse_options       option letters of the language, either case; others ignored
//   parse_arguments     no argument, "-H", or source,object,options,listing; each may
//                       follow "--diagnostics" (the editors' error lines)
//   name_stem           a name up to the "." of its extension
//   prompted_source     the source name answered at the prompt (".asm" when it has none)
//   prompted_object     the object name answered (empty: the source's stem; ".obj")
//   prompted_listing    the listing name answered (empty: the source's stem; ".LST", or
//                       ".TMP" for the printer alone)
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/catalog.h"

namespace assembler {

struct run_options {
    bool screen = false;
    bool disk = false;
    bool printer = false;
    bool errors_only = false;
    friend bool operator==(const run_options&, const run_options&) = default;
};

enum class run_form { prompts, help, batch, refused };

struct run_request {
    run_form form = run_form::prompts;
    std::string source;
    std::string object;
    std::string listing;  // used with the disk or printer option
    run_options options;
    bool diagnostics = false;  // "--diagnostics": every error also as FILE:LINE: on stderr
};

// The leading argument that asks for the editors' error lines.
inline constexpr std::string_view diagnostics_option = "--diagnostics";

run_options parse_options(std::string_view letters, common::language lang);

// args: the arguments after the program name.
run_request parse_arguments(std::span<const std::string_view> args, common::language lang);

std::string name_stem(std::string_view name);
std::string prompted_source(std::string_view answer);
std::string prompted_object(std::string_view answer, std::string_view source);
std::string prompted_listing(std::string_view answer, std::string_view source, run_options options);

}  // namespace assembler
