#include "collection/lists/listhtmlexport.h"

#include "collection/lists/exporthtmldlg.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "data/appcontext.h"
#include "data/collectapp.h"
#include "data/displayrecord.h"
#include "data/document.h"
#include "data/weblinks.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The list's display set as the writer's rows; the set's position and the
// painting cursor are put back afterwards.
class ListRows : public htmlexport::IRowSource
{
public:
    explicit ListRows(CMDListView& view) : m_view(view), m_pSet(view.GetRecordSet())
    {
        if (m_pSet && m_pSet->IsOpen() && !m_pSet->IsEOF() && !m_pSet->IsBOF())
            m_lSaved = m_pSet->GetAbsolutePosition();
    }
    int RowCount() override { return m_pSet && m_pSet->IsOpen() ? m_view.GetItemCount() : 0; }
    CDisplayRecord* MoveTo(int row) override
    {
        m_pSet->SetAbsolutePosition(row);
        return m_pSet;
    }
    QString CellText(int code) override { return m_view.CurrentCellText(code, 32000); }
    void Restore() override
    {
        if (m_pSet && m_pSet->IsOpen() && m_lSaved >= 0)
            m_pSet->SetAbsolutePosition(m_lSaved);
        m_view.ResetRecordPositions();
    }

private:
    CMDListView& m_view;
    CDisplayRecord* m_pSet = nullptr;
    qint32 m_lSaved = -1;
};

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

bool WriteList(CMDListView& list, const QString& path, const Options& options, QString* pWritten)
{
    const CCoinCollObject* pNode = ListedNode(list);
    // Every row is written, also those whose keys were still coming.
    list.EnsureAllRows();
    ListRows rows(list);
    list.setUpdatesEnabled(false);
    const bool bOk = Export(rows, pNode ? pNode->GetCaption() : QString(), path, options, pWritten);
    list.setUpdatesEnabled(true);
    return bOk;
}

void ExportList(CMDListView& list)
{
    CAppContext& context = list.Context();
    CCollectApp& app = context.Session();
    if (context.ExportsFolder().isEmpty())
        app.InitExportsFolder();
    const QString folder = context.ExportsFolder();
    CExportHTMLDlg dlg(context, CCollectionModels::Of(context).SelectedNodeKind(),
                       QDir(folder).filePath(QStringLiteral("*.html;*.htm")), &list);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString path = dlg.GetPathName();
    const bool bOk = WriteList(list, path, dlg.GetOptions());
    const Options& options = dlg.GetOptions();
    weblinks::OpenLocalPath(bOk && options.showInBrowser && !options.zip ? path
                                                                         : QFileInfo(path).absolutePath());
    app.SetExportsFolder(QFileInfo(path).absolutePath());
}

} // namespace htmlexport
