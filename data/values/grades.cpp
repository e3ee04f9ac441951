/*
 * Stores a CGrades mask in the framework's archive as one string, and lists its grades as
 * checkable items.
 */
#include "data/values/grades.h"

#include "platform/archive/archive.h"
#include "res/strings.h"

#include <QListWidget>

IMPLEMENT_SERIAL(CGrades, CObject, 6)

void CGrades::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strMask;
    else
        ar >> m_strMask;
}

void CGrades::FillGradeList(QListWidget* pList) const
{
    if (!pList || m_strMask.isEmpty())
        return;
    const QChar order = m_strMask.at(0);
    if (order != QLatin1Char('a') && order != QLatin1Char('d'))
        return;
    const bool ascending = order == QLatin1Char('a');
    for (int i = 0; i < grades::kCount; ++i) {
        // Ascending takes kCount ids upward from kFirstId, descending takes kCount ids downward
        // from kLastId; each item is ticked by testing its id against the mask.
        const int id = ascending ? grades::kFirstId + i : grades::kLastId - i;
        auto* item = new QListWidgetItem(LoadString(id), pList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(IsGradeShown(id) ? Qt::Checked : Qt::Unchecked);
    }
}
