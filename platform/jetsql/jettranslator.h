// The Jet SQL translator inside: an expression as it is rebuilt, and the
// recursive-descent Translator whose parts live in jetexpr (expressions),
// jetcalls (function calls), jettypes (Jet's types of expressions and the
// conversions between them), jetselect (SELECT and FROM), jettop (TOP n),
// jetsavedqueries (a saved query named as a table), jetscope (the tables
// names refer to), jettransform (TRANSFORM ... PIVOT), jetstatements (the
// other statements) and jetsql (the entry points).
#pragma once

#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettokens.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace jet {

// translate(), counting also the names no table of the statement has where
// the columns of every table they may name are known: Jet asks a parameter
// for each.
Translation translate(const QString& jetSql, const TranslateOptions& options, int* missingNames);

} // namespace jet

namespace jet::detail {

// Jet's words for a subquery that gives more fields than one value needs.
inline constexpr const char* kManyFields =
    "You have written a subquery that can return more than one field without using the EXISTS reserved word "
    "in "
    "the main query's FROM clause. Revise the SELECT statement of the subquery to request only one field.";

// The record sets' words for a value a column cannot hold; the functions
// that store values when the row is written raise the same.
inline constexpr const char* kConversionError = "Data type conversion error.";
inline constexpr const char* kTooLongError = "The field is too small to accept the amount of data you "
                                             "attempted to add. Try inserting or pasting less data.";

// SQLite binding strength of a printed expression.
enum Prec {
    kOr = 0,
    kAnd = 1,
    kNot = 2,
    kEquality = 3, // = <> IS IN LIKE BETWEEN
    kRelation = 4, // < > <= >=
    kAdd = 6,
    kMul = 7,
    kConcat = 8, // ||
    kUnary = 9,
    kPrimary = 10,
};

// An expression rebuilt as SQLite text, with its binding strength and its
// Jet type. A Currency expression gives a count of ten-thousandths.
struct Expr
{
    Expr() = default;
    Expr(QString text, int precedence = kPrimary, ValueType valueType = ValueType::Unknown)
        : sql(std::move(text)), prec(precedence), type(valueType)
    {
    }

    QString sql;
    int prec = kPrimary;
    ValueType type = ValueType::Unknown;
    bool column = false;        // a plain (qualified) column reference
    bool star = false;          // T.* (literal holds T)
    QString name;               // a column reference's column
    QString qualifier;          // and its table, as written (empty when none)
    int size = 0;               // a text column's size (0: any length)
    bool parameter = false;     // a value the caller binds (? or a PARAMETERS name)
    bool stringLiteral = false; // 'text' as written
    bool numberLiteral = false; // 12, 1.5, -3 as written
    QString literal;            // the literal's text, unquoted
    // A comparison, or a logical operator, written as an SQLite condition
    // (1 or 0); sql holds its value as Jet has it (-1 or 0). Conditions keep
    // their plain form where a condition is wanted, so that indexes serve.
    QString cond;
    int condPrec = kPrimary;
    // A comparison of two qualified columns with '=' (kept through
    // parentheses): the columns it equates.
    std::optional<JoinEquality> columnsEqual;

    bool isText() const { return type == ValueType::Text; }
};

// A Boolean made from an SQLite condition of precedence prec.
Expr truth(const QString& condition, int prec);
// e where a condition is wanted (WHERE, ON, HAVING, AND, OR, NOT, IIf),
// with parentheses where its precedence is below needed.
QString condition(const Expr& e, int needed = kOr);

// How a function takes a Currency argument: as a number of units, as its
// exact text, or as it is (the function keeps Currency exact itself).
enum class CurrencyArgs { Units, Text, AsIs };

struct FunctionInfo
{
    const char* jet;
    const char* sqlite;
    int minArgs;
    int maxArgs;
    bool aggregate;
    ValueType result; // Unknown: the type of the first argument
    CurrencyArgs currency;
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
// The tokens of a statement, TABLE A written out as SELECT * FROM A.
QList<Token> statementTokens(const QString& jetSql);
// The WHERE, GROUP BY and HAVING clauses of parts, each with a blank before.
QString rowClauses(const SelectParts& parts);
// True for a qualifier that names a file rather than a schema.
bool looksLikeFile(const QString& qualifier);

// True for Boolean, Byte, Integer and Long.
bool isWhole(ValueType t);
// True for the number types, Currency and Date included.
bool isNumber(ValueType t);
// The type two values share (IIf branches, UNION columns): Unknown when
// they have none.
ValueType commonType(ValueType a, ValueType b);

// Jet DDL type words and the declared types the layer reads back.
struct ColumnType
{
    QString sql;
    bool autoIncrement = false;
    bool yesNo = false;
    bool text = false;
};

// How deep a statement may nest parentheses, function calls, NOT, signs,
// subqueries and joins in parentheses; deeper is Jet's 3360. A level costs
// the parser at most some 14 KB of stack, so the deepest statement stays
// near 1 MB, well inside a thread's default 8 MB. SQLite's own parser
// stops nested calls and CASEs sooner (3360 as well, see daoerrors).
inline constexpr int kMaxNesting = 64;
inline constexpr const char* kTooComplex = "Query is too complex.";
// How many saved queries may be read one inside another; more is 3360 too.
inline constexpr int kMaxSavedQueryNesting = 50;

// Jet's words (3070) for a name that is no field and no parameter.
inline QString unknownName(const QString& name)
{
    return QStringLiteral("The database engine does not recognize '%1' as a valid field name or expression.")
        .arg(name);
}

class Translator
{
public:
    // source: the text the tokens were read from.
    Translator(const QString& source, const QList<Token>& tokens, Translation& out,
               const TranslateOptions* options = nullptr)
        : m_source(source), m_t(tokens), m_out(out), m_options(options)
    {
    }

