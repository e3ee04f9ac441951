// The password collection files are opened with.
#pragma once

#include <QString>

// Settings value (in the program's own key) holding the password that
// collection files are opened with; kDefaultDatabasePassword when unset.
inline constexpr const char* kDatabasePasswordSetting = "DatabasePassword";

// The setting, else the built-in default.
QString GetStoredDatabasePassword();
