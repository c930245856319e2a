// Test fixtures of voskar's start-up: a scratch directory that is the current
// one for the test's life, and the status boxes a headless console waited on.
//
//   scratch_directory   a fresh temporary directory, made current, removed after
//     write             a file in it
//     file              the full path of a name in it
//   rows_at_waits       one screen row as it stood at every key wait
//   status_messages     the status boxes' first rows (row 24) at the key waits
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/key_waits.h"
#include "tests/support/scratch_files.h"

namespace startup_test {

// A scratch directory (see tests/support/scratch_files.h) named voskar-XXXXXX, the
// current one for its life.
struct scratch_directory : test_support::current_scratch_directory {
    scratch_directory() : test_support::current_scratch_directory("voskar-") {}
};

// Screen row y (row_text, blanks kept) as it stood each time a key was waited for:
// 24 is the status box's first row, 25 the dialog area's last one.
std::vector<std::string> rows_at_waits(const test_support::key_waits& waits, int y);

// The status boxes' first rows: row 24 at every key wait without its blanks
// around, blank rows left out.
std::vector<std::string> status_messages(const test_support::key_waits& waits);

}  // namespace startup_test
