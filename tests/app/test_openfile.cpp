// File/Open Marrowdale File and the recent files: only a QUILLDB.MDB takes
// the open file's place, and only once it opened; a file that is not the
// program's own collection is refused before anything is switched or
// written; a history file adds its names; when neither the new nor the
// previous file opens, nothing is listed and the file's commands are off.
#include "app/recentfiles.h"
#include "appcommands_fixture.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionexport.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "data/file/collectionfile.h"
#include "data/file/historyfile.h"
#include "data/work/keyslices.h"
#include "platform/core/settings.h"
#include "platform/dao/daostorage.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/progressdlg.h"
#include "res/commands.h"
#include "support/boundedchild.h"
#include "support/companionfiles.h"
#include "support/rawsql.h"
#include "support/readonlyopencount.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace frametest {
namespace {

// A collection file in folder with one collection of that name.
QString MakeCollectionFile(const QString& folder, const QString& collection,
                           const QString& password = QString::fromLatin1(kDefaultDatabasePassword))
{
    // MakeTestDatabase returns an empty path when it fails; that empty path is passed on so
    // callers can assert on it.
    const QString path = testsupport::MakeTestDatabase(folder, false, password);
    if (path.isEmpty())
        return path;
    CDaoDatabase db;
    // The password reaches the driver through the ";PWD=" connect string. The same form is needed
    // wherever these files are opened again.
    db.Open(path, false, false, QStringLiteral(";PWD=") + password);
    // The name goes into the SQL as it is, so it must not hold a single quote.
    testsupport::ExecOrAddFailure(
        db, QStringLiteral("INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, '%1', 0)")
                .arg(collection));
    // The Type 666 row is the trash collection. That is why Collections() lists "Deleted Items"
    // beside the chosen name.
    testsupport::ExecOrAddFailure(
        db,
        QStringLiteral(
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (9, 'Deleted Items', 666)"));
    db.Close();
    return path;
}

// A file that cannot be read gives an empty array, the same as an empty file.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testsupport::RawExec;

// Opens the file read-only through sqlite3 itself, without the program's storage layer, and
// returns the first column of each row as text. If the open or the prepare fails, it returns what
// it has gathered, possibly nothing. The handle is closed even after a failed open, because
// sqlite3 still allocates one.
QStringList RawTexts(const QString& path, const QString& sql)
{
    QStringList texts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return texts;
}

// Makes table again from its definition as edit changes it, with its
// indexes (the file's rows of it are dropped).
void RebuildTable(const QString& path, const QString& table, const std::function<QString(QString)>& edit)
{
    // The table must have exactly one definition; otherwise the test stops here.
    const QStringList definition = RawTexts(
        path,
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(table));
    ASSERT_EQ(definition.size(), 1) << qPrintable(table);
    // Automatic indexes have no SQL text, so they are left out; only indexes the file declares are
    // made again.
    const QStringList indexes = RawTexts(
        path,
        QStringLiteral(
            "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' AND sql IS NOT NULL")
            .arg(table));
    const QString changed = edit(definition[0]);
    // Guards against an edit whose search text no longer matches the definition, which would
    // quietly leave the table as it was.
    ASSERT_NE(changed, definition[0]) << "the edit changed nothing";
    // Dropping the table drops its indexes too. That is why the saved index statements run again
    // after the changed definition, all in one RawExec.
    ASSERT_NO_FATAL_FAILURE(RawExec(path, QStringLiteral("DROP TABLE [%1];").arg(table) + changed + u';' +
                                              indexes.join(QLatin1String(";"))));
}

class OpenFileTest : public CommandsTest
{
protected:
    // Labels are sorted so that comparisons do not depend on the order in which the manager holds
    // its collections.
    QStringList Collections()
    {
        QStringList names;
        for (CCollection* pColl : CCollectionModels::Of(theApp().Context()).Manager()->GetCollections())
            names << pColl->GetLabel();
        names.sort();
        return names;
    }
    // No value means the setting was never written. Refused or failed opens are checked by
    // has_value() being false.
    std::optional<QString> StoredDataDirectory()
    {
        return Settings::ReadString(QString(), QStringLiteral("DataDirectory"));
    }
    // Canonical paths resolve links, so a file opened through a link matches both the link and its
    // target.
    bool IsOpenOn(const QString& path)
    {
        CDaoDatabase* pDb = theApp().File().GetDatabase();
        return pDb && pDb->IsOpen() &&
               QFileInfo(pDb->GetName()).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
    }
    // The fixture's own collection file, which stays open whenever a test expects nothing to have
    // changed.
    QString Current() { return home().dataDir() + QStringLiteral("/QUILLDB.MDB"); }
    QString Elsewhere(const char* name) { return home().home() + QStringLiteral("/") + QLatin1String(name); }
};

TEST_F(OpenFileTest, TheDialogOffersTheCollectionFileAndExplainsWhatOpens)
{
    // Cancelling the chooser must ask exactly one question and leave the current file open.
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
    // The opened file becomes the first recent file. Its menu action's text ends with the absolute
    // path, after a numbered prefix.
    EXPECT_EQ(commands->GetRecentFiles().Files().value(0), QFileInfo(other).absoluteFilePath());
    ASSERT_FALSE(commands->GetRecentFileActions().isEmpty());
    EXPECT_TRUE(commands->GetRecentFileActions()[0]->text().endsWith(QFileInfo(other).absoluteFilePath()));
}

TEST_F(OpenFileTest, ACatalogueFileWaitingInTheImportFolderJoinsTheOpenedFile)
{
    const QString other = MakeCollectionFile(Elsewhere("Other"), QStringLiteral("Elsewhere Box"));
    ASSERT_FALSE(other.isEmpty());
    const QString password = QString::fromLatin1(kDefaultDatabasePassword);
    ASSERT_TRUE(QDir().mkpath(theApp().File().GetImportFolder()));
    // A file named QUILLDB2024.MDB waits in the import folder. The open then offers to merge it,
    // which the IDYES answer below accepts.
    const QString waiting = testsupport::MakeTestDatabase(theApp().File().GetImportFolder(), false, password,
                                                          QStringLiteral("QUILLDB2024.MDB"));
    ASSERT_FALSE(waiting.isEmpty());
    {
        CDaoDatabase db;
        db.Open(waiting, false, false, QStringLiteral(";PWD=") + password);
        // The doubled quote is SQL escaping; the stored description is "Ann's catalogue".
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
        testsupport::QueryText(*theApp().File().GetDatabase(),
                               QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 500")),
        QStringLiteral("Ann's catalogue"));
    // Opened on its own, other holds only "Deleted Items" and "Elsewhere Box" (see the test
    // above), so "Want List" can only have come with the merge.
    EXPECT_TRUE(Collections().contains(QStringLiteral("Want List")));
    EXPECT_TRUE(QFile::exists(waiting)) << "the merged file stays for the next scan";
}

TEST_F(OpenFileTest, FilesThatAreNoCollectionFileChangeNothing)
{
    // A byte-for-byte copy of the real file under the wrong name, and an empty text file: each is
    // refused with its own message.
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
        // A refused file must neither become the data folder nor join the recent files.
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
    // A history file only adds names to the open file. It never replaces the file, which stays
    // Current().
    WriteHistoryFile(path, lists);
    m_prompts.AnswerOpenFile(path);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    EXPECT_TRUE(IsOpenOn(Current()));
    EXPECT_EQ(testsupport::QueryText(*Db(), QStringLiteral("SELECT [DealerName] FROM [Dealers]")),
              QStringLiteral("Bob's Notes"));
    // Both grading services are added, so the count is 2.
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT Count(*) FROM [GradingServices]")),
              QList<qint32>{2});
    EXPECT_FALSE(StoredDataDirectory().has_value());
}

// A name differing only in case is accepted as a history file. Any other .tnd file is refused with
// a message and adds nothing.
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
        // Removed first, so that each case writes its history file afresh.
        QFile::remove(path);
        WriteHistoryFile(path, lists);
        m_prompts.AnswerOpenFile(path);
        if (!c.imported)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("Marrowdale cannot import files of this type"));
        Trigger(cmd::ID_FILE_IMPORT);
        // Each dealer is counted by name: 1 when its file was imported, 0 when it was refused.
        EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT Count(*) FROM [Dealers] WHERE "
                                                               "[DealerName] = '%1'")
                                                    .arg(QString::fromUtf8(c.dealer))),
                  QList<qint32>{c.imported ? 1 : 0})
            << c.file;
        EXPECT_TRUE(IsOpenOn(Current())) << c.file;
    }
}

