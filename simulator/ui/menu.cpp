// The menu tree and the menu driver of voskar's menu bar.
#include "simulator/ui/menu.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "simulator/ui/main_screen.h"

namespace ui {
namespace {

namespace key = platform::key;

// The tree, menu by menu in menu order; each menu is its title row (item 0,
// whose action is the menu ESC goes back to) followed by its items in bar
// order. English help lines are the system's own, word for word.
constexpr std::array<menu_row, 64> menu_rows{{
    // 0: MAIN (ESC leaves the program, after the quit question)
    {.menu = 0, .item = 0, .label = {{"PRINCIPAL: ", "PRINCIPAL: ", "MAIN: ", "PRINCIPAL: "}}, .help = {}, .next_menu = 0, .action = 0},
    {.menu = 0, .item = 1, .label = {{"Execució", "Ejecución", "Execution", "Exécution"}}, .help = {{"Execució del programa.", "Ejecución del programa.", "Program execution.", "Exécution du programme."}}, .next_menu = 5, .action = 0},
    {.menu = 0, .item = 2, .label = {{"Memòria", "Memoria", "Memory", "Mémoire"}}, .help = {{"Funcions de memòria.", "Funciones de memoria.", "Memory functions.", "Fonctions de la mémoire."}}, .next_menu = 1, .action = 0},
    {.menu = 0, .item = 3, .label = {{"Regs.", "Regs.", "Regs.", "Regs."}}, .help = {{"Funcions dels registres.", "Funciones de los registros.", "Register functions.", "Fonctions des registres."}}, .next_menu = 4, .action = 0},
    {.menu = 0, .item = 4, .label = {{"Ports", "Ports", "Ports", "Voies"}}, .help = {{"Funcions dels ports d'E/S.", "Funciones de los puertos de E/S.", "I/O port functions.", "Fonctions des voies d'E/S."}}, .next_menu = 7, .action = 0},
    {.menu = 0, .item = 5, .label = {{"Blocs", "Bloques", "Blocks", "Blocs"}}, .help = {{"Configuració del mapa de memòria.", "Configuración del mapa de memoria.", "Memory map configuration.", "Configuration de la carte mémoire."}}, .next_menu = 3, .action = 0},
    {.menu = 0, .item = 6, .label = {{"Sistema", "Sistema", "System", "Système"}}, .help = {{"Funcions de fitxers i S.O.", "Funciones de ficheros y S.O.", "File functions and O.S.", "Fonctions de fichiers et S.E."}}, .next_menu = 2, .action = 0},
    {.menu = 0, .item = 7, .label = {{"Càmara", "Cámara", "Camera", "Caméra"}}, .help = {{"Desar i mostrar pantalles.", "Guardar y mostrar pantallas.", "Screen save and display.", "Sauvegarde et affichage d'écrans."}}, .next_menu = 10, .action = 0},
    // 8: MEMORY (ESC: MAIN)
    {.menu = 1, .item = 0, .label = {{"MEMORIA: ", "MEMORIA: ", "MEMORY: ", "MÉMOIRE: "}}, .help = {}, .next_menu = 0, .action = 0},
    {.menu = 1, .item = 1, .label = {{"Ensambl.", "Ensambl.", "Assemble", "Assembl."}}, .help = {{"Manipulació de la memòria en assemblador.", "Manipulación de la memoria en ensamblador.", "Assembler level manipulations of memory.", "Manipulation de la mémoire en assembleur."}}, .next_menu = 9, .action = 0},
    {.menu = 1, .item = 2, .label = {{"Modif.", "Modif.", "Modify", "Modif."}}, .help = {{"Edició de la memòria byte a byte.", "Edición de la memoria byte a byte.", "Byte level edition of memory.", "Édition de la mémoire octet par octet."}}, .next_menu = 0, .action = 9},
    {.menu = 1, .item = 3, .label = {{"Veure", "Ver", "View", "Voir"}}, .help = {{"Mostra tota la memòria.", "Muestra toda la memoria.", "Display full memory.", "Affiche toute la mémoire."}}, .next_menu = 0, .action = 1},
    {.menu = 1, .item = 4, .label = {{"Omplir", "Llenar", "Fill", "Remplir"}}, .help = {{"Omple la memòria amb un valor donat.", "Llena la memoria con un valor dado.", "Fill memory with a given value.", "Remplit la mémoire d'une valeur donnée."}}, .next_menu = 0, .action = 2},
    {.menu = 1, .item = 5, .label = {{"Buscar", "Buscar", "Search", "Chercher"}}, .help = {{"Busca una cadena a la memòria.", "Busca una cadena en la memoria.", "Search a string in memory.", "Cherche une chaîne dans la mémoire."}}, .next_menu = 0, .action = 6},
    {.menu = 1, .item = 6, .label = {{"Subst.", "Subst.", "Replace", "Rempl."}}, .help = {{"Substitueix una cadena a la memòria.", "Sustituye una cadena en la memoria.", "Replace a string in memory.", "Remplace une chaîne dans la mémoire."}}, .next_menu = 0, .action = 8},
    {.menu = 1, .item = 7, .label = {{"Copiar", "Copiar", "Copy", "Copier"}}, .help = {{"Copia un bloc de memòria a la memòria.", "Copia un bloque de memoria en la memoria.", "Copy a memory block on memory .", "Copie un bloc de mémoire dans la mémoire."}}, .next_menu = 0, .action = 3},
    {.menu = 1, .item = 8, .label = {{"Mou", "Mueve", "Move", "Transf."}}, .help = {{"Mou un bloc de memòria.", "Mueve un bloque de memoria.", "Move a memory block.", "Déplace un bloc de mémoire."}}, .next_menu = 0, .action = 4},
    {.menu = 1, .item = 9, .label = {{"Esborrar", "Borrar", "Erase", "Effacer"}}, .help = {{"Esborra un bloc de memòria.", "Borra un bloque de memoria.", "Erase a block of memory.", "Efface un bloc de mémoire."}}, .next_menu = 0, .action = 5},
    // 18: SYSTEM (ESC: MAIN)
    {.menu = 2, .item = 0, .label = {{"SISTEMA: ", "SISTEMA: ", "SYSTEM: ", "SYSTEME: "}}, .help = {}, .next_menu = 0, .action = 0},
    {.menu = 2, .item = 1, .label = {{"Llegeix", "Lee", "Load", "Lire"}}, .help = {{"Llegeix un fitxer del disc a la memòria.", "Lee un fichero del disco en la memoria.", "Load a disk file in memory.", "Charge un fichier du disque en mémoire."}}, .next_menu = 0, .action = 7},
    {.menu = 2, .item = 2, .label = {{"Escriu", "Escribe", "Save", "Ecrire"}}, .help = {{"Desa una part de la memòria al disc.", "Guarda una parte de la memoria en disco.", "Save part of memory in disk.", "Sauve une partie de la mémoire sur disque."}}, .next_menu = 0, .action = 18},
    {.menu = 2, .item = 3, .label = {{"Directori", "Directorio", "Directory", "Répert."}}, .help = {{"Directori del disc.", "Directorio del disco.", "Disk directory.", "Répertoire du disque."}}, .next_menu = 0, .action = 34},
    {.menu = 2, .item = 4, .label = {{"Shell", "Shell", "Shell", "Shell"}}, .help = {{"Intèrpret del sistema operatiu.", "Intérprete del sistema operativo.", "Operating System Shell.", "Interpréteur du système d'exploitation."}}, .next_menu = 0, .action = 19},
    // 23: BLOCKS (ESC: MAIN)
    {.menu = 3, .item = 0, .label = {{"BLOCS: ", "BLOQUES: ", "BLOCKS: ", "BLOCS: "}}, .help = {}, .next_menu = 0, .action = 0},
    {.menu = 3, .item = 1, .label = {{"Afegir", "Añadir", "Add", "Ajouter"}}, .help = {{"Afegeix un bloc al mapa de memòria.", "Añade un bloque al mapa de memoria.", "Add a block to memory map.", "Ajoute un bloc à la carte mémoire."}}, .next_menu = 0, .action = 21},
    {.menu = 3, .item = 2, .label = {{"Moure", "Mover", "Move", "Transf."}}, .help = {{"Mou un bloc de memòria existent.", "Mueve un bloque de memoria existente.", "Move an existing memory block.", "Déplace un bloc de mémoire existant."}}, .next_menu = 0, .action = 30},
    {.menu = 3, .item = 3, .label = {{"Eliminar", "Eliminar", "Delete", "Eliminer"}}, .help = {{"Elimina blocs de memòria.", "Elimina bloques de memoria.", "Delete memory blocks.", "Supprime des blocs de mémoire."}}, .next_menu = 0, .action = 29},
    {.menu = 3, .item = 4, .label = {{"Salvar", "Salvar", "Save", "Préserv."}}, .help = {{"Desa el mapa de memòria al disc.", "Guarda el mapa de memoria en disco.", "Save memory map to disk.", "Sauve la carte mémoire sur disque."}}, .next_menu = 0, .action = 15},
    {.menu = 3, .item = 5, .label = {{"Llegir", "Leer", "Load", "Lire"}}, .help = {{"Llegeix un mapa de memòria del disc.", "Lee un mapa de memoria del disco.", "Load a memory map from disk.", "Charge une carte mémoire du disque."}}, .next_menu = 0, .action = 16},
    {.menu = 3, .item = 6, .label = {{"Veure", "Ver", "View", "Voir"}}, .help = {{"Mostra el mapa de memòria.", "Muestra el mapa de memoria.", "Show the memory map.", "Affiche la carte mémoire."}}, .next_menu = 0, .action = 17},
    // 30: REGISTERS under MAIN (ESC: MAIN)
    {.menu = 4, .item = 0, .label = {{"REGISTRES: ", "REGISTROS: ", "REGISTERS: ", "REGISTRES: "}}, .help = {}, .next_menu = 0, .action = 0},
    {.menu = 4, .item = 1, .label = {{"Veure", "Ver", "View", "Voir"}}, .help = {{"Refresca la finestra de registres.", "Refresca la ventana de registros.", "Refresh register window.", "Rafraîchit la fenêtre des registres."}}, .next_menu = 0, .action = 11},
    {.menu = 4, .item = 2, .label = {{"Modificar", "Modificar", "Modify", "Modifier"}}, .help = {{"Modifica els registres.", "Modifica los registros.", "Register modify.", "Modifie les registres."}}, .next_menu = 0, .action = 12},
    // 33: EXECUTION (ESC: MAIN)
    {.menu = 5, .item = 0, .label = {{"EXECUCIO: ", "EJECUCION: ", "EXECUTION: ", "EXÉCUTION: "}}, .help = {}, .next_menu = 0, .action = 0},
    {.menu = 5, .item = 1, .label = {{"Exec.", "Ejec.", "Go", "Exéc."}}, .help = {{"Execució contínua del programa.", "Ejecución continua del programa.", "Continuous program execution.", "Exécution continue du programme."}}, .next_menu = 0, .action = 13},
    {.menu = 5, .item = 2, .label = {{"Pas/pas", "Paso/paso", "Step/Step", "Pas/pas"}}, .help = {{"Execució pas a pas.", "Ejecución paso a paso.", "Single step execution.", "Exécution pas à pas."}}, .next_menu = 0, .action = 14},
    {.menu = 5, .item = 3, .label = {{"P.ruptura", "P.ruptura", "Breakp.", "P.d'arrêt"}}, .help = {{"Gestió dels punts de ruptura.", "Gestión de los puntos de ruptura.", "Breakpoint handling.", "Gestion des points d'arrêt."}}, .next_menu = 8, .action = 0},
    {.menu = 5, .item = 4, .label = {{"Traça", "Traza", "Trace", "Traçage"}}, .help = {{"Activa/desactiva el fitxer de traça.", "Activa/desactiva el fichero de traza.", "Enable/disable trace file.", "Active/désactive le fichier de traçage."}}, .next_menu = 0, .action = 27},
    {.menu = 5, .item = 5, .label = {{"Opcions", "Opciones", "Options", "Options"}}, .help = {{"Tria les opcions de simulació.", "Elige las opciones de simulación.", "Select simulation options.", "Choisit les options de simulation."}}, .next_menu = 0, .action = 22},
    {.menu = 5, .item = 6, .label = {{"Regs.", "Regs.", "Regs.", "Regs."}}, .help = {{"Modifica i mostra els registres.", "Modifica y muestra los registros.", "Modify and display registers.", "Modifie et affiche les registres."}}, .next_menu = 6, .action = 0},
    {.menu = 5, .item = 7, .label = {{"V.ports", "V.ports", "V.ports", "V.voies"}}, .help = {{"Llista dels ports assignats.", "Lista de los puertos asignados.", "Assigned ports listing.", "Liste des voies assignées."}}, .next_menu = 0, .action = 25},
    {.menu = 5, .item = 8, .label = {{"Finestra", "Ventana", "Window", "Fenêtre"}}, .help = {{"Alterna entre les finestres de ports i pila.", "Alterna entre las ventanas de puertos y pila.", "Switch between ports and stack windows.", "Alterne entre fenêtre des voies et de pile."}}, .next_menu = 0, .action = 37},
    // 42: REGISTERS under EXECUTION (ESC: EXECUTION)
    {.menu = 6, .item = 0, .label = {{"REGISTRES: ", "REGISTROS: ", "REGISTERS: ", "REGISTRES: "}}, .help = {}, .next_menu = 0, .action = 5},
    {.menu = 6, .item = 1, .label = {{"Veure", "Ver", "View", "Voir"}}, .help = {{"Refresca la finestra de registres.", "Refresca la ventana de registros.", "Refresh register window.", "Rafraîchit la fenêtre des registres."}}, .next_menu = 0, .action = 11},
    {.menu = 6, .item = 2, .label = {{"Modificar", "Modificar", "Modify", "Modifier"}}, .help = {{"Modifica els registres.", "Modifica los registros.", "Register modify.", "Modifie les registres."}}, .next_menu = 0, .action = 12},
    // 45: I/O PORTS (ESC: MAIN)
    {.menu = 7, .item = 0, .label = {{"PORTS E/S: ", "PORTS E/S: ", "I/O PORTS: ", "VOIES E/S: "}}, .help = {}, .next_menu = 0, .action = 0},
    {.menu = 7, .item = 1, .label = {{"Afegir", "Añadir", "Add", "Ajouter"}}, .help = {{"Afegeix un port nou.", "Añade un puerto nuevo.", "Add a new port.", "Ajoute une nouvelle voie."}}, .next_menu = 0, .action = 23},
    {.menu = 7, .item = 2, .label = {{"Eliminar", "Eliminar", "Delete", "Eliminer"}}, .help = {{"Elimina un port assignat.", "Elimina un puerto asignado.", "Delete an assigned port.", "Supprime une voie assignée."}}, .next_menu = 0, .action = 24},
    {.menu = 7, .item = 3, .label = {{"Inicial.", "Inicial.", "Initial.", "Initial."}}, .help = {{"Introdueix el contingut dels ports.", "Introduce el contenido de los puertos.", "Input the port contents.", "Saisit le contenu des voies."}}, .next_menu = 0, .action = 28},
    {.menu = 7, .item = 4, .label = {{"Veure", "Ver", "View", "Voir"}}, .help = {{"Llista els ports assignats.", "Lista los puertos asignados.", "List the assigned ports.", "Liste les voies assignées."}}, .next_menu = 0, .action = 25},
    {.menu = 7, .item = 5, .label = {{"Finestra", "Ventana", "Window", "Fenêtre"}}, .help = {{"Modifica el contingut a la finestra de ports.", "Modifica los puertos en su ventana.", "Modify contents on the PORT window.", "Modifie le contenu dans la fenêtre des voies."}}, .next_menu = 0, .action = 26},
    // 51: BREAKPTS (ESC: EXECUTION)
    {.menu = 8, .item = 0, .label = {{"P.RUPTURA: ", "P.RUPTURA: ", "BREAKPTS.: ", "P.D'ARRET: "}}, .help = {}, .next_menu = 0, .action = 5},
    {.menu = 8, .item = 1, .label = {{"Afegir", "Añadir", "Add", "Ajouter"}}, .help = {{"Afegeix punts de ruptura nous.", "Añade puntos de ruptura nuevos.", "Add new breakpoints.", "Ajoute de nouveaux points d'arrêt."}}, .next_menu = 0, .action = 20},
    {.menu = 8, .item = 2, .label = {{"Eliminar", "Eliminar", "Delete", "Eliminer"}}, .help = {{"Elimina punts de ruptura.", "Elimina puntos de ruptura.", "Delete breakpoints.", "Supprime des points d'arrêt."}}, .next_menu = 0, .action = 31},
    {.menu = 8, .item = 3, .label = {{"Selec.", "Selec.", "Select", "Sélec."}}, .help = {{"Tria l'estat (ON/OFF).", "Elige el estado (ON/OFF).", "Select status (ON/OFF).", "Choisit l'état (ON/OFF)."}}, .next_menu = 0, .action = 32},
    {.menu = 8, .item = 4, .label = {{"Restau.", "Restau.", "Reset", "Rétabl."}}, .help = {{"Restaura els valors inicials dels comptadors.", "Restaura los valores iniciales de contadores.", "Reset initial counter values.", "Rétablit les valeurs initiales des compteurs."}}, .next_menu = 0, .action = 36},
    {.menu = 8, .item = 5, .label = {{"Veure", "Ver", "View", "Voir"}}, .help = {{"Mostra tots els punts de ruptura definits.", "Muestra los puntos de ruptura definidos.", "View all the defined breakpoints.", "Affiche tous les points d'arrêt définis."}}, .next_menu = 0, .action = 33},
    // 57: ASSEMBLER (ESC: MEMORY)
    {.menu = 9, .item = 0, .label = {{"ENSAMBLA.: ", "ENSAMBLA.: ", "ASSEMBLER: ", "ASSEMBL.: "}}, .help = {}, .next_menu = 0, .action = 1},
    {.menu = 9, .item = 1, .label = {{"Desensambl.", "Desensambl.", "Disassembly", "Désassemble"}}, .help = {{"Desassemblatge de la memòria.", "Desensamblado de la memoria.", "Memory diassembly.", "Désassemblage de la mémoire."}}, .next_menu = 0, .action = 10},
    {.menu = 9, .item = 2, .label = {{"Ensambla", "Ensamblar", "Assembly", "Assembler"}}, .help = {{"Assemblador de línies.", "Ensamblador de líneas.", "Line Assembler.", "Assembleur de lignes."}}, .next_menu = 0, .action = 35},
    {.menu = 9, .item = 3, .label = {{"Modificar", "Modificar", "Modify", "Modifier"}}, .help = {{"Edició de la memòria byte a byte.", "Edición de la memoria byte a byte.", "Memory byte level edition.", "Édition de la mémoire octet par octet."}}, .next_menu = 0, .action = 9},
    // 61: CAMERA (ESC: MAIN)
    {.menu = 10, .item = 0, .label = {{"CAMARA: ", "CAMARA: ", "CAMERA: ", "CAMÉRA: "}}, .help = {}, .next_menu = 0, .action = 0},
    {.menu = 10, .item = 1, .label = {{"Veure", "Ver", "View", "Voir"}}, .help = {{"Mostra les pantalles desades", "Ver las pantallas guardadas", "View of saved screens", "Affichage des écrans sauvés"}}, .next_menu = 0, .action = 39},
    {.menu = 10, .item = 2, .label = {{"Capturar", "Capturar", "Capture", "Capturer"}}, .help = {{"Desa la pantalla actual.", "Guarda la pantalla actual.", "Save current screen.", "Sauve l'écran actuel."}}, .next_menu = 0, .action = 38},
}};

// The order run_menu relies on: menus in ascending order, each starting with
// its title row and numbering its items 1, 2, ...; an item names either a
// menu or an action; every label starts with a plain ASCII hot key.
constexpr bool menu_rows_in_order() {
    // Starting one below the first menu number makes the title row of menu 0 the only row that can
    // come first; an item row there fails the menu comparison further down.
    int menu = -1;
    int item = 0;
    for (const menu_row& row : menu_rows) {
        if (row.item == 0) {
            // A title must belong to the menu right after the previous one, so no menu can be
            // skipped, repeated or split in two. This also catches a declared array size larger
            // than the list: the rows left over are all zeros, look like a title of menu 0, and
            // fail here after menu 10.
            if (row.menu != menu + 1) return false;
            menu = row.menu;
            item = 0;
            // Titles skip the checks below: they have next_menu 0, their action may be 0 because
            // it holds a menu number, and their first letter is no hot key.
            continue;
        }
        // Gapless numbering is what lets the other functions find item i at the title's index plus
        // i, with no search.
        if (row.menu != menu || row.item != item + 1) return false;
        item = row.item;
        // The two comparisons are equal when both fields are zero or both are set, and either case
        // is refused. Because 0 in next_menu means "no menu", an item can't open MAIN; MAIN is
        // reached only through the ESC target of a title.
        if ((row.next_menu == 0) == (row.action == 0)) return false;
        for (std::string_view label : row.label.text) {
            // Checked in all four languages. It lets hot_key_item read the first byte of a label
            // without testing for an empty one, and compare it as a whole character: a letter such
            // as É takes two bytes in UTF-8 and its first byte alone would match no key.
            if (label.empty() || static_cast<unsigned char>(label.front()) >= 0x80) return false;
        }
    }
    // Together with the step of one between titles, ending on the last menu proves that all menus
    // 0 to 10 are present. A new menu at the end needs its constant in menu.h and a change here.
    return menu == camera_menu;
}
// The check runs while compiling, so a badly edited table stops the build and the code below needs
// no tests of its own at run time.
static_assert(menu_rows_in_order(), "menu rows out of order");

// The rows of menu m: its title row's index and its item count.
struct menu_span {
    // Index into menu_rows; item i, counted from 1, is at title + i.
    std::size_t title = 0;
    // The title row isn't counted, so this is also the number of the last item and the point where
    // the highlight wraps.
    int items = 0;
};

// Scans the whole table, taking the index from the row with item 0 and counting the other rows of
// that menu. For menu 2 (SYSTEM) it gives title 18 and 4 items, so its items are rows 19 to 22. A
// number that is in no row gives title 0 with 0 items, which can't be told from MAIN by the title
// alone, so callers must pass a menu of the table.
menu_span find_menu(std::uint8_t m) {
    menu_span span;
    for (std::size_t i = 0; i < menu_rows.size(); ++i) {
        if (menu_rows[i].menu != m) continue;
        if (menu_rows[i].item == 0) span.title = i;
        else ++span.items;
    }
    return span;
}

// Writes the text on row 24 from column x in the attribute, cell by cell so
// that a bar longer than the row is cut at column 80 and never wraps;
// returns the column after it.
int put_bar_text(platform::screen& s, int x, std::string_view utf8, std::uint8_t attribute) {
    // The text is converted first so that one byte is one screen cell. "Execució" is 9 bytes in
    // UTF-8 but 8 characters, and counting the UTF-8 bytes would push the items after it one
    // column too far right.
    for (char c : platform::utf8_to_cp437(utf8)) {
        platform::put_cell(s, x++, 24, platform::cell{static_cast<std::uint8_t>(c), attribute});
    }
    // The column keeps counting past 80 for a long bar, so the result is a position for the next
    // piece of text and not proof that it is still on the row.
    return x;
}

constexpr std::uint8_t title_attribute = 12;        // light red
constexpr std::uint8_t item_attribute = 15;         // bright white
constexpr std::uint8_t highlight_attribute = 0x60;  // black on brown
// A minimum and not a limit: longer titles are written in full and push the items to the right.
constexpr int title_width = 10;                     // "%-10s"
constexpr platform::rect bar_rows{1, 24, 80, 25};

// The item of the current menu whose hot key is the character, 0 for none.
int hot_key_item(const menu_span& span, common::language lang, std::uint8_t character) {
    // Only printable ASCII above the space can match, the same range the table check allows for
    // the first byte of a label. Keys that carry no such character end here and run_menu treats
    // them as unknown.
    if (character <= ' ' || character >= 127) return 0;
    // Both sides are put in upper case, so "m" and "M" choose the same item.
    const int wanted = std::toupper(character);
    for (int i = 1; i <= span.items; ++i) {
        const std::string_view label = menu_rows[span.title + static_cast<std::size_t>(i)].label.in(lang);
        // The first match in bar order wins when two labels share a letter. In the English MEMORY
        // menu M gives Modify (item 2), and Move (item 8) is reached with the arrows and Enter.
        // The order of the rows therefore decides what a shared key does. The cast is needed
        // because toupper accepts only values of unsigned char or EOF.
        if (std::toupper(static_cast<unsigned char>(label.front())) == wanted) return i;
    }
    return 0;
}

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep it.
std::span<const menu_row> menu_table() { return menu_rows; }

// Redraws the whole bar from the table on every call and keeps no state of its own, so run_menu
// simply calls it again after each move. A highlighted value outside 1 to the item count is
// accepted: the bar then has no highlighted item and its help line stays blank.
void draw_menu_bar(voskar_state& state, std::uint8_t menu, int highlighted) {
    platform::screen& s = state.context.screen();
    // Taken before the window is switched to the bar, and given back as the last step, so that a
    // caller drawing in its own window can go on there.
    const platform::window_state before = save_window(state.context);
    const common::language lang = state.context.language;
    const menu_span span = find_menu(menu);

    platform::set_window(s, bar_rows);
    platform::set_attribute(s, item_attribute);
    // Clearing both rows first removes the end of a longer bar or help line drawn before; the text
    // below covers only the cells it needs.
    platform::clear_window(s);
    const std::string_view title = menu_rows[span.title].label.in(lang);
    int x = put_bar_text(s, 1, title, title_attribute);
    // Items start at column 11 after a short title and directly after a longer one. "MAIN: " ends
    // with x at 7, which becomes 11; "EXECUTION: " has 11 characters and ends with x at 12, which
    // stays.
    x = std::max(x, 1 + title_width);
    for (int i = 1; i <= span.items; ++i) {
        const menu_row& row = menu_rows[span.title + static_cast<std::size_t>(i)];
        x = put_bar_text(s, x, row.label.in(lang), i == highlighted ? highlight_attribute : item_attribute);
        // The gap has the plain attribute, so the highlight covers the label alone. In the English
        // MAIN bar "Execution" fills columns 11 to 19, the gap 20 and 21, and "Memory" starts at
        // column 22.
        x = put_bar_text(s, x, "  ", item_attribute);
    }
    if (highlighted >= 1 && highlighted <= span.items) {
        const menu_row& row = menu_rows[span.title + static_cast<std::size_t>(highlighted)];
        platform::put_text_at(s, 1, 2, row.help.in(lang));
    }
    restore_window(state.context, before);
}

// There is a single saved screen, so each call overwrites the one before. Only the cells are kept,
// not the window or the attribute. Call it while the main screen is uncovered, as what is stored
// here is what restore_main_screen brings back.
void save_main_screen(voskar_state& state) { state.saved_screen.cells = state.context.screen().cells; }

void restore_main_screen(voskar_state& state) {
    platform::screen& s = state.context.screen();
    s.cells = state.saved_screen.cells;
    // The cells are assigned as a block and not through the drawing functions, so the change
    // counter is advanced by hand.
    ++s.changes;
    // Must follow the copy. The saved cells date from the moment MEMORY was entered, and the
    // memory shown in them may have been changed by the tools since then; redrawing on top
    // replaces the old contents.
    refresh_main_screen(state, state.page.first);
    // With the flag set, leave_menu does nothing until a tool marks the screen as covered again.
    state.main_screen_intact = true;
}

// Runs until there is something for the caller to do. The current menu lives in state, so after an
// action the next call opens the same menu again, with its first item highlighted. The result 0
// can't be mistaken for an action, because the table check allows action 0 only on items that open
// a menu. On entry state.current_menu must be a menu of the table.
int run_menu(voskar_state& state) {
    console_context& ctx = state.context;
    open_window(ctx, dialog_window, no_frame, "");
    platform::clear_window(ctx.screen());
    // Leaving MEMORY (by ESC or by an item that opens a menu) puts back what
    // the memory tools drew over.
    auto leave_menu = [&state] {
        // It tests the menu being left, so it has to be called before current_menu is changed.
        // Returning an action from MEMORY doesn't pass here: what a tool drew stays visible while
        // the user remains in MEMORY, and the restore waits until the menu is left.
        if (state.current_menu == memory_menu && !state.main_screen_intact) restore_main_screen(state);
    };

    for (;;) {
        // Looked up again on each pass, because the end of the loop body is reached only after a
        // change of menu; the highlight goes back to item 1 for the same reason.
        const menu_span span = find_menu(state.current_menu);
        int highlighted = 1;
        draw_menu_bar(state, state.current_menu, highlighted);
        // 0 means nothing chosen yet, and stays 0 if ESC breaks out of the key loop; the code
        // after the loop tells the two cases apart by it.
        int chosen = 0;
        while (chosen == 0) {
            const platform::key_code k = ctx.console.get_key();
            const std::uint8_t c = platform::key_character(k);
            if (k == key::alt_x) {
                // This replaces the menu number with a marker, which lets the caller tell Alt-X
                // from ESC in MAIN, as both return leave_program. The saved screen isn't put back
                // on this path.
                state.current_menu = left_by_alt_x;
                return leave_program;
            }
            if (c == 27) break;
            if (k == key::right || c == ' ') {
                // Wraps from the last item to the first: with 7 items, 3 gives 3 % 7 + 1 = 4 and 7
                // gives 7 % 7 + 1 = 1. Space is handled here, before the hot keys.
                highlighted = highlighted % span.items + 1;
            } else if (k == key::left || c == 8) {
                // Backspace (8) moves like the left arrow. The first item is a separate case
                // because stepping down from 1 would give 0, which is the title row.
                highlighted = highlighted == 1 ? span.items : highlighted - 1;
            } else if (c == 13) {
                chosen = highlighted;
            } else if (const int item = hot_key_item(span, ctx.language, c); item != 0) {
                // A hot key chooses at once, with no Enter needed. Setting the highlight too makes
                // the redraw below show the chosen item before it is carried out.
                highlighted = chosen = item;
            } else {
                error_beep(ctx);
                // Skips the redraw, since an unknown key changes nothing in the bar.
                continue;
            }
            draw_menu_bar(state, state.current_menu, highlighted);
        }
        if (chosen == 0) {  // ESC
            // Tested before anything is restored or changed, so current_menu is still MAIN when
            // the caller gets the result, unlike after Alt-X.
            if (state.current_menu == main_menu) return leave_program;
            leave_menu();
            // In a title row the action field is a menu number, so the narrowing cast loses
            // nothing. BREAKPTS holds 5 and goes back to EXECUTION; ASSEMBLER holds 1 and goes
            // back to MEMORY. That return to MEMORY takes no new snapshot: the one made on the way
            // in from MAIN stays, so a screen covered while in ASSEMBLER doesn't replace it.
            state.current_menu = static_cast<std::uint8_t>(menu_rows[span.title].action);
            continue;
        }
        const menu_row& row = menu_rows[span.title + static_cast<std::size_t>(chosen)];
        // An item with action 0 is certain to have a menu to open, by the table check, so the
        // lines below need no test. current_menu is left as it is for the next call.
        if (row.action != 0) return row.action;
        leave_menu();
        state.current_menu = row.next_menu;
        // The snapshot is taken before the MEMORY bar is drawn and before any of its tools can
        // run. It still holds the MAIN bar in rows 24 and 25, which does no harm on restoring, as
        // the loop then draws the bar of the new menu. In English, M in MAIN picks item 2 and
        // comes here with menu 1; V then picks View and returns action 1.
        if (state.current_menu == memory_menu) save_main_screen(state);
    }
}

}  // namespace ui
