// Start-up and shutdown of the application object on a real collection file:
// the settings come before the file, the window appears only after a good
// start, a failed start saves nothing at exit, and the automatic backup
// follows the start counter.
#include "app/appcommands.h"
#include "app/captionbar.h"
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "app/mainframe.h"
#include "app/navigationbar.h"
#include "app/splash.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listmodel.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/qtreecontrol.h"
#include "data/file/idmarks.h"
#include "data/records/displayrecord.h"
#include "data/values/money.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/scriptedprompts.h"
#include "platform/values/olecurrency.h"
#include "res/commands.h"
#include "shell_fixture.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

using testsupport::TempHome;

class RecordingBackup : public CCollectApp::IAutoBackup
{
public:
    void BackupToZip(bool bShowProgress, bool bAsk) override
    {
        ++calls;
        databaseOpen = theApp().File().GetDatabase() != nullptr;
        exiting = theApp().IsExiting();
        showProgress = bShowProgress;
        ask = bAsk;
    }
    int calls = 0;
    bool databaseOpen = true;
    bool exiting = false;
    bool showProgress = true;
    bool ask = true;
};

QList<CMainFrame*> MainWindows()
{
    QList<CMainFrame*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<CMainFrame*>(w))
            found.append(frame);
    }
    return found;
}

bool AnySplashShown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CSplashWnd*>(w) && w->isVisible())
            return true;
    }
    return false;
}

std::optional<QString> Stored(const char* entry)
{
    return Settings::ReadString(QString(), QString::fromLatin1(entry));
}

class Startup : public TempHome, public ShellOfTheTest
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        ResetAppAndShell();
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        m_previousReporter = SetDaoErrorReporter([this](const QString& message, unsigned) {
            m_daoErrors.append(message);
            return IDOK;
        });
        theApp().SetAutoBackup(&m_backup);
    }
    void TearDown() override
    {
        theApp().SetAutoBackup(nullptr);
        ResetAppAndShell();
        SetDaoErrorReporter(m_previousReporter);
        TempHome::TearDown();
    }

    // The starter file where the program looks for it.
    QString MakeStarterFile(const QString& password = QString::fromLatin1(kDefaultDatabasePassword))
    {
        return testsupport::MakeTestDatabase(home().dataDir(), true, password);
    }
    // The starter file with a note of one variety in each collection given,
    // "My Collection" remembered as the one shown.
    QString MakeStarterWithNotes(std::initializer_list<int> collections)
    {
        const QString path = MakeStarterFile();
        if (path.isEmpty())
            return path;
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        for (const int collection : collections) {
            db.Execute(QStringLiteral("INSERT INTO [My Collection] ([Quantity], [TypeID], [VarietyID], "
                                      "[CollectionId]) VALUES (1, 100001, 5000001, %1)")
                           .arg(collection));
        }
        db.Close();
        if (!Settings::WriteProfileString(QString(), QStringLiteral("LastCollection"),
                                          QStringLiteral("My Collection")))
            return QString();
        return path;
    }
    void Store(const char* entry, const QString& value)
    {
        ASSERT_TRUE(Settings::WriteProfileString(QString(), QString::fromLatin1(entry), value));
    }
    // What a failed start must leave behind: no window, no splash, and an
    // exit that writes none of its values.
    void ExpectFailedStartSavesNothing()
    {
        EXPECT_FALSE(theApp().IsInitialized());
        EXPECT_EQ(Shell().GetMainWnd(), nullptr);
        EXPECT_TRUE(MainWindows().isEmpty());
        EXPECT_FALSE(AnySplashShown());

        EXPECT_EQ(Shell().ExitInstance(), 0);
        EXPECT_FALSE(theApp().IsExiting());
        EXPECT_FALSE(Stored("ShowThumbnails").has_value());
        EXPECT_FALSE(Stored("UseWebcam").has_value());
        EXPECT_EQ(Stored("CompactDatabase"), m_storedCounter);
        EXPECT_FALSE(QFileInfo::exists(CHeaderMgr::HeadersFilePath()));
        EXPECT_EQ(m_backup.calls, 0);
    }

    ScopedScriptedPrompts m_prompts;
    RecordingBackup m_backup;
    QStringList m_daoErrors;
    DaoErrorReporter m_previousReporter;
    std::optional<QString> m_storedCounter;
};

