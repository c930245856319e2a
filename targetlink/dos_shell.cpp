/*
 * Lends the serial line and the screen to a command interpreter and takes both back when it ends.
 * The driver is removed before the interpreter starts and installed again only after the ports are
 * configured from the freshly read options. The two saved areas live on the heap across the run.
 */
#include "targetlink/dos_shell.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/language.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "targetlink/screen_areas.h"
#include "targetlink/startup.h"

namespace targetlink {

void system_shell(telmor_state& state) {
    toolkit::console_context& ui = state.ui;
    serial_driver& serial = state.serial;
    serial.serial_remove();
    serial.serial_restore_vectors();
    serial.break_ignore_remove();

    auto registers = std::make_unique<platform::saved_rect>();
    auto work = std::make_unique<platform::saved_rect>();
    toolkit::save_area(ui, register_area, *registers);
    toolkit::save_area(ui, work_area, *work);
    platform::screen& s = ui.screen();
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, platform::default_attribute);
    toolkit::cursor_show(ui);
    platform::clear_window(s);

    platform::run_command_interpreter(ui.console);

    // The command line again, with IDIOMA as it is now: the shell may have changed it.
    const std::vector<std::string_view> arguments(state.arguments.begin(), state.arguments.end());
    const std::optional<std::string> idioma = common::idioma_from_environment();
    const telmor_options options =
        parse_command_line(arguments, idioma ? std::optional<std::string_view>(*idioma) : std::nullopt);
    // When the new reading shows the usage, the old options and language stay in force, and the
    // ports are set up from them.
    if (!options.show_usage) {  // the line was good at start; only IDIOMA can differ
        state.options = options;
        ui.language = options.language;
    }
    configure_ports(state);
    serial.serial_save_vectors();
    serial.serial_install();
    serial.serial_flush();
    serial.break_ignore_install();

    // Drawn before the saved areas go back, which would otherwise be painted over. They return as
    // they were saved, so their text keeps its old language.
    draw_main_screen(ui);
    toolkit::restore_area(ui, *registers);
    toolkit::restore_area(ui, *work);
    ui.console.flush();
}

}  // namespace targetlink
