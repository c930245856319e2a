// voskar's I/O ports: hooks, ports window, the I/O PORTS dialogs, map file records.
#include "simulator/ui/ports.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/dos_files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/windows.h"

namespace ui {
namespace {

namespace st = common::status;

// The catalog of the ports module: Catalan, Spanish, English, French. A "%s"
// takes the value the text names (an address, a byte).
constexpr std::array<common::catalog_row, 32> texts{{
    {{"LECTURA DE PORT D'E/S",
      "LECTURA DE PUERTO DE E/S",
      "I/O PORT READING",
      "LECTURE DE PORT D'E/S"}},  // 0
    {{"Llegint el port de l'adreça %s. Entreu el valor: $",
      "Leyendo el puerto de la dirección %s. Entre el valor: $",
      "Reading port address %s. Enter value: $",
      "Lecture du port d'adresse %s. Entrez la valeur : $"}},
    {{"PORTS D'E/S",
      "PUERTOS DE E/S",
      "I/O PORTS",
      "PORTS D'E/S"}},
    {{"Premeu una tecla...",
      "Pulse una tecla...",
      "Press a key...",
      "Tapez une touche..."}},
    {{" ADREÇ.   TIPUS  cont.    ADREÇ.   TIPUS  cont.",
      " DIREC.   TIPO   cont.    DIREC.   TIPO   cont.",
      " ADDRS.   TYPE   cont.    ADDRS.   TYPE   cont.",
      " ADRES.   TYPE   cont.    ADRES.   TYPE   cont."}},
    {{"PORTS ASSIGNATS",
      "PUERTOS ASIGNADOS",
      "ASSIGNED PORTS",
      "PORTS ASSIGNÉS"}},  // 5
    {{"Entreu l'adreça del port : ",
      "Entre la dirección del puerto : ",
      "Enter the port address : ",
      "Entrez l'adresse du port : "}},
    {{"No es permet cap port a l'adreça 0.",
      "No se permite un puerto en la dirección 0.",
      "Port at address 0 is not allowed.",
      "Un port à l'adresse 0 n'est pas permis."}},
    {{"La memòria ha d'estar assignada !",
      "La memoria debe estar asignada !",
      "Memory must be mapped !",
      "La mémoire doit être assignée !"}},
    // The field of the answer is at column 41: each prompt, with the three
    // characters of the current type after it, ends before.
    {{"Tipus port (1=IN, 2=OUT, 3=I/O): ",
      "Tipo (1=IN, 2=OUT, 3=I/O): ",
      "Port type (1=IN, 2=OUT, 3=I/O): ",
      "Type (1=IN, 2=OUT, 3=I/O): "}},
    {{"No es permeten ports OUT en memòria ROM.",
      "No se permiten puertos OUT en memoria ROM.",
      "OUT ports not allowed in ROM memory.",
      "Ports OUT interdits en mémoire ROM."}},  // 10
    {{"Mostrar-lo a la finestra (S/N)?",
      "¿Mostrarlo en la ventana (S/N)?",
      "Display it in window (Y/N)?",
      "L'afficher dans la fenêtre (O/N)?"}},
    {{"ESBORRAT DE PORTS",
      "BORRADO DE PUERTOS",
      "PORTS ERASING",
      "EFFACEMENT DE PORTS"}},
    {{"Adreça del port (* = Tots): ",
      "Dirección del puerto (* = Todos): ",
      "Enter port address (* = All): ",
      "Adresse du port (* = Tous) : "}},
    {{"Confirmeu l'acció (S/N)?",
      "¿Confirma la acción (S/N)?",
      "Confirm action (Y/N)?",
      "Confirmez l'action (O/N)?"}},
    {{"El port",
      "El puerto",
      "The port",
      "Le port"}},  // 15
    {{"no existeix !",
      "no existe !",
      "does not exist !",
      "n'existe pas !"}},
    {{"PORTS A MOSTRAR",
      "PUERTOS A MOSTRAR",
      "PORTS TO DISPLAY",
      "PORTS A AFFICHER"}},
    {{"Entreu l'adreça del port: ",
      "Entre la dirección del puerto: ",
      "Enter the port address: ",
      "Entrez l'adresse du port : "}},
    {{"Aquest port no existeix !",
      "Este puerto no existe !",
      "This port doesn't exist !",
      "Ce port n'existe pas !"}},
    {{"Aquest port no és a la finestra. El voleu posar-hi (S/N) ? ",
      "Este puerto no está en la ventana. ¿Quiere ponerlo (S/N) ? ",
      "This port is not in the window. Do you want to place it (Y/N) ? ",
      "Ce port n'est pas dans la fenêtre. Voulez-vous l'y placer (O/N) ? "}},  // 20
    {{"Aquest port és a la finestra. El voleu treure (S/N) ? ",
      "Este puerto está en la ventana. ¿Quiere quitarlo (S/N) ? ",
      "This port is in the window. Do you want to remove it (Y/N) ? ",
      "Ce port est dans la fenêtre. Voulez-vous l'enlever (O/N) ? "}},
    {{"ATENCIO: abans n'heu d'amagar algun !",
      "ATENCION: antes oculte alguno !",
      "CAUTION: Hide any, first !",
      "ATTENTION : masquez-en un d'abord !"}},
    {{"INICIALITZACIO DE PORTS",
      "INICIALIZACION DE PUERTOS",
      "PORT INITIALIZATION",
      "INITIALISATION DE PORTS"}},
    {{"Port no definit.",
      "Puerto no definido.",
      "Undefined port.",
      "Port non défini."}},
    {{"Valor hexadecimal: $",
      "Valor hexadecimal: $",
      "Enter hex value: $",
      "Valeur hexadécimale : $"}},  // 25
    {{"PORTS - PILA",
      "PUERTOS - PILA",
      "PORTS - STACK",
      "PORTS - PILE"}},
    {{"Voleu passar a la finestra de ports (S/N)?",
      "¿Quiere pasar a la ventana de puertos (S/N)?",
      "Do you want to switch to port window (Y/N)?",
      "Voulez-vous passer à la fenêtre des ports (O/N)?"}},
    {{"No es poden desar els ports.",
      "No se pueden guardar los puertos.",
      "Can't save the ports.",
      "Impossible d'enregistrer les ports."}},
    {{"No es pot crear el port %s.",
      "No se puede crear el puerto %s.",
      "Can't create %s port.",
      "Impossible de créer le port %s."}},
    {{"*** El valor $%s s'ha escrit al port $%s",
      "*** El valor $%s se ha escrito en el puerto $%s",
      "*** The value $%s has been written into port $%s",
      "*** La valeur $%s a été écrite dans le port $%s"}},  // 30
    {{"*** El valor $%s s'ha llegit del port $%s",
      "*** El valor $%s se ha leído del puerto $%s",
      "*** The value $%s has been read from port $%s",
      "*** La valeur $%s a été lue dans le port $%s"}},
}};
// The enumerators of port_text serve as row indexes, so a row and its enumerator must be added
// together and at the same place. The check compares only the counts; two rows in the wrong order
// would still pass.
static_assert(texts.size() == static_cast<std::size_t>(port_text::read_trace) + 1);

// The I/O PORTS frame: its inside, and the rectangle saved under it (the frame itself).
constexpr platform::rect frame_inside{16, 6, 64, 17};
// One cell larger than frame_inside on each side, so that the border is saved as well; the two
// rectangles must change together.
constexpr platform::rect frame_area{15, 5, 65, 18};
constexpr std::uint8_t listing_attribute = 0x13;
constexpr int listing_rows = 8;                 // rows 4 to 11 of each column
// Two columns of eight rows make a page of 16 ports.
constexpr int listing_ports = 2 * listing_rows;
// Being smaller than the page of 16, it keeps the changed port in view: a port at position 20 is
// listed on a page of 8 to 23, with three neighbours after it.
constexpr int redraw_back = 12;                 // a changed port is listed from 12 before it
constexpr int address_field = 6;
constexpr int value_field = 2;
constexpr int type_field_column = 41;
constexpr int press_key_column = 30;
constexpr int press_key_row = 12;
constexpr std::string_view listing_dashes = " --------------------     --------------------";

std::string_view text(const voskar_state& state, port_text row) { return port_message(state, row); }

void show_literal(voskar_state& state, std::string_view message) {
    toolkit::show_status(state.context, st::literal_text, message);
}

// "%06lX" of an address, "%02X" and "%X" of a byte.
std::string hex6(std::uint32_t address) {
    // Six is a minimum width, so a larger value would print up to eight digits, which still fit
    // the buffer. The cast gives the argument the type that the l in the format requires.
    std::array<char, 16> out{};
    std::snprintf(out.data(), out.size(), "%06lX", static_cast<unsigned long>(address));
    return out.data();
}
std::string hex2(std::uint8_t byte) {
    // Two digits and the terminator need three characters, and a byte has no more than two digits.
    std::array<char, 4> out{};
    std::snprintf(out.data(), out.size(), "%02X", static_cast<unsigned>(byte));
    return out.data();
}
// No leading zeros, unlike hex6() and hex2(): 0A becomes "A". The trace lines use this form.
std::string hex_plain(std::uint32_t value) {
    std::array<char, 16> out{};
    std::snprintf(out.data(), out.size(), "%lX", static_cast<unsigned long>(value));
    return out.data();
}

// The value of the hexadecimal digits at the front of a field ("%lx"); 0 when none.
std::uint32_t leading_hex(std::string_view digits) {
    // from_chars stops at the first character that is no hexadecimal digit and leaves the zero
    // untouched when there is none at the front. It skips neither blanks nor a "0x" prefix. The
    // fields hold at most six digits, so the value cannot overflow.
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value;
}

// What a field came back with.
enum class answer { given, empty, cancelled };

answer ask_field(voskar_state& state, int column, int row, std::string& buffer, int length, std::uint8_t classes,
                 std::string_view prompt, bool pad) {
    read_field(state.context, column, row, buffer, length, classes, prompt, pad);
    // The buffer itself carries the outcome of read_field(). Cancelling is tested first, so that
    // it wins over an empty answer.
    if (field_cancelled(buffer)) return answer::cancelled;
    if (field_empty(buffer)) return answer::empty;
    return answer::given;
}

// Blanks rows 3 and 4 of the dialog area from column 5.
void clear_question_rows(voskar_state& state) {
    // The dialog loops start each pass with this, so that a refused or finished answer leaves
    // nothing behind when the address is asked again.
    platform::screen& s = state.context.screen();
    for (int row : {3, 4}) {
        platform::go_to(s, 5, row);
        platform::clear_to_end_of_line(s);
    }
}

// A trace line of a port access, when the trace switch is on and the file open.
void trace_port(voskar_state& state, port_text row, std::uint8_t value, std::uint32_t address) {
    if (state.options.trace != switch_on || state.trace.file == nullptr) return;
    // The inner call fills the first "%s" with the value and the outer one the second with the
    // address, so both trace rows must name them in that order in every language. Value 0A at
    // 00FF00 gives "The value $A has been written into port $FF00".
    const std::string line = common::fill_in(common::fill_in(text(state, row), hex_plain(value)), hex_plain(address));
    platform::write_text(state.trace.file, line);
}

// The type column of the listing: "S_" or two blanks and the direction, right-aligned in 5.
std::string listing_type(const port_record& port) {
    const std::string_view direction = port_type_text(port.type);
    // An unknown direction fills the column with five dashes, and the supervisor mark is dropped.
    if (direction == "---") return "-----";
    const std::string typed = (port.supervisor() ? "S_" : "  ") + std::string(direction);
    // "S_OUT" fills the five places and "S_IN" gets one blank in front. The min() keeps the
    // unsigned subtraction from wrapping round should the text ever be longer.
    return std::string(5 - std::min<std::size_t>(5, typed.size()), ' ') + typed;
}

// What the common frame keeps to put back when its dialog ends.
struct ports_frame {
    platform::window_state window;
    platform::saved_rect under;
};

// Saves the screen under the frame, draws it titled "I/O PORTS" and lists the
// ports from the first; the frame's inside is the current window.
void open_ports_frame(voskar_state& state, ports_frame& frame) {
    console_context& ctx = state.context;
    // Window and screen are saved before anything is drawn; close_ports_frame() needs both from
    // the same frame object, which the dialog therefore keeps until it ends.
    frame.window = save_window(ctx);
    save_area(ctx, frame_area, frame.under);
    draw_frame(ctx, frame_inside.left, frame_inside.top, frame_inside.right, frame_inside.bottom, single_frame,
               text(state, port_text::ports_title));
    // list_ports() advances its argument; the advanced value is not used here.
    int position = 0;
    list_ports(state, position);
}

// Puts back the screen and the window; with `redraw` also clears the dialog
// area and redraws the ports window. The cursor is hidden.
void close_ports_frame(voskar_state& state, const ports_frame& frame, bool redraw) {
    console_context& ctx = state.context;
    // The old picture goes back before the ports window is redrawn, so that where the two overlap
    // the current values stay on top.
    restore_area(ctx, frame.under);
    if (redraw) {
        open_window(ctx, dialog_window, no_frame, "");
        platform::clear_window(ctx.screen());
        draw_ports_window(state);
    }
    // Comes after the redraw, because open_window() above has made the dialog window the current
    // one.
    restore_window(ctx, frame.window);
    cursor_hide(ctx);
}

// Lists the ports again from 12 before the position (not below 0).
void list_around(voskar_state& state, int position) {
    // A local copy, since list_ports() moves the position it is given. Position 5 lists from 0,
    // position 20 from 8.
    int from = std::max(0, position - redraw_back);
    list_ports(state, from);
}

// An address field of the dialogs: 6 hexadecimal digits, padded; an empty
// answer beeps and asks again. Nothing after ESC.
std::optional<std::uint32_t> ask_address(voskar_state& state, port_text prompt) {
    for (;;) {
        std::string field;
        const answer a = ask_field(state, 5, 3, field, address_field, field_class::hex_digits, text(state, prompt), true);
        if (a == answer::cancelled) return std::nullopt;
        // Zero is passed on like any other address. The add dialog refuses it itself; for the
        // others find_port() reports no port there.
        if (a == answer::given) return leading_hex(field);
        error_beep(state.context);
    }
}

// The type question of Add: the direction, or nothing after ESC. An OUT or I/O
// port in a ROM block is refused and the question asked again.
std::optional<std::uint8_t> ask_direction(voskar_state& state, std::uint32_t address, bool rom) {
    platform::screen& s = state.context.screen();
    for (;;) {
        // A port already at the address supplies the type shown after the prompt and the answer
        // that an empty field stands for.
        const port_record* existing = state.ports.find_port(address);
        platform::go_to(s, 5, 4);
        platform::clear_to_end_of_line(s);
        platform::put_text(s, text(state, port_text::type_prompt));
        if (existing != nullptr) platform::put_text(s, common::right_aligned(port_type_text(existing->type), 3, 3));
        std::string digit;
        const answer a = ask_field(state, type_field_column, 4, digit, 1, field_class::digits, "", false);
        if (a == answer::cancelled) return std::nullopt;
        // Zero means no usable answer, as none of the three directions has that value. An empty
        // answer keeps the direction of an existing port; for a new port it beeps, as does any
        // digit other than 1, 2 or 3.
        std::uint8_t direction = 0;
        if (a == answer::empty && existing != nullptr) direction = existing->direction();
        else if (digit == "1") direction = port_in;
        else if (digit == "2") direction = port_out;
        else if (digit == "3") direction = port_io;
        if (direction == 0) {
            error_beep(state.context);
            continue;
        }
        // Also applies to a direction kept by an empty answer, so an existing OUT port in a ROM
        // block cannot be confirmed unchanged.
        if (rom && direction != port_in) {
            show_literal(state, text(state, port_text::out_in_rom));
            continue;
        }
        if (!digit.empty()) platform::put_text_at(s, type_field_column, 4, digit);
        return direction;
    }
}

}  // namespace

std::string_view port_message(const voskar_state& state, port_text row) {
    return common::message(texts, static_cast<std::size_t>(row), state.context.language);
}

// The span points at a constant table that lasts as long as the program, so callers may keep it.
std::span<const common::catalog_row> ports_catalog() { return texts; }

// ---------------------------------------------------------------- the hooks

voskar_ports::voskar_ports(voskar_state& state) : state_(state) {
    // The addresses go in before the hooks are attached, so that ports already in the table are
    // known to the memory from the first access on.
    state.ports.tell_memory(state.machine.memory);
    // The memory receives a plain pointer to this object and does not own it; the destructor
    // withdraws it.
    state.machine.memory.attach_ports(this);
}

voskar_ports::~voskar_ports() { state_.machine.memory.attach_ports(nullptr); }

// Returns -1 when no port lies at the address, 0 when the user has supplied a byte, otherwise the
// status that refuses the access. The argument value is set only with 0.
int voskar_ports::port_read_hook(std::uint32_t address, bool supervisor, std::uint8_t& value) {
    port_record* port = state_.ports.find_port(address);
    if (port == nullptr) return -1;
    // Direction is tested before privilege, so a user-mode read of a supervisor OUT port reports
    // the direction. Both tests precede any drawing, and a refused read leaves the screen as it
    // was.
    if (port->direction() == port_out) return st::read_output_port;
    if (port->supervisor() && !supervisor) return st::supervisor_memory;

    console_context& ctx = state_.context;
    // A read can come while another window is current, so the window and the screen under the
    // dialog area are both kept and put back below.
    const platform::window_state before = save_window(ctx);
    platform::saved_rect under;
    save_area(ctx, toolkit::dialog_area.area, under);
    open_dialog_area(ctx, text(state_, port_text::reading_title));
    const std::string prompt = common::fill_in(text(state_, port_text::reading_prompt), hex6(address));
    std::string field;
    // The program waits for its value: neither ESC nor an empty answer cancels the read.
    while (ask_field(state_, 5, 3, field, value_field, field_class::hex_digits, prompt, true) != answer::given)
        error_beep(ctx);
    // The field takes at most two digits, so the number is FF at most and the cast loses nothing.
    port->value = static_cast<std::uint8_t>(leading_hex(field));
    trace_port(state_, port_text::read_trace, port->value, address);
    draw_ports_window(state_);
    restore_area(ctx, under);
    restore_window(ctx, before);
    value = port->value;
    return 0;
}

// Uses the same results as the read hook: -1 for no port, 0 for done, otherwise the refusing
// status. It asks the user nothing; the byte is stored in the record and, when tracing is on,
// written to the trace file.
int voskar_ports::port_write_hook(std::uint32_t address, std::uint8_t value, bool supervisor, bool monitor) {
    port_record* port = state_.ports.find_port(address);
    if (port == nullptr) return -1;
    // Monitor access skips both rules, which lets the user preset even an IN port or a supervisor
    // port.
    if (!monitor) {
        if (port->direction() == port_in) return st::write_input_port;
        if (port->supervisor() && !supervisor) return st::supervisor_memory;
    }
    port->value = value;
    trace_port(state_, port_text::written_trace, value, address);
    return 0;
}

// The write hook only stores the byte; repainting is done here, and only for a port marked as
// shown, so writes to hidden ports cost no drawing.
void voskar_ports::port_written(std::uint32_t address) {
    const port_record* port = state_.ports.find_port(address);
    if (port != nullptr && port->shown != 0) draw_ports_window(state_);
}

// ---------------------------------------------------------------- window 9 and the listing

void draw_ports_window(voskar_state& state) {
    // Lets callers ask for a redraw after any change without checking which window is on display.
    if (state.lower_window != lower_window_ports) return;
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const platform::window_state before = save_window(ctx);
    // The ports are drawn in the rectangle of the stack window, whose place they take.
    open_window(ctx, stack_window, no_frame, "");
    platform::clear_window(s);
    int row = 2;
    // The shown ports appear in address order on rows 2 to 5. The row limit also holds when more
    // than four records carry the flag, since load_port() sets it without counting.
    for (int k = 0; k < state.ports.count() && row < 2 + max_shown_ports; ++k) {
        const port_record& port = state.ports.at(k);
        if (port.shown == 0) continue;
        platform::put_text_at(s, 4, row, "(" + hex6(port.address) + "): ");
        // Bit 7 comes first, with a bright star for 1 and a dim dash for 0: A5 appears as
        // "*-*--*-*".
        for (int bit = 7; bit >= 0; --bit) {
            const bool high = ((port.value >> bit) & 1) != 0;
            if (high) platform::high_intensity(s);
            else platform::low_intensity(s);
            platform::put_char(s, high ? '*' : '-');
        }
        // Bit 0 may have left high intensity on; the rest of the line is always dim.
        platform::low_intensity(s);
        platform::put_text(s, " (" + hex2(port.value) + ")");
        // Two blanks stand in for a missing "S-", so that the directions line up from row to row.
        platform::put_text(s, std::string("    ") + (port.supervisor() ? "S-" : "  ") +
                                  common::right_aligned(port_type_text(port.type), 3, 3));
        ++row;
    }
    restore_window(ctx, before);
}

// The position is both input and result: it comes back just past the last port listed, which is
// where view_ports_dialog() starts its next page. Callers that need the old value must pass a
// copy.
void list_ports(voskar_state& state, int& position) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    // The window is kept because the listing sets its own; the caller's dialog goes on in the
    // window it had.
    const platform::window_state before = save_window(ctx);
    platform::set_window(s, frame_inside);
    platform::set_attribute(s, listing_attribute);
    platform::clear_window(s);
    platform::high_intensity(s);
    platform::put_text_at(s, 2, 2, text(state, port_text::listing_header));
    platform::put_text_at(s, 2, 3, listing_dashes);
    platform::low_intensity(s);
    position = std::max(position, 0);
    for (int listed = 0; listed < listing_ports && position < state.ports.count() && position < max_ports; ++listed) {
        const port_record& port = state.ports.at(position);
        // The first eight ports go to the left column, the next eight to the right. The eleventh
        // has listed = 10 and lands in column 28, row 4 + 10 % 8 = 6.
        const int column = listed < listing_rows ? 3 : 28;
        platform::put_text_at(s, column, 4 + listed % listing_rows,
                              hex6(port.address) + "   " + listing_type(port) + "   " + hex2(port.value));
        ++position;
    }
    restore_window(ctx, before);
}

