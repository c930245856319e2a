// Random memory and operation words for the disassembler: it must not crash,
// hang, read outside the store, overrun its text or move the working PC past
// the longest instruction; checking without text must agree with disassembling.
// A page of the disassembly window is listed over the same memory as well.
//
// Input: byte 0 picks where the block lies (low memory, or against the top of
// the 24-bit space so that extension words run off its end) and the S bit;
// bytes 1-4 are also tried as a word given as text; the rest is the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless_console.h"
#include "simulator/machine/disassembler.h"
#include "simulator/machine/machine_state.h"
#include "simulator/machine/memory.h"
#include "simulator/machine/registers.h"
#include "simulator/ui/disassembly_window.h"

namespace {

namespace st = common::status;
using common::status_code;

// The operation word and four extension words: 10 bytes at most.
constexpr std::uint32_t longest_instruction = 10;

void check(bool condition) {
    if (!condition) std::abort();
}

// Disassembles the word at address both ways and checks what must hold.
void try_word(machine::register_file& registers, machine::memory_map& memory, std::uint32_t address,
              std::uint16_t word) {
    registers.working_pc = address + 2;
    machine::disassembly_text text;
    const status_code s = machine::disassemble(registers, memory, word, text);
    const std::uint32_t after = registers.working_pc;
    check(after >= address + 2 && after <= address + longest_instruction);
    check(text.length <= machine::disassembly_text::capacity && text.chars[text.length] == '\0');
    registers.working_pc = address + 2;
    check(machine::check_instruction(registers, memory, word) == s);
    check(registers.working_pc == after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    machine::machine_state machine;
    machine::register_file& registers = machine.registers;
    machine::memory_map& memory = machine.memory;
    const std::size_t length = size - 1 > 512 ? 512 : size - 1;
    const std::uint32_t base = (data[0] & 1) != 0 ? machine::highest_address + 1 - static_cast<std::uint32_t>(length)
                                                  : 0x1000 + (data[0] & 0x0E);
    if ((data[0] & 2) != 0) registers.slot[machine::reg_sr] = machine::sr_s;
    if (memory.create_block("FUZZ", base, static_cast<std::uint32_t>(length)) != st::ok) return 0;
    memory.blocks()[0].type = (data[0] & 4) != 0 ? machine::block_supervisor | machine::block_ram : machine::block_ram;
    for (std::size_t i = 0; i < length; ++i) memory.write_byte_direct(base + static_cast<std::uint32_t>(i), data[1 + i]);

    // Every word of the block, odd addresses too (their extension reads fail).
    for (std::uint32_t offset = 0; offset + 1 < length; ++offset) {
        std::uint32_t at = base + offset;
        std::uint8_t high = 0;
        std::uint16_t index = 0;
        memory.read_byte_direct(at, high, index);
        std::uint8_t low = 0;
        memory.read_byte_direct(at + 1, low, index);
        try_word(registers, memory, base + offset, static_cast<std::uint16_t>(high << 8 | low));
    }

    // The first bytes as the word's hex text: anything that is not 1 to 4 hex digits is 9.
    const std::size_t text_length = size - 1 < 5 ? size - 1 : 5;
    const std::string_view word_text(reinterpret_cast<const char*>(data + 1), text_length);
    registers.working_pc = base + 2;
    machine::disassembly_text text;
    const common::status_code s = machine::disassemble(registers, memory, word_text, text);
    check(text.length <= machine::disassembly_text::capacity);
    check(s != st::wrong_number || registers.working_pc == base + 2);

    // A page of the window from a point in the block; the working PC comes back.
    platform::headless_console console;
    ui::console_context ctx{console, common::language::english};
    ui::disassembly_page page;
    std::uint32_t address = base + (data[0] >> 3) * 2;
    registers.working_pc = 0x123456;
    const int listed = ui::list_disassembly_page(ctx, machine, page, address);
    check(listed == 0 || listed == -1);
    check(registers.working_pc == 0x123456 && !memory.monitor_access());
    check(address > page.first && address - page.first <= ui::page_lines * longest_instruction);
    return 0;
}
