// SELECT statements: the clauses are kept apart (SelectParts) so that the
// DAO layer can build keyset queries from them. The FROM clause
// (jetfrom.cpp) is read before the SELECT list, so that the names in the
// list have the types of the columns they name.
#include "platform/jetsql/jettranslator.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace jet::detail {

// Writes each clause only when it is set, with a leading space. Only a WHERE of a = 1 gives "
// WHERE a = 1".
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

namespace {

// True when tokens [from, to) name the field name unqualified, outside a
// subquery: an alias of that name would stand for itself.
bool namesField(const QList<Token>& tokens, int from, int to, const QString& name)
{
    for (int k = from; k < to; ++k) {
        const Token& t = tokens.at(k);
        // A parenthesised SELECT is skipped whole. The inner loop counts depth from its "(" and
        // stops on the matching ")", which the continue then steps past.
        if (t.isSymbol("(") && k + 1 < to && tokens.at(k + 1).isWord("SELECT")) {
            for (int depth = 0; k < to; ++k) {
                depth += tokens.at(k).isSymbol("(") ? 1 : tokens.at(k).isSymbol(")") ? -1 : 0;
                if (depth == 0)
                    break;
            }
            continue;
        }
        if ((t.kind != TokenKind::Word && t.kind != TokenKind::Name) ||
            t.text.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A name after . or ! is a field of a table, and a name followed by ( is a call. A name
        // followed by . or ! qualifies another. For the alias Total, "Total + 1" names the field,
        // while "T.Total" and "Total(x)" do not.
        const bool qualified = k > from && (tokens.at(k - 1).isSymbol(".") || tokens.at(k - 1).isSymbol("!"));
        // next stays on the last token instead of reading past the list. The k + 1 < to tests keep
        // a token beyond the range from counting.
        const Token& next = tokens.at(k + 1 < tokens.size() ? k + 1 : k);
        const bool call = k + 1 < to && next.isSymbol("(");
        const bool qualifier = k + 1 < to && (next.isSymbol(".") || next.isSymbol("!"));
        if (!qualified && !call && !qualifier)
            return true;
    }
    return false;
}

// The number of fields a SELECT gives; -1 when a star hides them.
qsizetype fieldCount(const SelectParts& parts)
{
    for (const ResultColumn& c : parts.resultColumns) {
        if (c.star)
            return -1;
    }
    // The UNION check skips the comparison whenever either side returns -1.
    return parts.resultColumns.size();
}

} // namespace

// ---------------------------------------------------------------- SELECT

QString Translator::select(SelectParts* parts, bool allowInto, const QList<ValueType>* targets)
{
    // Each translator state a nested SELECT changes is saved here and restored before returning. A
    // subquery inside an expression then leaves the outer query's aggregate flags, loose columns,
    // join state and item aliases as they were.
    const bool outerAggregate = m_aggregate;
    m_aggregate = false;
    // A subquery inside an aggregate's argument has aggregates of its own.
    const int outerAggregateDepth = std::exchange(m_aggregateDepth, 0);
    const int outerAggregateCall = m_aggregateCall;
    QList<LooseColumn>* outerLoose = std::exchange(m_loose, nullptr);
    const bool outerJoinOn = std::exchange(m_joinOn, false);
    const QList<ItemAlias>* outerItemAliases = std::exchange(m_itemAliases, nullptr);
    bool plain = true;
    Core core;
    core.valueAlias = std::exchange(m_valueAlias, QString());
    core.stored = std::exchange(m_storedTargets, nullptr);
    core.transform = std::exchange(m_transform, nullptr);
    // selectCore pushes the first part's scope and leaves it in place until the end. ORDER BY
    // names therefore resolve against the first part's tables.
    QString sql = selectCore(parts, allowInto, &plain, targets, &core);
    const qsizetype fields = fieldCount(*parts);
    // The later parts of a UNION bring their columns to the first part's types.
    QList<ValueType> unionTypes;
    // The caller's targets, or else the first part's own column types. Later parts are converted
    // to these.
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
        // Every part shares the first part's stored targets. Its scope is popped as soon as it is
        // read.
        otherCore.stored = core.stored;
        sql += all ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
        sql += selectCore(&other, false, &otherPlain, &unionTypes, &otherCore);
        popScope();
        compound = true;
        const qsizetype otherFields = fieldCount(other);
        // The column count is compared only when neither side hides its fields behind a star.
        if (fields >= 0 && otherFields >= 0 && otherFields != fields)
            throw SqlError(3307,
                           QStringLiteral("The number of columns in the two selected tables or queries of a "
                                          "union query do not match."));
    }
    QList<OrderTerm> order;
    QString orderSql;
    if (peek().isWord("ORDER")) {
        take();
        expectWord("BY");
        // ORDER BY may name an item by its alias: it stands for the item,
        // with the item's type.
        QList<ResultColumn> aliases;
        // Only items with an AS name can be ordered by that name. The list lives in this frame, so
        // m_orderAliases is restored right after orderList.
        for (qsizetype k = 0; k < core.items.size(); ++k) {
            if (!core.aliases.at(k).isEmpty())
                aliases << ResultColumn{core.aliases.at(k), core.items.at(k).sql, core.items.at(k).type,
                                        false, QString()};
        }
        const QList<ResultColumn>* outer = std::exchange(m_orderAliases, &aliases);
        // After a UNION, a place number is not replaced by a field of the first part.
        // m_orderPlaces still bounds the place by the first part's field count.
        const QList<Expr>* outerFields = std::exchange(m_orderFields, compound ? nullptr : &core.fields);
        const qsizetype outerPlaces = std::exchange(m_orderPlaces, fields);
        parts->orderBy = orderList(&order);
        m_orderAliases = outer;
        m_orderFields = outerFields;
        m_orderPlaces = outerPlaces;
        for (const OrderTerm& term : std::as_const(order))
            parts->order << term.sort;
        orderSql = QLatin1String(" ORDER BY ") + parts->orderBy;
        if (!compound) {
            for (const OrderTerm& term : std::as_const(order)) {
                // Grouped or DISTINCT rules apply to ORDER BY terms only for a single SELECT.
                if (core.grouped)
                    checkGrouped(core, term.loose, term.value.sql, term.text);
                // The distinct rows can be ordered only by what they hold.
                if (parts->distinct && !distinctHolds(core, term.value))
                    throw SqlError(
                        3093, QStringLiteral("ORDER BY clause (%1) conflicts with DISTINCT.").arg(term.text));
            }
        }
    }
    // A subquery's LIMIT cannot name the rows of the query around it: the
    // rows of its TOP are chosen in its WHERE instead, where they can.
    const bool nested = m_scopes.size() > 1;
    QString filter;
    // TOP goes into a filter only for an ordered single SELECT over tables, with a plain FROM, in
    // a nested query, where no DISTINCT, grouping or aggregate changes which rows come out.
    if (!core.topCount.isEmpty() && nested && !compound && plain && !order.isEmpty() && !parts->distinct &&
        !core.grouped && !m_aggregate && !parts->tables.isEmpty())
        filter = topFilter(*parts, core, order);
    if (!filter.isEmpty()) {
        if (parts->where.isEmpty()) {
            sql += QLatin1String(" WHERE ") + filter;
        } else {
            // parts->where is taken as the end of sql. It is chopped and written again in
            // parentheses: a = 1 becomes "(a = 1) AND " followed by the filter.
            sql.chop(parts->where.size());
            sql += u'(' + parts->where + QLatin1String(") AND ") + filter;
        }
    }
    sql += orderSql;
    // Otherwise TOP becomes a LIMIT. After a UNION it is the count as written; a single SELECT
    // gets whatever topLimit works out from the order.
    if (!core.topCount.isEmpty() && filter.isEmpty())
        parts->limit = compound ? core.topCount : topLimit(*parts, core, order);
    if (!parts->limit.isEmpty())
        sql += QLatin1String(" LIMIT ") + parts->limit;
    // Keysets are built only for a plain single SELECT over tables with no DISTINCT, grouping,
    // aggregate or limit.
    parts->keysetable = plain && !compound && !parts->distinct && parts->groupBy.isEmpty() &&
                        parts->having.isEmpty() && !m_aggregate && parts->limit.isEmpty() &&
                        !parts->tables.isEmpty();
    // An aggregate without GROUP BY, or a SELECT with neither FROM nor WHERE, gives one row. A
    // UNION is never counted as one row.
    parts->oneRow = !compound && ((m_aggregate && parts->groupBy.isEmpty()) ||
                                  (parts->from.isEmpty() && parts->where.isEmpty()));
    popScope();
    m_aggregate = outerAggregate;
    m_aggregateDepth = outerAggregateDepth;
    m_aggregateCall = outerAggregateCall;
    m_loose = outerLoose;
    m_joinOn = outerJoinOn;
    m_itemAliases = outerItemAliases;
    // Tells the caller whether the first item took the value alias it passed in.
    m_valueAliasTaken = core.valueAliasTaken;
    return sql;
}

Expr Translator::whereClause()
{
    // An aggregate of the rows cannot choose them.
    const int start = m_i;
    // m_aggregate is cleared so that any aggregate in the condition shows. It is restored
    // afterwards, so an aggregate seen earlier in the query still counts.
    const bool aggregateBefore = std::exchange(m_aggregate, false);
    const Expr e = expr();
    if (m_aggregate)
        throw SqlError(
            3096,
            QStringLiteral("Cannot have aggregate function in WHERE clause (%1).").arg(sourceFrom(start)));
    m_aggregate = aggregateBefore;
    extraParenthesis(start);
    return e;
}

// Moves past the SELECT list without translating it, so that FROM can be read first. It stops at
// end of input or, at depth zero, at a clause word, ";", or the ")" that closes an enclosing
// subquery.
void Translator::skipSelectList()
{
    int depth = 0;
    bool afterDot = false; // [TYPES].Group: a word after a qualifier is a name
    for (;;) {
        const Token& t = peek();
        if (t.kind == TokenKind::End)
            return;
        if (depth == 0 && !afterDot &&
            (t.isWord("FROM") || t.isWord("INTO") || t.isWord("WHERE") || t.isWord("GROUP") ||
             t.isWord("HAVING") || t.isWord("ORDER") || t.isWord("UNION") || t.isSymbol(";") ||
             t.isSymbol(")")))
            return;
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        // afterDot holds for one token only. A word straight after a qualifier is therefore read
        // as a name.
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

    // TOP must be followed by a number token. PERCENT is recorded next to the count.
    if (acceptWord("TOP")) {
        const Token& n = take();
        if (n.kind != TokenKind::Number)
            fail(QStringLiteral("expected a number after TOP"));
        core->topCount = n.text;
        core->topPercent = acceptWord("PERCENT");
    }

    // The clauses are read out of order. The list is skipped, then INTO, FROM, WHERE, GROUP BY and
    // HAVING are read, then the list is read with the FROM tables' types known.
    const int listStart = m_i;
    skipSelectList();
    const int listEnd = m_i;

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
    // Without FROM the query is not plain, so it cannot be keyset or have its TOP filtered.
    if (acceptWord("FROM"))
        parts->from = fromList(parts, plainFrom, &sources, &core->star);
    else
        *plainFrom = false;
    // A scope is pushed even when there is no FROM, so that select()'s popScope always has a level
    // to remove.
    pushScope(sources);
    if (acceptWord("WHERE"))
        parts->where = condition(whereClause());
    if (peek().isWord("GROUP")) {
        take();
        expectWord("BY");
        QString list;
        // As in WHERE, an aggregate in any GROUP BY term throws 3098, and the outer flag comes
        // back afterwards.
        const bool aggregateBefore = std::exchange(m_aggregate, false);
        do {
            if (!list.isEmpty())
                list += QLatin1String(", ");
            const int start = m_i;
            const Expr e = expr();
            if (m_aggregate)
                throw SqlError(3098, QStringLiteral("Cannot have aggregate function in GROUP BY clause (%1).")
                                         .arg(sourceFrom(start)));
            core->groups << GroupTerm{e.sql, e.column, e.qualifier, e.name};
            list += e.sql;
            // Only a computed text term is grouped under the text collation. Column terms are
            // written bare.
            if (!e.column && e.isText())
                list += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
        } while (acceptSymbol(","));
        m_aggregate = aggregateBefore;
        parts->groupBy = list;
    }
    QList<LooseColumn> havingLoose;
    int havingStart = -1;
    // HAVING's loose columns are collected now. They are checked against GROUP BY once the list
    // has set core->grouped.
    if (acceptWord("HAVING")) {
        havingStart = m_i;
        m_loose = &havingLoose;
        parts->having = condition(expr());
        m_loose = nullptr;
    }
    const QString havingText = havingStart >= 0 ? sourceFrom(havingStart) : QString();

    // The SELECT list, now that its names can be typed.
    const int after = m_i;
    // The cursor goes back to the list and returns afterwards to the token after HAVING.
    m_i = listStart;
    parts->columns = selectList(parts, targets, core);
    // selectList must end exactly where skipSelectList stopped, or the two readings of the list
    // disagree.
    if (m_i != listEnd)
        fail(QStringLiteral("expected ',' or FROM"));
    if (core->transform)
        parts->columns += pivotColumns(parts, core);
    m_i = after;
    // An aggregate query names other columns only inside aggregates.
    core->grouped = m_aggregate || !parts->groupBy.isEmpty();
    // The query is grouped when HAVING or the list holds an aggregate or when there is a GROUP BY.
    if (core->grouped) {
        // The fields a star stands for cannot be grouped on.
        for (const Expr& item : std::as_const(core->items)) {
            // Stars are rejected only alongside GROUP BY. With an aggregate alone they are passed
            // over in the check below.
            if (parts->groupBy.isEmpty())
                break;
            if (item.star)
                throw SqlError(
                    3120, QStringLiteral("Cannot group on fields selected with '*' (%1).").arg(item.literal));
            if (item.sql == u"*")
                throw SqlError(3121, QStringLiteral("Cannot group on fields selected with '*'."));
        }
        for (qsizetype k = 0; k < core->items.size(); ++k) {
            if (!core->items.at(k).star && core->items.at(k).sql != u"*")
                checkGrouped(*core, core->loose.at(k), core->items.at(k).sql, core->texts.at(k));
        }
        // HAVING is checked with empty SQL, so only its loose columns are weighed.
        checkGrouped(*core, havingLoose, QString(), havingText);
    }
    // DISTINCTROW becomes a GROUP BY on the selected tables' row keys, and only when nothing else
    // groups the query. An empty key list leaves an ordinary SELECT.
    if (distinctRow && parts->groupBy.isEmpty() && !m_aggregate)
        parts->groupBy = selectedRowKeys(*core);

    QString sql = QLatin1String("SELECT ");
    if (parts->distinct)
        sql += QLatin1String("DISTINCT ");
    sql += parts->columns;
    if (!parts->from.isEmpty())
        sql += QLatin1String(" FROM ") + parts->from;
    // The clauses follow FROM in the order WHERE, GROUP BY, HAVING. select() relies on WHERE
    // coming last when there is no grouping.
    return sql + rowClauses(*parts);
}

// core's items, aliases, texts and loose lists get one entry per item, a star included.
// resultColumns and core->fields get one entry per output field, with a known star listed column
// by column.
QString Translator::selectList(SelectParts* parts, const QList<ValueType>* targets, Core* core)
{
    QStringList columns;
    bool starSeen = false;
    QList<ItemAlias> itemAliases;
    // While the list is read, m_itemAliases points to the aliases named so far.
    const QList<ItemAlias>* outerItemAliases = std::exchange(m_itemAliases, &itemAliases);
    // A computed field with no name is read and found as Expr1000, Expr1001...
    // (named once the list's other names are known).
    struct Unnamed
    {
        // The index is -1 when the column's SQL does not end in the provisional name.
        qsizetype result; // in parts->resultColumns
        qsizetype column; // in columns, when its SQL names it
    };
    QList<Unnamed> unnamed;
    // Provisional names are counted from zero for this list, even when resultColumns already holds
    // columns.
    const qsizetype firstResult = parts->resultColumns.size();
    for (;;) {
        ResultColumn c;
        QList<ResultColumn> expanded;
        const int itemStart = m_i;
        // A bare star is written as the FROM clause's star text.
        if (acceptSymbol("*")) {
            c.star = true;
            columns << core->star;
            core->items << Expr(QStringLiteral("*"));
            core->aliases << QString();
            core->texts << QStringLiteral("*");
            core->loose << QList<LooseColumn>();
            starColumns(QString(), &expanded);
        } else {
            QList<LooseColumn> loose;
            m_loose = &loose;
            Expr e = expr();
            m_loose = nullptr;
            const QString text = sourceFrom(itemStart);
            const int itemEnd = m_i;
            QString alias;
            if (acceptWord("AS")) {
                const Token& name = take();
                if (name.kind != TokenKind::Name && name.kind != TokenKind::Word &&
                    name.kind != TokenKind::String)
                    fail(QStringLiteral("expected a name after AS"));
                alias = name.text;
                // A computed item whose alias names its own field unqualified throws 3103, as in
                // Price * 2 AS Price. A plain column, as in Price AS Price, is allowed.
                if (!e.column && namesField(m_t, itemStart, itemEnd, alias))
                    throw SqlError(3103, QStringLiteral("Circular reference caused by alias '%1' in query "
                                                        "definition's SELECT list.")
                                             .arg(alias));
                if (!e.star)
                    itemAliases << ItemAlias{alias, e, loose};
            }
            if (e.star) {
                c.star = true;
                c.starTable = e.literal;
                starColumns(e.literal, &expanded);
            } else if (core->stored && !starSeen && parts->resultColumns.size() < core->stored->size()) {
                e = stored(e, core->stored->at(parts->resultColumns.size()));
            } else if (targets && !starSeen && parts->resultColumns.size() < targets->size()) {
                e = asStored(e, targets->at(parts->resultColumns.size()));
            }
            QString name = alias.isEmpty() ? e.name : alias;
            const bool named = !name.isEmpty() || e.star;
            // The name is provisional and is renumbered once the list is complete.
            if (!named)
                name = QStringLiteral("Expr%1").arg(1000 + unnamed.size());
            c.name = name;
            // A subquery's value takes the name its reader gives it.
            QString sqlAlias = e.column && alias.isEmpty() ? QString() : name;
            // A plain column with no alias keeps its own name and is written without AS. The first
            // non-star item takes the caller's value alias instead of its own name.
            if (core->items.isEmpty() && !core->valueAlias.isEmpty() && !e.star) {
                sqlAlias = core->valueAlias;
                core->valueAliasTaken = true;
            }
            if (!named)
                unnamed << Unnamed{parts->resultColumns.size(), sqlAlias == name ? columns.size() : -1};
            c.sql = e.sql;
            c.type = e.star ? ValueType::Unknown : e.type;
            // A computed text carries the text collation into DISTINCT, a
            // UNION and a query over this one.
            if (!e.column && e.isText())
                columns << e.sql + QLatin1String(" COLLATE ") + QLatin1String(kTextCollation) +
                               QLatin1String(" AS ") + sqliteName(sqlAlias.isEmpty() ? e.sql : sqlAlias);
            else
                columns << (sqlAlias.isEmpty() ? e.sql
                                               : e.sql + QLatin1String(" AS ") + sqliteName(sqlAlias));
            // core's four item lists grow together, so the same index reaches an item's SQL,
            // alias, source text and loose columns.
            core->items << e;
            core->aliases << alias;
            core->texts << text;
            core->loose << loose;
        }
        if (c.star) {
            // Past a star whose columns are not known no column can be told.
            starSeen = starSeen || expanded.isEmpty();
            // A star is written out column by column only when a column's type must change.
            if (core->stored && !starSeen)
                columns.last() =
                    storedStar(parts->resultColumns.size(), expanded, *core->stored, columns.last(), true);
            else if (targets && !starSeen)
                columns.last() = storedStar(parts->resultColumns.size(), expanded, *targets, columns.last());
        }
        // A star whose columns are known is listed column by column.
        if (expanded.isEmpty())
            parts->resultColumns << c;
        else
            parts->resultColumns << expanded;
        // A star with unknown columns is kept as one field marked star. orderList then does not
        // replace a place number with it.
        if (!c.star) {
            core->fields << core->items.last();
        } else if (expanded.isEmpty()) {
            core->fields << Expr(columns.last());
            core->fields.last().star = true;
        }
        for (const ResultColumn& column : std::as_const(expanded)) {
            Expr e(column.sql, kPrimary, column.type);
            e.column = true;
            e.name = column.name;
            core->fields << e;
        }
        if (!acceptSymbol(","))
            break;
        // A field list that ends in a comma.
        if (peek().kind == TokenKind::End || peek().isWord("FROM") || peek().isWord("INTO") ||
            peek().isSymbol(";"))
            throw SqlError(3141,
                           QStringLiteral("The SELECT statement includes a reserved word or an argument name "
                                          "that is misspelled or missing, or the punctuation is incorrect."));
    }
    // Renumbering uses the first free numbers. In "a+1, Expr1000, b+1", Expr1000 is taken by the
    // second field, so the unnamed fields become Expr1001 and Expr1002.
    m_itemAliases = outerItemAliases;
    if (!unnamed.isEmpty()) {
        // Each takes the first ExprNNNN no other field of the list has.
        QSet<qsizetype> places;
        for (const Unnamed& u : std::as_const(unnamed))
            places.insert(u.result);
        QSet<QString> taken;
        for (qsizetype k = firstResult; k < parts->resultColumns.size(); ++k) {
            if (!places.contains(k))
                taken.insert(parts->resultColumns.at(k).name.toLower());
        }
        int number = 1000;
        for (const Unnamed& u : std::as_const(unnamed)) {
            QString name;
            do
                name = QStringLiteral("Expr%1").arg(number++);
            while (taken.contains(name.toLower()));
            QString& old = parts->resultColumns[u.result].name;
            if (u.column >= 0 && old != name) {
                QString& sql = columns[u.column];
                // The chop works because the SQL ends in the quoted old name whenever u.column is
                // set.
                sql.chop(sqliteName(old).size());
                sql += sqliteName(name);
            }
            old = name;
        }
    }
    return columns.join(QLatin1String(", "));
}

// Bare target types become nameless ColumnInfos and are converted with asStored, not stored.
QString Translator::storedStar(qsizetype first, const QList<ResultColumn>& columns,
                               const QList<ValueType>& targets, const QString& star) const
{
    QList<ColumnInfo> infos;
    for (const ValueType t : targets)
        infos << ColumnInfo{QString(), t};
    return storedStar(first, columns, infos, star, false);
}

QString Translator::storedStar(qsizetype first, const QList<ResultColumn>& columns,
                               const QList<ColumnInfo>& targets, const QString& star, bool checked) const
{
    // Written out column by column only where a column must change.
    QStringList written;
    bool changed = false;
    // Columns past the end of targets are written unchanged. The star text is returned whenever no
    // conversion changed any SQL.
    for (qsizetype k = 0; k < columns.size(); ++k) {
        Expr e(columns.at(k).sql, kPrimary, columns.at(k).type);
        e.column = true;
        if (first + k < targets.size()) {
            const Expr value =
                checked ? stored(e, targets.at(first + k)) : asStored(e, targets.at(first + k).type);
            changed = changed || value.sql != e.sql;
            e = value;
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
        const int start = m_i;
        m_loose = &term.loose;
        term.value = expr();
        m_loose = nullptr;
        term.text = sourceFrom(start);
        // A field named by its place is that field's value: a keyset's
        // statement, which lists only the keys, is sorted by it too.
        bool whole = false;
        // Only a number that parses whole is a place. m_orderPlaces of -1, a hidden star, skips
        // the range check. With three fields, ORDER BY 2 sorts by the second field's expression,
        // and ORDER BY 4 throws 3070.
        const qsizetype place = term.value.numberLiteral ? term.value.literal.toLongLong(&whole) : 0;
        // A place past the fields names none of them.
        if (whole && m_orderPlaces >= 0 && (place < 1 || place > m_orderPlaces))
            throw SqlError(3070, unknownName(term.text));
        // The place is replaced by the field only when it is within m_orderFields and that field
        // is not a star.
        if (whole && m_orderFields && place >= 1 && place <= m_orderFields->size() &&
            !m_orderFields->at(place - 1).star)
            term.value = m_orderFields->at(place - 1);
        term.sort.sql = term.value.sql;
        list += term.value.sql;
        if (!term.value.column && term.value.isText()) {
            term.sort.collation = QLatin1String(kTextCollation);
            list += QLatin1String(" COLLATE ") + term.sort.collation;
        }
        // A column written T.C or C, or a call of one function on one.
        const int tokens = m_i - start;
        // A term of one token (C) or three (T.C) is recorded as a sort column. A function call on
        // one column is recorded when expr's m_columnCall spans exactly this term.
        if (term.value.column && (tokens == 1 || tokens == 3)) {
            term.sort.column = ColumnRef{term.value.qualifier, term.value.name};
        } else if (m_columnCall.first == start && m_columnCall.end == m_i) {
            term.sort.column = m_columnCall.column;
            term.sort.function = m_columnCall.function;
        }
        if (acceptWord("DESC"))
            term.direction = QStringLiteral(" DESC");
        else if (acceptWord("ASC"))
            term.direction = QStringLiteral(" ASC");
        // Only an explicit DESC sorts descending. The direction is written as it was given, or not
        // at all.
        term.sort.descending = term.direction == QLatin1String(" DESC");
        list += term.direction;
        terms->append(term);
    } while (acceptSymbol(","));
    return list;
}

} // namespace jet::detail