// ---------------------------------------------------------------- the dialogs

common::status_code add_ports_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    ports_frame frame;
    open_ports_frame(state, frame);
    open_dialog_area(ctx, text(state, port_text::add_title));
    for (;;) {
        clear_question_rows(state);
        const std::optional<std::uint32_t> address = ask_address(state, port_text::add_address_prompt);
        if (!address) break;
        // Must be caught here: add_port() also answers -1 for address 0, and the test further down
        // would take that for a full table.
        if (*address == 0) {
            show_literal(state, text(state, port_text::address_zero));
            continue;
        }
        const machine::memory_block* block = state.machine.memory.find_block(*address);
        if (block == nullptr) {
            show_literal(state, text(state, port_text::memory_not_mapped));
            continue;
        }
        // The user is not asked about privilege; the port takes bit 7 from the type of its memory
        // block. An IN port in a supervisor block becomes 05 | 80 = 85 hexadecimal.
        const std::uint8_t supervisor = block->type & port_supervisor;
        const std::optional<std::uint8_t> direction = ask_direction(state, *address, block->read_only());
        // ESC at the type question ends the whole dialog, not just this port.
        if (!direction) break;
        const int position =
            state.ports.add_port(state.machine.memory, *address, static_cast<std::uint8_t>(*direction | supervisor));
        // Six digits cannot exceed FFFFFF and zero is already refused, so -1 can only mean a full
        // table. The frame must be closed here too, as this return bypasses the normal end.
        if (position < 0) {
            close_ports_frame(state, frame, true);
            return st::no_more_ports;
        }
        // add_port() has cleared the shown flag, even for a port that was only redefined. Such a
        // port is therefore not counted here, and the user has to choose its display again.
        if (state.ports.count_shown_ports() < max_shown_ports) {
            const int key = ask_key(ctx, text(state, port_text::display_question), yes_no_rows, yes_no_table);
            if (is_yes(ctx, key)) state.ports.at(position).shown = port_shown;
        }
        list_around(state, position);
    }
    close_ports_frame(state, frame, true);
    return st::ok;
}