TEST_F(Startup, GoodStartShowsTheWindowOnTheCollectionsPage)
{
    ASSERT_FALSE(MakeStarterFile().isEmpty());
    Store("ShowThumbnails", QStringLiteral("0"));
    Store("CurrencyConversion", QStringLiteral("0.5"));

    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_TRUE(theApp().IsInitialized());
    EXPECT_FALSE(AnySplashShown());

    CMainFrame* frame = Shell().GetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(MainWindows(), QList<CMainFrame*>{frame});
    EXPECT_TRUE(frame->isVisible());
    ASSERT_NE(frame->GetNavigationBar(), nullptr);
    EXPECT_EQ(frame->GetNavigationBar()->GetActivePage(), int(CMainFrame::kCollectionsPage));
    // The document is the data side's road to the window.
    ASSERT_NE(frame->GetDocument(), nullptr);
    EXPECT_EQ(theApp().Run().GetViews(), static_cast<IAppViews*>(frame->GetDocument()));
    ASSERT_NE(frame->GetActiveListView(), nullptr);
    EXPECT_EQ(frame->GetActiveListView(), frame->GetDocument()->GetListView());

    // The current collection is selected in its tree and named in the caption.
    ASSERT_NE(CCollectionModels::Of(theApp().Context()).Manager(), nullptr);
    CCollection* current = CCollectionModels::Of(theApp().Context()).Manager()->GetCurrentCollection();
    ASSERT_NE(current, nullptr);
    auto* tree = dynamic_cast<CTreeCtrlEx*>(current->GetTreeItem().GetTreeCtrl());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetSelectedItem(), current->GetTreeItem().GetHandle());
    ASSERT_NE(frame->GetCaptionBar(), nullptr);
    EXPECT_EQ(frame->GetCaptionBar()->GetText(), current->GetCaption());
    EXPECT_FALSE(current->GetCaption().isEmpty());

    // Settings were read, the file and the managers are up.
    EXPECT_FALSE(theApp().Settings().GetShowThumbnails());
    EXPECT_DOUBLE_EQ(theApp().Settings().GetCurrencyConversion(), 0.5);
    EXPECT_NE(theApp().File().GetDatabase(), nullptr);
    ASSERT_NE(CCollectionModels::Of(theApp().Context()).Manager(), nullptr);
    EXPECT_NE(theApp().File().GetTrashCanID(), 0);
    EXPECT_NE(theApp().GetClipboardFormat(), 0u);
    EXPECT_EQ(theApp().Settings().GetStartCounter(), 1u);
    EXPECT_EQ(Stored("CompactDatabase"), QStringLiteral("1"));
    // The starter catalogue lies below the floor of user-made type ids.
    EXPECT_EQ(theApp().File().NextTempTypeId(), idmarks::kTypeIdFloor);
    EXPECT_TRUE(m_daoErrors.isEmpty()) << m_daoErrors.join(u'\n').toStdString();
    EXPECT_TRUE(m_prompts.Satisfied());

    EXPECT_EQ(Shell().ExitInstance(), 0);
    EXPECT_TRUE(MainWindows().isEmpty());
    EXPECT_EQ(theApp().File().GetDatabase(), nullptr);
    EXPECT_EQ(CCollectionModels::Of(theApp().Context()).Manager(), nullptr);
    // Exit saved the view switches and the column model; no backup was due.
    EXPECT_EQ(Stored("ShowThumbnails"), QStringLiteral("0"));
    EXPECT_TRUE(QFileInfo::exists(CHeaderMgr::HeadersFilePath()));
    EXPECT_EQ(m_backup.calls, 0);
}

