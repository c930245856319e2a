/*
 * Holds the machine's texts as a constant table with one row per machine_text value and one column
 * per language, and turns a row into a finished string. The enumerator's number is the row index,
 * so a text added, removed or moved in the enum needs the same change at the same place in the
 * table. The array takes its size from machine_text::count: too many rows do not compile, but a
 * missing one goes unnoticed and leaves an empty row at the end.
 */
#include "simulator/machine/machine_messages.h"

#include <array>
#include <cstddef>

namespace machine {
namespace {

// Catalan, Spanish, English, French.
constexpr std::array<common::catalog_row, static_cast<std::size_t>(machine_text::count)> rows{{
    // 0
    {{"Línia RESET activada !", "Línea RESET activada !", "RESET line activated !", "Ligne RESET activée !"}},
    {{"RESET !", "RESET !", "RESET !", "RESET !"}},
    {{"Excepció: TRACE activat !", "Excepción: TRACE activado !", "Exception: TRACE activated !",
      "Exception : TRACE activé !"}},
    {{"S'ha premut la INT %d", "Se ha pulsado la INT %d", "Has been pushed the INT %d", "On a appuyé sur l'INT %d"}},
    {{"S'ha premut un RESET extern", "Se ha pulsado un RESET externo", "Has been pushed an external RESET",
      "On a appuyé sur un RESET externe"}},
    // 5
    {{"INT %d interrupció inhibida !", "INT %d interrupción inhibida !", "INT %d interruption disabled !",
      "INT %d interruption masquée !"}},
    {{"No es pot llegir el vector d'excepció '0'", "No se puede leer el vector de excepción '0'",
      "Can't read exception vector '0'", "Impossible de lire le vecteur d'exception '0'"}},
    {{"INSTRUCCIÓ STOP", "INSTRUCCIÓN STOP", "STOP INSTRUCTION", "INSTRUCTION STOP"}},
    {{"Esperant una interrupció o un reset...", "Esperando una interrupción o un reset...",
      "Waiting for an interrupt or a reset...", "En attente d'une interruption ou d'un reset..."}},
    {{"SIMULACIÓ D'INTERRUPCIONS", "SIMULACIÓN DE INTERRUPCIONES", "INTERRUPT SIMULATION",
      "SIMULATION D'INTERRUPTIONS"}},
    // 10
    {{"Núm. de vector (ESC = espuri, Enter = auto.): ", "Núm. vector (ESC = espurio, Enter = auto.): ",
      "Vector number (ESC = spuriou, Enter = auto.): ", "Vecteur n° (ESC = parasite, Enter = auto.): "}},
    {{"RESET", "RESET", "RESET", "RESET"}},
    {{"Acabar l'execució (S/N)? ", "Acabar la ejecución (S/N)? ", "End execution (Y/N)? ",
      "Fin d'exécution (O/N)? "}},
    {{"Cal executar la rutina d'excepció (S/N)?", "Ejecutar la rutina de excepción (S/N)?",
      "Must execute exception routine (Y/N)?", "Exécuter la routine d'exception (O/N)?"}},
    {{"INTERRUPCIONS PENDENTS", "INTERRUPC. PENDIENTES", "PENDING INTERRUPTS", "INTERRUPTIONS EN ATTENTE"}},
    // 15
    {{"Premeu una tecla...", "Pulse una tecla...", "Press any key...", "Appuyez sur une touche..."}},
}};

}  // namespace

// The span views a constant with static storage, so callers may keep it for the life of the
// program.
std::span<const common::catalog_row> machine_catalog() { return rows; }

std::string machine_message(machine_text row, common::language lang, unsigned level) {
    const std::string_view text = common::message(rows, static_cast<std::size_t>(row), lang);
    std::string out;
    const std::size_t at = text.find("%d");
    // This return has to come before the pieces are joined: npos + 2 wraps round to 1, so a text
    // without a placeholder would otherwise be followed by the level and most of itself again.
    if (at == std::string_view::npos) return std::string(text);
    out.append(text.substr(0, at));
    out.append(std::to_string(level));
    // Skips the two characters of the placeholder. "INT %d interruption disabled !" with level 5
    // has it at 4, so "INT ", "5" and the text from 6 on are joined. Only the first placeholder is
    // filled, and one at the very end just adds an empty tail.
    out.append(text.substr(at + 2));
    return out;
}

}  // namespace machine