common::status_code delete_ports_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    ports_frame frame;
    open_ports_frame(state, frame);
    open_dialog_area(ctx, text(state, port_text::delete_title));
    for (;;) {
        clear_question_rows(state);
        std::string field;
        const answer a = ask_field(state, 5, 3, field, address_field, field_class::hex_digits | field_class::star,
                                   text(state, port_text::delete_prompt), false);
        if (a == answer::cancelled) break;
        if (a == answer::empty) {
            error_beep(ctx);
            continue;
        }
        // Only the first character counts: a field that begins with a star means all ports,
        // whatever follows it.
        if (field.front() == '*') {
            platform::put_text_at(s, 5, 4, text(state, port_text::confirm_question));
            for (;;) {
                // Upper case is forced so that both cases of the yes and no letters are accepted.
                // Any other key beeps and waits again without redrawing the question.
                const int key = std::toupper(platform::key_character(ctx.console.get_key()));
                if (is_yes(ctx, key)) {
                    state.ports.clear_ports(state.machine.memory);
                    close_ports_frame(state, frame, true);
                    return st::ok;
                }
                // Leaves only the inner loop; the continue after it goes back to the address
                // question with nothing deleted.
                if (key == no_letter(ctx.language)) break;
                error_beep(ctx);
            }
            continue;
        }
        const std::uint32_t address = leading_hex(field);
        const int position = state.ports.find_port(address) == nullptr
                                 ? -1
                                 : state.ports.delete_port(state.machine.memory, address);
        if (position < 0) {
            // The sentence is put together from two catalog rows around the address, as in "The
            // port 00FF00 does not exist !", so their wording must fit together in each language.
            show_literal(state, std::string(text(state, port_text::the_port)) + " " + hex6(address) + " " +
                                    std::string(text(state, port_text::does_not_exist)));
            continue;
        }
        // The position now belongs to the port that followed the deleted one, so the listing shows
        // the neighbourhood of the gap.
        list_around(state, position);
    }
    close_ports_frame(state, frame, true);
    return st::ok;
}

