/*
 * Copies the window's note-page settings into its own values on construction, and points a note's
 * item set at the copied picture folders and their cache.
 */
#include "reports/drivers/reportbeside.h"

#include "data/records/collectionitemsset.h"
#include "display/notepage.h"

namespace reports {

CReportBeside::CReportBeside(CAppSettings& windowSettings)
{
    CNotePage::TakeSettingsValues(windowSettings, m_values);
}

CReportBeside::~CReportBeside() = default;

void CReportBeside::UseFoldersIn(CDisplayRecord& set) const
{
    if (auto* pNote = dynamic_cast<CCollectionItemsSet*>(&set))
        pNote->UsePictureSources(Pictures(), PicturePaths());
}

} // namespace reports
