// File/Open Marrowdale File and the recent files: only a QUILLDB.MDB takes
// the open file's place, and only once it opened; a history file adds its
// names; when neither the new nor the previous file opens, nothing is
// listed and the file's commands are off.
#include "app/recentfiles.h"
#include "appcommands_fixture.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "data/historyfile.h"
#include "platform/core/settings.h"
#include "res/commands.h"

#include <QDir>
#include <QFile>
#include <QMenu>

namespace frametest {
namespace {

// A collection file in folder with one collection of that name.
QString MakeCollectionFile(const QString& folder, const QString& collection,
                           const QString& password = QString::fromLatin1(kDefaultDatabasePassword))
{
    const QString path = testsupport::MakeTestDatabase(folder, false, password);
    if (path.isEmpty())
        return path;
    CDaoDatabase db;
    db.Open(path, false, false, QStringLiteral(";PWD=") + password);
    testsupport::ExecOrAddFailure(
        db, QStringLiteral("INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, '%1', 0)")
                .arg(collection));
    testsupport::ExecOrAddFailure(
        db,
        QStringLiteral(
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (9, 'Deleted Items', 666)"));
    db.Close();
    return path;
}

class OpenFileTest : public CommandsTest
{
protected:
    QStringList Collections()
    {
        QStringList names;
        for (CCollection* pColl : CCollectionModels::Of(theApp().Context()).Manager()->GetCollections())
            names << pColl->GetLabel();
        names.sort();
        return names;
    }
    std::optional<QString> StoredDataDirectory()
    {
        return Settings::ReadString(QString(), QStringLiteral("DataDirectory"));
    }
    bool IsOpenOn(const QString& path)
    {
        CDaoDatabase* pDb = theApp().GetDatabase();
        return pDb && pDb->IsOpen() &&
               QFileInfo(pDb->GetName()).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
    }
    QString Current() { return home().dataDir() + QStringLiteral("/QUILLDB.MDB"); }
    QString Elsewhere(const char* name) { return home().home() + QStringLiteral("/") + QLatin1String(name); }
};

TEST_F(OpenFileTest, TheDialogOffersTheCollectionFileAndExplainsWhatOpens)
{
    m_prompts.Cancel(PromptKind::OpenFile);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    const FileDialogRequest& asked = m_prompts.Questions()[0].file;
    EXPECT_EQ(asked.title, QStringLiteral("Open Marrowdale File"));
    EXPECT_EQ(asked.fileName, QStringLiteral("QUILLDB.MDB"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral("mdb"));
    EXPECT_TRUE(asked.notice.startsWith(QStringLiteral("IMPORTANT:  Only files created by Marrowdale")));
    EXPECT_TRUE(IsOpenOn(Current()));
}

TEST_F(OpenFileTest, AnotherCollectionFileOpensAndBecomesTheDataFolder)
{
    const QString other = MakeCollectionFile(Elsewhere("Other"), QStringLiteral("Elsewhere Box"));
    ASSERT_FALSE(other.isEmpty());
    m_prompts.AnswerOpenFile(other);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    EXPECT_TRUE(IsOpenOn(other));
    EXPECT_EQ(StoredDataDirectory(), QFileInfo(other).absolutePath());
    EXPECT_EQ(Collections(), (QStringList{QStringLiteral("Deleted Items"), QStringLiteral("Elsewhere Box")}));
    EXPECT_EQ(commands->GetRecentFiles().Files().value(0), QFileInfo(other).absoluteFilePath());
    ASSERT_FALSE(commands->GetRecentFileActions().isEmpty());
    EXPECT_TRUE(commands->GetRecentFileActions()[0]->text().endsWith(QFileInfo(other).absoluteFilePath()));
}

TEST_F(OpenFileTest, ACatalogueFileWaitingInTheImportFolderJoinsTheOpenedFile)
{
    const QString other = MakeCollectionFile(Elsewhere("Other"), QStringLiteral("Elsewhere Box"));
    ASSERT_FALSE(other.isEmpty());
    const QString password = QString::fromLatin1(kDefaultDatabasePassword);
    ASSERT_TRUE(QDir().mkpath(theApp().GetImportFolder()));
    const QString waiting = testsupport::MakeTestDatabase(theApp().GetImportFolder(), false, password,
                                                          QStringLiteral("QUILLDB2024.MDB"));
    ASSERT_FALSE(waiting.isEmpty());
    {
        CDaoDatabase db;
        db.Open(waiting, false, false, QStringLiteral(";PWD=") + password);
        testsupport::ExecOrAddFailure(db,
                                      QStringLiteral("INSERT INTO [Types] ([TypeID], [Description], "
                                                     "[Country]) VALUES (500, 'Ann''s catalogue', 'USA')"));
        db.Close();
    }
    m_prompts.AnswerOpenFile(other);
    m_prompts.AnswerMessage(IDYES, QStringLiteral("A Marrowdale file was found in the import folder"));
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    ASSERT_TRUE(IsOpenOn(other));
    EXPECT_EQ(
        testsupport::QueryText(*theApp().GetDatabase(),
                               QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 500")),
        QStringLiteral("Ann's catalogue"));
    EXPECT_TRUE(Collections().contains(QStringLiteral("Want List")));
    EXPECT_TRUE(QFile::exists(waiting)) << "the merged file stays for the next scan";
}

TEST_F(OpenFileTest, FilesThatAreNoCollectionFileChangeNothing)
{
    QDir().mkpath(Elsewhere("Other"));
    const QString renamed = Elsewhere("Other/Other.MDB");
    ASSERT_TRUE(QFile::copy(Current(), renamed));
    const QString text = Elsewhere("Other/notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    const struct
    {
        QString path;
        const char* message;
    } cases[] = {
        {renamed, "opens only collection files named QUILLDB.MDB"},
        {text, "Marrowdale cannot import files of this type"},
    };
    for (const auto& c : cases) {
        m_prompts.AnswerOpenFile(c.path);
        m_prompts.AnswerMessage(IDOK, QString::fromLatin1(c.message));
        Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
        EXPECT_TRUE(IsOpenOn(Current())) << c.message;
        EXPECT_FALSE(StoredDataDirectory().has_value());
        EXPECT_TRUE(commands->GetRecentFiles().Files().isEmpty());
    }
}

TEST_F(OpenFileTest, AHistoryFileAddsItsNamesToTheOpenFile)
{
    HistoryLists lists;
    lists.dealers = {QStringLiteral("Bob's Notes")};
    lists.locations = {QStringLiteral("Safe")};
    lists.gradingServices = {QStringLiteral("PMG"), QStringLiteral("PCGS")};
    QDir().mkpath(Elsewhere("Old"));
    const QString path = Elsewhere("Old/history.tnd");
    WriteHistoryFile(path, lists);
    m_prompts.AnswerOpenFile(path);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    EXPECT_TRUE(IsOpenOn(Current()));
    EXPECT_EQ(testsupport::QueryText(*Db(), QStringLiteral("SELECT [DealerName] FROM [Dealers]")),
              QStringLiteral("Bob's Notes"));
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT Count(*) FROM [GradingServices]")),
              QList<qint32>{2});
    EXPECT_FALSE(StoredDataDirectory().has_value());
}

TEST_F(OpenFileTest, TheImportCommandTakesHistoryFilesAndRefusesOtherTndFiles)
{
    struct Case
    {
        const char* file;
        const char* dealer;
        bool imported;
    };
    QDir().mkpath(Elsewhere("Old"));
    for (const Case& c : {Case{"Old/HISTORY.TND", "Upper Case Dealer", true},
                          Case{"Old/history.tnd", "Lower Case Dealer", true},
                          Case{"Old/notes.tnd", "Other File Dealer", false}}) {
        HistoryLists lists;
        lists.dealers = {QString::fromUtf8(c.dealer)};
        const QString path = Elsewhere(c.file);
        QFile::remove(path);
        WriteHistoryFile(path, lists);
        m_prompts.AnswerOpenFile(path);
        if (!c.imported)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("Marrowdale cannot import files of this type"));
        Trigger(cmd::ID_FILE_IMPORT);
        EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT Count(*) FROM [Dealers] WHERE "
                                                               "[DealerName] = '%1'")
                                                    .arg(QString::fromUtf8(c.dealer))),
                  QList<qint32>{c.imported ? 1 : 0})
            << c.file;
        EXPECT_TRUE(IsOpenOn(Current())) << c.file;
    }
}

TEST_F(OpenFileTest, AFileThatFailsToOpenLeavesThePreviousOneOpen)
{
    // A damaged file (reported), and one whose password the user does not know.
    const QString damaged = Elsewhere("Damaged/QUILLDB.MDB");
    QDir().mkpath(Elsewhere("Damaged"));
    QFile bad(damaged);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(8192, 'x'));
    bad.close();
    const QString locked = MakeCollectionFile(Elsewhere("Locked"), QStringLiteral("Locked Box"),
                                              QStringLiteral("another secret"));
    ASSERT_FALSE(locked.isEmpty());

