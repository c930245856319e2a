// The run loop, its key bars and the EXECUTION dialogs.
#include "simulator/ui/execution.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_names.h"
#include "platform/dos_files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/machine/exceptions.h"
#include "simulator/machine/step.h"
#include "simulator/ui/breakpoint_dialogs.h"
#include "simulator/ui/disassembly_window.h"
#include "simulator/ui/machine_host.h"
#include "simulator/ui/memory_display.h"
#include "simulator/ui/camera.h"
#include "simulator/ui/register_window.h"
#include "simulator/ui/stack_window.h"

namespace ui {
namespace {

namespace st = common::status;
namespace key = platform::key;

// The catalog of the run: Catalan, Spanish, English, French. Pieces of the key
// bars keep the width of the English text so that the columns stay put.
constexpr common::catalog_row texts[] = {
    {{"EXECUCIO", "EJECUCION", "EXECUTION", "EXÉCUTION"}},  // 0
    {{"Adreça inicial (Enter per PC): ", "Dirección inicial (Enter para PC): ", "Initial address (Enter for PC): ", "Adresse initiale (Enter pour PC): "}},
    {{"Adreça final: ", "Dirección final: ", "End address: ", "Adresse finale: "}},
    {{"ERROR: Adreça %lX no definida. Premeu una tecla...", "ERROR: Dirección %lX no definida. Pulse una tecla...", "ERROR: Undefined address %lX. Press any key...", "ERREUR: Adresse %lX non définie. Appuyez sur une touche..."}},
    {{"Final de l'execució", "Fin de la ejecución", "End of execution", "Fin de l'exécution"}},
    {{"EXECUCIO PAS A PAS", "EJECUCION PASO A PASO", "STEP BY STEP EXECUTION", "EXÉCUTION PAS A PAS"}},  // 5
    {{"Memòria no assignada !", "¡ Memoria no asignada !", "Memory is not mapped !", "Mémoire non assignée !"}},
    {{"ERROR: No es pot obrir el fitxer de traça", "ERROR: No se puede abrir el fichero de traza", "ERROR: Unable to open trace file", "ERREUR: Impossible d'ouvrir le fichier de trace"}},
    {{"Execució aturada al punt de ruptura núm. %d ", "Ejecución parada en el punto de ruptura núm. %d ", "Execution stopped at breakpoint num. %d ", "Exécution arrêtée au point d'arrêt num. %d "}},
    {{"Final del bloc de memòria !", "¡ Fin del bloque de memoria !", "End of memory block !", "Fin du bloc mémoire !"}},
    {{"Executant...", "Ejecutando...", "Executing...", "Exécution..."}},  // 10
    {{"   F1-F7: Ints.    F8: Visual. ints.    F9: Visual. bkpts.    F10: Stop/Reset",
      "   F1-F7: Ints.    F8: Visual. ints.    F9: Visual. bkpts.    F10: Stop/Reset",
      "   F1-F7: Ints.    F8: Display ints.    F9: Display bkpts.    F10: Stop/Reset",
      "   F1-F7: Ints.    F8: Afficher ints.   F9: Affich. P.Arrêt   F10: Stop/Reset"}},
    {{"EXECUCIO PAS A PAS ", "EJECUCION PASO A PASO ", "STEP BY STEP EXECUTION ", "EXÉCUTION PAS A PAS "}},
    {{"Un pas   ", "Un paso  ", "One Step ", "Un pas   "}},
    {{"Registres", "Registros", "Registers", "Registres"}},
    {{"Memòria", "Memoria", "Memory ", "Mémoire"}},  // 15
    {{"Exec. cont.", "Ejec. cont.", "Exec. cont.", "Exéc. cont."}},
    {{"Surt ", "Salir", "Exit ", "Sortir"}},
    {{"V. pila  ", "V. pila  ", "Stack V. ", "V. pile  "}},
    {{"V. ports ", "V. puert.", "Ports V. ", "V. ports "}},
    {{"Desa pant.", "Salva pant.", "Save screen", "Sauve écran"}},  // 20
    {{"Mostra pant", "Ver pant.  ", "Dsp. screen", "Voir écran "}},
    {{"Int.&Reset", "Int.&Reset", "Int.&Reset", "Int.&Reset"}},
    {{"Continua", "Continúa", "Continu.", "Continuer"}},
    {{"Pas a pas", "Paso/paso", "Step/step", "Pas à pas"}},
    {{"P. ruptura ", "P. ruptura ", "Breakpoints", "P. d'arrêt "}},  // 25
    {{"EXECUCIO CONTINUA", "EJECUCION CONTINUA", "CONTINUOUS EXECUTION", "EXÉCUTION CONTINUE"}},
    {{"Adreça d'aturada de l'execució: ", "Dirección de parada de la ejecución: ", "Stop execution address: ", "Adresse d'arrêt de l'exécution: "}},
    {{"La finestra de ports ja està activada !", "¡ La ventana de puertos ya está activada !", "Ports window still activated !", "La fenêtre des ports est déjà activée !"}},
    {{"S'ha activat la interrupció", "Se ha activado la interrupción", "Interruption has been activated", "L'interruption a été activée"}},
    {{"PUNTS D'ATURADA", "PUNTOS DE PARADA", "BREAKPOINTS", "POINTS D'ARRET"}},  // 30
    {{"Definició p. rupt.  ", "Definición p. rupt. ", "Brkpts. definition ", "Définition p. arrêt"}},
    {{"Activació p. rupt.  ", "Activación p. rupt. ", "Brkpts. activation ", "Activation p. arrêt"}},
    {{"Reinicia comptadors", "Reinicia contadores", "Reset counters", "Remise à zéro compt."}},
    {{"Esborra p. ruptura ", "Borra p. ruptura   ", "Delete breakpoints ", "Efface p. d'arrêt  "}},
    {{"Mostra p. ruptura   ", "Muestra p. ruptura  ", "Display breakpoints ", "Affiche p. d'arrêt  "}},  // 35
    {{"Surt ", "Salir ", "Quit ", "Quitter "}},
    {{"MEMORIA", "MEMORIA", "MEMORY", "MÉMOIRE"}},
    {{"Adreça inicial: %lX", "Dirección inicial: %lX", "Initial address: %lX", "Adresse initiale: %lX"}},
    {{"Error en la visualització de memòria", "Error en la visualización de memoria", "Error in memory view", "Erreur dans la visualisation de la mémoire"}},
    {{"Memòria buida !", "¡ Memoria vacía !", "Empty memory !", "Mémoire vide !"}},  // 40
    {{"La memòria restant és buida !", "¡ La memoria restante está vacía !", "Remaining memory is empty !", "La mémoire restante est vide !"}},
    {{"Premeu una tecla...", "Pulse una tecla...", "Press any key...", "Appuyez sur une touche..."}},
    {{"OPCIONS DE SIMULACIO", "OPCIONES DE SIMULACION", "SIMULATION OPTIONS", "OPTIONS DE SIMULATION"}},
    {{"Execució pas a pas de subrutines.......:", "Ejecución paso a paso de subrutinas....:", "Step by step subroutine execution......:", "Exécution pas à pas des sous-routines..:"}},
    {{"Executa les rutines d'excepció.........:", "Ejecuta las rutinas de excepción.......:", "Execute exception routines.............:", "Exécuter les routines d'exception......:"}},  // 45
    {{"Exec. pas a pas de rutines d'excepció..:", "Ejec. paso a paso rutinas de excepción.:", "Step by step exec. exception routines..:", "Exéc. pas à pas routines d'exception...:"}},
    {{"Refresca la pantalla durant l'execució.:", "Refresca la pantalla en la ejecución...:", "Refresh the screen during execution....:", "Rafraîchir l'écran pendant l'exécution.:"}},
    {{"Traça activa...........................:", "Traza activa...........................:", "Active trace...........................:", "Trace active...........................:"}},
    {{"------- Premeu ", "------- Pulse ", "------- Press ", "------- Appuyez "}},
    {{"S", "S", "Y", "O"}},  // 50
    {{"í,", "í,", "es,", "ui,"}},
    {{"N", "N", "N", "N"}},
    {{"o,", "o,", "o,", "on,"}},
    {{"ESC", "ESC", "ESC", "ESC"}},
    {{",", ",", ",", ","}},  // 55
    {{"Enter", "Enter", "Enter", "Enter"}},
    {{" -------", " -------", " -------", " -------"}},
    {{"Sí ", "Sí ", "Yes", "Oui"}},
    {{"No ", "No ", "No ", "Non"}},
    {{"TRAÇA", "TRAZA", "TRACE", "TRACE"}},  // 60
    {{"La traça és activa, l'aturo (S/N)?", "La traza está activa, ¿la paro (S/N)?", "Trace is activated, stop it (Y/N)?", "La trace est active, l'arrêter (O/N)?"}},
    {{"Traça NO activa, la poso en marxa (S/N)?", "Traza NO activa, ¿la pongo en marcha (S/N)?", "Trace NOT activated, start it (Y/N)?", "Trace NON active, la démarrer (O/N)?"}},
    {{"Nom del fitxer (.TRC): %s", "Nombre del fichero (.TRC): %s", "File name (.TRC): %s", "Nom du fichier (.TRC): %s"}},
    {{"Obro el fitxer en mode 'afegir' (S/N) ? ", "¿ Abro el fichero en modo 'añadir' (S/N) ? ", "Do I open file in 'append' mode (Y/N) ? ", "J'ouvre le fichier en mode 'ajout' (O/N) ? "}},
};

namespace row {
// Each constant is the position of its row in texts, so a row added or moved there must be
// renumbered here. The options dialog reaches rows 44 to 48 as first_option + i, so those five
// must stay together and in the order of its switches.
inline constexpr int execution = 0, initial_address = 1, end_address = 2, undefined_address = 3,
                     end_of_execution = 4, step_title = 5, not_mapped = 6, trace_unopenable = 7,
                     stopped_at_breakpoint = 8, end_of_block = 9, executing = 10, banner_line = 11,
                     step_bar_title = 12, one_step = 13, registers = 14, memory = 15, continuous = 16,
                     exit = 17, stack_view = 18, ports_view = 19, save_screen = 20, display_screen = 21,
                     interrupts_reset = 22, go_on = 23, step_step = 24, breakpoints = 25,
                     continuous_title = 26, stop_address = 27, ports_still_active = 28,
                     interruption_activated = 29, breakpoint_menu_title = 30, definition = 31,
                     activation = 32, reset_counters = 33, delete_breakpoints = 34, display_breakpoints = 35,
                     quit = 36, memory_title = 37, memory_address = 38, memory_view_error = 39,
                     empty_memory = 40, remaining_empty = 41, press_any_key = 42, options_title = 43,
                     first_option = 44, legend_press = 49, legend_yes = 50, legend_es = 51, legend_no = 52,
                     legend_o = 53, legend_esc = 54, legend_comma = 55, legend_enter = 56, legend_end = 57,
                     yes_word = 58, no_word = 59, trace_title = 60, trace_stop = 61, trace_start = 62,
                     trace_file_name = 63, trace_append = 64;
}  // namespace row

// The language is read from the context at each call, so a change of language shows the next time
// a text is drawn.
std::string_view text(const voskar_state& state, int r) {
    return common::message(texts, static_cast<std::size_t>(r), state.context.language);
}

// The text with its "%lX" or "%d" filled with the number (hexadecimal or decimal).
std::string with_number(std::string_view pattern, std::string_view directive, unsigned long value, bool hex) {
    // Even a 64-bit value needs at most 20 decimal digits, so 24 characters hold the digits and
    // the closing zero.
    char digits[24];
    std::snprintf(digits, sizeof digits, hex ? "%lX" : "%lu", value);
    std::string out(pattern);
    // The pattern is searched, not used as a printf format, so a translation can't misread its
    // arguments. Just the first match is replaced, and a pattern without the directive comes back
    // unchanged. With "%lX" and 4096, "Initial address: %lX" becomes "Initial address: 1000".
    if (const auto at = out.find(directive); at != std::string::npos) out.replace(at, directive.size(), digits);
    return out;
}

void show_message(voskar_state& state, int r) {
    toolkit::show_status(state.context, st::literal_text, text(state, r));
}

// Addresses are 24 bits wide, which is also what six hexadecimal digits can hold. The same value
// serves as the end address that means "no end".
constexpr std::uint32_t address_mask = 0xFFFFFF;

// A hexadecimal field's value; the field was checked to hold hex digits.
std::uint32_t hex_value(std::string_view digits) {
    // An empty field would give 0, so callers test field_empty first and put their own default in
    // its place.
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value & address_mask;
}

// The character of a key in upper case, 0 for an extended key.
char upper_character(platform::key_code k) {
    // The low byte holds the character and is zero for extended keys. It goes through unsigned
    // char because toupper is undefined for negative values, which accented characters could
    // otherwise give.
    const auto c = static_cast<unsigned char>(k & 0xFF);
    return c == 0 ? '\0' : static_cast<char>(std::toupper(c));
}

// --- the windows of a run, drawn when they can be seen --------------------------

// The register and disassembly windows of a run. Each instruction only notes
// what drawing it owes, and keeps the disassembly page as the window would
// show it (a page is listed when the PC leaves it, as show_pc_in_window does);
// `draw` puts on the screen exactly what drawing after every instruction would
// show at this instruction. Pages listed during the run are kept with a copy
// of the bytes they were listed from, so a loop that goes back and forth
// between pages reuses them while those bytes stay the same.
class run_windows {
public:
    // Keeps a reference to the state, so the state must outlive this object. Nothing is drawn or
    // owed yet; the run calls page_drawn once the first page is on the screen.
    explicit run_windows(voskar_state& state) : state_(state) {}

