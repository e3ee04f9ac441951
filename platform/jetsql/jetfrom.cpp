// The FROM clause of a SELECT: table names, tables in another file (IN
// 'file'), the comma list, joins and subqueries as sources. It is read
// before the SELECT list (jetselect.cpp), so that the names in the list have
// the types of the columns they name.
#include "platform/jetsql/jettranslator.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace jet::detail {

Translator::TableName Translator::tableName()
{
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
    t.sql = t.schema.isEmpty() ? sqliteName(t.name) : sqliteName(t.schema) + u'.' + sqliteName(t.name);
    return t;
}

// IN 'file' ['type;'] after a table name: the table lives in another file.
void Translator::inClause(TableName* table)
{
    if (!peek().isWord("IN"))
        return;
    take();
    const Token& path = take();
    if (path.kind != TokenKind::String && path.kind != TokenKind::Name)
        fail(QStringLiteral("expected a file name after IN"));
    QString connect;
    if (peek().kind == TokenKind::String || peek().kind == TokenKind::Name)
        connect = take().text;
    if (!table->schema.isEmpty())
        fail(QStringLiteral("a table cannot have both a qualifier and IN"));
    table->schema = attach(path.text, connect);
}

// Registers an external file and returns its schema alias. Accepts a plain
// path, "type;DATABASE=path" and ";DATABASE=path" forms; a password in the
// connect text is not carried (the layer opens files with its own setting).
QString Translator::attach(const QString& pathText, const QString& connectText)
{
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
        if (both == pathText && path == pathText)
            fail(QStringLiteral("no DATABASE= in the external file text"));
    }
    if (path.isEmpty())
        fail(QStringLiteral("empty external file name"));
    for (const AttachedFile& a : m_out.attached) {
        if (a.path == path && a.connect == connect)
            return a.alias;
    }
    AttachedFile a;
    a.alias = QStringLiteral("jetin%1").arg(m_out.attached.size() + 1);
    a.path = path;
    a.connect = connect;
    m_out.attached.append(a);
    return a.alias;
}

void Translator::markWritten(const QString& schema)
{
    for (AttachedFile& a : m_out.attached) {
        if (a.alias == schema)
            a.written = true;
    }
}

QString Translator::fromList(SelectParts* parts, bool* plain, Scope* sources, QString* star)
{
    QStringList items;
    QStringList stars;
    bool swapped = false;
    bool named = true;
    do {
        const JoinChain item = tableItem(parts, plain, sources);
        items << item.sql;
        stars << item.stars;
        swapped = swapped || item.swapped;
        named = named && item.named;
        parts->rightJoin = parts->rightJoin || item.rightJoin;
    } while (acceptSymbol(","));
    // A set over a RIGHT JOIN reads its rows by their keys from the tables
    // in another order too.
    *star = (swapped || parts->rightJoin) && named ? stars.join(QLatin1String(", ")) : QStringLiteral("*");
    return items.join(QLatin1String(", "));
}

Translator::JoinChain Translator::tableItem(SelectParts* parts, bool* plain, Scope* sources)
{
    JoinChain left = tablePrimary(parts, plain, sources);
    // A join nested on the left keeps its parentheses: SQLite reads it as
    // the chain it starts.
    if (!left.single)
        left.sql = u'(' + left.sql + u')';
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
            return left;
        const bool inner = join == QLatin1String(" INNER JOIN ");
        if (!inner) {
            acceptWord("OUTER");
            parts->innerJoinsOnly = false;
        }
        expectWord("JOIN");
        const JoinChain right = tablePrimary(parts, plain, sources);
        if (!acceptWord("ON"))
            throw SqlError(3135, QStringLiteral("Syntax error in JOIN operation."));
        // The condition names the tables joined so far.
        pushScope(*sources);
        m_joinOn = true;
        const Expr on = expr();
        m_joinOn = false;
        popScope();
        const QString onSql = condition(on);
        if (inner) {
            parts->joinConditions << onSql;
            if (on.columnsEqual)
                parts->joinEqualities << *on.columnsEqual;
        }
        // The side an outer join may leave without a row.
        const JoinChain& outer = join == QLatin1String(" LEFT JOIN ")    ? right
                                 : join == QLatin1String(" RIGHT JOIN ") ? left
                                                                         : JoinChain();
        for (qsizetype k = outer.firstTable; k < outer.endTable; ++k)
            parts->tables[k].outer = true;
        left = joined(std::move(left), join, right, onSql, plain);
    }
}

