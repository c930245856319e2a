/*
 * Keeps the texts of file transfer, capture and the terminals in one constant table and picks one
 * by row and language. A transfer_text value serves directly as the row index, so a row added,
 * removed or moved here needs the same change in the enum. The array's size is written out: with
 * too few rows it still compiles and the last ones are empty. The texts are UTF-8, which is why
 * probe_board converts its row to code page 437 before writing it byte by byte.
 */
#include "targetlink/transfer_texts.h"

#include <array>

namespace targetlink {
namespace {

using common::catalog_row;

// In transfer_text order; Catalan, Spanish, English, French.
constexpr std::array<catalog_row, 15> transfer_rows{{
    // 0
    {{"  fitxer de recepció: ", "  fichero de recepción: ", "  uploading file: ", "  fichier de réception: "}},
    {{"  fitxer de transmissió: ", "  fichero de transmisión: ", "  downloading file: ", "  fichier de transmission: "}},
    {{" ja existeix. ", " ya existe. ", " already exist. ", " existe déjà. "}},
    {{"Reemplaçar, Cancel.lar? ", "Reemplazar, Cancelar? ", "Replace, Cancel? ", "Remplacer, Canceller? "}},
    {{"Reemplaçar, Afegir, Cancel.lar? ", "Reemplazar, Añadir, Cancelar? ", "Replace, Append, Cancel? ",
      "Remplacer, Ajouter, Canceller? "}},
    // 5
    {{"- enviant -", "- enviando -", "- sending -", "- envoi -"}},
    {{"Registres transferits:", "Registros transferidos:", "Transfered registers:", "Registres transférés:"}},
    {{"Nom del fitxer: ", "Nombre del fichero: ", "File name: ", "Nom du fichier: "}},
    {{"Error en obrir el fitxer", "Error al abrir el fichero", "Error at file opening", "Erreur à l'ouverture du fichier"}},
    {{"Error en obrir el fitxer de traça", "Error al abrir el fichero de traza", "Error at trace file opening",
      "Erreur à l'ouverture du fichier de trace"}},
    // 10
    {{"Fi de la captura. Premeu una tecla ...", "Fin de la captura. Pulse una tecla ...",
      "End of capture. Touch any key ...", "Fin de la capture. Appuyez une touche ..."}},
    {{"    Espereu...", "    Espere...", "    Wait...", "    Attendez..."}},
    {{" Alt-Q: Sortir   Alt-C: Captura", " Alt-Q: Salir    Alt-C: Captura", " Alt-Q: Quit     Alt-C: Capture",
      " Alt-Q: Sortir   Alt-C: Capture"}},
    {{"\r\nAtenció! Sistema no preparat.\r\n", "\r\n¡Atención! Sistema no preparado.\r\n",
      "\r\nAttention! System not ready.\r\n", "\r\nAttention! Système pas préparé.\r\n"}},
    {{"No s'ha pogut escriure la captura; el fitxer queda com era. Premeu una tecla ...",
      "No se ha podido escribir la captura; el fichero queda como estaba. Pulse una tecla ...",
      "The capture could not be written; the file stays as it was. Touch any key ...",
      "La capture n'a pas pu être écrite; le fichier reste tel quel. Appuyez une touche ..."}},
}};

}  // namespace

// The enumerator's number is the index: transfer_text::wait is 11, the row just after the one
// marked 10, and in English gives "    Wait...".
std::string_view transfer_message(transfer_text row, common::language lang) {
    return common::message(transfer_rows, static_cast<std::size_t>(row), lang);
}

// The span points into a table with static storage, so it stays valid for the whole run.
std::span<const common::catalog_row> transfer_catalog() { return transfer_rows; }

}  // namespace targetlink