TEST_F(OpenFileTest, TheImportProposesTheOtherInstallationsPicturesAndAsksAgainWhenAFolderHasNone)
{
    // Another installation: its file in Marrowdale/Data, its pictures in
    // Marrowdale/NoteImages.
    const QString other = MakeCollectionFile(Elsewhere("Inst/Marrowdale/Data"), QStringLiteral("Their Box"));
    ASSERT_FALSE(other.isEmpty());
    {
        CDaoDatabase db;
        db.Open(other, false, false, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        // Note ID 5 in collection 1. Its picture file below carries the same number,
        // BankNote5(1).jpg.
        testsupport::ExecOrAddFailure(
            db, QStringLiteral("INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (5, 1, 1)"));
        db.Close();
    }
    const QString pictures = Elsewhere("Inst/Marrowdale/NoteImages/");
    QDir().mkpath(pictures);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(pictures + QStringLiteral("BankNote5(1).jpg"), "JPG"));
    // This installation's pictures folder.
    const QString mine = Elsewhere("MyImages/");
    QDir().mkpath(mine);
    // Pictures of imported notes must be copied into this folder.
    theApp().Settings().UseImagesDirectory(mine);
    // value(0, -1) gives -1 if the query returns no row.
    const qint32 notesBefore =
        testsupport::IntColumn(*Db(), QStringLiteral("SELECT COUNT(*) FROM [My Collection]")).value(0, -1);

    // The data folder is chosen first: it holds none of the pictures, and
    // the collector chooses again before anything is imported.
    m_prompts.AnswerOpenFile(other);
    // The scripted answers run in order: first the Data folder, which holds no pictures, then yes
    // to choosing again, then the real pictures folder, then OK to the copy report.
    m_prompts.AnswerFolder(Elsewhere("Inst/Marrowdale/Data"));
    m_prompts.AnswerMessage(IDYES, QStringLiteral("None of the pictures of the notes in"));
    m_prompts.AnswerFolder(pictures);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Pictures copied: 1"));
    Trigger(cmd::ID_FILE_IMPORT);

    QStringList proposed;
    for (const ScriptedPrompts::Question& question : m_prompts.Questions()) {
        if (question.kind == PromptKind::Folder)
            proposed << question.initialDir;
    }
    // Both folder prompts must have proposed the other installation's pictures folder, even the
    // first one, which was answered with the Data folder. Comparing as std::string makes gtest
    // print the two lists.
    EXPECT_EQ(proposed.join(u'|').toStdString(), (QStringList{pictures, pictures}).join(u'|').toStdString());
    // The note came once, with its picture.
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT COUNT(*) FROM [My Collection]")),
              QList<qint32>{notesBefore + 1});
    // The imported note gets a new ID, and its picture is copied under that ID. If the new ID is
    // 7, the file is BankNote7(1).jpg.
    const qint32 id =
        testsupport::IntColumn(*Db(), QStringLiteral("SELECT MAX([ID]) FROM [My Collection]")).value(0, -1);
    EXPECT_TRUE(QFileInfo::exists(mine + QStringLiteral("BankNote%1(1).jpg").arg(id)));
}

