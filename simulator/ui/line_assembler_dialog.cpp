// The ASSEMBLER Assembly dialog: the line assembler.
#include "simulator/ui/line_assembler_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "asmcore/line_assembler.h"
#include "platform/screen.h"
#include "simulator/machine/disassembler.h"
#include "simulator/ui/disassembly_window.h"
#include "simulator/ui/ports.h"
#include "simulator/ui/stack_window.h"

namespace ui {
namespace {

namespace st = common::status;
namespace row = line_assembler_text_row;

// The catalog of the dialog: Catalan, Spanish, English, French.
constexpr common::catalog_row texts[] = {
    {{"ENSAMBLADOR DE LINIES", "ENSAMBLADOR DE LINEAS", "LINE ASSEMBLER", "ASSEMBLEUR DE LIGNE"}},  // 0
    {{"Adreça inicial: ", "Dirección inicial: ", "Initial address: ", "Adresse initiale: "}},
    {{"Adreça fora dels blocs de memòria !", "Dirección fuera de los bloques de memoria !", "Address not mapped !",
      "Adresse hors des blocs de mémoire !"}},
    {{"El bloc de memòria és massa petit.", "El bloque de memoria es demasiado pequeño.", "Memory block is too small.",
      "Le bloc mémoire est trop petit."}},
    {{"Instrucció: ", "Instrucción: ", "Instruction: ", "Instruction: "}},
    {{"Final del bloc de memòria !", "¡ Fin del bloque de memoria !", "End of memory block !", "Fin du bloc mémoire !"}},  // 5
};

// Where the prompts stand in the dialog area (window 2), and their fields.
constexpr int prompt_column = 5;
constexpr int prompt_row = 3;
constexpr int address_digits = 6;
constexpr int instruction_length = 70;

constexpr std::uint32_t address_mask = 0xFFFFFF;

std::string_view text(const voskar_state& state, int r) {
    return common::message(texts, static_cast<std::size_t>(r), state.context.language);
}

// Shows a text of the dialog in the status box.
void show_text(voskar_state& state, int r) { show_status(state.context, st::literal_text, text(state, r)); }

// The line assembler's code reaches memory through write_memory, two bytes a word.
class memory_code_writer final : public asmcore::code_writer {
public:
    explicit memory_code_writer(machine::memory_map& memory) : memory_(memory) {}
    common::status_code write_word(std::uint32_t address, std::string_view hex4) override {
        std::uint32_t at = address;
        return memory_.write_memory(at, hex4, 2);
    }

private:
    machine::memory_map& memory_;
};

// Blanks the prompt row, so that a field asked again starts on an empty row.
void clear_prompt_row(console_context& ctx) {
    platform::go_to(ctx.screen(), 1, prompt_row);
    platform::clear_to_end_of_line(ctx.screen());
}

// The initial address, or nothing after ESC. Empty answers beep and
// unmapped addresses are refused, both asked again.
std::optional<std::uint32_t> ask_initial_address(voskar_state& state) {
    console_context& ctx = state.context;
    for (;;) {
        std::string answer;
        clear_prompt_row(ctx);
        read_field(ctx, prompt_column, prompt_row, answer, address_digits, field_class::hex_digits,
                   text(state, row::initial_address), true);
        if (field_cancelled(answer)) return std::nullopt;
        if (field_empty(answer)) {
            error_beep(ctx);
            continue;
        }
        const auto address = static_cast<std::uint32_t>(std::strtoul(answer.c_str(), nullptr, 16)) & address_mask;
        if (state.machine.memory.find_block(address) != nullptr) return address;
        show_text(state, row::not_mapped);
    }
}

// Lists the disassembly window from `start` into the run's page, the PC's line
// highlighted when the page holds it, and with `lower` window 9 (the stack or
// the ports) too. -1 when nothing at all could be read, else 0.
int show_windows(voskar_state& state, std::uint32_t start, bool lower) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    std::uint32_t from = start;
    const int listed = list_disassembly_page(ctx, state.machine, state.page, from);
    const std::uint32_t pc = state.machine.registers.slot[machine::reg_pc];
    if (pc_line(state.page, pc) >= 0) show_pc_in_window(ctx, state.machine, state.page, pc);
    if (lower) {
        if (state.lower_window != lower_window_ports) draw_stack_window(state, 0);
        else draw_ports_window(state);
    }
    restore_window(ctx, before);
    return listed;
}

// True when the word at the address can be read.
bool word_readable(machine::memory_map& memory, std::uint32_t address) {
    std::uint16_t word = 0;
    return memory.read_word(address, word) == st::ok;
}

// An empty answer: the address after the instruction at `address` (by 2 when
// the bytes there are no instruction); nothing when its word cannot be read.
std::optional<std::uint32_t> skip_instruction(voskar_state& state, std::uint32_t address) {
    machine::machine_state& m = state.machine;
    std::uint32_t at = address;
    std::uint16_t word = 0;
    if (m.memory.read_word(at, word) != st::ok) return std::nullopt;
    const std::uint32_t working_pc = m.registers.working_pc;
    m.registers.working_pc = address + 2;
    const bool instruction = machine::check_instruction(m.registers, m.memory, word) == st::ok;
    const std::uint32_t next = instruction ? m.registers.working_pc : address + 2;
    m.registers.working_pc = working_pc;
    return next;
}

// The text of an assembler error: the line assembler's row, or the
// assembler's own where the line assembler's table has none.
std::string_view error_text(common::language lang, asmcore::error_number error) {
    const std::string_view own = common::message(asmcore::line_assembler_error_catalog(), error, lang);
    return own.empty() ? common::message(asmcore::assembler_error_catalog(), error, lang) : own;
}

}  // namespace