    // The page shown now was drawn by list_disassembly_page, its PC line highlighted.
    void page_drawn() {
        // Records that the screen and state_.page agree. It must follow any drawing of the page
        // done outside this class, once page.highlighted is set; otherwise draw() would compare
        // against an old line. Owed register values are left as they are.
        drawn_highlight_ = state_.page.highlighted;
        page_stale_ = false;
    }
    // Draws at once from now on (the run loop as written, instruction by
    // instruction), or only when draw() is called.
    void set_eager(bool eager) {
        // Going over to eager pays the debts first, so that drawing instruction by instruction
        // starts from a current screen. Going back to lazy needs nothing, as eager calls leave
        // nothing owed.
        if (eager && !eager_) draw();
        eager_ = eager;
    }
    // After an instruction under the display rule: all register values.
    void registers_changed() {
        // Overrides an owed PC, since drawing all the values covers it.
        registers_ = owed::values;
        if (eager_) draw();
    }
    // After one outside it: the PC value (unless all values are owed already).
    void pc_changed() {
        if (registers_ == owed::nothing) registers_ = owed::pc;
        if (eager_) draw();
    }
    // The window keeps pc on its page as show_pc_in_window does; -1 when a needed
    // page cannot be listed (that page, all "????", is then what the window shows).
    int follow_pc(std::uint32_t pc) {
        // Has two ways to the same page: eager mode leaves listing and drawing to
        // show_pc_in_window, while lazy mode changes state_.page alone and leaves the screen to
        // draw().
        disassembly_page& page = state_.page;
        if (eager_) {
            const int shown = show_pc_in_window(state_.context, state_.machine, page, pc);
            // show_pc_in_window has drawn the page itself, so the record of what is on the screen
            // is brought into line, even when it reports a failure.
            page_drawn();
            return shown;
        }
        // A negative line means that no line of the page starts at pc, whether pc lies outside it
        // or in the middle of a listed instruction.
        int line = pc_line(page, pc);
        if (line < 0) {
            // Set before the listing is tried, so that a page that fails to list is still drawn by
            // the next draw().
            page_stale_ = true;
            if (relist(pc) != 0) return -1;
            // A fresh page is listed from pc itself, so the PC is on its first line.
            line = 0;
        }
        // The screen still shows the old highlight; draw() finds the difference through
        // drawn_highlight_.
        page.highlighted = line;
        return 0;
    }
    // Registers and PC line up to date, as 5.2 of the run says; -1 as follow_pc.
    int bring_up_to_date() {
        // Used where the display rule has kept the windows behind but the user is about to look at
        // them. In lazy mode it only notes the work, so a call to draw() must follow before
        // anything waits for a key.
        registers_changed();
        return follow_pc(state_.machine.registers.working_pc & address_mask);
    }
    // Draws what is owed.
    void draw() {
        // At most one of the two calls runs, because registers_ is cleared only after both tests.
        if (registers_ == owed::values) refresh_register_values(state_);
        if (registers_ == owed::pc) refresh_pc_value(state_);
        registers_ = owed::nothing;
        const disassembly_page& page = state_.page;
        // A whole page is drawn without counting any line as highlighted, hence the -1: the next
        // step then paints the PC line and has no old line to put back.
        if (page_stale_) {
            draw_disassembly_page(state_.context, page);
            drawn_highlight_ = -1;
            page_stale_ = false;
        }
        if (drawn_highlight_ != page.highlighted) {
            if (drawn_highlight_ >= 0) draw_disassembly_line(state_.context, page, drawn_highlight_, normal_attribute);
            if (page.highlighted >= 0) draw_disassembly_line(state_.context, page, page.highlighted, pc_attribute);
            drawn_highlight_ = page.highlighted;
        }
    }

private:
    // The values are in rising order of work: values includes pc, and a later pc never lowers an
    // owed values.
    enum class owed : std::uint8_t { nothing, pc, values };
    // Taken from the window table, so that a line losing its highlight gets the same colours as
    // the rest of its window.
    static constexpr std::uint8_t normal_attribute = window_table[disassembly_window].attribute;
    // The most bytes 18 lines can cover (ten-byte instructions).
    static constexpr std::size_t page_bytes = page_lines * 10;
    // A listed page with the bytes it came from. Only the first size bytes are meaningful, and
    // nothing in the entry counts until used is set.
    struct kept_page {
        disassembly_page page;
        std::array<std::uint8_t, page_bytes> bytes{};
        std::uint16_t size = 0;
        bool used = false;
    };
    // Entries are replaced in turn, so the ninth page kept overwrites the first. Every entry may
    // be compared on a page change, so a larger number also makes each miss dearer.
    static constexpr std::size_t kept_pages = 8;