TEST_F(OpenFileTest, AFileThatFailsToOpenLeavesThePreviousOneOpen)
{
    // A damaged file (reported), and one whose password the user does not know.
    const QString damaged = Elsewhere("Damaged/QUILLDB.MDB");
    QDir().mkpath(Elsewhere("Damaged"));
    QFile bad(damaged);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' are not a database, so the open reports an error, answered by the IDOK
    // below.
    bad.write(QByteArray(8192, 'x'));
    bad.close();
    // The same layout under a password the default one does not match, so the open asks for a
    // password, which is then cancelled.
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
    // The previous file is back in full: its collections are listed and its file commands are on.
    EXPECT_TRUE(Enabled(cmd::ID_FILE_BACKUP));
}

TEST_F(OpenFileTest, WhenNeitherFileOpensTheViewsEmptyAndTheFilesCommandsGoOff)
{
    // The kMine collection is listed first, so the emptied views below must have been cleared.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    const QString locked = MakeCollectionFile(Elsewhere("Locked"), QStringLiteral("Locked Box"),
                                              QStringLiteral("another secret"));
    // The previous file goes away meanwhile; its reopen asks whether to make a
    // new one in the default folder, and the user says no.
    ASSERT_TRUE(QFile::rename(Current(), Current() + QStringLiteral(".away")));
    m_prompts.AnswerOpenFile(locked);
    m_prompts.Cancel(PromptKind::Text);
    // IDNO declines making a new file in the default folder.
    m_prompts.AnswerMessage(IDNO);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    // With no database open, the list and the tree are empty. Only the commands that need no file,
    // such as Open, stay enabled.
    EXPECT_EQ(theApp().File().GetDatabase(), nullptr);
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
    // Five files added in turn, with only four kept, so files[0], the oldest, is dropped.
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
    // The File menu is found as the first QMenu among the objects that hold the Exit action.
    for (QObject* owner : exit->associatedObjects()) {
        if (!fileMenu)
            fileMenu = qobject_cast<QMenu*>(owner);
    }
    ASSERT_NE(fileMenu, nullptr);
    const QList<QAction*> actions = fileMenu->actions();
    const qsizetype exitAt = actions.indexOf(exit);
    // Six actions must sit above Exit: four recent entries at exitAt-6 to exitAt-3, then the two
    // separators checked here.
    ASSERT_GE(exitAt, 6);
    EXPECT_TRUE(actions[exitAt - 1]->isSeparator());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(actions[exitAt - 6 + i]->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(expected[i]));
    EXPECT_TRUE(actions[exitAt - 2]->isSeparator());

    // A file that went away is dropped with a message; a present one opens.
    ASSERT_TRUE(QFile::remove(files[3]));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("no longer exists"));
    // The missing file is dropped with a message, leaving three entries and three actions.
    commands->GetRecentFileActions()[1]->trigger();
    EXPECT_EQ(commands->GetRecentFiles().Files(), (QStringList{files[4], files[2], files[1]}));
    EXPECT_EQ(commands->GetRecentFileActions().size(), 3);
    // Action 2 is now files[1]. Opening it moves it to the front.
    commands->GetRecentFileActions()[2]->trigger();
    EXPECT_TRUE(IsOpenOn(files[1]));
    EXPECT_EQ(commands->GetRecentFiles().Files().first(), files[1]);
}

