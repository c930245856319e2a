// voskar's start-up sequence and end sequence.
#include "simulator/ui/startup.h"

#include <array>
#include <cctype>

#include "common/file_names.h"
#include "platform/dos_files.h"
#include "platform/screen.h"
#include "simulator/machine/memory_map_file.h"
#include "simulator/machine/s28_file.h"
#include "simulator/ui/block_dialogs.h"

namespace ui {
namespace {

using common::catalog_row;
using common::language;

// The usage screen, one row per line of the screen, in the order printed.
constexpr std::array<catalog_row, 12> usage_rows{{
    {{"\n\rSintaxi:\n\r",
      "\n\rSintaxis:\n\r",
      "\n\rSyntax:\n\r",
      "\n\rSyntaxe:\n\r"}},
    {{"           VOSKAR [-f nomfitx] [-m nomfitx] [-v nomfitx] [-i {0,1,2,3}] [-h]\n\r",
      "           VOSKAR [-f nomfitx] [-m nomfitx] [-v nomfitx] [-i {0,1,2,3}] [-h]\n\r",
      "           VOSKAR [-f nomfitx] [-m nomfitx] [-v nomfitx] [-i {0,1,2,3}] [-h]\n\r",
      "           VOSKAR [-f nomfitx] [-m nomfitx] [-v nomfitx] [-i {0,1,2,3}] [-h]\n\r"}},
    {{"on els paràmetres signifiquen:\n\r\n\r",
      "donde los parámetros significan:\n\r\n\r",
      "which parameters mean:\n\r\n\r",
      "où les paramètres signifient:\n\r\n\r"}},
    {{"      -f : Carrega el fitxer de codi 'nomfitx'.\n\r",
      "      -f : Carga el fichero de código 'nomfitx'.\n\r",
      "      -f : Load the 'nomfitx' code file.\n\r",
      "      -f : Charge le fichier de code 'nomfitx'.\n\r"}},
    // 5
    {{"      -m : Carrega el mapa de memòria 'nomfitx'.\n\r",
      "      -m : Carga el mapa de memoria 'nomfitx'.\n\r",
      "      -m : Load the 'nomfitx' memory map.\n\r",
      "      -m : Charge la carte mémoire 'nomfitx'.\n\r"}},
    {{"      -v : Carrega el fitxer de vectors d'excepció 'nomfitx'.\n\r",
      "      -v : Carga el fichero de vectores de excepción 'nomfitx'.\n\r",
      "      -v : Load the 'nomfitx' exception vector file.\n\r",
      "      -v : Charge le fichier de vecteurs d'exception 'nomfitx'.\n\r"}},
    {{"           El fitxer per defecte és 'VECTEXC.S28'.\n\r",
      "           El fichero por defecto es 'VECTEXC.S28'.\n\r",
      "           The default file is 'VECTEXC.S28'.\n\r",
      "           Le fichier par défaut est 'VECTEXC.S28'.\n\r"}},
    {{"      -i : Idioma: 0=català, 1=castellà, 2=anglès, 3=francès.\n\r",
      "      -i : Idioma: 0=catalán, 1=castellano, 2=inglés, 3=francés.\n\r",
      "      -i : Language: 0=catalan, 1=spanish, 2=english, 3=french.\n\r",
      "      -i : Langue: 0=catalan, 1=espagnol, 2=anglais, 3=français.\n\r"}},
    {{"           Si no s'especifica, el valor es pren de la\n\r",
      "           Si no se especifica, el valor se toma de la\n\r",
      "           When unspecified, value is taken from the\n\r",
      "           Sans indication, la valeur est prise dans la\n\r"}},
    // 10
    {{"           variable del sistema operatiu IDIOMA.\n\r",
      "           variable del sistema operativo IDIOMA.\n\r",
      "           Operating System variable IDIOMA.\n\r",
      "           variable du système d'exploitation IDIOMA.\n\r"}},
    {{"           Per defecte, es pren l'idioma 0.\n\r",
      "           Por defecto, se toma el idioma 0.\n\r",
      "           By default, language 0 is taken.\n\r",
      "           Par défaut, la langue 0 est prise.\n\r"}},
    {{"      -h : Mostra aquesta ajuda.",
      "      -h : Muestra esta ayuda.",
      "      -h : Display this help.",
      "      -h : Affiche cette aide."}},
}};

// The last usage row, the one for -h, has no line end of its own; the first pair here ends it and
// the second leaves an empty row below the screen.
constexpr std::string_view usage_end = "\n\r\n\r";

// The rest of the start-up module's catalog, in startup_row order.
constexpr std::array<catalog_row, 13> startup_rows{{
    {{"Error en obrir el fitxer %s !",
      "Error al abrir el fichero %s !",
      "Error on opening file %s !",
      "Erreur à l'ouverture du fichier %s !"}},
    {{"Error en carregar el fitxer %s.",
      "Error al cargar el fichero %s.",
      "Error on loading file %s.",
      "Erreur au chargement du fichier %s."}},
    {{"ERROR en crear el bloc de memòria '%s' !!!",
      "ERROR al crear el bloque de memoria '%s' !!!",
      "ERROR when creating memory block '%s' !!!",
      "ERREUR à la création du bloc mémoire '%s' !!!"}},
    {{"STACK (SSP)", "STACK (SSP)", "STACK (SSP)", "STACK (SSP)"}},
    // 4: banner rows 5, 8 and 9
    {{"Lliure per ensenyar",
      "Uso docente libre",
      "Free for teaching",
      "Usage libre en TP"}},
    {{"SIMULADOR D'EXECUCIO PER A 68000",
      "SIMULADOR DE EJECUCION PARA 68000",
      "EXECUTION SIMULATOR FOR 68000",
      "SIMULATEUR D'EXÉCUTION POUR 68000"}},
    {{"Laboratori d'arquitectura de computadors",
      "Laboratorio de estructura de computadores",
      "Computer architecture laboratory",
      "Laboratoire d'architecture des ordinateurs"}},
    {{"Bloc '%s' massa llarg !",
      "Bloque '%s' demasiado largo !",
      "'%s' block too long !",
      "Bloc '%s' trop long !"}},
    {{"No es pot crear el bloc '%s'",
      "No se puede crear el bloque '%s'",
      "Can't create '%s' block",
      "Impossible de créer le bloc '%s'"}},
    {{"voskar necessita un terminal d'almenys 80 x 25.",
      "voskar necesita un terminal de al menos 80 x 25.",
      "voskar needs a terminal of at least 80 x 25.",
      "voskar a besoin d'un terminal d'au moins 80 x 25."}},
    // 10: why the terminal was not taken
    {{"voskar necessita un terminal: la seva entrada o sortida estàndard no n'és cap.",
      "voskar necesita un terminal: su entrada o salida estándar no lo es.",
      "voskar needs a terminal: its standard input or output is not one.",
      "voskar a besoin d'un terminal : son entrée ou sa sortie standard n'en est pas un."}},
    {{"voskar no pot treballar amb el tipus de terminal '%s' (TERM): no hi pot situar el cursor.",
      "voskar no puede trabajar con el tipo de terminal '%s' (TERM): no puede situar el cursor.",
      "voskar cannot work on terminal type '%s' (TERM): it cannot place the cursor.",
      "voskar ne peut pas travailler avec le type de terminal '%s' (TERM) : il ne sait pas placer le curseur."}},
    {{"voskar no ha pogut preparar el terminal.",
      "voskar no ha podido preparar el terminal.",
      "voskar could not set up the terminal.",
      "voskar n'a pas pu préparer le terminal."}},
}};

// The default memory map, created in this order when no map file gives a block.
struct default_block {
    // Serves twice: create_block gets it as the new block's name, and the block is then looked up
    // by it to set its type.
    std::string_view name;
    std::uint32_t first;
    std::uint32_t size;
    // Not an argument of create_block, so create_default_memory_map writes it into the block
    // afterwards.
    std::uint8_t type;
};

// A block covers first to first + size - 1: RAM is 0x025000 to 0x028FFF and STACK is 0x03FE00 to
// 0x03FFFF. VECT_EXC holds the 68000's 256 exception vectors of four bytes each, 0x400 in all, so
// the reset values at addresses 0 and 4 lie inside it.
constexpr std::array<default_block, 4> default_map{{
    {.name = "VECT_EXC", .first = 0x000000, .size = 0x0400, .type = machine::block_rom},
    {.name = "RAM",      .first = 0x025000, .size = 0x4000, .type = machine::block_ram},
    {.name = "STACK",    .first = 0x03FE00, .size = 0x0200, .type = machine::block_ram},
    {.name = "PORTS",    .first = 0x060000, .size = 0x0060, .type = machine::block_ram},
}};

// Used exactly as written, for the existence test as well as the load; it carries its extension
// already and does not pass through with_default_extension.
constexpr std::string_view vector_file_name = "VECTEXC.S28";

// The banner box: its inside is columns 19 to 61 of rows 6 to 14.
constexpr platform::rect banner_inside{19, 6, 61, 14};
constexpr std::uint8_t banner_attribute = 0x17;  // white on blue
constexpr std::string_view banner_top = "          <<----  VOSKAR  ---->>           ";
constexpr std::string_view banner_ownership = "         68000 teaching toolchain          ";
// Must agree with banner_inside: columns 19 to 61 are 61 - 19 + 1 = 43 cells. banner_top and
// banner_ownership are padded to the same 43, so each rewrite covers its whole row.
constexpr int banner_width = 43;
// Attributes 0 to 127: sixteen foregrounds on eight backgrounds, with the top bit of the attribute
// byte left clear.
constexpr int sweep_attributes = 128;
constexpr int banner_pause_ms = 1000;
constexpr int full_screen_pause_ms = 500;
constexpr int end_banner_pause_ms = 5;
constexpr std::uint8_t full_screen_attribute = 0x0F;  // bright white on black

void show_literal(voskar_state& state, std::string_view text) {
    show_status(state.context, common::status::literal_text, text);
}

// The status box shows a message from column 5 to the end of its first row.
constexpr std::size_t status_row_width = 76;

// A message naming a file or a block; a name too long for the row is cut, so
// that the message never runs on under "Press any key..." or scrolls the box.
void show_name_message(voskar_state& state, startup_row row, std::string_view name) {
    // The room for the name depends on the language, since the fixed words differ in length. In
    // English the opening error has 26 characters with its "%s", so 24 are fixed and 76 - 24 = 52
    // remain for the name.
    const std::string_view text = startup_text(row, state.context.language);
    // Characters are counted, not bytes: the catalog texts contain accented letters that take more
    // than one byte but one cell.
    const std::size_t fixed = common::character_count(text) - 2;  // all but the "%s"
    // The comparison comes first because the type is unsigned: for a text longer than the row, the
    // bare subtraction would wrap round to a huge room.
    const std::size_t room = fixed < status_row_width ? status_row_width - fixed : 0;
    show_literal(state, common::fill_in(text, common::right_aligned(name, 0, room)));
}

// The name with `extension` added when it has none, within the start-up field.
std::string with_default_extension(std::string_view name, std::string_view extension) {
    // Works on a copy, because the extension is added in place and the caller's view cannot be
    // changed.
    std::string out(name);
    common::add_default_extension(out, extension, startup_name_field);
    return out;
}

// Loads an S28 file named on the command line (".s28" added when it has no
// extension); a failure is shown in the status box and the start-up goes on.
void load_named_s28(voskar_state& state, std::string_view given) {
    // The completed name is kept for the message too, so the user sees the name that was really
    // tried: "prog" is reported as "prog.s28".
    const std::string name = with_default_extension(given, ".s28");
    if (machine::load_s28(state.machine.memory, name) != common::status::ok)
        show_name_message(state, startup_row::loading_error, name);
}

// Row 1 of the banner in an attribute.
void draw_banner_top(platform::screen& s, std::uint8_t attribute) {
    // The attribute stays in force after the call, so whatever is drawn next takes it unless
    // another one is set; show_banner relies on this for its second row.
    platform::set_attribute(s, attribute);
    platform::put_text_at(s, 1, 1, banner_top);
}

// Where an option's value comes from: the rest of the argument, else the next one.
bool take_value(std::span<const std::string_view> arguments, std::size_t& i, std::string_view& value) {
    // Needs an argument of at least two characters, which parse_command_line checks before
    // calling. "-fprog" gives "prog" here; "-f" gives an empty value and leads on to the next
    // argument.
    value = arguments[i].substr(2);
    if (!value.empty()) return true;
    if (i + 1 >= arguments.size()) return false;
    // The index is the caller's loop variable, taken by reference: stepping it here keeps the
    // value from being parsed again as a code file. For "-f prog" the loop goes on after "prog".
    value = arguments[++i];
    // A detached value that is itself an option (-f -m) means the name was forgotten.
    return !value.empty() && value.front() != '-';
}

void add_code_file(startup_configuration& files, std::string_view name) {
    // Bare names and -f names share this one list and its order. A name after the tenth is dropped
    // without a message and does not make the command line bad.
    if (files.code_files.size() < max_code_files) files.code_files.emplace_back(name);
}

}  // namespace

// Walks the arguments once and fills `line` as it goes. Each exit returns what was gathered so
// far, which is what lets usage_language honour an -i that came before a fault or before -h.
command_line parse_command_line(std::span<const std::string_view> arguments) {
    command_line line;
    auto fail = [&line] {
        line.result = command_line_result::bad;
        return line;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Has to come before the test of the first character, because front() on an empty view is
        // undefined.
        if (argument.empty()) continue;  // names no file
        if (argument.front() != '-') {
            // The field includes a terminator, so 79 characters is the longest name accepted; 80
            // makes the line bad rather than cutting the name.
            if (argument.size() >= startup_name_field) return fail();
            add_code_file(line.files, argument);
            continue;
        }
        // A lone "-" has no option letter, and this also protects the reads of argument[1] and
        // substr(2) below.
        if (argument.size() < 2) return fail();
        // The cast to unsigned char is required: tolower is undefined for a negative char, which
        // an accented byte can be. Lowering the letter makes -F and -f the same option.
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
        // Takes no value and ends the parse at once, so a fault further along the line goes unseen
        // and the result is still help.
        if (letter == 'h') {
            line.result = command_line_result::help;
            return line;
        }
        // Unknown letters are refused before take_value runs, so the three tests at the end of the
        // loop need no final else.
        if (letter != 'f' && letter != 'm' && letter != 'v' && letter != 'i') return fail();
        std::string_view value;
        if (!take_value(arguments, i, value)) return fail();
        if (letter == 'i') {
            // take_value has guaranteed a non-empty value, so front() is valid. The character '2'
            // gives 2; the range is not checked here, and the number is turned into a language
            // later, by usage_language or start_up.
            line.language_option = static_cast<std::int16_t>(value.front() - '0');
            continue;
        }
        if (value.size() >= startup_name_field) return fail();
        if (letter == 'f') add_code_file(line.files, value);
        // A repeated -m or -v replaces the earlier name, whereas repeated -f options add up. The
        // assignment copies the text, so the result does not depend on the argument storage.
        if (letter == 'm') line.files.map_file = value;
        if (letter == 'v') line.files.vector_file = value;
    }
    return line;
}

// Looks at the -i option alone; the IDIOMA value is consulted only in start_up, for a run that
// goes ahead.
common::language usage_language(const command_line& line) {
    if (line.language_option == common::language_not_chosen) return language::catalan;
    return common::language_or_catalan(line.language_option);
}

std::string usage_text(common::language lang) {
    std::string text;
    for (const auto& row : usage_rows) text += row.in(lang);
    text += usage_end;
    return text;
}

// The span refers to a table with static lifetime, so callers may keep it.
std::span<const common::catalog_row> usage_catalog() { return usage_rows; }

std::span<const common::catalog_row> startup_catalog() { return startup_rows; }

std::string_view startup_text(startup_row row, common::language lang) {
    // The enumerator's value is the row index, so startup_row and startup_rows must keep the same
    // order and gain or lose rows together.
    return common::message(startup_rows, static_cast<std::size_t>(row), lang);
}

// Clears the whole screen, draws the frame, then writes nine rows in coordinates relative to the
// inside of the frame. It leaves the window, the attribute and the cursor changed, so both callers
// set the full-screen window again afterwards.
void show_banner(voskar_state& state, int pause_ms) {
    console_context& ctx = state.context;
    platform::screen& s = ctx.screen();
    const std::string dots(banner_width, '.');
    const std::string blanks(banner_width, ' ');

    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, platform::default_attribute);
    platform::clear_window(s);
    error_beep(ctx);
    cursor_hide(ctx);
    draw_frame(ctx, banner_inside.left, banner_inside.top, banner_inside.right, banner_inside.bottom,
               single_frame, "");