TEST_F(Startup, ExitTakesTheWindowDownBeforeTheDocumentAndBothBeforeTheDatabase)
{
    ASSERT_FALSE(MakeStarterFile().isEmpty());
    // The exit backup is due: it runs once the file is closed.
    Store("BackupInterval", QStringLiteral("1"));
    ASSERT_TRUE(Shell().InitInstance());
    ASSERT_NE(Shell().GetMainWnd(), nullptr);
    CMDListView* list = Shell().GetMainWnd()->GetActiveListView();
    ASSERT_NE(list, nullptr);
    // The list holds a record set open on the file.
    ASSERT_NE(list->GetRecordSet(), nullptr);
    ASSERT_TRUE(list->GetRecordSet()->IsOpen());

    // What the list saw as it went (its record set went with it).
    struct
    {
        bool gone = false;
        bool databaseOpen = false;
        bool documentThere = false;
    } atListEnd;
    QObject::connect(list, &QObject::destroyed, [&] {
        atListEnd.gone = true;
        const CDaoDatabase* pDatabase = theApp().File().GetDatabase();
        atListEnd.databaseOpen = pDatabase && pDatabase->IsOpen();
        atListEnd.documentThere = theApp().Run().GetViews() != nullptr;
    });
    EXPECT_EQ(Shell().ExitInstance(), 0);
    EXPECT_TRUE(atListEnd.gone);
    EXPECT_TRUE(atListEnd.databaseOpen);
    EXPECT_TRUE(atListEnd.documentThere);
    EXPECT_EQ(Shell().GetMainWnd(), nullptr);
    EXPECT_EQ(Shell().GetDocument(), nullptr);
    EXPECT_EQ(theApp().Run().GetViews(), nullptr);
    ASSERT_EQ(m_backup.calls, 1);
    EXPECT_FALSE(m_backup.databaseOpen);
}

TEST_F(Startup, AShellDroppedWithoutExitTakesItsWindowAndCommandsAlong)
{
    ASSERT_FALSE(MakeStarterFile().isEmpty());
    // The commands' own exit backup is installed.
    theApp().SetAutoBackup(nullptr);
    ASSERT_TRUE(Shell().InitInstance());
    ASSERT_NE(Shell().GetAppCommands(), nullptr);
    ASSERT_EQ(theApp().GetAutoBackup(), &Shell().GetAppCommands()->GetAutoBackup());

    DropShell();
    EXPECT_TRUE(MainWindows().isEmpty());
    EXPECT_EQ(theApp().Run().GetViews(), nullptr);
    // Nothing points into the commands that went with the shell.
    EXPECT_EQ(theApp().GetAutoBackup(), nullptr);
    // The data side is untouched: the file stays open for its own close.
    ASSERT_NE(theApp().File().GetDatabase(), nullptr);
    EXPECT_TRUE(theApp().File().GetDatabase()->IsOpen());
}

TEST_F(Startup, StoredDataFolderIsReadBeforeTheFileIsOpened)
{
    // The file lives only in the stored folder; the default one stays empty.
    const QString elsewhere = home().home() + QStringLiteral("/Collections/");
    ASSERT_FALSE(testsupport::MakeTestDatabase(elsewhere).isEmpty());
    Store("DataDirectory", elsewhere);

    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_EQ(theApp().File().GetDatabasePath(), elsewhere + QStringLiteral("QUILLDB.MDB"));
    EXPECT_FALSE(QFileInfo::exists(home().dataDir() + QStringLiteral("/QUILLDB.MDB")));
    Shell().ExitInstance();
}

TEST_F(Startup, ExpandedTypesListIsLoadedFromTheFile)
{
    const QString path = MakeStarterFile();
    ASSERT_FALSE(path.isEmpty());
    {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        db.Execute(QStringLiteral("INSERT INTO [TypesToExpand] ([TypeId], [CollectionId]) VALUES (101, 3)"));
        db.Execute(QStringLiteral("INSERT INTO [TypesToExpand] ([TypeId], [CollectionId]) VALUES (202, 4)"));
        db.Close();
    }
    theApp().Run().GetExpandTypeIds() = {999};
    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_EQ(theApp().Run().GetExpandTypeIds(), (QList<quint32>{101, 202}));
    EXPECT_EQ(theApp().Run().GetExpandCollectionIds(), (QList<quint32>{3, 4}));
    Shell().ExitInstance();
}

