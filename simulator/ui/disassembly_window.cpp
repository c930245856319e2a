// The disassembly window and the ASSEMBLER Disassembly dialog.
#include "simulator/ui/disassembly_window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"

namespace ui {
namespace {

namespace st = common::status;
namespace row = disassembly_text_row;

// The catalog of the window and the dialog: Catalan, Spanish, English, French.
constexpr common::catalog_row texts[] = {
    {{"DESENSAMBLAT DE MEMORIA", "DESENSAMBLADO DE MEMORIA", "DISASSEMBLED MEMORY", "DÉSASSEMBLAGE DE LA MÉMOIRE"}},  // 0
    {{"Adreça inicial: ", "Dirección inicial: ", "Initial address: ", "Adresse initiale: "}},
    {{"Següent instrucció     ", "Siguiente instrucción  ", "Next instruction       ", "Instruction suivante   "}},
    {{"Abandona opció", "Abandona opción", "Quit option   ", "Abandonner option"}},
    {{"Salvar pantalla actual     ", "Salvar pantalla actual     ", "Save current screen        ", "Préserver l'écran actuel   "}},
    {{"Visualitzar pantalla", "Visualizar pantalla", "Display screen      ", "Visualiser l'écran  "}},  // 5
    {{"Final del bloc de memòria.", "Fin del bloque de memoria.", "End of memory block.", "Fin du bloc mémoire."}},
};

std::string_view text(const console_context& ctx, int r) { return common::message(texts, static_cast<std::size_t>(r), ctx.language); }

constexpr std::uint8_t normal_attribute = window_table[disassembly_window].attribute;

// Writes line i of the page as "%06lX  %s" from column 2 of its row (rows 2 to
// 19 of window 5), cell by cell: a long text is cut at the window's edge rather
// than wrapping into the next line or scrolling the window.
void draw_line(console_context& ctx, const disassembly_page& page, int i, std::uint8_t attribute) {
    const disassembly_line& line = page.lines[static_cast<std::size_t>(i)];
    // Room for six address digits and two spaces (8), the longest instruction text and the
    // terminating zero.
    char shown[8 + machine::disassembly_text::capacity + 1];
    std::snprintf(shown, sizeof shown, "%06lX  %s", static_cast<unsigned long>(line.address), line.text.chars.data());
    const platform::rect area = window_table[disassembly_window].area;
    const int y = area.top + 1 + i;
    int x = area.left + 1;
    for (const char* c = shown; *c != '\0' && x <= area.right; ++c, ++x)
        platform::put_cell(ctx.screen(), x, y, {static_cast<std::uint8_t>(*c), attribute});
}

// The raw operation word as four hex digits.
void raw_word_text(std::uint16_t word, machine::disassembly_text& out) {
    // Four digits and the terminating zero; a 16-bit word never needs more.
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(word));
    out.clear();
    out.append(digits);
}

// The line of the page that starts at the address, or -1.
int line_at(const disassembly_page& page, std::uint32_t address) {
    // Only the listed lines are searched. The spare entries up to page_room keep address 0 and
    // would give a false match for a PC of 0.
    for (int i = 0; i < page_lines; ++i)
        if (page.lines[static_cast<std::size_t>(i)].address == address) return i;
    return -1;
}

// Key name at high intensity, then its text at low intensity.
void put_key_help(console_context& ctx, std::string_view key, std::string_view help) {
    platform::high_intensity(ctx.screen());
    platform::put_text(ctx.screen(), key);
    platform::low_intensity(ctx.screen());
    platform::put_text(ctx.screen(), help);
}

}  // namespace

std::span<const common::catalog_row> disassembly_texts() { return texts; }

// Walks through memory one instruction at a time, using the machine's working PC as the
// disassembler's reading position: it is set just past the operation word, and after a success its
// value is where the next line starts. The caller's address moves along and ends after the last
// line, ready for the next page.
int fill_disassembly_page(machine::machine_state& machine, disassembly_page& page, std::uint32_t& address) {
    // The listing reads for the user: no port prompts, no supervisor or ROM rule.
    machine::monitor_access_guard monitor(machine.memory);
    // The loop overwrites this live register, so its value is kept here and put back once the page
    // is filled.
    const std::uint32_t working_pc = machine.registers.working_pc;
    int unreadable = 0;
    page.first = address;
    for (int i = 0; i < page_lines; ++i) {
        disassembly_line& line = page.lines[static_cast<std::size_t>(i)];
        line.address = address;
        std::uint32_t at = address;
        std::uint16_t word = 0;
        if (machine.memory.read_word(at, word) != st::ok) {
            line.text.clear();
            line.text.append(unreadable_text);
            ++unreadable;
            // An unreadable word takes a line of its own and the listing goes on, since later
            // words may be readable.
            address += 2;
            continue;
        }
        // For an operation word at 1000 this is 1002. If the instruction takes one more word, the
        // working PC comes back as 1004 and the next line starts there.
        machine.registers.working_pc = address + 2;
        if (machine::disassemble(machine.registers, machine.memory, word, line.text) == st::ok) {
            address = machine.registers.working_pc;
        } else {  // no row, a refused field or a warning: the raw word
            raw_word_text(word, line.text);
            // Only the operation word is skipped, wherever the failed attempt left the working PC,
            // so the word after it gets its own line.
            address += 2;
        }
    }
    machine.registers.working_pc = working_pc;
    // The last byte covered, not the next address: 18 two-byte lines from hex 1000 leave address
    // at 1024 and end at 1023.
    page.end = address - 1;
    page.highlighted = -1;
    // One readable word among the 18 is enough for success.
    return unreadable == page_lines ? -1 : 0;
}

