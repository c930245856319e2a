// The System menu's board scripts: Estate and the three Time commands.
#include <array>
#include <string>

#include "targetlink/board_commands.h"
#include "targetlink/board_errors.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/screen_areas.h"

namespace targetlink {
namespace {

// A marker of the Estate reply and the text it chooses.
struct estate_choice {
    // The board sends a code in place of a wording, and the text shown for it comes from the
    // command texts in the user's language.
    std::string_view marker;
    command_text text;
};
constexpr std::array<estate_choice, 3> parity_choices = {{
    {.marker = "#M01#", .text = command_text::no_parity},
    {.marker = "#M02#", .text = command_text::even_parity},
    {.marker = "#M03#", .text = command_text::odd_parity},
}};
constexpr std::array<estate_choice, 2> stop_bit_choices = {{
    {.marker = "#M04#", .text = command_text::two_stop_bits},
    {.marker = "#M05#", .text = command_text::one_stop_bit},
}};

// Gives the first entry whose marker occurs anywhere in the line, or null when none does. The
// pointer leads into the array passed in, so that array must outlive it; the two tables here are
// constants.
template <std::size_t N>
const estate_choice* choice_in(std::string_view line, const std::array<estate_choice, N>& choices) {
    for (const estate_choice& c : choices) {
        if (line.find(c.marker) != std::string_view::npos) return &c;
    }
    return nullptr;
}

// The first line of a reply, without its line end.
std::string_view first_line(std::string_view reply) {
    // The result is a view into the reply's buffer and has to be used before the next read_reply
    // into the same buffer.
    std::string_view line = reply_lines(reply, 1, 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

void system_estate(board_link& link) {
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    if (!board_ready(link)) return;
    send_line(link, "e");
    reply_of<listing_reply_size> reply;
    read_reply(link, etx, reply);
    clear_work_area(ui);
    if (lost_popup(link)) return;
    const auto line = [&](int n) { return reply_lines(reply.view(), 1, n); };
    const estate_choice* parity = choice_in(line(16), parity_choices);
    const estate_choice* stop_bits = choice_in(line(18), stop_bit_choices);
    if (parity == nullptr || stop_bits == nullptr || line(22).empty()) {
        error_popup(ui, protocol_text(protocol_message::unexpected_reply, ui.language));
        return;
    }
    const auto text_at = [&](int column, int row, command_text text) {
        platform::put_text_at(s, column, row, text_of(link, text));
    };
    platform::go_to(s, 3, 1);
    // Printing goes on from the cursor, so a value and the label after it join up without a column
    // being worked out.
    print_clean(s, line(13));
    platform::go_to(s, 32, 1);
    print_clean(s, line(14));
    text_at(3, 3, command_text::channel);
    print_clean(s, line(15));
    text_at(36, 3, command_text::bauds);
    text_at(3, 4, parity->text);
    platform::go_to(s, 3, 5);
    print_clean(s, line(17));
    platform::put_text(s, text_of(link, command_text::bits_per_character));
    text_at(3, 6, stop_bits->text);
    platform::go_to(s, 3, 8);
    print_clean(s, line(19));
    platform::put_text(s, text_of(link, command_text::kbytes_ram));
    text_at(3, 9, command_text::user_memory);
    print_clean(s, line(20));
    platform::put_text(s, text_of(link, command_text::to));
    print_clean(s, line(21));
    print_clean(s, line(22));
    platform::put_text(s, text_of(link, command_text::bytes));
}

void time_set(board_link& link) {
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    if (!board_ready(link)) return;
    send_line(link, "sh");
    reply_of<time_reply_size> reply;
    read_reply(link, etx, reply);
    clear_work_area(ui);
    if (lost_popup(link)) return;
    platform::put_text_at(s, 3, 1, text_of(link, command_text::actual_time));
    print_board_text(s, first_line(reply.view()));
    toolkit::cursor_show(ui);
    // Asks again as long as the board answers with #M11#. The lost link is tested first, since a
    // failed read need not have replaced the old reply and the loop might not end.
    do {
        std::string time;
        // Esc sends an empty time, which the board takes as "keep the time".
        if (input_field(ui, 3, 2, text_of(link, command_text::new_time), time, 8) == 0) time.clear();
        send_line(link, time);
        read_reply(link, etx, reply);
    } while (!link.lost && find_text(reply.view(), "#M11#"));
    toolkit::cursor_hide(ui);
    // Tells the user if the link was lost inside the loop; the earlier check covers just the first
    // reply.
    lost_popup(link);
}

// Shows the time on the message line and leaves the work area as it was.
void time_display(board_link& link) {
    toolkit::console_context& ui = link.ui;
    if (!board_ready(link)) return;
    send_line(link, "vh");
    reply_of<time_reply_size> reply;
    read_reply(link, etx, reply);
    if (lost_popup(link)) return;
    const platform::window_state saved = toolkit::save_window(ui);
    platform::screen& s = ui.screen();
    platform::set_window(s, message_line);
    platform::set_attribute(s, prompt_attribute);
    platform::put_text_at(s, 1, 1, text_of(link, command_text::actual_time));
    print_board_text(s, first_line(reply.view()));
    // The window is given back before the wait; the time stays readable until a key is pressed and
    // the line is cleared.
    toolkit::restore_window(ui, saved);
    ui.console.get_key();
    clear_message_line(ui);
}

void time_stop(board_link& link) {
    if (!board_ready(link)) return;
    send_line(link, "pr");
    // Nothing of the answer is shown, so it is enough to wait for the ETX that ends it.
    wait_for(link, etx);
    lost_popup(link);
}

}  // namespace targetlink
