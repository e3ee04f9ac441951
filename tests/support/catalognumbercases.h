// The catalogue numbers a record shows for the numbers it carries: every set
// that answers GetCatalogNumber is checked against the same table.
#pragma once

namespace testsupport {

struct CatalogNumberCase
{
    const char* fr;
    const char* pick;
    const char* cat;
    const char* expected;
};

inline constexpr CatalogNumberCase kCatalogNumberCases[] = {
    {"2000-A", "P-12", "C-1", "2000-A"},
    {"", "P-12", "C-1", "P-12"},
    {"", "", "C-1", "C-1"},
    {"", "", "", ""},
};

} // namespace testsupport