    // Sets the bright attribute that the dots of row 2 are also drawn in, so it has to come before
    // them.
    draw_banner_top(s, banner_attribute | platform::attribute_intensity);
    platform::put_text_at(s, 1, 2, dots);
    platform::low_intensity(s);
    platform::put_text_at(s, 1, 3, blanks);
    platform::put_text_at(s, 1, 4, banner_ownership);
    // Thirteen spaces and at most 19 characters of text take up to 32 of the row's 43 cells,
    // whichever language is shown.
    platform::put_text_at(s, 1, 5, std::string(13, ' ') + common::right_aligned(startup_text(startup_row::rights, ctx.language), 17, 19));
    platform::put_text_at(s, 1, 6, blanks);
    platform::high_intensity(s);
    platform::put_text_at(s, 1, 7, dots);
    // The limit of 42 keeps a long translation inside the 43 cells of the row.
    platform::put_text_at(s, 1, 8, common::right_aligned(startup_text(startup_row::title, ctx.language), 36, 42));
    platform::low_intensity(s);
    platform::put_text_at(s, 1, 9, common::right_aligned(startup_text(startup_row::author, ctx.language), 41, 42));

    // The colour sweep over the top row; each step is shown, as on the PC
    // where every rewrite reached the screen at once.
    for (int attribute = 0; attribute < sweep_attributes; ++attribute) {
        draw_banner_top(s, static_cast<std::uint8_t>(attribute));
        ctx.console.flush();
    }
    // The sweep ends on attribute 127, so the top row is drawn once more in its proper colours
    // before the pause.
    draw_banner_top(s, banner_attribute | platform::attribute_intensity);
    ctx.console.delay(pause_ms);
}

