// Any text as an S28 file: the loader never crashes, and what it loaded
// survives a save and a second load unchanged.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "simulator/machine/s28_file.h"

namespace {

struct fuzz_machine {
    machine::register_file registers;
    machine::memory_map memory{registers};
    fuzz_machine() {
        // Small blocks, some following on, some with gaps between them, so that
        // every save stays short.
        memory.create_block("VECT_EXC", 0x000000, 0x100);
        memory.create_block("CODE", 0x001000, 0x100);
        memory.create_block("MORE", 0x001100, 0x80);
        memory.create_block("RAM", 0x028F00, 0x100);
        memory.create_block("STACK", 0x03FF00, 0x100);
        memory.blocks()[0].type = machine::block_rom;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz_machine first;
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    machine::load_s28(first.memory, in);
    std::fclose(in);

    char* saved = nullptr;
    std::size_t saved_size = 0;
    std::FILE* out = open_memstream(&saved, &saved_size);
    if (machine::save_s28(first.memory, out, 0, machine::highest_address) != 0) std::abort();
    std::fclose(out);

    fuzz_machine second;
    std::FILE* again = fmemopen(saved, saved_size, "rb");
    if (machine::load_s28(second.memory, again) != 0) std::abort();
    std::fclose(again);
    std::free(saved);
    const auto a = first.memory.store();
    const auto b = second.memory.store();
    if (std::memcmp(a.data(), b.data(), first.memory.next_free_index()) != 0) std::abort();
    return 0;
}
