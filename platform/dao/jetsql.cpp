// Jet SQL to SQLite SQL. A small recursive-descent parser over the tokens of
// jettokens: each expression is rebuilt as SQLite text together with the
// SQLite precedence of that text, so parentheses are added only where the
// two dialects bind differently (Jet's & sits below + and -, SQLite's || above
// everything). One pass, linear in the number of tokens.
#include "platform/dao/jetsql.h"

#include "platform/dao/jetdates.h"
#include "platform/dao/jettokens.h"

#include <QHash>
#include <QSet>

namespace jet {

namespace {

// SQLite binding strength of a printed expression.
enum Prec {
    kOr = 0,
    kAnd = 1,
    kNot = 2,
    // Equality sits below relation because SQLite binds = and <> more loosely than < and >, so a <
    // b = c keeps its Jet grouping without extra parentheses.
    kEquality = 3, // = <> IS IN LIKE BETWEEN
    kRelation = 4, // < > <= >=
    kAdd = 6,
    kMul = 7,
    kUnary = 9,
    kPrimary = 10,
};

// One translated expression: its SQLite text plus the facts the callers need to decide on
// parentheses, on COLLATE NOCASE and on date conversion. Built by aggregate initialisation, so
// Expr{text} gives a kPrimary expression with every flag false.
struct Expr
{
    QString sql;
    // The level of the outermost operator in sql. It is kPrimary for literals, names, calls and
    // anything already in parentheses.
    int prec = kPrimary;
    // Set only by nameChain, and not for a T.* reference. Comparisons, GROUP BY and ORDER BY leave
    // COLLATE NOCASE off when a column is involved, because columns declare their own collation.
    bool column = false; // a plain (qualified) column reference
    // Set by string literals, & chains, functions marked text in kFunctions, a parenthesised text,
    // and IIf when both branches are text. It decides whether a comparison or sort key gets
    // COLLATE NOCASE.
    bool text = false;   // known to give a text: a literal or a text function
    // Only primary() sets this and literal. assigned() reads them to turn a date text written into
    // a DATETIME column into a serial number.
    bool stringLiteral = false;
    QString literal = QString(); // the unquoted text of a string literal
};

// One row of the function map: the Jet name, the SQLite function that replaces it, the allowed
// argument count, whether it is an aggregate (which marks the query as grouped) and whether its
// result is text.
struct FunctionInfo
{
    const char* jet;
    const char* sqlite;
    int minArgs;
    int maxArgs;
    bool aggregate;
    bool text;
};

// Looked up case-insensitively by findFunction. Several Jet names share one target, such as CDate
// and CVDate, or CDbl and CSng. IIf and IsNull are absent because function() rewrites them as CASE
// expressions.
const FunctionInfo kFunctions[] = {
    {"Val", "jet_val", 1, 1, false, false},
    {"Format", "jet_format", 1, 2, false, true},
    {"Year", "jet_year", 1, 1, false, false},
    {"Month", "jet_month", 1, 1, false, false},
    {"Day", "jet_day", 1, 1, false, false},
    {"Hour", "jet_hour", 1, 1, false, false},
    {"Minute", "jet_minute", 1, 1, false, false},
    {"Second", "jet_second", 1, 1, false, false},
    {"Weekday", "jet_weekday", 1, 1, false, false},
    {"DateValue", "jet_datevalue", 1, 1, false, false},
    {"TimeValue", "jet_timevalue", 1, 1, false, false},
    {"DateSerial", "jet_dateserial", 3, 3, false, false},
    {"CDate", "jet_cdate", 1, 1, false, false},
    {"CVDate", "jet_cdate", 1, 1, false, false},
    {"CLng", "jet_clng", 1, 1, false, false},
    {"CInt", "jet_cint", 1, 1, false, false},
    {"CDbl", "jet_cdbl", 1, 1, false, false},
    {"CSng", "jet_cdbl", 1, 1, false, false},
    {"CCur", "jet_ccur", 1, 1, false, false},
    {"CBool", "jet_cbool", 1, 1, false, false},
    {"CStr", "jet_cstr", 1, 1, false, true},
    {"Left", "jet_left", 2, 2, false, true},
    {"Right", "jet_right", 2, 2, false, true},
    {"Mid", "jet_mid", 2, 3, false, true},
    {"Len", "jet_len", 1, 1, false, false},
    {"InStr", "jet_instr", 2, 4, false, false},
    {"UCase", "jet_ucase", 1, 1, false, true},
    {"LCase", "jet_lcase", 1, 1, false, true},
    {"Trim", "jet_trim", 1, 1, false, true},
    {"LTrim", "jet_ltrim", 1, 1, false, true},
    {"RTrim", "jet_rtrim", 1, 1, false, true},
    {"Space", "jet_space", 1, 1, false, true},
    {"Replace", "jet_replace", 3, 3, false, true},
    {"Abs", "abs", 1, 1, false, false},
    {"Int", "jet_int", 1, 1, false, false},
    {"Fix", "jet_fix", 1, 1, false, false},
    {"Sgn", "jet_sgn", 1, 1, false, false},
    {"Round", "jet_round", 1, 2, false, false},
    {"Sqr", "jet_sqr", 1, 1, false, false},
    {"Asc", "jet_asc", 1, 1, false, false},
    {"Chr", "jet_chr", 1, 1, false, true},
    {"Nz", "jet_nz", 1, 2, false, false},
    {"IsNumeric", "jet_isnumeric", 1, 1, false, false},
    {"IsDate", "jet_isdate", 1, 1, false, false},
    {"Count", "count", 1, 1, true, false},
    {"Sum", "sum", 1, 1, true, false},
    {"Avg", "avg", 1, 1, true, false},
    {"Min", "min", 1, 1, true, false},
    {"Max", "max", 1, 1, true, false},
};

// The name is taken by value so a trailing $ can be chopped: "Left$" and "left" both find the Left
// row. The hash is filled once, on the first call, from kFunctions under upper-cased keys. The
// function returns nullptr for any unknown name.
const FunctionInfo* findFunction(QString name)
{
    static const QHash<QString, const FunctionInfo*> table = [] {
        QHash<QString, const FunctionInfo*> h;
        for (const FunctionInfo& f : kFunctions)
            h.insert(QString::fromLatin1(f.jet).toUpper(), &f);
        return h;
    }();
    if (name.endsWith(u'$'))
        name.chop(1);
    return table.value(name.toUpper(), nullptr);
}

// Words that end an expression or a name list; never read as a column name
// when written bare.
bool isReserved(const QString& word)
{
    // The check ignores case, so "from", "From" and "FROM" are all reserved. A bracketed [From] is
    // a Name token and never reaches this check.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),  QStringLiteral("FROM"),       QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),   QStringLiteral("ORDER"),      QStringLiteral("HAVING"),
        QStringLiteral("BY"),      QStringLiteral("UNION"),      QStringLiteral("INTO"),
        QStringLiteral("AS"),      QStringLiteral("ON"),         QStringLiteral("JOIN"),
        QStringLiteral("INNER"),   QStringLiteral("LEFT"),       QStringLiteral("RIGHT"),
        QStringLiteral("OUTER"),   QStringLiteral("AND"),        QStringLiteral("OR"),
        QStringLiteral("NOT"),     QStringLiteral("XOR"),        QStringLiteral("EQV"),
        QStringLiteral("IMP"),     QStringLiteral("MOD"),        QStringLiteral("LIKE"),
        QStringLiteral("IS"),      QStringLiteral("IN"),         QStringLiteral("BETWEEN"),
        QStringLiteral("SET"),     QStringLiteral("VALUES"),     QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),     QStringLiteral("CREATE"),
        QStringLiteral("DROP"),    QStringLiteral("ALTER"),      QStringLiteral("TABLE"),
        QStringLiteral("INDEX"),   QStringLiteral("DISTINCT"),   QStringLiteral("DISTINCTROW"),
        QStringLiteral("TOP"),     QStringLiteral("ASC"),        QStringLiteral("DESC"),
        QStringLiteral("EXISTS"),  QStringLiteral("NULL"),       QStringLiteral("TRUE"),
        QStringLiteral("FALSE"),   QStringLiteral("YES"),        QStringLiteral("NO"),
        QStringLiteral("OFF"),     QStringLiteral("PARAMETERS"), QStringLiteral("WITH"),
        QStringLiteral("PERCENT"), QStringLiteral("ALL"),
    };
    return words.contains(word.toUpper());
}