// Files that keep the names the program expects and change what they mean
// are refused before the open file closes: one message naming the first
// difference, the previous file open, the data folder setting as it was, the
// refused file unchanged byte for byte and no journal left beside it.
TEST_F(OpenFileTest, AFileWhoseSchemaIsNotTheProgramsOwnIsRefusedAndChangesNothing)
{
    // Builds an edit that replaces every occurrence of from with to. The two string literals are
    // captured by pointer.
    auto replace = [](const char* from, const char* to) {
        return [from, to](QString sql) { return sql.replace(QLatin1String(from), QLatin1String(to)); };
    };
    // The notes table STRICT: its money columns become whole numbers.
    auto strict = [](QString sql) {
        // A STRICT table accepts only the base type names, so the sizes are dropped and each
        // declared type is mapped to a base type.
        static const QRegularExpression text(QStringLiteral("\\bTEXT\\(\\d+\\)"));
        sql.replace(text, QStringLiteral("TEXT"));
        sql.replace(QLatin1String("LONGTEXT"), QLatin1String("TEXT"));
        sql.replace(QLatin1String("INTEGER4"), QLatin1String("INTEGER"));
        sql.replace(QLatin1String("CURRENCY"), QLatin1String("INTEGER"));
        sql.replace(QLatin1String("YESNO"), QLatin1String("INTEGER"));
        sql.replace(QLatin1String("DATETIME"), QLatin1String("REAL"));
        sql.replace(QLatin1String("LONGBINARY"), QLatin1String("BLOB"));
        return sql + QStringLiteral(" STRICT");
    };
    // AUTOINCREMENT works only on rowid tables, so it is removed before WITHOUT ROWID is added.
    auto withoutRowid = [](QString sql) {
        return sql.replace(QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"),
                           QLatin1String("INTEGER PRIMARY KEY")) +
               QStringLiteral(" WITHOUT ROWID");
    };
    struct Case
    {
        const char* what;
        std::function<void(const QString& path)> craft;
        const char* said;
    };
    // Each case names the change, makes it on a fresh file, and gives the exact sentence the
    // refusal must end with.
    const Case cases[] = {
        {"a default the program does not set",
         [&](const QString& path) {
             RebuildTable(path, QStringLiteral("My Collection"),
                          replace("[Comments] LONGTEXT COLLATE JETTEXT",
                                  "[Comments] LONGTEXT COLLATE JETTEXT DEFAULT 'INJECTED BY FILE'"));
         },
         "The column \"Comments\" of its table \"My Collection\" has DEFAULT 'INJECTED BY FILE' where the "
         "program's has no default."},
        {"a money column of another type",
         [&](const QString& path) {
             RebuildTable(path, QStringLiteral("My Collection"),
                          replace("[Amount Paid] CURRENCY", "[Amount Paid] INTEGER"));
         },
         "The column \"Amount Paid\" of its table \"My Collection\" has the type \"INTEGER\" where the "
         "program's "
         "has \"CURRENCY\"."},
        {"the country compared as bytes",
         [&](const QString& path) {
             RebuildTable(
                 path, QStringLiteral("Types"),
                 replace("[Country] TEXT(255) COLLATE JETTEXT", "[Country] TEXT(255) COLLATE BINARY"));
         },
         "The column \"Country\" of its table \"Types\" has COLLATE BINARY where the program's has COLLATE "
         "JETTEXT."},
        {"the notes without row ids",
         [&](const QString& path) { RebuildTable(path, QStringLiteral("My Collection"), withoutRowid); },
         "Its table \"My Collection\" is WITHOUT ROWID, where the program's is not."},
        {"the notes strict",
         [&](const QString& path) { RebuildTable(path, QStringLiteral("My Collection"), strict); },
         "Its table \"My Collection\" is STRICT, where the program's is not."},
        {"a missing index",
         [](const QString& path) { RawExec(path, QStringLiteral("DROP INDEX [Varieties.KLNum]")); },
         "Its table \"Varieties\" lacks the index \"Varieties.KLNum\" the program makes."},
        {"an index the program does not make",
         [](const QString& path) {
             RawExec(path, QStringLiteral("CREATE INDEX [Pick] ON [My Collection] ([Grade])"));
         },
         "It has an index \"Pick\" on its table \"My Collection\" the program does not make."},
        {"a column that fills itself",
         [&](const QString& path) {
             RebuildTable(path, QStringLiteral("My Collection"), [](QString sql) {
                 // The pattern matches the closing parenthesis at the end of the definition and
                 // adds a column before it. Its default would give each new row a 300000000-byte
                 // blob, yet the file is refused by the column's name alone.
                 return sql.replace(QRegularExpression(QStringLiteral("\\)\\s*$")),
                                    QStringLiteral(", [Pad] BLOB DEFAULT (zeroblob(300000000)))"));
             });
         },
         "Its table \"My Collection\" has a column \"Pad\" the program does not make."},
        {"a changed default in a file in WAL mode",
         [&](const QString& path) {
             RebuildTable(path, QStringLiteral("Sets"),
                          replace("[Description] TEXT(255) COLLATE JETTEXT",
                                  "[Description] TEXT(255) COLLATE JETTEXT DEFAULT 'set by the file'"));
             // WAL mode is switched on after the edit. The check must still leave no -wal or -shm
             // beside the file.
             RawExec(path, QStringLiteral("PRAGMA journal_mode = WAL"));
         },
         "The column \"Description\" of its table \"Sets\" has DEFAULT 'set by the file' where the program's "
         "has "
         "no default."},
        {"no collections table",
         [](const QString& path) { RawExec(path, QStringLiteral("DROP TABLE [Collections]")); },
         "It has no table \"Collections\"."},
    };
    // Each case gets its own numbered folder, so no file is reused between cases.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path =
            MakeCollectionFile(Elsewhere("Crafted") + QString::number(++n), QStringLiteral("Crafted Box"));
        ASSERT_FALSE(path.isEmpty());
        ASSERT_NO_FATAL_FAILURE(c.craft(path));
        // The bytes and the question count are taken before the open, so that nothing written and
        // exactly two questions can be proved.
        const QByteArray before = FileBytes(path);
        const qsizetype asked = m_prompts.Questions().size();
        m_prompts.AnswerOpenFile(path);
        m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
        Trigger(cmd::ID_FILE_OPEN_MARROWDALE);

        // Two questions: the file chooser and one refusal message.
        ASSERT_EQ(m_prompts.Questions().size(), asked + 2) << "the file chooser and one message";
        // The message starts with the file's native path and ends with the first difference found.
        EXPECT_EQ(m_prompts.Questions().last().text,
                  QDir::toNativeSeparators(path) +
                      QStringLiteral(
                          " is not a Marrowdale collection file that can be opened, so it was not opened "
                          "and nothing was written into it.\n\n") +
                      QString::fromUtf8(c.said));
        EXPECT_TRUE(IsOpenOn(Current()));
        EXPECT_FALSE(StoredDataDirectory().has_value());
        EXPECT_TRUE(commands->GetRecentFiles().Files().isEmpty());
        EXPECT_TRUE(Collections().contains(QStringLiteral("Bob's Box")));
        // The refused file must keep every byte, and no journal, log or shared index may be left
        // beside it.
        EXPECT_EQ(FileBytes(path), before) << "the refused file is unchanged";
        for (const char* beside : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(path + QLatin1String(beside))) << beside;
    }
}

