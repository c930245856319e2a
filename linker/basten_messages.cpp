/*
 * Keeps the linker's wording in one constant table and hands it out by row and language. A text_id
 * is cast straight to a row index, so the enumerators and the rows must stay in the same order,
 * and a new text needs both an enumerator and a row at the matching place, with the array size
 * raised. text() does the lookup, and fill() builds on it for rows that carry a "%s". The table is
 * never modified, so the functions share no changing state and may be called in any order.
 */
#include "linker/basten_messages.h"

#include <array>
#include <cstddef>

namespace linker {
namespace {

using common::catalog_row;

// Columns: Catalan, Spanish, English, French. Row = text_id.
constexpr std::array<catalog_row, 24> rows = {{
    // 0
    {{"ENLLAÇADOR 68000  (FORMAT MOTOROLA S28)", "ENLAZADOR 68000  (FORMATO MOTOROLA S28)",
      "68000 LINKER  (MOTOROLA S28 FORMAT)", "LIEUR 68000  (FORMAT MOTOROLA S28)"}},
    {{"          <<----  BASTEN  ---->>           ", "          <<----  BASTEN  ---->>           ",
      "          <<----  BASTEN  ---->>           ", "          <<----  BASTEN  ---->>           "}},
    {{"Eines del laboratori de 68000", "Herramientas del laboratorio de 68000",
      "68000 laboratory tools", "Outils du laboratoire 68000"}},
    {{"Lliure per a l'ensenyament", "Libre para la enseñanza", "Free for teaching",
      "Libre pour l'enseignement"}},
    {{"Posició : ", "   Posición : ", "Position : ", "Position : "}},
    // 5
    {{"Nom del fitxer", "Nombre fichero", "File name", "Nom du fichier"}},
    {{"Memòria insuficient", "Memoria insuficiente", "Out of memory", "Mémoire insuffisante"}},
    {{"Fitxer destí", "Fichero destino", "Destination file", "Fichier destination"}},
    {{"Fitxer mapa     ", "Fichero mapa    ", "Map file        ", "Fichier carte   "}},
    {{"Fitxer objecte '%s' repetit", "Fichero objeto '%s' repetido",
      "Object file '%s' is repeated", "Fichier object '%s' repete"}},
    // 10
    {{"Fitxer objecte '%s' no existeix", "Fichero objeto '%s' no existe",
      "Object file '%s' does not exist", "Fichier object '%s' inexistant"}},
    {{"Error en obrir el fitxer", "Error al abrir el fichero", "Error opening file",
      "Erreur à l'ouverture du fichier"}},
    {{"Nombre d'errors", "Número de errores", "Number of errors", "Nombre d'erreurs"}},
    {{"Error: segments de programa encavalcats", "Error: segmentos de programa solapados",
      "Error: program segments overlapping", "Erreur : segments de programme superposés"}},
    {{"Format incorrecte del fitxer '%s'", "Formato incorrecto del fichero '%s'",
      "Incorrect format of file '%s'", "Format incorrect du fichier '%s'"}},
    // 15
    {{"L'etiqueta global '%s' és declarada en dos fitxers",
      "La etiqueta global '%s' está declarada en dos ficheros",
      "Global label '%s' is declared in two files",
      "L'étiquette globale '%s' est déclarée dans deux fichiers"}},
    {{"Etiqueta externa no resolta", "Etiqueta externa no resuelta", "Unresolved external label",
      "Étiquette externe non résolue"}},
    {{"No es pot avaluar l'expressió '%s'", "No se puede evaluar la expresión '%s'",
      "Cannot evaluate the expression '%s'", "Impossible d'évaluer l'expression '%s'"}},
    {{"Mòdul     Nom                           Segment     Inici      Fi ",
      "Módulo    Nombre                          Segmento  Inicio     Fin",
      "Number    Name                            Segment   Begin      End",
      "Module    Nom                             Segment   Début      Fin"}},
    {{"LLISTA D'ETIQUETES", "LISTADO DE ETIQUETAS", "LABEL LISTING", "LISTE DES ETIQUETTES"}},
    // 20
    {{"Tipus    Fitxer  Etiqueta                  Valor",
      "Tipo     Fich.   Etiqueta                  Valor",
      "Tipe     File    Label                     Value",
      "Type     Fich.   Etiquette                 Valeur"}},
    {{"LOCAL ", "LOCAL ", "LOCAL ", "LOCAL "}},
    {{"GLOBAL", "GLOBAL", "GLOBAL", "GLOBAL"}},
    {{"El fitxer '%s' surt de l'espai d'adreces de 24 bits",
      "El fichero '%s' sale del espacio de direcciones de 24 bits",
      "File '%s' lies outside the 24-bit address space",
      "Le fichier '%s' sort de l'espace d'adresses de 24 bits"}},
}};

}  // namespace

// The span refers to the constant table itself and copies nothing. The table has static storage,
// so the span stays valid for the whole run.
std::span<const catalog_row> linker_catalog() { return rows; }

// The result is the row before any filling: for a row with a "%s", such as text_id::repeated, the
// marker is still in it, so callers with a file name or label to show go through fill().
std::string_view text(common::language lang, text_id id) {
    // The enumerators count from 0 without gaps, so text_id::bad_format is 14 and picks the row
    // under the "15" mark's predecessor, "Incorrect format of file '%s'" in English.
    return common::message(rows, static_cast<std::size_t>(id), lang);
}

std::string fill(common::language lang, text_id id, std::string_view value) {
    // With English, text_id::missing and the value "A.OBJ", text() gives row 10 and the result
    // reads "Object file 'A.OBJ' does not exist". The quotes come from the row, so the value is
    // passed without them.
    return common::fill_in(text(lang, id), value);
}

}  // namespace linker
