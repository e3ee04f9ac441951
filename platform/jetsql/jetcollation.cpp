// JETTEXT: texts compare as Jet compares them. Case never counts
// (CURAÇAO = Curaçao); a letter with an accent sorts beside its bare
// letter, and the accent counts only where the letters are equal
// (Costa Rica < Côte d'Ivoire < Croatia, Eire < Éire < Oman). It is a word
// sort: a hyphen or an apostrophe is passed over among the letters and only
// breaks a tie, the text without it first (coop < co-op < cop, Oates <
// O'Brien < Obrist). So the order has levels: first the letters without
// accents or case (a character's canonical decomposition less its combining
// marks, case folded), hyphens and apostrophes left out; then the accents
// from the left; and last the folded code points, a hyphen or an apostrophe
// above every letter, which keeps two texts equal exactly when they are
// equal after case folding. Texts are compared as bytes while both sides
// are ASCII, which is most of a collection's text; only a character outside
// ASCII is looked up, and a hyphen or an apostrophe only where the bytes
// differ.
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jetsqlite.h"

#include <QChar>
#include <QList>
#include <QString>
#include <array>
#include <cstring>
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

// The characters the letters pass over: they weigh only on the last level.
constexpr bool isSkipped(unsigned char c)
{
    return c == '-' || c == '\'';
}

// A skipped character's place on the last level: above every code point.
constexpr char32_t kSkippedBase = 0x110000;

// What one character weighs: one or two letters (the second of a letter
// written as two, ß as ss) and the accent of the first.
struct Weight
{
    char32_t letters[2] = {0, 0};
    quint32 accent = 0;
    bool two = false;
};

// Accents of letters with no decomposition, and of letters written as two.
constexpr quint32 kStroke = 0x0335;
constexpr quint32 kSlash = 0x0338;
constexpr quint32 kLigature = 0xFFFF0000u;

bool isMark(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
           cat == QChar::Mark_Enclosing;
}

Weight computeWeight(char32_t c)
{
    Weight w;
    const char32_t f = folded(c);
    struct Special
    {
        char32_t letter;
        char32_t first;
        char32_t second;
        quint32 accent;
    };
    static constexpr Special kSpecial[] = {
        {0x00DF, u's', u's', kLigature}, {0x00E6, u'a', u'e', kLigature}, {0x0153, u'o', u'e', kLigature},
        {0x00FE, u't', u'h', kLigature}, {0x00F8, u'o', 0, kSlash},       {0x0111, u'd', 0, kStroke},
        {0x00F0, u'd', 0, kStroke + 1},  {0x0142, u'l', 0, kSlash},       {0x0127, u'h', 0, kStroke},
        {0x0167, u't', 0, kStroke},      {0x0131, u'i', 0, 0x0307},
    };
    for (const Special& s : kSpecial) {
        if (f == s.letter) {
            w.letters[0] = s.first;
            w.letters[1] = s.second;
            w.two = s.second != 0;
            w.accent = s.accent;
            return w;
        }
    }
    w.letters[0] = f;
    if (QChar::decompositionTag(f) != QChar::Canonical)
        return w;
    // The canonical decomposition, taken apart until the base letter has
    // none: the letter is the base, the marks after it its accent.
    char32_t base = f;
    QList<char32_t> marks;
    while (QChar::decompositionTag(base) == QChar::Canonical) {
        const QList<uint> parts = QChar::decomposition(base).toUcs4();
        if (parts.isEmpty())
            break;
        for (qsizetype k = parts.size() - 1; k >= 1; --k) {
            if (!isMark(parts.at(k)))
                return w; // a syllable or the like: the character is its own letter
            marks.prepend(parts.at(k));
        }
        base = parts.first();
    }
    if (marks.isEmpty())
        return w; // a singleton decomposition (Kelvin sign, Ohm sign ...)
    w.letters[0] = folded(base);
    w.accent = (quint32(marks.at(0) & 0xFFFFu) << 16) | (marks.size() > 1 ? (marks.at(1) & 0xFFFFu) : 0u);
    return w;
}

// The weights of the characters of two-byte UTF-8 (Latin to Arabic), which
// are most of the letters outside ASCII a collection holds.
constexpr char32_t kTableEnd = 0x800;

const std::array<Weight, kTableEnd>& weightTable()
{
    static const std::array<Weight, kTableEnd> table = [] {
        std::array<Weight, kTableEnd> t{};
        for (char32_t c = 0x80; c < kTableEnd; ++c)
            t[c] = computeWeight(c);
        return t;
    }();
    return table;
}

