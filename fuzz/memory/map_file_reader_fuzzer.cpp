// Any text as a memory map file: the reader never crashes, and the map it
// built is written and read back as the same map.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "simulator/machine/memory_map_file.h"

namespace {

struct fuzz_machine {
    machine::register_file registers;
    machine::memory_map memory{registers};
};

bool same_blocks(const machine::memory_map& a, const machine::memory_map& b) {
    if (a.blocks().size() != b.blocks().size()) return false;
    for (std::size_t i = 0; i < a.blocks().size(); ++i) {
        const machine::memory_block& x = a.blocks()[i];
        const machine::memory_block& y = b.blocks()[i];
        if (x.first_address != y.first_address || x.last_address != y.last_address ||
            x.name_view() != y.name_view() || machine::block_type_name(x.type) != machine::block_type_name(y.type))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz_machine first;
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    machine::read_map_file(first.memory, in, nullptr);
    std::fclose(in);

    char* saved = nullptr;
    std::size_t saved_size = 0;
    std::FILE* out = open_memstream(&saved, &saved_size);
    if (machine::write_map_file(first.memory, out, nullptr) != 0) std::abort();
    std::fclose(out);

    fuzz_machine second;
    if (saved_size > 0) {
        std::FILE* again = fmemopen(saved, saved_size, "rb");
        machine::read_map_file(second.memory, again, nullptr);
        std::fclose(again);
    }
    std::free(saved);
    // A Ctrl-Z ends a DOS text file, also inside a name that was written out.
    const bool names_hold_ctrl_z = std::memchr(data, 0x1A, size) != nullptr;
    if (!names_hold_ctrl_z && !same_blocks(first.memory, second.memory)) std::abort();
    return 0;
}
