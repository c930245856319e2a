/*
 * Turns the screens recorded at key waits into text rows, oldest first, for tests to compare.
 */
#include "scratch_directory.h"


#include "platform/screen.h"

namespace startup_test {

std::vector<std::string> rows_at_waits(const test_support::key_waits& waits, int y) {
    std::vector<std::string> rows;
    for (const platform::screen& shown : waits.screens()) rows.push_back(platform::row_text(shown, y));
    return rows;
}

std::vector<std::string> status_messages(const test_support::key_waits& waits) {
    std::vector<std::string> out;
    for (const auto& row : rows_at_waits(waits, 24)) {
        const auto first = row.find_first_not_of(' ');
        // A blank row means no status box at that wait; skipping it also keeps npos out of the
        // substr below.
        if (first == std::string::npos) continue;
        out.push_back(row.substr(first, row.find_last_not_of(' ') - first + 1));
    }
    return out;
}

}  // namespace startup_test