Weight weightOf(char32_t c)
{
    if (c < kTableEnd)
        return weightTable()[c];
    if (c >= 0xD800 && c <= 0xDFFF)
        return Weight{{c, 0}, 0, false};
    return computeWeight(c);
}

// The letters of a text one at a time, with the accent each carries.
struct Letters
{
    const unsigned char* p;
    int n;
    int i = 0;
    char32_t pending = 0; // the second letter of a character written as two

    bool atAscii() const { return pending == 0 && i < n && p[i] < 0x80; }

    bool next(char32_t* letter, quint32* accent)
    {
        if (pending) {
            *letter = pending;
            *accent = 0;
            pending = 0;
            return true;
        }
        while (i < n && isSkipped(p[i]))
            ++i;
        if (i >= n)
            return false;
        const char32_t c = decode(p, n, &i);
        if (c < 0x80) {
            *letter = kAsciiFolded[c];
            *accent = 0;
            return true;
        }
        const Weight w = weightOf(c);
        *letter = w.letters[0];
        *accent = w.accent;
        if (w.two)
            pending = w.letters[1];
        return true;
    }
};

char32_t lastLevel(char32_t c)
{
    return c < 128 && isSkipped(static_cast<unsigned char>(c)) ? kSkippedBase + c : folded(c);
}

// The last level: folded code points, a skipped character above them all.
int compareFolded(int n1, const unsigned char* a, int n2, const unsigned char* b)
{
    int i = 0;
    int j = 0;
    while (i < n1 && j < n2) {
        const char32_t fx = lastLevel(decode(a, n1, &i));
        const char32_t fy = lastLevel(decode(b, n2, &j));
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    if (i < n1)
        return 1;
    return j < n2 ? -1 : 0;
}

int compareText(void*, int n1, const void* v1, int n2, const void* v2)
{
    // The same bytes are the same text on every level: a sort of many rows
    // of one value (a country) meets them most.
    if (n1 == n2 && std::memcmp(v1, v2, size_t(n1)) == 0)
        return 0;
    Letters a{static_cast<const unsigned char*>(v1), n1};
    Letters b{static_cast<const unsigned char*>(v2), n2};
    int accents = 0; // the first accent that differs, from the left
    for (;;) {
        if (a.atAscii() && b.atAscii()) {
            const unsigned char x = a.p[a.i];
            const unsigned char y = b.p[b.i];
            if (x != y) {
                const unsigned char fx = kAsciiFolded[x];
                const unsigned char fy = kAsciiFolded[y];
                if (fx != fy) {
                    // A hyphen or an apostrophe on one side only is
                    // passed over; the letters after it are compared.
                    if (isSkipped(x)) {
                        ++a.i;
                        continue;
                    }
                    if (isSkipped(y)) {
                        ++b.i;
                        continue;
                    }
                    return fx < fy ? -1 : 1;
                }
            }
            ++a.i;
            ++b.i;
            continue;
        }
        char32_t la = 0;
        char32_t lb = 0;
        quint32 aa = 0;
        quint32 ab = 0;
        const bool hasA = a.next(&la, &aa);
        const bool hasB = b.next(&lb, &ab);
        if (!hasA || !hasB) {
            if (hasA)
                return 1;
            if (hasB)
                return -1;
            break;
        }
        if (la != lb)
            return la < lb ? -1 : 1;
        if (accents == 0 && aa != ab)
            accents = aa < ab ? -1 : 1;
    }
    if (accents != 0)
        return accents;
    return compareFolded(n1, a.p, n2, b.p);
}

void registerCollation(sqlite3* db);

int registerOnOpen(sqlite3* db, char**, const sqlite3_api_routines*)
{
    registerCollation(db);
    return SQLITE_OK;
}

// The engine is set up here, by the first call the process makes to it
// (registering the extension starts it): its allocation counters take a
// lock that every connection shares, so readers on other threads would wait
// on each other and on the window's thread for it; they are turned off
// while that can still be done.
bool StartEngine()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
}

// Every connection the process opens knows JETTEXT, also one opened with
// SQLite's own API (the tools, a test reshaping a file): the text columns
// of the files name it.
[[maybe_unused]] const bool kRegisteredOnOpen =
    StartEngine() && sqlite3_auto_extension(reinterpret_cast<void (*)()>(registerOnOpen)) == SQLITE_OK;

void registerCollation(sqlite3* db)
{
    sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, compareText, nullptr);
}

} // namespace

void registerTextCollation(sqlite3* db)
{
    registerCollation(db);
}

int compareJetText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return compareText(nullptr, int(x.size()), x.constData(), int(y.size()), y.constData());
}

} // namespace jet::detail
