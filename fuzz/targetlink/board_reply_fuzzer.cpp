// Board replies: the input up to the first ETX is a reply, what follows it is
// what the board still sends (read by the bus, address and code 15 errors).
// Every reply must be checked, cut into lines and printed without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless_console.h"
#include "targetlink/board_protocol.h"

namespace {
struct no_line final : targetlink::byte_sender {
    int send(std::uint8_t) override { return -1; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\x03');
    const std::string_view reply = input.substr(0, end);
    const std::string_view rest = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);

    platform::headless_console console;
    toolkit::console_context ui{console, static_cast<common::language>(size % 4)};
    no_line line;
    targetlink::serial_driver driver(&line);
    targetlink::board_link link{driver, ui};
    link.limits.idle_ms = 0;
    link.limits.reply_total_ms = 0;
    for (char c : rest) driver.ring().put(static_cast<std::uint8_t>(c));

    targetlink::check_reply(link, reply);
    targetlink::check_assembler_reply(ui, reply);
    for (int first = 0; first < 8; ++first) {
        const std::string_view lines = targetlink::reply_lines(reply, 2, first);
        if (lines.size() > reply.size()) std::abort();
        targetlink::print_clean(console.display(), lines);
    }
    return 0;
}
