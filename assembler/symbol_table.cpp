// The symbol table: a hash index over the entries stands for the tree, since only the
// order of the names is ever seen, and that only when the table is written out.
#include "assembler/symbol_table.h"

#include <algorithm>
#include <new>

namespace assembler {
namespace {

// Keeps a module's labels in a dense vector of entries and finds them through a separate
// open-addressed index of hashes and positions. Names are cut to their significant length before
// they are hashed, so lookup, entry and removal agree on what counts as the same name. An entry
// and its index cell must change together, because cells hold positions in the vector. Order plays
// no part until the sorted list is built, and the object file's symbols are made from that list.
constexpr std::string_view bad_first = "0123456789+-*/&!|~^><()$%";
constexpr std::string_view bad_later = "+-*/()&!|~^<>";

std::string_view significant(std::string_view name) {
    return name.substr(0, asmcore::label_significant_length);
}

bool is_definition(label_request r) {
    return r == label_request::define_absolute || r == label_request::define_relative;
}

}  // namespace

bool valid_label_name(std::string_view name) {
    // "$" and "%" are barred only here, not among the later characters: "A$1" passes and "$A1"
    // does not.
    if (name.empty() || bad_first.find(name.front()) != std::string_view::npos) return false;
    // The object file's symbol table ends at a ";" word: such a label would cut it short.
    if (name == ";") return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Unsigned, so that bytes from 128 up are not taken for negative numbers and refused as
        // control characters.
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c <= 32) return false;
        if (i > 0 && bad_later.find(name[i]) != std::string_view::npos) return false;
    }
    return true;
}

std::uint32_t symbol_table::hash_of(std::string_view name) {
    // FNV-1a: names differ mostly in their last characters, which it spreads over all bits.
    std::uint32_t h = 2166136261u;
    // The cast keeps bytes from 128 up from being sign-extended into the upper bits; the product
    // wraps modulo 2^32.
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Needs a non-empty index, so callers test slots_.empty() first. The loop has no other end than a
// match or an empty cell, and the half-full limit in enter_label guarantees an empty one.
std::size_t symbol_table::probe(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const slot& s = slots_[at];
        if (s.index == 0) return at;
        if (s.hash == hash && entries_[s.index - 1].view() == name) return at;
    }
}

void symbol_table::grow() {
    // The wider index is allocated before the old one is touched: if memory runs out here, the
    // table is still intact.
    std::vector<slot> wider(std::max<std::size_t>(64, slots_.size() * 2));
    const std::size_t mask = wider.size() - 1;
    for (const slot& s : slots_) {
        if (s.index == 0) continue;
        // The stored hash gives the new home cell without reading the name again.
        std::size_t at = s.hash & mask;
        while (wider[at].index != 0) at = (at + 1) & mask;
        wider[at] = s;
    }
    slots_ = std::move(wider);
}

std::uint32_t symbol_table::index_of(std::string_view name) const {
    if (slots_.empty()) return 0;
    name = significant(name);
    return slots_[probe(name, hash_of(name))].index;
}

// A name not yet in the table gets a new entry; a known one changes only when a declared global
// receives its definition. Each other repeat is answered with an error and leaves the label as it
// was.
asmcore::error_number symbol_table::enter_label(std::string_view name, std::int32_t value,
                                                label_request request, std::uint32_t line) {
    name = significant(name);
    const std::uint32_t hash = hash_of(name);
    std::size_t at = slots_.empty() ? 0 : probe(name, hash);
    if (slots_.empty() || slots_[at].index == 0) {
        // Only the significant part is checked, and only for a new name: a bad character past the
        // cut is never seen.
        if (!valid_label_name(name)) return asmcore::error::invalid_label;
        entry e{.length = static_cast<std::uint8_t>(name.size()), .value = {.value = value, .line = line}};
        name.copy(e.name.data(), name.size());
        switch (request) {
            case label_request::define_absolute: e.value.kind = label_kind::local_absolute; break;
            case label_request::define_relative: e.value.kind = label_kind::local_relative; break;
            case label_request::declare_external: e.value.kind = label_kind::external; break;
            case label_request::declare_global:
                e.value.kind = label_kind::global_not_initialized;
                break;
        }
        try {
            // Keeps the index at most half full: with 64 cells the 32nd label still fits (64 > 64
            // is false), and the 33rd doubles it to 128. An empty index grows here too.
            if (2 * (entries_.size() + 1) > slots_.size()) {
                grow();
                // Growing moves the cells, so the position found before no longer holds.
                at = probe(name, hash);
            }
            entries_.push_back(e);
        } catch (const std::bad_alloc&) {
            return memory_exhausted;
        }
        // Written only after push_back has succeeded, so no cell ever points to an entry that was
        // not stored. The new size is the position + 1.
        slots_[at] = {.hash = hash, .index = static_cast<std::uint32_t>(entries_.size())};
        return asmcore::error::ok;
    }
    label& old = entries_[slots_[at].index - 1].value;
    switch (old.kind) {
        case label_kind::external:
            return request == label_request::declare_global ? asmcore::error::label_declared
                                                            : asmcore::error::external_assigned;
        case label_kind::global_not_initialized:
            if (!is_definition(request)) return asmcore::error::label_declared;
            old.kind = request == label_request::define_relative ? label_kind::global_relative
                                                                 : label_kind::global_absolute;
            old.value = value;
            old.line = line;
            return asmcore::error::ok;
        default:
            return asmcore::error::duplicated_label;
    }
}