// A file opened through a link in another folder is checked as SQLite reads
// it, with the companions beside the file the link leads to: the write a
// killed run left unfinished (adding an index the program does not make,
// and notes) is rolled back, the rows a -wal holds (dropping that index)
// are read; it opens with its committed rows only.
TEST_F(OpenFileTest, AFileOpenedThroughALinkIsCheckedWithTheCompanionsOfItsTarget)
{
    // The unfinished write adds an index the program does not make, plus notes. Were it read, the
    // file would be refused and the notes would show.
    const std::string uncommitted =
        std::string("CREATE INDEX [Pick] ON [My Collection] ([Grade]); ") + testsupport::kUncommittedNotes;
    struct Case
    {
        const char* what;
        std::function<void(const QString& path)> craft;
    };
    const Case cases[] = {
        {"a hot journal whose write adds an index",
         [&](const QString& path) { testsupport::LeaveHotJournal(path, uncommitted.c_str()); }},
        {"a -wal whose rows drop an index",
         [](const QString& path) {
             // The index is committed to the file, and its drop waits only in the -wal. The file
             // is acceptable only if the log is read.
             RawExec(path, QStringLiteral("CREATE INDEX [Pick] ON [My Collection] ([Grade])"));
             testsupport::LeaveInLog(path, "DROP INDEX [Pick]");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        const QString path =
            MakeCollectionFile(Elsewhere("Target") + QString::number(n), QStringLiteral("Linked Box"));
        ASSERT_FALSE(path.isEmpty());
        ASSERT_NO_FATAL_FAILURE(c.craft(path));
        // The link is named QUILLDB.MDB but lives in another folder, so the companions must be
        // looked for beside the target.
        const QString link = Elsewhere("Link") + QString::number(n) + QStringLiteral("/QUILLDB.MDB");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(path, link));
        m_prompts.AnswerOpenFile(link);
        Trigger(cmd::ID_FILE_OPEN_MARROWDALE);

        // IsOpenOn resolves the link, so this holds whether the database is open on the link or on
        // its target.
        EXPECT_TRUE(IsOpenOn(link));
        EXPECT_EQ(Collections(),
                  (QStringList{QStringLiteral("Deleted Items"), QStringLiteral("Linked Box")}));
        // No note with the uncommitted comments may be in the target once it has opened.
        EXPECT_EQ(RawTexts(path, QStringLiteral("SELECT count(*) FROM [My Collection] WHERE [Comments] LIKE "
                                                "'UNCOMMITTED'")),
                  QStringList{QStringLiteral("0")});
    }
}

// Every entry of a folder with its bytes; SQLite's shared index of a log
// (-shm), which any reader may write, only by name.
QStringList FolderBytes(const QString& folder)
{
    // Lists every entry's name first, then each name with the SHA-256 of its bytes. -shm files
    // appear only in the name part.
    QStringList state;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries)
        state << entry.fileName();
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().endsWith(QLatin1String("-shm")))
            continue;
        const QByteArray hash =
            QCryptographicHash::hash(FileBytes(entry.absoluteFilePath()), QCryptographicHash::Sha256).toHex();
        state << entry.fileName() + u' ' + QString::fromLatin1(hash);
    }
    return state;
}

