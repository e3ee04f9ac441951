#include "data/guarded.h"

#include "data/collectapp.h"

namespace guard {

namespace {

// "Cannot open database ... the file may be corrupt."
constexpr qint32 kDamagedFileError = 3049;

} // namespace

void Report(CCollectApp* pApp, DaoReport how, CDaoException* e)
{
    // Damage is not the caller's to fall back from: the repair is offered
    // whatever the report.
    if (e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == kDamagedFileError)
        (pApp ? *pApp : theApp()).OfferRepairOfDamagedFile();
    switch (how) {
    case DaoReport::Numbered:
        (pApp ? *pApp : theApp()).ReportDaoError(e);
        break;
    case DaoReport::Own:
        e->ReportError();
        break;
    case DaoReport::Quiet:
        break;
    }
}

void Report(CCollectApp* /*pApp*/, DaoReport how, const std::exception& e)
{
    if (how != DaoReport::Quiet)
        CCollectApp::ReportException(e);
}

} // namespace guard
