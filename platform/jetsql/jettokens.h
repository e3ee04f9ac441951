// Tokens of a Jet SQL text. Literals, bracketed names and #dates# are read
// whole here, so that nothing inside them is ever taken for syntax.
#pragma once

#include <QList>
#include <QString>

namespace jet {

enum class TokenKind {
    Word,      // identifier or keyword, as written (may end in '$': Left$)
    Name,      // [bracketed name], text unescaped
    String,    // '..' or "..", text unescaped
    Number,    // 12, 1.5, .5, 2E3, as written
    Date,      // #...#, serial holds the OLE date (dateValid false: no date)
    Symbol,    // & + - * / \ ^ = <> <= >= < > ( ) , . ! ;
    Parameter, // ?
    End,
};

struct Token
{
    TokenKind kind = TokenKind::End;
    QString text;
    double serial = 0;     // Date
    bool dateValid = true; // Date: the text between the #s reads as a date
    bool closed = true;    // String: false for a literal the text ends inside
    int pos = 0;           // offset in the source text
    int end = 0;           // offset past it in the source text

    bool isWord(const char* keyword) const
    {
        return kind == TokenKind::Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const
    {
        return kind == TokenKind::Symbol && text == QLatin1String(symbol);
    }
};

// Splits a Jet SQL text into tokens, the last one End. Comments (-- to end of
// line, /* */) are dropped. Throws SqlError 3000 for an unterminated literal,
// name or comment, or a stray character; a date literal that is not a date
// is a Date token marked so, refused where an expression meets it.
// With openLiteral, a text literal the text ends inside is a String token
// that is not closed (the translator names the expression it spoils).
QList<Token> tokenize(const QString& sql, bool openLiteral = false);

} // namespace jet