Translator::JoinChain Translator::joined(JoinChain left, const QString& join, JoinChain right,
                                         const QString& on, bool* plain)
{
    JoinChain out;
    out.single = false;
    out.innerOnly = left.innerOnly && right.innerOnly && join == QLatin1String(" INNER JOIN ");
    out.named = left.named && right.named;
    out.stars = left.stars + right.stars;
    out.swapped = left.swapped || right.swapped;
    out.rightJoin = left.rightJoin || right.rightJoin || join == QLatin1String(" RIGHT JOIN ");
    out.firstTable = left.firstTable;
    out.endTable = right.endTable;
    const QString onText = QLatin1String(" ON ") + on;
    const bool rightNested = !right.single;
    const bool leftChained = left.single || !left.chain.isEmpty();
    const bool rightChained = right.single || !right.chain.isEmpty();
    const QString leftChain = left.single ? left.sql : left.chain;
    const QString rightChain = right.single ? right.sql : right.chain;
    const auto chainOf = [&](const QString& sql) {
        out.sql = out.chain = sql;
        return out;
    };
    // Swapping the operands of a join changes the order of the tables a
    // bare * lists: written out as their stars, each table must have a name.
    const bool canSwap = left.single && rightChained && left.named && right.named;
    if (join == QLatin1String(" RIGHT JOIN ") && canSwap) {
        // A RIGHT JOIN B is B LEFT JOIN A, which SQLite reads B first by.
        out.swapped = true;
        out.rightJoin = left.rightJoin || right.rightJoin;
        return chainOf(rightChain + QLatin1String(" LEFT JOIN ") + left.sql + onText);
    }
    if (!rightNested) {
        out.sql = left.sql + join + right.sql + onText;
        if (leftChained)
            out.chain = leftChain + join + right.sql + onText;
        if (join == QLatin1String(" INNER JOIN ")) {
            out.head = leftChained ? leftChain + join + right.sql : QString();
            out.lastOn = on;
        }
        return out;
    }
    if (leftChained && rightChained) {
        if (join == QLatin1String(" INNER JOIN ") && right.innerOnly && !right.head.isEmpty()) {
            // A INNER JOIN (B INNER JOIN C ON c) ON d is the chain A, B, C
            // on c and d.
            out.head = leftChain + join + right.head;
            out.lastOn = u'(' + right.lastOn + QLatin1String(") AND (") + on + u')';
            return chainOf(out.head + QLatin1String(" ON ") + out.lastOn);
        }
        if (join != QLatin1String(" RIGHT JOIN ") && canSwap) {
            // A INNER JOIN (B ...) is (B ...) INNER JOIN A; A LEFT JOIN (B ...)
            // is (B ...) RIGHT JOIN A.
            out.swapped = true;
            out.rightJoin = out.rightJoin || join == QLatin1String(" LEFT JOIN ");
            const QString swappedJoin = join == QLatin1String(" INNER JOIN ")
                                            ? QStringLiteral(" INNER JOIN ")
                                            : QStringLiteral(" RIGHT JOIN ");
            if (join == QLatin1String(" INNER JOIN ")) {
                out.head = rightChain + swappedJoin + left.sql;
                out.lastOn = on;
            }
            return chainOf(rightChain + swappedJoin + left.sql + onText);
        }
    }
    // No chain holds it: its tables' keys are out of reach.
    *plain = false;
    out.sql = left.sql + join + u'(' + right.sql + u')' + onText;
    return out;
}

Translator::JoinChain Translator::tablePrimary(SelectParts* parts, bool* plain, Scope* sources)
{
    JoinChain item;
    item.firstTable = item.endTable = parts->tables.size();
    if (acceptSymbol("(")) {
        const Nesting level(m_nesting);
        if (peek().isWord("SELECT")) {
            *plain = false;
            const bool outerAggregate = m_aggregate;
            SelectParts inner;
            QString sql = u'(' + select(&inner, false) + u')';
            m_aggregate = outerAggregate;
            expectSymbol(")");
            acceptWord("AS");
            QString alias;
            if (isNameToken(peek())) {
                alias = take().text;
                sql += QLatin1String(" AS ") + sqliteName(alias);
                item.stars << sqliteName(alias) + QLatin1String(".*");
            } else {
                item.named = false;
            }
            ScopeTable t;
            t.alias = alias;
            t.derived = true;
            t.loaded = true;
            // Its columns are known when none hides behind a star.
            for (const ResultColumn& c : std::as_const(inner.resultColumns))
                t.columns << ColumnInfo{c.name, c.type};
            if (std::any_of(inner.resultColumns.cbegin(), inner.resultColumns.cend(),
                            [](const ResultColumn& c) { return c.star; }))
                t.columns.clear();
            sources->append(t);
            item.sql = sql;
            return item;
        }
        JoinChain nested = tableItem(parts, plain, sources);
        expectSymbol(")");
        // A table alone in parentheses is that table.
        if (nested.single)
            nested.sql = u'(' + nested.sql + u')';
        return nested;
    }
    TableName t = tableName();
    if (t.schema.isEmpty() && savedQueryTable(t, &item, sources, plain))
        return item;
    TableRef ref;
    ref.name = t.name;
    ref.schema = t.schema;
    ref.alias = t.name;
    QString sql = t.sql;
    const bool hasAs = acceptWord("AS");
    if (hasAs || isNameToken(peek())) {
        ref.alias = takeName("an alias");
        sql += QLatin1String(" AS ") + sqliteName(ref.alias);
    }
    ref.sql = sql;
    parts->tables.append(ref);
    ScopeTable source;
    source.name = ref.name;
    source.alias = ref.alias;
    source.schema = ref.schema;
    sources->append(source);
    item.sql = sql;
    item.stars << sqliteName(ref.alias) + QLatin1String(".*");
    item.endTable = parts->tables.size();
    return item;
}

} // namespace jet::detail