    // The store bytes the page was listed from, when it lies inside one block.
    std::optional<std::span<const std::uint8_t>> page_store(const disassembly_page& page) const {
        // The page's end is inclusive, and its first and last addresses must both lie in the same
        // block. An end below the first address, as after a wrap past the top of memory, gives
        // nothing.
        const machine::memory_map& memory = state_.machine.memory;
        const machine::memory_block* block = memory.find_block(page.first);
        if (block == nullptr || !block->contains(page.end) || page.end < page.first) return std::nullopt;
        const std::size_t size = page.end - page.first + 1;
        // A longer range would not fit the fixed array of a kept page, so it is refused here and
        // relist can copy without a check of its own.
        if (size > page_bytes) return std::nullopt;
        // Turns an address into an index of the store. With a block at 1000 hex whose first_index
        // is 200 hex, a page starting at 1010 hex begins at index 210 hex.
        const std::size_t from = block->first_index + (page.first - block->first_address);
        return memory.store().subspan(from, size);
    }

    // Puts a page starting at pc into state_.page, from the kept pages if one still holds and by
    // listing it anew otherwise. It draws nothing and leaves the highlight to follow_pc.
    int relist(std::uint32_t pc) {
        for (kept_page& k : kept_) {
            // Several entries may start at the same address with different bytes, if the program
            // changed its own code. A mismatch therefore goes on to the next entry instead of
            // ending the search.
            if (!k.used || k.page.first != pc) continue;
            const auto bytes = page_store(k.page);
            // The current bytes of the store are compared, not a note of writes, so any change to
            // the code under the page is noticed however it was made. The sizes are compared
            // first, so memcmp stays within both ranges.
            if (bytes && bytes->size() == k.size && std::memcmp(bytes->data(), k.bytes.data(), k.size) == 0) {
                state_.page = k.page;
                return 0;
            }
        }
        std::uint32_t from = pc;
        // On failure state_.page holds what the listing left there, which follow_pc has already
        // marked for drawing. It is not kept, so the next visit tries the listing again.
        if (fill_disassembly_page(state_.machine, state_.page, from) != 0) return -1;
        // A page that runs over the end of a block has no single range of bytes to compare. It is
        // used now but not kept, and is listed again each time.
        if (const auto bytes = page_store(state_.page)) {
            kept_page& k = kept_[next_kept_];
            next_kept_ = (next_kept_ + 1) % kept_pages;
            k.page = state_.page;
            k.size = static_cast<std::uint16_t>(bytes->size());
            std::memcpy(k.bytes.data(), bytes->data(), bytes->size());
            k.used = true;
        }
        return 0;
    }

