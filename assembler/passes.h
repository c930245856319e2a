// The two passes over one source: the location counter and its alignment, the label
// field, the instructions (asmcore encodes them) and every directive, the segment table,
// and the error reports. Files, names and the screen are the program's (main.cpp); the
// passes write through a listing and an object writer that may have no file at all.
//
//   source_lines        a source text cut into lines as the scanner takes them
//   pass_outputs        where a run writes: the listing and the object writer
//   assembly            the state of one assembly, owned by the program
//     run               both passes over the source; the number of errors
//     symbols           the symbol table, filled by pass 1
//     segments          origin and end of each segment, from pass 1
//     relocatable       the module was RELATIVE at the end of the source
//     lines_read        lines read by pass 1 (up to END)
//     ran_out_of_memory a label could not be added: the run must end
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "asmcore/encoder.h"
#include "asmcore/mnemonics.h"
#include "asmcore/scanner.h"
#include "assembler/diagnostics.h"
#include "assembler/listing.h"
#include "assembler/screen_report.h"
#include "assembler/symbol_table.h"
#include "common/catalog.h"
#include "objfile/object_writer.h"

namespace assembler {

// The largest number of segments of a module.
inline constexpr std::size_t max_segments = 20;

// The lines of a source text: a line ends at CR, LF or CR LF; a Ctrl-Z or the end of the
// text ends the last one; a line longer than 254 characters is cut into pieces of 254.
std::vector<std::string_view> source_lines(std::string_view text);

struct pass_outputs {
    listing& list;
    objfile::object_writer& object;
    screen_report* screen = nullptr;  // progress lines; none in tests
    bool progress_in_pass_2 = true;   // false with the screen option
    diagnostics* errors_out = nullptr;  // the editors' error lines; none without the option
};

class assembly {
  public:
    explicit assembly(common::language lang) : lang_(lang) {}

    // Both passes over the lines; returns the number of errors counted.
    std::uint32_t run(std::span<const std::string_view> lines, pass_outputs& out);

    const symbol_table& symbols() const { return symbols_; }
    const std::vector<objfile::segment_bounds>& segments() const { return segments_; }
    bool relocatable() const { return relative_; }
    std::uint32_t lines_read() const { return lines_read_; }
    std::uint32_t errors() const { return errors_; }
    bool ran_out_of_memory() const { return out_of_memory_; }

  private:
    // What pass 1 learnt of a line that pass 2 must know.
    enum line_flag : std::uint8_t {
        label_failed   = 1,  // its label gave an error: the line is skipped in both passes
        forward_count  = 2,  // a DS count or ORG operand named a label defined further down
        segment_refused = 4, // ORG past the 20th segment
    };

    void run_pass(int pass, std::span<const std::string_view> lines, pass_outputs& out);
    void assemble_line(std::string_view text, pass_outputs& out);
    void run_directive(const asmcore::mnemonic_row& row, const asmcore::scanned_line& scanned,
                       std::string_view text, pass_outputs& out);
    void define_value(const asmcore::mnemonic_row& row, const asmcore::scanned_line& scanned,
                      std::string_view text);
    void declare_names(const asmcore::mnemonic_row& row, std::string_view field);
    void set_origin(std::string_view field, pass_outputs& out);
    void define_data(asmcore::size_code size, std::string_view field, pass_outputs& out);
    void reserve_storage(asmcore::size_code size, std::string_view field, pass_outputs& out);

    void align(pass_outputs& out);
    void list_row(std::string_view text, const asmcore::machine_code* code);
    void report(asmcore::error_number error);
    void flag(line_flag f);
    bool flagged(line_flag f) const;
    asmcore::assembly_context context() const;

    common::language lang_;
    symbol_table symbols_;
    std::vector<objfile::segment_bounds> segments_;
    std::vector<std::uint8_t> flags_;  // by line number
    std::vector<std::uint32_t> sizes_; // by line number: what pass 1 moved an instruction by
    listing* list_ = nullptr;
    diagnostics* diagnostics_ = nullptr;
    int pass_ = 1;
    std::uint32_t location_ = 0;
    bool relative_ = false;
    bool end_seen_ = false;
    bool out_of_memory_ = false;
    std::uint32_t line_ = 0;
    std::uint32_t lines_read_ = 0;
    std::uint32_t errors_ = 0;
    std::uint32_t line_location_ = 0;   // the location shown on the line's row
    std::string_view source_;           // the line being assembled
    bool row_listed_ = false;           // the line's row is written (reports follow it)
    std::string data_;                  // the hexadecimal bytes of a data line
    asmcore::error_number pending_ = 0; // a directive's pass-2 error, reported after its row
};

}  // namespace assembler
