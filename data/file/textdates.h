// Older files may hold a date column's values as texts ("3/4/2001"): the
// upgrade brings each to the date it names, as the column declares, so that
// the file's backups restore. A text that names no date is left as it is and
// reported, never dropped.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace textdates {

// A text of a date column that is no date.
struct Left
{
    QString table;
    QString column;
    qint64 row = 0; // the row's place in the table, from 1
    QString value;
};

// Turns the texts of the program's date columns into dates; returns those
// that are none. Throws CDaoException* when a statement fails.
QList<Left> BringToDates(sqlite3* db);

// The user's report of the texts left, for the file at path.
QString Report(const QString& path, const QList<Left>& left);

} // namespace textdates
