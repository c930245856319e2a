// The two passes. Pass 1 sizes every line and fills the symbol table; pass 2 writes the
// code, the listing rows and the errors that only pass 2 can see. Every line moves the
// location counter by the same amount in both passes, so that pass 2 finds each label
// where pass 1 put it: lines whose size pass 1 cannot know are refused in both.
#include "assembler/passes.h"

#include <algorithm>
#include <array>

#include "asmcore/expression.h"
#include "assembler/ordila_messages.h"

namespace assembler {
namespace {

namespace error = asmcore::error;
using asmcore::directive;
using asmcore::size_code;

constexpr std::size_t max_line = asmcore::max_line_length;
constexpr char ctrl_z = 26;
// The largest DS: the whole 24-bit address space.
constexpr std::uint64_t max_storage = 0x1000000;

constexpr char hex_digits[] = "0123456789ABCDEF";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The text from pos up to the next blank or the end.
std::string_view field_at(std::string_view text, std::size_t pos) {
    // The scanner's operand position may lie at or past the end of the line; substr would throw
    // past it, so the answer is an empty field.
    if (pos >= text.size()) return {};
    std::size_t end = pos;
    while (end < text.size() && !is_blank(text[end])) ++end;
    return text.substr(pos, end - pos);
}

// The size of one element in bytes. A code that is none of the three gives 0, which also fails the
// "at least 2" test for alignment in assemble_line.
std::uint32_t bytes_of(size_code size) {
    switch (size) {
        case size_code::byte_size: return 1;
        case size_code::word_size: return 2;
        case size_code::long_size: return 4;
        default: return 0;
    }
}

// Writes the highest digit first. For two bytes the shift runs 12, 8, 4, 0, so 0x1A2C becomes
// "1A2C". Bits above the width are dropped: 0x12345 as a word gives "2345".
void append_hex(std::string& out, std::uint32_t value, std::uint32_t bytes) {
    for (int shift = static_cast<int>(bytes) * 8 - 4; shift >= 0; shift -= 4)
        out += hex_digits[(value >> shift) & 0xF];
}

bool is_data_row(const asmcore::mnemonic_row& row) {
    return row.kind == directive::data || row.kind == directive::storage;
}

// "8(PC)" is a program-counter operand, not a value a label can take.
bool ends_with_pc(std::string_view text) {
    if (text.size() < 4) return false;
    std::string_view tail = text.substr(text.size() - 4);
    return tail[0] == '(' && (tail[1] == 'P' || tail[1] == 'p') &&
           (tail[2] == 'C' || tail[2] == 'c') && tail[3] == ')';
}

// A count on the screen's progress line: the name, then the number right-aligned in five.
std::string counter_text(std::string_view name, std::string_view separator, std::uint32_t n) {
    std::string line = "\r   ";
    line += name;
    line += separator;
    std::string digits = std::to_string(n);
    if (digits.size() < 5) line.append(5 - digits.size(), ' ');
    line += digits;
    return line;
}

}  // namespace

// Cuts the source into lines at CR, LF or CR LF. The lines are views into the text, which must
// outlive them. Empty lines are kept, because the position in the result gives the line number.
std::vector<std::string_view> source_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 24 + 1);
    // A Ctrl-Z ends the text. Line ends are found by memchr, which scans many bytes a
    // step; the next CR and the next LF are each looked for again only once the lines have
    // passed the last one found, so a text of one kind of line end is read once for each.
    if (const std::size_t z = text.find(ctrl_z); z != std::string_view::npos) text = text.substr(0, z);
    std::size_t start = 0;
    std::size_t i = 0;
    auto cut = [&](std::size_t end) {
        std::string_view line = text.substr(start, end - start);
        // An overlong line becomes several entries, each assembled and numbered as a line of its
        // own. A line of exactly max_line characters stays whole.
        while (line.size() > max_line) {
            lines.push_back(line.substr(0, max_line));
            line.remove_prefix(max_line);
        }
        lines.push_back(line);
    };
    std::size_t next_cr = text.find('\r');
    std::size_t next_lf = text.find('\n');
    while (i < text.size()) {
        if (next_cr != std::string_view::npos && next_cr < i) next_cr = text.find('\r', i);
        if (next_lf != std::string_view::npos && next_lf < i) next_lf = text.find('\n', i);
        // npos is the largest value there is, so the minimum is the line end that was found when
        // the other kind is absent.
        const std::size_t end = std::min(next_cr, next_lf);
        if (end == std::string_view::npos) {
            i = text.size();
            break;
        }
        cut(end);
        i = end + 1;
        // CR LF is one line end. LF followed by CR is two, with an empty line between.
        if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
        start = i;
    }
    // Only a last line without a line end gets here with i past start; a text that ends in a line
    // end adds no empty line.
    if (i > start) cut(i);
    return lines;
}

