// SELECT statements and their FROM clauses: the clauses are kept apart
// (SelectParts) so that the DAO layer can build keyset queries from them.
// The FROM clause is read before the SELECT list, so that the names in the
// list have the types of the columns they name.
#include "platform/dao/jettranslator.h"

#include <algorithm>
#include <utility>

namespace jet::detail {

// Reads name, schema.name or file!name. A qualifier that looks like a file is attached and its
// alias becomes the schema; any other qualifier is used as the schema as written. An IN clause may
// follow, and sql is the quoted name, after the quoted schema when there is one.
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
    // IN names the file itself, so a table that already has a qualifier is rejected rather than
    // having its schema overwritten.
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
    // The file text is looked for in the path token first, then in the connect token, and the part
    // before the first ';' becomes connect. For ";DATABASE=other.mdb" the parts are "" and
    // "DATABASE=other.mdb", so connect is empty and path is other.mdb.
    const QString both = pathText.contains(u';') ? pathText : connectText;
    if (both.contains(u';')) {
        const QStringList parts = both.split(u';');
        connect = parts.first().trimmed();
        for (const QString& p : parts) {
            // 9 is the length of "DATABASE="; a later DATABASE= part wins over an earlier one.
            if (p.trimmed().startsWith(QLatin1String("DATABASE="), Qt::CaseInsensitive))
                path = p.trimmed().mid(9);
        }
        // Only a path token with a ';' and no DATABASE= part is rejected; a connect text without
        // one leaves the path as given.
        if (both == pathText && path == pathText)
            fail(QStringLiteral("no DATABASE= in the external file text"));
    }
    if (path.isEmpty())
        fail(QStringLiteral("empty external file name"));
    // A file named again with the same path and connect text, compared case-sensitively, reuses
    // its alias, so each such file is attached once.
    for (const AttachedFile& a : m_out.attached) {
        if (a.path == path && a.connect == connect)
            return a.alias;
    }
    AttachedFile a;
    // Aliases count up from jetin1 in the order files are first attached.
    a.alias = QStringLiteral("jetin%1").arg(m_out.attached.size() + 1);
    a.path = path;
    a.connect = connect;
    m_out.attached.append(a);
    return a.alias;
}

void Translator::markWritten(const QString& schema)
{
    // A target in the main database has an empty schema, which none of the generated aliases
    // equals.
    for (AttachedFile& a : m_out.attached) {
        if (a.alias == schema)
            a.written = true;
    }
}

namespace {

// The WHERE, GROUP BY and HAVING clauses of parts, each with a blank before.
QString rowClauses(const SelectParts& parts)
{
    QString sql;
    if (!parts.where.isEmpty())
        sql += QLatin1String(" WHERE ") + parts.where;
    if (!parts.groupBy.isEmpty())
        sql += QLatin1String(" GROUP BY ") + parts.groupBy;
    if (!parts.having.isEmpty())
        sql += QLatin1String(" HAVING ") + parts.having;
    return sql;
}

} // namespace

// ---------------------------------------------------------------- scope

void Translator::pushScope(const QList<TableRef>& tables)
{
    Scope scope;
    for (const TableRef& t : tables) {
        ScopeTable s;
        s.name = t.name;
        // A table without an alias is reached through its name.
        s.alias = t.alias.isEmpty() ? t.name : t.alias;
        s.schema = t.schema;
        scope << s;
    }
    m_scopes << scope;
}

const QList<ColumnInfo>& Translator::columnsOf(ScopeTable& t)
{
    // Columns are fetched once per scope entry. The lower-cased schema.name key lets later scopes
    // naming the same table share one fetch, and an empty answer is cached too. Derived tables
    // arrive with loaded already set, so their columns are never looked up here.
    if (!t.loaded) {
        t.loaded = true;
        const QString key = t.schema.toLower() + u'.' + t.name.toLower();
        auto it = m_tableColumns.find(key);
        if (it == m_tableColumns.end()) {
            // Without an options callback no table has known columns.
            const QList<ColumnInfo> columns = m_options && m_options->tableColumns
                                                  ? m_options->tableColumns(t.name, t.schema)
                                                  : QList<ColumnInfo>();
            it = m_tableColumns.insert(key, columns);
        }
        t.columns = *it;
    }
    return t.columns;
}

