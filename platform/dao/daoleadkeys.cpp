// A sorted keyset's order, and a second road to its keys. SQLite starts a
// join from the table its WHERE narrows best and sorts every row the join
// gives before the first comes. When the sort is one column that leads an
// index of one of the tables, the order is made total by that index's other
// columns, that table's rowid and the keys: the same rows in the same order
// on every road, and one road that reads that table first through that
// index gives its rows in order as it goes, so the first come at once
// however many follow.
#include "platform/dao/daorecordsetimpl.h"
#include "platform/dao/daoschema.h"

#include <algorithm>
#include <optional>

namespace {

QString QualifierOf(const jet::TableRef& t)
{
    return t.alias.isEmpty() ? t.name : t.alias;
}

bool HasField(dao::Connection& c, const QString& table, const QString& field)
{
    const QList<dao::FieldDef> fields = dao::TableFields(c, table);
    return std::any_of(fields.cbegin(), fields.cend(), [&](const dao::FieldDef& f) {
        return f.name.compare(field, Qt::CaseInsensitive) == 0;
    });
}

struct LeadIndex
{
    QString sqlName;
    QStringList further; // its columns after the first
};

// An index of table led by field, all ascending.
std::optional<LeadIndex> IndexLedBy(dao::Connection& c, const QString& table, const QString& field)
{
    for (const dao::IndexDef& x : dao::TableIndexes(c, table)) {
        if (x.sqlName.isEmpty() || x.fields.isEmpty() ||
            x.fields.first().m_strName.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (std::any_of(x.fields.cbegin(), x.fields.cend(),
                        [](const CDaoIndexFieldInfo& f) { return f.m_bDescending; }))
            continue;
        LeadIndex found{x.sqlName, {}};
        for (qsizetype i = 1; i < x.fields.size(); ++i)
            found.further << x.fields.at(i).m_strName;
        return found;
    }
    return std::nullopt;
}

// The terms of an order, each once: a term named again never changes the
// order, but SQLite carries and compares it in every row it sorts.
QString EachTermOnce(const QStringList& terms)
{
    QStringList once;
    QStringList seen;
    for (const QString& term : terms) {
        const QString plain = term.simplified().toLower();
        if (seen.contains(plain))
            continue;
        seen << plain;
        once << term;
    }
    return once.join(QLatin1String(", "));
}

} // namespace

void CDaoRecordset::Impl::PlanKeyOrder() const
{
    const QString key = orderBy + u'\n' + where;
    if (!plannedFor.isNull() && plannedFor == key)
        return;
    plannedFor = key;
    leadSql.clear();
    leadGroupsSql.clear();
    leadFirstKeysOnly = false;
    const QString keys = keyExprs.join(QLatin1String(", "));
    keyOrder = orderBy.isEmpty() || orderBy == keys ? orderBy : orderBy + QLatin1String(", ") + keys;
    if (orderBy.isEmpty() || fromTables.isEmpty())
        return;
    if (fromTables.size() > 1 && (!innerJoinsOnly || joinConditions.isEmpty()))
        return;

    // One column, or one function of one column. A term the translator gave
    // a collation of its own (a text computed from a column) is left to the
    // plain sort: neither road sorts in it.
    if (order.size() != 1 || order.first().column.name.isEmpty() || !order.first().collation.isEmpty())
        return;
    const jet::SortTerm& term = order.first();
    const jet::ColumnRef& column = term.column;
    // The table the column is of, as SQLite reads the name.
    qsizetype lead = -1;
    for (qsizetype i = 0; i < fromTables.size(); ++i) {
        const jet::TableRef& t = fromTables.at(i);
        if (t.sql.isEmpty() || !t.schema.isEmpty())
            return;
        const bool named = column.table.isEmpty() ? HasField(*conn, t.name, column.name)
                                                  : column.table.compare(t.alias, Qt::CaseInsensitive) == 0;
        if (named) {
            if (lead >= 0)
                return;
            lead = i;
        }
    }
    // The first table too: its WHERE may lead SQLite to another index of it
    // (the notes of one collection) and a sort of all it gives.
    if (lead < 0)
        return;
    const jet::TableRef& table = fromTables.at(lead);
    const std::optional<LeadIndex> index =
        term.function.isEmpty() ? IndexLedBy(*conn, table.name, column.name) : std::nullopt;
    if (!index) {
        PlanGroupWalk(lead, term);
        return;
    }
    const QString direction = term.descending ? QStringLiteral(" DESC") : QString();
    const QString alias = dao::QuoteIdent(table.alias.isEmpty() ? table.name : table.alias);
    QStringList order{orderBy};
    for (const QString& name : index->further)
        order << alias + u'.' + dao::QuoteIdent(name) + direction;
    order << alias + QLatin1String(".rowid") + direction;
    for (const QString& k : keyExprs)
        order << k + direction;
    keyOrder = EachTermOnce(order);
    leadFirstKeysOnly = lead > 0;

    // INDEXED BY holds SQLite to the index whatever the WHERE offers it.
    QStringList tables{table.sql + QLatin1String(" INDEXED BY ") + dao::QuoteIdent(index->sqlName)};
    for (qsizetype i = 0; i < fromTables.size(); ++i) {
        if (i != lead)
            tables << fromTables.at(i).sql;
    }
    QStringList conds;
    for (const QString& on : joinConditions)
        conds << u'(' + on + u')';
    if (!where.isEmpty())
        conds << u'(' + where + u')';
    // CROSS JOIN keeps the tables in the order written.
    leadSql = QStringLiteral("SELECT ") + keys + QLatin1String(" FROM ") +
              tables.join(QLatin1String(" CROSS JOIN "));
    if (!conds.isEmpty())
        leadSql += QLatin1String(" WHERE ") + conds.join(QLatin1String(" AND "));
    leadSql += QLatin1String(" ORDER BY ") + keyOrder;
}

void CDaoRecordset::Impl::PlanGroupWalk(qsizetype sortTable, const jet::SortTerm& term) const
{
    // A walk a row of the sort's table at a time pays when that table is
    // small beside another it joins, whose rows an index finds by the join:
    // the notes of each variety. Not when the sort's table is the one read.
    if (fromTables.size() < 2 || sortTable == 0)
        return;
    const jet::TableRef& groups = fromTables.at(sortTable);
    const QString groupsName = QualifierOf(groups);
    qsizetype walked = -1;
    QString walkIndex;
    for (const jet::JoinEquality& sides : joinEqualities) {
        for (const bool leftIsGroups : {true, false}) {
            const QString& mine = leftIsGroups ? sides.left.table : sides.right.table;
            const QString& other = leftIsGroups ? sides.right.table : sides.left.table;
            const QString& otherColumn = leftIsGroups ? sides.right.name : sides.left.name;
            if (mine.compare(groupsName, Qt::CaseInsensitive) != 0)
                continue;
            for (qsizetype i = 0; i < fromTables.size() && walked < 0; ++i) {
                if (i == sortTable || QualifierOf(fromTables.at(i)).compare(other, Qt::CaseInsensitive) != 0)
                    continue;
                if (const std::optional<LeadIndex> x =
                        IndexLedBy(*conn, fromTables.at(i).name, otherColumn)) {
                    walked = i;
                    walkIndex = x->sqlName;
                }
            }
        }
        if (walked >= 0)
            break;
    }
    if (walked < 0)
        return;
    const QString direction = term.descending ? QStringLiteral(" DESC") : QString();
    const QString groupRow = dao::QuoteIdent(groupsName) + QLatin1String(".rowid");
    const QString walkedRow = dao::QuoteIdent(QualifierOf(fromTables.at(walked))) + QLatin1String(".rowid");
    // The sort, then the group's row, then the walked table's row: each
    // group's rows in the order the index gives them.
    QStringList order{orderBy, groupRow + direction, walkedRow + direction};
    for (const QString& k : keyExprs)
        order << k + direction;
    keyOrder = EachTermOnce(order);

    leadGroupsSql = QStringLiteral("SELECT ") + groupRow + QLatin1String(" FROM ") + groups.sql +
                    QLatin1String(" ORDER BY ") + term.sql + direction + QLatin1String(", ") + groupRow +
                    direction;
    QStringList tables{groups.sql, fromTables.at(walked).sql + QLatin1String(" INDEXED BY ") +
                                       dao::QuoteIdent(walkIndex)};
    for (qsizetype i = 0; i < fromTables.size(); ++i) {
        if (i != sortTable && i != walked)
            tables << fromTables.at(i).sql;
    }
    QStringList conds{groupRow + QLatin1String(" = ?1")};
    for (const QString& on : joinConditions)
        conds << u'(' + on + u')';
    if (!where.isEmpty())
        conds << u'(' + where + u')';
    QStringList within{walkedRow + direction};
    for (const QString& k : keyExprs)
        within << k + direction;
    leadSql = QStringLiteral("SELECT ") + keyExprs.join(QLatin1String(", ")) + QLatin1String(" FROM ") +
              tables.join(QLatin1String(" CROSS JOIN ")) + QLatin1String(" WHERE ") +
              conds.join(QLatin1String(" AND ")) + QLatin1String(" ORDER BY ") + EachTermOnce(within);
}

QString CDaoRecordset::Impl::LeadKeySql() const
{
    PlanKeyOrder();
    return leadSql;
}

QString CDaoRecordset::Impl::LeadGroupsSql() const
{
    PlanKeyOrder();
    return leadGroupsSql;
}

bool CDaoRecordset::Impl::LeadGivesFirstKeysOnly() const
{
    PlanKeyOrder();
    return leadFirstKeysOnly;
}
