// A saved query named where a table's name stands: its statement is read
// where it is named and stands in the FROM as a derived table, so that a
// join, an aggregate or a subquery reads its rows as those of a table.
#include "platform/jetsql/jettranslator.h"

#include <algorithm>

namespace jet::detail {

bool Translator::savedQueryTable(const TableName& t, JoinChain* item, Scope* sources, bool* plain)
{
    if (!m_options || !m_options->savedQuery)
        return false;
    // A table of the name is read as the table (its columns are asked for
    // anyway).
    if (m_options->tableColumns && !m_options->tableColumns(t.name, QString()).isEmpty())
        return false;
    const QString source = m_options->savedQuery(t.name);
    if (source.isEmpty())
        return false;
    if (m_savedChain.contains(t.name, Qt::CaseInsensitive))
        throw SqlError(3102, QStringLiteral("Circular reference caused by '%1'.").arg(t.name));
    if (m_savedChain.size() >= kMaxSavedQueryNesting)
        throw SqlError(3360, QLatin1String(kTooComplex));
    const Nesting level(m_nesting);

    const QList<Token> tokens = statementTokens(source);
    Translation inner;
    Translator reader(source, tokens, inner, m_options);
    reader.m_outer = m_outer ? m_outer : this;
    reader.m_savedChain = m_savedChain;
    reader.m_savedChain << t.name;
    // The levels it nests count with the statement's own.
    reader.m_nesting = m_nesting;
    reader.statement();
    if (inner.kind != StatementKind::Select)
        throw SqlError(
            3078, QStringLiteral("The collection file has no table or query '%1'. Make sure it exists and "
                                 "that its name is spelled correctly.")
                      .arg(t.name));
    for (const QString& name : std::as_const(reader.m_missing)) {
        if (!m_missing.contains(name))
            m_missing << name;
    }
    m_out.attached += inner.attached;

    *plain = false;
    QString alias = t.name;
    if (acceptWord("AS") || isNameToken(peek()))
        alias = takeName("an alias");
    item->sql = u'(' + inner.sql + QLatin1String(") AS ") + sqliteName(alias);
    item->stars << sqliteName(alias) + QLatin1String(".*");
    ScopeTable derived;
    derived.alias = alias;
    derived.derived = true;
    derived.loaded = true;
    const QList<ResultColumn>& columns = inner.select.resultColumns;
    // Its columns are known when none hides behind a star.
    if (std::none_of(columns.cbegin(), columns.cend(), [](const ResultColumn& c) { return c.star; })) {
        for (const ResultColumn& c : columns)
            derived.columns << ColumnInfo{c.name, c.type};
    }
    sources->append(derived);
    return true;
}

int Translator::declareParameter(const QString& name, ValueType type)
{
    const QString key = name.toUpper();
    if (const int number = m_parameters.value(key, 0); number > 0)
        return number;
    m_parameters.insert(key, int(m_parameters.size()) + 1);
    m_parameterTypes << type;
    m_out.parameterCount = int(m_parameters.size());
    return int(m_parameters.size());
}

} // namespace jet::detail
