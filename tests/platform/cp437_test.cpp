// CP437 and Unicode, checked against the C library's own CP437 converter.
#include "platform/cp437.h"

#include <iconv.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Compares the CP437 conversions with iconv for the upper half of the code page, then checks the
// way back and whole strings. Bytes 0x80 to 0xFF go through both converters one at a time, and
// this comparison is skipped where iconv does not know CP437.
TEST(cp437, upper_half_agrees_with_iconv) {
    iconv_t cd = iconv_open("UTF-8", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP437";
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char in = static_cast<char>(byte);
        char out[8] = {};
        char* in_ptr = &in;
        char* out_ptr = out;
        std::size_t in_left = 1, out_left = sizeof out;
        ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<std::size_t>(-1));
        // iconv lowers out_left by what it writes, so the difference is the length of the UTF-8
        // sequence.
        std::string expected(out, sizeof out - out_left);
        EXPECT_EQ(cp437_to_utf8(std::string(1, in)), expected) << "byte " << byte;
    }
    iconv_close(cd);
}

// Byte 0 reads as a space, which goes back to 0x20, so it cannot survive.
TEST(cp437, every_byte_but_zero_survives_a_round_trip) {
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(b)), b) << "byte " << byte;
    }
    EXPECT_EQ(cp437_to_unicode(0), U' ');
}

TEST(cp437, text_conversion) {
    struct row { std::string_view utf8; std::string_view cp437; };
    // The literal is split after \x87 because the escape would take the following a as another hex
    // digit. The two Japanese characters are six bytes of UTF-8 but give two question marks.
    const row rows[] = {
        {"plain", "plain"},
        {"Adreça inicial", "Adre\x87" "a inicial"},
        {"╔═╗", "\xC9\xCD\xBB"},
        {"ATENCIÓ ÀÈ", "ATENCIO AE"},      // capitals CP437 lacks lose their accents
        {"État", "\x90tat"},
        {"日本", "??"},                      // nothing near: '?'
        {"a\xC3", "a?"},                    // cut sequence
        {"\xFF\xFE", "??"},                 // not UTF-8
    };
    for (const row& r : rows) EXPECT_EQ(utf8_to_cp437(r.utf8), r.cp437) << r.utf8;
}

}  // namespace
}  // namespace platform
