// The value tables as the note sheet reads them: the tables to choose from,
// a variety's prices in one of them, and the price of one grade.
// TODO: go through CValuesMgr once the value-table manager is installed;
// until then the sheet reads [ValueTables] and the chosen table itself.
#pragma once

#include "platform/dao/olecurrency.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class CDaoDatabase;

namespace notevalues {

struct ValueTable
{
    QString name;      // [ValueTables].[Name], shown to the user
    QString tableName; // the table that holds the prices
};

struct GradePrice
{
    QString grade; // the grade's name ("FAIR", "F" ...)
    COleCurrency price;
};

// Every value table, in the order of their ids.
QList<ValueTable> ListValueTables(CDaoDatabase& db);
// The grade name of a condition text ("fair" -> "FAIR"), empty when the
// text names no grade of the scale.
QString GradeColumn(const QString& condition);
// The variety's prices in scale order: only grades whose price is set and
// not zero. Empty when the table has no row for the variety.
QList<GradePrice> VarietyPrices(CDaoDatabase& db, const QString& tableName, qint32 varietyId);
// The price of the grade for the variety; false when the grade is none of
// the scale, the table has no row or the price is not set.
bool LookupGradeValue(CDaoDatabase& db, const QString& tableName, qint32 varietyId, const QString& grade,
                      COleCurrency& price);

} // namespace notevalues
