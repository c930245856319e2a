#include "scratch_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/keys.h"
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

void noting_console::type_text(std::string_view text) {
    for (char c : text) script_.push_back(platform::key_for_character(static_cast<std::uint8_t>(c)));
}

platform::key_code noting_console::get_key() {
    waits.push_back(platform::row_text(display(), 24));
    last_row_waits.push_back(platform::row_text(display(), 25));
    if (script_.empty()) return platform::key::esc;
    const platform::key_code k = script_.front();
    script_.pop_front();
    return k;
}

std::vector<std::string> status_messages(const noting_console& console) {
    std::vector<std::string> out;
    for (const auto& row : console.waits) {
        const auto first = row.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        out.push_back(row.substr(first, row.find_last_not_of(' ') - first + 1));
    }
    return out;
}

}  // namespace startup_test