// Made afresh for each use, since the location, the pass and the module type change from line to
// line. It points at the live symbol table, not at a copy.
asmcore::assembly_context assembly::context() const {
    return {.kind = asmcore::variant::assembler,
            .labels = &symbols_,
            .pass = pass_,
            .relative_module = relative_,
            .location = location_,
            .line = line_};
}

// Remembers a pass 1 finding under the current line number for pass 2. The flags are cleared once
// per run and must not be cleared between the passes, or the two would treat the line differently.
void assembly::flag(line_flag f) {
    if (flags_.size() <= line_) flags_.resize(line_ + 1, 0);
    flags_[line_] |= f;
}

bool assembly::flagged(line_flag f) const {
    return line_ < flags_.size() && (flags_[line_] & f) != 0;
}

// In pass 2 the row of the line has to be listed before this is called: row_listed_ tells the
// listing that the source is already on view. Pass 1 lists no rows, so its reports are never
// marked that way.
void assembly::report(asmcore::error_number e) {
    ++errors_;
    bool shown_as_row = row_listed_ && pass_ == 2;
    list_->error_report(line_, source_, error_text(e, lang_), shown_as_row);
    if (diagnostics_ != nullptr) diagnostics_->error(line_, e);
}

// Runs both passes over the same lines and returns the number of errors. What pass 1 leaves behind
// (symbols, segments, flags and sizes) is the input of pass 2.
std::uint32_t assembly::run(std::span<const std::string_view> lines, pass_outputs& out) {
    list_ = &out.list;
    diagnostics_ = out.errors_out;
    symbols_.clear();
    segments_.assign(1, objfile::segment_bounds{});
    // Both tables are indexed by line number, which starts at 1.
    flags_.assign(lines.size() + 2, 0);
    sizes_.assign(lines.size() + 2, 0);
    errors_ = 0;

    out.list.pass_heading(say(text::first_pass, lang_));
    run_pass(1, lines, out);
    // With memory gone the table is incomplete, so neither the object header nor pass 2 is
    // attempted.
    if (out_of_memory_) return errors_;
    // The end is rounded up to an even address: 0x1001 becomes 0x1002, 0x1002 stays.
    segments_.back().end = (location_ + 1) & ~1u;
    lines_read_ = line_;
    // Pass 2 leaves the table as pass 1 made it: one sort serves the object file and the listing.
    std::vector<symbol_table::named_label> sorted;
    bool sorted_made = false;
    const auto sorted_once = [&]() -> std::span<const symbol_table::named_label> {
        if (!sorted_made) sorted = symbols_.sorted_labels();
        sorted_made = true;
        return sorted;
    };
    // The header comes before any code and needs the segment bounds and symbols that only a
    // finished pass 1 has. A missing END is counted just after this test and so does not hold the
    // header back.
    if (errors_ == 0) out.object.write_header(relative_, segments_, object_symbols(sorted_once()));
    // This must be asked before pass 2, because run_pass clears end_seen_.
    if (!end_seen_) {
        ++errors_;
        out.list.error_text(error_text(error::end_missing, lang_));
        if (diagnostics_ != nullptr) diagnostics_->error_at_end(error::end_missing);
    }
    if (out.screen != nullptr) {
        out.screen->write(counter_text(say(text::assembled_lines, lang_), ": ", lines_read_), ink::heading);
    }

    out.list.pass_heading(say(text::second_pass, lang_));
    run_pass(2, lines, out);
    out.object.end_segment();
    out.list.summary(lines_read_, errors_);
    if (out.list.lists_symbols()) out.list.symbol_listing(sorted_once());
    return errors_;
}

