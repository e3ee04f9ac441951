// Start-up and shutdown of the shell: the fixed start-up order behind the
// splash window, the managers, the main window and document, and the exit
// steps (settings, database, automatic backup, print font, column model).
#include "app/appcommands.h"
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/firstpaint.h"
#include "app/helpguide.h"
#include "app/installedfiles.h"
#include "app/mainframe.h"
#include "app/mainframe_notesheet.h"
#include "app/navigationbar.h"
#include "app/shell.h"
#include "app/splash.h"
#include "app/staleworkfiles.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/foldertree.h"
#include "collection/trees/qtreecontrol.h"
#include "data/records/displayrecord.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/statements/catalogstatements.h"
#include "display/placeholderpicture.h"
#include "images/previewfiledialog.h"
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

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>
#include <QPointer>
#include <QScreen>
#include <csignal>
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

CShell::CShell(CCollectApp& app) : m_app(app), m_guardSession(app.File()) {}

CShell::~CShell()
{
    // Nothing is saved here (ExitInstance does that); the order still holds.
    m_pMainWnd.reset();
    m_pDocument.reset();
    if (m_pAppCommands && m_app.GetAutoBackup() == &m_pAppCommands->GetAutoBackup())
        m_app.SetAutoBackup(nullptr);
    if (m_pReferenceEditor && m_app.Run().GetReferenceEditor() == m_pReferenceEditor.get())
        m_app.Run().SetReferenceEditor(nullptr);
}

bool CShell::InitInstance()
{
    CWaitCursor wait;
    m_app.SetInitialized(false);
    // A write past a limit on file size (ulimit -f) fails with EFBIG and is
    // told as the writer tells a full disk, instead of the signal ending the
    // program without a word and with the work of the run.
    std::signal(SIGXFSZ, SIG_IGN);

    // Closed by its destructor whether start-up ends or fails.
    CSplashThread splash;
    splash.SetBitmapFile(CSplashWnd::BitmapFileFor(GetProgramFolder()));
    splash.InitInstance();

    const bool started = ReportFailures(m_app.File(), false, [&] {
        if (!AskForMissingFileFirst())
            return false;
        LoadDataDirectory();
        LoadImagesDirectory();
        LoadReportsDirectory();
        InstallReportProjects(m_app.Settings().GetReportsDirectory());
        // Reports name the placeholder for a missing catalogue picture.
        EnsurePlaceholderPicture(m_app.Settings().GetImageNotAvailablePath());
        LoadBackupDirectory();
        RemoveStaleWorkFilesAtStart({{m_app.Settings().GetDataDirectory()},
                                     {m_app.Settings().GetImagesDirectory()},
                                     {m_app.Settings().GetBackupDirectory(),
                                      GetDocumentsFolder() + QStringLiteral("/Marrowdale/Backup")},
                                     QDir::tempPath(),
                                     StagingRegisterFolder()});
        LoadViewSettings();
        m_app.Settings().InitExportsFolder();
        LoadCurrencyConversion();
        // Picture files are chosen in the open dialog with a preview.
        InstallPreviewFileDialog();
        // The dialogs' Help buttons and F1 open their pages of the guide.
        helpguide::InstallDialogHelp();
        splash.Pump();

        // The printer settings every job starts from.
        SetAppPrinter(MakeDefaultAppPrinter());

        static CHeaderMgrFactory columnModels;
        CCollectionModels& models = CCollectionModels::Of(m_app.Context());
        if (!models.Columns())
            models.SetColumnModelFactory(&columnModels);
        // Notes are added and edited in the note sheet.
        if (!m_app.Run().GetNoteSheet())
            m_app.Run().SetNoteSheet(&MainFrameNoteSheets());
        if (!models.NoteSheet())
            models.SetNoteSheet(&MainFrameNoteSheets());
        // The reference lists' records open their dialogs through it.
        if (!m_app.Run().GetReferenceEditor()) {
            m_pReferenceEditor = std::make_unique<CReferenceEditor>(m_app.Context());
            m_app.Run().SetReferenceEditor(m_pReferenceEditor.get());
        }
        if (!models.Columns()->Load())
            return false;
        splash.Pump();

        // A first start begins on a copy of the collection that comes with
        // the program.
        if (m_app.Settings().GetStarterCollection().isEmpty())
            m_app.Settings().UseStarterCollection(installedfiles::StarterCollection());
        // The open reports its own errors and loads the identifier seeds.
        if (!OpenStartupDatabase())
            return false;
        m_app.File().CleanFrNumbers();
        splash.Pump();

        // A file waiting in the import folder is merged when the user agrees.
        m_app.File().SetImportResult(m_app.File().ScanImportFolder(false) ? 1 : 0);

        if (!CreateManagers())
            return false;
        // The catalogue is read when it is first asked for, not on the way
        // to the first rows.
        LoadTypesToExpand();
        splash.Pump();

        if (!OnFileNew() || !m_pMainWnd) {
            AfxMessageBox(QStringLiteral("ProcessShellCommand Failed"), MB_OK);
            return false;
        }

        // The shell's commands; the exit backup is theirs unless one was
        // installed before.
        m_pAppCommands = std::make_shared<CAppCommands>(m_app);
        m_pAppCommands->Attach(*m_pMainWnd);
        if (!m_app.GetAutoBackup())
            m_app.SetAutoBackup(&m_pAppCommands->GetAutoBackup());
        if (CDaoDatabase* pDatabase = m_app.File().GetDatabase(); pDatabase && pDatabase->IsOpen())
            m_pAppCommands->AddRecentFile(pDatabase->GetName());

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
        ReleaseAfterFirstRows();

        m_app.SetClipboardFormat(DragFormatNumber());
        m_app.SetInitialized(true);
        IncrementStartCounter();
        LoadBackupInterval();
        return true;
    });
    if (!started)
        return false;
    splash.HideSplash();
    return true;
}

