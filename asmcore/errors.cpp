// The assembler's error texts: Catalan, Spanish, English, French.
#include "asmcore/errors.h"

#include <array>

namespace asmcore {
namespace {

using row = common::catalog_row;

// The position of a row is its error number, so order matters more than content:
// error::addressing_mode is 8, and index 8 here holds "Invalid addressing mode". Inserting or
// removing a row in the middle would shift the later texts away from the constants in the error
// namespace. A new number goes at the end, together with a larger assembler_error_rows: a row too
// many does not compile, but a row too few compiles and leaves a value-initialized row at the end.
// Row 0 stands for success and keeps its four texts empty.
constexpr std::array<row, assembler_error_rows> assembler_errors{{
    {{"", "", "", ""}},
    {{"Mnemònic incorrecte", "Nemotécnico incorrecto", "Invalid nemotecnic",
      "Nemotecnique incorrect"}},
    {{"Extensió d'instrucció incorrecta", "Extensión de instrucción incorrecta",
      "Invalid instruction extension", "Extension d'instruction incorrecte"}},
    {{"Etiqueta duplicada", "Etiqueta duplicada", "Duplicated label", "Étiquette dupliquée"}},
    {{"Parèntesis desequilibrats", "Paréntesis desequilibrados", "Unbalanced parenthesis",
      "Parenthèses déséquilibrées"}},
    // 5
    {{"Nombre d'operands incorrecte", "Número de operandos incorrecto",
      "Incorrect number of operands", "Nombre d'opérandes incorrect"}},
    {{"Falta l'etiqueta", "Falta la etiqueta", "Label missing", "Étiquette manquante"}},
    {{"Error de sintaxi", "Error de sintaxis", "Syntax error", "Erreur de syntaxe"}},
    {{"Mode d'adreçament incorrecte", "Modo de direccionamiento incorrecto",
      "Invalid addressing mode", "Mode d'adressage incorrect"}},
    {{"No s'ha trobat la directiva END", "No se ha encontrado la directiva END",
      "END directive not found", "Directive END introuvable"}},
    // 10
    {{"Etiqueta incorrecta", "Etiqueta incorrecta", "Invalid label", "Étiquette incorrecte"}},
    {{"Etiqueta ja declarada", "Etiqueta ya declarada", "Label already declared",
      "Étiquette déjà déclarée"}},
    {{"Assignació de valor a una etiqueta externa", "Asignación de valor a una etiqueta externa",
      "Asigning value to an external label", "Affectation d'une valeur à une étiquette externe"}},
    {{"Operació il·legal : Absoluta-Relativa", "Operación ilegal : Absoluta-Relativa",
      "Illegal operation : Absolute-Relative", "Opération illégale : Absolue-Relative"}},
    {{"Operació il·legal : Relativa+Relativa", "Operación ilegal : Relativa+Relativa",
      "Illegal operation : Relative+Relative", "Opération illégale : Relative+Relative"}},
    // 15
    {{"Operació il·legal : Multiplicació o Divisió d'etiquetes relatives",
      "Operación ilegal : Multiplicación o División de etiquetas relativas",
      "Illegal operation : Multiplicacation or Division of Relative labels",
      "Opération illégale : Multiplication ou Division d'étiquettes relatives"}},
    {{"Etiqueta no definida", "Etiqueta no definida", "Undefined label", "Étiquette non définie"}},
    {{"S'esperava un registre", "Se esperaba un registro", "A register was expected",
      "Un registre était attendu"}},
    {{"Mida incorrecta", "Tamaño incorrecto", "Incorrect size", "Taille incorrecte"}},
    {{"Ha de ser un registre d'adreces, no de dades",
      "Debe ser un registro de direcciones, no de datos",
      "Must be an address register, not a data register",
      "Doit être un registre d'adresse, pas de données"}},
    // 20
    {{"No pot ser relatiu", "No puede ser relativo", "Cannot be relative",
      "Ne peut pas être relatif"}},
    {{"Ha de ser un registre d'adreces en predecrement i postincrement",
      "Debe ser un registro de direcciones en predecremento y postincremento",
      "Must be address register in predecrement and postincrement",
      "Doit être un registre d'adresse en prédécrément et postincrément"}},
    {{"Ha de ser un registre d'adreces en l'adreçament indirecte",
      "Debe ser un registro de direcciones en el direccionamiento indirecto",
      "Must be address register in indirect addressing",
      "Doit être un registre d'adresse en adressage indirect"}},
    {{"Ha de ser un registre d'adreces", "Debe ser un registro de direcciones",
      "Must be an adress register", "Doit être un registre d'adresse"}},
    {{"Divisió per zero", "División por cero", "Zero division", "Division par zéro"}},
    // 25
    {{"Error a la llista de registres", "Error en la lista de registros",
      "Error in register list", "Erreur dans la liste de registres"}},
    {{"Desplaçament massa gran", "Desplazamiento demasiado grande", "Displacement too big",
      "Déplacement trop grand"}},
    {{"Aquesta directiva ha d'anar al començament del programa",
      "Esta directiva debe ir al principio del programa",
      "This directive must be at the beginning of the program",
      "Cette directive doit être au début du programme"}},
    {{"Valor incorrecte", "Valor incorrecto", "Incorrect value", "Valeur incorrecte"}},
    {{"No es pot saltar curt a la instrucció següent",
      "No se puede saltar corto a la instrucción siguiente",
      "Cannot branch short to next instruction",
      "Impossible de brancher court à l'instruction suivante"}},
    // 30
    {{"No es pot resoldre l'etiqueta", "No se puede resolver la etiqueta",
      "Cannot resolve label", "Impossible de résoudre l'étiquette"}},
    {{"Valor hexadecimal incorrecte", "Valor hexadecimal incorrecto",
      "Incorrect hexadecimal value", "Valeur hexadécimale incorrecte"}},
    {{"Etiqueta externa incorrecta", "Etiqueta externa incorrecta", "Invalid external label",
      "Étiquette externe incorrecte"}},
    {{"La mida ha de ser LONG per a etiquetes externes",
      "El tamaño debe ser LONG para etiquetas externas",
      "Size must be LONG for external labels",
      "La taille doit être LONG pour les étiquettes externes"}},
    {{"No es pot ensamblar directament", "No se puede ensamblar directamente",
      "Cannot assemble directly", "Impossible d'assembler directement"}},
    // 35
    {{"Nombre màxim de segments sobrepasat", "Número máximo de segmentos sobrepasado",
      "Too many segments", "Demasieux segments"}},
}};

// Numbers the line assembler can produce; the others are empty rows there.
constexpr std::array<bool, line_assembler_error_rows> line_assembler_uses{
    false, true,  true,  false, true,  true,  false, true,  true,  false,  // 0-9
    false, false, false, false, false, false, false, true,  true,  true,   // 10-19
    false, true,  true,  true,  true,  true,  true,  false, true,  true,   // 20-29
    false, true,  false, false, true,                                      // 30-34
};

// Its 19 is written without the comma.
constexpr row line_assembler_19{{"Ha de ser un registre d'adreces no de dades",
                                 "Debe ser un registro de direcciones no de datos",
                                 "Must be an address register not a data register",
                                 "Doit être un registre d'adresse pas de données"}};

// Derives the shorter table from assembler_errors and the flags in line_assembler_uses, so that a
// text changed in the full table changes here too, except for row 19. Numbers keep their
// positions: an unused one becomes an empty row instead of being squeezed out, and one index
// therefore means the same error in both catalogs.
constexpr std::array<row, line_assembler_error_rows> make_line_assembler_errors() {
    // The starting content of the rows does not reach the result, because the loop below assigns
    // each of the 35 elements.
    std::array<row, line_assembler_error_rows> rows{};
    // The bound is the shorter table's 35, so i runs from 0 to 34 and stays inside all three
    // arrays; row 35 of the full table, "Too many segments", is not reached.
    for (int i = 0; i < line_assembler_error_rows; ++i) {
        // For example, flag 4 is true and copies the "Unbalanced parenthesis" row, while flag 3 is
        // false and row 3, "Duplicated label", gets four empty texts.
        if (line_assembler_uses[i]) rows[i] = assembler_errors[i];
        else rows[i] = row{{"", "", "", ""}};
    }
    // This has to follow the loop: flag 19 is true, so the loop has just copied the wording with
    // the comma into this row and would overwrite a replacement made earlier.
    rows[error::data_register_base] = line_assembler_19;
    return rows;
}

// Built during compilation, so the table is ready before any dynamic initialization runs, and an
// index out of range in the builder would stop the build. Being at namespace scope, it also lasts
// for the whole program, which the span handed out below relies on.
constexpr std::array<row, line_assembler_error_rows> line_assembler_errors =
    make_line_assembler_errors();

}  // namespace

// The span refers to the static table without copying it, so callers may keep it and have nothing
// to free. Its size is 36, and indexing a span is not checked, so a number used as an index must
// be at most 35.
std::span<const common::catalog_row> assembler_error_catalog() { return assembler_errors; }

// Works like the full catalog but has 35 rows, so 34 is the last valid index and
// error::too_many_segments, 35, lies one past the end. An empty text here marks a number that is
// flagged as unused, not a failed lookup.
std::span<const common::catalog_row> line_assembler_error_catalog() {
    return line_assembler_errors;
}

}  // namespace asmcore
