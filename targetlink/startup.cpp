/*
 * Takes the program from its options to the working screen, carries out the menu's choices and
 * winds the session down again. start_up programs the ports, stores the first screen, starts the
 * receiver and tries the handshake; if no device or no answer is found it tells the user, sets
 * board_not_ready and goes on without the first register display. The console, serial driver,
 * board link and options are shared through telmor_state. end_session undoes the serial side of
 * start_up, so it belongs after it. run_command hands a menu leaf to its routine and tells the
 * caller whether the screen has been redrawn.
 */
#include "targetlink/startup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "common/catalog.h"
#include "platform/screen.h"
#include "platform/serial_line.h"
#include "targetlink/board_commands.h"
#include "targetlink/dos_shell.h"
#include "targetlink/file_transfer.h"
#include "targetlink/screen_areas.h"
#include "targetlink/terminals.h"

namespace targetlink {
namespace {

using common::catalog_row;

// The values serve as indices into startup_rows, so a new row has to go into both lists at the
// same place, and the array's size has to grow with it.
enum class startup_row : std::uint8_t {
    rights,            // the banner's rights row, "          %17.19s"
    title,             // the banner's title row, "      %25.26s"
    not_ready,         // row 23 of the hint screen
    registers_title,
    work_title,
    no_serial_device,  // the device of the board's port cannot be opened
    not_a_terminal,
    cursor_not_placed,
    terminal_not_set_up,
};

// In startup_row order.
constexpr std::array<catalog_row, 9> startup_rows{{
    {{"Programari lliure", "Software libre", "Free software", "Logiciel libre"}},
    {{"COMUNICACIO  PC / KV-217", "COMUNICACION  PC / KV-217", "COMMUNICATION  PC / KV-217",
      "COMUNICATION  PC / KV-217"}},
    {{"Error de comunicacions o sistema no preparat. Premeu una tecla...",
      "Error de comunicaciones o sistema no preparado. Pulse una tecla...",
      "Communications error or system not ready. Press any key...",
      "Erreur de communications ou système pas préparé. Appuyez une touche..."}},
    {{"Registres", "Registros", "Registers", "Registres"}},
    {{"Finestra de treball", "Ventana de trabajo", "Working window", "Fenêtre de travail"}},  // 4
    {{"No es pot obrir la línia sèrie %s (%s en pot nomenar una altra). Premeu una tecla...",
      "No se puede abrir la línea serie %s (%s puede nombrar otra). Pulse una tecla...",
      "Cannot open the serial line %s (%s can name another). Press any key...",
      "Impossible d'ouvrir la ligne série %s (%s peut en nommer une autre). Appuyez une touche..."}},
    {{"telmor necessita un terminal: l'entrada i la sortida estàndard no en són cap.",
      "telmor necesita un terminal: la entrada y la salida estándar no lo son.",
      "telmor needs a terminal: standard input and output are not one.",
      "telmor a besoin d'un terminal : l'entrée et la sortie standard n'en sont pas."}},
    {{"telmor no pot situar el cursor en aquest terminal (TERM=%s).",
      "telmor no puede situar el cursor en este terminal (TERM=%s).",
      "telmor cannot place the cursor on this terminal (TERM=%s).",
      "telmor ne peut pas placer le curseur sur ce terminal (TERM=%s)."}},
    {{"telmor no ha pogut preparar el terminal (TERM=%s).", "telmor no ha podido preparar el terminal (TERM=%s).",
      "telmor could not set up the terminal (TERM=%s).", "telmor n'a pas pu préparer le terminal (TERM=%s)."}},
}};

// The value of the enum picks the row and lang the column: work_title is 4 and reads the fifth
// entry.
std::string_view text_of(startup_row row, common::language lang) {
    return common::message(startup_rows, static_cast<std::size_t>(row), lang);
}

// The hint of the hint screen, one language per row, the same in every run.
constexpr std::array<std::string_view, 4> help_hints{{
    "- Per ajuda en la crida escriure telmor -h",
    "- Para ayuda en la llamada escribir telmor -h -i1",
    "- Type telmor -h -i2  for call help",
    "- Pour aide en l'appel faire telmor -h -i3",
}};

// This row and the next are exactly 38 characters long, so banner_row adds no blanks to them.
constexpr std::string_view banner_name = "         <<---- TELMOR ---->>         ";
constexpr std::string_view banner_rights = "    (c) 2025-2026     Version 1.01    ";
// The box in show_banner spans columns 18 to 57 and its sides take one column each, which leaves
// 19 to 56, or 38 columns.
constexpr int banner_width = 38;
// Top and bottom double lines, sides single.
constexpr platform::box_lines banner_lines{0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};

// A banner row of 38 columns at column 19: the text, blanks after it.
void banner_row(platform::screen& s, int row, std::string_view text, std::uint8_t attribute) {
    platform::set_attribute(s, attribute);
    platform::go_to(s, 19, row);
    // Blanks are added by character count rather than byte count, so a letter of several bytes
    // does not leave the row short. An empty text becomes 38 blanks, which paints the row's
    // background inside the box.
    std::string padded(text.substr(0, std::min<std::size_t>(text.size(), 80)));
    while (common::character_count(padded) < banner_width) padded += ' ';
    platform::put_text(s, padded);
}

void one_second_pause(toolkit::console_context& ui) { ui.console.delay(1000); }

// The hint screen of a board that did not answer.
void show_hint_screen(toolkit::console_context& ui, std::string_view line23) {
    platform::screen& s = ui.screen();
    toolkit::cursor_show(ui);
    // Rows 18 to 21 lie below the banner's box, which ends at row 16, so the banner stays in view
    // until the key is pressed.
    for (std::size_t i = 0; i < help_hints.size(); ++i)
        platform::put_text_at(s, 14, 18 + static_cast<int>(i), help_hints[i]);
    platform::go_to(s, 7, 23);
    platform::put_text(s, line23.substr(0, 300));
    ui.console.tone(783, 100);
    // Holds the start until the user has read the message. The clearing after it covers the whole
    // screen, because show_banner left the window at full size.
    ui.console.get_key();
    platform::clear_window(s);
}

// The whole-reply limit for the board's line: the longest reply twice over
// at its rate and framing (a 2000-byte reply takes over three minutes at 110
// baud), never below the limit already set.
int reply_limit_ms(std::uint8_t parameters, int limit_now) {
    const platform::line_settings line = platform::decode_line_parameters(parameters);
    // Bits on the line for one byte: a start bit, the data bits, a parity bit when there is a
    // check, and the stop bits. Eight data bits, no parity and one stop bit make 10.
    const long bits = 1 + line.data_bits + (line.check == platform::parity::none ? 0 : 1) + line.stop_bits;
    // Multiplying before dividing keeps the loss below one millisecond. With 10 bits at 9600 baud,
    // a 2000-byte reply would give 2 * 2000 * 10 * 1000 / 9600 = 4166 ms. The decoded baud rate
    // must not be zero.
    const long ms = 2L * static_cast<long>(max_joined_reply) * bits * 1000L / line.baud;
    return static_cast<int>(std::max<long>(limit_now, ms));
}

}  // namespace

// With both ports in use, COM1 is selected last and so talks to the board, while COM2 is left for
// the auxiliary terminal. With COM2 alone, the board is on COM2. The options are changed too:
// com1_used becomes true when neither port was asked for.
void configure_ports(telmor_state& state) {
    telmor_options& o = state.options;
    serial_driver& serial = state.serial;
    if (o.com2_used) {
        // run_command compares this with 2 before it opens the auxiliary terminal; 1 means there
        // is no second port for it. A COM2 that cannot be opened or programmed also brings it back
        // to 1.
        state.aux_port_available = o.com1_used ? 2 : 1;
        if (!serial.serial_set_line(1, o.com2.parameters())) state.aux_port_available = 1;
        serial.serial_select_port(2);
    } else {
        o.com1_used = true;
        state.aux_port_available = 1;
    }
    if (o.com1_used) {
        // A failure here is not acted on at once: the port is selected all the same, and start_up
        // later asks port_open about the active port and shows the message.
        serial.serial_set_line(0, o.com1.parameters());
        serial.serial_select_port(1);
    }
    // This choice must agree with the port selected above, since the reply limit has to follow the
    // rate of the line the board is on.
    const port_settings& board_port = o.com1_used ? o.com1 : o.com2;
    state.link.limits.reply_total_ms = reply_limit_ms(board_port.parameters(), state.link.limits.reply_total_ms);
}

// Used at the start and at the end of a session. It sets the full-screen window itself, so it does
// not depend on the window the last command left.
void show_banner(toolkit::console_context& ui) {
    platform::screen& s = ui.screen();
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, 0x07);
    platform::clear_window(s);
    toolkit::cursor_hide(ui);
    platform::draw_box(s, {18, 7, 57, 16}, banner_lines, 0x1B);
    banner_row(s, 8, banner_name, 0x1F);
    banner_row(s, 9, std::string(banner_width, '.'), 0x1F);
    banner_row(s, 10, "", 0x17);
    banner_row(s, 11, banner_rights, 0x17);
    // Right-aligned to at least 17 and cut at 19 characters: "Free software" has 13, so it gets 4
    // blanks in front, ends at the 27th column of the row and is followed by 11 blanks.
    banner_row(s, 12, "          " + common::right_aligned(text_of(startup_row::rights, ui.language), 17, 19), 0x17);
    banner_row(s, 13, "", 0x17);
    banner_row(s, 14, std::string(banner_width, '.'), 0x1F);
    banner_row(s, 15, "      " + common::right_aligned(text_of(startup_row::title, ui.language), 25, 26), 0x1F);
    // The colour flash: every attribute of 0 to 127 is drawn, a few of them shown.
    for (int attribute = 0; attribute < 128; ++attribute) {
        banner_row(s, 8, banner_name, static_cast<std::uint8_t>(attribute));
        // Waits after attributes 15, 31 and so on up to 127, so eight of them stay for 20 ms each
        // and the flash takes about 160 ms.
        if (attribute % 16 == 15) ui.console.delay(20);
    }
    // The loop leaves the name in attribute 127, so it is drawn once more in its own colours.
    banner_row(s, 8, banner_name, 0x1F);
    platform::set_attribute(s, 0x07);
    platform::go_to(s, 1, 20);
    toolkit::cursor_show(ui);
}