// Both passes start from the same state, at location 0 in an absolute module. The loop stops after
// END, so later lines are neither assembled nor counted.
void assembly::run_pass(int pass, std::span<const std::string_view> lines, pass_outputs& out) {
    pass_ = pass;
    location_ = 0;
    relative_ = false;
    end_seen_ = false;
    line_ = 0;
    list_->reset_page_state();
    bool progress = out.screen != nullptr && (pass == 1 || out.progress_in_pass_2);
    for (std::string_view text : lines) {
        if (end_seen_ || out_of_memory_) break;
        assemble_line(text, out);
        if (progress && line_ % 50 == 0)
            out.screen->progress(counter_text(say(text::line, lang_), " = ", line_), ink::text);
    }
}

// The location moves in both passes, while the zero byte and its row are made only in pass 2:
// location 5 becomes 6 either way.
void assembly::align(pass_outputs& out) {
    if ((location_ & 1) == 0) return;
    if (pass_ == 2) {
        out.object.write_zeros(1);
        list_->padding_row();
    }
    ++location_;
}

// Lists the line at line_location_, not at location_, which may have moved on already. A null code
// gives a row without code words.
void assembly::list_row(std::string_view text, const asmcore::machine_code* code) {
    std::array<std::string_view, asmcore::max_instruction_words> words{};
    std::size_t n = 0;
    if (code != nullptr) {
        n = code->word_count;
        for (std::size_t i = 0; i < n; ++i) words[i] = code->word_hex(i);
    }
    list_->code_row(line_, line_location_, std::span(words.data(), n), text);
    row_listed_ = true;
}

// Takes a line through scanning, alignment, label, and then directive or instruction. An early
// return must be taken alike in both passes, or move the location by the same amount, or later
// labels would shift.
void assembly::assemble_line(std::string_view text, pass_outputs& out) {
    ++line_;
    source_ = text;
    row_listed_ = false;
    data_.clear();
    line_location_ = location_;
    asmcore::scanned_line scanned = asmcore::scan_line(text);
    bool listing = pass_ == 2;
    if (scanned.blank_or_comment) {
        if (listing) list_row(text, nullptr);
        return;
    }
    // A null row stands for both no mnemonic and an unknown one. The two are told apart further
    // down, after the label has been entered.
    const asmcore::mnemonic_row* row =
        scanned.mnemonic.empty() ? nullptr : asmcore::find_mnemonic(scanned.mnemonic);

    // Instructions, word and long data and storage, and END start at an even address.
    bool aligned = false;
    if (row != nullptr) {
        if (row->routine != asmcore::family::directive) {
            aligned = true;
        } else if (row->kind == directive::end) {
            aligned = true;
        } else if (is_data_row(*row)) {
            // With a bad size the line is not aligned, in either pass; run_directive reports the
            // size.
            asmcore::size_result size = asmcore::check_size(*row, scanned.size);
            aligned = size.status == error::ok && bytes_of(size.size) >= 2;
        }
    }
    if (aligned) align(out);
    // Taken again after the padding, so that label and row show the aligned address: a word
    // definition met at 5 is listed, and its label defined, at 6.
    line_location_ = location_;

    if (!scanned.label.empty()) {
        if (pass_ == 1) {
            auto request = relative_ ? label_request::define_relative : label_request::define_absolute;
            asmcore::error_number e = symbols_.enter_label(scanned.label, static_cast<std::int32_t>(location_),
                                                           request, line_);
            // Checked ahead of the other errors because it ends the whole run, not just the line.
            if (e == memory_exhausted) {
                out_of_memory_ = true;
                return;
            }
            // A line whose label is refused is dropped whole. The flag makes pass 2 list it and
            // skip it as well, so it takes no space in either pass.
            if (e != error::ok) {
                flag(label_failed);
                report(e);
                return;
            }
        } else if (flagged(label_failed)) {
            list_row(text, nullptr);
            return;
        }
    }
    if (scanned.mnemonic.empty()) {
        if (listing) list_row(text, nullptr);
        return;
    }
    // This error drops the line and is reported in pass 2 only, under its row. Other scanner
    // errors are reported once, in pass 1, and the line is still assembled.
    if (scanned.status == error::syntax) {  // a field too long for the scanner
        if (listing) {
            list_row(text, nullptr);
            report(scanned.status);
        }
        return;
    }
    if (pass_ == 1 && scanned.status != error::ok) report(scanned.status);
    if (row == nullptr) {
        if (listing) {
            list_row(text, nullptr);
            report(error::invalid_mnemonic);
        }
        return;
    }
    if (row->routine == asmcore::family::directive) {
        run_directive(*row, scanned, text, out);
        return;
    }
    // Pass 2 moves by what pass 1 found, so a line that fails keeps later labels in place.
    asmcore::assembly_context ctx = context();
    if (pass_ == 2 && line_ < sizes_.size()) ctx.sized = static_cast<std::int32_t>(sizes_[line_]);
    asmcore::instruction_result r =
        asmcore::assemble_instruction(*row, scanned.size, text, scanned.operand_position, ctx);
    if (pass_ == 1) {
        if (sizes_.size() <= line_) sizes_.resize(line_ + 1, 0);
        sizes_[line_] = r.advance;
    }
    if (listing) {
        bool ok = r.status == error::ok;
        // Code goes to the object file only when the instruction succeeded, and the row is written
        // before the error that refers to it.
        if (ok) out.object.write_instruction(r.code);
        list_row(text, ok ? &r.code : nullptr);
        if (!ok) report(r.status);
    }
    location_ += r.advance;
}

