// The linker's whole reading path on outside object files: the input is one or
// more object files separated by NUL bytes, linked as basten links them (no
// positions typed), up to the S28 text and the map. Nothing may crash, hang or
// read outside the texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "linker/map_file.h"
#include "linker/module_list.h"
#include "linker/placement.h"
#include "linker/s28_writer.h"
#include "linker/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    linker::link_state state;
    std::size_t at = 0;
    for (int n = 0; at <= input.size() && n < 8; ++n) {
        std::size_t end = input.find('\0', at);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view text = input.substr(at, end - at);
        at = end + 1;
        objfile::object_header header;
        if (!linker::read_module_header(text, header)) return 0;
        linker::object_file file{.name = "F" + std::to_string(n) + ".OBJ", .text = std::string(text)};
        linker::add_module(state, std::move(file), header, std::nullopt);
    }
    if (linker::place_segments(state) != linker::link_fault::none) return 0;
    if (linker::load_symbols(state) != linker::link_fault::none) return 0;
    linker::resolve_externals(state);
    if (linker::read_code(state) != linker::link_fault::none) return 0;
    linker::s28_output out;
    linker::write_code(state, out);
    (void)linker::write_map(state);
    return 0;
}