    m_prompts.AnswerOpenFile(damaged);
    m_prompts.AnswerMessage(IDOK);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    EXPECT_TRUE(IsOpenOn(Current()));

    m_prompts.AnswerOpenFile(locked);
    m_prompts.Cancel(PromptKind::Text);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    EXPECT_TRUE(IsOpenOn(Current()));
    EXPECT_FALSE(StoredDataDirectory().has_value());
    // The previous file's collections are listed again.
    EXPECT_TRUE(Collections().contains(QStringLiteral("Bob's Box")));
    EXPECT_TRUE(Enabled(cmd::ID_FILE_BACKUP));
}

TEST_F(OpenFileTest, WhenNeitherFileOpensTheViewsEmptyAndTheFilesCommandsGoOff)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    const QString locked = MakeCollectionFile(Elsewhere("Locked"), QStringLiteral("Locked Box"),
                                              QStringLiteral("another secret"));
    // The previous file goes away meanwhile; its reopen asks whether to make a
    // new one in the default folder, and the user says no.
    ASSERT_TRUE(QFile::rename(Current(), Current() + QStringLiteral(".away")));
    m_prompts.AnswerOpenFile(locked);
    m_prompts.Cancel(PromptKind::Text);
    m_prompts.AnswerMessage(IDNO);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    EXPECT_EQ(theApp().GetDatabase(), nullptr);
    EXPECT_EQ(frame->GetActiveListView()->GetItemCount(), 0);
    EXPECT_EQ(frame->GetCollectionTree()->topLevelItemCount(), 0);
    EXPECT_FALSE(Enabled(cmd::ID_FILE_BACKUP));
    EXPECT_FALSE(Enabled(cmd::ID_EMPTY_TRASH));
    EXPECT_TRUE(Enabled(cmd::ID_FILE_OPEN_MARROWDALE));
    EXPECT_FALSE(StoredDataDirectory().has_value());