TEST_F(Startup, StartListsTheNotesOfTheCollectionShown)
{
    // Three notes in "My Collection" (3), one on the Want List (2).
    ASSERT_FALSE(MakeStarterWithNotes({3, 3, 2, 3}).isEmpty());

    ASSERT_TRUE(Shell().InitInstance());
    CMainFrame* frame = Shell().GetMainWnd();
    ASSERT_NE(frame, nullptr);
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    // The tree chose the collection while it filled, before the list existed;
    // the list shows it all the same.
    EXPECT_NE(list->GetRecordSet(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(frame->GetCaptionBar()->GetText(), QStringLiteral("My Collection"));
    Shell().ExitInstance();
}

TEST_F(Startup, TheFirstNotesPageAndTheSumsComeOnceTheFirstRowsArePainted)
{
    const QString path = MakeStarterFile();
    ASSERT_FALSE(path.isEmpty());
    {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        // Three notes in "My Collection" (3), the first the least in every
        // column a list sorts by; one on the Want List (2), not summed.
        for (const char* values :
             {"7001, 1, 1.25, 2.5, 3", "7002, 2, 3, 4, 3", "7003, 3, 5.5, 6, 3", "7004, 4, 100, 100, 2"}) {
            db.Execute(QStringLiteral("INSERT INTO [My Collection] ([ID], [Quantity], [Amount Paid], "
                                      "[Current Value], [CollectionId], [TypeID], [VarietyID]) "
                                      "VALUES (%1, 100001, 5000001)")
                           .arg(QLatin1String(values)));
        }
        db.Close();
    }
    Store("LastCollection", QStringLiteral("My Collection"));

    ASSERT_TRUE(Shell().InitInstance());
    CMainFrame* frame = Shell().GetMainWnd();
    ASSERT_NE(frame, nullptr);
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(frame->GetDetailsView(), nullptr);
    // The rows are there; the first note's page and the sums wait for them
    // to be painted.
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(frame->GetDetailsView()->GetShownId(), -1);
    EXPECT_TRUE(frame->AreTotalsHeld());
    EXPECT_EQ(frame->GetTotalsShownCount(), 0);

    QElapsedTimer waited;
    waited.start();
    const auto arrived = [&] {
        return frame->GetDetailsView()->GetShownId() == 7001 && frame->GetTotalsShownCount() > 0 &&
               frame->GetTotalsTicket() == 0;
    };
    while (!arrived() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(arrived()) << "shown note " << frame->GetDetailsView()->GetShownId() << ", totals shown "
                           << frame->GetTotalsShownCount();
    EXPECT_FALSE(frame->AreTotalsHeld());
    EXPECT_EQ(list->GetCrntSelRecord(), 0);
    const MoneySettings money = theApp().Settings().GetMoneySettings();
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST),
              QStringLiteral("Total Cost: ") +
                  Money(COleCurrency(9, 7500)).ShownConverted(money, Money::NullAsZero));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE),
              QStringLiteral("Total Value: ") +
                  Money(COleCurrency(28, 5000)).ShownConverted(money, Money::NullAsDashes));
    Shell().ExitInstance();
}

