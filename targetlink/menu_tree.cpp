/*
 * Holds telmor's whole menu tree as one constant table and answers lookups in it. A row's next
 * number links the menus: 1 to 10 opens that menu, 0 marks a leaf that runs a command or quits,
 * and 48 in an Esc row means back to the parent. No parent is stored, so parent_menu finds it by
 * searching for the item that opens the menu. The lookups rely on the order of the rows, which
 * menu_rows_in_order proves while compiling; a row added in the wrong place stops the build. The
 * views and pointers handed out refer to the table itself, which lasts as long as the program.
 */
#include "targetlink/menu_tree.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace targetlink {
namespace {

// The tree, menu by menu in menu order; each menu is its Esc row (item 0)
// followed by its items in bar order. Columns are those of row 24; labels
// are in language order: Catalan, Spanish, English, French.
constexpr std::array menu_rows = std::to_array<menu_row>({
    // menu 1: top bar
    {.menu = 1, .item = 0, .next = 1},
    {.menu = 1, .item = 1, .column = 3, .bar = {{" Registres ", " Registros ", " Registers ", " Registres "}}, .path = {{"Registres ", "Registros ", "Registers ", "Registres "}}, .next = 5},
    {.menu = 1, .item = 2, .column = 16, .bar = {{"  Memòria  ", "  Memoria  ", "  Memory   ", "  Mémoire  "}}, .path = {{"Memòria   ", "Memoria   ", "Memory    ", "Mémoire   "}}, .next = 2},
    {.menu = 1, .item = 3, .column = 29, .bar = {{"  Execució ", " Ejecución ", " Processor ", " Exécution "}}, .path = {{"Execució  ", "Ejecución ", "Processor ", "Exécution "}}, .next = 6},
    {.menu = 1, .item = 4, .column = 42, .bar = {{" Punt_Rupt ", " Punt_Rupt ", "  Breaks   ", " Point_Rup "}}, .path = {{"Punts_rupt", "Punt_rupt ", "Breakpoint", "Point_rup "}}, .next = 7},
    {.menu = 1, .item = 5, .column = 55, .bar = {{"  Fitxers  ", "  Ficheros ", "   Files   ", "  Fichiers "}}, .path = {{"Fitxers   ", "Ficheros  ", "Files     ", "Fichiers  "}}, .next = 8},
    {.menu = 1, .item = 6, .column = 68, .bar = {{"  Sistema  ", "  Sistema  ", "  System   ", "  Système  "}}, .path = {{"Sistema   ", "Sistema   ", "System    ", "Système   "}}, .next = 9},
    // menu 2: Memory
    {.menu = 2, .item = 0, .next = 48},
    {.menu = 2, .item = 1, .column = 11, .bar = {{" Visualitza", " Visualiza ", "  Display  ", " Visualise "}}, .path = {{"Visualitza", "Visualiza ", "Display   ", "Visualise "}}, .next = 3},
    {.menu = 2, .item = 2, .column = 27, .bar = {{"  Modifica ", "  Modifica ", "  Modify   ", "  Modifie  "}}, .path = {{"Modifica  ", "Modifica  ", "Modify    ", "Modifie   "}}, .next = 4},
    {.menu = 2, .item = 3, .column = 44, .bar = {{"  Assembla ", "  Ensambla ", "  Assem    ", "  Assemble "}}, .path = {{"Assembla  ", "Ensambla  ", "Assemble  ", "Assemble  "}}, .next = 0, .runs = command::memory_assemble},
    {.menu = 2, .item = 4, .column = 61, .bar = {{"  Desassem ", "  Desensam ", " Disassem  ", "  Desassem "}}, .path = {{"Desassem. ", "Desensam. ", "Disassem. ", "Désassem. "}}, .next = 0, .runs = command::memory_disassemble},
    // menu 3: Memory/Display
    {.menu = 3, .item = 0, .next = 48},
    {.menu = 3, .item = 1, .column = 11, .bar = {{"   Bolca   ", "   Vuelca  ", "   Dump    ", "   Verse   "}}, .path = {{"Bolca     ", "Vuelca    ", "Dump      ", "Verse     "}}, .next = 0, .runs = command::memory_dump},
    {.menu = 3, .item = 2, .column = 27, .bar = {{"  Compara  ", "  Compara  ", "  Compare  ", "  Compare  "}}, .path = {{"Compara   ", "Compara   ", "Compare   ", "Compare   "}}, .next = 0, .runs = command::memory_compare},
    {.menu = 3, .item = 3, .column = 44, .bar = {{"   Troba   ", "   Busca   ", "   Find    ", "  Trouve   "}}, .path = {{"Troba     ", "Busca     ", "Find      ", "Trouve    "}}, .next = 0, .runs = command::memory_find},
    {.menu = 3, .item = 4, .column = 61, .bar = {{"    Suma   ", "    Suma   ", " Checksum  ", "   Somme   "}}, .path = {{"Suma      ", "Suma      ", "Checksum  ", "Somme     "}}, .next = 0, .runs = command::memory_checksum},
    // menu 4: Memory/Modify
    {.menu = 4, .item = 0, .next = 48},
    {.menu = 4, .item = 1, .column = 6, .bar = {{"   Omple   ", "   Llena   ", "   Fill    ", "  Remplis  "}}, .path = {{"Omple     ", "Llena     ", "Fill      ", "Remplis   "}}, .next = 0, .runs = command::memory_fill},
    {.menu = 4, .item = 2, .column = 19, .bar = {{"   Bytes   ", "   Bytes   ", "   Set     ", "   Bytes   "}}, .path = {{"Bytes     ", "Bytes     ", "Bytes     ", "Octets    "}}, .next = 0, .runs = command::memory_bytes},
    {.menu = 4, .item = 3, .column = 35, .bar = {{"   Copia   ", "   Copia   ", "   Copy    ", "   Copie   "}}, .path = {{"Copia     ", "Copia     ", "Copy      ", "Copie     "}}, .next = 0, .runs = command::memory_copy},
    {.menu = 4, .item = 4, .column = 51, .bar = {{"    Mou    ", "   Mueve   ", "   Move    ", "  Mouvois  "}}, .path = {{"Mou       ", "Mueve     ", "Move      ", "Déplace   "}}, .next = 0, .runs = command::memory_move},
    {.menu = 4, .item = 5, .column = 64, .bar = {{" Insereix  ", "  Inserta  ", "  Insert   ", "   Insére  "}}, .path = {{"Insereix  ", "Inserta   ", "Insert    ", "Insère    "}}, .next = 0, .runs = command::memory_insert},
    // menu 5: Registers
    {.menu = 5, .item = 0, .next = 48},
    {.menu = 5, .item = 1, .column = 6, .bar = {{" Visualitza ", " Visualiza  ", "  Display   ", "  Visualise "}}, .path = {{"Visualitza", "Visualiza ", "Display   ", "Visualise "}}, .next = 0, .runs = command::registers_display},
    {.menu = 5, .item = 2, .column = 35, .bar = {{"  Modifica  ", "  Modifica  ", "   Modify   ", "   Modifie  "}}, .path = {{"Modifica  ", "Modifica  ", "Modify    ", "Modifie   "}}, .next = 0, .runs = command::registers_modify},
    {.menu = 5, .item = 3, .column = 65, .bar = {{"   Inicia   ", "   Inicia   ", "   Reset    ", "   Initie   "}}, .path = {{"Inicia    ", "Inicia    ", "Reset     ", "Initialise"}}, .next = 0, .runs = command::registers_reset},
    // menu 6: Processor
    {.menu = 6, .item = 0, .next = 48},
    {.menu = 6, .item = 1, .column = 3, .bar = {{"  Executa ", "  Ejecuta ", "    Run   ", "  Exécute "}}, .path = {{"Executa   ", "Ejecuta   ", "Run       ", "Exécute   "}}, .next = 0, .runs = command::processor_run},
    {.menu = 6, .item = 2, .column = 14, .bar = {{"  No_real ", "  No_real ", "  No_real ", " Non_real "}}, .path = {{"No_real   ", "No_real   ", "No_real   ", "Non_réel  "}}, .next = 0, .runs = command::processor_no_real},
    {.menu = 6, .item = 3, .column = 25, .bar = {{" Pas_a_pas", " Paso_paso", "   Steps  ", " Pas_à_pas"}}, .path = {{"Pas_a_pas ", "Paso_paso ", "Step      ", "Pas_à_pas "}}, .next = 0, .runs = command::processor_step},
    {.menu = 6, .item = 4, .column = 36, .bar = {{"   Traça  ", "   Traza  ", "   Trace  ", "   Trace  "}}, .path = {{"Traça     ", "Traza     ", "Trace     ", "Trace     "}}, .next = 0, .runs = command::processor_trace},
    {.menu = 6, .item = 5, .column = 47, .bar = {{" Veu_traça", " Ver_traza", " Disp_tr. ", " VoirTrace"}}, .path = {{"Veu_traça ", "Ver_traza ", "Displ_tr. ", "VoirTrace "}}, .next = 0, .runs = command::processor_display_trace},
    {.menu = 6, .item = 6, .column = 58, .bar = {{" Connecta ", "  Conecta ", "  Connect ", " Connecte "}}, .path = {{"Connecta  ", "Conecta   ", "Connect   ", "Connecte  "}}, .next = 0, .runs = command::processor_connect},
    {.menu = 6, .item = 7, .column = 69, .bar = {{"  Reset   ", "   Reset  ", "   Reset  ", "  Reset   "}}, .path = {{"Reset     ", "Reset     ", "Reset     ", "Reset     "}}, .next = 0, .runs = command::processor_reset},
    // menu 7: Breakpoint
    {.menu = 7, .item = 0, .next = 48},
    {.menu = 7, .item = 1, .column = 11, .bar = {{"  Afegeix  ", "   Añade   ", "   Append  ", "  Ajoute   "}}, .path = {{"Afegeix   ", "Añade     ", "Append    ", "Ajoute    "}}, .next = 0, .runs = command::breakpoint_append},
    {.menu = 7, .item = 2, .column = 27, .bar = {{"   Mostra  ", "  Muestra  ", "  Display  ", "  Montre   "}}, .path = {{"Visualitza", "Muestra   ", "Display   ", "Montre    "}}, .next = 0, .runs = command::breakpoint_display},
    {.menu = 7, .item = 3, .column = 44, .bar = {{"  Elimina  ", "  Elimina  ", "   Clear   ", "  Élimine  "}}, .path = {{"Elimina   ", "Elimina   ", "Reset     ", "Élimine   "}}, .next = 0, .runs = command::breakpoint_delete},
    {.menu = 7, .item = 4, .column = 61, .bar = {{"   Inicia  ", "   Inicia  ", "   Reset   ", "  Initie   "}}, .path = {{"Inicia    ", "Inicia    ", "Clear     ", "Initie    "}}, .next = 0, .runs = command::breakpoint_clear},
    // menu 8: Files
    {.menu = 8, .item = 0, .next = 48},
    {.menu = 8, .item = 1, .column = 6, .bar = {{"   Rebre    ", "  Recibir   ", "  Receive   ", "  Recevoir  "}}, .path = {{"Rebre     ", "Recibir   ", "Receive   ", "Recevoir  "}}, .next = 0, .runs = command::files_receive},
    {.menu = 8, .item = 2, .column = 35, .bar = {{" Transmetre ", " Transmitir ", "  Transmit  ", " Transmettre"}}, .path = {{"Transmetre", "Transmitir", "Transmit  ", "Transmet. "}}, .next = 0, .runs = command::files_transmit},
    {.menu = 8, .item = 3, .column = 65, .bar = {{"   Veure    ", "    Ver     ", "  Display   ", "   Voir     "}}, .path = {{"Veure     ", "Ver       ", "Dsiplay   ", "Voir      "}}, .next = 0, .runs = command::files_display},
    // menu 9: System
    {.menu = 9, .item = 0, .next = 48},
    {.menu = 9, .item = 1, .column = 3, .bar = {{"   Estat  ", "  Estado  ", "  Estate  ", "   État   "}}, .path = {{"Estat     ", "Estado    ", "Estate    ", "État      "}}, .next = 0, .runs = command::system_estate},
    {.menu = 9, .item = 2, .column = 14, .bar = {{"   Hora   ", "   Hora   ", "   Time   ", "   Heure  "}}, .path = {{"Hora      ", "Hora      ", "Time      ", "Heure     "}}, .next = 10},
    {.menu = 9, .item = 3, .column = 25, .bar = {{"   Calc   ", "   Calc   ", "   Calc   ", "   Calc   "}}, .path = {{"Calcul    ", "Cálculo   ", "Calcul    ", "Calcul    "}}, .next = 0, .runs = command::system_calculator},
    {.menu = 9, .item = 4, .column = 36, .bar = {{"  Monitor ", "  Monitor ", "  Monitor ", " Moniteur "}}, .path = {{"Monitor   ", "Monitor   ", "Monitor   ", "Moniteur  "}}, .next = 0, .runs = command::system_monitor},
    {.menu = 9, .item = 5, .column = 47, .bar = {{"   Shell  ", "  Shell   ", "  Shell   ", "   Shell  "}}, .path = {{"Shell     ", "Shell     ", "Shell     ", "Shell     "}}, .next = 0, .runs = command::system_shell},
    {.menu = 9, .item = 6, .column = 58, .bar = {{"  Ter_aux ", "  Ter_aux ", "  Aux_ter ", "  Ter_aux "}}, .path = {{"Ter_aux   ", "Ter_aux   ", "Aux_term  ", "Ter_aux   "}}, .next = 0, .runs = command::system_aux_terminal},
    {.menu = 9, .item = 7, .column = 69, .bar = {{"    Fi    ", "   Fin    ", "   Quit   ", "    Fin   "}}, .path = {{"Fi        ", "Fin       ", "Quit      ", "Fin       "}}, .next = 0, .quits = true},
    // menu 10: System/Time
    {.menu = 10, .item = 0, .next = 48},
    {.menu = 10, .item = 1, .column = 6, .bar = {{" Posar_hora ", " Actualizar ", "  Time_set  ", " Placer_h.  "}}, .path = {{"Posar_hora", "Actualiza ", "Set       ", "Placer_h. "}}, .next = 0, .runs = command::time_set},
    {.menu = 10, .item = 2, .column = 35, .bar = {{" Veure_hora ", "  Ver_hora  ", "  Disp_time ", " Voir_heure "}}, .path = {{"Veure_hora", "Ver_hora  ", "Display   ", "Voir_heure"}}, .next = 0, .runs = command::time_display},
    {.menu = 10, .item = 3, .column = 65, .bar = {{" Atura_rell ", " Parar_rel  ", " Stop_clock ", " Arrêt_horl."}}, .path = {{"Atura     ", "Parar     ", "Stop      ", "Arrêt     "}}, .next = 0, .runs = command::time_stop},
});

// Characters of UTF-8 text: every byte but the continuation bytes.
constexpr int characters(std::string_view text) {
    int count = 0;
    for (char c : text) {
        // In "Mémoire   " the é takes two bytes, C3h and A9h. C3h masked with C0h gives C0h and is
        // counted, A9h gives 80h and is not, so the 11 bytes make 10 characters.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The order the lookups rely on: menus 1..10 ascending, each starting with
// its Esc row and numbering its items 1, 2, ...; the top bar's Esc stays on
// the top bar and every other Esc goes back; every item opens a menu or is a
// leaf; path labels are ten characters; every command has exactly one leaf.
constexpr bool menu_rows_in_order() {
    // Starting from 0 makes the table begin with menu 1's Esc row: that row needs menu + 1 = 1,
    // and an item of menu 1 placed before it would fail because 1 is not the current menu 0.
    int menu = 0;
    int item = 0;
    // One counter for each command, indexed by the enumerator's value. The size assumes that
    // time_stop is the highest one: a leaf with a command numbered above it would index past the
    // array, which is an error in a constant expression, so a command added at the end needs this
    // bound moved.
    std::array<int, static_cast<std::size_t>(command::time_stop) + 1> leaves{};
    for (const menu_row& row : menu_rows) {
        if (row.item == 0) {
            // Esc rows open the menus, so this one test refuses a skipped, repeated or misplaced
            // menu: after menu 2 only an Esc row of menu 3 is accepted.
            if (row.menu != menu + 1) return false;
            // Menu 1 must lead back to itself and menus 2 to 10 must hold back_to_parent. That
            // value, 48, lies above the ten menu numbers, so it cannot be taken for a menu to
            // open.
            if (row.next != (row.menu == top_bar ? top_bar : back_to_parent)) return false;
            menu = row.menu;
            item = 0;
            // Esc rows carry no labels and no command, so they must leave before the checks on
            // items: their empty path labels would fail the width test.
            continue;
        }
        // Items must follow their own Esc row without a gap: after item 2 only item 3 of the same
        // menu passes. A menu has at most seven items.
        if (row.menu != menu || row.item != item + 1 || row.item > 7) return false;
        item = row.item;
        // Zero is allowed because it marks a leaf; other values must be numbers of existing menus.
        // Only Esc rows may hold back_to_parent, and they do not get this far.
        if (row.next < 0 || row.next > menu_count) return false;
        // An item that quits must be a leaf, since it cannot also open a menu.
        if (row.quits && row.next != 0) return false;
        // Rows that open a menu and the Quit row name no command, so their `runs` field has no
        // meaning and must not be counted.
        if (row.next == 0 && !row.quits) ++leaves[static_cast<std::size_t>(row.runs)];
        for (std::string_view label : row.path.text) {
            // Width is measured in characters and not in bytes, since accented labels are longer
            // in UTF-8. Only path labels share one width; bar labels vary with the menu, with 11
            // characters in the top bar and 12 in Registers, for instance.
            if (characters(label) != path_label_width) return false;
        }
    }
    for (int count : leaves) {
        // A count of 0 is a command that no menu item reaches, and 2 is a command placed on two
        // items; either one stops the build.
        if (count != 1) return false;
    }
    // Catches a table that ends early: if the last block were missing, menu would still be 9 here
    // and not the expected 10.
    return menu == menu_count;
}
// Runs the check during compilation, so the lookups below can use the order without testing it,
// and a badly edited table never becomes a program.
static_assert(menu_rows_in_order(), "menu rows out of order");

}  // namespace

// Gives every row, Esc rows included; callers that want only the selectable items of one menu use
// menu_items.
std::span<const menu_row> menu_table() { return menu_rows; }

// Returns the items of one menu as a slice of the table, without copying. For menu 2 the Esc row
// is at index 7 and is skipped, the items are at 8 to 11, so first = 8, count = 4, and the slice
// is subspan(8, 4).
std::span<const menu_row> menu_items(int menu) {
    std::size_t first = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < menu_rows.size(); ++i) {
        // The Esc row stands before the items, so leaving it out makes no hole in the slice.
        if (menu_rows[i].menu != menu || menu_rows[i].item == 0) continue;
        // Only the first match sets the start. A start and a count are enough because the items of
        // a menu are adjacent; if they were scattered, the slice would take in rows of other
        // menus.
        if (count == 0) first = i;
        ++count;
    }
    // For a number that no row has, both values are still 0 and the result is an empty span.
    return std::span<const menu_row>(menu_rows).subspan(first, count);
}

// Finds one row by its two numbers; item 0 gives the menu's Esc row. The caller must be ready for
// a null pointer: menu 2 has four items, so asking for its item 5 finds nothing.
const menu_row* menu_item(int menu, int item) {
    // The loop variable has to be a reference: the address returned is that of the table's row,
    // and a copy would be gone after the return.
    for (const menu_row& row : menu_rows) {
        if (row.menu == menu && row.item == item) return &row;
    }
    return nullptr;
}

// Searches the tree upwards: menu 3 is opened by item 1 of menu 2, so its parent is 2, and menu 10
// is opened by item 2 of menu 9, which gives 9. Pass a real menu number: leaves have next 0, so 0
// would match the first leaf and not a menu.
int parent_menu(int menu) {
    for (const menu_row& row : menu_rows) {
        // Esc rows are left out because their next tells where Esc leads and does not open a menu.
        // Should two items ever open the same menu, the one that comes first in the table would be
        // taken as its parent.
        if (row.item != 0 && row.next == menu && row.menu != menu) return row.menu;
    }
    // No item opens menu 1, so the top bar is its own parent and going up from it stays there. A
    // number that no item leads to ends here as well.
    return top_bar;
}

}  // namespace targetlink