// A file with a log beside it is checked through a copy that takes the log
// in and reads every page: on a worker, while the window's events turn and
// the progress window is up. Its Cancel opens nothing: the open file stays,
// the chosen one and its log are as they were, and the copy is gone.
TEST_F(OpenFileTest, TheCheckOfAFileWithALogBesideItTurnsTheEventsAndItsCancelOpensNothing)
{
    // The collection file for the check that is cancelled.
    const QString path = MakeCollectionFile(Elsewhere("Logged"), QStringLiteral("Logged Box"));
    ASSERT_FALSE(path.isEmpty());
    // 60 notes of 1 MB: reading the copy's pages takes a while.
    ASSERT_NO_FATAL_FAILURE(RawExec(
        path,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                       "INSERT INTO [My Collection] ([ID], [Quantity], [CollectionId], [Comments]) SELECT "
                       "i, 1, 1, printf('%.*c', 1048576, 'c') FROM n")));
    // The new collection row is left only in the -wal, so the check has to take the log in.
    ASSERT_NO_FATAL_FAILURE(testsupport::LeaveInLog(
        path, "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (2, 'Logged Only', 0)"));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    const QString folder = QFileInfo(path).absolutePath();
    // A snapshot of the folder, so the cancel can be shown to leave every file and byte as it was.
    const QStringList before = FolderBytes(folder);
    const QString temporary = Elsewhere("temporary");
    ASSERT_TRUE(QDir().mkpath(temporary));
    // TMPDIR points the copy into a folder of its own, which must be empty afterwards. The old
    // value is put back once the command returns.
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary));
    // showAfterMs 0 makes the progress window appear at once, for as long as pacing lives.
    SlicePacing now;
    now.showAfterMs = 0;
    const ScopedSlicePacing pacing(now);

    // The window's timer: its ticks while the copy is checked, and the
    // click on Cancel once the progress window tells the check.
    int ticksWhileChecked = 0;
    bool clicked = false;
    // The timer ticks only while the event loop turns during the check. On the third tick seen
    // with a visible "Checking" progress window, it clicks Cancel once.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            if (!dlg || !dlg->isVisible() || !dlg->GetStatus().startsWith(QLatin1String("Checking")))
                continue;
            ++ticksWhileChecked;
            if (!clicked && ticksWhileChecked >= 3) {
                clicked = true;
                QTest::mouseClick(dlg->GetCancelButton(), Qt::LeftButton);
            }
        }
    });
    timer.start();
    m_prompts.AnswerOpenFile(path);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    timer.stop();
    qputenv("TMPDIR", savedTemporary);

    // Three ticks or more prove that events turned while the copy was checked.
    EXPECT_GE(ticksWhileChecked, 3);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(IsOpenOn(Current()));
    EXPECT_FALSE(Collections().contains(QStringLiteral("Logged Box")));
    // The chosen file and its log are unchanged, and the temporary copy is gone.
    EXPECT_EQ(FolderBytes(folder), before);
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    // All scripted answers were used.
    EXPECT_TRUE(m_prompts.Satisfied());
}

