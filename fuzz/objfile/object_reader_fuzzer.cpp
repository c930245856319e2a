// Any bytes as an object file: the reader answers a status, never crashes or hangs, and
// what it accepts is consistent (every reference lies inside its segment's bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "objfile/object_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    objfile::object_module module;
    objfile::object_status status = objfile::read_object_file(text, module);
    if (status == objfile::object_status::ok) {
        for (const objfile::segment_code& code : module.code)
            for (const objfile::external_reference& r : code.references)
                if (r.offset + 4 > code.bytes.size()) std::abort();
    }
    objfile::object_header header;
    if (objfile::read_object_header(text, header) == objfile::object_status::ok) {
        for (int s = 1; s <= static_cast<int>(header.segments.size()); ++s) {
            objfile::segment_code code;
            (void)objfile::read_object_segment(text, s, code);
        }
    }
    return 0;
}
