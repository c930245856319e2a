// The listing: pages of 60 lines with their headings, one row per source line with its
// location and code, data and padding rows, error reports, the summary and the symbol
// listing. Rows go to the listing file (disk or printer option) and to the screen
// (screen option); with the errors-only option nothing but the error reports is written.
//
//   listing_options     where the listing goes
//   hex_location        a 32-bit value as two groups of four hexadecimal digits
//   listing             the listing of one run
//     open              starts writing to a file (the name lines come first)
//     name_line         "\t\t%-18s: %s" in the file
//     pass_heading      "FIRST PASS" / "SECOND PASS" in the file and on the screen
//     set_title         TITLE: the text under each later page heading
//     request_new_page  EJECT, PAGE: the next row starts a page
//     reset_page_state  a pass starts: no title, no page wanted
//     code_row          a source line with its code words (none for comments, directives)
//     data_rows         the bytes of a data definition, six to a row
//     padding_row       the "00" of an alignment
//     error_report      an error on a line, in the file and on the screen
//     error_text        an error that belongs to no line (END missing)
//     summary           "Assembled lines" and "Errors"
//     symbol_listing    every label in name order under "SYMBOLIC TABLE"
//     close             writes what is buffered and closes the file; false on a write error
//     text              what a listing without a file has written (tests)
//     page              the page being written
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "assembler/screen_report.h"
#include "assembler/symbol_table.h"
#include "common/catalog.h"
#include "platform/output_file.h"

namespace assembler {

inline constexpr int lines_per_page = 60;

struct listing_options {
    bool file = false;         // disk or printer
    bool screen = false;       // screen
    bool errors_only = false;  // nothing but the error reports
};

// "0000 1A2C": the value as two groups of four upper-case hexadecimal digits.
std::string hex_location(std::uint32_t value);

class listing {
  public:
    listing(listing_options options, common::language lang, screen_report* screen);
    listing(const listing&) = delete;
    listing& operator=(const listing&) = delete;

    // Writes the listing to this file from now on (nullptr: kept in text()).
    void open(std::FILE* file);
    // "\t\t%-18s: %s" in the file: the name of one of the run's files.
    void name_line(std::string_view what, std::string_view name);
    // The pass heading in the file ("\n%s:\n\n") and on the screen ("\n\r%s:\r\n\n").
    void pass_heading(std::string_view heading);

    void set_title(std::string_view title);
    void request_new_page() { new_page_wanted_ = true; }
    void reset_page_state();

    // A source line: line number, location, up to five code words, the source as read.
    void code_row(std::uint32_t line, std::uint32_t location, std::span<const std::string_view> words,
                  std::string_view source);
    // The bytes (two hexadecimal digits each) of a data definition, six to a row.
    void data_rows(std::string_view hex_bytes);
    // The row of an alignment's padding byte.
    void padding_row();
    // The report of an error on a line. row_written: the line's row was just written,
    // so that a screen showing rows (screen option, not errors-only) gets only the text.
    void error_report(std::uint32_t line, std::string_view source, std::string_view text,
                      bool row_written);
    // An error that belongs to no line (END missing): its text alone.
    void error_text(std::string_view text);
    // "\n   %s: %5d   %s: %d\n" in the file.
    void summary(std::uint32_t lines, std::uint32_t errors);
    // The symbol listing, then a form feed.
    void symbol_listing(const symbol_table& table);
    // The same from labels already in name order (sorted_labels).
    void symbol_listing(std::span<const symbol_table::named_label> sorted);
    // Whether symbol_listing writes anything.
    bool lists_symbols() const { return options_.file || (options_.screen && screen_ != nullptr); }

    // Writes out and closes the file; false when a write failed.
    bool close();

    // What was written when there is no file.
    const std::string& text() const { return file_.text(); }
    // The page being written (0 before the first heading).
    int page() const { return page_; }

  private:
    bool rows_wanted() const { return !options_.errors_only; }
    void file_line(std::string_view text);        // one line with the page check
    void file_row(std::string_view head, std::string_view tail);  // one line in two pieces
    void file_text(std::string_view text);        // text as it is, "\n" as CR LF
    void screen_line(std::string_view text, ink colour);  // tabs as four blanks
    // A row, given as its head and the source after it, to the file and the screen, as asked.
    void write_row(std::string_view head, std::string_view tail);
    void new_page();

    listing_options options_;
    common::language lang_;
    screen_report* screen_;
    platform::output_file file_;
    bool has_file_ = false;  // open() was called: file rows are made (kept in text() without a file)
    int page_ = 0;
    int lines_on_page_ = lines_per_page;  // the first row starts page 1
    bool new_page_wanted_ = false;
    std::string title_;
    std::string row_;  // scratch row, kept to spare allocations (screen and symbol rows)
};

}  // namespace assembler
