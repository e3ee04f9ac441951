/*
 * Answers questions about the eleven-grade scale from its fixed name and column-code tables, and
 * reads grade masks. A mask place is the grade id minus 850, each place is tested by GradeInMask,
 * and the mask helpers fall back to the default from the string table.
 */
#include "res/grades.h"

#include "res/strings.h"

namespace grades {

QString Name(int index)
{
    // Index 11 or -1 gives an empty string instead of reading past the table.
    return index >= 0 && index < kCount ? QString::fromLatin1(kNames[size_t(index)]) : QString();
}

QStringList Names()
{
    QStringList names;
    for (const char* name : kNames)
        names.append(QString::fromLatin1(name));
    return names;
}

bool IsName(const QString& text)
{
    for (const char* name : kNames)
        if (text == QLatin1String(name))
            return true;
    return false;
}

int ColumnCode(int index)
{
    return index >= 0 && index < kCount ? kColumnCodes[size_t(index)] : -1;
}

// Id 859 becomes index 9 and code 82; id 849 becomes index -1 and so code -1.
int ColumnCodeOfId(int gradeStringId)
{
    return ColumnCode(gradeStringId - kFirstId);
}

int IndexOfColumnCode(int code)
{
    for (int i = 0; i < kCount; ++i)
        if (kColumnCodes[size_t(i)] == code)
            return i;
    return -1;
}

QString DefaultMask()
{
    return LoadString(kDefaultMaskId);
}

bool GradeInMask(const QString& mask, int gradeStringId)
{
    const int position = gradeStringId - kFirstId;
    return position >= 0 && position < mask.size() && mask.at(position) == u'1';
}

QString MaskOrDefaultWhenEmpty(const QString& stored)
{
    return stored.isEmpty() ? DefaultMask() : stored;
}

QString MaskOrDefaultWhenShort(const QString& stored)
{
    const QString defaultMask = DefaultMask();
    return stored.size() < defaultMask.size() ? defaultMask : stored;
}

QList<int> ShownGrades(const QString& mask)
{
    QList<int> shown;
    for (int id = kFirstId; id <= kLastId; ++id)
        if (GradeInMask(mask, id))
            shown.append(id);
    return shown;
}

QString ReadableMask(const QString& stored)
{
    QString mask = MaskOrDefaultWhenShort(stored);
    while (mask.size() < 12)
        mask.append(u'0');
    return mask;
}

QString MaskFromChecks(const QList<bool>& checked)
{
    QString mask = DefaultMask();
    // A list longer than the mask grows it, because place i is first appended as '0' and then
    // overwritten. So {true, false, true} sets places 0 to 2 to "101" and leaves the rest as the
    // default.
    for (int i = 0; i < checked.size(); ++i) {
        if (i >= mask.size())
            mask.append(u'0');
        mask[i] = checked.at(i) ? u'1' : u'0';
    }
    return mask;
}

} // namespace grades
