#include "platform/jetsql/jetparameters.h"

#include <algorithm>

namespace jet {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What SQLite reads as part of a name, a keyword or a number: '$' only after
// the first character.
bool IsWordChar(char c, bool first)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || IsDigit(c) || u == '_' || u >= 0x80 ||
           (!first && u == '$');
}

// Past the text's end where the closing mark or text never comes.
qsizetype After(const QByteArray& text, qsizetype from, const char* closing)
{
    const qsizetype at = text.indexOf(closing, from);
    return at < 0 ? text.size() : at + qsizetype(qstrlen(closing));
}

} // namespace

QByteArray PlainParameters(const QByteArray& sqliteText)
{
    const char* s = sqliteText.constData();
    const qsizetype n = sqliteText.size();
    QByteArray out; // filled only once a parameter is written plainly
    qsizetype copied = 0;
    qint64 largest = 0;
    qsizetype i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            // A doubled mark stands for itself inside: read it as a close and
            // an opening of the next piece.
            i = After(sqliteText, i + 1, c == '\'' ? "'" : c == '"' ? "\"" : "`");
        } else if (c == '[') {
            i = After(sqliteText, i + 1, "]");
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            i = After(sqliteText, i + 2, "\n");
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i = After(sqliteText, i + 2, "*/");
        } else if (IsWordChar(c, true)) {
            ++i;
            while (i < n && IsWordChar(s[i], false))
                ++i;
        } else if (c == ':' || c == '@' || c == '$' || c == '#') {
            return sqliteText; // named parameters take numbers of their own
        } else if (c != '?') {
            ++i;
        } else {
            qsizetype end = i + 1;
            while (end < n && IsDigit(s[end]))
                ++end;
            if (end == i + 1) {
                ++largest;
            } else {
                if (end - i - 1 > 9)
                    return sqliteText;
                qint64 number = 0;
                for (qsizetype d = i + 1; d < end; ++d)
                    number = number * 10 + (s[d] - '0');
                if (number < 1)
                    return sqliteText;
                if (number == largest + 1) {
                    if (out.isEmpty())
                        out.reserve(n);
                    out.append(s + copied, i + 1 - copied);
                    copied = end;
                }
                largest = std::max(largest, number);
            }
            i = end;
        }
    }
    if (copied == 0)
        return sqliteText;
    out.append(s + copied, n - copied);
    return out;
}

} // namespace jet
