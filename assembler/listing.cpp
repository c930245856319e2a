/*
 * Lays out the listing of an assembler run and sends it to a paged file, to the screen, or to
 * both. Code, data and error rows are built here and reach the file through file_row, or directly
 * from code_row in the usual case; these two places count the lines of a page and start a new one.
 * Headings, the summary and the symbol table go through file_text, which does not count lines.
 * Without an open file the file output is dropped, and without a screen object the screen output
 * is.
 */
#include "assembler/listing.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "assembler/ordila_messages.h"

namespace assembler {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// The two hexadecimal digits of every byte: a row's location takes four loads, not eight.
constexpr std::array<std::array<char, 2>, 256> hex_pairs = [] {
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {hex_digits[b >> 4], hex_digits[b & 0xF]};
    return pairs;
}();

// hex_location's "0000 1A2C" at p; the position after it.
char* put_location(char* p, std::uint32_t value) {
    // Goes from the high byte to the low one, with the blank before the third: 0x00001A2C gives 00
    // 00, a blank, then 1A 2C. The caller needs room for nine characters at p.
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift == 8) *p++ = ' ';
        const std::array<char, 2>& pair = hex_pairs[(value >> shift) & 0xFF];
        *p++ = pair[0];
        *p++ = pair[1];
    }
    return p;
}

// Blanks that carry a row to the code columns of a data or continuation row.
constexpr std::string_view code_margin = "                : ";

// The filler after zero, one or two code words, so that the source starts in column 36.
constexpr std::array<std::string_view, 3> word_filler = {
    "               : ", "          : ", "     : "};

// Pads but does not cut: a text longer than width pushes the columns after it to the right.
void append_left(std::string& out, std::string_view s, std::size_t width) {
    out += s;
    if (s.size() < width) out.append(width - s.size(), ' ');
}

void append_number(std::string& out, std::uint32_t n) {
    // A 32-bit number has at most ten digits, so the conversion cannot run out of room and its
    // error code can be ignored.
    char digits[12];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;
    out.append(digits, end);
}

// "%-Nd"
void append_number_left(std::string& out, std::uint32_t n, std::size_t width) {
    std::size_t start = out.size();
    append_number(out, n);
    std::size_t used = out.size() - start;
    if (used < width) out.append(width - used, ' ');
}

// "%5d"
void append_number_right(std::string& out, std::uint32_t n, std::size_t width) {
    char digits[12];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;
    std::size_t used = static_cast<std::size_t>(end - digits);
    if (used < width) out.append(width - used, ' ');
    out.append(digits, end);
}

// An error message as the listing shows it: "***** message *****".
std::string starred(std::string_view message) {
    std::string stars = "***** ";
    stars += message;
    stars += " *****";
    return stars;
}

// The start of a row (number, location and code columns) built in place: its length is
// bounded, so a fixed buffer and direct digit writes replace string appends.
class row_head {
  public:
    void add(std::string_view s) {
        // Text beyond the room left is cut, so an overlong piece cannot write past the buffer.
        const std::size_t n = std::min(s.size(), chars_.size() - size_);
        std::copy_n(s.data(), n, chars_.data() + size_);
        size_ += n;
    }
    void add_char(char c) {
        if (size_ < chars_.size()) chars_[size_++] = c;
    }
    // "%-Ns": a code word or a byte group, blanks after it up to the width.
    void add_left(std::string_view s, std::size_t width) {
        add(s);
        for (std::size_t n = s.size(); n < width; ++n) add_char(' ');
    }
    // "%-Nd"
    void add_number_left(std::uint32_t n, std::size_t width) {
        char digits[10];
        const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        const auto used = static_cast<std::size_t>(end - digits);
        add({digits, used});
        for (std::size_t i = used; i < width; ++i) add_char(' ');
    }
    // hex_location's "0000 1A2C".
    void add_location(std::uint32_t value) {
        for (int i = 0; i < 8; ++i) {
            if (i == 4) add_char(' ');
            add_char(hex_digits[(value >> (28 - 4 * i)) & 0xF]);
        }
    }
    std::string_view text() const { return {chars_.data(), size_}; }

