#pragma once

#include <gtest/gtest.h>

#include <cctype>  // std::isalnum for the characters a test name may hold
#include <string>
#include <string_view>

namespace eng::testsupport {

// A GoogleTest name made from a row's own text: letters and digits stay, every other run of
// characters becomes one '_'. Names stay the same from build to build, so CTest can name the row.
inline std::string toCaseName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// The name generator for a table whose rows describe themselves in a `label` or, failing that,
// a `name`; a row with neither is named by what its PrintTo prints (so a table of such rows
// gives its rows a PrintTo that tells them apart). Pass CaseName() as the last argument of
// INSTANTIATE_TEST_SUITE_P. A row whose text holds no letter or digit is named by its index; two
// rows with the same name stop the program at start, as GoogleTest does.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        if constexpr (requires { info.param.label; }) {
            name = toCaseName(info.param.label);
        } else if constexpr (requires { info.param.name; }) {
            name = toCaseName(info.param.name);
        } else {
            name = toCaseName(::testing::PrintToString(info.param));
        }
        return name.empty() ? "row" + std::to_string(info.index) : name;
    }
};

}  // namespace eng::testsupport