void create_default_memory_map(voskar_state& state) {
    for (const auto& block : default_map) {
        // Blocks made before a failure stay in the map; the return only gives up the rest of the
        // table.
        if (state.machine.memory.create_block(block.name, block.first, block.size) != common::status::ok) {
            show_name_message(state, startup_row::block_creation_error, block.name);
            return;
        }
        // The lookup result is used without a test because the block of this name was created just
        // above.
        state.machine.memory.find_block_by_name(block.name)->type = block.type;
    }
}

// Ends with the default map on three paths: no name given, a file that does not open, and a file
// that leaves memory without blocks.
void build_memory_map(voskar_state& state, const startup_configuration& files) {
    if (files.map_file.empty()) {
        create_default_memory_map(state);
        return;
    }
    const std::string name = with_default_extension(files.map_file, ".MEM");
    const platform::file_handle file = platform::open_file(name, platform::file_mode::read);
    if (!file) {
        show_name_message(state, startup_row::opening_error, name);
        create_default_memory_map(state);
        return;
    }
    voskar_map_host host(state);
    machine::read_map_file(state.machine.memory, file.get(), &host);
    // What counts is whether blocks exist, not how the reading went: a map file that yields even
    // one block keeps its own map, and no default block is added to it.
    if (!state.machine.memory.has_blocks()) create_default_memory_map(state);
}