  private:
    // Room for the longest head (a ten-digit line number and three words of four digits);
    // longer words would be cut, which code words never are.
    std::array<char, 64> chars_{};
    std::size_t size_ = 0;
};

// A tab becomes four blanks wherever it stands; it is not aligned to a tab stop.
std::string expand_tabs(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\t')
            out += "    ";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string hex_location(std::uint32_t value) {
    // The string starts as nine blanks and position 4 is skipped, which leaves the gap between the
    // two groups of four digits.
    std::string out(9, ' ');
    for (int i = 0; i < 8; ++i) {
        out[static_cast<std::size_t>(i < 4 ? i : i + 1)] = hex_digits[(value >> (28 - 4 * i)) & 0xF];
    }
    return out;
}

listing::listing(listing_options options, common::language lang, screen_report* screen)
    : options_(options), lang_(lang), screen_(screen) {}

void listing::open(std::FILE* file) {
    file_.open(file);
    has_file_ = true;
}

bool listing::close() {
    // Clearing the flag first makes later file_text and file_row calls do nothing, without
    // touching the closed file.
    has_file_ = false;
    return file_.close();
}

void listing::file_text(std::string_view text) {
    if (!has_file_) return;
    // The listing's lines end in CR LF, as a printer wants them.
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        file_.put(text.substr(start, end - start));
        file_.put("\r\n");
    }
    // A last piece without a line end is written without one, so a line can be put together from
    // several calls.
    if (start < text.size()) file_.put(text.substr(start));
}

void listing::file_line(std::string_view text) { file_row(text, {}); }

void listing::file_row(std::string_view head, std::string_view tail) {
    if (!has_file_) return;
    // The page is tested before the row is written, so a full page gets its successor only when
    // another row really comes.
    if (lines_on_page_ >= lines_per_page || new_page_wanted_) new_page();
    // A row without line ends of its own, as every source line is, goes to the file in
    // one piece; the others are translated piece by piece.
    std::array<char, 512> whole;
    // The 2 is for CR LF, so head and tail together may hold 510 characters here; longer rows take
    // the other branch and come out with the same layout.
    const std::size_t size = head.size() + tail.size() + 2;
    if (size <= whole.size() && head.find('\n') == std::string_view::npos &&
        tail.find('\n') == std::string_view::npos) {
        char* end = std::copy(head.begin(), head.end(), whole.data());
        end = std::copy(tail.begin(), tail.end(), end);
        end[0] = '\r';
        end[1] = '\n';
        file_.put({whole.data(), size});
    } else {
        file_text(head);
        file_text(tail);
        file_.put("\r\n");
    }
    ++lines_on_page_;
}

void listing::write_row(std::string_view head, std::string_view tail) {
    if (options_.file) file_row(head, tail);
    if (options_.screen) {
        // row_ is a scratch string shared with symbol_listing; its content lasts only until the
        // next use.
        row_.assign(head);
        row_ += tail;
        screen_line(row_, ink::text);
    }
}

void listing::screen_line(std::string_view text, ink colour) {
    if (screen_ == nullptr) return;
    screen_->write(expand_tabs(text), colour);
    screen_->write("\n", colour);
}

// Writes through file_text, not file_row: lines_on_page_ is still at its limit here, and file_row
// would call new_page again without end. The heading's own lines are not counted towards
// lines_per_page.
void listing::new_page() {
    ++page_;
    // The form feed separates pages, so the first page has none before it.
    if (page_ > 1) file_text("\n\f");
    std::string heading = "\t";
    heading += say(text::title, lang_);
    heading += "\t\t";
    heading += say(text::page, lang_);
    heading += " : ";
    append_number_left(heading, static_cast<std::uint32_t>(page_), 3);
    heading += "\n\n  ";
    heading += title_;
    heading += "\n\n";
    file_text(heading);
    lines_on_page_ = 0;
    new_page_wanted_ = false;
}

