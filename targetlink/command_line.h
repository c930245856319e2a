// telmor's command line: the language and the two port groups, and the usage screen.
//
//   port_settings         rate, parity, stop and data bits: fields of the line parameters byte
//   telmor_options        what the command line settles
//   parse_command_line    the arguments after the program's name, with IDIOMA's value
//   usage_text            the usage screen in a language, as printed (CR LF pairs)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/catalog.h"

namespace targetlink {

// One port group; each field is already its bits of the parameters byte.
struct port_settings {
    std::uint8_t rate = 0xE0;       // 9600 baud
    std::uint8_t parity = 0x00;     // none
    std::uint8_t stop_bits = 0x04;  // two
    std::uint8_t data_bits = 0x03;  // eight
    // The line parameters byte: the OR of the four fields (default E7h).
    std::uint8_t parameters() const {
        return static_cast<std::uint8_t>(rate | parity | stop_bits | data_bits);
    }
    friend bool operator==(const port_settings&, const port_settings&) = default;
};

struct telmor_options {
    common::language language = common::language::catalan;
    port_settings com1{};
    port_settings com2{};
    bool com1_used = false;  // -c1
    bool com2_used = false;  // -c2
    bool show_usage = false; // a bad line: the usage screen, exit code 1
};

// Reads the arguments after the program's name: the language starts at
// Catalan, then IDIOMA (when it reads 0..3), then -i as met; an argument not
// starting with '-' shows the usage at once, any other fault after the last
// argument. With show_usage, `language` is that of the usage screen.
telmor_options parse_command_line(std::span<const std::string_view> arguments,
                                  std::optional<std::string_view> idioma);

// The usage screen as printed on the plain terminal.
std::string usage_text(common::language lang);

}  // namespace targetlink