std::span<const common::catalog_row> line_assembler_texts() { return texts; }

std::string instruction_prompt(common::language lang, std::uint32_t address) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06lX ", static_cast<unsigned long>(address & address_mask));
    return std::string(common::message(texts, row::instruction, lang)) + digits;
}

common::status_code line_assembler_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    machine::memory_map& memory = state.machine.memory;
    // Everything the dialog reads and writes is for the user: ROM blocks take the
    // code, ports are plain memory, supervisor blocks are open. The flag goes
    // back to what it was however the dialog ends.
    machine::monitor_access_guard monitor(memory);

    // The dialog area without a frame, the title at high intensity.
    open_window(ctx, dialog_window, no_frame, "");
    platform::clear_window(ctx.screen());
    platform::high_intensity(ctx.screen());
    title_line(ctx, text(state, row::title));
    platform::low_intensity(ctx.screen());

    // An address whose first word can be read.
    std::uint32_t current = 0;
    for (;;) {
        const std::optional<std::uint32_t> start = ask_initial_address(state);
        if (!start) {
            open_dialog_area(ctx, "");
            return st::ok;
        }
        show_windows(state, *start, false);
        if (word_readable(memory, *start)) {
            current = *start;
            break;
        }
        show_text(state, row::block_too_small);
    }
    std::uint32_t window_start = current;
    memory_code_writer writer(memory);

    // One instruction after the other.
    for (;;) {
        std::string line;
        clear_prompt_row(ctx);
        read_field(ctx, prompt_column, prompt_row, line, instruction_length, field_class::printable,
                   instruction_prompt(ctx.language, current), false);
        if (field_cancelled(line)) break;
        if (field_empty(line)) {
            const std::optional<std::uint32_t> next = skip_instruction(state, current);
            if (!next) {
                show_status(ctx, st::zone_not_initialized, "");
                break;
            }
            current = *next;
        } else {
            const asmcore::line_assembly assembled = asmcore::assemble_line(line, current);
            if (assembled.status != asmcore::error::ok) {
                show_status(ctx, st::literal_text, error_text(ctx.language, assembled.status));
                continue;
            }
            const asmcore::store_result stored = asmcore::store_code(assembled.code, current, writer);
            if (stored.status != st::ok) {
                // The words written before the failure stay; the window shows them.
                show_windows(state, window_start, true);
                show_status(ctx, stored.status, "");
                break;
            }
            current = stored.next;
        }
        // The window moves on once the address has left it.
        if (current > state.page.end) window_start = current;
        if (current > address_mask || show_windows(state, window_start, true) != 0) {
            show_text(state, row::end_of_block);
            break;
        }
    }

    // The dialog area cleared for the main menu.
    open_dialog_area(ctx, "");
    return st::ok;
}

}  // namespace ui