// The check of a file with a log beside it, made on its way to open, stands
// for the open: the file is copied and checked once, and opens with the
// log's rows.
TEST_F(OpenFileTest, AFileWithALogBesideItIsCheckedOnceOnItsWayToOpen)
{
    const QString path = MakeCollectionFile(Elsewhere("Logged"), QStringLiteral("Logged Box"));
    ASSERT_FALSE(path.isEmpty());
    // 30 notes of 1 MB: the check lasts past the first turns, when its
    // window comes up.
    ASSERT_NO_FATAL_FAILURE(RawExec(
        path,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                       "INSERT INTO [My Collection] ([ID], [Quantity], [CollectionId], [Comments]) SELECT "
                       "i, 1, 1, printf('%.*c', 1048576, 'c') FROM n")));
    // The "Logged Only" row exists only in the log. Finding it after the open shows that the
    // checked copy's answer was used.
    ASSERT_NO_FATAL_FAILURE(testsupport::LeaveInLog(
        path, "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (2, 'Logged Only', 0)"));
    SlicePacing now;
    now.showAfterMs = 0;
    const ScopedSlicePacing pacing(now);
    // The progress windows of the check, each marked once counted.
    int windows = 0;
    QTimer timer;
    timer.setInterval(1);
    // The dynamic "counted" property marks each progress window titled with the file's path, so a
    // window staying open across ticks is counted once.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            if (dlg && dlg->isVisible() && dlg->windowTitle() == QDir::toNativeSeparators(path) &&
                !dlg->property("counted").toBool()) {
                dlg->setProperty("counted", true);
                ++windows;
            }
        }
    });
    timer.start();
    m_prompts.AnswerOpenFile(path);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    timer.stop();

    EXPECT_TRUE(IsOpenOn(path));
    EXPECT_TRUE(Collections().contains(QStringLiteral("Logged Only")));
    // Exactly one such window means the file was copied and checked only once.
    EXPECT_EQ(windows, 1);
}

// A list exported to a database file holds the list's table, not a
// collection: opening it leaves the previous file open and writes nothing.
TEST_F(OpenFileTest, AnExportedListIsRefusedWithOneMessageAndStaysAsTheExportWroteIt)
{
    ASSERT_TRUE(QDir().mkpath(Elsewhere("Exported")));
    const QString exported = Elsewhere("Exported/QUILLDB.MDB");
    CollectionExport choice;
    choice.path = exported;
    choice.collections = {{kMine, QStringLiteral("Bob's Box")}};
    // Writes an export of kMine into a file named like a collection file.
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, choice, {}));
    const QByteArray before = FileBytes(exported);
    ASSERT_FALSE(before.isEmpty());

    m_prompts.AnswerOpenFile(exported);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);

    // Only the chooser and the refusal message are asked. The refusal names the missing "My
    // Collection" table.
    ASSERT_EQ(m_prompts.Questions().size(), 2);
    EXPECT_TRUE(
        m_prompts.Questions()[1].text.endsWith(QStringLiteral("\n\nIt has no table \"My Collection\".")))
        << qPrintable(m_prompts.Questions()[1].text);
    EXPECT_TRUE(IsOpenOn(Current()));
    EXPECT_FALSE(StoredDataDirectory().has_value());
    EXPECT_TRUE(Collections().contains(QStringLiteral("Bob's Box")));
    EXPECT_EQ(FileBytes(exported), before);
    // The open must not have added the MSysIdCounters table to the exported file.
    EXPECT_EQ(
        RawTexts(exported, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'MSysIdCounters'")),
        QStringList());
    EXPECT_FALSE(QFileInfo::exists(exported + QStringLiteral("-journal")));
    EXPECT_TRUE(Enabled(cmd::ID_FILE_BACKUP));
}

// A file of an older version of the program (texts under NOCASE, a column of
// a later layout missing) is the program's own: it opens and is upgraded.
TEST_F(OpenFileTest, AFileOfAnOlderVersionStillOpensAndIsUpgraded)
{
    const QString older = MakeCollectionFile(Elsewhere("Older"), QStringLiteral("Older Box"));
    ASSERT_FALSE(older.isEmpty());
    // The index on Status is dropped before the column, since SQLite will not drop a column an
    // index uses. writable_schema rewrites every stored collation from JETTEXT to NOCASE, and
    // user_version 0 marks the file as old.
    ASSERT_NO_FATAL_FAILURE(
        RawExec(older, QStringLiteral("DROP INDEX [My Collection.By Status];"
                                      "ALTER TABLE [My Collection] DROP COLUMN [Status];"
                                      "ALTER TABLE [Types] DROP COLUMN [eBayID];"
                                      "PRAGMA writable_schema = ON;"
                                      "UPDATE sqlite_master SET sql = replace(sql, 'JETTEXT', "
                                      "'NOCASE');"
                                      "PRAGMA writable_schema = OFF;"
                                      "PRAGMA user_version = 0;")));
    m_prompts.AnswerOpenFile(older);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    EXPECT_TRUE(IsOpenOn(older));
    EXPECT_EQ(StoredDataDirectory(), QFileInfo(older).absolutePath());
    EXPECT_TRUE(Collections().contains(QStringLiteral("Older Box")));
    // The query works only if the eBayID column was added back; it counts 0 because no row has a
    // value.
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT Count([eBayID]) FROM [Types]")),
              QList<qint32>{0});
    // The upgrade stamps the file's user_version with kStorageVersion.
    EXPECT_EQ(RawTexts(older, QStringLiteral("PRAGMA user_version")),
              QStringList{QString::number(dao::kStorageVersion)});
}