    voskar_state& state_;
    owed registers_ = owed::nothing;
    bool eager_ = false;
    bool page_stale_ = false;
    // The line highlighted on the screen, or -1 when there is none. It may differ from
    // state_.page.highlighted until the next draw().
    int drawn_highlight_ = -1;
    std::array<kept_page, kept_pages> kept_{};
    // The entry to be overwritten next, which is the oldest once all are in use.
    std::size_t next_kept_ = 0;
};

// --- the key bars ------------------------------------------------------------------

// One piece of a key bar: the key name (high intensity) and its text row (low).
struct bar_piece {
    // The leading blanks of a key name are the gap after the piece before it. No piece has a
    // column of its own, so the width of each text decides where the next one starts.
    std::string_view key_name;
    int text_row;
};

constexpr bar_piece step_bar_row3[] = {
    {"Space:", row::one_step}, {" R:", row::registers}, {"  M:", row::memory},
    {"     G:", row::continuous}, {"   ESC:", row::exit},
};
constexpr bar_piece step_bar_row4[] = {
    {"S:", row::stack_view}, {"  P:", row::ports_view}, {"  U:", row::save_screen},
    {" V:", row::display_screen}, {" F1-F10:", row::interrupts_reset},
};
// The widths make the keys of both rows line up. In English, C and S start at 0, R and P at 14, M
// and U at 28, T and V at 43; a text one character longer would push everything after it in its
// row.
constexpr bar_piece stop_bar_row3[] = {
    {"C:", row::go_on}, {"    R:", row::registers}, {"   M:", row::memory},
    {"      T:", row::step_step}, {"    B:", row::breakpoints},
};
constexpr bar_piece stop_bar_row4[] = {
    {"S:", row::stack_view}, {"   P:", row::ports_view}, {"   U:", row::save_screen},
    {"  V:", row::display_screen}, {"    ESC:", row::exit},
};
constexpr bar_piece breakpoint_menu_row3[] = {
    {"D: ", row::definition}, {"   A: ", row::activation}, {"       R: ", row::reset_counters},
};
constexpr bar_piece breakpoint_menu_row4[] = {
    {"E: ", row::delete_breakpoints}, {"   V: ", row::display_breakpoints}, {"   ESC: ", row::quit},
};

// The cursor is placed once and each text continues where the last one ended. Low intensity is
// left set, which is what the dialogs drawn afterwards start from.
void put_pieces(voskar_state& state, int column, int y, std::span<const bar_piece> pieces) {
    platform::screen& s = state.context.screen();
    platform::go_to(s, column, y);
    for (const bar_piece& p : pieces) {
        platform::high_intensity(s);
        platform::put_text(s, p.key_name);
        platform::low_intensity(s);
        platform::put_text(s, text(state, p.text_row));
    }
}

// Window 2 cleared, the title line and two rows of key pieces.
void draw_bar(voskar_state& state, std::string_view title, int column, std::span<const bar_piece> row3,
              std::span<const bar_piece> row4) {
    open_dialog_area(state.context, title);
    put_pieces(state, column, 3, row3);
    put_pieces(state, column, 4, row4);
}

// The memory window of the bars: 80 bytes from an address, until ESC.
void memory_window(voskar_state& state);

// The keys both bars take: R, M, S, P, U, V and F8. True when the key was one of them.
bool shared_bar_key(voskar_state& state, platform::key_code k, run_windows& windows) {
    // F8 is tested by its full code because upper_character gives 0 for extended keys, which the
    // switch below could not tell apart.
    if (k == key::f8) {
        show_pending_interrupts(state);
        return true;
    }
    switch (upper_character(k)) {
    case 'R':
        modify_registers(state);
        // A PC typed in the dialog is where the run goes on.
        state.machine.registers.working_pc = state.machine.registers.slot[machine::reg_pc];
        // The run may have left both windows behind, and the bar waits for a key next, so they are
        // updated and drawn at once. The result is ignored: a PC outside memory shows its unlisted
        // page here, and the run deals with it at the next instruction.
        windows.bring_up_to_date();
        windows.draw();
        return true;
    case 'M': memory_window(state); return true;
    case 'S': select_stack_register(state); return true;
    case 'P':
        // The lower window can be turned into the ports window from here; once it is, there is
        // nothing more to offer and a message says so.
        if (state.lower_window != lower_window_ports) {
            offer_ports_window(state);
        } else {
            show_message(state, row::ports_still_active);
        }
        return true;
    case 'U': camera_capture_dialog(state); return true;
    case 'V': camera_view_dialog(state); return true;
    default: return false;
    }
}

// The request level of F1..F7 (1..7) and F10 (10); 0 for any other key.
int request_key_level(platform::key_code k) {
    // The codes of the function keys are 256 apart, so the shift gives the distance from F1. F3 is
    // F1 + 512, and 512 >> 8 is 2, which makes level 3.
    if (k >= key::f1 && k <= key::f7) return ((k - key::f1) >> 8) + 1;
    return k == key::f10 ? 10 : 0;
}

// What the two bars answer to the run loop. The step bar gives one_step, continuous or leave; the
// stop bar gives continuous, step_mode or leave.
enum class bar_choice : std::uint8_t { one_step, continuous, step_mode, leave };

// The "CONTINUOUS EXECUTION" dialog; the end address, or nothing after ESC.
std::optional<std::uint32_t> ask_stop_address(voskar_state& state) {
    // ESC is told apart from an empty field: the first goes back to the bar, the second means a
    // run without an end address, as no masked PC can exceed FFFFFF.
    open_dialog_area(state.context, text(state, row::continuous_title));
    std::string field;
    read_field(state.context, 5, 3, field, 6, field_class::hex_digits, text(state, row::stop_address), true);
    if (field_cancelled(field)) return std::nullopt;
    return field_empty(field) ? address_mask : hex_value(field);
}

// The step key bar until Space, G (with an end address) or ESC.
bar_choice step_bar(voskar_state& state, std::uint32_t& end, run_windows& windows) {
    // The bar is drawn anew on each turn, because the dialogs opened by its keys use the same
    // window. The variable end is written only when G is confirmed, so ESC in that dialog keeps
    // the earlier address.
    for (;;) {
        draw_bar(state, text(state, row::step_bar_title), 4, step_bar_row3, step_bar_row4);
        const platform::key_code k = state.context.console.get_key();
        if (k == key::esc) return bar_choice::leave;
        if (k == key::space) return bar_choice::one_step;
        if (upper_character(k) == 'G') {
            if (const auto stop = ask_stop_address(state)) {
                end = *stop;
                return bar_choice::continuous;
            }
            continue;
        }
        // F8 is dealt with in here, so of the function keys only F1 to F7, F9 and F10 reach the
        // tests below.
        if (shared_bar_key(state, k, windows)) continue;
        if (k == key::f9) {  // no F-key effect of its own in the bar
            toolkit::error_beep(state.context);
            continue;
        }
        // Posts the request and stays in the bar, so no instruction runs until Space or G. The
        // message is for F1 to F7 only; F10 goes to poll_function_keys without it.
        if (const int level = request_key_level(k); level != 0) {
            if (level != 10) show_message(state, row::interruption_activated);
            // The key has already been taken from the keyboard, so it is handed over, whereas the
            // run loop passes nullopt.
            poll_function_keys(state, k);
            continue;
        }
        toolkit::error_beep(state.context);
    }
}

// The breakpoint menu of the stop bar (key B), until ESC.
void breakpoint_menu(voskar_state& state) {
    // After each dialog the menu comes back, so several breakpoints can be changed in one stop.
    // ESC returns to the stop bar, not to the run.
    for (;;) {
        draw_bar(state, text(state, row::breakpoint_menu_title), 5, breakpoint_menu_row3, breakpoint_menu_row4);
        const platform::key_code k = state.context.console.get_key();
        if (k == key::esc) return;
        switch (upper_character(k)) {
        case 'D': add_breakpoints_dialog(state); break;
        case 'A': select_breakpoints_dialog(state); break;
        case 'R': reset_breakpoints_dialog(state); break;
        case 'E': delete_breakpoints_dialog(state); break;
        case 'V': view_breakpoints_dialog(state); break;
        default: toolkit::error_beep(state.context); break;
        }
    }
}

// The breakpoint-stop key bar until C, T or ESC.
bar_choice stop_bar(voskar_state& state, run_windows& windows) {
    // Only reports the choice: run_program changes the mode and the end address. Unlike the step
    // bar, this one posts no requests, so F1 to F7, F9 and F10 just beep.
    for (;;) {
        draw_bar(state, text(state, row::execution), 7, stop_bar_row3, stop_bar_row4);
        const platform::key_code k = state.context.console.get_key();
        if (k == key::esc) return bar_choice::leave;
        const char c = upper_character(k);
        if (c == 'C') return bar_choice::continuous;
        if (c == 'T') return bar_choice::step_mode;
        if (c == 'B') {
            breakpoint_menu(state);
            continue;
        }
        if (!shared_bar_key(state, k, windows)) toolkit::error_beep(state.context);
    }
}

// --- the memory window --------------------------------------------------------------

constexpr int memory_saved_top = 16, memory_saved_bottom = 24;
// The border of the window. It must stay within the saved rows 16 to 24, or part of it would
// remain on the screen after ESC; row 24 is left free for the prompt and the notes.
constexpr platform::rect memory_frame = {2, 17, 79, 23};
// Fills the inside of the frame exactly: rows 18 to 22 are five, and 5 times 16 is 80.
constexpr std::uint32_t memory_bytes = 80;  // 5 rows of 16
constexpr int memory_row_bytes = 16;
constexpr std::uint8_t memory_text_attribute = 0x13;

// A message on the last saved row with "Press any key...", then one key.
void memory_note(voskar_state& state, int r) {
    // The full screen is selected first because the caller may have left a smaller window set, and
    // the coordinates here are those of the screen. The key that ends the note is thrown away, so
    // ESC closes the note and not the memory window.
    platform::screen& s = state.context.screen();
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, memory_text_attribute);
    platform::fill_rect(s, {1, memory_saved_bottom, platform::screen_columns, memory_saved_bottom},
                        {' ', memory_text_attribute});
    std::string note(text(state, r));
    note += ' ';
    note += text(state, row::press_any_key);
    platform::put_text_at(s, 5, memory_saved_bottom, note);
    state.context.console.get_key();
}

// Shows memory page by page over the lower part of the screen. The window settings and the covered
// rows are saved first and put back at the end; every error goes round the loop again, so ESC at
// the prompt is the one way out.
void memory_window(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    platform::saved_rect under;
    save_area(ctx, {1, memory_saved_top, platform::screen_columns, memory_saved_bottom}, under);
    draw_frame(ctx, memory_frame.left + 1, memory_frame.top + 1, memory_frame.right - 1, memory_frame.bottom - 1,
               single_frame, text(state, row::memory_title));
    // The address offered in the prompt. It starts at the PC and moves on only after a page has
    // been shown, so an error offers the same address again.
    std::uint32_t next = state.machine.registers.working_pc & address_mask;
    for (;;) {
        platform::screen& s = ctx.screen();
        // The turn before may have ended with the window set to the inside of the frame, where row
        // 24 could not be reached.
        platform::set_window(s, platform::full_screen());
        platform::set_attribute(s, memory_text_attribute);
        platform::fill_rect(s, {1, memory_saved_bottom, platform::screen_columns, memory_saved_bottom},
                            {' ', memory_text_attribute});
        // With a window of a single row, row 1 of the field below is row 24 of the screen.
        platform::set_window(s, {1, memory_saved_bottom, platform::screen_columns, memory_saved_bottom});
        std::string field;
        const std::string prompt = with_number(text(state, row::memory_address), "%lX", next, true) + " ";
        read_field(ctx, 5, 1, field, 6, field_class::hex_digits, prompt, true);
        if (field_cancelled(field)) break;
        // Enter alone takes the offered address, so pressing it repeatedly pages through memory 50
        // hex at a time: 1000, 1050, 10A0.
        std::uint32_t address = field_empty(field) ? next : hex_value(field);
        machine::memory_map& memory = state.machine.memory;
        // An address in a gap moves up to the start of the next block. If the only block starts at
        // 2000, typing 1800 shows memory from 2000.
        if (memory.find_block(address) == nullptr) {
            machine::memory_block* below = nullptr;
            machine::memory_block* above = nullptr;
            memory.find_neighbours(address, below, above);
            // With no block above there is nothing to move to. The note differs by whether a block
            // lies below: if none does, no memory is defined at all.
            if (above == nullptr) {
                memory_note(state, below == nullptr ? row::empty_memory : row::remaining_empty);
                continue;
            }
            address = above->first_address;
        }
        // The whole page must lie below the top of the address space. FFFFB0 is the last start
        // accepted, since FFFFB0 + 4F is FFFFFF; FFFFB1 is refused.
        if (address + memory_bytes - 1 > address_mask) {
            memory_note(state, row::memory_view_error);
            continue;
        }
        platform::set_window(s, {memory_frame.left + 1, memory_frame.top + 1, memory_frame.right - 1,
                                 memory_frame.bottom - 1});
        platform::set_attribute(s, memory_text_attribute);
        if (const common::status_code status = memory_rows(state, address, memory_bytes, memory_row_bytes);
            status != st::ok) {
            show_status(ctx, status, "");
            continue;
        }
        // After the last page, at FFFFB0, the mask brings the offered address round to 0.
        next = (address + memory_bytes) & address_mask;
    }
    // Puts back the rows under the frame and the prompt, then the window and attributes the bar
    // had.
    restore_area(ctx, under);
    restore_window(ctx, before);
}

// --- the run -------------------------------------------------------------------------

// The trace file of the run in its open mode, "\n\r" written; false when it cannot be opened.
bool open_trace_file(voskar_state& state) {
    // A file left open by an earlier run is closed first; its pointer would otherwise be
    // overwritten and the file never closed. This also leaves the pointer null if the opening
    // below fails.
    close_trace_file(state);
    platform::file_handle f = platform::open_file(
        state.trace.file_name, state.trace.append ? platform::file_mode::append : platform::file_mode::write);
    if (!f) return false;
    // Ownership passes from the handle to the state, so the file outlives this function and
    // close_trace_file must close it.
    state.trace.file = f.release();
    platform::write_text(state.trace.file, "\n\r");
    return true;
}

// Whether drawing may wait for the flush clock: not when the display rule can
// turn off after an instruction that drew (a continuous run with subroutine or
// exception routine stepping off), as the values shown must be those of that
// instruction.
bool may_draw_lazily(const voskar_state& state, bool step_mode) {
    // In a continuous run the rule can't change in two cases. With screen_refresh off,
    // refresh_wanted is false whatever the flags say; with both stepping options on, it is true at
    // any depth and with any pending exception.
    const simulation_options& o = state.options;
    return step_mode || o.screen_refresh != switch_on ||
           (o.subroutine_stepping == switch_on && o.exception_routine_stepping == switch_on);
}

}  // namespace