int CShell::ExitInstance()
{
    m_app.SetExiting(true);
    ReportFailures(m_app.File(), false, [&] {
        DestroyShell();
        if (m_app.IsInitialized()) {
            SaveViewSettings();
            CValuesMgr::Destroy(m_pValueTables);
            const quint32 starts = m_app.Settings().GetStartCounter();
            const quint32 interval = m_app.Settings().GetBackupInterval();
            m_app.File().CloseDatabase(true);
            // The counter is not reset here: until the interval is stored
            // again, every exit makes a backup.
            CCollectApp::IAutoBackup* pBackup = m_app.GetAutoBackup();
            if (interval != 0 && starts >= interval && pBackup)
                pBackup->BackupToZip(false, false);
            if (m_pAppCommands && pBackup == &m_pAppCommands->GetAutoBackup())
                m_app.SetAutoBackup(nullptr);
            m_pAppCommands.reset();
            m_app.Settings().SavePrintFont();
            CCollectionModels& models = CCollectionModels::Of(m_app.Context());
            if (CHeaderMgr* pHeaders = models.Columns())
                pHeaders->Save();
            // The current node belongs to the collection manager (the
            // document that would be told of it is gone).
            models.SetCurrentNode(nullptr);
            m_app.Run().SetCollectionModel(nullptr);
            models.SetManager(nullptr);
        }
        return true;
    });
    m_app.SetExiting(false);
    return 0;
}

bool CShell::AskForMissingFileFirst()
{
    // A file named on the command line is opened instead; its road asks.
    for (const QString& argument : std::as_const(m_commandLine)) {
        if (!argument.startsWith(u'-'))
            return true;
    }
    const QString path = QDir(DataDirectoryToLoad()).filePath(QStringLiteral("QUILLDB.MDB"));
    return QFileInfo::exists(path) || m_app.File().AskMissingDatabaseAhead(path);
}