common::status_code view_ports_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    ports_frame frame;
    open_ports_frame(state, frame);
    int position = 0;
    // The body runs before the test, so an empty table still shows its blank listing and waits for
    // a key. With 20 ports the pages are 0 to 15 and 16 to 19, and the loop ends once the position
    // reaches 20.
    do {
        list_ports(state, position);
        platform::put_text_at(ctx.screen(), press_key_column, press_key_row, text(state, port_text::press_a_key));
        ctx.console.get_key();
    } while (position < state.ports.count() && position < max_ports);
    // No redraw: this dialog neither opens the dialog area nor changes a port.
    close_ports_frame(state, frame, false);
    return st::ok;
}

common::status_code window_ports_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    ports_frame frame;
    open_ports_frame(state, frame);
    open_dialog_area(ctx, text(state, port_text::window_title));
    for (;;) {
        clear_question_rows(state);
        const std::optional<std::uint32_t> address = ask_address(state, port_text::window_prompt);
        if (!address) break;
        // The pointer stays good across the question below because nothing in between adds or
        // deletes a port.
        port_record* port = state.ports.find_port(*address);
        if (port == nullptr) {
            show_literal(state, text(state, port_text::no_such_port));
            continue;
        }
        const bool shown = port->shown != 0;
        const int key = ask_key(ctx, text(state, shown ? port_text::remove_question : port_text::place_question),
                                yes_no_rows, yes_no_table);
        // Any answer but yes leaves the flag alone and returns to the address question.
        if (!is_yes(ctx, key)) continue;
        // Hiding is always possible, while showing needs one of the four places to be free. The
        // flag alone changes here; the ports window follows when the frame is closed with a
        // redraw.
        if (shown) port->shown = 0;
        else if (state.ports.count_shown_ports() < max_shown_ports) port->shown = port_shown;
        else show_literal(state, text(state, port_text::hide_one_first));
    }
    close_ports_frame(state, frame, true);
    return st::ok;
}

