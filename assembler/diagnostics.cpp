/*
 * Turns errors numbered by the lines of the passes into messages that carry the line of the source
 * file. The constructor builds the table from one numbering to the other, and both error functions
 * look their line up in it through file_line.
 */
#include "assembler/diagnostics.h"

#include "assembler/ordila_messages.h"

namespace assembler {

diagnostics::diagnostics(std::FILE* out, std::string file, std::string_view text,
                         std::span<const std::string_view> lines, common::language lang)
    : out_(out), file_(std::move(file)), lang_(lang) {
    // Line ends are counted as the passes count them: CR, LF or CR LF.
    file_lines_.reserve(lines.size());
    std::uint32_t number = 1;
    std::size_t at = 0;
    for (std::string_view line : lines) {
        // Each line must be a view into text, in ascending order, because at only moves forward. A
        // first line of 300 characters, cut into 254 and 46, gives 1 for both pieces: no line end
        // lies between their starts.
        const auto start = static_cast<std::size_t>(line.data() - text.data());
        for (; at < start; ++at) {
            if (text[at] == '\n' || (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n')))
                ++number;
        }
        file_lines_.push_back(number);
    }
}

std::uint32_t diagnostics::file_line(std::uint32_t line) const {
    if (file_lines_.empty()) return 1;
    // Numbers outside the table are clamped to its first or last entry.
    if (line == 0) return file_lines_.front();
    if (line > file_lines_.size()) return file_lines_.back();
    return file_lines_[line - 1];
}

void diagnostics::error(std::uint32_t line, asmcore::error_number number) {
    if (out_ == nullptr) return;
    std::string text = file_;
    text += ':';
    text += std::to_string(file_line(line));
    text += ": error ";
    text += std::to_string(number);
    text += ": ";
    text += error_text(number, lang_);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

void diagnostics::error_at_end(asmcore::error_number number) {
    error(static_cast<std::uint32_t>(file_lines_.size()), number);
}

}  // namespace assembler
