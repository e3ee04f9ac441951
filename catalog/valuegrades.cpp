/*
 * Translates among a grade's index, its name from the shared name table and its list column code,
 * and forms the bracketed SQL names of the price columns and the key column list.
 */
#include "catalog/valuegrades.h"

#include "platform/dao/jetsql.h"
#include "res/grades.h"

namespace valuegrades {

namespace {

using grades::kNames;
static_assert(grades::kCount == kGradeCount);
// Index-aligned with kNames: grade 0 shows in column 42, grade 9 in column 82.
const int kCodes[kGradeCount] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 82, 83};

} // namespace

QString GradeName(int index)
{
    return index >= 0 && index < kGradeCount ? QString::fromLatin1(kNames[index]) : QString();
}

int GradeCode(int index)
{
    return index >= 0 && index < kGradeCount ? kCodes[index] : -1;
}

int GradeOfCode(int code)
{
    // A linear scan, so a code outside the table gives -1.
    for (int i = 0; i < kGradeCount; ++i)
        if (kCodes[i] == code)
            return i;
    return -1;
}

bool IsGradeName(const QString& text)
{
    for (const char* name : kNames)
        if (text == QLatin1String(name))
            return true;
    return false;
}

QString GradeColumn(int index)
{
    return jet::quoteName(GradeName(index));
}

QStringList KeyColumns()
{
    return {QStringLiteral("TypeID"), QStringLiteral("VarietyID"), QStringLiteral("ValueID"),
            QStringLiteral("ValueTableID")};
}

} // namespace valuegrades
