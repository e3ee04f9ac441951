// The tables the names of a SELECT refer to, level by level, and what the
// translator asks of them: a column's type, the columns of a star, the row
// keys of DISTINCTROW, and whether a grouped or DISTINCT query names only
// what it may.
#include "platform/jetsql/jettranslator.h"

#include <algorithm>

namespace jet::detail {

// Adds one level of tables for a FROM clause. An empty alias becomes the table's name, so a table
// written without an alias is still matched by alias. Later levels belong to inner queries, and
// lookups walk from the last level back to the first.
void Translator::pushScope(const QList<TableRef>& tables)
{
    Scope scope;
    for (const TableRef& t : tables) {
        ScopeTable s;
        s.name = t.name;
        s.alias = t.alias.isEmpty() ? t.name : t.alias;
        s.schema = t.schema;
        scope << s;
    }
    m_scopes << scope;
}

// Loads each ScopeTable's columns on first use only. The list is also cached in m_tableColumns
// under the lower-cased schema and name, so the same table in several scopes asks the tableColumns
// callback once. With no options or no callback, the list is empty. That empty list is cached too,
// so the callback is not tried again for the table.
const QList<ColumnInfo>& Translator::columnsOf(ScopeTable& t)
{
    if (!t.loaded) {
        t.loaded = true;
        const QString key = t.schema.toLower() + u'.' + t.name.toLower();
        auto it = m_tableColumns.find(key);
        if (it == m_tableColumns.end()) {
            const QList<ColumnInfo> columns = m_options && m_options->tableColumns
                                                  ? m_options->tableColumns(t.name, t.schema)
                                                  : QList<ColumnInfo>();
            it = m_tableColumns.insert(key, columns);
        }
        t.columns = *it;
    }
    return t.columns;
}

// Walks the scopes from the innermost outward. Without a qualifier, the first table on any level
// that has the column wins. If no table has it, the options' rowColumns are tried. The last resort
// is a ColumnInfo that carries only the name.
ColumnInfo Translator::columnNamed(const QString& qualifier, const QString& column)
{
    for (qsizetype level = m_scopes.size() - 1; level >= 0; --level) {
        for (ScopeTable& t : m_scopes[level]) {
            const bool named = t.alias.compare(qualifier, Qt::CaseInsensitive) == 0 ||
                               (!t.derived && t.name.compare(qualifier, Qt::CaseInsensitive) == 0);
            // A qualifier matches a table's alias, or the real name of a table that is not
            // derived.
            if (!qualifier.isEmpty() && !named)
                continue;
            for (const ColumnInfo& c : columnsOf(t)) {
                if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                    return c;
            }
            // A qualified name is settled by the first table it names: outer levels are not
            // searched even when this table's columns are unknown.
            if (!qualifier.isEmpty())
                return ColumnInfo{column};
        }
    }
    if (m_options) {
        for (const ColumnInfo& c : m_options->rowColumns) {
            if (isRowColumn(c, qualifier, column))
                return c;
        }
    }
    return ColumnInfo{column};
}

// An empty qualifier matches a row column of any table. For example, Name matches a row column of
// Orders, but Customers.Name does not.
bool Translator::isRowColumn(const ColumnInfo& c, const QString& qualifier, const QString& column)
{
    return c.name.compare(column, Qt::CaseInsensitive) == 0 &&
           (qualifier.isEmpty() || c.table.compare(qualifier, Qt::CaseInsensitive) == 0);
}

void Translator::checkGrouped(const Core& core, const QList<LooseColumn>& loose, const QString& sql,
                              const QString& text) const
{
    // An expression equal, as SQL text, to a GROUP BY term passes whole, whatever columns it
    // contains.
    for (const GroupTerm& g : core.groups) {
        if (g.sql == sql)
            return;
    }
    for (const LooseColumn& c : loose) {
        // Qualifiers are compared only when both sides have one. Grouping on T.City admits City
        // and T.City but not U.City.
        const bool grouped = std::any_of(core.groups.cbegin(), core.groups.cend(), [&](const GroupTerm& g) {
            return g.column && g.name.compare(c.name, Qt::CaseInsensitive) == 0 &&
                   (g.qualifier.isEmpty() || c.qualifier.isEmpty() ||
                    g.qualifier.compare(c.qualifier, Qt::CaseInsensitive) == 0);
        });
        if (!grouped)
            throw SqlError(3122,
                           QStringLiteral("You tried to execute a query that does not include the specified "
                                          "expression '%1' as part of an aggregate function.")
                               .arg(text));
    }
}

void Translator::noteMissing(const QString& qualifier, const QString& column)
{
    // When the options carry row columns, only a Find's criteria record names missing from the
    // row. Nothing goes into m_missing in that case.
    if (m_options && !m_options->rowColumns.isEmpty()) {
        // A Find names the row's own fields only.
        const bool known =
            std::any_of(m_options->rowColumns.cbegin(), m_options->rowColumns.cend(),
                        [&](const ColumnInfo& c) { return isRowColumn(c, qualifier, column); });
        if (m_options->findCriteria && !known)
            m_missingWritten << (qualifier.isEmpty() ? column : qualifier + u'.' + column);
        return;
    }
    for (qsizetype level = m_scopes.size() - 1; level >= 0; --level) {
        for (ScopeTable& t : m_scopes[level]) {
            const bool named = t.alias.compare(qualifier, Qt::CaseInsensitive) == 0 ||
                               (!t.derived && t.name.compare(qualifier, Qt::CaseInsensitive) == 0);
            if (!qualifier.isEmpty() && !named)
                continue;
            const QList<ColumnInfo>& columns = columnsOf(t);
            // An unknown table may hold any column, so nothing is recorded once one is reached.
            if (columns.isEmpty())
                return; // a table the layer does not know
            for (const ColumnInfo& c : columns) {
                if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                    return;
            }
        }
    }
    // m_missing holds upper-cased names so that case variants count once. m_missingWritten keeps
    // the first spelling as written.
    const QString name = (qualifier.isEmpty() ? column : qualifier + u'.' + column).toUpper();
    if (!m_missing.contains(name)) {
        m_missing << name;
        m_missingWritten << (qualifier.isEmpty() ? column : qualifier + u'.' + column);
    }
}

QString Translator::selectedRowKeys(const Core& core)
{
    // DISTINCTROW: one row for each combination of rows of the tables whose
    // columns are selected; it changes nothing when every table is.
    if (m_scopes.isEmpty())
        return {};
    // Only the innermost scope is considered. With fewer than two tables, every table is selected,
    // so no key is needed.
    Scope& tables = m_scopes.last();
    if (tables.size() < 2)
        return {};
    QList<bool> selected(tables.size(), false);
    for (const Expr& item : core.items) {
        for (qsizetype k = 0; k < tables.size(); ++k) {
            ScopeTable& t = tables[k];
            // This is checked item by item, so a derived table turns off the keys only when the
            // list has items.
            if (t.derived)
                return {}; // a subquery has no rows of its own to tell apart
            const QString alias = t.alias.isEmpty() ? t.name : t.alias;
            // An item selects a table through a star for it or an unqualified star, through its
            // quoted alias followed by a dot, or as an unqualified column the table has.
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
    // For SELECT DISTINCTROW A.* FROM A, B, only A is selected, so the keys are A's rowid alone.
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
    // A bare star takes every table of the innermost scope. A named star takes tables whose alias,
    // or whose real name when not derived, matches.
    for (ScopeTable& t : m_scopes.last()) {
        if (!table.isEmpty() && t.alias.compare(table, Qt::CaseInsensitive) != 0 &&
            (t.derived || t.name.compare(table, Qt::CaseInsensitive) != 0))
            continue;
        const QList<ColumnInfo>& known = columnsOf(t);
        // An unknown table makes the whole star unknown. Columns of tables matched before it
        // remain in the list.
        if (known.isEmpty())
            return false;
        const QString prefix = t.alias.isEmpty() ? QString() : sqliteName(t.alias) + u'.';
        for (const ColumnInfo& c : known)
            columns->append(ResultColumn{c.name, prefix + sqliteName(c.name), c.type, false, QString()});
    }
    // The result also counts columns the caller had in the list before the call.
    return !columns->isEmpty();
}

const ResultColumn* Translator::aliasNamed(const QString& name) const
{
    // ORDER BY's item aliases are searched before the options' aliases. The returned pointer
    // refers into those lists; m_orderAliases points at a list local to select().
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

bool Translator::distinctHolds(const Core& core, const Expr& term) const
{
    // An ORDER BY term fits a DISTINCT list when it is a place number or when any item is a star.
    if (term.numberLiteral)
        return true; // an item by its place
    for (qsizetype k = 0; k < core.items.size(); ++k) {
        const Expr& item = core.items.at(k);
        if (item.star || item.sql == u"*")
            return true;
        // The term may also be an item's SQL as written or wrapped in parentheses, or the same
        // column with qualifiers compared only when both are present.
        if (item.sql == term.sql || u'(' + item.sql + u')' == term.sql)
            return true;
        if (item.column && term.column && item.name.compare(term.name, Qt::CaseInsensitive) == 0 &&
            (item.qualifier.isEmpty() || term.qualifier.isEmpty() ||
             item.qualifier.compare(term.qualifier, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

} // namespace jet::detail
