// The relocatable one-segment module that the object format is described with, as ordila
// writes it (CR LF line ends): four instructions, START global, OUT external.
#pragma once

#include <string_view>

namespace objfile::testing_data {

inline constexpr std::string_view example_module =
    "1\r\n1\r\n12\r\n0\r\n"
    "LOOP            00000002 1\r\n"
    "OUT             00000000 2\r\n"
    "START           00000000 5\r\n"
    ";\r\n"
    "7000KKKK\r\nOUT\r\n4EB90000000060F84E75LLLL";

}  // namespace objfile::testing_data