void load_vector_file(voskar_state& state, const startup_configuration& files) {
    if (!files.vector_file.empty()) {
        // A named file replaces the default one altogether: if it fails to load, VECTEXC.S28 is
        // not tried in its place.
        load_named_s28(state, files.vector_file);
        return;
    }
    // The default vector file is optional: its absence or a failed load goes unsaid.
    if (platform::file_exists(vector_file_name)) machine::load_s28(state.machine.memory, vector_file_name);
}

void load_code_files(voskar_state& state, const startup_configuration& files) {
    for (const auto& code_file : files.code_files) load_named_s28(state, code_file);
}

void take_reset_values(voskar_state& state) {
    // The processor fetches its reset vectors as supervisor, whatever SR
    // holds and whatever the block type: read them as the monitor does.
    machine::monitor_access_guard monitor(state.machine.memory);
    // Turns a failed read into 0, so a map with no block at these addresses still gives defined
    // register values.
    auto read_vector = [&state](std::uint32_t address) {
        std::uint32_t value = 0;
        return state.machine.memory.read_long(address, value) == common::status::ok ? value : 0;
    };
    // The 68000 stores longs high byte first: bytes 00 04 00 00 at address 0 give SSP 0x00040000.
    // That is one past the end of the default STACK block, and since a push lowers the pointer
    // first, the first long pushed goes to 0x03FFFC, inside the block.
    state.machine.registers.slot[machine::reg_ssp] = read_vector(0);
    state.machine.registers.slot[machine::reg_pc] = read_vector(4);
    // Both counters must start equal, so this copies the slot just set rather than reading the
    // vector again.
    state.machine.registers.working_pc = state.machine.registers.slot[machine::reg_pc];
}

