// Names for the cases of parameterised tests, the fourth argument of
// INSTANTIATE_TEST_SUITE_P: short, the same in every build, unique within a suite
// (GoogleTest refuses to run a suite with two cases of one name).
//
//   case_name        a description as a GoogleTest name: letters and digits, '_' between words
//   name_from_what   the generator for case rows whose `what` field describes them
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace test_support {

// The letters and digits of a description, each run of other characters one '_', and no
// more whole words than fit in 48 characters: "MOVE.L #0,EXT: first" becomes
// "MOVE_L_0_EXT_first".
inline std::string case_name(std::string_view description) {
    constexpr std::size_t longest = 48;
    std::string name;
    bool gap = false;
    for (char c : description) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        gap = false;
        name += c;
    }
    if (name.size() > longest) {
        std::size_t cut = name.rfind('_', longest);
        name.resize(cut == std::string::npos || cut == 0 ? longest : cut);
    }
    return name.empty() ? std::string("unnamed") : name;
}

// Names each case after its row's `what`.
struct name_from_what {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return case_name(info.param.what);
    }
};

}  // namespace test_support
