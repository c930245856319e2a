/*
 * Turns the words of the command line into link_arguments, or into one argument_error that names
 * the fault and the word at fault. parse_arguments first looks for a help request, then reads the
 * words from left to right, and at the end compares the resulting file names with each other. It
 * stops at the first fault, and what was read until then stays in the result. Names are compared
 * in the upper-cased form with extension, but stored as typed. The message functions take their
 * texts from one table with a column for each language.
 */
#include "linker/basten_arguments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "common/file_names.h"
#include "linker/link_state.h"

namespace linker {
namespace {

using common::catalog_row;

// The texts of the command line. Columns: Catalan, Spanish, English, French.
enum class row_id {
    synopsis,          // the first usage line
    usage_body,        // the lines that explain it
    unknown_option,
    missing_value,
    repeated_option,
    bad_position,
    position_too_far,
    bad_language,
    bad_name,
    no_module,
    repeated_module,
    output_is_input,
    outputs_equal,
    // Has no argument_fault of its own: the parser does not open object files, so absolute_message
    // uses this row once the run knows the module's kind.
    absolute_position,
};

// row_text uses the row_id value as the index here, so the rows must stand in the order of the
// enum: bad_position is 5 and its text is the sixth row. A new message needs an enumerator and a
// row at the same place, and a larger array size.
constexpr std::array<catalog_row, 14> rows = {{
    // 0
    {{"ús: basten objecte[@posició] ... [-o fitxer-s28] [-m fitxer-mapa] [-i {0,1,2,3}] [-h]",
      "uso: basten objeto[@posición] ... [-o fichero-s28] [-m fichero-mapa] [-i {0,1,2,3}] [-h]",
      "usage: basten object[@position] ... [-o s28-file] [-m map-file] [-i {0,1,2,3}] [-h]",
      "usage : basten objet[@position] ... [-o fichier-s28] [-m fichier-carte] [-i {0,1,2,3}] [-h]"}},
    {{"  objecte    un fitxer objecte (\".OBJ\" si no té extensió), en l'ordre de l'enllaç\n"
      "  @posició   la posició de càrrega d'un mòdul reubicable, en hexadecimal 0..FFFFFF\n"
      "             (sense posició, el mòdul va al primer forat després de l'última posició)\n"
      "  -o fitxer  el fitxer S28 (per defecte, el nom del primer objecte amb \".S28\")\n"
      "  -m fitxer  el fitxer mapa (per defecte, el nom del primer objecte amb \".MAP\")\n"
      "  -i n       l'idioma: 0 català, 1 castellà, 2 anglès, 3 francès (si no, IDIOMA)\n"
      "  -h         aquest text\n"
      "Sense arguments, basten ho pregunta tot.\n"
      "Codis de sortida: 0 enllaçat, 1 errors, 2 abandonat.\n",
      "  objeto     un fichero objeto (\".OBJ\" si no tiene extensión), en el orden del enlace\n"
      "  @posición  la posición de carga de un módulo reubicable, en hexadecimal 0..FFFFFF\n"
      "             (sin posición, el módulo va al primer hueco tras la última posición)\n"
      "  -o fichero el fichero S28 (por defecto, el nombre del primer objeto con \".S28\")\n"
      "  -m fichero el fichero mapa (por defecto, el nombre del primer objeto con \".MAP\")\n"
      "  -i n       el idioma: 0 catalán, 1 castellano, 2 inglés, 3 francés (si no, IDIOMA)\n"
      "  -h         este texto\n"
      "Sin argumentos, basten lo pregunta todo.\n"
      "Códigos de salida: 0 enlazado, 1 errores, 2 abandonado.\n",
      "  object     an object file (\".OBJ\" when it has no extension), in link order\n"
      "  @position  the load position of a relocatable module, hexadecimal 0..FFFFFF\n"
      "             (without one the module goes into the first gap after the last position)\n"
      "  -o file    the S28 file (by default the first object's name with \".S28\")\n"
      "  -m file    the map file (by default the first object's name with \".MAP\")\n"
      "  -i n       the language: 0 Catalan, 1 Spanish, 2 English, 3 French (else IDIOMA)\n"
      "  -h         this text\n"
      "Without arguments basten asks for everything.\n"
      "Exit codes: 0 linked, 1 errors, 2 abandoned.\n",
      "  objet      un fichier objet (\".OBJ\" s'il n'a pas d'extension), dans l'ordre du lien\n"
      "  @position  la position de chargement d'un module relogeable, en hexadécimal 0..FFFFFF\n"
      "             (sans position, le module va dans le premier trou après la dernière position)\n"
      "  -o fichier le fichier S28 (par défaut, le nom du premier objet avec \".S28\")\n"
      "  -m fichier le fichier carte (par défaut, le nom du premier objet avec \".MAP\")\n"
      "  -i n       la langue : 0 catalan, 1 espagnol, 2 anglais, 3 français (sinon IDIOMA)\n"
      "  -h         ce texte\n"
      "Sans arguments, basten demande tout.\n"
      "Codes de sortie : 0 lié, 1 erreurs, 2 abandonné.\n"}},
    {{"opció desconeguda '%s'", "opción desconocida '%s'", "unknown option '%s'", "option inconnue '%s'"}},
    {{"l'opció '%s' necessita un valor", "la opción '%s' necesita un valor", "option '%s' needs a value",
      "l'option '%s' demande une valeur"}},
    {{"l'opció '%s' és donada dues vegades", "la opción '%s' se da dos veces", "option '%s' is given twice",
      "l'option '%s' est donnée deux fois"}},
    // 5
    {{"'%s' no és una posició de càrrega hexadecimal", "'%s' no es una posición de carga hexadecimal",
      "'%s' is not a load position in hexadecimal", "'%s' n'est pas une position de chargement hexadécimale"}},
    {{"la posició de càrrega '%s' surt de l'espai d'adreces de 24 bits (0 a FFFFFF)",
      "la posición de carga '%s' sale del espacio de direcciones de 24 bits (0 a FFFFFF)",
      "load position '%s' lies outside the 24-bit address space (0 to FFFFFF)",
      "la position de chargement '%s' sort de l'espace d'adresses de 24 bits (0 à FFFFFF)"}},
    {{"'%s' no és cap idioma (0 català, 1 castellà, 2 anglès, 3 francès)",
      "'%s' no es ningún idioma (0 catalán, 1 castellano, 2 inglés, 3 francés)",
      "'%s' is not a language (0 Catalan, 1 Spanish, 2 English, 3 French)",
      "'%s' n'est pas une langue (0 catalan, 1 espagnol, 2 anglais, 3 français)"}},
    {{"'%s' no és un nom de fitxer vàlid (ASCII imprimible, 60 caràcters com a màxim)",
      "'%s' no es un nombre de fichero válido (ASCII imprimible, 60 caracteres como máximo)",
      "'%s' is not a usable file name (printable ASCII, at most 60 characters)",
      "'%s' n'est pas un nom de fichier valable (ASCII imprimable, 60 caractères au plus)"}},
    {{"no s'ha donat cap fitxer objecte", "no se ha dado ningún fichero objeto", "no object file given",
      "aucun fichier objet n'est donné"}},
    // 10
    {{"el fitxer objecte '%s' és nomenat dues vegades", "el fichero objeto '%s' se nombra dos veces",
      "object file '%s' is named twice", "le fichier objet '%s' est nommé deux fois"}},
    {{"el fitxer de sortida '%s' és un dels fitxers objecte",
      "el fichero de salida '%s' es uno de los ficheros objeto",
      "output file '%s' is one of the object files", "le fichier de sortie '%s' est l'un des fichiers objets"}},
    {{"el fitxer S28 i el fitxer mapa són tots dos '%s'", "el fichero S28 y el fichero mapa son ambos '%s'",
      "the S28 file and the map file are both '%s'", "le fichier S28 et le fichier carte sont tous deux '%s'"}},
    {{"'%s' és un mòdul absolut: no pren cap posició de càrrega",
      "'%s' es un módulo absoluto: no admite posición de carga",
      "'%s' is an absolute module: it takes no load position",
      "'%s' est un module absolu : il ne prend pas de position de chargement"}},
}};

std::string_view row_text(common::language lang, row_id id) {
    return common::message(rows, static_cast<std::size_t>(id), lang);
}

// The row that tells each fault.
constexpr row_id fault_row(argument_fault fault) {
    switch (fault) {
        case argument_fault::unknown_option: return row_id::unknown_option;
        case argument_fault::missing_value: return row_id::missing_value;
        case argument_fault::repeated_option: return row_id::repeated_option;
        case argument_fault::bad_position: return row_id::bad_position;
        case argument_fault::position_too_far: return row_id::position_too_far;
        case argument_fault::bad_language: return row_id::bad_language;
        case argument_fault::bad_name: return row_id::bad_name;
        case argument_fault::no_module: return row_id::no_module;
        case argument_fault::repeated_module: return row_id::repeated_module;
        case argument_fault::output_is_input: return row_id::output_is_input;
        case argument_fault::outputs_equal: return row_id::outputs_equal;
        // No fault has no message of its own; the synopsis below only gives the function a value
        // to return.
        case argument_fault::none: break;
    }
    return row_id::synopsis;
}

std::string upper(std::string_view text) {
    std::string up(text);
    // The cast comes first because toupper is undefined for a negative char other than EOF, and
    // bytes above 0x7F are negative where char is signed.
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return up;
}

// A name the run can take as typed: printable ASCII (what the name entry keeps
// as it is), 1 to 60 characters.
bool usable_name(std::string_view name) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they are below
    // 0x20, as positive ones above 0x7E. A space passes.
    return !name.empty() && name.size() <= max_file_name &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// An output name as the run takes it: the typed name upper-cased with its
// default extension, or the first object file's name with that extension.
std::string output_name(std::string_view given, std::string_view first_object, std::string_view extension) {
    // An empty name means that the option was not given. The first object's name arrives already
    // completed, so PROG.OBJ gives PROG.S28 for the extension .S28.
    if (given.empty()) return common::replace_extension(first_object, extension);
    std::string name = upper(given);
    common::add_default_extension(name, extension, max_file_name + 1);
    return name;
}

// Reads the text after '@' into the module's position.
argument_error read_position(std::string_view text, std::string& position) {
    // The test for empty text is needed because all_of is true for an empty range. It makes
    // "PROG@" a bad position, and it keeps size() - 1 below from wrapping round.
    const bool hexadecimal = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!hexadecimal) return {argument_fault::bad_position, std::string(text)};
    // Drops leading zeros before the digits are counted, but keeps the last digit. "00025000"
    // becomes "25000"; for "0000" the search finds nothing, min picks index 3 and "0" remains.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
    // Six hexadecimal digits reach exactly FFFFFF, so the count alone decides the range and no
    // number is computed. "0001000000" still has seven digits after the zeros and is refused.
    if (digits.size() > 6) return {argument_fault::position_too_far, std::string(text)};
    // Written only on success and never empty, so an empty position keeps its meaning of none
    // given, distinct from "0".
    position = upper(digits);
    return {};
}

// An option that takes a value: -o, -m, -i.
bool takes_value(std::string_view arg) { return arg == "-o" || arg == "-m" || arg == "-i"; }

}  // namespace