void start_up(voskar_state& state, const command_line& line, std::optional<std::string_view> idioma) {
    platform::screen& s = state.context.screen();
    // Noted before the banner changes the attribute; end_session puts this value back.
    state.start_attribute = s.attribute;
    state.options = simulation_options{};
    // A register slot here, not 0, makes window 9 start as the stack window, following SSP.
    state.lower_window = machine::reg_ssp;
    cursor_show(state.context);
    state.main_screen_intact = true;
    // Must precede the banner and the loading steps, since their texts are looked up in this
    // language.
    state.context.language = common::voskar_language(line.language_option, idioma);

    show_banner(state, banner_pause_ms);
    // The banner leaves its own small window in force, so without this only the inside of its
    // frame would be cleared.
    platform::set_window(s, platform::full_screen());
    platform::set_attribute(s, full_screen_attribute);
    platform::clear_window(s);
    state.context.console.delay(full_screen_pause_ms);

    // The order of these four steps matters: the blocks must exist before files are loaded into
    // them, and the reset values are read last because the vector file or a code file may supply
    // the longs at addresses 0 and 4.
    build_memory_map(state, line.files);
    load_vector_file(state, line.files);
    load_code_files(state, line.files);
    take_reset_values(state);
}

void end_session(voskar_state& state) {
    platform::screen& s = state.context.screen();
    platform::set_window(s, platform::full_screen());
    platform::clear_window(s);
    show_banner(state, end_banner_pause_ms);
    // Needed again after the banner: row 24 below is counted from the top of the window, and the
    // banner's window has only nine rows.
    platform::set_window(s, platform::full_screen());
    // Set before the row is cleared, so that the line the cursor is left on is in the attribute
    // noted at start-up.
    platform::set_attribute(s, state.start_attribute);
    platform::go_to(s, 1, 24);
    platform::clear_to_end_of_line(s);
    platform::set_cursor_shape(s, platform::cursor_shape::underline);
    // show_banner hid the cursor, so it has to be shown again after that call, or the user would
    // be left without one.
    cursor_show(state.context);
}

}  // namespace ui
