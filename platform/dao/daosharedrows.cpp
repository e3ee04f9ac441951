#include "platform/dao/daosharedrows.h"

#include "platform/dao/daoboundvalues.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daovalue.h"
#include "platform/jetsql/jetsql.h"

#include <QSet>
#include <atomic>
#include <utility>

namespace dao {

namespace {

QString TempName(const QString& name)
{
    return QStringLiteral("temp.") + QuoteIdent(name);
}

// The declared type of a column of a copy: the one its source column
// declares, else that of the type the translator gave the expression, so
// that the copy's Currency, date or Yes/No is read as itself and its text
// compared as Jet compares it; empty for a value of no known type.
QString CopyDecl(const QString& declared, jet::ValueType computed)
{
    const QString source = declared.trimmed();
    if (source.isEmpty()) {
        const short type = DaoTypeOf(computed);
        if (type == 0)
            return {};
        // (No NOT NULL: an outer join may give a row without one.)
        return type == dbBoolean ? QStringLiteral("YESNO") : DeclFromFieldType(type, 0, 0);
    }
    const short type = ColumnTypeFromDecl(source).type;
    if (type == dbText || type == dbMemo)
        return source + QLatin1String(" COLLATE ") + QLatin1String(jet::kTextCollation);
    return source;
}

} // namespace

SharedRows::SharedRows(Connection& c, QList<QVariant> values, int base)
    : m_connection(c), m_values(std::move(values)), m_base(base)
{
    // Two sets open on one connection keep tables of their own.
    static std::atomic<quint64> sets{0};
    m_prefix = QStringLiteral("jet_rows%1_").arg(++sets);
}

SharedRows::~SharedRows()
{
    if (!m_connection.handle())
        return;
    for (qsizetype i = m_tables.size() - 1; i >= 0; --i) {
        const QString name = TempName(m_tables.at(i).name);
        try {
            m_connection.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + name);
        } catch (CDaoException* e) {
            e->Delete();
            // Another statement of the connection still reading keeps the
            // table: its rows go, the empty table with the connection.
            try {
                m_connection.Exec(QStringLiteral("DELETE FROM ") + name);
            } catch (CDaoException* again) {
                again->Delete();
            }
        }
    }
}

void SharedRows::Use(jet::TranslateOptions& options)
{
    options.sharedPrefix = m_prefix;
    options.shareRows = [this](const QString& name, const QString& sql,
                               const QList<jet::ResultColumn>& columns) { Add(name, sql, columns); };
}

void SharedRows::Refill(const QList<QVariant>& values)
{
    m_values = values;
    for (const Table& t : std::as_const(m_tables))
        Fill(t);
}

void SharedRows::Add(const QString& name, const QString& sql, const QList<jet::ResultColumn>& columns)
{
    // Translated again (once the files it names are attached): the same
    // name is the same saved query.
    for (Table& t : m_tables) {
        if (t.name == name) {
            t.sql = sql;
            t.columns = columns;
            Fill(t);
            return;
        }
    }
    m_tables << Table{name, sql, columns};
    Fill(m_tables.last());
}

void SharedRows::Fill(const Table& table)
{
    Connection& c = m_connection;
    const QString target = TempName(table.name);
    c.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + target);
    QStringList columns;
    {
        Statement probe = c.Prepare(table.sql, Access::ReadOnly, jet::StatementKind::Select);
        const int n = probe.ColumnCount();
        const QList<jet::ValueType> computed = ResultTypes(table.columns, n);
        QSet<QString> seen;
        for (int i = 0; i < n; ++i) {
            // SQLite tells equal names of a derived table apart the same way.
            const QString base = probe.ColumnName(i);
            QString name = base;
            for (int k = 1; seen.contains(name.toLower()); ++k)
                name = base + QStringLiteral(":%1").arg(k);
            seen.insert(name.toLower());
            const QString decl = CopyDecl(probe.DeclaredType(i), computed.at(i));
            columns << (decl.isEmpty() ? QuoteIdent(name) : QuoteIdent(name) + u' ' + decl);
        }
    }
    c.Exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QuoteIdent(table.name), columns.join(u',')));
    Statement fill = c.Prepare(QStringLiteral("INSERT INTO %1 %2").arg(target, table.sql), Access::Program,
                               jet::StatementKind::Insert);
    BindValues(fill, m_values, m_base);
    fill.Run();
}

} // namespace dao
