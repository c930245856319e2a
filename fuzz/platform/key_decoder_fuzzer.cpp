// Whatever the terminal sends: the decoder never loops, never keeps more than
// it was given, and a final "complete" pass empties it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cp437.h"
#include "platform/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::key_decoder decoder;
    // Feed in two pieces to exercise sequences split across reads.
    const std::size_t half = size / 2;
    decoder.feed(bytes.substr(0, half));
    std::size_t keys = 0;
    while (decoder.next(false)) ++keys;
    decoder.feed(bytes.substr(half));
    while (decoder.next(false)) ++keys;
    while (decoder.next(true)) ++keys;
    if (decoder.has_pending() || keys > size) std::abort();
    // The screen's text conversion takes the same bytes.
    if (platform::utf8_to_cp437(bytes).size() > size) std::abort();
    return 0;
}