ValueType Translator::columnType(const QString& qualifier, const QString& column)
{
    // Scopes are searched from the innermost outward, so a subquery's own tables hide those of the
    // query around it. An unqualified name takes the type from the first table listing it; a
    // qualified name is settled by the first table it names, even when that table lacks the
    // column. A derived table is named only by its alias.
    for (qsizetype level = m_scopes.size() - 1; level >= 0; --level) {
        for (ScopeTable& t : m_scopes[level]) {
            const bool named = t.alias.compare(qualifier, Qt::CaseInsensitive) == 0 ||
                               (!t.derived && t.name.compare(qualifier, Qt::CaseInsensitive) == 0);
            if (!qualifier.isEmpty() && !named)
                continue;
            for (const ColumnInfo& c : columnsOf(t)) {
                if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                    return c.type;
            }
            if (!qualifier.isEmpty())
                return ValueType::Unknown;
        }
    }
    // A name that no table in scope has falls back to the row columns given in the options.
    if (m_options) {
        for (const ColumnInfo& c : m_options->rowColumns) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.type;
        }
    }
    return ValueType::Unknown;
}

void Translator::noteMissing(const QString& qualifier, const QString& column)
{
    // When row columns are given, names outside the tables are expected, so nothing is recorded.
    if (m_options && !m_options->rowColumns.isEmpty())
        return;
    for (qsizetype level = m_scopes.size() - 1; level >= 0; --level) {
        for (ScopeTable& t : m_scopes[level]) {
            const bool named = t.alias.compare(qualifier, Qt::CaseInsensitive) == 0 ||
                               (!t.derived && t.name.compare(qualifier, Qt::CaseInsensitive) == 0);
            if (!qualifier.isEmpty() && !named)
                continue;
            const QList<ColumnInfo>& columns = columnsOf(t);
            if (columns.isEmpty())
                return; // a table the layer does not know
            for (const ColumnInfo& c : columns) {
                if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                    return;
            }
        }
    }
    // The name is recorded upper-cased and only once: t.Price becomes T.PRICE.
    const QString name = (qualifier.isEmpty() ? column : qualifier + u'.' + column).toUpper();
    if (!m_missing.contains(name))
        m_missing << name;
}

QString Translator::selectedRowKeys(const Core& core)
{
    // DISTINCTROW: one row for each combination of rows of the tables whose
    // columns are selected; it changes nothing when every table is.
    if (m_scopes.isEmpty())
        return {};
    Scope& tables = m_scopes.last();
    if (tables.size() < 2)
        return {};
    // selected[k] is set by a bare star, a star naming table k's alias, an item whose SQL holds
    // table k's quoted alias followed by '.', or an unqualified column that table k has; an
    // unqualified name found in two tables selects both.
    QList<bool> selected(tables.size(), false);
    for (const Expr& item : core.items) {
        for (qsizetype k = 0; k < tables.size(); ++k) {
            ScopeTable& t = tables[k];
            if (t.derived)
                return {}; // a subquery has no rows of its own to tell apart
            const QString alias = t.alias.isEmpty() ? t.name : t.alias;
            if (item.star) {
                selected[k] = selected[k] || item.literal.isEmpty() ||
                              item.literal.compare(alias, Qt::CaseInsensitive) == 0;
            } else if (item.sql == u"*") {
                selected[k] = true;
            } else if (item.sql.contains(sqliteName(alias) + u'.', Qt::CaseInsensitive)) {
                selected[k] = true;
            } else if (item.column && !item.sql.contains(u'.')) {
                for (const ColumnInfo& c : columnsOf(t)) {
                    if (c.name.compare(item.name, Qt::CaseInsensitive) == 0)
                        selected[k] = true;
                }
            }
        }
    }
    // Otherwise the result serves as a GROUP BY list: for SELECT DISTINCTROW a.x FROM a, b it is
    // the rowid of a, so one row is kept for each row of a.
    if (!selected.contains(false))
        return {};
    QStringList keys;
    for (qsizetype k = 0; k < tables.size(); ++k) {
        if (selected.at(k)) {
            const ScopeTable& t = tables.at(k);
            keys << sqliteName(t.alias.isEmpty() ? t.name : t.alias) + QLatin1String(".rowid");
        }
    }
    return keys.join(QLatin1String(", "));
}

