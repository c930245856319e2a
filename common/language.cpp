// Language selection rules of voskar, telmor, ordila and basten.
#include "common/language.h"

#include <climits>
#include <cstdlib>

namespace common {
namespace {

constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

constexpr bool in_range(long index) { return index >= 0 && index < language_count; }

// Gives -1 for anything that is not a hex digit, so a caller has to test the sign before it adds
// the result to a number.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// IDIOMA's number as a language; unset or outside 0..3, Catalan.
language idioma_or_catalan(std::optional<std::string_view> idioma) {
    return idioma ? language_or_catalan(read_idioma_number(*idioma)) : language::catalan;
}

}  // namespace

long read_idioma_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    bool negative = false;
    // At most one sign is taken: "-2" reads -2, but in "+-2" the digit loop stops at once and the
    // result is 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. value * 10 + digit fits
        // exactly when value <= (LONG_MAX - digit) / 10, so too many digits end in LONG_MAX or
        // LONG_MIN, both outside 0..3.
        if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::optional<std::string> idioma_from_environment() {
    const char* value = std::getenv("IDIOMA");
    if (value == nullptr) return std::nullopt;
    // Copied into a string because getenv's storage can change with a later change to the
    // environment.
    return std::string(value);
}

language language_or_catalan(long index) {
    return in_range(index) ? static_cast<language>(index) : language::catalan;
}

language voskar_language(std::int16_t option_index, std::optional<std::string_view> idioma) {
    // Index 7 gives Catalan without a look at IDIOMA, while index 10 equals the marker and falls
    // through to IDIOMA.
    if (option_index != language_not_chosen) return language_or_catalan(option_index);
    return idioma_or_catalan(idioma);
}

language telmor_environment_language(std::optional<std::string_view> idioma) { return idioma_or_catalan(idioma); }

std::optional<language> telmor_option_language(std::string_view value) {
    if (value.empty()) return std::nullopt;
    long number = 0;
    for (char c : value) {
        const int digit = hex_digit_value(c);
        if (digit < 0) return std::nullopt;
        number = number * 16 + digit;
        // Testing after each digit keeps number at 3 * 16 + 15 = 63 or less, so a long value
        // cannot overflow. "003" gives 3; "10" reaches 16 and is refused.
        if (number >= language_count) return std::nullopt;
    }
    return static_cast<language>(number);
}

language ordila_basten_language(std::optional<std::string_view> idioma) {
    // Unset and unreadable differ here: a value without digits reads 0 and is also Catalan, but
    // "4" or "-1" gives English.
    if (!idioma) return language::catalan;
    const long number = read_idioma_number(*idioma);
    return in_range(number) ? static_cast<language>(number) : language::english;
}

}  // namespace common