common::status_code initialise_ports_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    // The value goes in as the user's, not the program's: no ROM, supervisor or port rule.
    const machine::monitor_access_guard monitor(state.machine.memory);
    ports_frame frame;
    open_ports_frame(state, frame);
    open_dialog_area(ctx, text(state, port_text::initial_title));
    for (;;) {
        clear_question_rows(state);
        const std::optional<std::uint32_t> address = ask_address(state, port_text::add_address_prompt);
        if (!address) break;
        // Needed because the byte goes in through a memory write: without a port at the address,
        // that write would concern ordinary memory.
        if (state.ports.find_port(*address) == nullptr) {
            show_literal(state, text(state, port_text::undefined_port));
            continue;
        }
        std::string value;
        // ESC here gives up only this value: like an empty answer, it leads back to the address
        // question.
        if (ask_field(state, 5, 4, value, value_field, field_class::hex_digits, text(state, port_text::value_prompt),
                      true) != answer::given)
            continue;
        // write_memory() works on its own copy, so the address entered stays available for the
        // listing.
        std::uint32_t at = *address;
        state.machine.memory.write_memory(at, value, 1);
        // The port is known to exist, so port_position() gives exactly its index and not that of a
        // later neighbour.
        list_around(state, state.ports.port_position(*address));
    }
    close_ports_frame(state, frame, true);
    return st::ok;
}

