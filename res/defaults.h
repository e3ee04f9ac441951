// Built-in defaults of the program's settings.
#pragma once

// Default of the DatabasePassword setting. Collection files are opened with
// the password this setting holds; every new file (the starter database, the
// test databases) gets a verifier for this default so that it opens as it is.
inline constexpr char kDefaultDatabasePassword[] = "Wc6&oT6";
