// Jet's LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!a-z]
// classes; case is ignored. A pattern is compiled once and matched often.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <string>

namespace jet {

// The pattern in SQLite's own LIKE (with ESCAPE '\\') where that matches
// the same texts as Jet's: '*' and literals in ASCII that no other character
// folds to (SQLite folds ASCII only). Empty where it would not.
QString PlainLikePattern(const QString& pattern);

class LikeMatcher
{
public:
    explicit LikeMatcher(const QString& pattern);

    // False for a malformed pattern (an unclosed '['), which matches nothing.
    bool valid() const { return m_valid; }
    bool matches(const QString& value) const;
    // The same for a UTF-8 text. A pattern that only looks for a run of
    // literals anywhere ("*fine*", "*[#]1*", "*côte*") is matched on the
    // bytes (an ASCII run) or on the folded characters as they are decoded,
    // without a QString; a pattern with a literal outside ASCII never
    // matches an ASCII text; anything else goes through matches().
    bool matchesUtf8(const char* data, int size) const;

private:
    struct Element
    {
        enum Kind { Literal, One, Digit, Any, Class } kind;
        QChar c;
        QList<QPair<QChar, QChar>> ranges;
        bool negate = false;
    };
    static bool elementMatches(const Element& e, QChar c);
    void FindNeedle();
    bool AsciiContains(const char* data, int size) const;
    // -1 when the text needs matches() (a character past the BMP, or bytes
    // that are not UTF-8), else whether the folded text holds the needle.
    int DecodedContains(const char* data, int size) const;

    QList<Element> m_elements;
    bool m_valid = true;
    // "*<literals>*": the literals case-folded, for matchesUtf8.
    bool m_bContains = false;
    // A literal outside ASCII after folding: an ASCII text never matches.
    bool m_bNeedsNonAscii = false;
    // The needle holds a letter that a character outside ASCII folds to
    // ("s" from U+017F, "k" from U+212A): a miss on the bytes of a text
    // with such characters is checked on the folded characters.
    bool m_bFoldReachable = false;
    QByteArray m_asciiNeedle;
    std::u16string m_needle;
};

// The matcher of a pattern given as UTF-8 text, compiled on the first call
// and kept for the calling thread (a few patterns, the latest used), so that
// a statement calling LIKE on many columns compiles its pattern once.
const LikeMatcher& cachedLikeMatcher(const char* pattern, int size);

} // namespace jet
