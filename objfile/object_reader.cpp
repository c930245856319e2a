// Reading object files: three scans over the text, each from the beginning, as the
// linker makes them (header, symbols, the code of one segment).
#include "objfile/object_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace objfile {
namespace {

// The characters that separate items: blank, tab, CR, LF, VT and FF.
constexpr std::array<bool, 256> blank_table = [] {
    std::array<bool, 256> t{};
    for (const unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'}) t[c] = true;
    return t;
}();

// A position in the file's text with the few scans the format needs.
class object_cursor {
  public:
    explicit object_cursor(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // The next run of non-blank characters, or an empty view at the end of the text.
    std::string_view word() {
        // A local pointer: a store through `at_` per character could alias the text.
        const char* p = skip_blanks(at_);
        const char* start = p;
        while (p != end_ && !is_blank(*p)) ++p;
        at_ = p;
        return {start, static_cast<std::size_t>(p - start)};
    }

    // Up to four non-blank characters: the unit of the code stream.
    std::string_view code_word() {
        const char* p = skip_blanks(at_);
        const char* start = p;
        const char* last = end_ - p > 4 ? p + 4 : end_;
        while (p != last && !is_blank(*p)) ++p;
        at_ = p;
        return {start, static_cast<std::size_t>(p - start)};
    }

    // The next code word without moving past it.
    std::string_view peek_code_word() {
        const char* saved = at_;
        std::string_view w = code_word();
        at_ = saved;
        return w;
    }

  private:
    static bool is_blank(char c) { return blank_table[static_cast<unsigned char>(c)]; }
    const char* skip_blanks(const char* p) const {
        while (p != end_ && is_blank(*p)) ++p;
        return p;
    }

    // Pointers rather than an index: the scans are the linker's inner loop.
    const char* at_;
    const char* end_;
};

// A signed 32-bit decimal number with an optional sign, the whole word.
bool parse_decimal(std::string_view w, std::int32_t& value) {
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    if (w.empty()) return false;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    return ec == std::errc{} && end == w.data() + w.size();
}

// The value of each hexadecimal digit, either case; -1 for any other character.
constexpr std::array<std::int8_t, 256> hex_table = [] {
    std::array<std::int8_t, 256> t{};
    t.fill(-1);
    for (int d = 0; d < 10; ++d) t['0' + d] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        t['A' + d] = static_cast<std::int8_t>(10 + d);
        t['a' + d] = static_cast<std::int8_t>(10 + d);
    }
    return t;
}();

// One to eight hexadecimal digits.
bool parse_hex(std::string_view w, std::uint32_t& value) {
    if (w.empty() || w.size() > 8) return false;
    value = 0;
    for (char c : w) {
        const int d = hex_table[static_cast<unsigned char>(c)];
        if (d < 0) return false;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return true;
}

object_status scan_header(object_cursor& in, object_header& header) {
    header = {};
    std::int32_t flag = 0;
    std::int32_t count = 0;
    if (!parse_decimal(in.word(), flag)) return object_status::bad_number;
    header.relocatable = flag != 0;
    if (!parse_decimal(in.word(), count)) return object_status::bad_number;
    if (count < 1 || count > max_object_segments) return object_status::bad_segment_count;
    for (std::int32_t i = 0; i < count; ++i) {
        object_segment segment;
        if (!parse_decimal(in.word(), segment.length) || segment.length < 0)
            return object_status::bad_number;
        if (!parse_decimal(in.word(), segment.origin)) return object_status::bad_number;
        header.segments.push_back(segment);
    }
    return object_status::ok;
}

bool known_kind(std::string_view w, object_kind& kind) {
    if (w.size() != 1) return false;
    switch (w[0]) {
        case '0': case '1': case '2': case '4': case '5':
            kind = static_cast<object_kind>(w[0] - '0');
            return true;
        default:
            return false;
    }
}

// Reads symbol lines up to ";"; `symbols` may be null to skip them (still checked, but
// without making their names).
object_status scan_symbols(object_cursor& in, std::vector<object_symbol>* symbols) {
    for (;;) {
        std::string_view name = in.word();
        if (name.empty()) return object_status::missing_table_end;
        if (name == ";") return object_status::ok;
        std::uint32_t value = 0;
        object_kind kind = object_kind::local_absolute;
        std::string_view value_text = in.word();
        std::string_view kind_text = in.word();
        if (kind_text.empty() || !parse_hex(value_text, value)) return object_status::bad_symbol;
        if (!known_kind(kind_text, kind)) return object_status::bad_kind;
        if (symbols) symbols->push_back(object_symbol{.name = std::string(name), .value = value, .kind = kind});
    }
}

bool is_placeholder(std::string_view w) { return w == "0000"; }

// Reads one segment's code up to its marker; records wait in order for the next
// "0000" "0000" pair.
object_status scan_segment(object_cursor& in, segment_code& code) {
    code = {};
    // Views into the text, which outlives the scan; `first` is the oldest one waiting.
    std::vector<std::string_view> waiting;
    std::size_t first = 0;
    for (;;) {
        std::string_view w = in.code_word();
        if (w.empty()) return object_status::missing_segment;
        if (w.front() == 'L') break;
        if (w.front() == 'K') {
            std::string_view expression = in.word();
            if (expression.empty()) return object_status::missing_expression;
            waiting.push_back(expression);
            continue;
        }
        if (w.size() != 4) return object_status::bad_code;
        std::uint32_t value = 0;
        if (!parse_hex(w, value)) return object_status::bad_code;
        if (first < waiting.size() && is_placeholder(w) && is_placeholder(in.peek_code_word())) {
            in.code_word();
            code.references.push_back({std::string(waiting[first++]),
                                       static_cast<std::uint32_t>(code.bytes.size())});
            code.bytes.insert(code.bytes.end(), 4, 0);
            continue;
        }
        code.bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        code.bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return first == waiting.size() ? object_status::ok : object_status::unfilled_reference;
}

}  // namespace

object_status read_object_header(std::string_view text, object_header& header) {
    object_cursor in(text);
    return scan_header(in, header);
}

object_status read_object_symbols(std::string_view text, std::vector<object_symbol>& symbols) {
    object_cursor in(text);
    object_header header;
    symbols.clear();
    if (object_status s = scan_header(in, header); s != object_status::ok) return s;
    return scan_symbols(in, &symbols);
}

object_status read_object_segment(std::string_view text, int segment, segment_code& code) {
    object_cursor in(text);
    object_header header;
    code = {};
    if (object_status s = scan_header(in, header); s != object_status::ok) return s;
    if (segment < 1 || segment > static_cast<int>(header.segments.size()))
        return object_status::missing_segment;
    if (object_status s = scan_symbols(in, nullptr); s != object_status::ok) return s;
    for (int i = 1; i < segment; ++i) {
        if (object_status s = scan_segment(in, code); s != object_status::ok) return s;
    }
    return scan_segment(in, code);
}

object_status read_object_file(std::string_view text, object_module& module) {
    module = {};
    object_cursor in(text);
    if (object_status s = scan_header(in, module.header); s != object_status::ok) return s;
    if (object_status s = scan_symbols(in, &module.symbols); s != object_status::ok) return s;
    for (const object_segment& segment : module.header.segments) {
        segment_code& code = module.code.emplace_back();
        if (object_status s = scan_segment(in, code); s != object_status::ok) return s;
        if (code.bytes.size() != static_cast<std::size_t>(segment.length))
            return object_status::length_mismatch;
    }
    return object_status::ok;
}

std::string_view object_status_name(object_status status) {
    switch (status) {
        case object_status::ok: return "ok";
        case object_status::bad_number: return "bad number";
        case object_status::bad_segment_count: return "bad segment count";
        case object_status::bad_symbol: return "bad symbol";
        case object_status::bad_kind: return "bad kind";
        case object_status::missing_table_end: return "missing table end";
        case object_status::bad_code: return "bad code";
        case object_status::missing_segment: return "missing segment";
        case object_status::missing_expression: return "missing expression";
        case object_status::unfilled_reference: return "unfilled reference";
        case object_status::length_mismatch: return "length mismatch";
    }
    return "unknown";
}

}  // namespace objfile