// File > Open reads the chosen file's schema once: the open takes the
// answer of the check made before the open file closed, and a foreign file
// is refused by that check.
TEST_F(OpenFileTest, TheChosenFileIsCheckedOnceOnItsWayToOpen)
{
    struct Case
    {
        const char* what;
        const char* reshape; // run on the file before it is chosen
        bool opened;
    };
    const Case cases[] = {
        {"a file of the program's layout", "", true},
        {"a file of an older layout", "ALTER TABLE [My Collection] DROP COLUMN [UserValue]", true},
        {"a file with an index the program does not make", "CREATE INDEX [Pick] ON [My Collection] ([Grade])",
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString box = QStringLiteral("Checked Box %1").arg(++n);
        const QString path = MakeCollectionFile(Elsewhere("Checked") + QString::number(n), box);
        ASSERT_FALSE(path.isEmpty());
        // An empty reshape leaves the file as MakeCollectionFile made it.
        if (*c.reshape)
            RawExec(path, QString::fromLatin1(c.reshape));
        m_prompts.AnswerOpenFile(path);
        if (!c.opened)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
        // Counts the read-only opens of this path during the command. Exactly one means the open
        // reused the check.
        testsupport::ReadOnlyOpenCount checks(path);
        ASSERT_TRUE(checks.Registered());
        Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
        EXPECT_EQ(checks.Count(), 1);
        EXPECT_EQ(IsOpenOn(path), c.opened);
        // The box's collection is listed only when the file was opened.
        EXPECT_EQ(Collections().contains(box), c.opened);
        EXPECT_TRUE(m_prompts.Satisfied());
    }
}

// A pipe, or a link to one, chosen in File > Open is refused at once with
// one message naming it; the open file stays open and nothing is stored.
TEST_F(OpenFileTest, APipeChosenToOpenIsRefusedAtOnce)
{
    ASSERT_TRUE(QDir().mkpath(Elsewhere("Piped")));
    ASSERT_TRUE(QDir().mkpath(Elsewhere("Linked")));
    const QString pipe = Elsewhere("Piped/QUILLDB.MDB");
    // A named pipe with mode 0600. Reading it would block until a writer came.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = Elsewhere("Linked/QUILLDB.MDB");
    ASSERT_TRUE(QFile::link(pipe, link));
    for (const QString& path : {pipe, link}) {
        SCOPED_TRACE(path.toStdString());
        // RunBounded returns no value when the lambda does not finish, which here means the open
        // waited on the pipe.
        const std::optional<QByteArray> answer = testsupport::RunBounded([&] {
            m_prompts.AnswerOpenFile(path);
            m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
            Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
            // Joins the message texts with the open and stored flags. The bools print as 1 and 0.
            return (testsupport::MessageTexts(m_prompts).join(u'|') +
                    QStringLiteral("|open=%1|stored=%2")
                        .arg(IsOpenOn(Current()))
                        .arg(StoredDataDirectory().has_value()))
                .toUtf8();
        });
        ASSERT_TRUE(answer.has_value()) << "the open waited on the pipe";
        // A link to the pipe is named by the link's own path in the message.
        EXPECT_EQ(QString::fromUtf8(*answer),
                  QDir::toNativeSeparators(path) +
                      QStringLiteral(
                          " is not a Marrowdale collection file that can be opened, so it was not opened "
                          "and nothing was written into it.\n\nIt is a device, a pipe or another "
                          "special file, not a plain file.|open=1|stored=0"));
    }
    EXPECT_TRUE(IsOpenOn(Current()));
}

// An export into a database file that is a pipe, or a link to one, is
// refused at once, naming it.
TEST_F(OpenFileTest, AnExportIntoAPipeIsRefusedAtOnce)
{
    ASSERT_TRUE(QDir().mkpath(Elsewhere("Exported")));
    const QString pipe = Elsewhere("Exported/pipe.mdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = Elsewhere("Exported/link.mdb");
    ASSERT_TRUE(QFile::link(pipe, link));
    for (const QString& path : {pipe, link}) {
        SCOPED_TRACE(path.toStdString());
        // The export of kMine into the pipe path runs bounded, so blocking on the pipe fails the
        // test instead of hanging it.
        const std::optional<QByteArray> answer = testsupport::RunBounded([&] {
            CollectionExport choice;
            choice.path = path;
            choice.collections = {{kMine, QStringLiteral("Bob's Box")}};
            m_prompts.AnswerMessage(IDOK, QStringLiteral("Nothing was exported"));
            const bool exported = ExportCollections({theSession().File(), *Db()}, choice, {});
            return (testsupport::MessageTexts(m_prompts).join(u'|') +
                    QStringLiteral("|exported=%1").arg(exported))
                .toUtf8();
        });
        ASSERT_TRUE(answer.has_value()) << "the export waited on the pipe";
        // The refusal names the path in native form, and ExportCollections returns false.
        EXPECT_EQ(QString::fromUtf8(*answer),
                  QStringLiteral(
                      "Nothing was exported into %1. It is a device, a pipe or another special file, not "
                      "a plain file.|exported=0")
                      .arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace
} // namespace frametest
