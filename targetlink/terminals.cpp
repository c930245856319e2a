#include "targetlink/terminals.h"

#include <chrono>
#include <memory>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/screen_areas.h"
#include "targetlink/startup.h"
#include "targetlink/terminal_output.h"
#include "targetlink/transfer_texts.h"

namespace targetlink {
namespace {

constexpr std::uint8_t monitor_attribute = 0x02;  // green on black
constexpr std::uint8_t run_attribute = 0x03;      // cyan on black
constexpr std::uint8_t aux_attribute = 0x07;      // grey on black
constexpr std::uint8_t warning_attribute = 0x70;
constexpr platform::rect hint_row = {1, 25, 80, 25};
// With nothing to do the loop sleeps on the ring this long: a byte wakes it at
// once, a key is seen within it.
constexpr std::chrono::milliseconds idle_wait{5};
// Bytes shown in a row before the keyboard is looked at again.
constexpr int bytes_per_key_look = 256;

// The register and work areas of the main screen, kept while a terminal has the screen.
struct main_areas {
    platform::saved_rect registers;
    platform::saved_rect work;
};

std::unique_ptr<main_areas> save_main_areas(toolkit::console_context& ui) {
    auto saved = std::make_unique<main_areas>();
    toolkit::save_area(ui, register_area, saved->registers);
    toolkit::save_area(ui, work_area, saved->work);
    return saved;
}

// The main screen drawn afresh, the two areas as they were.
void redraw_main(toolkit::console_context& ui, const main_areas& saved) {
    draw_main_screen(ui);
    toolkit::restore_area(ui, saved.registers);
    toolkit::restore_area(ui, saved.work);
    ui.console.flush();
}

// Bytes the terminals never show: STX, ETX and the flow-control pair.
bool hidden(std::uint8_t byte) { return byte == 0x02 || byte == 0x03 || byte == xon || byte == xoff; }

void put_text(toolkit::console_context& ui, std::string_view bytes, std::uint8_t attribute) {
    for (char c : bytes) terminal_put(ui, static_cast<std::uint8_t>(c), attribute);
}

// The line's bytes and the keys until Alt-Q. With a capture, the monitor
// terminal's bytes go to it as well and Alt-C opens its dialog.
void terminal_loop(telmor_state& state, std::uint8_t attribute, bool with_capture) {
    toolkit::console_context& ui = state.ui;
    serial_driver& serial = state.serial;
    for (;;) {
        bool busy = false;
        for (int i = 0; i < bytes_per_key_look; ++i) {
            const int got = serial.serial_read();
            if (got < 0) break;
            busy = true;
            const auto byte = static_cast<std::uint8_t>(got);
            if (hidden(byte)) continue;
            terminal_put(ui, byte, attribute);
            if (with_capture) capture_byte(state.link, state.capture, byte);
        }
        if (const std::optional<platform::key_code> key = ui.console.poll_key()) {
            busy = true;
            if (*key == platform::key::alt_q) return;
            if (with_capture && *key == platform::key::alt_c) {
                capture_dialog(state.link, state.capture);
                platform::set_attribute(ui.screen(), attribute);
            } else if (*key == platform::key::ctrl_c && serial.break_keys() == break_mode::to_board) {
                serial.break_to_board();
            } else {
                serial.serial_send(platform::key_character(*key));
            }
        }
        ui.console.maybe_flush();
        if (!busy) serial.ring().wait_for_byte(idle_wait);
    }
}

// The monitor terminal's hint on row 25 for a second.
void show_hint(toolkit::console_context& ui) {
    auto row = std::make_unique<platform::saved_rect>();
    toolkit::save_area(ui, hint_row, *row);
    const platform::window_state window = toolkit::save_window(ui);
    platform::set_window(ui.screen(), hint_row);
    platform::set_attribute(ui.screen(), capture_attribute);
    platform::clear_window(ui.screen());
    platform::put_text(ui.screen(), transfer_message(transfer_text::terminal_hint, ui.language));
    ui.console.delay(1000);
    toolkit::restore_area(ui, *row);
    toolkit::restore_window(ui, window);
}

// The readiness probe without its pop-up; then the board is put in its
// dialogue for a person, and a CR brings its prompt.
void probe_board(telmor_state& state) {
    board_link& link = state.link;
    link.lost = false;
    serial_driver::pause(link.limits.ready_pause_ms);
    link.serial.serial_flush();
    send_plain(link, cr);
    reply_of<5> answer;
    read_burst(link, 4, answer);
    if (answer.view() == ready_prompt) {
        send_text(link, "idioH\r");
        wait_for(link, etx);
        send_text(link, "\r");
    }
    if (answer.view() != ready_prompt || link.lost) {
        put_text(state.ui, platform::utf8_to_cp437(transfer_message(transfer_text::attention_not_ready, state.ui.language)),
                 warning_attribute);
        console_bell(state.ui);
        put_text(state.ui, "\r\n", monitor_attribute);
    }
    link.lost = false;  // the terminal itself never waits for the board
    platform::set_attribute(state.ui.screen(), monitor_attribute);
}

}  // namespace

void monitor_terminal(telmor_state& state, bool readiness_probe) {
    toolkit::console_context& ui = state.ui;
    const std::unique_ptr<main_areas> saved = save_main_areas(ui);
    switch_screen(ui, state.images, screen_image::main, screen_image::monitor);
    platform::set_attribute(ui.screen(), monitor_attribute);
    show_hint(ui);
    toolkit::cursor_show(ui);
    if (readiness_probe) probe_board(state);
    state.serial.break_to_board_install();
    terminal_loop(state, monitor_attribute, true);
    capture_end(state.link, state.capture);
    state.serial.break_to_board_remove();
    switch_screen(ui, state.images, screen_image::monitor, screen_image::main);
    redraw_main(ui, *saved);
}

void run_terminal(telmor_state& state) {
    toolkit::console_context& ui = state.ui;
    const std::unique_ptr<main_areas> saved = save_main_areas(ui);
    switch_screen(ui, state.images, screen_image::main, screen_image::monitor);
    platform::set_attribute(ui.screen(), run_attribute);
    toolkit::cursor_show(ui);
    state.serial.break_to_board_install();
    terminal_loop(state, run_attribute, false);
    state.serial.break_to_board_remove();
    switch_screen(ui, state.images, screen_image::monitor, screen_image::main);
    redraw_main(ui, *saved);
    serial_driver& serial = state.serial;
    serial.serial_remove();
    serial.serial_select_port(1);
    serial.serial_install();
    serial.serial_flush();
}

void aux_terminal(telmor_state& state) {
    if (state.aux_port_available != 2) return;
    toolkit::console_context& ui = state.ui;
    serial_driver& serial = state.serial;
    const std::unique_ptr<main_areas> saved = save_main_areas(ui);
    switch_screen(ui, state.images, screen_image::main, screen_image::aux);
    toolkit::cursor_show(ui);
    platform::set_attribute(ui.screen(), aux_attribute);
    serial.serial_select_port(2);
    serial.serial_install();
    serial.serial_flush();
    serial.break_to_board_install();
    terminal_loop(state, aux_attribute, false);
    serial.break_to_board_remove();
    switch_screen(ui, state.images, screen_image::aux, screen_image::main);
    toolkit::cursor_hide(ui);
    redraw_main(ui, *saved);
    serial.serial_remove();
    serial.serial_select_port(1);
    serial.serial_install();
    serial.serial_flush();
}

}  // namespace targetlink
