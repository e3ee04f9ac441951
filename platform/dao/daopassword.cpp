/*
 * Stores and checks a database password as a PBKDF2-HMAC-SHA256 verifier (a random 16-byte salt, a
 * 32-byte derived key and the iteration count) in one row of the MSysPassword table.
 * SetPasswordVerifier replaces that row, and CheckPassword reads it through ReadVerifier, throws a
 * DAO error on a malformed row and compares derived keys. A key that matched is kept in a
 * process-wide one-entry cache, so a later check of the same salt, count and password skips the
 * derivation; g_derivations counts each derivation actually run.
 */
#include "platform/dao/daopassword.h"

#include "platform/dao/daoexception.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <atomic>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace dao {
namespace {

constexpr int kIterations = 20000;
// The counts a verifier may carry: what is written, with room for a later
// change of it. A count from the file is trusted no further, since every
// open (and every retry) pays for it.
constexpr qint64 kFewestIterations = kIterations / 2;
constexpr qint64 kMostIterations = kIterations * 5;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

std::atomic<int> g_derivations{0};

// The password is the HMAC key; the first message is the salt plus a big-endian block number, and
// each further round hashes the previous output and XORs it into t. One SHA-256 output is 32
// bytes, so with kKeyBytes 32 the loop runs for block 1 only, and an iterations of 1 or less
// leaves t as the first hash.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    ++g_derivations;
    QByteArray out;
    for (quint32 block = 1; out.size() < kKeyBytes; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = char((block >> 24) & 0xff);
        counter[1] = char((block >> 16) & 0xff);
        counter[2] = char((block >> 8) & 0xff);
        counter[3] = char(block & 0xff);
        QByteArray u = QMessageAuthenticationCode::hash(salt + counter, password, QCryptographicHash::Sha256);
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            u = QMessageAuthenticationCode::hash(u, password, QCryptographicHash::Sha256);
            for (int k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(kKeyBytes);
}

// Sizes that differ return at once; otherwise every byte pair is ORed into diff with no early
// exit, so the time taken does not depend on where the first difference lies.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// A statement that fails to prepare counts as no table, which CheckPassword then treats as no
// password.
bool TableExists(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='MSysPassword'", -1,
                           &st, nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

struct Verifier
{
    QByteArray salt;
    QByteArray key;
    int iterations = 0;
    // Every column of the types and sizes the program writes, and a count
    // within the range above.
    bool wellFormed = false;
};

bool ReadVerifier(sqlite3* db, Verifier& v)
{
    if (!TableExists(db))
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT Salt, Verifier, Iterations FROM MSysPassword LIMIT 1", -1, &st,
                           nullptr) != SQLITE_OK)
        return false;
    bool found = false;
    // Only the first row is read. A row counts as found even when malformed, so CheckPassword sees
    // it and throws rather than returning true; the count must lie from 10000 to 100000.
    if (sqlite3_step(st) == SQLITE_ROW) {
        v.salt =
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        v.key = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
        const bool blobs =
            sqlite3_column_type(st, 0) == SQLITE_BLOB && sqlite3_column_type(st, 1) == SQLITE_BLOB;
        const bool counted = sqlite3_column_type(st, 2) == SQLITE_INTEGER;
        const qint64 iterations = counted ? sqlite3_column_int64(st, 2) : 0;
        v.wellFormed = blobs && counted && v.salt.size() == kSaltBytes && v.key.size() == kKeyBytes &&
                       iterations >= kFewestIterations && iterations <= kMostIterations;
        v.iterations = v.wellFormed ? int(iterations) : 0;
        found = true;
    }
    sqlite3_finalize(st);
    return found;
}

// The key last derived for a password that matched its file, so that the
// next connection of the same file (the background sums, a reopen) does not
// pay for the derivation again. Kept in memory only; a file of another salt
// or count, or another password, derives afresh. A password that did not
// match is never kept: every wrong try costs the full derivation.
class MatchedKeyCache
{
public:
    // Matches only a non-empty key kept for the same count, salt and password, so the empty
    // starting state never matches.
    bool Find(const QByteArray& password, const QByteArray& salt, int iterations, QByteArray& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_key.isEmpty() || m_iterations != iterations || m_salt != salt ||
            !ConstantTimeEquals(m_password, password))
            return false;
        key = m_key;
        return true;
    }
    // One entry: each match overwrites whatever was kept before.
    void Keep(const QByteArray& password, const QByteArray& salt, int iterations, const QByteArray& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_password = password;
        m_salt = salt;
        m_iterations = iterations;
        m_key = key;
    }

private:
    std::mutex m_mutex;
    QByteArray m_password;
    QByteArray m_salt;
    int m_iterations = 0;
    QByteArray m_key;
};

MatchedKeyCache& KeyCache()
{
    // Built on first use; a function-local static's initialization is thread-safe in C++11.
    static MatchedKeyCache cache;
    return cache;
}

} // namespace

int PasswordDerivations()
{
    return g_derivations.load();
}

bool HasPasswordVerifier(sqlite3* db)
{
    Verifier v;
    return ReadVerifier(db, v);
}

bool SetPasswordVerifier(sqlite3* db, const QString& password)
{
    // Any earlier verifier is deleted first; with an empty password the table stays empty, and
    // HasPasswordVerifier and CheckPassword then treat the file as having none.
    if (sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS MSysPassword (Salt BLOB NOT NULL, Verifier BLOB NOT NULL, "
                     "Iterations INTEGER NOT NULL); DELETE FROM MSysPassword;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (password.isEmpty())
        return true;
    QByteArray salt(kSaltBytes, '\0');
    // Fills the 16 bytes as four 32-bit words from the system generator.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    const QByteArray key = Pbkdf2Sha256(password.toUtf8(), salt, kIterations);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO MSysPassword (Salt, Verifier, Iterations) VALUES (?, ?, ?)", -1,
                           &st, nullptr) != SQLITE_OK)
        return false;
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the local arrays go away.
    sqlite3_bind_blob(st, 1, salt.constData(), int(salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, kIterations);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

bool CheckPassword(sqlite3* db, const QString& password)
{
    Verifier v;
    // With no table or no row, any password, even an empty one, is accepted.
    if (!ReadVerifier(db, v))
        return true;
    if (!v.wellFormed) {
        const char* file = sqlite3_db_filename(db, "main");
        // sqlite3_db_filename can return null, and the error then carries an empty name.
        ThrowDaoError(3049, QStringList{file ? QString::fromUtf8(file) : QString()});
    }
    const QByteArray typed = password.toUtf8();
    QByteArray key;
    // A cache hit still compares against this file's stored key and does not raise the derivation
    // count.
    if (KeyCache().Find(typed, v.salt, v.iterations, key))
        return ConstantTimeEquals(key, v.key);
    key = Pbkdf2Sha256(typed, v.salt, v.iterations);
    const bool matches = ConstantTimeEquals(key, v.key);
    if (matches)
        KeyCache().Keep(typed, v.salt, v.iterations, key);
    return matches;
}

} // namespace dao
