// Jet's LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!a-z]
// classes; case is ignored. A pattern is compiled once and matched often.
#pragma once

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

private:
    struct Element
    {
        enum Kind { Literal, One, Digit, Any, Class } kind;
        QChar c;
        QList<QPair<QChar, QChar>> ranges;
        bool negate = false;
    };
    static bool elementMatches(const Element& e, QChar c);

    QList<Element> m_elements;
    bool m_valid = true;
};

} // namespace jet
