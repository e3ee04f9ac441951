#include "data/guarded.h"

#include "data/collectapp.h"

namespace guard {

void Report(CCollectApp* pApp, DaoReport how, CDaoException* e)
{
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

void Report(CCollectApp* pApp, DaoReport how, const std::exception& e)
{
    if (how != DaoReport::Quiet)
        (pApp ? *pApp : theApp()).ReportException(e);
}

} // namespace guard