// ---------------------------------------------------------------- the map file

common::status_code save_ports(voskar_state& state, std::FILE* file) {
    for (int k = 0; k < state.ports.count(); ++k) {
        const port_record& port = state.ports.at(k);
        const std::uint8_t direction = port.direction();
        const char* letter = direction == port_in ? "I" : direction == port_out ? "O" : "A";
        std::array<char, 40> record{};
        // A shown OUT port at FF00 gives "00FF00 000000     O V": address, a constant zero field,
        // the letter right-aligned in five places, and V or N for the display. The port's value is
        // not recorded.
        std::snprintf(record.data(), record.size(), "%06lX %06lX %5s %s", static_cast<unsigned long>(port.address),
                      0UL, letter, port.shown != 0 ? "V" : "N");
        // The first failed write shows one message and ends the loop, so the remaining ports are
        // not tried. The caller still receives ok.
        if (!platform::write_line(file, record.data())) {
            show_literal(state, text(state, port_text::cannot_save));
            break;
        }
    }
    return st::ok;
}

common::status_code load_port(voskar_state& state, std::uint32_t address, char type_letter, char view_letter) {
    // The cast to unsigned char matters, as toupper() is undefined for negative values, which a
    // plain char can hold. The type letter may thus come in either case, while the view letter
    // must be a capital V.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(type_letter)));
    const std::uint8_t direction = letter == 'I' ? port_in : letter == 'O' ? port_out : port_io;
    const int position = state.ports.add_port(state.machine.memory, address, direction);
    // Happens when the table is full, or when the address is 0 or above FFFFFF. The user sees
    // which port was left out, and the caller gets ok just as after a success.
    if (position < 0) {
        show_literal(state, common::fill_in(text(state, port_text::cannot_create), hex6(address)));
        return st::ok;
    }
    // Has to follow add_port(), which resets the flag. The port's value was also set there, from
    // the byte the memory holds at the address.
    state.ports.at(position).shown = view_letter == 'V' ? port_shown : 0;
    return st::ok;
}

}  // namespace ui
