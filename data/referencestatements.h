// Statements on the tables of the reference lists (dealers, customers, sets,
// grading services, locations): the entries a list shows. The table and
// column names are written as bracketed names.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class CDaoDatabase;

namespace referencestatements {

struct Entry
{
    qint32 id = 0;
    QString name;
};

// The statement of the key and the name of every row.
QString EntriesSql(const QString& table, const QString& keyColumn, const QString& nameColumn);

// Every row's key and name, in the table's order. Throws CDaoException* on
// failure.
QList<Entry> ReadEntries(CDaoDatabase& db, const QString& table, const QString& keyColumn,
                         const QString& nameColumn);

} // namespace referencestatements