// The pointer goes into the entry vector: entering or removing a label may invalidate it.
const label* symbol_table::find(std::string_view name) const {
    const std::uint32_t index = index_of(name);
    return index == 0 ? nullptr : &entries_[index - 1].value;
}

std::optional<asmcore::label_info> symbol_table::find_label(std::string_view name) const {
    const label* l = find(name);
    if (l == nullptr) return std::nullopt;
    return asmcore::label_info{.value = l->value, .kind = l->kind, .line = l->line};
}

// An unknown name is ignored. The line is left alone, so remove_label still matches the line that
// entered the label.
void symbol_table::set_value(std::string_view name, std::int32_t value, bool relative) {
    const std::uint32_t index = index_of(name);
    if (index == 0) return;
    label* l = &entries_[index - 1].value;
    bool global = l->kind == label_kind::global_absolute || l->kind == label_kind::global_relative;
    l->value = value;
    if (global)
        l->kind = relative ? label_kind::global_relative : label_kind::global_absolute;
    else
        l->kind = relative ? label_kind::local_relative : label_kind::local_absolute;
}

void symbol_table::remove_label(std::string_view name, std::uint32_t line) {
    if (slots_.empty()) return;
    name = significant(name);
    std::size_t hole = probe(name, hash_of(name));
    const std::uint32_t index = slots_[hole].index;
    if (index == 0 || entries_[index - 1].value.line != line) return;
    // Close the hole: a later cell of the run moves back into it unless its home cell lies
    // cyclically in (hole, cell], so that every name stays reachable from its home cell.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = (hole + 1) & mask; slots_[at].index != 0; at = (at + 1) & mask) {
        const std::size_t home = slots_[at].hash & mask;
        // Compares distances back from the cell, modulo the table size. With 64 cells, hole 63 and
        // cell 0, a home of 63 gives 1 >= 1 and the cell moves; a home of 0 gives 0 >= 1 and it
        // stays.
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            slots_[hole] = slots_[at];
            hole = at;
        }
    }
    slots_[hole] = slot{};
    // The last entry takes the removed one's place, and its cell follows it.
    const std::uint32_t last = static_cast<std::uint32_t>(entries_.size());
    if (index != last) {
        entries_[index - 1] = entries_[last - 1];
        // The probe still finds the moved name under its old position, so this must come before
        // pop_back.
        slots_[probe(entries_[index - 1].view(), hash_of(entries_[index - 1].view()))].index = index;
    }
    entries_.pop_back();
}

std::vector<symbol_table::named_label> symbol_table::sorted_labels() const {
    // A name padded with zero bytes to 16, read as two big-endian numbers, compares as its
    // bytes do: no name holds a byte below 33, so a shorter name sorts before a longer one
    // that it begins.
    struct sort_key {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        std::uint32_t index = 0;
    };
    const auto big_endian = [](const char* bytes) {
        std::uint64_t n = 0;
        // "AB" becomes 0x4142000000000000, below "ABC" at 0x4142430000000000.
        for (int i = 0; i < 8; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[i]);
        return n;
    };
    std::vector<sort_key> keys;
    keys.reserve(entries_.size());
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::array<char, 16> padded{};
        std::copy(entries_[i].name.begin(), entries_[i].name.end(), padded.begin());
        keys.push_back({.high = big_endian(padded.data()), .low = big_endian(padded.data() + 8), .index = i});
    }
    // Names are unique in the table, so no two keys tie and the unstable sort gives one fixed
    // order.
    std::sort(keys.begin(), keys.end(), [](const sort_key& a, const sort_key& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    });
    std::vector<named_label> sorted;
    sorted.reserve(keys.size());
    for (const sort_key& k : keys) sorted.emplace_back(entries_[k.index].view(), entries_[k.index].value);
    return sorted;
}

void symbol_table::clear() {
    entries_.clear();
    // The index must go with the entries, whose positions it holds; the next new label grows it
    // again from 64 cells.
    slots_.clear();
}

std::vector<objfile::object_symbol> object_symbols(const symbol_table& table) {
    return object_symbols(table.sorted_labels());
}

// Keeps the order it is given and copies each name, so the result outlives later changes to the
// table.
std::vector<objfile::object_symbol> object_symbols(std::span<const symbol_table::named_label> sorted) {
    std::vector<objfile::object_symbol> symbols;
    for (const auto& [name, entry] : sorted) {
        if (entry.kind == label_kind::global_not_initialized) continue;
        // The other kinds carry the object file's numbers (0, 1, 2, 4, 5).
        symbols.push_back({.name = std::string(name),
                           .value = static_cast<std::uint32_t>(entry.value),
                           .kind = static_cast<objfile::object_kind>(entry.kind)});
    }
    return symbols;
}

}  // namespace assembler
