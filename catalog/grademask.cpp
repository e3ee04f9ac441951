/*
 * Builds and reads grade masks: the default mask and the grade names come from string resources by
 * id, and masks are padded or overwritten one character per grade.
 */
#include "catalog/grademask.h"

#include "res/strings.h"

namespace grades {

QString DefaultMask()
{
    return LoadString(kDefaultMaskId);
}

QStringList GradeNames()
{
    QStringList names;
    for (int id = kFirstGradeId; id <= kLastGradeId; ++id)
        names.append(LoadString(id));
    return names;
}

bool GradeInMask(const QString& mask, int gradeStringId)
{
    const int position = gradeStringId - kFirstGradeId;
    // An id below the first grade gives a negative position and is false, and a mask of "110"
    // hides the third grade.
    return position >= 0 && mask.size() > position && mask.at(position) == u'1';
}

QString ReadableMask(const QString& stored)
{
    const QString defaultMask = DefaultMask();
    QString mask = stored.size() < defaultMask.size() ? defaultMask : stored;
    while (mask.size() < 12)
        mask.append(u'0');
    return mask;
}

QString MaskFromChecks(const QList<bool>& checked)
{
    QString mask = DefaultMask();
    for (int i = 0; i < checked.size(); ++i) {
        if (i >= mask.size())
            mask.append(u'0');
        mask[i] = checked.at(i) ? u'1' : u'0';
    }
    return mask;
}

} // namespace grades