// A single quote is doubled and the whole value is wrapped in quotes, so O'Brien becomes
// 'O''Brien'. The same text serves as SQL and as the error message spelling.
QString literalText(const QString& value)
{
    QString s = value;
    s.replace(u'\'', QLatin1String("''"));
    return u'\'' + s + u'\'';
}

// Seventeen significant digits are enough for a double to read back as the same value, so a date
// literal's serial keeps its full time fraction.
QString serialText(double serial)
{
    return QString::number(serial, 'g', 17);
}

// Example: an OR expression (kOr, 0) used under AND needs kAnd (1), so it becomes (x OR y). An AND
// expression under OR is left bare.
QString wrap(const Expr& e, int needed)
{
    return e.prec < needed ? u'(' + e.sql + u')' : e.sql;
}

// A qualifier with a path separator or a ';' (connect text), or one that ends in a known database
// file extension, is an external file to attach. Something like Sales stays a plain schema name.
// For example, "orders.mdb" gives true and "Sales" gives false.
bool looksLikeFile(const QString& qualifier)
{
    if (qualifier.contains(u'/') || qualifier.contains(u'\\') || qualifier.contains(u';'))
        return true;
    const QString lower = qualifier.toLower();
    return lower.endsWith(QLatin1String(".mdb")) || lower.endsWith(QLatin1String(".accdb")) ||
           lower.endsWith(QLatin1String(".db")) || lower.endsWith(QLatin1String(".sqlite"));
}

// Jet DDL type words and the declared types the layer reads back.
struct ColumnType
{
    // The declared column text for SQLite, plus flags that columnDefinition uses to avoid
    // repeating NOT NULL, PRIMARY KEY or UNIQUE that the type text already implies.
    QString sql;
    bool autoIncrement = false;
    bool yesNo = false;
    bool text = false;
};

