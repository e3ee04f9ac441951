// The statement of a saved query built from rows of field, operator and
// value: the tables of fields and operators, one condition per complete row
// and the statement over the chosen collections. Values enter the text as
// the layer writes literals: texts through jet::quoteText, dates only when
// they are dates a note keeps (mm/dd/yyyy), numbers only when they parse, amounts
// typed in the user's locale (as the note sheet reads them) written in C
// notation, yes/no as True/False.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class CDisplayRecord;

namespace querybuilder {

enum class ValueType { Date = 0, Text = 1, YesNo = 2, Number = 3, Money = 4 };

struct QueryField
{
    QString caption;
    QString column;
    ValueType type;
};

struct QueryOperator
{
    const char* caption;
    const char* sql;
};

// The stored columns of the notes join that have a query caption, in the
// field table's order (the combo boxes sort them); the type follows the
// column's kind.
const QList<QueryField>& QueryFields();
// The field of that caption; null when there is none.
const QueryField* FindField(const QString& caption);
// The nine operators; a text field offers all of them, the others the first six.
const QList<QueryOperator>& Operators();
int OperatorCount(ValueType type);
const QueryOperator* FindOperator(const QString& caption);

// One row of the builder, by captions.
struct ConditionRow
{
    QString field;
    QString op;
    QString value;
};

enum class RowState { Incomplete, Valid, Invalid };

// Whether the row gives a condition: incomplete (no field, operator or
// value), valid, or invalid (a value its field cannot take).
RowState Check(const ConditionRow& row);
// Why an invalid row gives no condition, naming the value; empty for any
// other row.
QString Problem(const ConditionRow& row);
// The row's condition; empty unless the row is valid.
QString Condition(const ConditionRow& row);

enum class Match { All, Any, None };
// "all", "any", "none" (case ignored); All for anything else.
Match MatchFromText(const QString& text);

// SELECT ... WHERE [My Collection].[CollectionId] IN (ids) AND (conditions)
// over the notes set's statement; "none" lists the notes no condition holds
// for, those with an empty field included. Empty when no collection is given
// or row 1 is not valid; rows after it that are not valid are left out.
QString Statement(CDisplayRecord& notesSet, const QList<qint32>& collectionIds, Match match,
                  const QList<ConditionRow>& rows);

} // namespace querybuilder