    // Opening a good file brings everything back.
    const QString other = MakeCollectionFile(Elsewhere("Other"), QStringLiteral("Elsewhere Box"));
    m_prompts.AnswerOpenFile(other);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    EXPECT_TRUE(IsOpenOn(other));
    EXPECT_TRUE(Enabled(cmd::ID_FILE_BACKUP));
    EXPECT_GT(frame->GetCollectionTree()->topLevelItemCount(), 0);
}

TEST_F(OpenFileTest, RecentFilesKeepTheLastFourNewestFirstAboveExit)
{
    QStringList files;
    for (int i = 0; i < 5; ++i) {
        files << MakeCollectionFile(Elsewhere("R") + QString::number(i), QStringLiteral("Box %1").arg(i));
        commands->AddRecentFile(files.last());
    }
    const QStringList expected = {files[4], files[3], files[2], files[1]};
    EXPECT_EQ(commands->GetRecentFiles().Files(), expected);
    // Kept in the settings for the next run.
    CRecentFileList reread;
    reread.Load();
    EXPECT_EQ(reread.Files(), expected);

    // In the File menu, numbered, just above the separator before Exit.
    QAction* exit = frame->FindAction(cmd::ID_APP_EXIT);
    QMenu* fileMenu = nullptr;
    for (QObject* owner : exit->associatedObjects()) {
        if (!fileMenu)
            fileMenu = qobject_cast<QMenu*>(owner);
    }
    ASSERT_NE(fileMenu, nullptr);
    const QList<QAction*> actions = fileMenu->actions();
    const qsizetype exitAt = actions.indexOf(exit);
    ASSERT_GE(exitAt, 6);
    EXPECT_TRUE(actions[exitAt - 1]->isSeparator());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(actions[exitAt - 6 + i]->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(expected[i]));
    EXPECT_TRUE(actions[exitAt - 2]->isSeparator());

    // A file that went away is dropped with a message; a present one opens.
    ASSERT_TRUE(QFile::remove(files[3]));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("no longer exists"));
    commands->GetRecentFileActions()[1]->trigger();
    EXPECT_EQ(commands->GetRecentFiles().Files(), (QStringList{files[4], files[2], files[1]}));
    EXPECT_EQ(commands->GetRecentFileActions().size(), 3);
    commands->GetRecentFileActions()[2]->trigger();
    EXPECT_TRUE(IsOpenOn(files[1]));
    EXPECT_EQ(commands->GetRecentFiles().Files().first(), files[1]);
}

} // namespace
} // namespace frametest
