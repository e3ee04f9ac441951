// The grade scale: eleven grades, lowest first. Their names are the price
// columns of a value table and the grades a note carries.
#pragma once

#include <array>

namespace grades {

inline constexpr int kCount = 11;

inline constexpr std::array<const char*, kCount> kNames = {"POOR", "FAIR", "G",   "VG",    "F",     "VF",
                                                           "EF",   "AU",   "UNC", "CH CU", "GEM CU"};

} // namespace grades
