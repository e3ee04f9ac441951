// SELECT statements and their FROM clauses: the clauses are kept apart
// (SelectParts) so that the DAO layer can build keyset queries from them.
// The FROM clause is read before the SELECT list, so that the names in the
// list have the types of the columns they name.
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
        const bool qualified = k > from && (tokens.at(k - 1).isSymbol(".") || tokens.at(k - 1).isSymbol("!"));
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
    return parts.resultColumns.size();
}

} // namespace

// ---------------------------------------------------------------- SELECT

QString Translator::select(SelectParts* parts, bool allowInto, const QList<ValueType>* targets)
{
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
    QString sql = selectCore(parts, allowInto, &plain, targets, &core);
    const qsizetype fields = fieldCount(*parts);
    // The later parts of a UNION bring their columns to the first part's types.
    QList<ValueType> unionTypes;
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
        otherCore.stored = core.stored;
        sql += all ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
        sql += selectCore(&other, false, &otherPlain, &unionTypes, &otherCore);
        popScope();
        compound = true;
        const qsizetype otherFields = fieldCount(other);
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
        for (qsizetype k = 0; k < core.items.size(); ++k) {
            if (!core.aliases.at(k).isEmpty())
                aliases << ResultColumn{core.aliases.at(k), core.items.at(k).sql, core.items.at(k).type,
                                        false, QString()};
        }
        const QList<ResultColumn>* outer = std::exchange(m_orderAliases, &aliases);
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
    if (!core.topCount.isEmpty() && nested && !compound && plain && !order.isEmpty() && !parts->distinct &&
        !core.grouped && !m_aggregate && !parts->tables.isEmpty())
        filter = topFilter(*parts, core, order);
    if (!filter.isEmpty()) {
        if (parts->where.isEmpty()) {
            sql += QLatin1String(" WHERE ") + filter;
        } else {
            sql.chop(parts->where.size());
            sql += u'(' + parts->where + QLatin1String(") AND ") + filter;
        }
    }
    sql += orderSql;
    if (!core.topCount.isEmpty() && filter.isEmpty())
        parts->limit = compound ? core.topCount : topLimit(*parts, core, order);
    if (!parts->limit.isEmpty())
        sql += QLatin1String(" LIMIT ") + parts->limit;
    parts->keysetable = plain && !compound && !parts->distinct && parts->groupBy.isEmpty() &&
                        parts->having.isEmpty() && !m_aggregate && parts->limit.isEmpty() &&
                        !parts->tables.isEmpty();
    parts->oneRow = !compound && ((m_aggregate && parts->groupBy.isEmpty()) ||
                                  (parts->from.isEmpty() && parts->where.isEmpty()));
    popScope();
    m_aggregate = outerAggregate;
    m_aggregateDepth = outerAggregateDepth;
    m_aggregateCall = outerAggregateCall;
    m_loose = outerLoose;
    m_joinOn = outerJoinOn;
    m_itemAliases = outerItemAliases;
    m_valueAliasTaken = core.valueAliasTaken;
    return sql;
}

Expr Translator::whereClause()
{
    // An aggregate of the rows cannot choose them.
    const int start = m_i;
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

    if (acceptWord("TOP")) {
        const Token& n = take();
        if (n.kind != TokenKind::Number)
            fail(QStringLiteral("expected a number after TOP"));
        core->topCount = n.text;
        core->topPercent = acceptWord("PERCENT");
    }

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
    if (acceptWord("FROM"))
        parts->from = fromList(parts, plainFrom, &sources, &core->star);
    else
        *plainFrom = false;
    pushScope(sources);
    if (acceptWord("WHERE"))
        parts->where = condition(whereClause());
    if (peek().isWord("GROUP")) {
        take();
        expectWord("BY");
        QString list;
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
            if (!e.column && e.isText())
                list += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
        } while (acceptSymbol(","));
        m_aggregate = aggregateBefore;
        parts->groupBy = list;
    }
    QList<LooseColumn> havingLoose;
    int havingStart = -1;
    if (acceptWord("HAVING")) {
        havingStart = m_i;
        m_loose = &havingLoose;
        parts->having = condition(expr());
        m_loose = nullptr;
    }
    const QString havingText = havingStart >= 0 ? sourceFrom(havingStart) : QString();

    // The SELECT list, now that its names can be typed.
    const int after = m_i;
    m_i = listStart;
    parts->columns = selectList(parts, targets, core);
    if (m_i != listEnd)
        fail(QStringLiteral("expected ',' or FROM"));
    if (core->transform)
        parts->columns += pivotColumns(parts, core);
    m_i = after;
    // An aggregate query names other columns only inside aggregates.
    core->grouped = m_aggregate || !parts->groupBy.isEmpty();
    if (core->grouped) {
        // The fields a star stands for cannot be grouped on.
        for (const Expr& item : std::as_const(core->items)) {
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
        checkGrouped(*core, havingLoose, QString(), havingText);
    }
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
    bool starSeen = false;
    QList<ItemAlias> itemAliases;
    const QList<ItemAlias>* outerItemAliases = std::exchange(m_itemAliases, &itemAliases);
    // A computed field with no name is read and found as Expr1000, Expr1001...
    // (named once the list's other names are known).
    struct Unnamed
    {
        qsizetype result; // in parts->resultColumns
        qsizetype column; // in columns, when its SQL names it
    };
    QList<Unnamed> unnamed;
    const qsizetype firstResult = parts->resultColumns.size();
    for (;;) {
        ResultColumn c;
        QList<ResultColumn> expanded;
        const int itemStart = m_i;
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
            if (!named)
                name = QStringLiteral("Expr%1").arg(1000 + unnamed.size());
            c.name = name;
            // A subquery's value takes the name its reader gives it.
            QString sqlAlias = e.column && alias.isEmpty() ? QString() : name;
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
            core->items << e;
            core->aliases << alias;
            core->texts << text;
            core->loose << loose;
        }
        if (c.star) {
            // Past a star whose columns are not known no column can be told.
            starSeen = starSeen || expanded.isEmpty();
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
                sql.chop(sqliteName(old).size());
                sql += sqliteName(name);
            }
            old = name;
        }
    }
    return columns.join(QLatin1String(", "));
}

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
        const qsizetype place = term.value.numberLiteral ? term.value.literal.toLongLong(&whole) : 0;
        // A place past the fields names none of them.
        if (whole && m_orderPlaces >= 0 && (place < 1 || place > m_orderPlaces))
            throw SqlError(3070, unknownName(term.text));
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
        term.sort.descending = term.direction == QLatin1String(" DESC");
        list += term.direction;
        terms->append(term);
    } while (acceptSymbol(","));
    return list;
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
