// A symbol table for the tests: a map of names to labels behind the lookup interface.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "asmcore/expression.h"

namespace asmcore::testing {

class symbols final : public label_lookup {
public:
    symbols& add(std::string name, std::int32_t value, label_kind kind, std::uint32_t line = 0) {
        table_[std::move(name)] = {value, kind, line};
        return *this;
    }
    std::optional<label_info> find_label(std::string_view name) const override {
        const auto it = table_.find(std::string(name));
        if (it == table_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, label_info, std::less<>> table_;
};

}  // namespace asmcore::testing
