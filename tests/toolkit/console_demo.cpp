// A small program that shows the console toolkit on the terminal: a frame, a
// field, the key codes of the keys pressed, the status box and a question.
// The terminal test drives it in tmux; it is handy by hand too:
//   build/bin/console_demo [pid-file]
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/process.h"
#include "platform/terminal_console.h"
#include "toolkit/toolkit.h"

namespace {

std::string hex4(platform::key_code k) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", k);
    return text;
}

// What a run loop does: draw after every step, show the screen now and then,
// poll the keyboard between steps.
void run_until_key(platform::terminal_console& con) {
    platform::screen& s = con.display();
    platform::set_window(s, platform::rect{19, 6, 61, 14});
    platform::set_attribute(s, 0x1A);
    for (unsigned long step = 0;; ++step) {
        platform::put_text_at(s, 2, 7, "Running, step " + std::to_string(step));
        con.maybe_flush();
        if (const auto k = con.poll_key()) {
            platform::put_text_at(s, 2, 7, "Stopped by " + hex4(*k) + "                  ");
            return;
        }
    }
}

int run(platform::terminal_console& con) {
    toolkit::console_context ctx{con, common::language::english};
    platform::screen& s = con.display();
    platform::set_attribute(s, 0x07);
    platform::clear_window(s);
    toolkit::draw_frame(ctx, 19, 6, 61, 14, toolkit::single_frame, "CONSOLE DEMO");
    platform::set_attribute(s, 0x17);
    platform::put_text_at(s, 2, 2, "Keys show their codes here.");
    platform::put_text_at(s, 2, 3, "S: status  R: run  X: shell  Q: quit");
    platform::put_text_at(s, 2, 4, "Adreça ÀÉ ░▒▓ █");

    toolkit::open_window(ctx, toolkit::dialog_area, toolkit::no_frame, "");
    platform::clear_window(s);
    toolkit::title_line(ctx, "FIELD");
    std::string address;
    toolkit::read_field(ctx, 5, 3, address, 6, toolkit::field_class::hex_digits, "Initial address: ", true);
    platform::put_text_at(s, 40, 3, "Got " + (toolkit::field_cancelled(address) ? std::string("ESC") : address));

    for (;;) {
        const platform::key_code k = con.get_key();
        platform::set_window(s, platform::rect{19, 6, 61, 14});
        platform::set_attribute(s, 0x1E);
        platform::put_text_at(s, 2, 6, "Key " + hex4(k) + "   ");
        toolkit::open_window(ctx, toolkit::dialog_area, toolkit::no_frame, "");
        const int c = platform::key_character(k) & 0xDF;
        if (c == 'S') toolkit::show_status(ctx, common::status::file_cannot_be_opened, "");
        if (c == 'R') run_until_key(con);
        if (c == 'X') platform::run_command_interpreter(con);
        if (c == 'Q') {
            const int answer = toolkit::ask_key(ctx, "Quit (Y/N)?", toolkit::yes_no_rows, toolkit::yes_no_table);
            if (toolkit::is_yes(ctx, answer)) return 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        if (std::FILE* f = std::fopen(argv[1], "w")) {
            std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
            std::fclose(f);
        }
    }
    platform::terminal_console con;
    if (con.open() != platform::open_failure::none) {
        std::fprintf(stderr, "console_demo: needs a full-screen terminal on standard input and output\n");
        return 1;
    }
    const int result = run(con);
    con.close();
    return result;
}
