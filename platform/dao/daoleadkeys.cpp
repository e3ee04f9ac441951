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

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

struct SortColumn
{
    QString qualifier; // the table's alias when written
    QString name;
    bool descending = false;
};

QString Unquote(const QString& quoted)
{
    return quoted.mid(1, quoted.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

// An ORDER BY of one column, written "c" or "t"."c", ASC or DESC.
std::optional<SortColumn> SortOfOneColumn(const QString& orderBy)
{
    static const QRegularExpression term(
        QStringLiteral(R"(^\s*(?:("(?:[^"]|"")+")\.)?("(?:[^"]|"")+")(?:\s+(ASC|DESC))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = term.match(orderBy);
    if (!m.hasMatch())
        return std::nullopt;
    return SortColumn{m.captured(1).isEmpty() ? QString() : Unquote(m.captured(1)), Unquote(m.captured(2)),
                      m.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0};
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

} // namespace

void CDaoRecordset::Impl::PlanKeyOrder() const
{
    const QString key = orderBy + u'\n' + where;
    if (!plannedFor.isNull() && plannedFor == key)
        return;
    plannedFor = key;
    leadSql.clear();
    const QString keys = keyExprs.join(QLatin1String(", "));
    keyOrder = orderBy.isEmpty() || orderBy == keys ? orderBy : orderBy + QLatin1String(", ") + keys;
    if (orderBy.isEmpty() || fromTables.isEmpty())
        return;
    if (fromTables.size() > 1 && (!innerJoinsOnly || joinConditions.isEmpty()))
        return;
    const std::optional<SortColumn> column = SortOfOneColumn(orderBy);
    if (!column)
        return;
    // The table the column is of, as SQLite reads the name.
    qsizetype lead = -1;
    for (qsizetype i = 0; i < fromTables.size(); ++i) {
        const jet::TableRef& t = fromTables.at(i);
        if (t.sql.isEmpty() || !t.schema.isEmpty())
            return;
        const bool named = column->qualifier.isEmpty()
                               ? HasField(*conn, t.name, column->name)
                               : column->qualifier.compare(t.alias, Qt::CaseInsensitive) == 0;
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
    const std::optional<LeadIndex> index = IndexLedBy(*conn, table.name, column->name);
    if (!index)
        return;
    const QString direction = column->descending ? QStringLiteral(" DESC") : QString();
    const QString alias = dao::QuoteIdent(table.alias.isEmpty() ? table.name : table.alias);
    QStringList order{orderBy};
    for (const QString& name : index->further)
        order << alias + u'.' + dao::QuoteIdent(name) + direction;
    order << alias + QLatin1String(".rowid") + direction;
    for (const QString& k : keyExprs)
        order << k + direction;
    keyOrder = order.join(QLatin1String(", "));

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

QString CDaoRecordset::Impl::LeadKeySql() const
{
    PlanKeyOrder();
    return leadSql;
}
