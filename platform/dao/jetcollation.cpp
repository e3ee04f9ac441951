// JETTEXT: texts compare as Jet compares them, without regard to case for
// every letter (CURAÇAO = Curaçao, ÖSTERREICH = Österreich). The order is
// that of the code points after simple case folding. Texts are compared as
// UTF-8 bytes while both sides are ASCII, which is most of a collection's
// text; only a character outside ASCII is decoded and folded.
#include "platform/dao/jetsql.h"
#include "platform/dao/jetsqlite.h"

#include <QChar>
#include <array>
#include <sqlite3.h>

namespace jet::detail {
namespace {

constexpr std::array<unsigned char, 128> kAsciiFolded = [] {
    std::array<unsigned char, 128> t{};
    for (int c = 0; c < 128; ++c)
        t[size_t(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return t;
}();

// The code point at p[i] (i moves past it). A byte that starts no valid
// sequence stands for itself, moved to the surrogate range where no folded
// letter lies, so that such texts still have one order.
char32_t decode(const unsigned char* p, int n, int* i)
{
    const unsigned char b = p[*i];
    if (b < 0x80) {
        ++*i;
        return b;
    }
    int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    char32_t c = length == 4 ? (b & 0x07u) : length == 3 ? (b & 0x0Fu) : (b & 0x1Fu);
    if (length == 0 || *i + length > n)
        length = 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = p[*i + k];
        if ((next & 0xC0u) != 0x80u) {
            length = 0;
            break;
        }
        c = (c << 6) | (next & 0x3Fu);
    }
    if (length == 0) {
        ++*i;
        return 0xDC00u + b;
    }
    *i += length;
    return c;
}

char32_t folded(char32_t c)
{
    return c < 128 ? kAsciiFolded[c] : QChar::toCaseFolded(c);
}

int compareText(void*, int n1, const void* v1, int n2, const void* v2)
{
    const auto* a = static_cast<const unsigned char*>(v1);
    const auto* b = static_cast<const unsigned char*>(v2);
    int i = 0;
    int j = 0;
    while (i < n1 && j < n2) {
        const unsigned char x = a[i];
        const unsigned char y = b[j];
        if ((x | y) < 0x80) {
            if (x != y) {
                const unsigned char fx = kAsciiFolded[x];
                const unsigned char fy = kAsciiFolded[y];
                if (fx != fy)
                    return fx < fy ? -1 : 1;
            }
            ++i;
            ++j;
            continue;
        }
        const char32_t cx = decode(a, n1, &i);
        const char32_t cy = decode(b, n2, &j);
        if (cx != cy) {
            const char32_t fx = folded(cx);
            const char32_t fy = folded(cy);
            if (fx != fy)
                return fx < fy ? -1 : 1;
        }
    }
    if (i < n1)
        return 1;
    return j < n2 ? -1 : 0;
}

void registerCollation(sqlite3* db);

int registerOnOpen(sqlite3* db, char**, const sqlite3_api_routines*)
{
    registerCollation(db);
    return SQLITE_OK;
}

// Every connection the process opens knows JETTEXT, also one opened with
// SQLite's own API (the tools, a test reshaping a file): the text columns
// of the files name it.
[[maybe_unused]] const bool kRegisteredOnOpen =
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(registerOnOpen)) == SQLITE_OK;

void registerCollation(sqlite3* db)
{
    sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, compareText, nullptr);
}

} // namespace

void registerTextCollation(sqlite3* db)
{
    registerCollation(db);
}

} // namespace jet::detail
