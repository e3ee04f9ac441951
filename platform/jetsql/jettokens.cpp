/*
 * Splits the text in one left-to-right pass, with i as the only cursor. Each branch picks a token
 * kind from the character at i, reads the whole token and leaves i just past it. Whitespace and
 * comments move i on without adding a token. Quoted text and bracketed names go through
 * readQuoted, and dates go through parseDateText. Every token records pos and end, and a final End
 * token at n closes the list.
 */
#include "platform/jetsql/jettokens.h"

#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jetsql.h"

namespace jet {

namespace {

// pos is 0-based but reported 1-based, so a fault at index 0 reads "position 1".
[[noreturn]] void fail(const QString& what, int pos)
{
    throw SqlError(3000, QStringLiteral("Syntax error: %1 at position %2.").arg(what).arg(pos + 1));
}

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The text between the opening character at *i and close, where a doubled
// close stands for itself ('It''s', [a]]b]); *i moves past the close.
QString readQuoted(const QString& sql, int* i, QChar close, const char* unterminated, bool* open = nullptr)
{
    const int n = sql.size();
    QString value;
    int j = *i + 1;
    for (;;) {
        // Running off the end is tolerated only when the caller passed open: the text read so far
        // is returned, open is set and i lands on n. Otherwise it fails at the opening character.
        if (j >= n && open) {
            *open = true;
            *i = n;
            return value;
        }
        if (j >= n)
            fail(QLatin1String(unterminated), *i);
        const QChar d = sql.at(j);
        if (d == close) {
            // A doubled close is kept once and both are skipped, so 'It''s' yields It's.
            if (j + 1 < n && sql.at(j + 1) == close) {
                value += d;
                j += 2;
                continue;
            }
            *i = j + 1;
            return value;
        }
        value += d;
        ++j;
    }
}

} // namespace

QList<Token> tokenize(const QString& sql, bool openLiteral)
{
    QList<Token> tokens;
    // A capacity guess of about one token per four characters, plus room for End.
    tokens.reserve(sql.size() / 4 + 2);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The newline itself is left for the whitespace branch, and a comment on the last line
            // needs no newline.
            while (i < n && sql.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                fail(QStringLiteral("unterminated comment"), i);
            i = end + 2;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            t.kind = TokenKind::String;
            bool open = false;
            // Without openLiteral no open flag is passed, so an unterminated literal throws 3000.
            t.text = readQuoted(sql, &i, c, "unterminated text literal", openLiteral ? &open : nullptr);
            t.closed = !open;
        } else if (c == u'[') {
            t.kind = TokenKind::Name;
            const int start = i;
            bool open = false;
            // A bracketed name always gets the open flag, so an unclosed one throws 3126 with the
            // rest of the text instead of the generic 3000.
            t.text = readQuoted(sql, &i, u']', "unterminated bracketed name", &open);
            if (open)
                throw SqlError(
                    3126, QStringLiteral("Invalid bracketing of name '%1'.").arg(sql.mid(start).trimmed()));
        } else if (c == u'#') {
            // The next # closes the date, with no escaping. Text that is not a date still makes a
            // token, with dateValid false.
            const int end = sql.indexOf(u'#', i + 1);
            if (end < 0)
                fail(QStringLiteral("unterminated date literal"), i);
            t.kind = TokenKind::Date;
            t.text = sql.mid(i + 1, end - i - 1);
            t.dateValid = parseDateText(t.text, &t.serial);
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && sql.at(j).isDigit())
                ++j;
            if (j < n && sql.at(j) == u'.') {
                ++j;
                while (j < n && sql.at(j).isDigit())
                    ++j;
            }
            // The exponent is taken only when digits follow. For "2E" j stays on the E, which then
            // fails as an invalid number below.
            if (j < n && (sql.at(j) == u'e' || sql.at(j) == u'E')) {
                int k = j + 1;
                if (k < n && (sql.at(k) == u'+' || sql.at(k) == u'-'))
                    ++k;
                if (k < n && sql.at(k).isDigit()) {
                    while (k < n && sql.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            // A number running into a letter, as in 12abc, is refused rather than split into two
            // tokens.
            if (j < n && isWordStart(sql.at(j)))
                fail(QStringLiteral("invalid number"), i);
            t.kind = TokenKind::Number;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            if (j < n && sql.at(j) == u'$')
                ++j; // Left$, Mid$ ...
            t.kind = TokenKind::Word;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (c == u'?') {
            t.kind = TokenKind::Parameter;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            t.kind = TokenKind::Symbol;
            if (i + 1 < n) {
                const QChar d = sql.at(i + 1);
                // Two-character operators are matched first, so "<=" is not split into "<" and
                // "=". They are appended here because text and end are already set.
                if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=')) {
                    t.text = QString(c) + d;
                    i += 2;
                    t.end = i;
                    tokens.append(t);
                    continue;
                }
            }
            // Any character not handled above and not in this set throws.
            static const QString kSingles = QStringLiteral("&+-*/\\^=<>(),.!;");
            if (!kSingles.contains(c))
                fail(QStringLiteral("unexpected character '%1'").arg(c), i);
            t.text = QString(c);
            ++i;
        }
        t.end = i;
        tokens.append(t);
    }
    // The End token sits at n with pos and end both n, so a reader past the last token still has a
    // position to report.
    Token end;
    end.kind = TokenKind::End;
    end.pos = n;
    end.end = n;
    tokens.append(end);
    return tokens;
}

} // namespace jet