// A silent board costs about two waits of handshake_ms before this gives up. The receiver must
// already be running, or the ETX would not reach the ring.
bool handshake(telmor_state& state) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        send_plain(state.link, cr);
        if (drain_for(state.link, etx, state.link.limits.handshake_ms) == 0) return true;
    }
    return false;
}

void draw_main_screen(toolkit::console_context& ui) {
    platform::screen& s = ui.screen();
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, 0x1F);  // blue background
    platform::clear_window(s);
    platform::draw_box(s, {1, 1, 80, 7}, platform::double_lines, 0x1F);
    platform::draw_box(s, {1, 8, 80, 22}, platform::double_lines, 0x1F);
    platform::set_attribute(s, 0x1E);  // yellow
    // The titles are written over the top lines of the frames, at rows 1 and 8, so the frames have
    // to be drawn first.
    platform::put_text_at(s, 4, 1, text_of(startup_row::registers_title, ui.language));
    platform::put_text_at(s, 4, 8, text_of(startup_row::work_title, ui.language));
    platform::set_attribute(s, 0x1F);
    toolkit::cursor_hide(ui);
}

void start_up(telmor_state& state) {
    toolkit::console_context& ui = state.ui;
    configure_ports(state);
    platform::screen& s = ui.screen();
    platform::reset_screen(s);
    // Has to come before the banner, while the screen still is as reset_screen left it.
    store_initial_screen(s, state.images);
    show_banner(ui);
    // show_banner ends with the cursor shown, which suits the exit but not the pause here.
    toolkit::cursor_hide(ui);
    one_second_pause(ui);

    serial_driver& serial = state.serial;
    // Must be done before the session ends, because serial_restore_vectors puts the settings back
    // only after this mark.
    serial.serial_save_vectors();
    serial.serial_install();
    // Drops what arrived before the handshake, so an old ETX cannot pass for the board's answer.
    serial.serial_flush();
    serial.break_ignore_install();

    const int port = serial.active_port();
    if (!serial.port_open(port)) {
        // No device to talk through: said once, then the program runs as with a silent board.
        const std::string setting = port == 1 ? "TELMOR_COM1" : "TELMOR_COM2";
        // The inner call fills the first %s with the device name and the outer one the second with
        // the variable's name. The text is kept in a local string because the hint screen takes
        // just a view of it.
        const std::string text = common::fill_in(
            common::fill_in(text_of(startup_row::no_serial_device, ui.language), platform::serial_device_name(port)),
            setting);
        show_hint_screen(ui, text);
        state.board_not_ready = true;
    } else if (!handshake(state)) {
        show_hint_screen(ui, text_of(startup_row::not_ready, ui.language));
        state.board_not_ready = true;
    }
    draw_main_screen(ui);
    ui.console.flush();
    if (!state.board_not_ready) {
        // Bytes left over from the handshake would otherwise be read as the start of the register
        // reply.
        serial.serial_flush();
        registers_display(state.link);
    }
}

