// The Processor menu's scripts: Run, No_real, Step, Trace and Reset.
#include <string>

#include "targetlink/board_commands.h"
#include "targetlink/board_errors.h"
#include "targetlink/input_dialogs.h"
#include "targetlink/menu_texts.h"
#include "targetlink/screen_areas.h"
#include "targetlink/terminals.h"

namespace targetlink {
namespace {

void running_notice(board_link& link) {
    toolkit::cursor_hide(link.ui);
    notice(link.ui, text_of(link, command_text::running));
}

// The work area cleared, the cursor hidden, "System not ready" when the board
// stopped answering on the way.
void cancel(board_link& link) {
    platform::clear_window(link.ui.screen());
    toolkit::cursor_hide(link.ui);
    lost_popup(link);
}

std::string_view starting_address(const board_link& link) {
    return menu_message(menu_text::starting_address, link.ui.language);
}

// "Starting address: " at (3, 2), asked until it ends with hexadecimal text;
// false when it ends with an empty field.
bool ask_start(board_link& link, std::string& address) {
    return ask_address(link.ui, 3, 2, starting_address(link), address);
}

// The board stopped answering before the program started: nothing to follow.
bool lost_before_run(board_link& link) {
    if (!lost_popup(link)) return false;
    toolkit::cursor_hide(link.ui);
    return true;
}

// True for "0" and "0000", false for "0010". Empty text also counts as all zero, so processor_step
// puts in its default of "1" before asking.
bool all_zero(std::string_view hex) { return hex.find_first_not_of('0') == std::string_view::npos; }

}  // namespace

// Collects the user's answers first, then plays them to the board one at a time, waiting for ETX
// after each prompt. With breakpoints the program is followed from the main screen until
// wait_run_end returns; without them the run terminal takes over the screen, and the result tells
// menu_loop to start again at the top bar.
after_command processor_run(telmor_state& state) {
    board_link& link = state.link;
    toolkit::console_context& ui = link.ui;
    if (!usual_opening(link)) return after_command::stay;
    const std::optional<char> from = ask_address_or_pc(ui, 1);
    if (!from) {
        cancel(link);
        return after_command::stay;
    }
    std::string address;
    if (*from == 'A' && !ask_start(link, address)) {
        send_plain(link, cr);
        cancel(link);
        return after_command::stay;
    }
    std::string answer;
    // A zero from input_field counts as no, and the short circuit keeps front() from being called
    // on an empty answer.
    const bool with_breakpoints =
        input_field(ui, 3, 3, text_of(link, command_text::set_breakpoints), answer, 1) != 0 &&
        upper_case(static_cast<std::uint8_t>(answer.front())) == static_cast<std::uint8_t>(letters_of(ui.language).yes);
    if (!with_breakpoints) {
        send_text(link, "idioH\r");  // the user talks to the board in the run terminal
        wait_for(link, etx);
    }
    send_line(link, "g");
    wait_for(link, etx);
    send_plain(link, static_cast<std::uint8_t>(*from));
    wait_for(link, etx);
    if (*from == 'A') {
        send_line(link, address);
        wait_for(link, etx);
    }
    // Checked before the last key is sent, so a lost board gives its pop-up here and neither the
    // run terminal nor the running notice appears.
    if (lost_before_run(link)) return after_command::stay;
    if (!with_breakpoints) {
        send_plain(link, cr);
        run_terminal(state);
        toolkit::cursor_hide(ui);
        return after_command::screen_redrawn;
    }
    running_notice(link);
    send_echoed(link, 's');
    wait_run_end(link);
    return after_command::stay;
}

// Unlike processor_run, this sends its command before asking for the address, so the board is
// already in its dialog while the user types. With 'P' there is no address to ask for and the run
// starts at once.
void processor_no_real(board_link& link) {
    if (!usual_opening(link)) return;
    const std::optional<char> from = ask_address_or_pc(link.ui, 1);
    if (!from) return cancel(link);
    send_line(link, "G");
    wait_for(link, etx);
    if (*from == 'P') {
        running_notice(link);
        send_plain(link, 'P');
        return wait_run_end(link);
    }
    const std::string address = hex_field(link.ui, 3, 2, starting_address(link), 6);
    send_plain(link, 'A');
    wait_for(link, etx);
    // The board has been told 'A' and expects an address; a bare CR answers it before the command
    // is dropped.
    if (address.empty()) {
        send_plain(link, cr);
        return cancel(link);
    }
    if (lost_before_run(link)) return;
    running_notice(link);
    send_line(link, address);
    wait_run_end(link);
}

// Each pass reads one reply, shows the executed instruction and the registers, and sends the next
// step count, which brings the reply for the next pass. The loop ends on a count of zero, a lost
// link, a reply that fails its check or one without the register marker; all of these reach the
// closing lost_popup.
void processor_step(board_link& link) {
    if (!usual_opening(link)) return;
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    const std::optional<char> from = ask_address_or_pc(ui, 1);
    if (!from) return cancel(link);
    std::string address;
    // Nothing of the step command has been sent yet, so cancelling here needs no answer to the
    // board.
    if (*from == 'A' && !ask_start(link, address)) return cancel(link);
    send_line(link, "t");
    wait_for(link, etx);
    send_plain(link, static_cast<std::uint8_t>(*from));
    if (*from == 'A') {
        wait_for(link, etx);
        send_line(link, address);
    }
    platform::go_to(s, 1, 3);
    for (;;) {
        // A fresh buffer for each pass, so the marker search cannot find registers left from the
        // step before.
        reply_of<listing_reply_size> reply;
        read_reply(link, etx, reply);
        // The lost flag is tested first, so a reply cut short by a silent board is not checked as
        // if it were whole.
        if (link.lost || !check_reply(link, reply.view())) break;
        const auto marker = find_text(reply.view(), registers_marker);
        if (!marker) {
            // The board's own words (an abort, a refused count) are shown, not cut into registers.
            error_popup(ui, protocol_text(protocol_message::unexpected_reply, ui.language));
            break;
        }
        const std::string_view block = reply.view().substr(*marker);
        // Goes back to the start of the line, overwrites it with blanks and begins again two
        // columns in, so the instruction does not mix with older text.
        platform::put_cp437(s, "\r                        \r  ");
        std::string_view executed = reply_lines(block, 1, 7);
        if (executed.ends_with('\r')) executed.remove_suffix(1);
        print_board_text(s, executed);
        platform::put_cp437(s, "\r\n");
        show_register_lines(ui, block);
        std::string steps = hex_field(ui, 0, 0, text_of(link, command_text::steps), 4);
        // An empty field means a single step, so Enter alone walks through the program.
        if (steps.empty()) steps = "1";
        send_line(link, steps);
        // Tested after sending, so the board receives the zero count too before the loop ends.
        if (all_zero(steps)) break;
    }
    toolkit::cursor_hide(ui);
    lost_popup(link);
}

// Answers the board's trace dialog in its order: condition address, counter and position, then the
// start. An empty condition address is still sent, as a bare line, and skips counter and position.
// The start question accepts the letters of the user's language, but the board is sent 'A' or 'P'.
void processor_trace(telmor_state& state) {
    board_link& link = state.link;
    toolkit::console_context& ui = link.ui;
    platform::screen& s = ui.screen();
    if (!board_ready(link)) return;
    send_line(link, "T");
    wait_for(link, etx);
    clear_work_area(ui);
    toolkit::cursor_show(ui);
    platform::put_text(s, text_of(link, command_text::trace_condition));

    const std::string address = hex_field(ui, 4, 2, text_of(link, command_text::address_capital), 6);
    send_line(link, address);
    wait_for(link, etx);
    if (!address.empty()) {
        send_line(link, hex_field(ui, 3, 3, text_of(link, command_text::counter), 6));
        wait_for(link, etx);
        std::string position;
        // Asks again until the single character is 0, 1 or 2: "3" gives npos, which is not 0, and
        // an empty field is caught by the first test.
        while (input_field(ui, 3, 4, text_of(link, command_text::trace_position), position, 1) == 0 ||
               position.find_first_of("012") != 0) {
        }
        send_line(link, position);
        wait_for(link, etx);
    }

    const answer_letters& letters = letters_of(ui.language);
    // The board is waiting for its start choice by now, so it is answered with 'A' and an empty
    // address before the work area is cleared.
    const auto cancel_trace = [&] {
        send_plain(link, 'A');
        wait_for(link, etx);
        send_plain(link, cr);
        cancel(link);
    };
    char from = 0;
    // Any other letter leaves `from` at 0 and the question is put again; only an empty field
    // cancels.
    for (std::string answer; from == 0;) {
        if (input_field(ui, 2, 6, menu_message(menu_text::address_or_pc, ui.language), answer, 1) == 0)
            return cancel_trace();
        const std::uint8_t letter = upper_case(static_cast<std::uint8_t>(answer.front()));
        if (letter == static_cast<std::uint8_t>(letters.address)) from = 'A';
        else if (letter == static_cast<std::uint8_t>(letters.pc)) from = 'P';
    }
    if (from == 'A') {
        const std::string start = hex_field(ui, 3, 7, starting_address(link), 6);
        // 'A' must not have been sent yet at this point, because cancel_trace sends it itself.
        if (start.empty()) return cancel_trace();
        send_plain(link, 'A');
        wait_for(link, etx);
        if (lost_before_run(link)) return;
        running_notice(link);
        send_line(link, start);
    } else {
        if (lost_before_run(link)) return;
        running_notice(link);
        send_plain(link, 'P');
    }
    wait_run_end(link);
    // Reached only after the start has been sent; a cancelled trace leaves the flag as it was.
    state.trace_pending = true;
}

void processor_reset(board_link& link) {
    send_plain(link, etx);  // stops whatever the board runs
    if (!board_ready(link)) return;
    notice(link.ui, text_of(link, command_text::system_reset));
    send_text(link, "reset\r");
    wait_for(link, etx);
    send_echoed(link, cr);
    wait_for(link, etx);
    // Removes the reset notice before a possible pop-up. The registers are then read again, since
    // those on screen date from before the reset.
    clear_message_line(link.ui);
    if (lost_popup(link)) return;
    registers_display(link);
}

}  // namespace targetlink
