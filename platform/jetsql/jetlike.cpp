/*
 * Compiles a Jet LIKE pattern into a list of elements (literal, one character, digit, class, run)
 * with every character case folded, and matches case-folded values against that list. A pattern of
 * the form *literal* also keeps a needle, so that matchesUtf8 can search the raw UTF-8 bytes
 * first, then a folded UTF-16 decoding, and only then the general QString match. PlainLikePattern
 * rewrites a pattern made only of plain characters and * as a %-pattern with backslash escapes.
 * cachedLikeMatcher keeps, for each thread, the four matchers used most recently.
 */
#include "platform/jetsql/jetlike.h"

#include "platform/jetsql/jetfunctions.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace jet {

// Consecutive * collapse into one Any element, so "a**b" gives three elements. An unclosed '['
// clears every element and marks the matcher invalid.
LikeMatcher::LikeMatcher(const QString& pattern)
{
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        Element e{Element::Literal, c.toCaseFolded(), {}, false};
        if (c == u'*') {
            if (!m_elements.isEmpty() && m_elements.last().kind == Element::Any)
                continue;
            e.kind = Element::Any;
        } else if (c == u'?') {
            e.kind = Element::One;
        } else if (c == u'#') {
            e.kind = Element::Digit;
        } else if (c == u'[') {
            // The class ends at the first ']' after '[', so ']' can never be a member of a class.
            const int end = pattern.indexOf(u']', i + 1);
            if (end < 0) {
                m_valid = false;
                m_elements.clear();
                return;
            }
            QString body = pattern.mid(i + 1, end - i - 1);
            i = end;
            if (body.isEmpty())
                continue; // [] matches the empty string
            e.kind = Element::Class;
            // A lone "!" is not a negation: "[!]" is a class holding '!', which the one-character
            // rule below turns into a literal.
            if (body.size() > 1 && body.at(0) == u'!') {
                e.negate = true;
                body = body.mid(1);
            }
            for (int k = 0; k < body.size(); ++k) {
                const QChar lo = body.at(k).toCaseFolded();
                // A '-' with no character after it is a member: "[a-c-]" gives the range a..c and
                // then '-'.
                if (k + 2 < body.size() && body.at(k + 1) == u'-') {
                    e.ranges.append({lo, body.at(k + 2).toCaseFolded()});
                    k += 2;
                } else {
                    e.ranges.append({lo, lo});
                }
            }
            // A class of one character ("[#]", "[*]") is that literal.
            if (!e.negate && e.ranges.size() == 1 && e.ranges.first().first == e.ranges.first().second) {
                e.kind = Element::Literal;
                e.c = e.ranges.first().first;
                e.ranges.clear();
            }
        }
        m_elements.append(e);
    }
    FindNeedle();
}

namespace {

// The ASCII characters that a character outside ASCII (in the BMP) folds to.
const std::array<bool, 128>& FoldReachable()
{
    // Built once, on first use, by folding every BMP code point outside the surrogate block.
    static const std::array<bool, 128> reachable = [] {
        std::array<bool, 128> set{};
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded < 0x80)
                set[folded] = true;
        }
        return set;
    }();
    return reachable;
}

bool IsAscii(const char* data, int size)
{
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

// ASCII letters fold to lower case; nothing else in ASCII folds.
char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

// Returns an empty QString when the pattern holds ?, #, a stray ']', a class of more than one
// character or a negated class, a NUL, a non-ASCII character, or an ASCII character that some
// non-ASCII character folds to. For example "50%*" becomes "50\%%".
QString PlainLikePattern(const QString& pattern)
{
    QString plain;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = pattern.at(i);
        if (c == u'*') {
            plain += u'%';
            continue;
        }
        // A class of one character is that character ("[#]", "[*]").
        if (c == u'[') {
            if (i + 2 >= n || pattern.at(i + 2) != u']' || pattern.at(i + 1) == u'!')
                return {};
            c = pattern.at(i + 1);
            i += 2;
        } else if (c == u'?' || c == u'#' || c == u']') {
            return {};
        }
        const char16_t u = c.unicode();
        if (u == 0 || u >= 0x80 || FoldReachable()[FoldAscii(char(u))])
            return {};
        if (u == u'%' || u == u'_' || u == u'\\')
            plain += u'\\';
        plain += c;
    }
    return plain;
}