// Decides whether the last instruction updates the windows. A continuous run needs screen_refresh;
// after that, both modes follow the nesting. Conditions add up: in an exception routine entered
// from a subroutine, both stepping options must be on.
bool refresh_wanted(const voskar_state& state, bool step_mode) {
    const simulation_options& o = state.options;
    if (!step_mode && o.screen_refresh != switch_on) return false;
    const machine::machine_flags& f = state.machine.flags;
    const bool inside = f.subroutine_depth == 0 || o.subroutine_stepping == switch_on;
    if (f.pending_exceptions != 0) return inside && o.exception_routine_stepping == switch_on;
    return inside;
}

// Whether the step bar comes up before the next instruction. While execution is nested in
// something not to be stepped, the instructions run on without a bar until the counters are back
// to zero. The answer equals that of refresh_wanted in step mode, so the two must be changed
// together.
bool pause_wanted(const voskar_state& state) {
    const simulation_options& o = state.options;
    const machine::machine_flags& f = state.machine.flags;
    if (f.pending_exceptions != 0 && o.exception_routine_stepping != switch_on) return false;
    if (f.subroutine_depth != 0 && o.subroutine_stepping != switch_on) return false;
    return true;
}

// The span refers to the static table itself, so it stays valid for the whole program.
std::span<const common::catalog_row> execution_texts() { return texts; }

