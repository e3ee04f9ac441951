// Start-up and shutdown of the application object: the fixed start-up order
// behind the splash window, the managers, the main window and document, and
// the exit steps (settings, database, automatic backup, print font, column
// model).
#include "app/appcommands.h"
#include "app/collectdoc.h"
#include "app/helpguide.h"
#include "app/mainframe.h"
#include "app/mainframe_notesheet.h"
#include "app/navigationbar.h"
#include "app/splash.h"
#include "app/staleworkfiles.h"
#include "catalog/typesheet.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/foldertree.h"
#include "collection/trees/qtreecontrol.h"
#include "data/collectapp.h"
#include "data/displayrecord.h"
#include "data/guarded.h"
#include "images/previewfiledialog.h"
#include "notes/attachmentspanes.h"
#include "notes/notesheetopener.h"
#include "notes/referenceeditor.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "reports/appprinter.h"
#include "reports/engine/shippedprojects.h"
#include "reports/printengine.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>
#include <QScreen>
#include <new>

namespace {

// Notes are dragged as the private MIME type kNotesDragMimeType; the number
// kept for the program's "CF_QuillboxDrag" format only tells that start-up
// registered it. Registered formats live in 0xC000..0xFFFF.
unsigned DragFormatNumber()
{
    return 0xC000u | (qHash(QByteArray(kNotesDragMimeType)) & 0x3FFFu);
}

// The report, label and file-card projects that come with the program go
// into the reports folder where the user has none of that name yet. A
// failure is told and start-up goes on: only printing misses them.
void InstallReportProjects(const QString& folder)
{
    QString error;
    if (!rpt::InstallShippedProjects(folder, nullptr, &error))
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool CCollectApp::InitInstance()
{
    CWaitCursor wait;
    m_bInitialized = false;

    // Closed by its destructor whether start-up ends or fails.
    CSplashThread splash;
    splash.SetBitmapFile(CSplashWnd::BitmapFileFor(GetProgramFolder()));
    splash.InitInstance();

    const bool started = ReportFailures(*this, false, [&] {
        LoadDataDirectory();
        LoadImagesDirectory();
        LoadReportsDirectory();
        InstallReportProjects(m_strReportsDir);
        LoadBackupDirectory();
        RemoveStaleWorkFilesAtStart(
            {{m_strDataDir},
             {m_strImagesDir},
             {m_strBackupDir, GetDocumentsFolder() + QStringLiteral("/Marrowdale/Backup")},
             QDir::tempPath()});
        LoadViewSettings();
        InitExportsFolder();
        LoadCurrencyConversion();
        // Picture files are chosen in the open dialog with a preview.
        InstallPreviewFileDialog();
        // The dialogs' Help buttons and F1 open their pages of the guide.
        helpguide::InstallDialogHelp();
        splash.Pump();

        // The page engine the lists and records print on, and the printer
        // settings every job starts from.
        static CPrintEngine printEngine;
        SetPrintEngine(&printEngine);
        SetAppPrinter(MakeDefaultAppPrinter());

        static CHeaderMgrFactory columnModels;
        if (!GetHeaderMgr())
            SetColumnModelFactory(&columnModels);
        // Properties on a type opens the type sheet.
        static CTypeSheetOpener typeSheets;
        SetTypeSheet(&typeSheets);
        // Notes are added and edited in the note sheet.
        if (!GetNoteSheet())
            SetNoteSheet(&MainFrameNoteSheets());
        // The reference lists' records open their dialogs through it.
        if (!GetReferenceEditor())
            SetReferenceEditor(&CReferenceEditor::Instance());
        // The type and variety sheets list attachments with the notes' list.
        InstallAttachmentsPaneFactory();
        if (!GetHeaderMgr()->Load())
            return false;
        splash.Pump();

        // The open reports its own errors and loads the identifier seeds.
        if (!OpenStartupDatabase())
            return false;
        CleanFrNumbers();
        splash.Pump();

        // A file waiting in the import folder is merged when the user agrees.
        m_nImportResult = ScanImportFolder(false) ? 1 : 0;

        if (!CreateManagers())
            return false;
        if (!m_pCollectionMgr->LoadCatalog())
            return false;
        LoadTypesToExpand();
        splash.Pump();

        if (!OnFileNew() || !m_pMainWnd) {
            AfxMessageBox(QStringLiteral("ProcessShellCommand Failed"), MB_OK);
            return false;
        }

        // The shell's commands; the exit backup is theirs unless one was
        // installed before.
        m_pAppCommands = std::make_shared<CAppCommands>(*this);
        m_pAppCommands->Attach(*m_pMainWnd);
        if (!m_pAutoBackup)
            SetAutoBackup(&m_pAppCommands->GetAutoBackup());
        if (m_pDatabase && m_pDatabase->IsOpen())
            m_pAppCommands->AddRecentFile(m_pDatabase->GetName());

        CNavigationBar* pNavigation = m_pMainWnd->GetNavigationBar();
        if (!pNavigation || !pNavigation->SetActivePage(CMainFrame::kCollectionsPage))
            AfxMessageBox(QStringLiteral("SetActiveTab Failed"), MB_OK);

        // A frame nobody sized gets the system's default placement, as a
        // window created at the default position and size would.
        if (!m_pMainWnd->testAttribute(Qt::WA_Resized)) {
            if (const QScreen* screen = m_pMainWnd->screen()) {
                const QRect area = screen->availableGeometry();
                const QSize size = area.size() * 3 / 4;
                m_pMainWnd->setGeometry(QRect(
                    area.topLeft() + QPoint(area.width() - size.width(), area.height() - size.height()) / 2,
                    size));
            }
        }
        if (m_pMainWnd->StartsMaximized())
            m_pMainWnd->showMaximized();
        else
            m_pMainWnd->showNormal();
        m_pMainWnd->repaint();

        m_cfDragFormat = DragFormatNumber();
        m_bInitialized = true;
        IncrementStartCounter();
        LoadBackupInterval();
        return true;
    });
    if (!started)
        return false;
    splash.HideSplash();
    return true;
}

int CCollectApp::ExitInstance()
{
    m_bExiting = true;
    ReportFailures(*this, false, [&] {
        DestroyShell();
        if (m_bInitialized) {
            SaveViewSettings();
            CValuesMgr::Destroy(*this);
            const quint32 starts = GetStartCounter();
            const quint32 interval = GetBackupInterval();
            CloseDatabase(true);
            // The counter is not reset here: until the interval is stored
            // again, every exit makes a backup.
            if (interval != 0 && starts >= interval && m_pAutoBackup)
                m_pAutoBackup->BackupToZip(false, false);
            if (m_pAppCommands && m_pAutoBackup == &m_pAppCommands->GetAutoBackup())
                m_pAutoBackup = nullptr;
            m_pAppCommands.reset();
            SavePrintFont();
            if (CHeaderMgr* pHeaders = GetHeaderMgr())
                pHeaders->Save();
            // The current node belongs to the collection manager.
            m_pCurrentNode = nullptr;
            m_pCollectionModel = nullptr;
            m_pCollectionMgr.reset();
        }
        return true;
    });
    m_bExiting = false;
    return 0;
}

bool CCollectApp::OpenStartupDatabase()
{
    QString named;
    for (const QString& argument : std::as_const(m_commandLine)) {
        if (!argument.startsWith(u'-')) {
            named = argument;
            break;
        }
    }
    if (!named.isEmpty()) {
        const QFileInfo info(named);
        if (!info.isFile()) {
            AfxMessageBox(
                QStringLiteral("The file %1 named on the command line does not exist; the collection "
                               "file of the data folder is opened.")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                MB_OK | MB_ICONEXCLAMATION);
        } else if (info.fileName() != QLatin1String("QUILLDB.MDB")) {
            AfxMessageBox(
                QStringLiteral("Marrowdale opens only collection files named QUILLDB.MDB; %1 was not "
                               "opened.")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                MB_OK | MB_ICONEXCLAMATION);
        } else {
            const QString previousFolder = m_strDataDir;
            const QString previousPassword = m_strTypedPassword;
            m_strDataDir = info.absolutePath();
            if (OpenDatabase(true)) {
                SetDataDirectory(info.absolutePath());
                return true;
            }
            // The data folder's file opens instead.
            m_strDataDir = previousFolder;
            m_strTypedPassword = previousPassword;
        }
    }
    return OpenDatabase(true);
}

void CCollectApp::DestroyShell()
{
    // Only a run that started saves what the document keeps.
    if (m_pShellDocument && m_bInitialized)
        m_pShellDocument->OnCloseDocument();
    m_pMainWnd.reset();
    m_pShellDocument.reset();
}

bool CCollectApp::CreateManagers()
{
    CCollectionMgr::CreateFor(Context());
    CValuesMgr::CreateFor(*this);
    LoadPrintFont();
    return true;
}

bool CCollectApp::LoadTypesToExpand()
{
    return RunReported(DaoReport::Own, [&] {
        CDaoRecordset rs(m_pDatabase);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [TypesToExpand]"));
        m_ExpandTypeIds.clear();
        m_ExpandCollectionIds.clear();
        while (!rs.IsEOF()) {
            m_ExpandTypeIds.append(
                VariantToText(rs.GetFieldValue(QStringLiteral("TypeId"))).trimmed().toUInt());
            m_ExpandCollectionIds.append(
                VariantToText(rs.GetFieldValue(QStringLiteral("CollectionId"))).trimmed().toUInt());
            rs.MoveNext();
        }
        rs.Close();
    });
}

bool CCollectApp::OnFileNew()
{
    if (!m_pShellDocument) {
        auto pDoc = std::make_shared<CCollectDoc>();
        if (!pDoc->OnNewDocument())
            return false;
        auto pFrame = std::make_shared<CMainFrame>();
        // A frame that failed has shown why; nothing of the run is saved.
        if (!pFrame->Create(pDoc.get()))
            return false;
        m_pShellDocument = pDoc;
        m_pMainWnd = pFrame;
    } else if (!m_pShellDocument->OnNewDocument()) {
        return false;
    }

    CCoinCollObject* pNode = nullptr;
    if (m_pCollectionMgr) {
        pNode = m_pCollectionMgr->GetCurrentNode();
        if (!pNode)
            pNode = m_pCollectionMgr->GetCurrentCollection();
    }
    if (pNode) {
        const CTreeItemRef& item = pNode->GetTreeItem();
        item.EnsureVisible();
        auto* pTree = dynamic_cast<COVFolderTree*>(item.GetTreeCtrl());
        if (pTree && !item.IsNull() && pTree->GetSelectedItem() == item.GetHandle()) {
            // The tree selected it while it filled, before the list views
            // existed: run the selection once more so the list shows it.
            pTree->OnSelectItem(item.GetHandle());
        } else {
            item.Select();
        }
        if (pTree && !item.IsNull())
            pTree->scrollToItem(CTreeCtrlEx::ItemOf(item.GetHandle()), QAbstractItemView::PositionAtTop);
        const QString caption = pNode->GetCaption();
        m_pShellDocument->ShowCaption(caption);
        if (m_pMainWnd)
            m_pMainWnd->SetCaptionText(caption);
    }
    if (m_pMainWnd)
        m_pMainWnd->SetActiveListView(m_pShellDocument->GetListView());
    return true;
}