// screen_redrawn is returned for the commands that take over the screen, stay for those that leave
// it standing; processor_run decides for itself.
after_command run_command(telmor_state& state, command which) {
    switch (which) {
        case command::registers_display: registers_display(state.link); break;
        case command::registers_modify: registers_modify(state.link); break;
        case command::registers_reset: registers_reset(state.link); break;
        case command::memory_dump: memory_dump(state.link); break;
        case command::memory_compare: memory_compare(state.link); break;
        case command::memory_find: memory_find(state.link); break;
        case command::memory_checksum: memory_checksum(state.link); break;
        case command::memory_fill: memory_fill(state.link); break;
        case command::memory_bytes: memory_bytes(state.link); break;
        case command::memory_copy: memory_copy(state.link); break;
        case command::memory_move: memory_move(state.link); break;
        case command::memory_insert: memory_insert(state.link); break;
        case command::memory_assemble: memory_assemble(state.link); break;
        case command::memory_disassemble: memory_disassemble(state.link); break;
        case command::processor_run: return processor_run(state);
        case command::processor_no_real: processor_no_real(state.link); break;
        case command::processor_step: processor_step(state.link); break;
        case command::processor_trace: processor_trace(state); break;
        case command::processor_reset: processor_reset(state.link); break;
        case command::breakpoint_append: breakpoint_append(state.link); break;
        case command::breakpoint_display: breakpoint_display(state.link); break;
        case command::breakpoint_delete: breakpoint_delete(state.link); break;
        case command::breakpoint_clear: breakpoint_clear(state.link); break;
        case command::system_estate: system_estate(state.link); break;
        case command::time_set: time_set(state.link); break;
        case command::time_display: time_display(state.link); break;
        case command::time_stop: time_stop(state.link); break;
        case command::files_receive: files_receive(state); break;
        case command::files_transmit: files_transmit(state); break;
        case command::files_display: files_display(state); break;
        case command::processor_display_trace: processor_display_trace(state); break;
        case command::system_calculator: run_calculator(state.ui, state.calculator); break;
        case command::processor_connect: monitor_terminal(state, false); return after_command::screen_redrawn;
        case command::system_monitor: monitor_terminal(state, true); return after_command::screen_redrawn;
        case command::system_shell: system_shell(state); return after_command::screen_redrawn;
        case command::system_aux_terminal:
            // Leaves the switch and returns stay, as the screen has not been touched.
            if (state.aux_port_available != 2) break;  // no second port: the item does nothing
            aux_terminal(state);
            return after_command::screen_redrawn;
    }
    return after_command::stay;
}

// The receiver is stopped before the devices are closed under it, and the break keys stay ignored
// until the settings are back.
void end_session(telmor_state& state) {
    state.serial.serial_remove();
    state.serial.serial_restore_vectors();
    state.serial.break_ignore_remove();
    show_banner(state.ui);
    // Comes after the banner, which sets attributes of its own.
    platform::set_attribute(state.ui.screen(), platform::default_attribute);
}

std::string console_refusal(platform::open_failure failure, common::language lang) {
    // A failure other than the two named falls to the general message.
    const startup_row row = failure == platform::open_failure::not_a_terminal      ? startup_row::not_a_terminal
                            : failure == platform::open_failure::cannot_place_cursor ? startup_row::cursor_not_placed
                                                                                     : startup_row::terminal_not_set_up;
    // getenv gives null when TERM is unset, and a null pointer must not be made into a string, so
    // an empty text stands in. The not_a_terminal row has no %s and does not show it.
    const char* type = std::getenv("TERM");
    return common::fill_in(text_of(row, lang), type != nullptr ? type : "");
}

}  // namespace targetlink