// The form in which object files are compared, here and against the output names: "prog" and
// "PROG.OBJ" both give PROG.OBJ. The dialogue also uses it to name a module in its message.
std::string object_name(std::string_view name) {
    std::string up = upper(name);
    common::add_default_extension(up, ".OBJ", max_file_name + 1);
    return up;
}

argument_error parse_arguments(std::span<const std::string_view> args, link_arguments& out) {
    // Starts from empty, so nothing from an earlier call survives. After a fault the caller may
    // still use the language, if its -i came before the bad word.
    out = link_arguments{};
    // Points at the first "--", or at the end when there is none. A -h behind it is an object file
    // name and does not ask for help.
    const auto options = std::find(args.begin(), args.end(), std::string_view("--"));
    // Help is looked for before anything is checked, so it wins over every fault, wherever it
    // stands before "--". Even "-o -h" shows the usage instead of a missing value.
    if (std::any_of(args.begin(), options, [](std::string_view a) { return a == "-h" || a == "--help"; })) {
        // The usage alone, in the language of an -i that reads well.
        for (auto a = args.begin(); a != options && a + 1 != options; ++a) {
            // The loop condition keeps a[1] before the end of the options. A bad value is passed
            // over without a fault, and a later good one replaces an earlier one: "-i 3 -i 7 -i 0
            // -h" gives language 0.
            if (*a == "-i" && a[1].size() == 1 && a[1][0] >= '0' && a[1][0] <= '3')
                out.language = static_cast<common::language>(a[1][0] - '0');
        }
        out.help = true;
        return {};
    }
    bool options_end = false;
    bool s28_given = false;
    bool map_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Only the first "--" is taken as the mark; a second one is read as an object file name,
        // as are words such as "-o" after it.
        if (!options_end && arg == "--") {
            options_end = true;
            continue;
        }
        if (!options_end && takes_value(arg)) {
            // A next word that starts with '-' and has more characters counts as another option,
            // so "-o -m" lacks a value. A single "-" is accepted as the value, and an empty word
            // gets through to the checks below, which refuse it.
            if (i + 1 == args.size() || (args[i + 1].size() > 1 && args[i + 1].front() == '-'))
                return {argument_fault::missing_value, std::string(arg)};
            // Moves the index past the value, so that the loop does not read it again as an object
            // file.
            const std::string_view value = args[++i];
            if (arg == "-i") {
                // A second -i is a fault here even with the same value, unlike in the help scan
                // above.
                if (out.language) return {argument_fault::repeated_option, std::string(arg)};
                if (value.size() != 1 || value[0] < '0' || value[0] > '3')
                    return {argument_fault::bad_language, std::string(value)};
                out.language = static_cast<common::language>(value[0] - '0');
                continue;
            }
            // A reference to the flag of the option at hand, so one path serves -o and -m and
            // marks the right one as given.
            bool& given = arg == "-o" ? s28_given : map_given;
            if (given) return {argument_fault::repeated_option, std::string(arg)};
            if (!usable_name(value)) return {argument_fault::bad_name, std::string(value)};
            given = true;
            (arg == "-o" ? out.s28 : out.map) = std::string(value);
            continue;
        }
        // A single "-" also ends here. An empty word does not: it goes on as an object file and
        // fails as a bad name.
        if (!options_end && !arg.empty() && arg.front() == '-')
            return {argument_fault::unknown_option, std::string(arg)};

        module_argument module;
        // The last '@' divides the word, so a name may hold one itself: "A@B@1000" is the file
        // "A@B" at 1000. Without any '@', substr takes the whole word and the position stays
        // empty.
        const std::size_t at = arg.rfind('@');
        module.name = std::string(arg.substr(0, at));
        if (!usable_name(module.name)) return {argument_fault::bad_name, module.name};
        if (at != std::string_view::npos) {
            argument_error e = read_position(arg.substr(at + 1), module.position);
            if (e.fault != argument_fault::none) return e;
        }
        // Compared in completed form, so "prog" followed by "PROG.OBJ@1000" is a repeat, and the
        // message shows the completed name. The list keeps the name as typed.
        const std::string name = object_name(module.name);
        for (const module_argument& m : out.modules)
            if (object_name(m.name) == name) return {argument_fault::repeated_module, name};
        out.modules.push_back(std::move(module));
    }
    // Must come before the names below are built, since front() needs at least one module.
    if (out.modules.empty()) return {argument_fault::no_module, ""};

    // The outputs never replace an object file of the link, nor each other.
    const std::string first = object_name(out.modules.front().name);
    // The names the outputs will have, defaults included, are worked out for the checks only; the
    // result keeps what was typed, or stays empty. For the object "prog", "-o prog.obj" gives
    // PROG.OBJ, which is an input and is refused.
    const std::string s28 = output_name(out.s28, first, ".S28");
    const std::string map = output_name(out.map, first, ".MAP");
    for (const std::string& output : {s28, map}) {
        for (const module_argument& m : out.modules)
            if (object_name(m.name) == output) return {argument_fault::output_is_input, output};
    }
    // A default can collide too: with "prog -o prog.map" both outputs are PROG.MAP.
    if (s28 == map) return {argument_fault::outputs_equal, s28};
    return {};
}

std::string argument_message(common::language lang, const argument_error& error) {
    // The subject takes the place of %s in the row. The row for no_module has no %s, and its
    // subject is empty.
    return "basten: " + common::fill_in(row_text(lang, fault_row(error.fault)), error.subject);
}

std::string absolute_message(common::language lang, std::string_view name) {
    return "basten: " + common::fill_in(row_text(lang, row_id::absolute_position), name);
}

std::string usage_text(common::language lang) {
    // The line break after the synopsis matters to run_with_arguments, which prints the usage only
    // up to the first one when it refuses the arguments.
    return std::string(row_text(lang, row_id::synopsis)) + "\n" + std::string(row_text(lang, row_id::usage_body));
}

}  // namespace linker
