// The database password of a collection file. The file keeps a salted,
// non-reversible verifier (PBKDF2-HMAC-SHA256) in the system table
// MSysPassword; the password itself is never stored.
#pragma once

#include <QString>

struct sqlite3;

namespace dao {

// True when the file has a password verifier.
bool HasPasswordVerifier(sqlite3* db);

// Replaces the verifier with one for password (an empty password removes it,
// so the file then opens with any password, as an unprotected file does).
// Returns false on an SQLite error.
bool SetPasswordVerifier(sqlite3* db, const QString& password);

// True when the file has no verifier or password matches it. A verifier the
// program cannot have written (a count, salt or key of another size or type)
// is a damaged file: CDaoException* 3049, whatever the password.
bool CheckPassword(sqlite3* db, const QString& password);

// How many keys were derived from a password in this process (each costs
// the verifier's full iteration count).
int PasswordDerivations();

} // namespace dao
