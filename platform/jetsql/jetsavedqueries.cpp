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
    Translator& statement = m_outer ? *m_outer : *this;
    const QString key = t.name.toUpper();
    int index = statement.m_expansionIndex.value(key, -1);
    if (index >= 0) {
        // Read before: its chain counts from here as well.
        if (m_savedChain.size() + statement.m_expansions.at(index).height > kMaxSavedQueryNesting)
            throw SqlError(3360, QLatin1String(kTooComplex));
    } else {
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
        reader.m_outer = &statement;
        reader.m_savedChain = m_savedChain;
        reader.m_savedChain << t.name;
        // The levels it nests count with the statement's own.
        reader.m_nesting = m_nesting;
        reader.statement();
        if (inner.kind != StatementKind::Select)
            throw SqlError(
                3078,
                QStringLiteral("The collection file has no table or query '%1'. Make sure it exists and "
                               "that its name is spelled correctly.")
                    .arg(t.name));
        statement.m_out.attached += inner.attached;

        SavedExpansion read;
        read.sql = inner.sql;
        read.columns = inner.select.resultColumns;
        read.missing = reader.m_missing;
        read.places = reader.m_reads;
        read.attached = !inner.attached.isEmpty();
        std::sort(reader.m_reads.begin(), reader.m_reads.end());
        reader.m_reads.erase(std::unique(reader.m_reads.begin(), reader.m_reads.end()), reader.m_reads.end());
        read.reads = reader.m_reads;
        for (const int r : std::as_const(read.reads)) {
            read.height = std::max(read.height, statement.m_expansions.at(r).height + 1);
            read.attached = read.attached || statement.m_expansions.at(r).attached;
        }
        index = int(statement.m_expansions.size());
        read.withName =
            (m_options->sharedPrefix.isEmpty() ? QStringLiteral("jet_") : m_options->sharedPrefix) +
            QStringLiteral("sq%1").arg(index);
        statement.m_expansions << read;
        statement.m_expansionIndex.insert(key, index);
    }
    // Where the statement names it, the saved queries below it that it
    // reads at more than one place go to tables first.
    if (!m_outer)
        shareRepeated(index);
    const SavedExpansion& read = statement.m_expansions.at(index);
    for (const QString& name : read.missing) {
        if (!m_missing.contains(name)) {
            m_missing << name;
            m_missingWritten << name;
        }
    }

    *plain = false;
    QString alias = t.name;
    if (acceptWord("AS") || isNameToken(peek()))
        alias = takeName("an alias");
    if (m_outer || read.shared) {
        if (m_outer)
            m_reads << index;
        item->sql = sqliteName(read.withName) + QLatin1String(" AS ") + sqliteName(alias);
    } else {
        item->sql = u'(' + savedQueryText(index) + QLatin1String(") AS ") + sqliteName(alias);
    }
    item->stars << sqliteName(alias) + QLatin1String(".*");
    ScopeTable derived;
    derived.alias = alias;
    derived.derived = true;
    derived.loaded = true;
    const QList<ResultColumn>& columns = read.columns;
    // Its columns are known when none hides behind a star.
    if (std::none_of(columns.cbegin(), columns.cend(), [](const ResultColumn& c) { return c.star; })) {
        for (const ResultColumn& c : columns)
            derived.columns << ColumnInfo{c.name, c.type};
    }
    sources->append(derived);
    return true;
}

QString Translator::savedQueryText(int expansion) const
{
    // The saved queries it reads, each once, every one after those it
    // reads (an expansion is kept only once its own are).
    QList<int> needed;
    QList<bool> seen(m_expansions.size(), false);
    QList<int> open = m_expansions.at(expansion).reads;
    while (!open.isEmpty()) {
        const int r = open.takeLast();
        if (seen.at(r))
            continue;
        seen[r] = true;
        // A table of its own already holds its rows.
        if (m_expansions.at(r).shared)
            continue;
        needed << r;
        open << m_expansions.at(r).reads;
    }
    const SavedExpansion& read = m_expansions.at(expansion);
    if (needed.isEmpty())
        return read.sql;
    std::sort(needed.begin(), needed.end());
    QString text = QStringLiteral("WITH ");
    for (const int r : std::as_const(needed)) {
        if (r != needed.first())
            text += QLatin1String(", ");
        // Read as a table of its own: copied into the query that reads it,
        // an expression naming a column twice (IIf) would double at each level.
        text += sqliteName(m_expansions.at(r).withName) + QLatin1String(" AS MATERIALIZED (") +
                m_expansions.at(r).sql + u')';
    }
    return text + u' ' + read.sql;
}

void Translator::shareRepeated(int expansion)
{
    if (!m_options || !m_options->shareRows)
        return;
    // How often the texts below expansion name each saved query, were each
    // read where it is named. One named once is copied once; one named
    // more often is read into a table, so no text below is copied twice.
    QList<int> named(m_expansions.size(), 0);
    QList<bool> seen(m_expansions.size(), false);
    QList<int> open{expansion};
    while (!open.isEmpty()) {
        const int r = open.takeLast();
        if (seen.at(r))
            continue;
        seen[r] = true;
        for (const int p : m_expansions.at(r).places)
            ++named[p];
        open << m_expansions.at(r).reads;
    }
    QList<int> shared;
    for (int r = 0; r < int(m_expansions.size()); ++r) {
        // A file attached for the statement is not there yet.
        if (named.at(r) > 1 && !m_expansions.at(r).shared && !m_expansions.at(r).attached) {
            m_expansions[r].shared = true;
            shared << r;
        }
    }
    // Each after those it reads (they come before it).
    for (const int r : std::as_const(shared))
        m_options->shareRows(m_expansions.at(r).withName, savedQueryText(r), m_expansions.at(r).columns);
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
