#include "platform/dao/daocolumncache.h"

#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetsql.h"

namespace dao {

ColumnCache::ColumnCache() = default;
ColumnCache::~ColumnCache() = default;

ColumnCache& Connection::Columns()
{
    if (!m_pColumns)
        m_pColumns = std::make_unique<ColumnCache>();
    return *m_pColumns;
}

qint64 ColumnCache::SchemaVersion(Connection& c)
{
    if (!m_versionQuery || !*m_versionQuery)
        m_versionQuery = std::make_unique<Statement>(c.Prepare(
            QStringLiteral("PRAGMA main.schema_version"), Access::Maintenance, jet::StatementKind::Select));
    // Reset at once: a statement left at its row would hold the file's
    // read lock.
    const qint64 version = m_versionQuery->Step() ? m_versionQuery->Int64(0) : -1;
    m_versionQuery->Reset();
    return version;
}

QList<FieldDef> ColumnCache::Fields(Connection& c, const QString& table,
                                    const std::function<QList<FieldDef>()>& read)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 version = SchemaVersion(c);
    if (version < 0 || version != m_version) {
        m_tables.clear();
        m_version = version;
    }
    const QString key = table.toLower();
    auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd())
        return *it;
    QList<FieldDef> fields = read();
    // A table that is not there yet is asked again: it may be made next.
    if (version >= 0 && !fields.isEmpty())
        m_tables.insert(key, fields);
    return fields;
}

} // namespace dao
