#include "linker/symbols.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "asmcore/expression.h"
#include "linker/basten_messages.h"

namespace linker {
namespace {

using objfile::object_kind;

// The names an expression of module k can use: its own locals, then the globals.
class module_names final : public asmcore::label_lookup {
public:
    module_names(const label_table& labels, int module) : labels_(labels), module_(module) {}

    std::optional<asmcore::label_info> find_label(std::string_view name) const override {
        scratch_.scope = 'L';
        scratch_.module = module_;
        scratch_.name.assign(name);
        if (const auto local = labels_.labels.find(scratch_); local != labels_.labels.end())
            return as_info(local->second);
        if (const auto global = find_global(labels_, name)) return as_info(*global);
        return std::nullopt;
    }

private:
    static asmcore::label_info as_info(std::uint32_t value) {
        return asmcore::label_info{.value = static_cast<std::int32_t>(value),
                                   .kind = asmcore::label_kind::global_absolute};
    }

    const label_table& labels_;
    int module_;
    mutable label_key scratch_;  // reused so that a lookup does not allocate per name
};

using label_map = std::map<label_key, std::uint32_t>;

// Enters a key after the one entered last in its run: the tables come sorted by name
// and the modules in order, so the place after the last one is almost always right,
// and a right hint makes the insertion cheap (a wrong one only costs the usual search).
void enter_after(label_map& map, label_map::iterator& hint, label_key key, std::uint32_t value) {
    hint = std::next(map.try_emplace(hint, std::move(key), value));
}

// Enters a global unless one of that plain name exists; false when it does.
bool enter_global(label_table& labels, label_map::iterator& hint, int module, const std::string& name,
                  std::uint32_t value) {
    if (!labels.globals.try_emplace(name, value).second) return false;
    enter_after(labels.labels, hint, label_key{'G', module, name}, value);
    return true;
}

}  // namespace

link_fault load_symbols(link_state& state) {
    // Every table is read first, so that the globals' index is made its full size once
    // instead of growing through rehashes. The tables before an unreadable one are entered
    // all the same, as when each was entered as soon as it was read: their duplicated
    // globals are reported before the fault.
    std::vector<std::vector<objfile::object_symbol>> tables;
    const std::string* unreadable = nullptr;
    std::size_t globals = state.labels.globals.size();
    for (const placement_entry& e : state.placed) {
        if (e.segment != 1) continue;
        const object_file& file = state.files[static_cast<std::size_t>(e.file)];
        std::vector<objfile::object_symbol> symbols;
        if (objfile::read_object_symbols(file.text, symbols) != objfile::object_status::ok) {
            unreadable = &file.name;
            break;
        }
        for (const objfile::object_symbol& s : symbols)
            if (s.kind == object_kind::global_relative || s.kind == object_kind::global_absolute) ++globals;
        tables.push_back(std::move(symbols));
    }
    state.labels.globals.reserve(globals);
    std::size_t table = 0;
    // One hint per run of keys that arrive in order: globals, locals, externals.
    auto global_hint = state.labels.labels.end();
    auto local_hint = state.labels.labels.end();
    auto external_hint = state.labels.externals.end();
    for (const placement_entry& e : state.placed) {
        if (e.segment != 1) continue;
        if (table == tables.size()) break;
        const object_file& file = state.files[static_cast<std::size_t>(e.file)];
        const int k = file.module;
        const auto origin = static_cast<std::uint32_t>(e.origin);
        for (const objfile::object_symbol& s : tables[table++]) {
            const bool relative =
                s.kind == object_kind::local_relative || s.kind == object_kind::global_relative;
            const std::uint32_t value = relative ? s.value + origin : s.value;
            switch (s.kind) {
                case object_kind::local_absolute:
                case object_kind::local_relative:
                    enter_after(state.labels.labels, local_hint, label_key{'L', k, s.name}, value);
                    break;
                case object_kind::global_relative:
                case object_kind::global_absolute:
                    if (!enter_global(state.labels, global_hint, k, s.name, value)) {
                        state.reports.push_back(fill(state.language, text_id::duplicated_global, s.name));
                        ++state.errors;
                    }
                    break;
                case object_kind::external:
                    enter_after(state.labels.externals, external_hint, label_key{' ', k, s.name}, s.value);
                    break;
                default:  // the reader refuses other kinds; kept for a reader that does not
                    return stop_link(state, link_fault::bad_format, file.name);
            }
        }
    }
    if (unreadable != nullptr) return stop_link(state, link_fault::bad_format, *unreadable);
    return link_fault::none;
}

void resolve_externals(link_state& state) {
    for (const auto& [key, value] : state.labels.externals) {
        if (find_global(state.labels, key.name)) continue;
        char line[128];
        std::snprintf(line, sizeof line, "%-15s : ", key.name.c_str());
        state.reports.push_back(line + std::string(text(state.language, text_id::unresolved)));
        ++state.errors;
    }
}

std::optional<std::uint32_t> find_global(const label_table& labels, std::string_view name) {
    const auto at = labels.globals.find(name);
    if (at == labels.globals.end()) return std::nullopt;
    return at->second;
}

std::uint32_t evaluate_reference(link_state& state, std::string_view expression, int module) {
    const module_names names(state.labels, module);
    const asmcore::expression_result result = asmcore::evaluate_linker_expression(expression, names);
    if (result.status != asmcore::error::ok) {
        state.reports.push_back(fill(state.language, text_id::cannot_evaluate, expression));
        ++state.errors;
    }
    return static_cast<std::uint32_t>(result.value);
}

}  // namespace linker
