// The eleven grades of a value table: their names (which are also the price
// columns of every storage table) and the list column codes that show them.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace valuegrades {

constexpr int kGradeCount = 11;

// "POOR" ... "GEM CU", in grade order; empty outside 0..10.
QString GradeName(int index);
// The list column code of a grade: 42 to 50, then 82 and 83.
int GradeCode(int index);
// The grade index of a column code; -1 for a code that shows no price.
int GradeOfCode(int code);
// Exactly one of the eleven names, case included ("vf" is not a grade).
bool IsGradeName(const QString& text);
// The grade names, bracketed for SQL ("[CH CU]").
QString GradeColumn(int index);

// The columns a storage table must have, besides the grade columns.
QStringList KeyColumns();

} // namespace valuegrades