// A needle is kept only when there are at least three elements, the first and last are Any, and
// every element between them is a non-surrogate literal. The ASCII needle and m_bFoldReachable are
// set only when no literal lies outside ASCII.
void LikeMatcher::FindNeedle()
{
    // Folding keeps ASCII in ASCII, so such a literal needs a non-ASCII letter.
    for (const Element& e : m_elements) {
        if (e.kind == Element::Literal && e.c.unicode() >= 0x80)
            m_bNeedsNonAscii = true;
    }
    const int m = m_elements.size();
    if (m < 3 || m_elements.first().kind != Element::Any || m_elements.last().kind != Element::Any)
        return;
    std::u16string needle;
    for (int i = 1; i < m - 1; ++i) {
        const Element& e = m_elements.at(i);
        if (e.kind != Element::Literal || e.c.isSurrogate())
            return;
        needle += e.c.unicode();
    }
    m_needle = needle;
    m_bContains = true;
    if (m_bNeedsNonAscii)
        return;
    for (const char16_t c : needle) {
        m_asciiNeedle += char(c);
        if (FoldReachable()[c])
            m_bFoldReachable = true;
    }
}

// The needle is already folded, so its letters are lower case. Each text byte is folded before it
// is compared. The first-byte test c|0x20 maps 'A'..'Z' onto 'a'..'z', and it leaves bytes of 0x80
// and above outside that range. A needle with no letters needs no folding, so a plain find is
// enough.
bool LikeMatcher::AsciiContains(const char* data, int size) const
{
    const std::string_view text(data, size_t(size));
    const std::string_view needle(m_asciiNeedle.constData(), size_t(m_asciiNeedle.size()));
    const char first = needle.front();
    const bool letters =
        std::any_of(needle.begin(), needle.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!letters)
        return text.find(needle) != std::string_view::npos;
    const bool firstLetter = first >= 'a' && first <= 'z';
    const size_t n = needle.size();
    for (size_t start = 0; start + n <= text.size(); ++start) {
        const char c = text[start];
        if (firstLetter ? char(c | 0x20) != first : c != first)
            continue;
        size_t k = 1;
        while (k < n && FoldAscii(text[start + k]) == needle[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

// Returns 1 when the needle is found and 0 when it is not. It returns -1 for any byte the simple
// decoding does not cover: a stray continuation byte, C0 or C1, a four-byte lead, or a truncated
// sequence. On -1 the caller falls back to QString.
int LikeMatcher::DecodedContains(const char* data, int size) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    QVarLengthArray<char16_t, 256> folded;
    for (int i = 0; i < size;) {
        char32_t c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < size && continuation(p[i + 1])) {
            c = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < size && continuation(p[i + 1]) &&
                   continuation(p[i + 2])) {
            c = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            i += 3;
            // Overlong forms, surrogates and a byte order mark are left to
            // the general road, which reads them as QString does.
            if (c < 0x800 || (c >= 0xD800 && c < 0xE000) || c == 0xFEFF)
                return -1;
        } else {
            return -1;
        }
        folded.append(char16_t(QChar::toCaseFolded(c)));
    }
    const std::u16string_view text(folded.constData(), size_t(folded.size()));
    return text.find(m_needle) != std::u16string_view::npos ? 1 : 0;
}

// Steps run from cheapest to dearest. If the ASCII byte search misses, the miss is final when the
// text is all ASCII or when no non-ASCII character folds into the needle. A needle outside ASCII
// can never occur in ASCII text. A pattern that is not a contains pattern but needs a non-ASCII
// literal cannot match ASCII text either.
bool LikeMatcher::matchesUtf8(const char* data, int size) const
{
    if (!m_valid)
        return false;
    if (m_bContains) {
        if (!m_asciiNeedle.isEmpty()) {
            // A run found in the bytes is a run of the folded text; a miss
            // stands unless a character outside ASCII could fold into it.
            if (AsciiContains(data, size))
                return true;
            if (!m_bFoldReachable || IsAscii(data, size))
                return false;
        } else if (IsAscii(data, size)) {
            return false;
        }
        const int found = DecodedContains(data, size);
        if (found >= 0)
            return found == 1;
    } else if (m_bNeedsNonAscii && IsAscii(data, size)) {
        return false;
    }
    return matches(QString::fromUtf8(data, size));
}

// Class ranges compare the folded UTF-16 code units, so "[A-Z]" holds a..z once folded. Any
// returns false here, because matches handles runs itself.
bool LikeMatcher::elementMatches(const Element& e, QChar c)
{
    switch (e.kind) {
    case Element::Literal:
        return e.c == c;
    case Element::One:
        return true;
    case Element::Digit:
        return c >= u'0' && c <= u'9';
    case Element::Class: {
        bool in = false;
        for (const auto& r : e.ranges) {
            if (c >= r.first && c <= r.second) {
                in = true;
                break;
            }
        }
        return in != e.negate;
    }
    case Element::Any:
        break;
    }
    return false;
}

// On a mismatch the scan returns to the element after the latest * and lets that run absorb one
// more character. Example: with "a*c" and "abc", 'a' matches and * records starS=1. Then 'c' fails
// against 'b', so si becomes 2 and 'c' matches.
bool LikeMatcher::matches(const QString& value) const
{
    if (!m_valid)
        return false;
    const QString v = value.toCaseFolded();
    const QList<Element>& el = m_elements;
    const int m = el.size();
    const int n = v.size();
    int pi = 0, si = 0, starP = -1, starS = 0;
    while (si < n) {
        if (pi < m && el.at(pi).kind != Element::Any && elementMatches(el.at(pi), v.at(si))) {
            ++pi;
            ++si;
        } else if (pi < m && el.at(pi).kind == Element::Any) {
            starP = pi++;
            starS = si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Runs left at the end of the pattern match the empty rest, so "a*" matches "a".
    while (pi < m && el.at(pi).kind == Element::Any)
        ++pi;
    return pi == m;
}

// A new matcher is compiled on every call, and valid is written before the match.
bool likeMatch(const QString& pattern, const QString& value, bool* valid)
{
    const LikeMatcher m(pattern);
    if (valid)
        *valid = m.valid();
    return m.matches(value);
}

// Keyed on the raw pattern bytes, and each thread has its own list. A hit is rotated to the front.
// When the list is full, the oldest entry is dropped. The returned reference stays valid until
// four other patterns have displaced that entry on the same thread, because each matcher lives
// behind a unique_ptr.
const LikeMatcher& cachedLikeMatcher(const char* pattern, int size)
{
    struct Entry
    {
        QByteArray pattern;
        std::unique_ptr<LikeMatcher> matcher;
    };
    // A handful: a statement rarely holds more patterns than this.
    constexpr size_t kKept = 4;
    thread_local std::vector<Entry> kept;
    for (size_t i = 0; i < kept.size(); ++i) {
        const QByteArray& p = kept[i].pattern;
        // A zero size skips memcmp, so the pattern pointer is never read.
        if (p.size() == size && (size == 0 || std::memcmp(p.constData(), pattern, size_t(size)) == 0)) {
            if (i > 0)
                std::rotate(kept.begin(), kept.begin() + qsizetype(i), kept.begin() + qsizetype(i) + 1);
            return *kept.front().matcher;
        }
    }
    Entry entry{QByteArray(pattern, size),
                std::make_unique<LikeMatcher>(QString::fromUtf8(pattern, qsizetype(size)))};
    if (kept.size() == kKept)
        kept.pop_back();
    kept.insert(kept.begin(), std::move(entry));
    return *kept.front().matcher;
}

} // namespace jet