    void statement();
    QString expressionOnly();
    int missingNames() const { return int(m_missing.size()); }
    // The first of them as it was written; empty when there is none.
    QString firstMissing() const { return m_missingWritten.value(0); }

private:
    // One level of nesting while it lives; past kMaxNesting the statement
    // is refused before the stack can run out.
    class Nesting
    {
    public:
        explicit Nesting(int& depth) : m_depth(depth)
        {
            if (++m_depth > kMaxNesting) {
                --m_depth;
                throw SqlError(3360, QLatin1String(kTooComplex));
            }
        }
        ~Nesting() { --m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& m_depth;
    };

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
    // The source text from token first up to the token before the current one.
    QString sourceFrom(int first) const
    {
        const int from = m_t.at(first).pos;
        const int to = m_i > first ? m_t.at(m_i - 1).end : from;
        return m_source.mid(from, to - from);
    }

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
    // Marks the file attached under schema as one the statement writes into.
    void markWritten(const QString& schema);
    // True when the table has a column of that name.
    bool hasColumn(const TableName& table, const QString& column);
    // Counts a name no table of its scope has (Jet asks a parameter for
    // it), when the columns of every table it may name are known.
    void noteMissing(const QString& qualifier, const QString& column);

    // --- the tables names refer to: one list per SELECT level, innermost
    // last; a derived table (a subquery in FROM) brings its own columns.
    struct ScopeTable
    {
        QString name;
        QString alias;
        QString schema;
        bool derived = false;
        QList<ColumnInfo> columns; // a derived table's, or loaded on demand
        bool loaded = false;
    };
    using Scope = QList<ScopeTable>;
    void pushScope(const QList<TableRef>& tables);
    void pushScope(const Scope& sources) { m_scopes << sources; }
    void popScope() { m_scopes.removeLast(); }
    const QList<ColumnInfo>& columnsOf(ScopeTable& t);
    // The column named in an expression (qualifier empty when not
    // qualified); its type Unknown when the layer does not know it.
    ColumnInfo columnNamed(const QString& qualifier, const QString& column);
    // True when c, a column of the row (TranslateOptions::rowColumns), is
    // the one the name stands for.
    static bool isRowColumn(const ColumnInfo& c, const QString& qualifier, const QString& column);
    // The columns a star (of table, or of all when table is empty) stands
    // for; false when a table's columns are not known.
    bool starColumns(const QString& table, QList<ResultColumn>* columns);
    struct Core;
    // The row keys (T.rowid, ...) of the tables whose columns the SELECT
    // list names, for DISTINCTROW; empty when that changes nothing.
    QString selectedRowKeys(const Core& core);
    // An alias that an expression alone, or an ORDER BY term, may name.
    const ResultColumn* aliasNamed(const QString& name) const;

    // --- types (jettypes.cpp)
    // e as a Currency count, as a number (a Currency in units), as a text
    // (a Currency exactly), or as the type of a column it is stored in.
    Expr asCurrency(const Expr& e) const;
    Expr asNumber(const Expr& e) const;
    Expr asText(const Expr& e) const;
    Expr asStored(const Expr& e, ValueType target) const;
    // e as it is stored into a column (INSERT, UPDATE): as asStored, and a
    // value the column cannot hold is refused as the record sets refuse it
    // (3421 a number out of range or a text that is no number, 3163 a text
    // too long), when the translator sees it, or else when the row is written.
    Expr stored(const Expr& e, const ColumnInfo& target) const;
    // The two sides of a comparison in a form SQLite compares as Jet does.
    void comparable(Expr* left, Expr* right) const;
    Expr plus(const Expr& left, const QString& op, const Expr& right) const;
    Expr times(const Expr& left, const Expr& right) const;
    Expr divided(const Expr& left, const Expr& right) const;
    Expr negated(const Expr& e) const;
    // The branches of IIf/Nz brought to the type they share.
    ValueType unify(QList<Expr>* values) const;