// Redraws the whole dialog window, so run_program calls it again each time a bar has taken the
// window over and the run goes on continuously.
void executing_banner(voskar_state& state) {
    console_context& ctx = state.context;
    open_dialog_area(ctx, text(state, row::execution));
    platform::screen& s = ctx.screen();
    const std::uint8_t attribute = window_table[dialog_window].attribute;
    // Only the word "Executing..." blinks; the attribute is set again for the line of keys and
    // once more at the end, so later text doesn't inherit it.
    platform::set_attribute(s, attribute | platform::attribute_blink);
    platform::put_text_at(s, 55, 3, text(state, row::executing));
    const platform::rect area = window_table[dialog_window].area;
    constexpr std::uint8_t line_attribute = 0x6F;
    // fill_rect takes screen coordinates and put_text_at those of the window: top + 3 here and row
    // 4 below are the same line.
    platform::fill_rect(s, {area.left, area.top + 3, area.right, area.top + 3}, {' ', line_attribute});
    platform::set_attribute(s, line_attribute);
    platform::put_text_at(s, 1, 4, text(state, row::banner_line));
    platform::set_attribute(s, attribute);
}

// May be called when no file is open, as both open_trace_file and run_command do. The pointer is
// cleared so that a second call can't close the same file twice.
void close_trace_file(voskar_state& state) {
    if (state.trace.file != nullptr) std::fclose(state.trace.file);
    state.trace.file = nullptr;
}

