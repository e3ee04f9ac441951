#include "data/session/guarded.h"

#include "platform/ui/prompt.h"

#include <atomic>

namespace guard {

namespace {

// "Cannot open database ... the file may be corrupt."
constexpr qint32 kDamagedFileError = 3049;

std::atomic<IFileReports*>& InstalledFile()
{
    static std::atomic<IFileReports*> file{nullptr};
    return file;
}

} // namespace

ScopedSession::ScopedSession(IFileReports& file) : m_pPrevious(InstalledFile().exchange(&file)) {}

ScopedSession::~ScopedSession()
{
    InstalledFile().store(m_pPrevious);
}

void ShowDaoError(CDaoException* e)
{
    if (e->m_pErrorInfo) {
        AfxMessageBox(QString::asprintf("%s (%d)\n\n", qUtf8Printable(e->m_pErrorInfo->m_strDescription),
                                        int(e->m_pErrorInfo->m_lErrorCode)),
                      MB_OK);
        return;
    }
    // The exception's own report, through the same prompt service.
    QString message;
    if (!e->GetErrorMessage(message))
        message = QStringLiteral("An unknown database error occurred.");
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

void ShowException(const std::exception& e)
{
    AfxMessageBox(QString::fromLocal8Bit(e.what()), MB_OK | MB_ICONEXCLAMATION);
}

void Report(IFileReports* pFile, DaoReport how, CDaoException* e)
{
    IFileReports* pSession = pFile ? pFile : InstalledFile().load();
    // Damage is not the caller's to fall back from: the repair is offered
    // whatever the report.
    if (pSession && e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == kDamagedFileError)
        pSession->OfferRepairOfDamagedFile();
    switch (how) {
    case DaoReport::Numbered:
        if (pSession)
            pSession->ReportDaoError(e);
        else
            ShowDaoError(e);
        break;
    case DaoReport::Own:
        e->ReportError();
        break;
    case DaoReport::Quiet:
        break;
    }
}

void Report(IFileReports* /*pFile*/, DaoReport how, const std::exception& e)
{
    if (how != DaoReport::Quiet)
        ShowException(e);
}

} // namespace guard