// Carries out a directive in both passes, but lists and reports its outcome only at the end, in
// pass 2. Errors wait in failure, or in pending_ when a helper found them, so that they come after
// the row.
void assembly::run_directive(const asmcore::mnemonic_row& row, const asmcore::scanned_line& scanned,
                             std::string_view text, pass_outputs& out) {
    asmcore::size_result size = asmcore::check_size(row, scanned.size);
    std::size_t operands = scanned.operand_position;
    asmcore::error_number failure = error::ok;
    bool pad_after = false;
    if (size.status != error::ok) {
        failure = pass_ == 2 ? size.status : error::ok;
        if (row.kind == directive::end) end_seen_ = true;  // END.B still ends the source
    } else {
        switch (row.kind) {
            case directive::absolute:
            case directive::relative:
                // "First" is judged by the location counter, so comments and other lines that take
                // no space may come before.
                if (location_ != 0) {
                    if (pass_ == 2) failure = error::directive_not_first;
                } else {
                    relative_ = row.kind == directive::relative;
                }
                break;
            case directive::origin:
                set_origin(field_at(text, operands), out);
                break;
            case directive::end:
                end_seen_ = true;
                break;
            case directive::equate:
            case directive::high:
            case directive::low:
                // The values stay in the symbol table, so pass 2 has nothing to do but list the
                // line.
                if (pass_ == 1) define_value(row, scanned, text);
                break;
            case directive::external:
            case directive::global:
                if (pass_ == 1) declare_names(row, field_at(text, operands));
                break;
            case directive::data:
                // Data gets the rest of the line and not just the next field, because a quoted
                // string may contain blanks.
                define_data(size.size, operands < text.size() ? text.substr(operands) : std::string_view{},
                            out);
                break;
            case directive::storage: {
                reserve_storage(size.size, field_at(text, operands), out);
                // Storage always ends even: three bytes reserved at 0 move the location to 4, the
                // last byte being padding. Data definitions leave this to the next line that needs
                // alignment.
                if (location_ & 1) {
                    if (pass_ == 2) out.object.write_zeros(1);
                    ++location_;
                    pad_after = true;
                }
                break;
            }
            case directive::eject:
                break;
            case directive::title:
                list_->set_title(operands < text.size() ? text.substr(operands) : std::string_view{});
                break;
            case directive::none:
                break;
        }
    }
    if (pass_ == 2) {
        list_row(text, nullptr);
        // After an error in the operands define_data has emptied data_, so no bytes are shown for
        // a line that wrote none.
        if (!data_.empty()) list_->data_rows(data_);
        if (pad_after) list_->padding_row();
        // Asked for after the row is written, so the directive itself still stands on the old
        // page.
        if (row.kind == directive::eject && size.status == error::ok) list_->request_new_page();
        if (failure != error::ok) report(failure);
        if (pending_ != error::ok) report(pending_);
    }
    // Cleared for each directive, or the error would be reported again on a later line.
    pending_ = error::ok;
}

