// The program's dealings with the rest of the system: the command interpreter,
// the print command, the break keys, and whether the standard streams are
// terminals.
//
//   run_program              run a program with its arguments and wait for it
//   command_interpreter      COMSPEC, else SHELL, else /bin/sh
//   run_command_interpreter  run it with the terminal given back meanwhile
//   print_command            M68K_PRINT split into words, else "lpr"
//   print_file               run the print command with the file as an argument
//   ignore_break_keys        Ctrl-C and Ctrl-\ do nothing from now on
//   stdout_is_terminal / stdin_is_terminal
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace platform {

// Runs the program (found along PATH when the name has no '/') with the
// arguments, no shell between, and waits for it; Ctrl-C and Ctrl-\ reach the
// child but not us meanwhile. Returns its exit status (128 + the signal when
// a signal ended it), or -1 when it could not be started. The console is
// left as it is: suspend it first for a program that uses the terminal.
int run_program(const std::vector<std::string>& words);

// The command interpreter to start: COMSPEC when set and not empty, else
// SHELL, else /bin/sh.
std::string command_interpreter();

// Runs the command interpreter and waits for it, the console suspended
// meanwhile and resumed after. The greeting (plain text, no escape sequences)
// is written to the terminal once it is in its normal mode, so the user sees
// it above the interpreter's prompt; nothing is written when standard output
// is no terminal. Returns its exit status, or -1 when it could not be started.
int run_command_interpreter(console& con, std::string_view greeting = {});

// The print command as words: M68K_PRINT split at blanks when set and not
// empty, else {"lpr"}.
std::vector<std::string> print_command();

// Runs the print command with the file as its last argument: the file found
// under the DOS name, never through a shell, a name starting with '-' as
// "./name" so it is never taken for an option. Waits for the command; its
// output goes where ours goes.
// Returns its exit status, or -1 when it could not be started.
int print_file(std::string_view file_name);

// Makes Ctrl-C and Ctrl-\ do nothing (the programs ignore the break keys
// outside their terminals). Call it before a terminal_console opens: closing
// the console puts back the handlers that were there when it opened.
void ignore_break_keys();

// True when standard output is a terminal.
bool stdout_is_terminal();
// True when standard input is a terminal.
bool stdin_is_terminal();

}  // namespace platform