bool CShell::OpenStartupDatabase()
{
    bool namedHeld = false;
    QString named;
    for (const QString& argument : std::as_const(m_commandLine)) {
        if (!argument.startsWith(u'-')) {
            named = argument;
            break;
        }
    }
    if (!named.isEmpty()) {
        const QFileInfo info(named);
        if (!info.exists()) {
            AfxMessageBox(
                QStringLiteral("The file %1 named on the command line does not exist; the collection "
                               "file of the data folder is opened.")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                MB_OK | MB_ICONEXCLAMATION);
        } else if (!info.isFile()) {
            AfxMessageBox(
                QStringLiteral("%1 named on the command line is a folder, a device, a pipe or another "
                               "special file, not a collection file; the collection file of the data "
                               "folder is opened.")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                MB_OK | MB_ICONEXCLAMATION);
        } else if (info.fileName() != QLatin1String("QUILLDB.MDB")) {
            AfxMessageBox(
                QStringLiteral("Marrowdale opens only collection files named QUILLDB.MDB; %1 was not "
                               "opened.")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                MB_OK | MB_ICONEXCLAMATION);
        } else {
            const QString previousFolder = m_app.Settings().GetDataDirectory();
            const QString previousPassword = m_app.File().GetTypedPassword();
            m_app.Settings().UseDataDirectory(info.absolutePath());
            if (m_app.File().OpenDatabase(true)) {
                m_app.Settings().SetDataDirectory(info.absolutePath());
                return true;
            }
            // The data folder's file opens instead, unless another program
            // writes the named one: then the user chooses another or quits.
            m_app.Settings().UseDataDirectory(previousFolder);
            m_app.File().SetTypedPassword(previousPassword);
            namedHeld = m_app.File().OpenRefusedAsHeldElsewhere();
        }
    }
    if (!namedHeld && m_app.File().OpenDatabase(true))
        return true;
    // Another program writes that file, and a second one is not opened even
    // to read: the user chooses another file or quits.
    while (m_app.File().OpenRefusedAsHeldElsewhere()) {
        if (AfxMessageBox(QStringLiteral("Open another collection file? No closes Marrowdale."),
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        FileDialogRequest request;
        request.title = QStringLiteral("Open Marrowdale File");
        request.defaultExt = QStringLiteral("mdb");
        request.fileName = QStringLiteral("QUILLDB.MDB");
        request.filter = QStringLiteral("Marrowdale Files (QUILLDB.MDB)|QUILLDB.MDB|All Files (*)|*||");
        request.overwritePrompt = false;
        const FileDialogResult chosen = Prompts().GetOpenFileName(request);
        if (!chosen.accepted || chosen.path.isEmpty())
            return false;
        const QFileInfo info(chosen.path);
        if (info.fileName() != QLatin1String("QUILLDB.MDB") || !info.isFile()) {
            AfxMessageBox(
                QStringLiteral("Marrowdale opens only collection files named QUILLDB.MDB; %1 was not "
                               "opened.")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        const QString previousFolder = m_app.Settings().GetDataDirectory();
        m_app.Settings().UseDataDirectory(info.absolutePath());
        if (m_app.File().OpenDatabase(true)) {
            m_app.Settings().SetDataDirectory(info.absolutePath());
            return true;
        }
        m_app.Settings().UseDataDirectory(previousFolder);
    }
    return false;
}

void CShell::DestroyShell()
{
    // Only a run that started saves what the document keeps.
    if (m_pDocument && m_app.IsInitialized())
        m_pDocument->OnCloseDocument();
    m_pMainWnd.reset();
    m_pDocument.reset();
}

bool CShell::CreateManagers()
{
    CCollectionMgr::CreateFor(m_app.Context());
    m_pValueTables = CValuesMgr::CreateFor(m_app.Context());
    m_app.Settings().LoadPrintFont();
    return true;
}

bool CShell::LoadTypesToExpand()
{
    return RunReported(DaoReport::Own, [&] {
        catalogstatements::ReadTypesToExpand(*m_app.File().GetDatabase(), m_app.Run().GetExpandTypeIds(),
                                             m_app.Run().GetExpandCollectionIds());
    });
}

void CShell::ReleaseAfterFirstRows()
{
    std::weak_ptr<CCollectDoc> document = m_pDocument;
    QPointer<CMainFrame> frame = m_pMainWnd.get();
    const auto release = [document, frame] {
        if (const std::shared_ptr<CCollectDoc> doc = document.lock())
            doc->ReleaseFirstSelection();
        if (frame)
            frame->ReleaseTotals();
    };
    CMDListView* pList = m_pMainWnd ? m_pMainWnd->GetActiveListView() : nullptr;
    if (pList)
        CAfterFirstPaint::Schedule(pList->viewport(), release);
    else
        release();
}

bool CShell::OnFileNew()
{
    if (!m_pDocument) {
        auto pDoc = std::make_shared<CCollectDoc>();
        pDoc->OnNewDocument();
        auto pFrame = std::make_shared<CMainFrame>(m_app.Context());
        // A frame that failed has shown why; nothing of the run is saved.
        if (!pFrame->Create(pDoc.get()))
            return false;
        m_pDocument = pDoc;
        m_pMainWnd = pFrame;
        // The first note's page and the sums wait for the first rows to be
        // painted (InitInstance lets them go).
        pDoc->HoldFirstSelection();
        pFrame->HoldTotals();
    } else {
        m_pDocument->OnNewDocument();
    }

    CCoinCollObject* pNode = nullptr;
    if (CCollectionMgr* pMgr = CCollectionModels::Of(m_app.Context()).Manager()) {
        pNode = pMgr->GetCurrentNode();
        if (!pNode)
            pNode = pMgr->GetCurrentCollection();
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
        m_pDocument->ShowCaption(caption);
        if (m_pMainWnd)
            m_pMainWnd->SetCaptionText(caption);
    }
    if (m_pMainWnd)
        m_pMainWnd->SetActiveListView(m_pDocument->GetListView());
    return true;
}