// Walks the token list with one cursor (m_i) and writes results into the caller's Translation. The
// tokens and out must outlive it. statement() or expressionOnly() is called once per instance;
// parsing state such as m_parameters and m_out.attached builds up across the whole statement.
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
        // Reads past the end return the last token, the End token that ends every list, so
        // lookahead such as peek(1) never goes out of range.
        const int at = m_i + k;
        return at < m_t.size() ? m_t.at(at) : m_t.last();
    }
    const Token& take()
    {
        const Token& t = peek();
        // The cursor stops on the last token, so taking again at the end keeps returning End
        // instead of moving past the list.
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
    // Always throws, so callers can use it as the last statement of a branch with no return. The
    // message quotes the token at the cursor in Jet spelling; for example, a Name token Order
    // Details is shown as [Order Details]. The default code 3000 is the generic syntax error.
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
    // A ';' counts as the end, so a loop that stops at atEnd() leaves the separator for
    // statement() to accept.
    bool atEnd() const { return peek().kind == TokenKind::End || peek().isSymbol(";"); }

    // --- names
    bool isNameToken(const Token& t) const
    {
        // A bracketed name is always a name. A bare word is a name only when it is not reserved,
        // so a bare WHERE ends a list instead of being read as an alias.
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
        // After a '.' or '!', any word is accepted, even a reserved one. Only the last part is
        // kept: T.Col gives Col, and a.b.c gives c.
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

    // name is the bare table name; sql is its quoted SQLite spelling, including the schema when
    // there is one.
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

// ---------------------------------------------------------------- names

Translator::TableName Translator::tableName()
{
    // A two-part name X.T treats X as a file to attach when looksLikeFile says so, and otherwise
    // as a written schema. A trailing IN clause may then give the file instead. The qualifier and
    // IN cannot both be used.
    TableName t;
    const QString first = takeName("a table name");
    if (peek().isSymbol(".") || peek().isSymbol("!")) {
        take();
        const Token& second = take();
        if (second.kind != TokenKind::Name && second.kind != TokenKind::Word)
            fail(QStringLiteral("expected a table name"));
        t.name = second.text;
        t.schema = looksLikeFile(first) ? attach(first, QString()) : first;
    } else {
        t.name = first;
    }
    inClause(&t);
    // Example: Orders with schema jetin1 becomes "jetin1"."Orders"; without a schema it is just
    // "Orders".
    t.sql = t.schema.isEmpty() ? sqliteName(t.name) : sqliteName(t.schema) + u'.' + sqliteName(t.name);
    return t;
}

// IN 'file' ['type;'] after a table name: the table lives in another file.
void Translator::inClause(TableName* table)
{
    // Without IN this does nothing. The path may be written as a string or a bracketed name. An
    // optional second string or name is the connect text handed to attach.
    if (!peek().isWord("IN"))
        return;
    take();
    const Token& path = take();
    if (path.kind != TokenKind::String && path.kind != TokenKind::Name)
        fail(QStringLiteral("expected a file name after IN"));
    QString connect;
    if (peek().kind == TokenKind::String || peek().kind == TokenKind::Name)
        connect = take().text;
    // The check comes after the clause has been read, so the error points past the IN clause, not
    // at its start.
    if (!table->schema.isEmpty())
        fail(QStringLiteral("a table cannot have both a qualifier and IN"));
    table->schema = attach(path.text, connect);
}

// Registers an external file and returns its schema alias. Accepts a plain
// path, "type;DATABASE=path" and ";DATABASE=path" forms; a password in the
// connect text is not carried (the layer opens files with its own setting).
QString Translator::attach(const QString& pathText, const QString& connectText)
{
    // Splits on ';' whichever of the two texts holds one. The part before the first ';' is kept as
    // the connect type, and a DATABASE= part supplies the path (mid(9) skips the nine characters
    // of "DATABASE="). For example, ";DATABASE=a.db" gives an empty connect and the path a.db.
    QString path = pathText;
    QString connect;
    const QString both = pathText.contains(u';') ? pathText : connectText;
    if (both.contains(u';')) {
        const QStringList parts = both.split(u';');
        connect = parts.first().trimmed();
        for (const QString& p : parts) {
            if (p.trimmed().startsWith(QLatin1String("DATABASE="), Qt::CaseInsensitive))
                path = p.trimmed().mid(9);
        }
        // When the path text itself held a ';' but no part gave a DATABASE=, the path is still the
        // whole connect string and cannot name a file, so this is an error.
        if (both == pathText && path == pathText)
            fail(QStringLiteral("no DATABASE= in the external file text"));
    }
    if (path.isEmpty())
        fail(QStringLiteral("empty external file name"));
    // A file already attached with the same path and connect text reuses its alias, so two
    // references to one file in a statement share a schema.
    for (const AttachedFile& a : m_out.attached) {
        if (a.path == path && a.connect == connect)
            return a.alias;
    }
    AttachedFile a;
    // Aliases are numbered in order of first use: jetin1, jetin2, and so on.
    a.alias = QStringLiteral("jetin%1").arg(m_out.attached.size() + 1);
    a.path = path;
    a.connect = connect;
    m_out.attached.append(a);
    return a.alias;
}

// ---------------------------------------------------------------- expressions

Expr Translator::expr()
{
    // The entry for a full expression, starting at the loosest level (OR). Each level below calls
    // the next tighter one, so the call depth follows Jet's precedence order.
    return orExpr();
}

Expr Translator::orExpr()
{
    // The chain is left-associative: the right operand needs kOr + 1, so a grouped a OR (b OR c)
    // keeps its parentheses while a OR b OR c prints flat.
    Expr left = andExpr();
    for (;;) {
        if (acceptWord("OR")) {
            Expr right = andExpr();
            left = Expr{wrap(left, kOr) + QLatin1String(" OR ") + wrap(right, kOr + 1), kOr};
        } else if (peek().isWord("XOR") || peek().isWord("EQV") || peek().isWord("IMP")) {
            // These Jet logical operators are rejected with a clear message instead of being read
            // as column names, which would fail later with a less helpful error.
            fail(QStringLiteral("the operator %1 is not supported").arg(peek().text.toUpper()));
        } else {
            return left;
        }
    }
}

Expr Translator::andExpr()
{
    Expr left = notExpr();
    while (acceptWord("AND")) {
        Expr right = notExpr();
        left = Expr{wrap(left, kAnd) + QLatin1String(" AND ") + wrap(right, kAnd + 1), kAnd};
    }
    return left;
}

// NOT recurses into itself, so NOT NOT x works. Its operand is wrapped only when it binds looser
// than NOT, such as an AND expression.
Expr Translator::notExpr()
{
    if (acceptWord("NOT")) {
        Expr inner = notExpr();
        return Expr{QLatin1String("NOT ") + wrap(inner, kNot), kNot};
    }
    return comparison();
}

// Comparisons loop, so the result of one can be the left side of the next, such as IS NULL after
// =. Operands come from concat, so & binds tighter than any comparison, as in Jet.
Expr Translator::comparison()
{
    Expr left = concat();
    for (;;) {
        const Token& t = peek();
        if (t.kind == TokenKind::Symbol && (t.text == u"=" || t.text == u"<>" || t.text == u"<" ||
                                            t.text == u">" || t.text == u"<=" || t.text == u">=")) {
            const QString op = take().text;
            Expr right = concat();
            // = and <> map to SQLite's looser equality level, and the others to the relation
            // level. The right operand needs one level more, so a = (b = c) keeps its parentheses.
            const int prec = (op == u"=" || op == u"<>") ? kEquality : kRelation;
            QString sql = wrap(left, prec) + u' ' + op + u' ' + wrap(right, prec + 1);
            // Jet compares texts without regard to case; columns carry
            // NOCASE themselves, other texts need it said.
            if ((left.text || right.text) && !left.column && !right.column)
                sql += QLatin1String(" COLLATE NOCASE");
            left = Expr{sql, prec};
            continue;
        }
        if (t.isWord("IS")) {
            take();
            const bool negated = acceptWord("NOT");
            expectWord("NULL");
            left = Expr{wrap(left, kEquality) +
                            (negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL")),
                        kEquality};
            continue;
        }
        bool negated = false;
        // NOT is taken here only when LIKE, IN or BETWEEN follows. Any other NOT is left for
        // notExpr, which sits above this level.
        if (t.isWord("NOT") &&
            (peek(1).isWord("LIKE") || peek(1).isWord("IN") || peek(1).isWord("BETWEEN"))) {
            take();
            negated = true;
        }
        if (acceptWord("LIKE")) {
            Expr pattern = concat();
            // The pattern comes first in the call: x LIKE 'a*' becomes jet_like('a*', x). Neither
            // argument needs parentheses because commas separate them.
            const QString call =
                QLatin1String("jet_like(") + pattern.sql + QLatin1String(", ") + left.sql + u')';
            // A plain LIKE is a call and binds as kPrimary. NOT LIKE puts NOT in front of the
            // call, so it is given NOT's level.
            left = negated ? Expr{QLatin1String("NOT ") + call, kNot} : Expr{call, kPrimary};
            continue;
        }
        if (acceptWord("BETWEEN")) {
            // The bounds are parsed from the concat level, so the AND between them is taken as the
            // separator and not as a logical AND.
            Expr low = concat();
            expectWord("AND");
            Expr high = concat();
            left = Expr{wrap(left, kEquality + 1) +
                            (negated ? QLatin1String(" NOT BETWEEN ") : QLatin1String(" BETWEEN ")) +
                            wrap(low, kEquality + 1) + QLatin1String(" AND ") + wrap(high, kEquality + 1),
                        kEquality};
            continue;
        }
        if (acceptWord("IN")) {
            // The '(' is consumed before the choice is made. subquery() reads through the closing
            // ')' itself, while a value list needs it read here.
            expectSymbol("(");
            QString list;
            if (peek().isWord("SELECT"))
                list = subquery();
            else {
                list = u'(' + exprList();
                expectSymbol(")");
                list += u')';
            }
            left = Expr{wrap(left, kEquality + 1) +
                            (negated ? QLatin1String(" NOT IN ") : QLatin1String(" IN ")) + list,
                        kEquality};
            continue;
        }
        if (negated)
            fail(QStringLiteral("expected LIKE, IN or BETWEEN after NOT"));
        return left;
    }
}

// Operands of & are flattened into one variadic call: a & b & c gives jet_concat(a, b, c). The
// result is marked text and kPrimary. The operands are not wrapped because commas separate them.
Expr Translator::concat()
{
    Expr first = additive();
    if (!peek().isSymbol("&"))
        return first;
    QString sql = QLatin1String("jet_concat(") + first.sql;
    while (acceptSymbol("&"))
        sql += QLatin1String(", ") + additive().sql;
    sql += u')';
    return Expr{sql, kPrimary, false, true};
}

// + and - sit above MOD in Jet, so each operand comes from modulo(). The right operand needs kAdd
// + 1: a - (b - c) keeps its parentheses.
Expr Translator::additive()
{
    Expr left = modulo();
    for (;;) {
        if (peek().isSymbol("+") || peek().isSymbol("-")) {
            const QString op = take().text;
            Expr right = modulo();
            left = Expr{wrap(left, kAdd) + u' ' + op + u' ' + wrap(right, kAdd + 1), kAdd};
        } else {
            return left;
        }
    }
}

// MOD becomes SQLite's %, which binds at the same level as *. Jet binds * tighter than MOD, so in
// a MOD b * c the right side is printed as (b * c).
Expr Translator::modulo()
{
    Expr left = intDivision();
    while (acceptWord("MOD")) {
        Expr right = intDivision();
        left = Expr{wrap(left, kMul) + QLatin1String(" % ") + wrap(right, kMul + 1), kMul};
    }
    return left;
}

Expr Translator::intDivision()
{
    Expr left = multiplicative();
    while (acceptSymbol("\\")) {
        Expr right = multiplicative();
        // Jet rounds both operands, then divides without remainder.
        left = Expr{QLatin1String("(jet_clng(") + left.sql + QLatin1String(") / jet_clng(") + right.sql +
                        QLatin1String("))"),
                    kPrimary};
    }
    return left;
}

// * and / share a level and are read left to right from unary() operands. Their right operands
// need kMul + 1, so a / (b * c) keeps its grouping.
Expr Translator::multiplicative()
{
    Expr left = unary();
    for (;;) {
        if (acceptSymbol("*")) {
            Expr right = unary();
            left = Expr{wrap(left, kMul) + QLatin1String(" * ") + wrap(right, kMul + 1), kMul};
        } else if (acceptSymbol("/")) {
            Expr right = unary();
            // Jet's / never truncates; SQLite's does for two integers.
            left = Expr{QLatin1String("CAST(") + left.sql + QLatin1String(" AS REAL) / ") +
                            wrap(right, kMul + 1),
                        kMul};
        } else {
            return left;
        }
    }
}

// A sign applies to a power expression, so -2 ^ 2 gives -jet_pow(2, 2), the negated square, as in
// Jet.
Expr Translator::unary()
{
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        const QString op = take().text;
        Expr inner = unary();
        QString operand = wrap(inner, kUnary);
        // Example: - -x. The inner text is -x, so a space is inserted and the result prints as -
        // -x.
        if (operand.startsWith(u'-') || operand.startsWith(u'+'))
            operand.prepend(u' '); // "--" would open an SQL comment
        return Expr{op + operand, kUnary};
    }
    return power();
}

// The chain is left-associative: 2 ^ 3 ^ 2 becomes jet_pow(jet_pow(2, 3), 2). Each base is a
// primary, so a sign in front of a base is handled by unary() above.
Expr Translator::power()
{
    Expr left = primary();
    while (acceptSymbol("^")) {
        Expr right;
        // A single sign directly after ^ belongs to the exponent: 2 ^ -1 gives jet_pow(2, -1). The
        // exponent is then one primary, so 2 ^ -x ^ y does not nest the sign over the second
        // power.
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const QString op = take().text;
            Expr operand = primary();
            right = Expr{op + wrap(operand, kUnary), kUnary};
        } else {
            right = primary();
        }
        left = Expr{QLatin1String("jet_pow(") + left.sql + QLatin1String(", ") + right.sql + u')', kPrimary};
    }
    return left;
}

// Items are joined with commas without wrapping, because a comma-separated list already delimits
// each item.
QString Translator::exprList()
{
    QString list = expr().sql;
    while (acceptSymbol(","))
        list += QLatin1String(", ") + expr().sql;
    return list;
}

// Called with the '(' already taken and SELECT next. The aggregate flag of the enclosing query is
// saved and restored, so a count(*) inside a subquery does not mark the outer query as grouped.
// The inner SelectParts are discarded, and INTO is refused.
QString Translator::subquery()
{
    const bool outerAggregate = m_aggregate;
    SelectParts ignored;
    const QString sql = select(&ignored, false);
    m_aggregate = outerAggregate;
    expectSymbol(")");
    return u'(' + sql + u')';
}

Expr Translator::primary()
{
    const Token& t = peek();
    switch (t.kind) {
    // Numbers pass through in the tokenizer's spelling.
    case TokenKind::Number:
        take();
        return Expr{t.text};
    case TokenKind::String: {
        take();
        Expr e{literalText(t.text), kPrimary, false, true};
        e.stringLiteral = true;
        e.literal = t.text;
        return e;
    }
    // A #...# date literal becomes its serial number as a plain numeric literal, using the value
    // the tokenizer already computed.
    case TokenKind::Date:
        take();
        return Expr{serialText(t.serial)};
    case TokenKind::Parameter:
        take();
        // PARAMETERS names are numbered ?1, ?2 and so on. An anonymous ? next to them would
        // collide with that numbering, so the two styles are kept apart. Each ? adds one to
        // parameterCount.
        if (!m_parameters.isEmpty())
            fail(QStringLiteral("'?' cannot be mixed with PARAMETERS"));
        ++m_out.parameterCount;
        return Expr{QStringLiteral("?")};
    case TokenKind::Symbol:
        if (t.isSymbol("(")) {
            take();
            if (peek().isWord("SELECT"))
                return Expr{subquery()};
            Expr inner = expr();
            expectSymbol(")");
            // The text flag is carried through, so ('a' & x) = y still gets COLLATE NOCASE. The
            // column flag is dropped, so a parenthesised column is no longer treated as one.
            return Expr{u'(' + inner.sql + u')', kPrimary, false, inner.text};
        }
        fail(QStringLiteral("expected an expression"));
    case TokenKind::Name:
        return nameChain();
    case TokenKind::Word: {
        const QString upper = t.text.toUpper();
        // Jet's yes/no words become -1 and 0, matching the -1 that IsNull produces. ON is only
        // read as True here, in expression position.
        if (upper == u"TRUE" || upper == u"YES" || upper == u"ON") {
            take();
            return Expr{QStringLiteral("-1")}; // Jet's True
        }
        if (upper == u"FALSE" || upper == u"NO" || upper == u"OFF") {
            take();
            return Expr{QStringLiteral("0")};
        }
        if (upper == u"NULL") {
            take();
            return Expr{QStringLiteral("NULL")};
        }
        if (upper == u"EXISTS") {
            take();
            expectSymbol("(");
            if (!peek().isWord("SELECT"))
                fail(QStringLiteral("expected SELECT after EXISTS ("));
            return Expr{QLatin1String("EXISTS ") + subquery()};
        }
        // Left( Right( Asc( are functions although LEFT, RIGHT and ASC are keywords.
        if (peek(1).isSymbol("(") && (!isReserved(t.text) || findFunction(t.text))) {
            take();
            return function(t);
        }
        // A bare reserved word here is out of place, such as FROM where an expression is due.
        if (isReserved(t.text))
            fail(QStringLiteral("expected an expression"));
        return nameChain();
    }
    case TokenKind::End:
        fail(QStringLiteral("unexpected end of statement"));
    }
    fail(QStringLiteral("expected an expression"));
}

Expr Translator::nameChain()
{
    const Token& first = take();
    if (first.kind == TokenKind::Name || first.kind == TokenKind::Word) {
        if (!peek().isSymbol(".") && !peek().isSymbol("!")) {
            const int parameter = m_parameters.value(first.text.toUpper(), 0);
            if (parameter > 0)
                return Expr{QStringLiteral("?%1").arg(parameter)};
        }
    }
    QString sql = sqliteName(first.text);
    // '!' is read like '.', so Forms!x and T.x print alike. Each part is quoted separately: T.x
    // becomes "T"."x".
    while (peek().isSymbol(".") || peek().isSymbol("!")) {
        take();
        const Token& part = take();
        // T.* ends the chain at once and is not flagged as a column, so it never counts as one for
        // collation checks.
        if (part.isSymbol("*")) {
            sql += QLatin1String(".*");
            return Expr{sql};
        }
        // After a qualifier every word is a name ([TYPES].Group, [Varieties].Date).
        if (part.kind != TokenKind::Name && part.kind != TokenKind::Word)
            fail(QStringLiteral("expected a name after '.'"));
        sql += u'.' + sqliteName(part.text);
    }
    return Expr{sql, kPrimary, true};
}

// Called with the name token taken and '(' next. IIf and IsNull are rewritten here. Every other
// name must be in kFunctions, and its argument count is checked against the row before the call is
// built.
Expr Translator::function(const Token& nameToken)
{
    QString name = nameToken.text;
    if (name.endsWith(u'$'))
        name.chop(1);
    const QString upper = name.toUpper();
    expectSymbol("(");

    // COUNT(*) is matched with two tokens of lookahead. Any other '*' argument would fail in
    // expr() as a missing expression.
    if (upper == u"COUNT" && peek().isSymbol("*") && peek(1).isSymbol(")")) {
        take();
        take();
        m_aggregate = true;
        return Expr{QStringLiteral("count(*)")};
    }

    QList<Expr> args;
    if (!peek().isSymbol(")")) {
        args.append(expr());
        while (acceptSymbol(","))
            args.append(expr());
    }
    expectSymbol(")");

    // The result is text only when both branches are text, so a comparison against it gets NOCASE
    // only then.
    if (upper == u"IIF") {
        if (args.size() != 3)
            fail(QStringLiteral("IIf takes 3 arguments"));
        // CASE evaluates only the branch it takes, as Jet's IIf in a query does.
        return Expr{QLatin1String("(CASE WHEN ") + args[0].sql + QLatin1String(" THEN ") + args[1].sql +
                        QLatin1String(" ELSE ") + args[2].sql + QLatin1String(" END)"),
                    kPrimary, false, args[1].text && args[2].text};
    }
    if (upper == u"ISNULL") {
        if (args.size() != 1)
            fail(QStringLiteral("IsNull takes 1 argument"));
        // The result is Jet's -1 for true and 0 for false, instead of SQLite's 1. The argument
        // needs more than the IS level, so IsNull(a = b) prints as (a = b) IS NULL.
        return Expr{QLatin1String("(CASE WHEN ") + wrap(args[0], kEquality + 1) +
                    QLatin1String(" IS NULL THEN -1 ELSE 0 END)")};
    }

    const FunctionInfo* info = findFunction(name);
    if (!info)
        throw SqlError(3085, QStringLiteral("Undefined function '%1' in expression.").arg(nameToken.text));
    if (args.size() < info->minArgs || args.size() > info->maxArgs)
        fail(QStringLiteral("wrong number of arguments to %1").arg(nameToken.text));
    // Any aggregate call, even inside a WHERE, marks this SELECT level as aggregated, which makes
    // it not keysetable.
    if (info->aggregate)
        m_aggregate = true;
    QString sql = QLatin1String(info->sqlite) + u'(';
    for (int k = 0; k < args.size(); ++k) {
        if (k)
            sql += QLatin1String(", ");
        sql += args[k].sql;
    }
    sql += u')';
    return Expr{sql, kPrimary, false, info->text};
}

// ---------------------------------------------------------------- SELECT

QString Translator::select(SelectParts* parts, bool allowInto)
{
    // Each SELECT level starts with a clean aggregate flag and restores the caller's flag on exit,
    // so nested queries do not leak their aggregates outward or inward.
    const bool outerAggregate = m_aggregate;
    m_aggregate = false;
    bool plain = true;
    QString sql = selectCore(parts, allowInto, &plain);
    bool compound = false;
    // Later UNION members get their own throwaway SelectParts, so columns, tables and TOP are
    // recorded from the first member only. plain is left to describe the first member's FROM.
    while (peek().isWord("UNION")) {
        take();
        const bool all = acceptWord("ALL");
        SelectParts other;
        bool otherPlain = true;
        sql += all ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
        sql += selectCore(&other, false, &otherPlain);
        compound = true;
    }
    // ORDER BY is read after every UNION member, so it orders the whole compound result, and LIMIT
    // follows it.
    if (peek().isWord("ORDER")) {
        take();
        expectWord("BY");
        parts->orderBy = orderList();
        sql += QLatin1String(" ORDER BY ") + parts->orderBy;
    }
    if (!parts->limit.isEmpty())
        sql += QLatin1String(" LIMIT ") + parts->limit;
    // A result is keysetable only for one simple SELECT over named tables: no subquery in FROM, no
    // UNION, DISTINCT, GROUP BY, HAVING, aggregate or TOP. For example, SELECT * FROM T WHERE x >
    // 1 qualifies, and SELECT DISTINCT x FROM T does not.
    parts->keysetable = plain && !compound && !parts->distinct && parts->groupBy.isEmpty() &&
                        parts->having.isEmpty() && !m_aggregate && parts->limit.isEmpty() &&
                        !parts->tables.isEmpty();
    m_aggregate = outerAggregate;
    return sql;
}

QString Translator::selectCore(SelectParts* parts, bool allowInto, bool* plainFrom)
{
    // DISTINCTROW is accepted and dropped, and ALL is accepted and dropped. Only DISTINCT is
    // recorded and printed.
    expectWord("SELECT");
    if (acceptWord("DISTINCT"))
        parts->distinct = true;
    else if (!acceptWord("DISTINCTROW"))
        acceptWord("ALL"); // DISTINCTROW: rows are whole table rows already

    QString topCount;
    bool percent = false;
    // TOP needs a number token. Its value is kept as text until the end of the core, where it
    // becomes parts->limit.
    if (acceptWord("TOP")) {
        const Token& n = take();
        if (n.kind != TokenKind::Number)
            fail(QStringLiteral("expected a number after TOP"));
        topCount = n.text;
        percent = acceptWord("PERCENT");
    }

    // Select list.
    QString columns;
    for (;;) {
        if (!columns.isEmpty())
            columns += QLatin1String(", ");
        if (acceptSymbol("*")) {
            columns += u'*';
        } else {
            Expr e = expr();
            columns += e.sql;
            // An alias may be a name, a word or a string. All three are printed as a quoted SQLite
            // name, so AS 'Total' becomes AS "Total".
            if (acceptWord("AS")) {
                const Token& alias = take();
                if (alias.kind != TokenKind::Name && alias.kind != TokenKind::Word &&
                    alias.kind != TokenKind::String)
                    fail(QStringLiteral("expected a name after AS"));
                columns += QLatin1String(" AS ") + sqliteName(alias.text);
            }
        }
        if (!acceptSymbol(","))
            break;
    }
    parts->columns = columns;

    // Jet's INTO sits between the select list and FROM. It only changes the statement kind and
    // target, and is never written into the SELECT text.
    if (peek().isWord("INTO")) {
        if (!allowInto)
            fail(QStringLiteral("INTO is not allowed here"));
        take();
        TableName target = tableName();
        m_out.kind = StatementKind::SelectInto;
        m_out.intoTable = target.name;
        m_out.intoSchema = target.schema;
    }

    QString sql = QLatin1String("SELECT ");
    if (parts->distinct)
        sql += QLatin1String("DISTINCT ");
    sql += columns;

    // A SELECT without FROM is never plain, and so never keysetable.
    if (acceptWord("FROM")) {
        parts->from = fromList(&parts->tables, plainFrom);
        sql += QLatin1String(" FROM ") + parts->from;
    } else {
        *plainFrom = false;
    }
    if (acceptWord("WHERE")) {
        parts->where = expr().sql;
        sql += QLatin1String(" WHERE ") + parts->where;
    }
    if (peek().isWord("GROUP")) {
        take();
        expectWord("BY");
        QString list;
        do {
            if (!list.isEmpty())
                list += QLatin1String(", ");
            Expr e = expr();
            list += e.sql;
            // Text expressions that are not columns group without regard to case, as in Jet
            // comparisons. Columns already carry NOCASE.
            if (!e.column && e.text)
                list += QLatin1String(" COLLATE NOCASE");
        } while (acceptSymbol(","));
        parts->groupBy = list;
        sql += QLatin1String(" GROUP BY ") + list;
    }
    if (acceptWord("HAVING")) {
        parts->having = expr().sql;
        sql += QLatin1String(" HAVING ") + parts->having;
    }
    if (!topCount.isEmpty()) {
        if (percent) {
            // Jet rounds a percentage of rows up.
            QString count = QLatin1String("(SELECT (count(*) * ") + topCount + QLatin1String(" + 99) / 100");
            if (!parts->from.isEmpty())
                count += QLatin1String(" FROM ") + parts->from;
            if (!parts->where.isEmpty())
                count += QLatin1String(" WHERE ") + parts->where;
            parts->limit = count + u')';
        } else {
            parts->limit = topCount;
        }
    }
    return sql;
}

// Each sort key follows the same NOCASE rule as GROUP BY. ASC or DESC is copied when written, and
// otherwise left to SQLite's default.
QString Translator::orderList()
{
    QString list;
    do {
        if (!list.isEmpty())
            list += QLatin1String(", ");
        Expr e = expr();
        list += e.sql;
        if (!e.column && e.text)
            list += QLatin1String(" COLLATE NOCASE");
        if (acceptWord("DESC"))
            list += QLatin1String(" DESC");
        else if (acceptWord("ASC"))
            list += QLatin1String(" ASC");
    } while (acceptSymbol(","));
    return list;
}

// Comma-separated items become SQLite's comma join. Every named table on either side is appended
// to refs in the order written.
QString Translator::fromList(QList<TableRef>* refs, bool* plain)
{
    QString sql = tableItem(refs, plain);
    while (acceptSymbol(","))
        sql += QLatin1String(", ") + tableItem(refs, plain);
    return sql;
}

// Joins chain left to right: A INNER JOIN B ON x LEFT JOIN C ON y prints in the same order. OUTER
// is accepted only after LEFT or RIGHT. A bare JOIN is rejected, and every join needs ON.
QString Translator::tableItem(QList<TableRef>* refs, bool* plain)
{
    QString sql = tablePrimary(refs, plain);
    for (;;) {
        QString join;
        if (acceptWord("INNER"))
            join = QStringLiteral(" INNER JOIN ");
        else if (acceptWord("LEFT"))
            join = QStringLiteral(" LEFT JOIN ");
        else if (acceptWord("RIGHT"))
            join = QStringLiteral(" RIGHT JOIN ");
        else if (peek().isWord("JOIN"))
            fail(QStringLiteral("JOIN needs INNER, LEFT or RIGHT"));
        else
            return sql;
        if (join != QLatin1String(" INNER JOIN "))
            acceptWord("OUTER");
        expectWord("JOIN");
        const QString right = tablePrimary(refs, plain);
        expectWord("ON");
        const Expr on = expr();
        sql += join + right + QLatin1String(" ON ") + on.sql;
    }
}

// A parenthesised item is either a derived table, which may take an alias and makes the FROM not
// plain, or a nested join, which is kept in parentheses.
QString Translator::tablePrimary(QList<TableRef>* refs, bool* plain)
{
    if (acceptSymbol("(")) {
        if (peek().isWord("SELECT")) {
            *plain = false;
            QString sql = subquery();
            acceptWord("AS");
            if (isNameToken(peek()))
                sql += QLatin1String(" AS ") + sqliteName(take().text);
            return sql;
        }
        const QString inner = tableItem(refs, plain);
        expectSymbol(")");
        return u'(' + inner + u')';
    }
    TableName t = tableName();
    TableRef ref;
    ref.name = t.name;
    ref.schema = t.schema;
    // Without an alias, the table's own name is its alias. An alias may be written with or without
    // AS, as long as it is not a reserved word.
    ref.alias = t.name;
    QString sql = t.sql;
    const bool hasAs = acceptWord("AS");
    if (hasAs || isNameToken(peek())) {
        ref.alias = takeName("an alias");
        sql += QLatin1String(" AS ") + sqliteName(ref.alias);
    }
    refs->append(ref);
    return sql;
}

// ---------------------------------------------------------------- other DML

void Translator::parameters()
{
    // PARAMETERS [name] type [, ...];  Each name becomes ?n in declaration order.
    do {
        // Names are matched without regard to case, and numbered from 1 in declaration order. A
        // repeated name is an error, not a second number.
        const QString name = takeName("a parameter name");
        if (m_parameters.contains(name.toUpper()))
            fail(QStringLiteral("parameter %1 declared twice").arg(name));
        m_parameters.insert(name.toUpper(), m_parameters.size() + 1);
        // The type is a single word that is skipped, not checked. An optional (n) size after it is
        // also read and ignored.
        if (peek().kind != TokenKind::Word)
            fail(QStringLiteral("expected a parameter type"));
        take();
        if (acceptSymbol("(")) {
            if (take().kind != TokenKind::Number)
                fail(QStringLiteral("expected a size"));
            expectSymbol(")");
        }
    } while (acceptSymbol(","));
    // The declarations must end with ';' before the statement itself starts. parameterCount is set
    // to the number of names.
    expectSymbol(";");
    m_out.parameterCount = m_parameters.size();
}

void Translator::insertStatement()
{
    expectWord("INTO");
    TableName target = tableName();
    m_out.kind = StatementKind::Insert;
    m_out.table = target.name;
    QString sql = QLatin1String("INSERT INTO ") + target.sql;
    QStringList columns;
    // A '(' followed by SELECT starts a parenthesised query, not a column list. Qualifiers on
    // listed columns are dropped by takeColumnName.
    if (peek().isSymbol("(") && !peek(1).isWord("SELECT")) {
        take();
        do
            columns.append(takeColumnName());
        while (acceptSymbol(","));
        expectSymbol(")");
        QStringList quoted;
        for (const QString& c : columns)
            quoted.append(sqliteName(c));
        sql += QLatin1String(" (") + quoted.join(QLatin1String(", ")) + u')';
    }
    if (acceptWord("VALUES")) {
        expectSymbol("(");
        QStringList values;
        do {
            const Expr e = expr();
            // Each value is matched to the column at the same position. QStringList::value returns
            // an empty string when there is no column list, or more values than columns, and
            // assigned() then leaves the value as written. Tables in attached files are never
            // converted.
            values.append(target.schema.isEmpty() ? assigned(target.name, columns.value(values.size()), e)
                                                  : e.sql);
        } while (acceptSymbol(","));
        sql += QLatin1String(" VALUES (") + values.join(QLatin1String(", ")) + u')';
        expectSymbol(")");
    } else if (peek().isWord("SELECT") || peek().isSymbol("(")) {
        const bool parenthesised = acceptSymbol("(");
        SelectParts parts;
        sql += u' ' + select(&parts, false);
        if (parenthesised)
            expectSymbol(")");
    } else {
        fail(QStringLiteral("expected VALUES or SELECT"));
    }
    m_out.sql = sql;
}

// The target may have an alias; any name token other than SET counts as one. Each INNER JOIN table
// becomes a FROM entry of SQLite's UPDATE, and its ON condition moves into WHERE.
void Translator::updateStatement()
{
    // UPDATE T SET ... or UPDATE A INNER JOIN B ON c SET ... (the second as
    // SQLite's UPDATE ... FROM, which changes rows of A only, as Jet does
    // for a join whose SET names columns of A).
    TableName target = tableName();
    QString targetAlias = target.name;
    if (acceptWord("AS") || (isNameToken(peek()) && !peek().isWord("SET")))
        targetAlias = takeName("an alias");
    QStringList joined;
    QStringList joinConditions;
    while (acceptWord("INNER")) {
        expectWord("JOIN");
        TableName other = tableName();
        QString otherSql = other.sql;
        if (acceptWord("AS") || (isNameToken(peek()) && !peek().isWord("ON")))
            otherSql += QLatin1String(" AS ") + sqliteName(takeName("an alias"));
        expectWord("ON");
        joined.append(otherSql);
        // Each ON condition is wrapped at AND level, because all conditions are joined with AND: a
        // = b OR c becomes (a = b OR c).
        joinConditions.append(wrap(expr(), kAnd));
    }
    if (peek().isWord("LEFT") || peek().isWord("RIGHT"))
        fail(QStringLiteral("UPDATE over an outer join is not supported"));
    expectWord("SET");
    m_out.kind = StatementKind::Update;
    m_out.table = target.name;
    QString sql = QLatin1String("UPDATE ") + target.sql;
    if (targetAlias != target.name)
        sql += QLatin1String(" AS ") + sqliteName(targetAlias);
    sql += QLatin1String(" SET ");
    bool first = true;
    do {
        // A qualified SET column must name the target table or its alias. The qualifier is then
        // dropped, because SQLite's SET takes bare column names.
        QString column = takeName("a column name");
        if (peek().isSymbol(".") || peek().isSymbol("!")) {
            if (column.compare(target.name, Qt::CaseInsensitive) != 0 &&
                column.compare(targetAlias, Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("only columns of %1 can be set").arg(target.name));
            take();
            const Token& part = take();
            if (part.kind != TokenKind::Name && part.kind != TokenKind::Word)
                fail(QStringLiteral("expected a column name"));
            column = part.text;
        }
        expectSymbol("=");
        const Expr value = expr();
        if (!first)
            sql += QLatin1String(", ");
        first = false;
        // Example: UPDATE A INNER JOIN B ON A.id = B.id SET A.x = B.y gives UPDATE "A" SET "x" =
        // "B"."y" FROM "B" WHERE "A"."id" = "B"."id".
        sql += sqliteName(column) + QLatin1String(" = ") +
               (target.schema.isEmpty() ? assigned(target.name, column, value) : value.sql);
    } while (acceptSymbol(","));
    if (!joined.isEmpty())
        sql += QLatin1String(" FROM ") + joined.join(QLatin1String(", "));
    QStringList conditions = joinConditions;
    if (acceptWord("WHERE"))
        conditions.append(joined.isEmpty() ? expr().sql : wrap(expr(), kAnd));
    if (!conditions.isEmpty())
        sql += QLatin1String(" WHERE ") + conditions.join(QLatin1String(" AND "));
    m_out.sql = sql;
}

// Whatever comes before FROM (*, T.* or a table name) only describes all columns and is skipped.
// The table named after FROM is the one rows are deleted from.
void Translator::deleteStatement()
{
    // DELETE [*] FROM T, DELETE T.* FROM T, DELETE FROM T.
    if (acceptSymbol("*")) {
    } else if (!peek().isWord("FROM")) {
        const QString named = takeName("a table name");
        if (acceptSymbol(".") || acceptSymbol("!"))
            expectSymbol("*");
        Q_UNUSED(named);
    }
    expectWord("FROM");
    TableName target = tableName();
    // The check comes after the table name, so the error points at the join word or comma that
    // follows it.
    if (peek().isWord("INNER") || peek().isWord("LEFT") || peek().isWord("RIGHT") || peek().isSymbol(","))
        fail(QStringLiteral("DELETE over a join is not supported"));
    m_out.kind = StatementKind::Delete;
    m_out.table = target.name;
    QString sql = QLatin1String("DELETE FROM ") + target.sql;
    if (acceptWord("WHERE"))
        sql += QLatin1String(" WHERE ") + expr().sql;
    m_out.sql = sql;
}

// A date text assigned to a DATETIME column is stored as its serial, as Jet
// converts it; anything else goes in as written.
QString Translator::assigned(const QString& table, const QString& column, const Expr& value) const
{
    // This applies only to a string literal assigned to a named column when the caller supplied a
    // columnType lookup. In every other case the translated text is returned unchanged.
    if (!value.stringLiteral || column.isEmpty() || !m_options || !m_options->columnType)
        return value.sql;
    const QString type = m_options->columnType(table, column);
    double serial = 0;
    // The declared type is matched by prefix without regard to case. A text that parseDateText
    // cannot read stays a string, exactly as written.
    if (type.startsWith(QLatin1String("DATETIME"), Qt::CaseInsensitive) &&
        parseDateText(value.literal, &serial))
        return serialText(serial);
    return value.sql;
}

// ---------------------------------------------------------------- DDL

ColumnType Translator::columnType(bool inAlter)
{
    // The type word is upper-cased once and compared against each known spelling. Any size in
    // parentheses is read by readSize, whether or not that type uses it.
    if (peek().kind != TokenKind::Word)
        fail(QStringLiteral("expected a field type"));
    const QString word = take().text.toUpper();
    int size = -1;
    // Reads an optional (n) or (seed, step). The number is kept only when allowed; for AutoNumber
    // the seed and step are read and dropped.
    auto readSize = [&](bool allowed) {
        if (!peek().isSymbol("("))
            return;
        take();
        const Token& n = take();
        if (n.kind != TokenKind::Number)
            fail(QStringLiteral("expected a size"));
        if (allowed)
            size = n.text.toInt();
        if (acceptSymbol(",")) { // AUTOINCREMENT(seed, step)
            if (take().kind != TokenKind::Number)
                fail(QStringLiteral("expected a number"));
        }
        expectSymbol(")");
    };

    ColumnType type;
    // An AutoNumber field becomes SQLite's rowid key. SQLite cannot add such a column to an
    // existing table, so ALTER refuses it.
    if (word == u"AUTOINCREMENT" || word == u"COUNTER") {
        readSize(false);
        if (inAlter)
            fail(QStringLiteral("an AutoNumber field cannot be added to an existing table"));
        type.sql = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        type.autoIncrement = true;
        return type;
    }
    if (word == u"TEXT" || word == u"VARCHAR" || word == u"CHAR" || word == u"ALPHANUMERIC") {
        readSize(true);
        // A written size must be 1 to 255. Without a size the field gets 255, so TEXT becomes
        // TEXT(255) COLLATE NOCASE, while TEXT(0) and TEXT(300) both fail.
        if (size == 0 || size > 255)
            fail(QStringLiteral("a text field holds 1 to 255 characters"));
        type.sql = QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(size < 0 ? 255 : size);
        type.text = true;
        return type;
    }
    if (word == u"MEMO" || word == u"LONGTEXT" || word == u"NOTE") {
        type.sql = QStringLiteral("LONGTEXT COLLATE NOCASE");
        type.text = true;
        return type;
    }
    if (word == u"YESNO" || word == u"BIT" || word == u"LOGICAL" || word == u"BOOLEAN") {
        // A yes/no field cannot hold NULL and starts at 0, Jet's False.
        type.sql = QStringLiteral("YESNO NOT NULL DEFAULT 0");
        type.yesNo = true;
        return type;
    }
    struct Simple
    {
        const char* jet;
        const char* sqlite;
    };
    // Every Jet spelling maps to one declared type name, the names the layer reads back. For
    // example, LONG, INT and INTEGER all give INTEGER4, and DATE and TIME give DATETIME.
    static const Simple simple[] = {
        {"LONG", "INTEGER4"},         {"INTEGER", "INTEGER4"},   {"INT", "INTEGER4"},
        {"INTEGER4", "INTEGER4"},     {"SHORT", "SMALLINT"},     {"SMALLINT", "SMALLINT"},
        {"INTEGER2", "SMALLINT"},     {"BYTE", "BYTE"},          {"TINYINT", "BYTE"},
        {"INTEGER1", "BYTE"},         {"SINGLE", "SINGLE"},      {"REAL", "SINGLE"},
        {"FLOAT4", "SINGLE"},         {"IEEESINGLE", "SINGLE"},  {"DOUBLE", "DOUBLE"},
        {"FLOAT", "DOUBLE"},          {"FLOAT8", "DOUBLE"},      {"NUMBER", "DOUBLE"},
        {"NUMERIC", "DOUBLE"},        {"IEEEDOUBLE", "DOUBLE"},  {"CURRENCY", "CURRENCY"},
        {"MONEY", "CURRENCY"},        {"DATETIME", "DATETIME"},  {"DATE", "DATETIME"},
        {"TIME", "DATETIME"},         {"TIMESTAMP", "DATETIME"}, {"OLEOBJECT", "LONGBINARY"},
        {"LONGBINARY", "LONGBINARY"}, {"GENERAL", "LONGBINARY"}, {"IMAGE", "LONGBINARY"},
        {"BINARY", "LONGBINARY"},
    };
    for (const Simple& s : simple) {
        if (word == QLatin1String(s.jet)) {
            readSize(false);
            type.sql = QLatin1String(s.sqlite);
            return type;
        }
    }
    // The cursor steps back over the type word so the error's near text names the unknown type,
    // not the token after it.
    m_i -= 1;
    fail(QStringLiteral("unknown field type"));
}

// Returns the quoted name with its type and constraints. *autoIncrement is only ever set to true,
// so across a CREATE TABLE it records whether any column read so far was an AutoNumber.
QString Translator::columnDefinition(bool inAlter, bool* autoIncrement)
{
    const QString name = takeName("a field name");
    const ColumnType type = columnType(inAlter);
    if (type.autoIncrement)
        *autoIncrement = true;
    QString sql = sqliteName(name) + u' ' + type.sql;
    // For yes/no fields the type text already says NOT NULL, and an AutoNumber field is the key,
    // so a written NOT NULL adds nothing for either of them.
    bool notNull = type.yesNo || type.autoIncrement;
    for (;;) {
        if (acceptWord("NOT")) {
            expectWord("NULL");
            if (!notNull)
                sql += QLatin1String(" NOT NULL");
            notNull = true;
        } else if (acceptWord("NULL")) {
        } else if (peek().isWord("WITH") && (peek(1).isWord("COMPRESSION") || peek(1).isWord("COMP"))) {
            take();
            take();
        } else if (acceptWord("CONSTRAINT")) {
            // The constraint name is read and dropped, because a column constraint in SQLite needs
            // no name.
            takeName("a constraint name");
            if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                // The AutoNumber type text already declares the primary key, so a written PRIMARY
                // KEY or UNIQUE is dropped for it.
                if (!type.autoIncrement)
                    sql += QLatin1String(" PRIMARY KEY");
            } else if (acceptWord("UNIQUE")) {
                if (!type.autoIncrement)
                    sql += QLatin1String(" UNIQUE");
            } else if (acceptWord("NOT")) {
                expectWord("NULL");
                if (!notNull)
                    sql += QLatin1String(" NOT NULL");
                notNull = true;
            } else if (acceptWord("REFERENCES")) {
                sql += QLatin1String(" REFERENCES ") + sqliteName(takeName("a table name"));
                if (acceptSymbol("(")) {
                    sql += QLatin1String(" (") + sqliteName(takeName("a field name")) + u')';
                    expectSymbol(")");
                }
            } else {
                fail(QStringLiteral("expected PRIMARY KEY, UNIQUE, NOT NULL or REFERENCES"));
            }
        } else if (acceptWord("PRIMARY")) {
            expectWord("KEY");
            if (!type.autoIncrement)
                sql += QLatin1String(" PRIMARY KEY");
        } else if (acceptWord("UNIQUE")) {
            if (!type.autoIncrement)
                sql += QLatin1String(" UNIQUE");
        } else {
            return sql;
        }
    }
}

// Reads a parenthesised list of bare field names, each with an optional ASC or DESC. It is used
// for indexes and for table-level key constraints.
QString Translator::indexColumns()
{
    expectSymbol("(");
    QString cols;
    do {
        if (!cols.isEmpty())
            cols += QLatin1String(", ");
        cols += sqliteName(takeName("a field name"));
        if (acceptWord("DESC"))
            cols += QLatin1String(" DESC");
        else if (acceptWord("ASC"))
            cols += QLatin1String(" ASC");
    } while (acceptSymbol(","));
    expectSymbol(")");
    return u'(' + cols + u')';
}

void Translator::createStatement()
{
    // CREATE TABLE collects column definitions and table-level constraints in the order written,
    // then prints them as one SQLite column list.
    if (acceptWord("TABLE")) {
        const QString name = takeName("a table name");
        m_out.kind = StatementKind::CreateTable;
        m_out.table = name;
        expectSymbol("(");
        QStringList items;
        bool autoIncrement = false;
        do {
            if (acceptWord("CONSTRAINT")) {
                takeName("a constraint name");
                QString kind;
                if (acceptWord("PRIMARY")) {
                    expectWord("KEY");
                    // An AutoNumber field is the key already; a second
                    // primary key becomes a unique constraint.
                    kind = autoIncrement ? QStringLiteral("UNIQUE ") : QStringLiteral("PRIMARY KEY ");
                } else if (acceptWord("UNIQUE")) {
                    kind = QStringLiteral("UNIQUE ");
                } else if (acceptWord("FOREIGN")) {
                    expectWord("KEY");
                    const QString cols = indexColumns();
                    expectWord("REFERENCES");
                    QString ref = sqliteName(takeName("a table name"));
                    if (peek().isSymbol("("))
                        ref += u' ' + indexColumns();
                    items.append(QLatin1String("FOREIGN KEY ") + cols + QLatin1String(" REFERENCES ") + ref);
                    // In a do-while, continue jumps to the comma test, so the loop goes on with
                    // the next item after a foreign key.
                    continue;
                } else {
                    fail(QStringLiteral("expected PRIMARY KEY, UNIQUE or FOREIGN KEY"));
                }
                items.append(kind + indexColumns());
            } else {
                items.append(columnDefinition(false, &autoIncrement));
            }
        } while (acceptSymbol(","));
        expectSymbol(")");
        m_out.sql = QLatin1String("CREATE TABLE ") + sqliteName(name) + QLatin1String(" (") +
                    items.join(QLatin1String(", ")) + u')';
        return;
    }
    bool unique = acceptWord("UNIQUE");
    expectWord("INDEX");
    const QString index = takeName("an index name");
    expectWord("ON");
    const QString table = takeName("a table name");
    const QString cols = indexColumns();
    // The options after WITH are words separated by spaces, not commas. Reading stops at the first
    // token that is not a word, or at the end.
    if (acceptWord("WITH")) {
        do {
            if (acceptWord("PRIMARY")) {
                unique = true;
            } else if (acceptWord("DISALLOW") || acceptWord("IGNORE")) {
                // SQLite has no null rules on an index; the column's own
                // NOT NULL (or none) stands.
                expectWord("NULL");
            } else {
                fail(QStringLiteral("expected PRIMARY, DISALLOW NULL or IGNORE NULL"));
            }
        } while (peek().kind == TokenKind::Word && !atEnd());
    }
    m_out.kind = StatementKind::CreateIndex;
    m_out.table = table;
    m_out.indexName = index;
    m_out.sql = QLatin1String(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                sqliteName(table + u'.' + index) + QLatin1String(" ON ") + sqliteName(table) + u' ' + cols;
}

void Translator::dropStatement()
{
    if (acceptWord("TABLE")) {
        const QString name = takeName("a table name");
        m_out.kind = StatementKind::DropTable;
        m_out.table = name;
        m_out.sql = QLatin1String("DROP TABLE ") + sqliteName(name);
        return;
    }
    expectWord("INDEX");
    const QString index = takeName("an index name");
    expectWord("ON");
    const QString table = takeName("a table name");
    m_out.kind = StatementKind::DropIndex;
    m_out.table = table;
    m_out.indexName = index;
    // The name must match the composite name that CREATE INDEX or ADD CONSTRAINT built.
    m_out.sql = QLatin1String("DROP INDEX ") + sqliteName(table + u'.' + index);
}

void Translator::alterStatement()
{
    expectWord("TABLE");
    const QString table = takeName("a table name");
    // The table is recorded before the action is read, because every branch below acts on it.
    m_out.table = table;
    if (acceptWord("ADD")) {
        if (acceptWord("CONSTRAINT")) {
            const QString name = takeName("a constraint name");
            bool unique = false;
            // SQLite's ALTER TABLE cannot add a key constraint, so both PRIMARY KEY and UNIQUE
            // become a unique index named table.constraint.
            if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                unique = true;
            } else if (acceptWord("UNIQUE")) {
                unique = true;
            } else {
                fail(QStringLiteral("expected PRIMARY KEY or UNIQUE"));
            }
            m_out.kind = StatementKind::CreateIndex;
            m_out.indexName = name;
            m_out.sql = QLatin1String(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                        sqliteName(table + u'.' + name) + QLatin1String(" ON ") + sqliteName(table) + u' ' +
                        indexColumns();
            return;
        }
        // COLUMN is optional after ADD, as it is after DROP. columnDefinition is told it is in
        // ALTER, so an AutoNumber field is refused.
        acceptWord("COLUMN");
        bool autoIncrement = false;
        const QString def = columnDefinition(true, &autoIncrement);
        m_out.kind = StatementKind::AlterTable;
        m_out.sql = QLatin1String("ALTER TABLE ") + sqliteName(table) + QLatin1String(" ADD COLUMN ") + def;
        return;
    }
    if (acceptWord("DROP")) {
        if (acceptWord("CONSTRAINT")) {
            const QString name = takeName("a constraint name");
            m_out.kind = StatementKind::DropIndex;
            m_out.indexName = name;
            m_out.sql = QLatin1String("DROP INDEX ") + sqliteName(table + u'.' + name);
            return;
        }
        acceptWord("COLUMN");
        const QString column = takeName("a field name");
        m_out.kind = StatementKind::AlterTable;
        m_out.sql = QLatin1String("ALTER TABLE ") + sqliteName(table) + QLatin1String(" DROP COLUMN ") +
                    sqliteName(column);
        return;
    }
    fail(QStringLiteral("expected ADD or DROP (changing a field is not supported)"));
}

// ---------------------------------------------------------------- entry

void Translator::statement()
{
    // A PARAMETERS block must come first. It is consumed together with its ';' before the
    // statement word is checked.
    if (acceptWord("PARAMETERS"))
        parameters();
    const Token& first = peek();
    // SELECT is only peeked, not taken, because select() expects to read it itself; the other
    // statement words are taken here.
    if (first.isWord("SELECT")) {
        m_out.kind = StatementKind::Select;
        m_out.sql = select(&m_out.select, true);
    } else if (acceptWord("INSERT")) {
        insertStatement();
    } else if (acceptWord("UPDATE")) {
        updateStatement();
    } else if (acceptWord("DELETE")) {
        deleteStatement();
    } else if (acceptWord("CREATE")) {
        createStatement();
    } else if (acceptWord("DROP")) {
        dropStatement();
    } else if (acceptWord("ALTER")) {
        alterStatement();
    } else {
        fail(QStringLiteral("expected SELECT, INSERT, UPDATE, DELETE, CREATE, DROP or ALTER"));
    }
    // One trailing ';' is allowed. Any token left after it, even a second ';', is reported with
    // Jet's code 3142.
    acceptSymbol(";");
    if (peek().kind != TokenKind::End)
        throw SqlError(3142, QStringLiteral("Characters found after end of SQL statement."));
}

// Translates one expression with no statement around it. The whole input must be used, and a
// trailing ';' counts as extra text.
QString Translator::expressionOnly()
{
    const Expr e = expr();
    if (peek().kind != TokenKind::End)
        fail(QStringLiteral("unexpected text after the expression"));
    return e.sql;
}

} // namespace

Translation translate(const QString& jetSql)
{
    const QList<Token> tokens = tokenize(jetSql);
    Translation out;
    // Without options, date texts in INSERT and UPDATE values are never converted, because
    // assigned() needs the columnType lookup.
    Translator(tokens, out).statement();
    return out;
}

Translation translate(const QString& jetSql, const TranslateOptions& options)
{
    const QList<Token> tokens = tokenize(jetSql);
    Translation out;
    Translator(tokens, out, &options).statement();
    return out;
}

QString translateExpression(const QString& jetExpr)
{
    const QList<Token> tokens = tokenize(jetExpr);
    // Empty or blank input is caught before parsing, giving a specific message instead of a syntax
    // error near the end of the statement.
    if (tokens.first().kind == TokenKind::End)
        throw SqlError(3000, QStringLiteral("Syntax error: empty expression."));
    Translation out;
    return Translator(tokens, out).expressionOnly();
}

// Quotes a text for use inside Jet SQL; quotes inside it are doubled.
QString quoteText(const QString& value)
{
    return literalText(value);
}

QString quoteName(const QString& name)
{
    QString s = name;
    // A ] inside the name is doubled, so a]b becomes [a]]b].
    s.replace(u']', QLatin1String("]]"));
    return u'[' + s + u']';
}

QString dateLiteral(double oleDate)
{
    return formatDateLiteral(oleDate);
}

QString sqliteName(const QString& name)
{
    QString s = name;
    // A double quote inside the name is doubled, so a"b becomes "a""b". Every name the translator
    // prints goes through here.
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"';
}

} // namespace jet
