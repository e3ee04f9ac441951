// SELECT statements and their FROM clauses: the clauses are kept apart
// (SelectParts) so that the DAO layer can build keyset queries from them.
#include "platform/dao/jettranslator.h"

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

QString Translator::select(SelectParts* parts, bool allowInto)
{
    const bool outerAggregate = m_aggregate;
    m_aggregate = false;
    bool plain = true;
    QString sql = selectCore(parts, allowInto, &plain);
    bool compound = false;
    while (peek().isWord("UNION")) {
        take();
        const bool all = acceptWord("ALL");
        SelectParts other;
        bool otherPlain = true;
        sql += all ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
        sql += selectCore(&other, false, &otherPlain);
        compound = true;
    }
    if (peek().isWord("ORDER")) {
        take();
        expectWord("BY");
        parts->orderBy = orderList();
        sql += QLatin1String(" ORDER BY ") + parts->orderBy;
    }
    if (!parts->limit.isEmpty())
        sql += QLatin1String(" LIMIT ") + parts->limit;
    parts->keysetable = plain && !compound && !parts->distinct && parts->groupBy.isEmpty() &&
                        parts->having.isEmpty() && !m_aggregate && parts->limit.isEmpty() &&
                        !parts->tables.isEmpty();
    m_aggregate = outerAggregate;
    return sql;
}

QString Translator::selectCore(SelectParts* parts, bool allowInto, bool* plainFrom)
{
    expectWord("SELECT");
    if (acceptWord("DISTINCT"))
        parts->distinct = true;
    else if (!acceptWord("DISTINCTROW"))
        acceptWord("ALL"); // DISTINCTROW: rows are whole table rows already

    QString topCount;
    bool percent = false;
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

QString Translator::fromList(QList<TableRef>* refs, bool* plain)
{
    QString sql = tableItem(refs, plain);
    while (acceptSymbol(","))
        sql += QLatin1String(", ") + tableItem(refs, plain);
    return sql;
}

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

} // namespace jet::detail