void draw_disassembly_page(console_context& ctx, const disassembly_page& page) {
    // Opening window 5 makes it current, so the caller's window is saved first and restored after
    // drawing.
    const platform::window_state before = save_window(ctx);
    open_window(ctx, disassembly_window, no_frame, "");
    platform::clear_window(ctx.screen());
    for (int i = 0; i < page_lines; ++i) draw_line(ctx, page, i, normal_attribute);
    restore_window(ctx, before);
}

void draw_disassembly_line(console_context& ctx, const disassembly_page& page, int i, std::uint8_t attribute) {
    if (i >= 0 && i < page_lines) draw_line(ctx, page, i, attribute);
}

// The page is drawn even when the result is -1; the window then shows 18 unreadable lines.
int list_disassembly_page(console_context& ctx, machine::machine_state& machine, disassembly_page& page,
                          std::uint32_t& address) {
    const int listed = fill_disassembly_page(machine, page, address);
    draw_disassembly_page(ctx, page);
    return listed;
}

int pc_line(const disassembly_page& page, std::uint32_t pc) {
    // The byte at page.end can be left out because every line covers at least two bytes, so no
    // instruction starts on it.
    if (pc < page.first || pc >= page.end) return -1;
    // The common case first: the PC on the highlighted line or the one after it.
    const int h = page.highlighted;
    // A run without jumps moves the PC to the next line, and an instruction that jumps to itself
    // keeps it on the same one; both are found without searching the page.
    if (h >= 0 && h < page_lines && page.lines[static_cast<std::size_t>(h)].address == pc) return h;
    if (h >= 0 && h + 1 < page_lines && page.lines[static_cast<std::size_t>(h + 1)].address == pc) return h + 1;
    return line_at(page, pc);
}

int show_pc_in_window(console_context& ctx, machine::machine_state& machine, disassembly_page& page,
                      std::uint32_t pc) {
    int line = pc_line(page, pc);
    if (line < 0) {  // outside the page, or inside one of its instructions
        std::uint32_t from = pc;
        if (list_disassembly_page(ctx, machine, page, from) != 0) return -1;
        line = 0;
    }
    // The old line goes back to normal before the PC's line is drawn. When both are the same line,
    // the reverse order would wipe out the highlight. A freshly listed page has no highlighted
    // line, so nothing is redrawn here.
    if (page.highlighted >= 0) draw_line(ctx, page, page.highlighted, normal_attribute);
    draw_line(ctx, page, line, pc_attribute);
    page.highlighted = line;
    return 0;
}

// Asks for the start address, replaces the question with the key help, then lists pages until ESC
// or a page without a single readable word.
common::status_code disassembly_dialog(console_context& ctx, machine::machine_state& machine,
                                       disassembly_dialog_host& host) {
    host.save_main_screen();
    open_dialog_area(ctx, text(ctx, row::title));
    std::string answer;
    for (;;) {
        read_field(ctx, 5, 3, answer, 6, field_class::hex_digits, text(ctx, row::initial_address), true);
        if (field_cancelled(answer)) {
            open_dialog_area(ctx, "");
            return st::ok;
        }
        // An empty answer beeps and asks again; it is not taken as address 0.
        if (!field_empty(answer)) break;
        error_beep(ctx);
    }
    // The field takes at most six hex digits, so the largest value is FFFFFF and the conversion
    // can't overflow.
    std::uint32_t address = static_cast<std::uint32_t>(std::strtoul(answer.c_str(), nullptr, 16));

    open_dialog_area(ctx, text(ctx, row::title));
    platform::go_to(ctx.screen(), 5, 3);
    put_key_help(ctx, "PGDN: ", text(ctx, row::next_instruction));
    put_key_help(ctx, "ESC: ", text(ctx, row::quit_option));
    platform::go_to(ctx.screen(), 5, 4);
    put_key_help(ctx, "Alt-S: ", text(ctx, row::save_screen));
    put_key_help(ctx, "Alt-V: ", text(ctx, row::display_screen));
    open_window(ctx, disassembly_window, double_frame, text(ctx, row::title));

    disassembly_page page;
    // Each listing leaves address just after its last line, so Page Down only has to list again to
    // continue without gap or overlap.
    bool listed = list_disassembly_page(ctx, machine, page, address) == 0;
    while (listed) {
        // Other keys change nothing and the loop waits for the next one.
        platform::key_code key = ctx.console.get_key();
        if (key == platform::key::esc) break;
        if (key == platform::key::page_down) listed = list_disassembly_page(ctx, machine, page, address) == 0;
        else if (key == platform::key::alt_s) host.capture_screen();
        else if (key == platform::key::alt_v) host.view_screen();
    }
    // ESC leaves listed true, so the end-of-block message appears only when a page couldn't be
    // read, the first one included.
    if (!listed) show_status(ctx, st::literal_text, text(ctx, row::end_of_block));
    open_dialog_area(ctx, "");
    return st::ok;
}

}  // namespace ui
