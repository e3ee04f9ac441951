// What the open collection file asks of the application object: its folders,
// the end of the run, and the password prompt and wait window it shows.
#include "app/collectapp.h"
#include "app/compactdlg.h"
#include "app/passworddlg.h"
#include "data/context/appcontext.h"
#include "data/import/collectionimport.h"
#include "platform/ui/prompt.h"

namespace {

class CompactWait : public ICollectionFileHost::IWaitWindow
{
public:
    explicit CompactWait(int captionId) : m_dlg(captionId) { m_dlg.Create(); }

private:
    CCompactDlg m_dlg;
};

} // namespace

QString CCollectApp::DataFolder()
{
    return m_settings.DataFolder();
}

QString CCollectApp::ImagesFolder() const
{
    return m_settings.GetImagesDirectory();
}

QString CCollectApp::BackupFolder() const
{
    return m_settings.GetBackupDirectory();
}

QString CCollectApp::StarterCollection() const
{
    return m_settings.GetStarterCollection();
}

void CCollectApp::ForgetPicturePaths()
{
    // No context yet: nothing remembered.
    if (m_pContext)
        m_pContext->PictureChanges().PicturePaths().Forget();
}

void CCollectApp::FinishKilledPictureImports(CDaoDatabase& db)
{
    import::FinishKilledPictureImports(db, ImagesFolder());
}

std::optional<QString> CCollectApp::AskDatabasePassword()
{
    CPasswordDlg dlg;
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    return dlg.m_strPassword;
}

std::unique_ptr<ICollectionFileHost::IWaitWindow> CCollectApp::ShowWaitWindow(int captionId)
{
    return std::make_unique<CompactWait>(captionId);
}
