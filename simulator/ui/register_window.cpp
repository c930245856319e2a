// The register window and the REGISTERS Modify dialog.
#include "simulator/ui/register_window.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/screen.h"
#include "simulator/ui/stack_window.h"

namespace ui {
namespace {

namespace row = register_text_row;

// The register_text_row constants index these rows, so their order is fixed; each row holds
// Catalan, Spanish, English and French, in that order.
constexpr std::array<common::catalog_row, 5> register_texts{{
    {{"REGISTRES", "REGISTROS", "REGISTERS", "REGISTRES"}},
    {{"MODIFICACIO DE REGISTRES", "MODIFICACION DE REGISTROS", "REGISTER MODIFICATION", "MODIFICATION DES REGISTRES"}},
    {{"Registre a modificar: ", "Registro a modificar: ", "Register to be modified: ", "Registre à modifier: "}},
    {{"Valor actual: ", "Valor actual: ", "Actual value: ", "Valeur act.: "}},
    // 4
    {{"Nou valor: ", "Nuevo valor: ", "New value: ", "Nouvelle valeur: "}},
}};

// find_register_name() compares names exactly, so they stay in upper case here. A7 carries a
// marker instead of a slot, turned into SSP or USP at lookup.
constexpr std::array<register_name_row, 20> register_names{{
    {.name = "D0", .slot = 0},
    {.name = "D1", .slot = 1},
    {.name = "D2", .slot = 2},
    {.name = "D3", .slot = 3},
    {.name = "D4", .slot = 4},
    {.name = "D5", .slot = 5},
    {.name = "D6", .slot = 6},
    {.name = "D7", .slot = 7},
    {.name = "A0", .slot = 8},
    {.name = "A1", .slot = 9},
    {.name = "A2", .slot = 10},
    {.name = "A3", .slot = 11},
    {.name = "A4", .slot = 12},
    {.name = "A5", .slot = 13},
    {.name = "A6", .slot = 14},
    {.name = "A7", .slot = slot_by_supervisor_bit},
    {.name = "USP", .slot = machine::reg_usp},
    {.name = "SSP", .slot = machine::reg_ssp},
    {.name = "SR", .slot = machine::reg_sr},
    {.name = "PC", .slot = machine::reg_pc},
}};

// Where a value stands inside window 4 (interior columns 1..38, rows 1..12).
struct register_cell {
    int slot;  // 0..18, or slot_by_supervisor_bit for A7
    int x, y;  // of the value; its label starts three or four columns before
};

// D0-D7 and A0-A6 on a grid of three columns (n = 3 r + c), then A7, USP, PC, SSP.
constexpr std::array<register_cell, 19> value_cells{{
    {0, 5, 2},  {1, 18, 2},  {2, 31, 2},
    {3, 5, 3},  {4, 18, 3},  {5, 31, 3},
    {6, 5, 4},  {7, 18, 4},
    {8, 5, 6},  {9, 18, 6},  {10, 31, 6},
    {11, 5, 7}, {12, 18, 7}, {13, 31, 7},
    {14, 5, 8}, {slot_by_supervisor_bit, 18, 8},
    {machine::reg_usp, 31, 9},
    {machine::reg_pc, 5, 10},
    {machine::reg_ssp, 31, 10},
}};

// These positions must follow the labels of put_labels(): "FC:" takes columns 15 to 17, so its
// value starts at 18; "CCR:" takes 6 to 9 and leaves one blank before 11.
constexpr int fc_x = 18, fc_y = 10;
constexpr int ccr_x = 11, ccr_y = 12;
constexpr int sr_x = 31, sr_y = 12;

std::string_view text(const console_context& ctx, int r) {
    return common::message(register_texts, static_cast<std::size_t>(r), ctx.language);
}

// Resolved at each use rather than stored, because the S bit can change between two draws. Other
// slot numbers come back unchanged.
int resolve_slot(const machine::register_file& registers, int slot) {
    if (slot != slot_by_supervisor_bit) return slot;
    return registers.supervisor() ? machine::reg_ssp : machine::reg_usp;
}

// "%0*lX" into a stack buffer: `digits` upper-case hexadecimal digits.
struct hex_text {
    // No terminating zero is kept, so the text is read through view(), which points into this
    // object and is valid only while the object lives.
    std::array<char, 8> digits{};
    int count = 0;
    std::string_view view() const { return {digits.data(), static_cast<std::size_t>(count)}; }
};

// Fills from the right, one digit per four bits, so leading zeros appear and bits beyond the first
// digit are dropped: 0x2700 with count 4 yields 0, 0, 7, 2 and reads "2700". The count must not
// exceed the 8 places of the array.
hex_text hex(std::uint32_t value, int count) {
    hex_text out;
    out.count = count;
    for (int i = count - 1; i >= 0; --i, value >>= 4) out.digits[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return out;
}

void put_at(platform::screen& s, int x, int y, std::string_view ascii) {
    platform::go_to(s, x, y);
    platform::put_cp437(s, ascii);
}

// Window 4 without a frame, at low intensity; the caller keeps its window.
void open_values(console_context& ctx) {
    open_window(ctx, register_window, no_frame, "");
    platform::low_intensity(ctx.screen());
}

// Writes into the current window with the current attribute, so the caller has to open window 4
// and set the intensity first.
void put_values(voskar_state& state) {
    platform::screen& s = state.context.screen();
    const machine::register_file& registers = state.machine.registers;
    for (const register_cell& cell : value_cells) {
        put_at(s, cell.x, cell.y, hex(registers.slot[static_cast<std::size_t>(resolve_slot(registers, cell.slot))], 8).view());
    }
    std::string_view fc;
    machine::function_code_name(registers.function_code, fc);
    put_at(s, fc_x, fc_y, fc);
    const std::uint32_t sr = registers.slot[machine::reg_sr];
    const std::string flags = registers.flags_text(sr);  // 15 characters: no heap
    put_at(s, ccr_x, ccr_y, flags);
    put_at(s, sr_x, sr_y, hex(sr & 0xFFFF, 4).view());
}

void put_labels(platform::screen& s) {
    char label[] = "D0: ";
    for (int n = 0; n < 8; ++n) {
        label[1] = static_cast<char>('0' + n);
        // For n = 7 this gives column 2 + 13 * 1 = 15 and row 2 + 2 = 4, three columns before the
        // D7 cell of value_cells. The grid and that table must change together.
        put_at(s, 2 + 13 * (n % 3), 2 + n / 3, label);
    }
    label[0] = 'A';
    for (int n = 0; n < 7; ++n) {
        label[1] = static_cast<char>('0' + n);
        put_at(s, 2 + 13 * (n % 3), 6 + n / 3, label);
    }
    label[1] = '7';
    put_at(s, 15, 8, label);
    put_at(s, 27, 9, "USP:");
    put_at(s, 2, 10, "PC:");
    put_at(s, 15, 10, "FC:");
    put_at(s, 27, 10, "SSP:");
    put_at(s, 6, 12, "CCR:");
    put_at(s, 28, 12, "SR:");
}

}  // namespace

std::span<const register_name_row> register_name_table() { return register_names; }

std::span<const common::catalog_row> register_window_texts() { return register_texts; }

void draw_register_window(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    open_window(ctx, register_window, double_frame, text(ctx, row::title));
    platform::high_intensity(ctx.screen());
    // Labels go before values: "D0: " covers columns 2 to 5 and its value starts at column 5, so
    // the label's trailing space would blank the first digit if drawn later.
    put_labels(ctx.screen());
    platform::low_intensity(ctx.screen());
    put_values(state);
    restore_window(ctx, before);
}

void refresh_register_values(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    open_values(ctx);
    put_values(state);
    restore_window(ctx, before);
    // Force 0 rewrites the stack bytes but keeps the page while the pointer is still inside it.
    if (state.lower_window != lower_window_ports) draw_stack_window(state, 0);
}

void refresh_pc_value(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    open_values(ctx);
    // Column 5, row 10 is the reg_pc cell of value_cells; the two must agree, or this call and a
    // full refresh would write the PC in different places.
    put_at(ctx.screen(), 5, 10, hex(state.machine.registers.slot[machine::reg_pc], 8).view());
    restore_window(ctx, before);
}

int find_register_name(const machine::register_file& registers, std::string_view name) {
    for (const register_name_row& r : register_names) {
        if (r.name == name) return resolve_slot(registers, r.slot);
    }
    return -1;
}

common::status_code modify_registers(voskar_state& state) {
    console_context& ctx = state.context;
    machine::register_file& registers = state.machine.registers;
    draw_register_window(state);
    std::string answer;
    for (;;) {
        open_dialog_area(ctx, text(ctx, row::modify_title));
        read_field(ctx, 5, 3, answer, 3, field_class::digits | field_class::letters, text(ctx, row::register_prompt), false);
        if (field_cancelled(answer)) break;
        // The table match needs upper case; the cast to unsigned char keeps toupper() defined for
        // characters with negative values.
        for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const int slot = find_register_name(registers, answer);
        if (slot < 0) {
            field_beep(ctx);
            continue;
        }
        platform::screen& s = ctx.screen();
        platform::go_to(s, 5, 4);
        platform::put_text(s, text(ctx, row::actual_value));
        platform::put_cp437(s, hex(registers.get_register(slot), 8).view());
        platform::put_text(s, " ");
        read_field(ctx, 30, 4, answer, 8, field_class::hex_digits, text(ctx, row::new_value), true);
        if (field_cancelled(answer)) break;
        // An empty entry leaves the register as it is and goes back to asking for a name.
        if (field_empty(answer)) continue;
        // The field takes at most eight hexadecimal digits, so the largest entry, FFFFFFFF, just
        // fits in 32 bits.
        registers.set_register(slot, static_cast<std::uint32_t>(std::strtoul(answer.c_str(), nullptr, 16)));
        // The whole set is rewritten, not just this register, since a new SR can also switch the
        // pointer shown at A7.
        refresh_register_values(state);
    }
    open_dialog_area(ctx, "");
    return common::status::ok;
}

}  // namespace ui