bool Translator::starColumns(const QString& table, QList<ResultColumn>* columns)
{
    if (m_scopes.isEmpty())
        return false;
    // All tables of the innermost scope match a bare star; a named star matches the alias, or the
    // name of a table that is not derived. Reaching a matching table with no known columns returns
    // false. Each column is prefixed with the quoted alias when there is one.
    for (ScopeTable& t : m_scopes.last()) {
        if (!table.isEmpty() && t.alias.compare(table, Qt::CaseInsensitive) != 0 &&
            (t.derived || t.name.compare(table, Qt::CaseInsensitive) != 0))
            continue;
        const QList<ColumnInfo>& known = columnsOf(t);
        if (known.isEmpty())
            return false;
        const QString prefix = t.alias.isEmpty() ? QString() : sqliteName(t.alias) + u'.';
        for (const ColumnInfo& c : known)
            columns->append(ResultColumn{c.name, prefix + sqliteName(c.name), c.type, false, QString()});
    }
    return !columns->isEmpty();
}

const ResultColumn* Translator::aliasNamed(const QString& name) const
{
    // Aliases of the ORDER BY being read come before those in the options, and star columns or
    // columns without SQL cannot stand for an item. The returned pointer points into one of those
    // lists, so it lasts only as long as that list.
    for (const QList<ResultColumn>* list : {m_orderAliases, m_options ? &m_options->aliases : nullptr}) {
        if (!list)
            continue;
        for (const ResultColumn& c : *list) {
            if (!c.star && !c.sql.isEmpty() && c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- SELECT

QString Translator::select(SelectParts* parts, bool allowInto, const QList<ValueType>* targets)
{
    // m_aggregate is cleared for this statement and restored at the end, so an aggregate in a
    // subquery does not mark the query around it.
    const bool outerAggregate = m_aggregate;
    m_aggregate = false;
    bool plain = true;
    Core core;
    QString sql = selectCore(parts, allowInto, &plain, targets, &core);
    // The later parts of a UNION bring their columns to the first part's types.
    QList<ValueType> unionTypes;
    // Targets from the caller win; otherwise the first part's result types become the targets of
    // every later part.
    if (targets) {
        unionTypes = *targets;
    } else {
        for (const ResultColumn& c : std::as_const(parts->resultColumns))
            unionTypes << c.type;
    }
    bool compound = false;
    while (peek().isWord("UNION")) {
        take();
        const bool all = acceptWord("ALL");
        SelectParts other;
        bool otherPlain = true;
        Core otherCore;
        sql += all ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
        sql += selectCore(&other, false, &otherPlain, &unionTypes, &otherCore);
        // Each selectCore pushes the scope of its FROM tables. A later part's scope is popped at
        // once, while the first part's stays for ORDER BY and is popped at the end.
        popScope();
        compound = true;
    }
    QList<OrderTerm> order;
    if (peek().isWord("ORDER")) {
        take();
        expectWord("BY");
        // ORDER BY may name an item by its alias: it stands for the item,
        // with the item's type.
        QList<ResultColumn> aliases;
        for (qsizetype k = 0; k < core.items.size(); ++k) {
            if (!core.aliases.at(k).isEmpty())
                aliases << ResultColumn{core.aliases.at(k), core.items.at(k).sql, core.items.at(k).type,
                                        false, QString()};
        }
        // m_orderAliases points at the local list only while ORDER BY is read, and the outer value
        // is restored afterwards, so a nested select leaves an enclosing statement's aliases in
        // place.
        const QList<ResultColumn>* outer = std::exchange(m_orderAliases, &aliases);
        parts->orderBy = orderList(&order);
        m_orderAliases = outer;
        sql += QLatin1String(" ORDER BY ") + parts->orderBy;
    }
    // A compound statement takes the TOP count as its LIMIT as written; otherwise topLimit may
    // turn it into a count of the rows inside the top n.
    if (!core.topCount.isEmpty())
        parts->limit = compound ? core.topCount : topLimit(*parts, core, order);
    if (!parts->limit.isEmpty())
        sql += QLatin1String(" LIMIT ") + parts->limit;
    // Keyset queries are built only from a single part over tables, with no derived table, UNION,
    // DISTINCT, grouping, aggregate or limit.
    parts->keysetable = plain && !compound && !parts->distinct && parts->groupBy.isEmpty() &&
                        parts->having.isEmpty() && !m_aggregate && parts->limit.isEmpty() &&
                        !parts->tables.isEmpty();
    popScope();
    m_aggregate = outerAggregate;
    return sql;
}

void Translator::skipSelectList()
{
    // depth counts open parentheses, so a clause word inside a subquery or a function call does
    // not end the list.
    int depth = 0;
    bool afterDot = false; // [TYPES].Group: a word after a qualifier is a name
    for (;;) {
        const Token& t = peek();
        if (t.kind == TokenKind::End)
            return;
        // A ')' at depth 0 closes a subquery that holds this list, so it ends the list as well.
        if (depth == 0 && !afterDot &&
            (t.isWord("FROM") || t.isWord("INTO") || t.isWord("WHERE") || t.isWord("GROUP") ||
             t.isWord("HAVING") || t.isWord("ORDER") || t.isWord("UNION") || t.isSymbol(";") ||
             t.isSymbol(")")))
            return;
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        // afterDot holds only for the token straight after '.' or '!', so in t.From the word From
        // is read as a column.
        afterDot = t.isSymbol(".") || t.isSymbol("!");
        take();
    }
}

QString Translator::selectCore(SelectParts* parts, bool allowInto, bool* plainFrom,
                               const QList<ValueType>* targets, Core* core)
{
    expectWord("SELECT");
    bool distinctRow = false;
    if (acceptWord("DISTINCT"))
        parts->distinct = true;
    else if (acceptWord("DISTINCTROW"))
        distinctRow = true;
    else
        acceptWord("ALL");

    // Only a number token may follow TOP; its text is kept as written, and PERCENT is recorded for
    // topLimit.
    if (acceptWord("TOP")) {
        const Token& n = take();
        if (n.kind != TokenKind::Number)
            fail(QStringLiteral("expected a number after TOP"));
        core->topCount = n.text;
        core->topPercent = acceptWord("PERCENT");
    }

    // The list is skipped here and read later from listStart, once the FROM tables are in scope
    // and its names can be typed.
    const int listStart = m_i;
    skipSelectList();
    const int listEnd = m_i;

    // INTO turns the statement into a SELECT INTO and marks the target's attached file, if any, as
    // written.
    if (peek().isWord("INTO")) {
        if (!allowInto)
            fail(QStringLiteral("INTO is not allowed here"));
        take();
        TableName target = tableName();
        m_out.kind = StatementKind::SelectInto;
        m_out.intoTable = target.name;
        m_out.intoSchema = target.schema;
        markWritten(target.schema);
    }

    Scope sources;
    // Without FROM the statement is not plain, so it is never keysetable.
    if (acceptWord("FROM"))
        parts->from = fromList(parts, plainFrom, &sources);
    else
        *plainFrom = false;
    // The FROM scope stays pushed for WHERE, GROUP BY, HAVING, the list and ORDER BY; select pops
    // it.
    pushScope(sources);
    if (acceptWord("WHERE"))
        parts->where = condition(expr());
    if (peek().isWord("GROUP")) {
        take();
        expectWord("BY");
        QString list;
        do {
            if (!list.isEmpty())
                list += QLatin1String(", ");
            const Expr e = expr();
            list += e.sql;
            // A computed text is grouped in the text collation; column references are left as they
            // are.
            if (!e.column && e.isText())
                list += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
        } while (acceptSymbol(","));
        parts->groupBy = list;
    }
    if (acceptWord("HAVING"))
        parts->having = condition(expr());

    // The SELECT list, now that its names can be typed.
    const int after = m_i;
    m_i = listStart;
    parts->columns = selectList(parts, targets, core);
    // Reading the list must stop exactly where the skip stopped; stopping earlier means a stray
    // token in the list.
    if (m_i != listEnd)
        fail(QStringLiteral("expected ',' or FROM"));
    m_i = after;
    // DISTINCTROW becomes a GROUP BY on the rowids of the selected tables unless the query already
    // groups or aggregates; selectedRowKeys may return nothing, which leaves no grouping.
    if (distinctRow && parts->groupBy.isEmpty() && !m_aggregate)
        parts->groupBy = selectedRowKeys(*core);

    QString sql = QLatin1String("SELECT ");
    if (parts->distinct)
        sql += QLatin1String("DISTINCT ");
    sql += parts->columns;
    if (!parts->from.isEmpty())
        sql += QLatin1String(" FROM ") + parts->from;
    return sql + rowClauses(*parts);
}

QString Translator::selectList(SelectParts* parts, const QList<ValueType>* targets, Core* core)
{
    QStringList columns;
    // starSeen is set after a star whose columns are unknown; from then on positions in the list
    // no longer line up with targets, so no later item is converted.
    bool starSeen = false;
    for (;;) {
        ResultColumn c;
        QList<ResultColumn> expanded;
        if (acceptSymbol("*")) {
            c.star = true;
            columns << QStringLiteral("*");
            // A bare star is recorded as an item with SQL "*" and no alias, which selectedRowKeys
            // and topLimit recognise.
            core->items << Expr(QStringLiteral("*"));
            core->aliases << QString();
            starColumns(QString(), &expanded);
        } else {
            Expr e = expr();
            QString alias;
            if (acceptWord("AS")) {
                const Token& name = take();
                if (name.kind != TokenKind::Name && name.kind != TokenKind::Word &&
                    name.kind != TokenKind::String)
                    fail(QStringLiteral("expected a name after AS"));
                alias = name.text;
            }
            if (e.star) {
                c.star = true;
                c.starTable = e.literal;
                starColumns(e.literal, &expanded);
            } else if (targets && !starSeen && parts->resultColumns.size() < targets->size()) {
                e = asStored(e, targets->at(parts->resultColumns.size()));
            }
            c.name = alias.isEmpty() ? e.name : alias;
            c.sql = e.sql;
            // The SQL and name of a star item are kept, but its type is left Unknown.
            c.type = e.star ? ValueType::Unknown : e.type;
            // A computed text carries the text collation into DISTINCT, a
            // UNION and a query over this one; its name stays as SQLite
            // would give it.
            if (!e.column && e.isText())
                columns << e.sql + QLatin1String(" COLLATE ") + QLatin1String(kTextCollation) +
                               QLatin1String(" AS ") + sqliteName(alias.isEmpty() ? e.sql : alias);
            else
                columns << (alias.isEmpty() ? e.sql : e.sql + QLatin1String(" AS ") + sqliteName(alias));
            core->items << e;
            core->aliases << alias;
        }
        if (c.star) {
            // Past a star whose columns are not known no column can be told.
            starSeen = starSeen || expanded.isEmpty();
            // A star with known columns may be rewritten column by column against the targets that
            // start at its position.
            if (targets && !starSeen)
                columns.last() = storedStar(parts->resultColumns.size(), expanded, *targets, columns.last());
        }
        // A star whose columns are known is listed column by column.
        if (expanded.isEmpty())
            parts->resultColumns << c;
        else
            parts->resultColumns << expanded;
        if (!acceptSymbol(","))
            break;
    }
    return columns.join(QLatin1String(", "));
}

QString Translator::storedStar(qsizetype first, const QList<ResultColumn>& columns,
                               const QList<ValueType>& targets, const QString& star) const
{
    // Written out column by column only where a column must change.
    QStringList written;
    // Columns beyond the targets are listed as they are, and the star text is returned unchanged
    // when asStored alters no column's SQL.
    bool changed = false;
    for (qsizetype k = 0; k < columns.size(); ++k) {
        Expr e(columns.at(k).sql, kPrimary, columns.at(k).type);
        if (first + k < targets.size()) {
            const Expr stored = asStored(e, targets.at(first + k));
            changed = changed || stored.sql != e.sql;
            e = stored;
        }
        written << e.sql;
    }
    return changed ? written.join(QLatin1String(", ")) : star;
}

QString Translator::orderList(QList<OrderTerm>* terms)
{
    QString list;
    do {
        if (!list.isEmpty())
            list += QLatin1String(", ");
        OrderTerm term;
        term.value = expr();
        list += term.value.sql;
        // A computed text is sorted in the text collation; the direction is also kept in the term
        // so topLimit can reuse it.
        if (!term.value.column && term.value.isText())
            list += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
        if (acceptWord("DESC"))
            term.direction = QStringLiteral(" DESC");
        else if (acceptWord("ASC"))
            term.direction = QStringLiteral(" ASC");
        list += term.direction;
        terms->append(term);
    } while (acceptSymbol(","));
    return list;
}

QString Translator::topLimit(const SelectParts& parts, const Core& core, const QList<OrderTerm>& order) const
{
    const QString& n = core.topCount;
    // Without an order the first rows are as good as any: Jet takes n of
    // them, or n percent of them rounded up.
    auto plainLimit = [&] {
        // For TOP 10 PERCENT over 7 rows the count is (7 * 10 + 99) / 100 = 1.
        if (!core.topPercent)
            return n;
        QString count = QLatin1String("(SELECT (count(*) * ") + n + QLatin1String(" + 99) / 100");
        if (!parts.from.isEmpty())
            count += QLatin1String(" FROM ") + parts.from;
        if (!parts.where.isEmpty())
            count += QLatin1String(" WHERE ") + parts.where;
        return count + u')';
    };
    // Without an order or any tables there is nothing to rank.
    if (order.isEmpty() || parts.from.isEmpty())
        return plainLimit();

    // Each ORDER BY term in terms of the ranked rows: an ordinal or an
    // alias of the SELECT list stands for its item.
    auto itemFor = [&](const Expr& term) -> int {
        // An ordinal maps to its item, or to -2 when it is out of range or a star; -2 makes the
        // whole TOP fall back to plainLimit, while -1 marks a term that is no item.
        if (term.numberLiteral) {
            const int k = term.literal.toInt() - 1;
            return k >= 0 && k < core.items.size() && core.items.at(k).sql != u"*" && !core.items.at(k).star
                       ? k
                       : -2;
        }
        for (int k = 0; k < core.items.size(); ++k) {
            const Expr& item = core.items.at(k);
            const QString& alias = core.aliases.at(k);
            // (An alias reads as its item in parentheses.)
            if (!item.star && item.sql != u"*" &&
                (item.sql == term.sql || u'(' + item.sql + u')' == term.sql ||
                 (!alias.isEmpty() && sqliteName(alias) == term.sql)))
                return k;
        }
        return -1;
    };
    QStringList over;
    QString rows;
    // Ranking under DISTINCT needs the distinct rows themselves, so the items are renamed jet_c1,
    // jet_c2 and so on, and every term must map to one of them.
    if (parts.distinct) {
        // The distinct rows are ranked: every term must be one of their columns.
        QStringList items;
        for (int k = 0; k < core.items.size(); ++k) {
            const Expr& item = core.items.at(k);
            if (item.star || item.sql == u"*")
                return plainLimit();
            items << item.sql + QStringLiteral(" AS jet_c%1").arg(k + 1);
        }
        for (const OrderTerm& t : order) {
            const int k = itemFor(t.value);
            if (k < 0)
                return plainLimit();
            over << QStringLiteral("jet_c%1").arg(k + 1) + t.direction;
        }
        rows = QLatin1String("(SELECT DISTINCT ") + items.join(QLatin1String(", ")) +
               QLatin1String(" FROM ") + parts.from;
        rows += rowClauses(parts);
        rows += u')';
    } else {
        // Without DISTINCT a term that is no item is ranked by its own SQL over the same rows as
        // the query.
        for (const OrderTerm& t : order) {
            const int k = itemFor(t.value);
            if (k == -2)
                return plainLimit();
            QString term = k >= 0 ? core.items.at(k).sql : t.value.sql;
            const ValueType type = k >= 0 ? core.items.at(k).type : t.value.type;
            const bool column = k >= 0 ? core.items.at(k).column : t.value.column;
            // Here a term gets the text collation when it is computed and its type is Text.
            if (!column && type == ValueType::Text)
                term += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
            over << term + t.direction;
        }
        rows = parts.from;
        rows += rowClauses(parts);
    }
    // A row is in when fewer than n rows come before it (ties share a rank);
    // n percent rounds up.
    const QString in = core.topPercent ? QLatin1String("(jet_rank - 1) * 100 < jet_rows * ") + n
                                       : QLatin1String("jet_rank <= ") + n;
    // The result is a scalar subquery counting the rows within the top n, used as the LIMIT of the
    // ordered query, so tied rows at the edge are kept.
    return QLatin1String("(SELECT count(*) FROM (SELECT rank() OVER (ORDER BY ") +
           over.join(QLatin1String(", ")) +
           QLatin1String(") AS jet_rank, count(*) OVER () AS jet_rows FROM ") + rows +
           QLatin1String(") WHERE ") + in + u')';
}

QString Translator::fromList(SelectParts* parts, bool* plain, Scope* sources)
{
    // Tables in a comma list all go into the same parts and sources.
    QString sql = tableItem(parts, plain, sources);
    while (acceptSymbol(","))
        sql += QLatin1String(", ") + tableItem(parts, plain, sources);
    return sql;
}

QString Translator::tableItem(SelectParts* parts, bool* plain, Scope* sources)
{
    QString sql = tablePrimary(parts, plain, sources);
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
        // LEFT and RIGHT accept an optional OUTER and clear innerJoinsOnly; only INNER conditions
        // are collected in joinConditions.
        const bool inner = join == QLatin1String(" INNER JOIN ");
        if (!inner) {
            acceptWord("OUTER");
            parts->innerJoinsOnly = false;
        }
        expectWord("JOIN");
        const QString right = tablePrimary(parts, plain, sources);
        expectWord("ON");
        // The condition names the tables joined so far.
        pushScope(*sources);
        const Expr on = expr();
        popScope();
        // The ON condition is read while the joined tables are in scope, and its scope is popped
        // before condition() turns it into SQL.
        const QString onSql = condition(on);
        if (inner)
            parts->joinConditions << onSql;
        sql += join + right + QLatin1String(" ON ") + onSql;
    }
}

QString Translator::tablePrimary(SelectParts* parts, bool* plain, Scope* sources)
{
    if (acceptSymbol("(")) {
        if (peek().isWord("SELECT")) {
            *plain = false;
            const bool outerAggregate = m_aggregate;
            SelectParts inner;
            QString sql = u'(' + select(&inner, false) + u')';
            m_aggregate = outerAggregate;
            expectSymbol(")");
            acceptWord("AS");
            QString alias;
            // The alias is optional; without one the derived table cannot be reached by a
            // qualifier.
            if (isNameToken(peek())) {
                alias = take().text;
                sql += QLatin1String(" AS ") + sqliteName(alias);
            }
            ScopeTable t;
            t.alias = alias;
            t.derived = true;
            // loaded is set so columnsOf returns these columns without asking the options.
            t.loaded = true;
            // Its columns are known when none hides behind a star.
            for (const ResultColumn& c : std::as_const(inner.resultColumns))
                t.columns << ColumnInfo{c.name, c.type};
            if (std::any_of(inner.resultColumns.cbegin(), inner.resultColumns.cend(),
                            [](const ResultColumn& c) { return c.star; }))
                t.columns.clear();
            sources->append(t);
            return sql;
        }
        // A parenthesised join is read as a table item, and its tables join the same sources.
        const QString innerSql = tableItem(parts, plain, sources);
        expectSymbol(")");
        return u'(' + innerSql + u')';
    }
    TableName t = tableName();
    TableRef ref;
    ref.name = t.name;
    ref.schema = t.schema;
    // A table without an alias is given its own name as alias, so starColumns prefixes its columns
    // and selectedRowKeys names its rowid through it.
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
    return sql;
}

} // namespace jet::detail
