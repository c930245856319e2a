// The errors of a run as the lines that editors read: "FILE:LINE: error N: TEXT", the
// form of the GNU tools that vim's quickfix, Emacs' compile mode and the problem matchers
// of editors take, one line per error report, beside the report and the listing.
//
//   diagnostics         the error lines of one run
//     error             an error on a line of the passes
//     error_at_end      an error that belongs to no line (END missing): the last line
//     file_line         the source file's line of a line of the passes
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "asmcore/errors.h"
#include "common/catalog.h"

namespace assembler {

class diagnostics {
  public:
    // out: where the lines go; file: the source's name as the lines give it; text: the
    // source; lines: the lines the passes take from it (source_lines); lang: the texts'.
    diagnostics(std::FILE* out, std::string file, std::string_view text,
                std::span<const std::string_view> lines, common::language lang);

    // An error on line `line` of the passes (1-based, as the listing counts).
    void error(std::uint32_t line, asmcore::error_number number);
    void error_at_end(asmcore::error_number number);
    // The 1-based line of the source file where line `line` of the passes stands: the
    // two differ after a line longer than 254 characters, which the passes cut.
    std::uint32_t file_line(std::uint32_t line) const;

  private:
    std::FILE* out_;
    std::string file_;
    common::language lang_;
    std::vector<std::uint32_t> file_lines_;  // by line of the passes, from 0
};

}  // namespace assembler
