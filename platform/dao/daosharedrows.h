// The rows of saved queries a statement reads at more than one place
// through others, read into temporary tables of the connection before the
// statement runs: SQLite copies a WITH table at each place it is named, and
// the levels below it at each copy again, so that a chain of saved queries
// each naming the one below twice would grow with 2^levels.
#pragma once

#include "platform/jetsql/jetsql.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dao {

class Connection;

class SharedRows
{
public:
    // values: the statement's, bound from ?(base + 1) as the statement binds them.
    SharedRows(Connection& c, QList<QVariant> values, int base);
    // Drops the tables; never throws.
    ~SharedRows();
    SharedRows(const SharedRows&) = delete;
    SharedRows& operator=(const SharedRows&) = delete;

    // Makes the translation read the repeated saved queries into tables of
    // this set (names no other set of the process uses).
    void Use(jet::TranslateOptions& options);
    bool IsEmpty() const { return m_tables.isEmpty(); }
    // Reads every table again, as the statement would read its rows now
    // with values (the statement's, as they are now).
    void Refill(const QList<QVariant>& values);

private:
    struct Table
    {
        QString name;
        QString sql;
        QList<jet::ResultColumn> columns; // as the translator typed them
    };
    // Creates the table name, or makes it again, with columns of the types
    // its rows have, and reads sql's rows into it.
    void Fill(const Table& table);
    void Add(const QString& name, const QString& sql, const QList<jet::ResultColumn>& columns);

    Connection& m_connection;
    QList<QVariant> m_values;
    int m_base = 0;
    QString m_prefix;
    QList<Table> m_tables;
};

} // namespace dao
