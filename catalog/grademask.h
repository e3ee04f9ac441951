// The grade mask of a note type: a text of "0" and "1" characters whose
// character at position i (from 0) tells whether the grade with string id
// str::kGradePoor + i (POOR ... GEM CU) shows in the type's value lists. A mask too short
// to reach a grade hides it.
#pragma once

#include "res/stringids.h"

#include <QString>
#include <QStringList>

namespace grades {

inline constexpr int kFirstGradeId = str::kGradePoor;
inline constexpr int kLastGradeId = str::kGradeGemCu;
inline constexpr int kGradeCount = kLastGradeId - kFirstGradeId + 1;
// str::kDefaultGradeMask: G, VG, F, VF, EF and UNC shown.
inline constexpr int kDefaultMaskId = str::kDefaultGradeMask;

QString DefaultMask();
// The eleven grade names, in mask order.
QStringList GradeNames();

// True when the mask shows the grade of that string id (str::kGradePoor to str::kGradeGemCu).
bool GradeInMask(const QString& mask, int gradeStringId);

// The mask as a type's grade list reads it: a stored mask shorter than the
// default becomes the default, then "0"s are added up to twelve characters;
// a mask of twelve or more characters comes back unchanged.
QString ReadableMask(const QString& stored);

// The mask of a list of check states, in grade order, over the default
// mask (positions past the list keep the default).
QString MaskFromChecks(const QList<bool>& checked);

} // namespace grades

// The grade-mask test under the name the program's callers know it by.
inline bool GradeInMask(const QString& mask, int gradeStringId)
{
    return grades::GradeInMask(mask, gradeStringId);
}
