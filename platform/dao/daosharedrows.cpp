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
    options.shareRows = [this](const QString& name, const QString& sql) { Add(name, sql); };
}

void SharedRows::Refill()
{
    for (const Table& t : std::as_const(m_tables))
        Fill(t);
}

void SharedRows::Add(const QString& name, const QString& sql)
{
    // Translated again (once the files it names are attached): the same
    // name is the same saved query.
    for (Table& t : m_tables) {
        if (t.name == name) {
            t.sql = sql;
            Fill(t);
            return;
        }
    }
    m_tables << Table{name, sql};
    Fill(m_tables.last());
}

void SharedRows::Fill(const Table& table)
{
    Connection& c = m_connection;
    const QString target = TempName(table.name);
    c.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + target);
    // The columns as the rows come: the types their tables declare, so that
    // a Currency, a date or a Yes/No is read as itself, text compared as Jet
    // compares it; a computed value is kept as it is.
    QStringList columns;
    {
        Statement probe = c.Prepare(table.sql, Access::ReadOnly, jet::StatementKind::Select);
        QSet<QString> seen;
        for (int i = 0; i < probe.ColumnCount(); ++i) {
            // SQLite tells equal names of a derived table apart the same way.
            const QString base = probe.ColumnName(i);
            QString name = base;
            for (int k = 1; seen.contains(name.toLower()); ++k)
                name = base + QStringLiteral(":%1").arg(k);
            seen.insert(name.toLower());
            const QString declared = probe.DeclaredType(i).trimmed();
            QString column = QuoteIdent(name);
            if (!declared.isEmpty()) {
                column += u' ' + declared;
                const short type = ColumnTypeFromDecl(declared).type;
                if (type == dbText || type == dbMemo)
                    column += QLatin1String(" COLLATE ") + QLatin1String(jet::kTextCollation);
            }
            columns << column;
        }
    }
    c.Exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QuoteIdent(table.name), columns.join(u',')));
    Statement fill = c.Prepare(QStringLiteral("INSERT INTO %1 %2").arg(target, table.sql), Access::Program,
                               jet::StatementKind::Insert);
    BindValues(fill, m_values, m_base);
    fill.Run();
}

} // namespace dao