void listing::name_line(std::string_view what, std::string_view name) {
    std::string line = "\t\t";
    append_left(line, what, 18);
    line += ": ";
    line += name;
    line += '\n';
    file_text(line);
}

void listing::pass_heading(std::string_view heading) {
    std::string line = "\n";
    line += heading;
    line += ":\n\n";
    file_text(line);
    // The screen shows the pass heading whenever there is a screen object, whether or not
    // options_.screen asks for rows.
    if (screen_ != nullptr) {
        screen_->write("\n\r", ink::heading);
        screen_->write(heading, ink::heading);
        screen_->write(":\r\n\n", ink::heading);
    }
}

void listing::set_title(std::string_view title) {
    // Copies at most 80 characters. The title appears with the next new_page; setting it does not
    // turn the page.
    title_.assign(title.substr(0, 80));
}

// Leaves page_ and lines_on_page_ as they are, so page numbers and the line count run on.
void listing::reset_page_state() {
    title_.clear();
    new_page_wanted_ = false;
}

void listing::code_row(std::uint32_t line, std::uint32_t location,
                       std::span<const std::string_view> words, std::string_view source) {
    if (!rows_wanted()) return;
    // The usual row (at most three code words of four digits, a source line without line
    // ends) is written straight into one buffer with its CR LF and goes to the file whole.
    bool usual = words.size() <= 3 && source.size() <= 400 && options_.file && has_file_ && !options_.screen &&
                 source.find('\n') == std::string_view::npos;
    // The copy below takes exactly four characters from each word, so a single word of another
    // length sends the row down the general path.
    for (const std::string_view w : words) usual = usual && w.size() == 4;
    if (usual) {
        std::array<char, 512> row;
        char* p = std::to_chars(row.data(), row.data() + 10, line).ptr;
        while (p < row.data() + 4) *p++ = ' ';
        *p++ = ':';
        *p++ = ' ';
        p = put_location(p, location);
        p = std::copy_n(" : ", 3, p);
        for (std::size_t i = 0; i < words.size(); ++i) {
            p = std::copy_n(words[i].data(), 4, p);
            p = i == 2 ? std::copy_n(" : ", 3, p) : std::copy_n(" ", 1, p);
        }
        // The third word brings its own separator, and word_filler has no entry for three words.
        // One word takes 5 characters and its filler 12, the same 17 as three words with their
        // separators.
        if (words.size() < 3) p = std::copy(word_filler[words.size()].begin(), word_filler[words.size()].end(), p);
        p = std::copy(source.begin(), source.end(), p);
        *p++ = '\r';
        *p++ = '\n';
        // Repeats file_row's page test, since this path bypasses it; it must stand before the put,
        // or the heading would follow the row it belongs above.
        if (lines_on_page_ >= lines_per_page || new_page_wanted_) new_page();
        file_.put({row.data(), static_cast<std::size_t>(p - row.data())});
        ++lines_on_page_;
        return;
    }
    // The general path gives the same columns through row_head and write_row, and also serves the
    // screen.
    row_head head;
    head.add_number_left(line, 4);
    head.add(": ");
    head.add_location(location);
    head.add(" : ");
    std::size_t first = std::min<std::size_t>(words.size(), 3);
    for (std::size_t i = 0; i < first; ++i) {
        head.add_left(words[i], 4);
        head.add(i == 2 ? " : " : " ");
    }
    if (first < 3) head.add(word_filler[first]);
    write_row(head.text(), source);
    // The fourth and fifth words go on a continuation row under the code columns, which counts as
    // a line of the page; no word after the fifth is printed.
    if (words.size() > 3) {
        row_head rest;
        rest.add(code_margin);
        rest.add_left(words[3], 4);
        rest.add_char(' ');
        if (words.size() > 4) rest.add_left(words[4], 4);
        write_row(rest.text(), {});
    }
}

