// The column lists of a connection's own tables, read once while the file's
// schema stays as it was: a statement's translation asks for the columns of
// every table it names, and a start opens dozens of record sets on the same
// few tables.
#pragma once

#include "platform/dao/daoschema.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace dao {

class Connection;
class Statement;

class ColumnCache
{
public:
    ColumnCache();
    ~ColumnCache();
    ColumnCache(const ColumnCache&) = delete;
    ColumnCache& operator=(const ColumnCache&) = delete;

    // The fields of table in the connection's main file, from the cache
    // while the file's schema version is the one they were read under; read
    // runs (and its answer is kept) otherwise.
    QList<FieldDef> Fields(Connection& c, const QString& table, const std::function<QList<FieldDef>()>& read);

private:
    qint64 SchemaVersion(Connection& c);

    std::mutex m_mutex;
    // The version the lists were read under; -1 before any.
    qint64 m_version = -1;
    QHash<QString, QList<FieldDef>> m_tables;
    // Kept prepared: the version is read before every look-up.
    std::unique_ptr<Statement> m_versionQuery;
};

} // namespace dao
