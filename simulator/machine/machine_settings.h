// How a machine is made: the settings given when a machine_state or a
// memory_map is constructed, fixed for its life, so that two differently set
// machines can live in one process.
//
//   default_store_size   the 32,500-byte store of voskar and simrun
//   largest_store_size   the largest store a machine may have (the whole space)
//   processor_mode       the system's own rules, or the MC68000 exactly
//   machine_settings     the settings record
#pragma once

#include <cstdint>

namespace machine {

inline constexpr std::uint32_t default_store_size = 32500;
inline constexpr std::uint32_t largest_store_size = 0x1000000;
// The store of voskar and simrun: the bytes of all blocks together.
inline constexpr std::uint32_t store_size = default_store_size;

// How the processor behaves where the system's own rules and the MC68000
// differ. voskar and its students follow the system's rules; a board whose
// processor is a real MC68000 (kv217) runs hardware-exact.
enum class processor_mode : std::uint8_t { system_rules, hardware_exact };

// The settings of one machine. A field added here (the processor's mode) is read
// once, when the machine is made, to pick what depends on it.
struct machine_settings {
    std::uint32_t store_size = default_store_size;  // bytes of all blocks together, 1..largest_store_size
    processor_mode mode = processor_mode::system_rules;
};

}  // namespace machine