// Moves the location to a new origin, opening a segment when code has gone before. Refusals leave
// the location alone in both passes and are reported in pass 2, except for too many segments,
// which pass 1 reports.
void assembly::set_origin(std::string_view field, pass_outputs& out) {
    if (location_ != 0 && relative_) {
        if (pass_ == 2) pending_ = error::directive_not_first;
        return;
    }
    asmcore::expression_result value = asmcore::evaluate_expression(field, context());
    // A forward label is unknown in pass 1 but known in pass 2. Obeying the line only then would
    // move every later label, so the flag has both passes refuse it.
    if (pass_ == 1 && value.forward) flag(forward_count);
    if (flagged(forward_count)) {
        if (pass_ == 2) pending_ = error::cannot_resolve_label;
        return;
    }
    if (value.status != error::ok) {
        if (pass_ == 2) pending_ = value.status;
        return;
    }
    if (value.type != asmcore::value_type::absolute || value.external) {
        if (pass_ == 2) pending_ = error::addressing_mode;
        return;
    }
    auto origin = static_cast<std::uint32_t>(value.value);
    if (origin & 1) {
        // A segment must start even: the object file counts its code in words.
        if (pass_ == 2) pending_ = error::incorrect_value;
        return;
    }
    // Nothing lies before location 0, so the current segment only gets its start changed and no
    // new one is opened.
    if (location_ == 0) {
        if (pass_ == 1) segments_.back().origin = origin;
    } else if (pass_ == 1) {
        if (segments_.size() >= max_segments) {
            flag(segment_refused);
            report(error::too_many_segments);
            return;
        }
        // The old segment ends at the rounded address: 0x1003 gives 0x1004. Pass 2 writes the
        // matching zero byte below before it ends the segment.
        segments_.back().end = (location_ + 1) & ~1u;
        segments_.push_back({.origin = origin, .end = origin});
    } else {
        if (flagged(segment_refused)) return;
        if (location_ & 1) {
            out.object.write_zeros(1);
            list_->padding_row();
        }
        out.object.end_segment();
    }
    location_ = origin;
}

// Replaces the address that assemble_line has just given the label by the operand's value. On an
// error the label is removed, so that it does not remain defined with that address.
void assembly::define_value(const asmcore::mnemonic_row& row, const asmcore::scanned_line& scanned,
                            std::string_view text) {
    if (scanned.label.empty()) {
        report(error::label_missing);
        return;
    }
    asmcore::operand_result r = asmcore::parse_operand(text, scanned.operand_position, context());
    asmcore::error_number e = r.status;
    const asmcore::operand& op = r.value;
    bool relative = false;
    if (e == error::ok) {
        if (op.external) {
            e = error::cannot_resolve_label;
        } else if (op.mode == asmcore::operand_mode::absolute) {
            relative = false;
        } else if (op.mode == asmcore::operand_mode::pc_relative && row.kind == directive::equate &&
                   !ends_with_pc(op.text)) {
            relative = true;
        } else {
            e = error::cannot_resolve_label;
        }
    }
    if (e != error::ok) {
        symbols_.remove_label(scanned.label, line_);
        report(e);
        return;
    }
    std::int32_t value = op.value;
    // The high half is taken as a signed word and the low half as an unsigned one: 0x80000000
    // gives -32768 for the first, 0xFFFF8000 gives 32768 for the second.
    if (row.kind == directive::high)
        value = static_cast<std::int16_t>(static_cast<std::uint32_t>(value) >> 16);
    else if (row.kind == directive::low)
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
    symbols_.set_value(scanned.label, value, relative);
}

