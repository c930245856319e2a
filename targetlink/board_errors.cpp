/*
 * Looks up, in four languages, the texts for results, exceptions and assembler errors reported by
 * number, the words used around them and a few messages about the link and files. Each row holds
 * one text in the order Catalan, Spanish, English, French. A lookup turns its code or enumerator
 * into a row index and hands the table, index and language to common::message. A row's position is
 * its only key, so inserting or removing one shifts the meaning of the codes behind it. The tables
 * are constant and the lookups keep no state, so they can be called in any order.
 */
#include "targetlink/board_errors.h"

#include <array>
#include <cstddef>

namespace targetlink {
namespace {

using common::catalog_row;

// Function results, by code.
constexpr std::array<catalog_row, function_result_codes> function_results{{
    {{"No hi cap", "No cabe", "No more breakpoints", "On ne peut pas le tenir"}},  // 0
    {{"Punt de ruptura no trobat", "Punto de ruptura no hallado", "Breakpoint not found",
      "Point de rupture pas trouvé"}},
    {{"Trobat punt de ruptura", "Hallado punto de ruptura", "Breakpoint found", "Trouvé point de rupture"}},
    {{"Traça completa", "Traza completa", "Trace complete", "Trace complete"}},
    {{"No hi ha traça", "No hay traza", "There is no trace", "Pas de trace"}},
    {{"Procés avortat", "Proceso abortado", "Process aborted", "Procès avorté"}},  // 5
    {{"Ordre no vàlida", "Orden no válida", "Unvalid command", "Ordre pas valide"}},
    {{"No pot ser senar", "No puede ser impar", "Can't be even", "Ne peut pas être impair"}},
}};

// Exceptions, by code; rows 1, 2 and 15 end in a blank because text follows them.
constexpr std::array<catalog_row, exception_codes> exceptions{{
    {{"Error desconegut", "Error desconocido", "Unknown error", "Erreur unconu"}},  // 0
    {{"Error de bus en ", "Error de bus al ", "Bus error ", "Erreur de bus en "}},
    {{"Error d'adreçament en ", "Error de direccionamiento al ", "Address error ", "Erreur d'adressage en "}},
    {{"Instrucció il·legal", "Instrucción ilegal", "Illegal instruction", "Instruction illégale"}},
    {{"Divisió per zero", "División por cero", "Zero divide", "Division par zéro"}},
    {{"Violació de privilegi", "Violación de privilegio", "Privilege violation", "Violation de privilège"}},  // 5
    {{"Vector d'interrupció no inicialitzat", "Vector de interrupción no inicializado",
      "Uninitialized interrupt vector", "Vecteur d'interruption non initialisé"}},
    {{"Interrupció espúria", "Interrupción espuria", "Spurious interrupt", "Interruption bâtard"}},
    {{"Vector d'excepció no inicialitzat", "Vector de excepción no inicializado",
      "Uninitialized exception vector", "Vecteur d'exception non initialisé"}},
    {{"Error al canal de comunicacions", "Error en el canal de comunicaciones", "Comunications channel error",
      "Erreur du canal de communications"}},
    {{"Error a la RAM bàsica", "Error en la RAM básica", "Basic RAM error", "Erreur de la RAM de base"}},  // 10
    {{"Error a la RAM d'expansió", "Error en la RAM de expansión", "Expansion RAM error",
      "Erreur de la RAM d'extension"}},
    {{"Punt de ruptura inesperat", "Punto de ruptura inesperado", "Unexpected breakpoint",
      "Point de rupture inattendu"}},
    {{"Error de recepció", "Error de recepción", "Reception error", "Erreur de réception"}},
    {{"Nombre de registres incorrecte", "Número de registros incorrecto", "Bad registers number",
      "Nombre de registres incorrect"}},
    {{"No existeix la funció ", "No existe la función ", "Not exist function ", "N'existe pas la fonction "}},  // 15
}};

// Holds the place of an assembler code that has no text, so that the rows behind it keep their
// index: code 4 must stay at index 3 although code 3 has nothing to say. To give such a code a
// text, replace its no_text entry; adding a row instead would move the later codes by one.
constexpr catalog_row no_text{{"", "", "", ""}};

// Assembler errors 1..34 at index code - 1.
constexpr std::array<catalog_row, assembler_error_codes> assembler_errors{{
    {{"Mnemònic incorrecte", "Mnemónico incorrecto", "Invalid nemotecnic", "Nemotecnique incorrect"}},  // 1
    {{"Extensió d'instrucció incorrecta", "Extensión de instrucción incorrecta", "Invalid instruction extension",
      "Extension d'instruction incorrecte"}},
    no_text,
    {{"Parèntesis desequilibrats", "Paréntesis desequilibrados", "Unbalanced parenthesis",
      "Parenthèses déséquilibrées"}},
    {{"Nombre d'operands incorrecte", "Número de operandos incorrecto", "Incorrect number of operands",
      "Nombre d'opérandes incorrect"}},  // 5
    no_text,
    {{"Error de sintaxi", "Error de sintaxis", "Syntax error", "Erreur de syntaxe"}},
    {{"Mode d'adreçament incorrecte", "Modo de direccionamiento incorrecto", "Invalid addressing mode",
      "Mode d'adressage incorrect"}},
    no_text, no_text,  // 9, 10
    no_text, no_text, no_text, no_text, no_text, no_text,  // 11 to 16
    {{"S'esperava un registre", "Se esperaba un registro", "A register was expected", "Un registre était attendu"}},
    {{"Mida incorrecta", "Tamaño incorrecto", "Incorrect size", "Taille incorrecte"}},
    {{"Ha de ser un registre d'adreces, no de dades", "Debe ser un registro de direcciones, no de datos",
      "Must be an address register not a data register",
      "Doit être un registre d'adresse, pas de données"}},
    no_text,  // 20
    {{"Cal un registre d'adreces en predecrement i postincrement",
      "Debe ser registro de direcciones en predecremento y postincremento",
      "Must be address register in predecrement and postincrement",
      "Doit être registre d'adresse en prédécrément et postincrément"}},
    {{"Cal un registre d'adreces en l'adreçament indirecte",
      "Debe ser registro de direcciones en direccionamiento indirecto",
      "Must be address register in indirect addressing", "Doit être registre d'adresse en adressage indirect"}},
    {{"Ha de ser un registre d'adreces", "Debe ser un registro de direcciones", "Must be an adress register",
      "Doit être un registre d'adresse"}},
    {{"Divisió per zero", "División por cero", "Zero division", "Division par zéro"}},
    {{"Error a la llista de registres", "Error en la lista de registros", "Error in register list",
      "Erreur dans la liste de registres"}},  // 25
    {{"Desplaçament massa gran", "Desplazamiento demasiado grande", "Displacement too big",
      "Déplacement trop grand"}},
    no_text,
    {{"Valor incorrecte", "Valor incorrecto", "Incorrect value", "Valeur incorrecte"}},
    {{"No es pot saltar curt a la instrucció següent", "No se puede saltar corto a la instrucción siguiente",
      "Cannot branch short to next instruction", "Impossible de brancher court à l'instruction suivante"}},
    no_text,  // 30
    {{"Valor hexadecimal incorrecte", "Valor hexadecimal incorrecto", "Incorrect hexadecimal value",
      "Valeur hexadécimale incorrecte"}},
    no_text, no_text,
    {{"No es pot assemblar directament", "No se puede ensamblar directamente", "Cannot assemble directly",
      "Impossible d'assembler directement"}},  // 34
}};

// In board_word order.
constexpr std::array<catalog_row, 5> words{{
    {{"llegir", "leer", "read", "lire"}},
    {{"escriure", "escribir", "write", "écrir"}},
    {{" a l'adreça ", " en la dirección ", " at address ", " a l'adresse "}},
    {{". Codi d'instrucció: ", ". Codigo de instrucción: ", ". Opcode: ", ". Code d'instruction: "}},
    {{"Adreça: ", "Dirección: ", "Address: ", "Adresse: "}},
}};

// In protocol_message order.
constexpr std::array<catalog_row, 3> protocol_messages{{
    {{"Sistema no preparat", "Sistema no preparado", "System not ready", "Système pas préparé"}},
    {{"Resposta inesperada de la placa", "Respuesta inesperada de la placa", "Unexpected reply from the board",
      "Réponse inattendue de la carte"}},
    {{"No s'ha pogut escriure el fitxer", "No se ha podido escribir el fichero", "The file could not be written",
      "Le fichier n'a pas pu être écrit"}},
}};

}  // namespace

// The code is the row index itself, so 3 gives "Trace complete" in English. Code 0 is a real
// result, "No more breakpoints", and not a sign of success or of a missing code. Only negative
// codes are answered here, with an empty view; a code above the last row, 7, goes on to
// common::message as it is.
std::string_view function_result_text(int code, common::language lang) {
    // The sign is tested before the cast because std::size_t is unsigned: -1 would become the
    // largest possible index.
    return code < 0 ? std::string_view{} : common::message(function_results, static_cast<std::size_t>(code), lang);
}

// Codes index the table directly from 0, "Unknown error", up to 15. The text comes back with its
// closing blank where the row has one: code 1 in English is "Bus error " and code 4 is "Zero
// divide". A caller that appends an address or a function number therefore adds no blank of its
// own, and trimming the rows would run the two together.
std::string_view exception_text(int code, common::language lang) {
    return code < 0 ? std::string_view{} : common::message(exceptions, static_cast<std::size_t>(code), lang);
}

// Assembler codes start at 1, unlike the two tables above, so the lower limit is 1 and the index
// is one less than the code. Code 1 reads index 0, code 17 reads index 16, "A register was
// expected", and code 34 reads index 33, the last row. Code 0 gives an empty view.
std::string_view assembler_error_text(int code, common::language lang) {
    // The subtraction is done on the int after the test, so it cannot go below 0 before the cast.
    return code < 1 ? std::string_view{} : common::message(assembler_errors, static_cast<std::size_t>(code - 1), lang);
}

// The enumerator's value is the index, so the words table and board_word must be changed together.
// Blanks and punctuation belong to the texts: " at address " and ". Opcode: " are made to be
// joined to what stands on either side without further spacing.
std::string_view board_word_text(board_word word, common::language lang) {
    return common::message(words, static_cast<std::size_t>(word), lang);
}

// Works as board_word_text does, with the enumerator as index, and takes no code from the board.
// registers_display uses it for a reply that has neither the register marker nor an error of the
// board.
std::string_view protocol_text(protocol_message message, common::language lang) {
    return common::message(protocol_messages, static_cast<std::size_t>(message), lang);
}

// Gives the whole table in code order, every language included. The span refers to a constant
// array with static lifetime, so it may be kept and nothing has to be freed.
std::span<const common::catalog_row> function_result_catalog() { return function_results; }
// Index and exception code are the same here, with code 0 as the first row.
std::span<const common::catalog_row> exception_catalog() { return exceptions; }
// Here index i belongs to code i + 1, and the no_text rows are part of the span, so a reader that
// walks it must expect rows with four empty texts.
std::span<const common::catalog_row> assembler_error_catalog() { return assembler_errors; }

}  // namespace targetlink