    // --- expressions
    Expr expr();
    // combine(left), an operator of left and right, with left's text
    // spliced into the result rather than copied where that can be done.
    Expr grown(Expr left, const Expr& right, const std::function<Expr(const Expr&)>& combine) const;
    // Jet's 3075 for a ')' after the expression from token from that
    // closes no '(' of the statement.
    void extraParenthesis(int from) const;
    // Jet's 3075 for two operands with no operator between them, naming
    // the expression being read (from its first token to where it ends).
    [[noreturn]] void missingOperator(int from) const;
    // Takes the ')' that closes an expression, a function's arguments or an
    // IN list; a missing one is Jet's 3075, naming the outermost expression
    // (outside one, the text from token from).
    void closeParenthesis(int from);
    Expr impExpr();
    Expr eqvExpr();
    Expr xorExpr();
    Expr orExpr();
    Expr andExpr();
    Expr notExpr();
    Expr comparison();
    // left op right, for = <> < > <= >=.
    Expr compared(Expr left, const QString& op, Expr right);
    // left op ALL/ANY/SOME (SELECT ...), after the quantifier and '('.
    Expr quantified(const Expr& left, const QString& op, bool all);
    Expr concat();
    Expr additive();
    Expr modulo();
    Expr intDivision();
    Expr multiplicative();
    Expr unary();
    Expr power();
    Expr primary();
    Expr nameChain();
    // The value of the n-th PARAMETERS name, as its type.
    Expr parameterValue(int parameter) const;
    Expr function(const Token& nameToken);
    Expr aggregate(const FunctionInfo& info, const QString& upper, const Expr& arg);
    // After '(' SELECT ... up to and including ')'; its first column is
    // brought to target when one is given. A subquery that stands for a
    // value (scalar) gives one field of at most one row: more fields are
    // refused here, more rows when the statement runs.
    enum class SubqueryUse { Exists, In, Scalar };
    Expr subquery(SubqueryUse use, const ValueType* target = nullptr);
    // The items of IN (...), compared with value; value may change to the
    // form they are compared in.
    QString inList(Expr* value);

    // The condition after WHERE; an aggregate in it is refused (3096).
    Expr whereClause();

