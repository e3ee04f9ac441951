/*
 * Compiles a Jet LIKE pattern into case-folded elements and matches text against them, as a
 * QString or as UTF-8 bytes. The constructor builds the elements, then FindAsciiNeedle sets the
 * shortcut flags and the needle that matchesUtf8 relies on. matches does the general work, and
 * likeMatch compiles a pattern for a single test.
 */
#include "platform/dao/jetlike.h"

#include "platform/dao/jetfunctions.h"

namespace jet {

LikeMatcher::LikeMatcher(const QString& pattern)
{
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        // Each element starts as a folded literal and the branches below may turn it into a
        // wildcard or a class, so literals compare against folded values in matches.
        Element e{Element::Literal, c.toCaseFolded(), {}, false};
        if (c == u'*') {
            // A run of stars acts as one, so "a**b" compiles to the same three elements as "a*b".
            if (!m_elements.isEmpty() && m_elements.last().kind == Element::Any)
                continue;
            e.kind = Element::Any;
        } else if (c == u'?') {
            e.kind = Element::One;
        } else if (c == u'#') {
            e.kind = Element::Digit;
        } else if (c == u'[') {
            // An unclosed '[' makes the whole pattern invalid: the elements are dropped and
            // matches returns false for any value.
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
            // '!' negates only when something follows it, so "[!]" is a class holding '!'.
            if (body.size() > 1 && body.at(0) == u'!') {
                e.negate = true;
                body = body.mid(1);
            }
            for (int k = 0; k < body.size(); ++k) {
                const QChar lo = body.at(k).toCaseFolded();
                // A '-' forms a range only when a character follows it: "[a-z]" is one range,
                // while "[a-]" holds the two characters 'a' and '-'.
                if (k + 2 < body.size() && body.at(k + 1) == u'-') {
                    e.ranges.append({lo, body.at(k + 2).toCaseFolded()});
                    k += 2;
                } else {
                    e.ranges.append({lo, lo});
                }
            }
        }
        m_elements.append(e);
    }
    FindAsciiNeedle();
}

void LikeMatcher::FindAsciiNeedle()
{
    // Folding keeps ASCII in ASCII, so such a literal needs a non-ASCII letter.
    for (const Element& e : m_elements) {
        if (e.kind == Element::Literal && e.c.unicode() >= 0x80)
            m_bNeedsNonAscii = true;
    }
    const int m = m_elements.size();
    // The needle is set only for a star, one or more ASCII literals, then a star; a wildcard or
    // class in between keeps matchesUtf8 on the general path.
    if (m < 2 || m_elements.first().kind != Element::Any || m_elements.last().kind != Element::Any)
        return;
    QByteArray needle;
    for (int i = 1; i < m - 1; ++i) {
        const Element& e = m_elements.at(i);
        if (e.kind != Element::Literal || e.c.unicode() >= 0x80)
            return;
        needle += char(e.c.unicode());
    }
    m_asciiNeedle = needle;
    m_bContainsAscii = true;
}

bool LikeMatcher::matchesUtf8(const char* data, int size) const
{
    // Text with any byte of 0x80 or more is converted first, since folding it may need the full
    // Unicode rules.
    if ((!m_bContainsAscii && !m_bNeedsNonAscii) || !m_valid)
        return matches(QString::fromUtf8(data, size));
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return matches(QString::fromUtf8(data, size));
    }
    if (m_bNeedsNonAscii)
        return false;
    // ASCII letters fold to lower case; nothing else folds.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const int n = int(m_asciiNeedle.size());
    const char* needle = m_asciiNeedle.constData();
    // A plain scan at every start position: for "*Fine*" the needle is "fine", and "Too FINE"
    // matches at start 4.
    for (int start = 0; start + n <= size; ++start) {
        int k = 0;
        while (k < n && fold(data[start + k]) == needle[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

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

bool LikeMatcher::matches(const QString& value) const
{
    if (!m_valid)
        return false;
    const QString v = value.toCaseFolded();
    const QList<Element>& el = m_elements;
    const int m = el.size();
    const int n = v.size();
    // Greedy matching that remembers only the last star: starP is its element and starS how far it
    // has absorbed. For "a*c" against "abc", a matches, the star is noted, b fails against c, so
    // the star takes b and c then matches.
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
    // Once the value is used up only trailing stars may remain, so an empty value matches only a
    // pattern that is empty or all stars.
    while (pi < m && el.at(pi).kind == Element::Any)
        ++pi;
    return pi == m;
}

bool likeMatch(const QString& pattern, const QString& value, bool* valid)
{
    const LikeMatcher m(pattern);
    if (valid)
        *valid = m.valid();
    return m.matches(value);
}

} // namespace jet
