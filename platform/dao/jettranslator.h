// The Jet SQL translator inside: an expression as it is rebuilt, and the
// recursive-descent Translator whose parts live in jetexpr (expressions),
// jetselect (SELECT and FROM), jetstatements (the other statements) and
// jetsql (the entry points).
#pragma once

#include "platform/dao/jetsql.h"
#include "platform/dao/jettokens.h"

#include <QHash>
#include <QList>
#include <QString>

namespace jet::detail {

// SQLite binding strength of a printed expression.
enum Prec {
    kOr = 0,
    kAnd = 1,
    kNot = 2,
    kEquality = 3, // = <> IS IN LIKE BETWEEN
    kRelation = 4, // < > <= >=
    kAdd = 6,
    kMul = 7,
    kUnary = 9,
    kPrimary = 10,
};

struct Expr
{
    QString sql;
    int prec = kPrimary;
    bool column = false; // a plain (qualified) column reference
    bool text = false;   // known to give a text: a literal or a text function
    bool stringLiteral = false;
    QString literal = QString(); // the unquoted text of a string literal
};

struct FunctionInfo
{
    const char* jet;
    const char* sqlite;
    int minArgs;
    int maxArgs;
    bool aggregate;
    bool text;
};

// The Jet function a name calls, or null ("Left$" is Left).
const FunctionInfo* findFunction(QString name);
// Words that end an expression or a name list; never read as a column name
// when written bare.
bool isReserved(const QString& word);
// 'It''s' for It's.
QString literalText(const QString& value);
// A date serial written as an SQL number, exactly.
QString serialText(double serial);
// e's text, in parentheses when it binds looser than needed.
QString wrap(const Expr& e, int needed);
// True for a qualifier that names a file rather than a schema.
bool looksLikeFile(const QString& qualifier);

// Jet DDL type words and the declared types the layer reads back.
struct ColumnType
{
    QString sql;
    bool autoIncrement = false;
    bool yesNo = false;
    bool text = false;
};

class Translator
{
public:
    Translator(const QList<Token>& tokens, Translation& out, const TranslateOptions* options = nullptr)
        : m_t(tokens), m_out(out), m_options(options)
    {
    }

    void statement();
    QString expressionOnly();

private:
    // --- tokens
    const Token& peek(int k = 0) const
    {
        const int at = m_i + k;
        return at < m_t.size() ? m_t.at(at) : m_t.last();
    }
    const Token& take()
    {
        const Token& t = peek();
        if (m_i < m_t.size() - 1)
            ++m_i;
        return t;
    }
    bool acceptWord(const char* w)
    {
        if (peek().isWord(w)) {
            take();
            return true;
        }
        return false;
    }
    bool acceptSymbol(const char* s)
    {
        if (peek().isSymbol(s)) {
            take();
            return true;
        }
        return false;
    }
    void expectWord(const char* w)
    {
        if (!acceptWord(w))
            fail(QStringLiteral("expected %1").arg(QLatin1String(w)));
    }
    void expectSymbol(const char* s)
    {
        if (!acceptSymbol(s))
            fail(QStringLiteral("expected '%1'").arg(QLatin1String(s)));
    }
    [[noreturn]] void fail(const QString& what, int code = 3000) const
    {
        const Token& t = peek();
        QString near;
        switch (t.kind) {
        case TokenKind::End:
            near = QStringLiteral("end of statement");
            break;
        case TokenKind::Name:
            near = u'[' + t.text + u']';
            break;
        case TokenKind::String:
            near = literalText(t.text);
            break;
        case TokenKind::Date:
            near = u'#' + t.text + u'#';
            break;
        default:
            near = u'\'' + t.text + u'\'';
        }
        throw SqlError(code, QStringLiteral("Syntax error in SQL statement: %1 (near %2).").arg(what, near));
    }
    bool atEnd() const { return peek().kind == TokenKind::End || peek().isSymbol(";"); }

    // --- names
    bool isNameToken(const Token& t) const
    {
        return t.kind == TokenKind::Name || (t.kind == TokenKind::Word && !isReserved(t.text));
    }
    QString takeName(const char* what)
    {
        const Token& t = peek();
        if (!isNameToken(t))
            fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
        take();
        return t.text;
    }
    // A column name, possibly qualified; the qualifier is dropped.
    QString takeColumnName()
    {
        QString name = takeName("a column name");
        while (peek().isSymbol(".") || peek().isSymbol("!")) {
            take();
            const Token& t = take();
            if (t.kind != TokenKind::Name && t.kind != TokenKind::Word)
                fail(QStringLiteral("expected a column name"));
            name = t.text;
        }
        return name;
    }

    struct TableName
    {
        QString name;
        QString schema; // attached alias or written schema
        QString sql;
    };
    TableName tableName();
    void inClause(TableName* table);
    QString attach(const QString& pathText, const QString& connectText);

    // --- expressions
    Expr expr();
    Expr orExpr();
    Expr andExpr();
    Expr notExpr();
    Expr comparison();
    Expr concat();
    Expr additive();
    Expr modulo();
    Expr intDivision();
    Expr multiplicative();
    Expr unary();
    Expr power();
    Expr primary();
    Expr nameChain();
    Expr function(const Token& nameToken);
    QString subquery(); // after '(' SELECT ... up to and including ')'
    QString exprList();

    // --- statements
    QString select(SelectParts* parts, bool allowInto);
    QString selectCore(SelectParts* parts, bool allowInto, bool* plainFrom);
    QString fromList(QList<TableRef>* refs, bool* plain);
    QString tableItem(QList<TableRef>* refs, bool* plain);
    QString tablePrimary(QList<TableRef>* refs, bool* plain);
    QString orderList();
    void parameters();
    void insertStatement();
    void updateStatement();
    void deleteStatement();
    void createStatement();
    void dropStatement();
    void alterStatement();
    ColumnType columnType(bool inAlter);
    QString columnDefinition(bool inAlter, bool* autoIncrement);
    QString indexColumns();

    QString assigned(const QString& table, const QString& column, const Expr& value) const;

    const QList<Token>& m_t;
    Translation& m_out;
    const TranslateOptions* m_options = nullptr;
    int m_i = 0;
    bool m_aggregate = false;
    QHash<QString, int> m_parameters; // PARAMETERS names (upper case) -> 1-based number
};

} // namespace jet::detail
