// The symbol table: a balanced ordered map stands for the tree, since only the order of
// the names is ever seen.
#include "assembler/symbol_table.h"

#include <new>

namespace assembler {
namespace {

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
    if (name.empty() || bad_first.find(name.front()) != std::string_view::npos) return false;
    // The object file's symbol table ends at a ";" word: such a label would cut it short.
    if (name == ";") return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c <= 32) return false;
        if (i > 0 && bad_later.find(name[i]) != std::string_view::npos) return false;
    }
    return true;
}

asmcore::error_number symbol_table::enter_label(std::string_view name, std::int32_t value,
                                                label_request request, std::uint32_t line) {
    name = significant(name);
    auto found = labels_.find(name);
    if (found == labels_.end()) {
        if (!valid_label_name(name)) return asmcore::error::invalid_label;
        label entry{.value = value, .line = line};
        switch (request) {
            case label_request::define_absolute: entry.kind = label_kind::local_absolute; break;
            case label_request::define_relative: entry.kind = label_kind::local_relative; break;
            case label_request::declare_external: entry.kind = label_kind::external; break;
            case label_request::declare_global:
                entry.kind = label_kind::global_not_initialized;
                break;
        }
        try {
            labels_.emplace(std::string(name), entry);
        } catch (const std::bad_alloc&) {
            return memory_exhausted;
        }
        return asmcore::error::ok;
    }
    label& old = found->second;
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

const label* symbol_table::find(std::string_view name) const {
    auto found = labels_.find(significant(name));
    return found == labels_.end() ? nullptr : &found->second;
}

std::optional<asmcore::label_info> symbol_table::find_label(std::string_view name) const {
    const label* l = find(name);
    if (l == nullptr) return std::nullopt;
    return asmcore::label_info{.value = l->value, .kind = l->kind, .line = l->line};
}

void symbol_table::set_value(std::string_view name, std::int32_t value, bool relative) {
    auto found = labels_.find(significant(name));
    if (found == labels_.end()) return;
    label& l = found->second;
    bool global = l.kind == label_kind::global_absolute || l.kind == label_kind::global_relative;
    l.value = value;
    if (global)
        l.kind = relative ? label_kind::global_relative : label_kind::global_absolute;
    else
        l.kind = relative ? label_kind::local_relative : label_kind::local_absolute;
}

void symbol_table::remove_label(std::string_view name, std::uint32_t line) {
    auto found = labels_.find(significant(name));
    if (found != labels_.end() && found->second.line == line) labels_.erase(found);
}

std::vector<objfile::object_symbol> object_symbols(const symbol_table& table) {
    std::vector<objfile::object_symbol> symbols;
    for (const auto& [name, entry] : table.labels()) {
        if (entry.kind == label_kind::global_not_initialized) continue;
        // The other kinds carry the object file's numbers (0, 1, 2, 4, 5).
        symbols.push_back({.name = name,
                           .value = static_cast<std::uint32_t>(entry.value),
                           .kind = static_cast<objfile::object_kind>(entry.kind)});
    }
    return symbols;
}

}  // namespace assembler
