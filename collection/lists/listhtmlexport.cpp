#include "collection/lists/listhtmlexport.h"

#include "collection/lists/exporthtmldlg.h"
#include "collection/lists/listrows.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/file/outputtarget.h"
#include "data/records/displayrecord.h"
#include "data/session/appsettings.h"
#include "data/session/document.h"
#include "display/weblinks.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The list's rows, its file and its column model; the painting cursor is
// put back afterwards.
class ListRows : public htmlexport::IRowCells
{
public:
    explicit ListRows(CMDListView& view) : m_rows(view) {}
    CDisplayRecord* RecordSet() override { return m_rows.RecordSet(); }
    int ItemCount() override { return m_rows.ItemCount(); }
    QList<int> SelectedRows() override { return m_rows.SelectedRows(); }
    void SetRedraw(bool on) override { m_rows.View().setUpdatesEnabled(on); }
    CCollectionFile& File() override { return m_rows.View().Context().File(); }
    const CHeaderMgr* Columns() override { return CCollectionModels::Of(m_rows.View().Context()).Columns(); }
    void Restore() override { m_rows.View().ResetRecordPositions(); }

private:
    CListViewRows m_rows;
};

// The title of the progress window of a wait for the list's rows.
constexpr char kWaitTitle[] = "Export to HTML File";

// The folder the list shows, as the list itself finds it.
CCoinCollObject* ListedNode(const CMDListView& list)
{
    return CCollectionModels::Of(list.Context()).ListedNode();
}

} // namespace

namespace htmlexport {

bool CanExportList(const CMDListView& list)
{
    const CCoinCollObject* pNode = ListedNode(list);
    if (pNode && pNode->IsKindOfClassName("CQuery"))
        return false;
    return list.GetItemCount() > 0;
}

bool WriteList(CMDListView& list, const QString& path, const Options& options, QString* pWritten,
               bool* pCancelled)
{
    if (pCancelled)
        *pCancelled = false;
    if (const CDaoDatabase* pDatabase = list.Context().Database();
        pDatabase && !OutputTargetAllowed(*pDatabase, path, OutputKind::Export))
        return false;
    // Every row is written, also those whose keys are still coming: waited
    // for with the window's events turning. A cancel writes nothing.
    if (!list.WaitForAllRows(QString::fromLatin1(kWaitTitle))) {
        if (pCancelled)
            *pCancelled = true;
        return false;
    }
    const CCoinCollObject* pNode = ListedNode(list);
    ListRows rows(list);
    return Export(rows, pNode ? pNode->GetCaption() : QString(), path, options, pWritten, pCancelled);
}

void ExportList(CMDListView& list, const RecordPageMaker& makePage)
{
    CAppContext& context = list.Context();
    CAppSettings& settings = context.Settings();
    if (context.ExportsFolder().isEmpty())
        settings.InitExportsFolder();
    const QString folder = context.ExportsFolder();
    CExportHTMLDlg dlg(context, CCollectionModels::Of(context).SelectedNodeKind(),
                       QDir(folder).filePath(QStringLiteral("*.html;*.htm")), &list);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString path = dlg.GetPathName();
    // A cancel of the wait for the rows still coming ends the export: no
    // file, no page or folder opened.
    if (!list.WaitForAllRows(QString::fromLatin1(kWaitTitle)))
        return;
    Options options = dlg.GetOptions();
    options.makePage = makePage;
    bool cancelled = false;
    const bool bOk = WriteList(list, path, options, nullptr, &cancelled);
    // A cancel: no file, nothing opened.
    if (cancelled)
        return;
    weblinks::OpenLocalPath(bOk && options.showInBrowser && !options.zip ? path
                                                                         : QFileInfo(path).absolutePath());
    settings.SetExportsFolder(QFileInfo(path).absolutePath());
}

} // namespace htmlexport