    // --- statements
    // targets: the types the columns of the result go to (INSERT ...
    // SELECT, a UNION's later parts, IN (SELECT ...)).
    QString select(SelectParts* parts, bool allowInto, const QList<ValueType>* targets = nullptr);
    // A column named outside an aggregate function, as written.
    struct LooseColumn
    {
        QString qualifier;
        QString name;
        QString text;
    };
    // An earlier item of the SELECT list named with AS: a later item may
    // name it (where no column has the name) and stands for its value.
    struct ItemAlias
    {
        QString name;
        Expr value;
        QList<LooseColumn> loose;
    };
    struct GroupTerm
    {
        QString sql;
        bool column = false;
        QString qualifier;
        QString name;
    };
    // TRANSFORM value SELECT ... PIVOT column [IN (...)]: where its value
    // and its PIVOT clause are written; the SELECT reads them with its list.
    struct Transform
    {
        int valueStart = 0;
        int valueEnd = 0;
        int pivotStart = 0;
        int after = 0; // past the PIVOT clause
    };
    struct Core
    {
        QString topCount; // TOP n, as written
        bool topPercent = false;
        QList<Expr> items;               // the SELECT list; a star as "*" or "T.*"
        QStringList aliases;             // the alias of each item, or empty
        QStringList texts;               // each item as written
        QList<QList<LooseColumn>> loose; // the loose columns of each item
        // An aggregate query (GROUP BY or an aggregate function): its
        // items, HAVING and ORDER BY name only the grouped columns outside
        // aggregates.
        bool grouped = false;
        QList<GroupTerm> groups;
        // INSERT ... SELECT: the columns the items are stored into.
        const QList<ColumnInfo>* stored = nullptr;
        QString valueAlias; // the name the first item takes (a subquery's value)
        bool valueAliasTaken = false;
        Transform* transform = nullptr;
        QString star = QStringLiteral("*"); // a bare * as written out (fromList)
        // Each field of the result: an item, or a column of a star (a star
        // whose columns are not known stands as itself).
        QList<Expr> fields;
    };
    // Refuses (3122) the first of loose no GROUP BY term names.
    // text: the item or term as written, which the error names.
    void checkGrouped(const Core& core, const QList<LooseColumn>& loose, const QString& sql,
                      const QString& text) const;
    // True when a DISTINCT query's items hold the ORDER BY term.
    bool distinctHolds(const Core& core, const Expr& term) const;
    QString selectCore(SelectParts* parts, bool allowInto, bool* plainFrom, const QList<ValueType>* targets,
                       Core* core);
    void skipSelectList();
    QString selectList(SelectParts* parts, const QList<ValueType>* targets, Core* core);
    // The text of a star whose columns (from first on) go to targets.
    QString storedStar(qsizetype first, const QList<ResultColumn>& columns, const QList<ValueType>& targets,
                       const QString& star) const;
    // checked: stored() into the columns (INSERT ... SELECT), else asStored.
    QString storedStar(qsizetype first, const QList<ResultColumn>& columns, const QList<ColumnInfo>& targets,
                       const QString& star, bool checked) const;
    // A FROM item as it is written out. SQLite hides the rowids of the
    // tables of a join in parentheses on the right of another join, and a
    // keyset needs them: such a join is written as one chain SQLite reads
    // left to right where an equal chain exists (the operands of a join
    // swapped, its ON moved to an inner join of the chain), else left in
    // parentheses and the statement read as a snapshot.
    struct JoinChain
    {
        QString sql;   // as written out where it stands (a join nested on the left in parentheses)
        QString chain; // the same as one chain without parentheses; empty when there is none
        // When its last join is an INNER JOIN: the chain before that
        // join's ON, and the ON condition.
        QString head;
        QString lastOn;
        bool single = true;       // one table or derived table
        bool innerOnly = true;    // every join of it is an INNER JOIN
        bool named = true;        // a star can name each of its tables
        bool swapped = false;     // its tables are written out in another order than Jet's
        bool rightJoin = false;   // it is written out with a RIGHT JOIN
        QStringList stars;        // "T".* of each of its tables, in Jet's order
        qsizetype firstTable = 0; // its tables in SelectParts::tables
        qsizetype endTable = 0;
    };
    // refs: the tables of the FROM clause; sources: those and the derived
    // tables, in FROM order. star: what a bare * of the SELECT list is
    // written as (the tables' stars in Jet's order when the FROM is written
    // out in another; else *).
    QString fromList(SelectParts* parts, bool* plain, Scope* sources, QString* star);
    JoinChain tableItem(SelectParts* parts, bool* plain, Scope* sources);
    JoinChain tablePrimary(SelectParts* parts, bool* plain, Scope* sources);
    // left joined with right on the condition on, written out as one chain
    // where Jet's order allows it.
    JoinChain joined(JoinChain left, const QString& join, JoinChain right, const QString& on, bool* plain);
    struct OrderTerm
    {
        Expr value;
        QString direction; // " DESC", " ASC" or empty
        QString text;      // as written
        QList<LooseColumn> loose;
        SortTerm sort; // what SelectParts::order holds of it
    };
    QString orderList(QList<OrderTerm>* terms);
    // The LIMIT of TOP n: with ORDER BY the rows up to the n-th and those
    // tied with it, as Jet returns them.
    QString topLimit(const SelectParts& parts, const Core& core, const QList<OrderTerm>& order) const;
    // The same rows chosen by a condition on the tables' row keys, for a
    // subquery whose WHERE names the query around it; empty when the order
    // cannot rank its rows.
    QString topFilter(const SelectParts& parts, const Core& core, const QList<OrderTerm>& order) const;
    // The item of the SELECT list an ORDER BY term names (by its place or
    // alias, or as written): its index, -1 for none, -2 for a place that
    // names no item.
    static int orderItem(const Core& core, const Expr& term);
    // The terms of a rank's ORDER BY in terms of the ranked rows; empty
    // when one cannot be.
    static QStringList rankOrder(const Core& core, const QList<OrderTerm>& order);
    void parameters();
    // A PARAMETERS name, a form's control ([Forms]![Main]![X]) as written.
    QString parameterName();
    void transformStatement();
    // The columns of a TRANSFORM: one for each value of its PIVOT column.
    QString pivotColumns(SelectParts* parts, Core* core);
    void insertStatement();
    void updateStatement();
    void deleteStatement();
    void createStatement();
    void dropStatement();
    void alterStatement();
    ColumnType columnType(bool inAlter);
    QString columnDefinition(bool inAlter, bool* autoIncrement);
    QString indexColumns();