// Runs from start until the PC passes end, the user leaves, or something stops it. Ends that were
// already explained by a message return ok; another status comes only from complete_step and is
// left for the caller to show. The trace file stays open on return, whichever way the run ended,
// and the caller closes it.
common::status_code run_program(voskar_state& state, std::uint32_t start, std::uint32_t end, bool step_mode,
                                const run_pacing& pacing) {
    console_context& ctx = state.context;
    machine::machine_state& m = state.machine;
    machine::register_file& r = m.registers;
    start &= address_mask;
    // Both copies of the PC are set, so that the register window and the first instruction agree.
    r.working_pc = start;
    r.slot[machine::reg_pc] = start;

    // 1. The screen of the run.
    platform::set_window(ctx.screen(), platform::full_screen());
    draw_register_window(state);
    frame_lower_window(state);
    open_window(ctx, disassembly_window, double_frame, "");
    // Requests left from before would otherwise act on the first instructions of this run.
    m.requests.clear_requests();

    // 2. The disassembly window from the PC.
    std::uint32_t from = start;
    const int listed = list_disassembly_page(ctx, m, state.page, from);
    // An undefined start ends the run before the trace file is opened, so the old trace isn't
    // touched. The block is looked up as well because a listing without an error doesn't by itself
    // settle that start is defined.
    if (listed != 0 || m.memory.find_block(start) == nullptr) {
        show_message(state, row::not_mapped);
        return st::ok;
    }
    draw_disassembly_line(ctx, state.page, 0, pc_attribute);
    state.page.highlighted = 0;
    run_windows windows(state);
    // Comes after the highlight is set, as it copies that line as the one on the screen.
    windows.page_drawn();

    // 3. The trace file.
    if (state.options.trace == switch_on && !open_trace_file(state)) {
        show_message(state, row::trace_unopenable);
        return st::ok;
    }
    // 4.
    if (!step_mode) executing_banner(state);

    machine_host host(state);
    // An interval of 0 would make the first decrement wrap round to 4294967295, and the keys would
    // hardly ever be looked at.
    const std::uint32_t interval = std::max<std::uint32_t>(pacing.check_interval, 1);
    std::uint32_t countdown = interval;
    // Draws what is owed before the message, so that the user reads it beside the registers and
    // the page of the instruction that stopped the run.
    auto stop_with = [&](int message) {
        windows.draw();
        show_message(state, message);
        return st::ok;
    };
    // Whether drawing waits for the flush clock depends on the options, which no
    // dialog of a run changes, and on the step mode: looked at again when that changes.
    bool eager_for_step_mode = !step_mode;
    // The end is tested after the instruction, so at least one runs, and the one at end itself is
    // executed too. With end 2000, a PC of 2002 stops the run, but not while a subroutine or
    // exception is still open. With end FFFFFF the test never stops it, and one of the returns
    // must.
    do {
        if (eager_for_step_mode != step_mode) {
            eager_for_step_mode = step_mode;
            windows.set_eager(pacing.draw_eagerly || !may_draw_lazily(state, step_mode));
        }
        bool paused = false;
        // 5.1 The step key bar.
        if (step_mode && pause_wanted(state)) {
            // The bar waits for the user, so everything owed must be visible first.
            windows.draw();
            paused = true;
            // G changes end through the reference; Space leaves it as it was, and execution simply
            // falls through to the instruction.
            const bar_choice choice = step_bar(state, end, windows);
            if (choice == bar_choice::leave) return st::ok;
            if (choice == bar_choice::continuous) {
                step_mode = false;
                executing_banner(state);
            }
        }
        // 5.2 Breakpoints, in continuous runs only.
        if (!step_mode && state.breakpoints.count() != 0) {
            if (const int number = state.breakpoints.check_breakpoint(r.working_pc & address_mask); number != 0) {
                // When the last instruction was outside the display rule, the windows still show
                // an earlier place. They are brought to the breakpoint before its message appears.
                if (!refresh_wanted(state, step_mode) && windows.bring_up_to_date() != 0)
                    return stop_with(row::end_of_block);
                windows.draw();
                toolkit::show_status(ctx, st::literal_text,
                                     with_number(text(state, row::stopped_at_breakpoint), "%d",
                                                 static_cast<unsigned long>(number), false));
                state.breakpoints.breakpoint_off(number);
                const bar_choice choice = stop_bar(state, windows);
                if (choice == bar_choice::leave) return st::ok;
                if (choice == bar_choice::step_mode) {
                    step_mode = true;
                    // The end address of the continuous run is dropped, so stepping goes on until
                    // the user leaves. The step bar was already passed in this turn: the
                    // instruction at the breakpoint runs first and the bar comes up before the
                    // next one.
                    end = address_mask;
                }
                paused = true;
                if (!step_mode) executing_banner(state);
            }
        }
        // 5.3 The request keys, every few instructions; not after a bar, which
        // read its own keys (a key typed ahead belongs to the next bar).
        const bool look_outside = --countdown == 0;
        if (look_outside) {
            countdown = interval;
            if (!paused) {
                const int polled = poll_function_keys(state, std::nullopt);
                if (polled == 8 || polled == 9) {
                    // F8 and F9 open displays during the run, so the windows are made current
                    // before the user looks at them.
                    windows.draw();
                    if (polled == 8) show_pending_interrupts(state);
                    if (polled == 9) view_breakpoints_dialog(state);
                }
            }
        }
        // 5.4 to 5.6 The instruction (step() turns 0 and 78 into 72 under T).
        const std::uint32_t fetched_at = r.working_pc;
        const common::status_code outcome = machine::step(m, host);
        // Asked after the instruction because it may have entered or left a subroutine or an
        // exception, and the flags as they now stand decide.
        bool wanted = refresh_wanted(state, step_mode);
        if (wanted) {
            windows.registers_changed();
        } else {
            windows.pc_changed();
        }
        // 5.7 Exceptional outcomes.
        if (outcome != st::ok) {
            // An exceptional outcome is shown whatever the display rule says, so windows that were
            // held back catch up before complete_step runs.
            if (!wanted && windows.bring_up_to_date() != 0) return stop_with(row::end_of_block);
            windows.draw();
            if (const common::status_code result = machine::complete_step(m, host, outcome); result != st::ok)
                return result;
            // Without exception processing an instruction that cannot even be
            // fetched leaves the PC where it was: every further step would show
            // the same message again, and the run could not be left.
            if (m.flags.exception_processing == 0 && r.working_pc == fetched_at &&
                (machine::is_bus_error_status(outcome) || outcome == st::odd_address))
                return stop_with(row::end_of_block);
            if (m.flags.exception_processing != 0 && m.flags.pending_exceptions != 0) {
                // The PC was last drawn before complete_step, which may have changed it, so its
                // value is owed again.
                windows.pc_changed();
                if (!step_mode) executing_banner(state);
            }
        }
        // 5.8 The disassembly window follows the PC. Only exception processing can
        // have changed the display rule since the instruction.
        if (outcome != st::ok) wanted = refresh_wanted(state, step_mode);
        if (wanted) {
            // Only instructions under the display rule move the page. During a subroutine that
            // isn't stepped, the listing stays where it was and just the PC value is kept up.
            if (windows.follow_pc(r.working_pc & address_mask) != 0) return stop_with(row::end_of_block);
        } else {
            windows.pc_changed();
        }
        if (look_outside && ctx.console.flush_due()) {
            // Drawing comes before the flush, so what reaches the user is the state at this
            // instruction. The clock is read only every interval instructions, to keep the cost
            // out of the ordinary ones.
            windows.draw();
            ctx.console.maybe_flush();
        }
    } while ((r.working_pc & address_mask) <= end || m.flags.subroutine_depth != 0 ||
             m.flags.pending_exceptions != 0);

    // 6.
    windows.bring_up_to_date();
    // The last instructions may have been outside the display rule or not yet drawn. A page that
    // can't be listed doesn't matter any more, so the result above is not looked at.
    windows.draw();
    return st::ok;
}

namespace {

// Window 2 of Go and Step/Step: the start (nothing after ESC; the PC when
// empty) and, for Go, the end address. Asks again after an unreadable start.
struct run_addresses {
    // The defaults are what Step/Step uses for the end, since it doesn't ask for one: FFFFFF lets
    // the stepping go on until the user leaves.
    std::uint32_t start = 0;
    std::uint32_t end = address_mask;
};

std::optional<run_addresses> ask_run_addresses(voskar_state& state, bool step) {
    console_context& ctx = state.context;
    for (;;) {
        open_dialog_area(ctx, text(state, step ? row::step_title : row::execution));
        run_addresses a;
        std::string field;
        read_field(ctx, step ? 10 : 8, 3, field, 6, field_class::hex_digits, text(state, row::initial_address), true);
        if (field_cancelled(field)) return std::nullopt;
        if (field_empty(field)) {
            // Enter continues where the machine stands. The nesting counters are kept, so a run
            // that was left inside a subroutine still knows that it is inside one.
            a.start = state.machine.registers.slot[machine::reg_pc] & address_mask;
        } else {
            a.start = hex_value(field);
            // A typed address is a new beginning. Counters left over from an earlier run would
            // hold back the step bar and keep the loop going beyond the end address.
            state.machine.flags.subroutine_depth = 0;
            state.machine.flags.pending_exceptions = 0;
        }
        if (!step) {
            // The string still holds the start address and is used again for the end.
            field.clear();
            read_field(ctx, 8, 4, field, 6, field_class::hex_digits, text(state, row::end_address), true);
            // ESC at the second question gives up the whole command, not just the end address.
            if (field_cancelled(field)) return std::nullopt;
            if (!field_empty(field)) a.end = hex_value(field);
        }
        std::uint32_t at = a.start;
        machine::hex_text bytes;
        // A trial read finds an undefined start while the dialog can still ask again. It works on
        // a copy, so the message below reports the address that was asked for.
        if (state.machine.memory.read_memory(at, bytes, 2) == st::ok) return a;
        platform::screen& s = ctx.screen();
        platform::high_intensity(s);
        toolkit::field_beep(ctx);
        platform::put_text_at(s, 5, 4, with_number(text(state, row::undefined_address), "%lX", a.start, true));
        platform::low_intensity(s);
        // Any key goes back to the first question, and both addresses are asked for anew.
        ctx.console.get_key();
    }
}

// Common to Go and Step/Step. It returns ok even when the run failed, because the status has been
// shown here and the caller has nothing left to report.
common::status_code run_command(voskar_state& state, bool step, const run_pacing& pacing) {
    const std::optional<run_addresses> a = ask_run_addresses(state, step);
    if (!a) {
        open_dialog_area(state.context, "");
        return st::ok;
    }
    const common::status_code result = run_program(state, a->start, a->end, step, pacing);
    if (result != st::ok) {
        toolkit::show_status(state.context, result, {});
    } else {
        show_message(state, row::end_of_execution);
    }
    // Placed here because run_program returns from many places; whichever it was, the file is
    // closed and its last lines are written out.
    close_trace_file(state);
    return st::ok;
}

}  // namespace

