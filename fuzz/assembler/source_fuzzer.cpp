// Any bytes as a source file through both passes, with the listing and the object file
// kept in memory: no crash, no hang; a run without errors writes an object file that the
// reader accepts, with every label it should hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "assembler/listing.h"
#include "assembler/passes.h"
#include "assembler/screen_report.h"
#include "objfile/object_reader.h"
#include "objfile/object_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    assembler::screen_report screen(nullptr, false, true);
    assembler::listing list({.file = true, .screen = true}, common::language::english, &screen);
    list.open(nullptr);
    objfile::object_writer object;
    assembler::assembly run(common::language::english);
    std::vector<std::string_view> lines = assembler::source_lines(text);
    assembler::pass_outputs out{.list = list, .object = object};
    std::uint32_t errors = run.run(lines, out);
    if (errors == 0) {
        objfile::object_module module;
        if (objfile::read_object_file(object.text(), module) != objfile::object_status::ok) std::abort();
        // Every label but the globals never defined comes back from the file.
        std::size_t written = 0;
        for (const auto& entry : run.symbols().sorted_labels())
            if (entry.second.kind != assembler::label_kind::global_not_initialized) ++written;
        if (module.symbols.size() != written) std::abort();
    }
    return 0;
}
