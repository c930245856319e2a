#include "scratch_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/screen.h"

namespace startup_test {

scratch_directory::scratch_directory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "voskar-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    root_ = pattern;
    std::filesystem::current_path(root_);
}

scratch_directory::~scratch_directory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(root_, ignored);
}

void scratch_directory::write(std::string_view name, std::string_view contents) const {
    std::ofstream out(root_ / name, std::ios::binary);
    out << contents;
}

std::vector<std::string> rows_at_waits(const test_support::key_waits& waits, int y) {
    std::vector<std::string> rows;
    for (const platform::screen& shown : waits.screens()) rows.push_back(platform::row_text(shown, y));
    return rows;
}

std::vector<std::string> status_messages(const test_support::key_waits& waits) {
    std::vector<std::string> out;
    for (const auto& row : rows_at_waits(waits, 24)) {
        const auto first = row.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        out.push_back(row.substr(first, row.find_last_not_of(' ') - first + 1));
    }
    return out;
}

}  // namespace startup_test
