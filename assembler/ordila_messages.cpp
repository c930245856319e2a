/*
 * Turns a text name, a label kind or an error number into words in one of four languages. Program
 * and kind texts are found by position: the enumerator's number is the row, and the language picks
 * the column, in the order Catalan, Spanish, English, French. The tables must therefore keep the
 * order of their enumerations, and a new text goes in at the same place in both. Error texts are
 * not kept here but come from the catalog in asmcore. Everything is constant data, so calls need
 * no set-up and no order.
 */
#include "assembler/ordila_messages.h"

#include <array>

namespace assembler {
namespace {

using common::catalog_row;

// Program texts, in the order of `text`.
constexpr std::array<catalog_row, 27> program_rows = {{
    {{"68000  ASSEMBLADOR CREUAT", "68000  ENSAMBLADOR CRUZADO", "68000  CROSS ASSEMBLER",
      "68000  ASSEMBLEUR CROISE"}},
    {{"Fitxer font", "Fichero fuente", "Source file", "Fichier source"}},
    {{"Fitxer objecte", "Fichero objeto", "Object file", "Fichier objet"}},
    {{"Opcions (P=Pantalla D=Disc I=Impressora E=Només errors)",
      "Opciones (P=Pantalla D=Disco I=Impresora E=Sólo errores)",
      "Options (S=Screen D=Disk P=Printer E=Errors only)",
      "Options (C=Console D=Disque I=Imprimante E=Erreurs seulement)"}},
    {{"Paràmetres incorrectes", "Parámetros incorrectos", "Incorrect parameters",
      "Paramètres incorrects"}},
    // 5
    {{"Fitxer de llistat", "Fichero de listado", "Listing file", "Fichier listage"}},
    {{"El fitxer font %s no existeix", "El fichero fuente %s no existe",
      "The source file %s does not exist", "Le fichier source %s n'existe pas"}},
    {{"No es pot crear el fitxer OBJECTE: %s", "No se puede crear el fichero OBJETO: %s",
      "Unable to create OBJECT file: %s", "Impossible de créer le fichier OBJET : %s"}},
    {{"No es pot crear el fitxer de LLISTAT: %s", "No se puede crear el fichero de LISTADO: %s",
      "Unable to create LISTING file: %s", "Impossible de créer le fichier LISTAGE : %s"}},
    {{"PRIMERA PASSADA", "PRIMERA PASADA", "FIRST PASS", "PREMIERE PASSE"}},
    // 10
    {{"Línia", "Línea", "Line", "Ligne"}},
    {{"Línies assemblades", "Líneas ensambladas", "Assembled lines", "Lignes assemblées"}},
    {{"SEGONA PASSADA", "SEGUNDA PASADA", "SECOND PASS", "DEUXIEME PASSE"}},
    {{"Errors", "Errores", "Errors", "Erreurs"}},
    {{"TAULA DE SÍMBOLS", "TABLA DE SIMBOLOS", "SYMBOLIC TABLE", "TABLE DES SYMBOLES"}},
    // 15
    {{"Pàgina", "Página", "Page", "Page"}},
    {{"No s'ha trobat el fitxer HELP.HLP", "No se encuentra el fichero HELP.HLP",
      "File HELP.HLP not found", "Fichier HELP.HLP introuvable"}},
    {{"Memòria esgotada", "Memoria agotada", "Out of memory", "Mémoire épuisée"}},
    {{"Laboratori d'arquitectura de computadors", "Laboratorio de arquitectura de computadores",
      "Computer architecture laboratory", "Laboratoire d'architecture des ordinateurs"}},
    {{"Per a l'ensenyament", "Para la enseñanza", "For teaching use", "Pour l'enseignement"}},
    // 20
    {{"          <<----  ORDILA  ---->>           ", "          <<----  ORDILA  ---->>           ",
      "          <<----  ORDILA  ---->>           ", "          <<----  ORDILA  ---->>           "}},
    {{"No s'ha pogut imprimir el fitxer de LLISTAT: %s", "No se ha podido imprimir el fichero de LISTADO: %s",
      "Unable to print LISTING file: %s", "Impossible d'imprimer le fichier LISTAGE : %s"}},
    {{"(és un directori)", "(es un directorio)", "(it is a directory)", "(c'est un répertoire)"}},
    {{"(no és un fitxer normal)", "(no es un fichero normal)", "(it is not a regular file)",
      "(ce n'est pas un fichier ordinaire)"}},
    {{"(no hi ha permís per llegir-lo)", "(no hay permiso para leerlo)", "(no permission to read it)",
      "(pas d'autorisation de le lire)"}},
    // 25
    {{"(és més gran de %s MB)", "(es mayor de %s MB)", "(it is larger than %s MB)",
      "(il dépasse %s Mo)"}},
    {{"(no es pot llegir)", "(no se puede leer)", "(it cannot be read)", "(il ne peut pas être lu)"}},
}};

// Kind texts of the symbol listing, row = kind.
constexpr std::array<catalog_row, 6> kind_rows = {{
    {{"LOCAL ABSOLUTA", "LOCAL ABSOLUTA", "LOCAL ABSOLUTE", "LOCAL ABSOLUE"}},
    {{"LOCAL REUBICABLE", "LOCAL REUBICABLE", "LOCAL RELATIVE", "LOCAL LINKCABLE"}},
    {{"EXTERNA", "EXTERNA", "EXTERNAL", "EXTERIEURE"}},
    {{"GLOBAL NO INICIALITZADA", "GLOBAL NO INICIALIZADA", "GLOBAL NOT INITIALIZED",
      "GLOBALE NON INITIALISEE"}},
    {{"GLOBAL ABSOLUTA", "GLOBAL ABSOLUTA", "GLOBAL ABSOLUTE", "GLOBALE ABSOLUE"}},
    {{"GLOBAL REUBICABLE", "GLOBAL REUBICABLE", "GLOBAL RELATIVE", "GLOBALE LINKCABLE"}},
}};

// Option letters: screen, disk, printer, errors only.
constexpr std::array<std::string_view, 4> letters = {"PDIE", "PDIE", "SDPE", "CDIE"};

}  // namespace

// The span looks into a constant array that lives as long as the program, so callers may keep it.
std::span<const catalog_row> program_catalog() { return program_rows; }
std::span<const catalog_row> kind_catalog() { return kind_rows; }

// The result is indexed by option: in "SDPE" position 2, the printer, is P. The same letter can
// mean different things, since P is the screen in Catalan and Spanish but the printer in English,
// so a letter must be looked up in the string of its own language. The language number is used as
// an index unchecked and must be one of the four.
std::string_view option_letters(common::language lang) {
    return letters[static_cast<std::size_t>(lang)];
}

// text::first_pass is the tenth name, so its number is 9 and it finds the row of "FIRST PASS". No
// arguments are taken, so the caller has to fill in a "%s" itself.
std::string_view say(text row, common::language lang) {
    return common::message(program_rows, static_cast<std::size_t>(row), lang);
}

// The rows must follow the numbers of asmcore::label_kind: kind 2 gives "EXTERNAL" and kind 5
// "GLOBAL RELATIVE" in English.
std::string_view kind_text(asmcore::label_kind kind, common::language lang) {
    return common::message(kind_rows, static_cast<std::size_t>(kind), lang);
}

// The number is itself the row in asmcore's catalog, so an error added there needs no change here.
std::string_view error_text(asmcore::error_number number, common::language lang) {
    return common::message(asmcore::assembler_error_catalog(), number, lang);
}

}  // namespace assembler
