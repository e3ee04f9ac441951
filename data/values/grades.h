// The grade mask object of the framework's archive; the scale and the mask
// test are res/grades.h.
#pragma once

#include "platform/archive/object.h"
#include "res/grades.h"

#include <QString>

class CArchive;
class QListWidget;

// A grade mask as the framework's archive stores it (class "CGrades",
// schema 6).
class CGrades : public CObject
{
    DECLARE_SERIAL(CGrades)
public:
    CGrades() = default;
    explicit CGrades(const QString& mask) : m_strMask(mask) {}

    // The mask in the framework's string form, nothing else.
    void Serialize(CArchive& ar) override;
    bool IsGradeShown(int gradeStringId) const { return grades::GradeInMask(m_strMask, gradeStringId); }
    // Adds the grade texts as check items, ticked when shown: ascending for a
    // mask that starts with 'a', descending for 'd', none otherwise.
    void FillGradeList(QListWidget* pList) const;

    QString m_strMask;
};