common::status_code go_dialog(voskar_state& state, const run_pacing& pacing) { return run_command(state, false, pacing); }

common::status_code step_dialog(voskar_state& state, const run_pacing& pacing) { return run_command(state, true, pacing); }

// Edits the switches in place: each answer takes effect at once, and ESC closes the dialog without
// undoing any.
common::status_code options_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    const platform::window_state before = save_window(ctx);
    const platform::rect inside = window_table[exception_window].area;
    platform::saved_rect under;
    // The saved area is one cell larger on each side than the inside, to cover the frame.
    save_area(ctx, {inside.left - 1, inside.top - 1, inside.right + 1, inside.bottom + 1}, under);
    draw_frame(ctx, inside.left, inside.top, inside.right, inside.bottom, single_frame, text(state, row::options_title));
    platform::screen& s = ctx.screen();
    // The order must match the catalog rows from first_option on, since the same index picks the
    // text and the switch. The second one belongs to the machine, the others to the options of the
    // interface.
    std::uint8_t* const switches[] = {&state.options.subroutine_stepping, &state.machine.flags.exception_processing,
                                      &state.options.exception_routine_stepping, &state.options.screen_refresh,
                                      &state.options.trace};
    // The cursor visits only the first four rows. The fifth, the trace, is shown for information
    // and is changed in trace_dialog, which also asks for the file.
    constexpr int first_row = 3, value_column = 43, editable = 4;
    // The words for yes and no are both three cells wide in each language, so the new one covers
    // the old without clearing.
    auto show_value = [&](int i) {
        platform::put_text_at(s, value_column, first_row + i,
                              text(state, *switches[static_cast<std::size_t>(i)] != 0 ? row::yes_word : row::no_word));
    };
    for (int i = 0; i < 5; ++i) {
        platform::put_text_at(s, 2, first_row + i, text(state, row::first_option + i));
        show_value(i);
    }
    platform::go_to(s, 2, first_row + 5);
    const int legend[] = {row::legend_press, row::legend_yes, row::legend_es, row::legend_no, row::legend_o,
                          row::legend_esc, row::legend_comma, row::legend_enter, row::legend_end};
    for (std::size_t i = 0; i < std::size(legend); ++i) {
        // The legend alternates between plain text and keys, so the odd positions, the yes and no
        // letters, ESC and Enter, are the bright ones. A piece added to the list must keep that
        // alternation.
        if (i % 2 == 1) platform::high_intensity(s); else platform::low_intensity(s);
        platform::put_text(s, text(state, legend[i]));
    }
    platform::low_intensity(s);
    const char yes = yes_letter(ctx.language);
    int current = 0;
    for (;;) {
        platform::go_to(s, value_column, first_row + current);
        platform::show_cursor(s);
        const platform::key_code k = ctx.console.get_key();
        if (k == key::esc) break;
        const char c = upper_character(k);
        std::uint8_t& value = *switches[static_cast<std::size_t>(current)];
        // Extended keys come out as 0, so the second test keeps them from ever counting as a yes.
        if (c == yes && c != '\0') {
            value = switch_on;
        } else if (c == 'N') {
            // The letter for no is N in all four languages, so unlike yes it needs no lookup.
            value = switch_off;
        } else if (k != key::enter) {
            toolkit::error_beep(ctx);
            continue;
        }
        show_value(current);
        // Goes down one row and from the fourth back to the first: (3 + 1) % 4 is 0.
        current = (current + 1) % editable;
    }
    platform::hide_cursor(s);
    restore_area(ctx, under);
    restore_window(ctx, before);
    return st::ok;
}

common::status_code trace_dialog(voskar_state& state) {
    console_context& ctx = state.context;
    open_dialog_area(ctx, text(state, row::trace_title));
    platform::screen& s = ctx.screen();
    const bool on = state.options.trace == switch_on;
    platform::put_text_at(s, 5, 3, text(state, on ? row::trace_stop : row::trace_start));
    const char yes = yes_letter(ctx.language);
    char answer = '\0';
    // Insists on one of the two letters. ESC is no way out here and beeps like any other key.
    while (answer != yes && answer != 'N') {
        answer = upper_character(ctx.console.get_key());
        if (answer != yes && answer != 'N') toolkit::error_beep(ctx);
    }
    if (answer == 'N' || on) {
        if (on) state.options.trace = switch_off;
        platform::clear_window(s);
        return st::ok;
    }
    // The field runs to the end of the row: a long current name leaves less room.
    const std::string prompt = common::fill_in(text(state, row::trace_file_name), state.trace.file_name);
    constexpr int column = 5, name_length = 50;
    // Measured in screen cells, not bytes, because accented letters take more than one byte. With
    // 80 columns and an English prompt of 26 cells, as for "PROG.TRC", 80 - 5 - 26 leaves 49.
    const int room = platform::screen_columns - column - toolkit::text_cells(prompt);
    std::string field;
    // At least one cell is asked for even when the current name fills the row, and never more than
    // 50.
    read_field(ctx, column, 4, field, std::clamp(room, 1, name_length), field_class::printable, prompt, false);
    // ESC leaves the trace off and the file name as it was.
    if (field_cancelled(field)) {
        platform::clear_window(s);
        return st::ok;
    }
    // An empty answer keeps the current name, which the prompt has just shown.
    if (!field_empty(field)) {
        // The limit leaves room for the four characters of the extension after a name of full
        // length.
        common::add_default_extension(field, ".TRC", name_length + 4);
        state.trace.file_name = field;
    }
    platform::clear_window(s);
    open_dialog_area(ctx, text(state, row::trace_title));
    platform::put_text_at(s, 5, 3, text(state, row::trace_append));
    // A single key decides: anything but the yes letter means that the file is written from the
    // start.
    state.trace.append = upper_character(ctx.console.get_key()) == yes;
    // Only the switch is set here. The file is opened by run_program at the start of the next run,
    // and a name that can't be opened is reported there.
    state.options.trace = switch_on;
    platform::clear_window(s);
    return st::ok;
}

}  // namespace ui
