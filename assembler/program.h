// The ordila program: its command line or prompts, the files, both passes, the summary,
// the printer, the end signals and the exit code.
//
//   ordila_io       the streams and the screen a run uses
//   run_ordila      one run; the exit code (0 success, 1 failure)
//   show_help       "-H": the help page of the language from HELP.HLP (here, else installed)
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "assembler/screen_report.h"
#include "common/catalog.h"

namespace assembler {

struct ordila_io {
    screen_report& screen;
    std::FILE* input = stdin;     // answers to the prompts, one per line
    bool echo_answers = false;    // write each answer after its prompt (no terminal echoes it)
    std::FILE* diagnostics = stderr;  // the editors' error lines ("--diagnostics")
};

// args: the arguments after the program name.
int run_ordila(std::span<const std::string_view> args, common::language lang, ordila_io& io);

// Shows the 24 lines of the language's page of HELP.HLP (current directory, else the installed
// data folder next to the executable's, ../share/m68k-toolchain), waits for a
// key and sounds the end signal: 0; without the file 1.
int show_help(common::language lang, ordila_io& io);

}  // namespace assembler
