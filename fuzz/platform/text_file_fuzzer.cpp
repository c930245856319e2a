// Text files of any content: the line reader never grows past its maximum and
// reads every byte once; the DOS mask matcher takes any mask.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (size == 0 || f == nullptr) return 0;
    const std::size_t maximum = data[0] % 40;
    platform::line_reader reader(f, maximum);
    std::string line;
    std::size_t lines = 0;
    for (;;) {
        const platform::line_status s = reader.next(line);
        if (s == platform::line_status::end_of_file || s == platform::line_status::error) break;
        if (line.size() > maximum || ++lines > size) std::abort();
    }
    std::fclose(f);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = size / 2;
    (void)platform::mask_matches(text.substr(0, split), text.substr(split));
    return 0;
}