    // --- saved queries (jetsavedqueries.cpp)
    // A saved query named where a table may stand, read as a derived table
    // under its name (or the alias written after it); false when the file
    // has no saved query of the name.
    bool savedQueryTable(const TableName& t, JoinChain* item, Scope* sources, bool* plain);
    // The number of a PARAMETERS name of a saved query read inside this
    // statement: the statement's own parameter of that name, or a new one.
    int declareParameter(const QString& name, ValueType type);

    // A table's columns, by name, and in their order.
    ColumnInfo storedColumn(const QString& table, const QString& schema, const QString& column);
    QList<ColumnInfo> storedColumns(const QString& table, const QString& schema, const QStringList& columns);

    const QString& m_source;
    const QList<Token>& m_t;
    Translation& m_out;
    const TranslateOptions* m_options = nullptr;
    int m_i = 0;
    bool m_aggregate = false;
    QHash<QString, int> m_parameters;  // PARAMETERS names (upper case) -> 1-based number
    QList<ValueType> m_parameterTypes; // and the type each was declared with
    QList<int> m_parameterPlaces;      // each token's place among the '?' (1-based), once counted
    QList<Scope> m_scopes;
    const QList<ResultColumn>* m_orderAliases = nullptr; // the aliases an ORDER BY may name
    const QList<Expr>* m_orderFields = nullptr;          // and the fields it may name by their place
    qsizetype m_orderPlaces = -1;                        // how many places there are (-1: not known)
    const QList<ItemAlias>* m_itemAliases = nullptr;     // the aliases a SELECT list's items may name
    QHash<QString, QList<ColumnInfo>> m_tableColumns;    // "schema.table" in lower case
    bool m_inExpr = false;                               // an expression is being read
    int m_exprStart = 0;                                 // and its first token
    bool m_badDate = false;                              // and it holds a date literal that is no date
    bool m_badString = false;                            // or a text literal left open
    bool m_joinOn = false;                               // a JOIN's ON condition is being read
    int m_aggregateDepth = 0;                            // inside an aggregate function's arguments
    int m_aggregateCall = -1;                            // the outermost one's name token
    int m_nesting = 0;                                   // the levels of nesting entered (Nesting)
    QList<LooseColumn>* m_loose = nullptr;               // where loose column references go
    QString m_valueAlias;                                // the name the next SELECT's first item takes
    bool m_valueAliasTaken = false;                      // and whether it took it
    const QList<ColumnInfo>* m_storedTargets = nullptr; // the columns the next SELECT's items are stored into
    // TRANSFORM: the values PIVOT makes columns of (from its IN list, or
    // read from the data by the layer).
    Transform* m_transform = nullptr;
    QStringList m_missing;        // names noteMissing counted, in upper case
    QStringList m_missingWritten; // and as they were written
    // A saved query's reader: the statement it is read inside, and the
    // saved queries being read, outermost first.
    Translator* m_outer = nullptr;
    QStringList m_savedChain;
    // A saved query read in the statement, read once however often it is
    // named: inside another saved query its rows go by the name of a WITH
    // table, and where the statement itself names it the WITH tables of
    // the saved queries it reads go before its text. So neither the text
    // nor the depth SQLite parses grows with the levels of saved queries.
    struct SavedExpansion
    {
        QString withName; // jet_sqN
        QString sql;      // its statement, translated
        QList<ResultColumn> columns;
        QStringList missing;   // the names it has no table for
        QList<int> reads;      // the expansions it names
        QList<int> places;     // and each place it names one (reads, as often as named)
        int height = 1;        // the saved queries of its longest chain, itself included
        bool attached = false; // it reads a file attached for the statement
        bool shared = false;   // its rows are read into a table first (shareRows)
    };
    QList<SavedExpansion> m_expansions;   // the statement's (kept by its own translator)
    QHash<QString, int> m_expansionIndex; // by the name in upper case
    QList<int> m_reads;                   // the expansions a saved query's reader named
    // The text a saved query the statement names stands for in its FROM.
    QString savedQueryText(int expansion) const;
    // Reads into tables first the saved queries below expansion that are
    // named at more than one place of the statement's text for it.
    void shareRepeated(int expansion);
    // The last call of one function on one column function() wrote: its
    // tokens [first, end), the SQLite function and the column. An ORDER BY
    // term whose tokens are exactly these is that call.
    struct ColumnCall
    {
        int first = -1;
        int end = -1;
        QString function;
        ColumnRef column;
    };
    ColumnCall m_columnCall;
};

} // namespace jet::detail