// Enters each name of a comma-separated list. A refused name does not stop the rest, and however
// many fail, the line gets one report, with the last error.
void assembly::declare_names(const asmcore::mnemonic_row& row, std::string_view field) {
    auto request = row.kind == directive::external ? label_request::declare_external
                                                   : label_request::declare_global;
    asmcore::error_number last = error::ok;
    std::size_t start = 0;
    while (start <= field.size() && !field.empty()) {
        std::size_t comma = field.find(',', start);
        std::size_t end = comma == std::string_view::npos ? field.size() : comma;
        asmcore::error_number e = symbols_.enter_label(field.substr(start, end - start), 0, request, line_);
        if (e == memory_exhausted) {
            out_of_memory_ = true;
            return;
        }
        if (e != error::ok) last = e;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (last != error::ok) report(last);
}

// Pass 1 only counts elements; pass 2 also evaluates them and collects their digits in data_. Both
// must count alike, even on a faulty line, because the count moves the location.
void assembly::define_data(size_code size, std::string_view field, pass_outputs& out) {
    const std::uint32_t element = bytes_of(size);
    // No operand, or a comment in its place, defines a single zero element.
    if (field.empty() || field.front() == '*' || field.front() == ';') field = "0";
    std::uint32_t elements = 0;
    asmcore::error_number first_error = error::ok;
    auto fail = [&](asmcore::error_number e) {
        if (first_error == error::ok) first_error = e;
    };
    bool values = pass_ == 2;
    std::size_t pos = 0;
    const std::size_t n = field.size();
    for (;;) {
        if (pos < n && field[pos] == '\'') {
            std::size_t i = pos + 1;
            bool closed = false;
            while (i < n) {
                char c = field[i];
                if (c == '\'') {
                    // Two quotes in a row stand for one quote character and count once. Each
                    // character fills a whole element, so 'AB' as words gives 0041 0042.
                    if (i + 1 < n && field[i + 1] == '\'') {
                        i += 2;
                    } else {
                        ++i;
                        closed = true;
                        break;
                    }
                } else {
                    ++i;
                }
                ++elements;
                if (values) append_hex(data_, static_cast<unsigned char>(c), element);
            }
            pos = i;
            // The characters before the missing quote stay counted in both passes.
            if (!closed) {
                fail(error::invalid_label);
                break;
            }
            if (pos < n && field[pos] != ',' && !is_blank(field[pos])) {
                fail(error::syntax);
                break;
            }
        } else {
            std::size_t end = pos;
            while (end < n && field[end] != ',' && !is_blank(field[end])) ++end;
            ++elements;
            if (values) {
                asmcore::expression_result r = asmcore::evaluate_expression(field.substr(pos, end - pos), context());
                if (r.status != error::ok)
                    fail(r.status);
                else if (r.type == asmcore::value_type::relative)
                    fail(error::cannot_be_relative);
                else if (r.external)
                    fail(error::invalid_external);
                // Appended even after an error, which does no harm since data_ is emptied below
                // before anything is written.
                append_hex(data_, static_cast<std::uint32_t>(r.value), element);
            }
            pos = end;
        }
        // Only a comma leads on to another element. A blank ends the list, and what follows is
        // ignored.
        if (pos < n && field[pos] == ',') {
            ++pos;
            continue;
        }
        break;
    }
    std::uint32_t length = elements * element;
    if (pass_ == 2) {
        if (first_error == error::ok) {
            out.object.write_bytes(data_);
        } else {
            pending_ = first_error;
            data_.clear();
        }
    }
    // The space is taken even when the values were refused, which keeps later labels where pass 1
    // put them.
    location_ += length;
}

// Reserves zeroed elements, one when there is no operand. A refused count reserves nothing in
// either pass and is reported in pass 2.
void assembly::reserve_storage(size_code size, std::string_view field, pass_outputs& out) {
    std::uint64_t count = 1;
    if (!field.empty()) {
        asmcore::expression_result r = asmcore::evaluate_expression(field, context());
        if (pass_ == 1 && r.forward) flag(forward_count);
        asmcore::error_number e = r.status;
        if (flagged(forward_count))
            e = error::cannot_resolve_label;
        else if (e == error::ok && r.type == asmcore::value_type::relative)
            e = error::cannot_be_relative;
        else if (e == error::ok && r.external)
            e = error::invalid_external;
        else if (e == error::ok && r.value < 0)
            e = error::incorrect_value;
        if (e != error::ok) {
            if (pass_ == 2) pending_ = e;
            return;
        }
        count = static_cast<std::uint64_t>(r.value);
    }
    // The product is made in 64 bits so that it cannot wrap before the limit is tested: 0x40000000
    // long elements would come to 0 in 32 bits.
    std::uint64_t bytes = count * bytes_of(size);
    if (bytes > max_storage) {
        if (pass_ == 2) pending_ = error::incorrect_value;
        return;
    }
    if (pass_ == 2) out.object.write_zeros(static_cast<std::uint32_t>(bytes));
    location_ += static_cast<std::uint32_t>(bytes);
}

}  // namespace assembler
