// The grade scale and grade masks. Notes carry one grade; value tables price
// all eleven; note types and lists show a chosen subset. A grade is named by
// its string id (str::kGradePoor "POOR" to str::kGradeGemCu "GEM CU"), its
// place in the scale the id minus str::kGradePoor. A mask is a text of '0' and
// '1', one per grade in scale order; a grade past the mask's end is not in the
// subset.
#pragma once

#include "platform/archive/object.h"
#include "res/stringids.h"

#include <QString>

class CArchive;
class QListWidget;

inline constexpr int kFirstGradeId = str::kGradePoor;
inline constexpr int kLastGradeId = str::kGradeGemCu;
// str::kDefaultGradeMask: G, VG, F, VF, EF and UNC.
inline constexpr int kDefaultGradeMaskId = str::kDefaultGradeMask;

// Whether the grade's place lies inside the mask and holds '1'.
bool GradeInMask(const QString& mask, int gradeStringId);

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
    bool IsGradeShown(int gradeStringId) const { return GradeInMask(m_strMask, gradeStringId); }
    // Adds the grade texts as check items, ticked when shown: ascending for a
    // mask that starts with 'a', descending for 'd', none otherwise.
    void FillGradeList(QListWidget* pList) const;
    // The same after the mask was set to the default mask.
    void FillDefaultGradeList(QListWidget* pList);

    QString m_strMask;
};