void listing::data_rows(std::string_view hex_bytes) {
    if (!rows_wanted()) return;
    // Twelve digits are six bytes, one row. Sixteen digits give a full row and a second with one
    // group of four, its other groups blank; an empty string gives no row.
    for (std::size_t start = 0; start < hex_bytes.size(); start += 12) {
        std::string_view chunk = hex_bytes.substr(start, 12);
        row_head row;
        row.add(code_margin);
        for (std::size_t g = 0; g < 3; ++g) {
            // The test keeps substr from throwing when a short last chunk ends before this group.
            std::string_view group = g * 4 < chunk.size() ? chunk.substr(g * 4, 4) : std::string_view{};
            row.add_left(group, 4);
            row.add(g == 2 ? " :" : " ");
        }
        write_row(row.text(), {});
    }
}

void listing::padding_row() { data_rows("00"); }

void listing::error_report(std::uint32_t line, std::string_view source, std::string_view message,
                           bool row_written) {
    std::string head;
    head += say(text::line, lang_);
    head += '=';
    append_number_left(head, line, 5);
    head += ": ";
    const std::string stars = starred(message);
    if (options_.file) {
        std::string first = head;
        first += source;
        file_line(first);
        file_line(stars);
    }
    if (screen_ != nullptr) {
        // The source line is left out only if its row already stands on the screen; with screen
        // rows off or not wanted, it is shown here so that the message has its context. The file
        // gets the source line in either case.
        if (!(row_written && options_.screen && rows_wanted())) {
            screen_->write("\r   ", ink::text);
            screen_line(head + std::string(source), ink::text);
        }
        screen_->write("   ", ink::error);
        screen_line(stars, ink::error);
    }
}

void listing::error_text(std::string_view message) {
    const std::string stars = starred(message);
    if (options_.file) file_line(stars);
    if (screen_ != nullptr) {
        screen_->write("\r   ", ink::error);
        screen_line(stars, ink::error);
    }
}

void listing::summary(std::uint32_t lines, std::uint32_t errors) {
    std::string counts = "   ";
    counts += say(text::assembled_lines, lang_);
    counts += ": ";
    append_number_right(counts, lines, 5);
    counts += "   ";
    counts += say(text::errors, lang_);
    counts += ": ";
    append_number(counts, errors);
    // The file copy depends only on an open file, not on options_.file, and does not count towards
    // the page.
    file_text("\n" + counts + "\n");
    if (screen_ != nullptr) {
        screen_->write("\r", ink::heading);
        screen_->write(counts, ink::heading);
        screen_->write("\r\n", ink::heading);
    }
}

void listing::symbol_listing(const symbol_table& table) {
    // The labels are sorted only when the table is to be listed.
    if (lists_symbols()) symbol_listing(table.sorted_labels());
}

void listing::symbol_listing(std::span<const symbol_table::named_label> sorted) {
    bool to_file = options_.file;
    bool to_screen = options_.screen && screen_ != nullptr;
    if (!to_file && !to_screen) return;
    std::string heading = "\n";
    heading += say(text::symbolic_table, lang_);
    heading += ":\n";
    // Replaces the source's title, so the page started next carries the table's heading; it stays
    // until set_title or reset_page_state changes it.
    title_ = heading;
    if (to_file) new_page();
    if (to_screen) {
        screen_->write(heading, ink::heading);
        screen_->write("\n", ink::heading);
    }
    // Rows keep the order the caller gives. They go out through file_text, so a long table runs on
    // without page breaks.
    for (const auto& [name, entry] : sorted) {
        row_.clear();
        append_left(row_, name, 15);
        row_ += " : ";
        row_ += hex_location(static_cast<std::uint32_t>(entry.value));
        row_ += " : ";
        row_ += kind_text(entry.kind, lang_);
        if (to_file) {
            file_text(row_);
            file_text("\n");
        }
        if (to_screen) screen_line(row_, ink::text);
    }
    if (to_file) file_text("\f");
}

}  // namespace assembler
