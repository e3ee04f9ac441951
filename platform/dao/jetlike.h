// Jet's LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!a-z]
// classes; case is ignored. A pattern is compiled once and matched often.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace jet {

class LikeMatcher
{
public:
    explicit LikeMatcher(const QString& pattern);

    // False for a malformed pattern (an unclosed '['), which matches nothing.
    bool valid() const { return m_valid; }
    bool matches(const QString& value) const;
    // The same for a UTF-8 text. A pattern that only looks for an ASCII
    // run anywhere ("*fine*") is matched on the bytes of an ASCII text,
    // without converting it; a pattern with a literal outside ASCII never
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
    void FindAsciiNeedle();

    QList<Element> m_elements;
    bool m_valid = true;
    // "*<ASCII literals>*": the literals case-folded, for matchesUtf8.
    bool m_bContainsAscii = false;
    // A literal outside ASCII after folding: an ASCII text never matches.
    bool m_bNeedsNonAscii = false;
    QByteArray m_asciiNeedle;
};

} // namespace jet