TEST_F(Startup, CompactDatabaseListsTheSameNotesAgain)
{
    ASSERT_FALSE(MakeStarterWithNotes({3, 3, 3}).isEmpty());
    ASSERT_TRUE(Shell().InitInstance());
    CMainFrame* frame = Shell().GetMainWnd();
    ASSERT_NE(frame, nullptr);
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    // Every cell of the first row, as the list paints it.
    const auto rowTexts = [&list](int row) {
        QStringList texts;
        for (int column = 0; column < list->GetListModel()->columnCount(); ++column)
            texts << list->GetListModel()->index(row, column).data().toString();
        return texts;
    };
    const QStringList before = rowTexts(0);
    ASSERT_FALSE(before.join(QString()).trimmed().isEmpty());

    // The compaction closes the file under the list and opens it again: the
    // list shows its rows again, not blank ones.
    ASSERT_TRUE(theApp().File().CompactDatabase(QString(), false, true));
    QCoreApplication::processEvents();
    list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetRecordSet(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(rowTexts(0), before);
    EXPECT_EQ(frame->GetCaptionBar()->GetText().trimmed(), QStringLiteral("My Collection"));
    Shell().ExitInstance();
}

TEST_F(Startup, MissingFileRefusedMeansNoWindowAndNoExitSaving)
{
    Store("BackupInterval", QStringLiteral("1"));
    m_storedCounter = QStringLiteral("9");
    Store("CompactDatabase", *m_storedCounter);
    m_prompts.AnswerMessage(IDNO, QStringLiteral("Cannot find the the Marrowdale database file"));

    EXPECT_FALSE(Shell().InitInstance());
    EXPECT_EQ(CCollectionModels::Of(theApp().Context()).Manager(), nullptr);
    EXPECT_TRUE(m_prompts.Satisfied());
    ExpectFailedStartSavesNothing();
}

// A data folder whose file is not a collection (here a list exported to a
// database file: the notes' table, no catalogue) gives one message at start,
// and the file stays as it was.
TEST_F(Startup, AFileThatIsNoCollectionGivesOneMessageAndIsLeftAsItWas)
{
    const QString path = MakeStarterFile();
    ASSERT_FALSE(path.isEmpty());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        jet::registerFunctions(db);
        const int rc = sqlite3_exec(db,
                                    "DROP TABLE [Collections]; DROP TABLE [Types]; DROP TABLE [Varieties]; "
                                    "DROP TABLE [ValueTables]",
                                    nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    m_storedCounter = Stored("CompactDatabase");
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection file"));

    EXPECT_FALSE(Shell().InitInstance());
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    EXPECT_EQ(m_prompts.Questions()[0].text,
              QDir::toNativeSeparators(path) +
                  QStringLiteral(
                      " is not a Marrowdale collection file that can be opened, so it was not opened and "
                      "nothing was written into it.\n\nIt has no table \"Collections\"."));
    EXPECT_TRUE(m_daoErrors.isEmpty()) << qPrintable(m_daoErrors.join(u'|'));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    ExpectFailedStartSavesNothing();
}

TEST_F(Startup, CancelledPasswordMeansNoWindowAndNoExitSaving)
{
    ASSERT_FALSE(MakeStarterFile(QStringLiteral("another secret")).isEmpty());
    m_prompts.Cancel(PromptKind::Text);

    EXPECT_FALSE(Shell().InitInstance());
    EXPECT_EQ(theApp().File().GetTypedPassword(), QString());
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    EXPECT_TRUE(m_prompts.Questions()[0].masked);
    EXPECT_TRUE(m_prompts.Satisfied());
    ExpectFailedStartSavesNothing();
}

TEST_F(Startup, TypedPasswordOpensTheFile)
{
    ASSERT_FALSE(MakeStarterFile(QStringLiteral("another secret")).isEmpty());
    m_prompts.AnswerText(QStringLiteral("another secret"));

    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_NE(Shell().GetMainWnd(), nullptr);
    EXPECT_EQ(theApp().File().GetPasswordInEffect(), QStringLiteral("another secret"));
    EXPECT_TRUE(m_prompts.Satisfied());
    Shell().ExitInstance();
}

TEST_F(Startup, AutomaticBackupFollowsTheStartCounter)
{
    ASSERT_FALSE(MakeStarterFile().isEmpty());
    const struct
    {
        const char* interval;
        const char* counter;
        quint32 counted;
        int backups;
    } cases[] = {
        {"5", "4", 5u, 1},     // the counter reaches the interval
        {"5", "5", 6u, 1},     // and every later exit backs up again
        {"5", "3", 4u, 0},     // not yet
        {"0", "100", 101u, 0}, // no automatic backup at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << "/" << c.counter);
        Store("BackupInterval", QString::fromLatin1(c.interval));
        Store("CompactDatabase", QString::fromLatin1(c.counter));
        ResetAppAndShell();
        m_backup = RecordingBackup();
        theApp().SetAutoBackup(&m_backup);

        ASSERT_TRUE(Shell().InitInstance());
        EXPECT_EQ(theApp().Settings().GetStartCounter(), c.counted);
        EXPECT_EQ(theApp().Settings().GetBackupInterval(), QString::fromLatin1(c.interval).toUInt());
        Shell().ExitInstance();

        EXPECT_EQ(m_backup.calls, c.backups);
        if (c.backups) {
            // Made from the closed file, while exiting, unasked and silent.
            EXPECT_FALSE(m_backup.databaseOpen);
            EXPECT_TRUE(m_backup.exiting);
            EXPECT_FALSE(m_backup.showProgress);
            EXPECT_FALSE(m_backup.ask);
        }
        // Exit never resets the counter.
        EXPECT_EQ(Stored("CompactDatabase"), QString::number(c.counted));
    }
}

TEST_F(Startup, StartingTwiceCountsBothStarts)
{
    ASSERT_FALSE(MakeStarterFile().isEmpty());
    Store("BackupInterval", QStringLiteral("2"));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ResetAppAndShell();
        m_backup = RecordingBackup();
        theApp().SetAutoBackup(&m_backup);
        ASSERT_TRUE(Shell().InitInstance());
        EXPECT_EQ(theApp().Settings().GetStartCounter(), quint32(run));
        Shell().ExitInstance();
        EXPECT_EQ(m_backup.calls, run == 2 ? 1 : 0);
    }
}

} // namespace
