// Compaction of the collection file into a folder, its failure paths, and
// the Repair Database command.
#include "data/session/appinterfaces.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/holdinside.h"
#include "support/lockholder.h"
#include "support/pagedamage.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/data/appsettings_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testsupport::TempHome;

// Records what the data side asks of the document, with the session's
// state at that moment.
class RecordingViews : public IAppViews
{
public:
    explicit RecordingViews(ITestSession& app) : m_app(app) {}

    void ReleaseRecordsets() override { Record(QStringLiteral("release")); }
    void ReloadAll() override { Record(QStringLiteral("reload")); }
    void UpdateAllViews(int hint) override { Record(QStringLiteral("update %1").arg(hint)); }
    void ShowHtml(const QString&) override { Record(QStringLiteral("html")); }
    bool IsViewByPaneActive() const override { return false; }
    bool IsDatabasePaneActive() const override { return false; }

    struct Call
    {
        QString what;
        bool compacting;
        bool databaseOpen;
    };
    QStringList Names() const
    {
        QStringList names;
        for (const Call& c : calls)
            names << c.what;
        return names;
    }
    QList<Call> calls;

private:
    void Record(const QString& what)
    {
        calls.append({what, m_app.File().IsCompacting(),
                      m_app.File().GetDatabase() && m_app.File().GetDatabase()->IsOpen()});
    }
    ITestSession& m_app;
};

qint32 NoteCount(CDaoDatabase& db)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT Count(*) FROM [My Collection]"));
    return rs.GetFieldValue(0).lVal;
}

// Notes in a file, read through a connection of its own.
qint32 NoteCountOf(const QString& path,
                   const QString& password = QString::fromLatin1(kDefaultDatabasePassword))
{
    CDaoDatabase db;
    try {
        db.Open(path, false, true, QStringLiteral(";PWD=") + password);
        return NoteCount(db);
    } catch (CDaoException* e) {
        QString message;
        e->GetErrorMessage(message);
        e->Delete();
        ADD_FAILURE() << qPrintable(path) << ": " << qPrintable(message);
        return -1;
    }
}

void AddNotes(CDaoDatabase& db, int count)
{
    for (int i = 0; i < count; ++i)
        db.Execute(
            QStringLiteral("INSERT INTO [My Collection] (Comments, Quantity) VALUES ('note', %1)").arg(i));
}

// The writer lock the program holds beside the file it opened.
const QString kHeldLock = QStringLiteral(".QUILLDB.MDB.lock");

QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

const QRegularExpression
    kDatedCopy(QStringLiteral("^QUILLDB-\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d(-\\d+)?\\.MDB$"));

class Compaction : public testsupport::PromptedSessionTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PromptedSessionTest::SetUp());
        m_views = std::make_unique<RecordingViews>(*m_app);
        m_live = testsupport::MakeTestDatabase(home().dataDir(), true);
        ASSERT_FALSE(m_live.isEmpty());
        ASSERT_TRUE(m_app->File().OpenDatabase(true));
        AddNotes(Db(), 3);
        m_app->Run().SetViews(m_views.get());
        m_target = QDir(home().home()).filePath(QStringLiteral("backup"));
    }

    CDaoDatabase& Db() { return *m_app->File().GetDatabase(); }
    QString Target(const QString& name = QStringLiteral("QUILLDB.MDB"))
    {
        return QDir(m_target).filePath(name);
    }

    std::unique_ptr<RecordingViews> m_views;
    QString m_live;
    QString m_target;
};

TEST_F(Compaction, WritesACopyAndKeepsWorkingOnTheLiveFile)
{
    const qint32 notes = NoteCount(Db());
    ASSERT_GT(notes, 0);

    EXPECT_TRUE(App().File().CompactDatabase(m_target, false, true));

    EXPECT_TRUE(m_prompts.Questions().isEmpty());
    // One wait window, captioned as a compaction (string 123).
    EXPECT_EQ(App().Host().waitCaptions, QList<int>{123});
    EXPECT_EQ(Files(m_target), QStringList{QStringLiteral("QUILLDB.MDB")});
    EXPECT_EQ(NoteCountOf(Target()), notes);
    // The live file is the same one, open again, with its data.
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(QFileInfo(Db().GetName()).canonicalFilePath(), QFileInfo(m_live).canonicalFilePath());
    EXPECT_EQ(NoteCount(Db()), notes);
    EXPECT_FALSE(App().File().IsCompacting());

    // Views released before the file was closed with the compacting flag up,
    // reloaded once it was open again with the flag down, so the rows they
    // read then are real ones.
    ASSERT_EQ(m_views->Names(), (QStringList{QStringLiteral("release"), QStringLiteral("reload")}));
    EXPECT_TRUE(m_views->calls[0].compacting);
    EXPECT_TRUE(m_views->calls[0].databaseOpen);
    EXPECT_FALSE(m_views->calls[1].compacting);
    EXPECT_TRUE(m_views->calls[1].databaseOpen);
}

TEST_F(Compaction, TheEventsTurnWhileTheCopyIsMadeOnTheClosedFile)
{
    const qint32 notes = NoteCount(Db());
    // The copy is held inside its statement until a timer of the window's
    // thread has seen it under way.
    testsupport::HoldInsideStatement hold("VACUUM INTO", false);
    bool turned = false;
    bool closedMeanwhile = false;
    bool flagMeanwhile = false;
    QStringList callsMeanwhile;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!hold.Inside())
            return;
        turned = true;
        CDaoDatabase* pDb = App().File().GetDatabase();
        closedMeanwhile = !pDb || !pDb->IsOpen();
        flagMeanwhile = App().File().IsCompacting();
        callsMeanwhile = m_views->Names();
        tick.stop();
        hold.Release(false);
    });
    tick.start();
    EXPECT_TRUE(App().File().CompactDatabase(m_target, false, true));
    tick.stop();

    EXPECT_TRUE(turned) << "the window's events waited for the copy";
    EXPECT_TRUE(closedMeanwhile);
    EXPECT_TRUE(flagMeanwhile);
    EXPECT_EQ(callsMeanwhile, QStringList{QStringLiteral("release")});
    EXPECT_EQ(m_views->Names(), (QStringList{QStringLiteral("release"), QStringLiteral("reload")}));
    EXPECT_EQ(NoteCountOf(Target()), notes);
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST_F(Compaction, AnEarlierCopyKeepsADatedName)
{
    ASSERT_TRUE(App().File().CompactDatabase(m_target, false, true));
    const qint32 before = NoteCount(Db());
    AddNotes(Db(), 2);
    ASSERT_TRUE(App().File().CompactDatabase(m_target, false, true));
    AddNotes(Db(), 1);
    ASSERT_TRUE(App().File().CompactDatabase(m_target, false, true));

    const QStringList files = Files(m_target);
    ASSERT_EQ(files.size(), 3) << qPrintable(files.join(u' '));
    EXPECT_TRUE(files.contains(QStringLiteral("QUILLDB.MDB")));
    QList<qint32> datedCounts;
    for (const QString& f : files) {
        if (f == QLatin1String("QUILLDB.MDB"))
            continue;
        EXPECT_TRUE(kDatedCopy.match(f).hasMatch()) << qPrintable(f);
        datedCounts << NoteCountOf(Target(f));
    }
    std::sort(datedCounts.begin(), datedCounts.end());
    EXPECT_EQ(datedCounts, (QList<qint32>{before, before + 2}));
    EXPECT_EQ(NoteCountOf(Target()), before + 3); // the newest copy has the plain name
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST_F(Compaction, IntoTheDataFolderItself)
{
    // The compacted copy takes the live file's place; the file as it was
    // stays under a dated name, and the program works on the new one.
    const qint32 notes = NoteCount(Db());
    EXPECT_TRUE(App().File().CompactDatabase(home().dataDir(), false, true));
    QStringList files = Files(home().dataDir());
    EXPECT_TRUE(files.removeOne(kHeldLock)) << qPrintable(files.join(u' '));
    ASSERT_EQ(files.size(), 2) << qPrintable(files.join(u' '));
    const QString dated = files.at(files.first() == QLatin1String("QUILLDB.MDB") ? 1 : 0);
    EXPECT_TRUE(kDatedCopy.match(dated).hasMatch()) << qPrintable(dated);
    EXPECT_EQ(NoteCountOf(QDir(home().dataDir()).filePath(dated)), notes);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(NoteCount(Db()), notes);
    AddNotes(Db(), 1);
    EXPECT_EQ(NoteCountOf(m_live), notes + 1);
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

// The backup folder is the data folder of another running program: its
// file is not replaced under it. The compaction is refused naming it, and
// nothing changes there or here; once that program is gone, it goes on.
TEST_F(Compaction, AFileAnotherProgramWritesIsNotReplaced)
{
    const QString otherFolder = QDir(home().home()).filePath(QStringLiteral("other"));
    const QString other = testsupport::MakeTestDatabase(otherFolder, false);
    ASSERT_FALSE(other.isEmpty());
    testsupport::Holder holder(other);
    ASSERT_TRUE(holder.Held());
    App().Settings().UseBackupDirectory(otherFolder);
    const QStringList files = Files(otherFolder);
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const qint32 notes = NoteCount(Db());

    m_prompts.AnswerMessage(IDOK, QStringLiteral("is open in another Marrowdale program"));
    EXPECT_FALSE(App().File().CompactDatabase(QString(), false, true));
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    EXPECT_EQ(m_prompts.Questions()[0].text,
              QStringLiteral("%1 is open in another Marrowdale program (process %2), and the compacted copy "
                             "would take its place. Nothing was compacted; close it in the other program "
                             "first, or compact into another folder.")
                  .arg(QDir::toNativeSeparators(other))
                  .arg(holder.Pid()));
    EXPECT_EQ(Files(otherFolder), files);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    file.close();
    EXPECT_TRUE(m_views->calls.isEmpty());
    EXPECT_TRUE(App().Host().waitCaptions.isEmpty());
    ASSERT_TRUE(IsOpen());
    EXPECT_FALSE(App().File().IsCompacting());
    EXPECT_TRUE(App().File().HoldsWriterLockOf(m_live));

    holder.Kill();
    EXPECT_TRUE(App().File().CompactDatabase(QString(), false, true));
    EXPECT_EQ(NoteCountOf(other), notes);
    QStringList after = Files(otherFolder);
    after.removeOne(QStringLiteral("QUILLDB.MDB"));
    // The other file stays, under a dated name; the killed program's lock
    // file is left as it was found.
    EXPECT_TRUE(after.removeOne(kHeldLock)) << qPrintable(after.join(u' '));
    ASSERT_EQ(after.size(), 1) << qPrintable(after.join(u' '));
    EXPECT_TRUE(kDatedCopy.match(after.first()).hasMatch()) << qPrintable(after.first());
}

TEST_F(Compaction, FlagsDecideReopenAndReload)
{
    struct Case
    {
        const char* what;
        bool keepClosed;
        bool refresh;
        QStringList calls;
        bool openAfter;
    };
    const Case cases[] = {
        {"reopen and reload", false, true, {QStringLiteral("release"), QStringLiteral("reload")}, true},
        {"reopen, the caller reloads", false, false, {QStringLiteral("release")}, true},
        {"kept closed", true, true, {QStringLiteral("release")}, false},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!IsOpen()) {
            ASSERT_TRUE(App().File().OpenDatabase(false));
        }
        m_views->calls.clear();
        const QString folder = m_target + QString::number(++run);
        EXPECT_TRUE(App().File().CompactDatabase(folder, c.keepClosed, c.refresh));
        EXPECT_EQ(m_views->Names(), c.calls);
        EXPECT_EQ(IsOpen(), c.openAfter);
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("QUILLDB.MDB"))));
    }
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST_F(Compaction, DefaultsToTheBackupFolder)
{
    EXPECT_TRUE(App().File().CompactDatabase(QString(), false, true));
    const QString backup = home().documentsDir() + QStringLiteral("/Marrowdale/Backup/QUILLDB.MDB");
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_EQ(NoteCountOf(backup), NoteCount(Db()));
}

TEST_F(Compaction, UsesThePasswordThatOpenedTheFile)
{
    // A file with a password of its own, opened with a typed password.
    App().File().CloseDatabase(true);
    const QString password = QStringLiteral("only-typed");
    const QString otherDir = QDir(home().home()).filePath(QStringLiteral("typed"));
    testsupport::MakeTestDatabase(otherDir, false, password);
    CAppSettingsTestAccess::SetDataDir(App().Settings(), otherDir);
    m_prompts.AnswerText(password);
    ASSERT_TRUE(App().File().OpenDatabase(true));
    m_views->calls.clear();

    EXPECT_TRUE(App().File().CompactDatabase(m_target, false, true));
    EXPECT_EQ(m_prompts.Questions().size(), 1); // the first open's prompt only
    EXPECT_EQ(NoteCountOf(Target(), password), 0);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(m_views->Names(), (QStringList{QStringLiteral("release"), QStringLiteral("reload")}));
}

TEST_F(Compaction, APasswordTypedForAnotherFileIsNotUsed)
{
    // Earlier in the run the user typed a password for another file.
    App().File().CloseDatabase(true);
    const QString otherDir = QDir(home().home()).filePath(QStringLiteral("typed"));
    testsupport::MakeTestDatabase(otherDir, false, QStringLiteral("for-the-other-file"));
    CAppSettingsTestAccess::SetDataDir(App().Settings(), otherDir);
    m_prompts.AnswerText(QStringLiteral("for-the-other-file"));
    ASSERT_TRUE(App().File().OpenDatabase(true));
    // Back to the usual file, which opens with the stored password.
    App().File().CloseDatabase(false);
    CAppSettingsTestAccess::SetDataDir(App().Settings(), home().dataDir());
    ASSERT_TRUE(App().File().OpenDatabase(false));
    ASSERT_EQ(App().File().GetTypedPassword(), QStringLiteral("for-the-other-file"));

    EXPECT_TRUE(App().File().CompactDatabase(m_target, false, true));
    EXPECT_EQ(NoteCountOf(Target()), NoteCount(Db()));
    EXPECT_EQ(m_prompts.Questions().size(), 1);
}

// The copy is made in a work folder of its own, which goes; a file of the
// user's beside it stays whatever its name.
TEST_F(Compaction, TheCopyIsMadeInAWorkFolderAndNothingOfTheUsersGoes)
{
    ASSERT_TRUE(QDir().mkpath(m_target));
    {
        QFile mine(Target(QStringLiteral("QUILLDB.MDB.compacting")));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("the user's file");
    }
    EXPECT_TRUE(App().File().CompactDatabase(m_target, false, true));
    EXPECT_EQ(Files(m_target),
              (QStringList{QStringLiteral("QUILLDB.MDB"), QStringLiteral("QUILLDB.MDB.compacting")}));
    QFile mine(Target(QStringLiteral("QUILLDB.MDB.compacting")));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("the user's file"));
    EXPECT_TRUE(QDir(m_target).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(NoteCountOf(Target()), NoteCount(Db()));
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST_F(Compaction, TargetThatCannotBeWrittenIsReportedAndTheLiveFileReopened)
{
    // A plain file where the folder should be: no folder can be made there.
    QFile blocker(m_target);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const qint32 notes = NoteCount(Db());
    m_prompts.AnswerMessage(IDOK, QStringLiteral("(3044)\n\n"));

    EXPECT_FALSE(App().File().CompactDatabase(m_target, false, false));

    EXPECT_EQ(MessageTexts().size(), 1);
    EXPECT_FALSE(App().File().IsCompacting());
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(NoteCount(Db()), notes);
    // The views emptied for the compaction are filled again even though the
    // caller did not ask for a refresh.
    EXPECT_EQ(m_views->Names(), (QStringList{QStringLiteral("release"), QStringLiteral("reload")}));
    EXPECT_TRUE(m_views->calls.last().databaseOpen);
}

// A folder of the user's stands at the copy's name: it is neither renamed
// nor replaced; the message names the place and the system's cause, no copy
// is left behind and the program goes on with the live file.
TEST_F(Compaction, ACopyThatCannotTakeItsPlaceSaysWhereAndWhy)
{
    ASSERT_TRUE(QDir().mkpath(Target() + QStringLiteral("/inside")));
    const qint32 notes = NoteCount(Db());
    const QString expected =
        QStringLiteral(
            "The compacted copy cannot take the place of %1: Is a directory. The collection file is "
            "as it was. (3043)")
            .arg(Target());
    m_prompts.AnswerMessage(IDOK, expected);

    EXPECT_FALSE(App().File().CompactDatabase(m_target, false, false));

    EXPECT_TRUE(m_prompts.Satisfied());
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts().first().startsWith(expected)) << qPrintable(MessageTexts().first());
    EXPECT_TRUE(QFileInfo(Target() + QStringLiteral("/inside")).isDir());
    EXPECT_TRUE(Files(m_target).isEmpty()) << qPrintable(Files(m_target).join(u' '));
    EXPECT_EQ(QDir(m_target).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("QUILLDB.MDB")});
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(NoteCount(Db()), notes);
}

// A folder in which no work folder can be made (here: its path leaves no
// room for one's name): the message names the folder and the system's
// cause, not a path that is not valid.
TEST_F(Compaction, AFolderThatTakesNoCopySaysWhereAndWhy)
{
    // Made level by level; the last is as long as leaves the copy's plain
    // name room, but not a work folder's.
    QString folder = m_target;
    const int longest = 4095 - 12;
    while (folder.size() < longest)
        folder += u'/' + QString(qMin(200, longest - int(folder.size()) - 1), u'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFileInfo(folder).isDir());
    const qint32 notes = NoteCount(Db());
    const QString expected = QStringLiteral("The compacted copy cannot be written in %1/: ").arg(folder);
    m_prompts.AnswerMessage(IDOK, expected);

    EXPECT_FALSE(App().File().CompactDatabase(folder, false, false));

    EXPECT_TRUE(m_prompts.Satisfied());
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(
        MessageTexts().first().startsWith(expected + QStringLiteral("File name too long. The collection "
                                                                    "file is as it was. (3043)")))
        << qPrintable(MessageTexts().first().right(200));
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(NoteCount(Db()), notes);
}

TEST_F(Compaction, SourceThatCannotBeReadIsReportedAndTheLiveFileReopened)
{
    // Someone changed the file's password behind the program's back: the
    // compaction cannot read it, and the reopen has to ask.
    {
        CDaoDatabase other;
        other.Open(m_live, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        other.NewPassword(QString::fromLatin1(kDefaultDatabasePassword), QStringLiteral("changed"));
        other.Close();
    }
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Not a valid password. (3031)\n\n"));
    m_prompts.AnswerText(QStringLiteral("changed"));

    EXPECT_FALSE(App().File().CompactDatabase(m_target, false, true));

    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(App().File().GetPasswordInEffect(), QStringLiteral("changed"));
    EXPECT_EQ(m_views->Names(), (QStringList{QStringLiteral("release"), QStringLiteral("reload")}));
    // Nothing half-written is left in the target folder.
    EXPECT_TRUE(Files(m_target).isEmpty()) << qPrintable(Files(m_target).join(u' '));
}

TEST_F(Compaction, RefusedReopenLeavesTheDatabaseClosed)
{
    {
        CDaoDatabase other;
        other.Open(m_live, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        other.NewPassword(QString::fromLatin1(kDefaultDatabasePassword), QStringLiteral("changed"));
        other.Close();
    }
    m_prompts.AnswerMessage(IDOK, QStringLiteral("(3031)"));
    m_prompts.Cancel(PromptKind::Text);

    EXPECT_FALSE(App().File().CompactDatabase(m_target, false, true));
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(m_views->Names(), QStringList{QStringLiteral("release")}); // nothing to reload
    EXPECT_FALSE(App().File().IsCompacting());
}

// ---- repair

TEST_F(Compaction, RepairOfAHealthyFileReleasesAndReloads)
{
    const qint32 notes = NoteCount(Db());
    EXPECT_TRUE(App().File().RepairDatabase());
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
    // One wait window, captioned as a repair (string 5031).
    EXPECT_EQ(App().Host().waitCaptions, QList<int>{5031});
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(NoteCount(Db()), notes);
    EXPECT_EQ(Files(home().dataDir()), (QStringList{kHeldLock, QStringLiteral("QUILLDB.MDB")}));
    ASSERT_EQ(m_views->Names(), (QStringList{QStringLiteral("release"), QStringLiteral("reload")}));
    EXPECT_TRUE(m_views->calls[0].databaseOpen); // released before the close
    EXPECT_TRUE(m_views->calls[1].databaseOpen); // reloaded after the reopen
}

TEST_F(Compaction, TheEventsTurnWhileTheRepairChecksTheFile)
{
    const qint32 notes = NoteCount(Db());
    // The repair's check of the file is held inside its statement until a
    // timer of the window's thread has seen it under way.
    testsupport::HoldInsideStatement hold("PRAGMA integrity_check", false);
    bool turned = false;
    bool closedMeanwhile = false;
    bool awayMeanwhile = false;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!hold.Inside())
            return;
        turned = true;
        CDaoDatabase* pDb = App().File().GetDatabase();
        closedMeanwhile = !pDb || !pDb->IsOpen();
        awayMeanwhile = App().File().IsCompacting();
        tick.stop();
        hold.Release(false);
    });
    tick.start();
    EXPECT_TRUE(App().File().RepairDatabase());
    tick.stop();

    EXPECT_TRUE(turned) << "the window's events waited for the repair";
    EXPECT_TRUE(closedMeanwhile);
    // The lists show no rows while the file is away.
    EXPECT_TRUE(awayMeanwhile);
    EXPECT_FALSE(App().File().IsCompacting());
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(NoteCount(Db()), notes);
    EXPECT_EQ(m_views->Names(), (QStringList{QStringLiteral("release"), QStringLiteral("reload")}));
}

TEST_F(Compaction, RepairMendsTheDataFolderFile)
{
    // The open file gets damaged on disk while the program runs.
    App().File().CloseDatabase(false);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(m_live).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_exec(db,
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
                     "INSERT INTO [My Collection] (Comments, Quantity) "
                     "SELECT replace(hex(zeroblob(150)), '0', 'b'), i FROM n",
                     nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    ASSERT_TRUE(App().File().OpenDatabase(false));
    ASSERT_TRUE(testsupport::DamageMiddleLeafPage(m_live, QStringLiteral("My Collection"), '\x5A'));
    m_views->calls.clear();

    EXPECT_TRUE(App().File().RepairDatabase());
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(m_views->Names(), (QStringList{QStringLiteral("release"), QStringLiteral("reload")}));
    QStringList files = Files(home().dataDir());
    EXPECT_TRUE(files.removeOne(kHeldLock)) << qPrintable(files.join(u' '));
    ASSERT_EQ(files.size(), 2) << qPrintable(files.join(u' '));
    EXPECT_TRUE(files.contains(QStringLiteral("QUILLDB.MDB")));
    const QString kept = files.at(files.indexOf(QStringLiteral("QUILLDB.MDB")) == 0 ? 1 : 0);
    EXPECT_TRUE(kept.startsWith(QStringLiteral("QUILLDB-DAMAGED-"))) << qPrintable(kept);
    EXPECT_GT(NoteCount(Db()), 0);
}

// A damaged file another program writes (the program let go of it, an
// open that was refused) is not repaired under it: the repair would put it
// aside. The repair is refused naming that program, and nothing changes;
// once that program is gone, the repair goes on.
TEST_F(Compaction, RepairLeavesAFileAnotherProgramWritesAsItIs)
{
    App().File().CloseDatabase(false);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(m_live).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_exec(db,
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
                     "INSERT INTO [My Collection] (Comments, Quantity) "
                     "SELECT replace(hex(zeroblob(150)), '0', 'b'), i FROM n",
                     nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    App().File().CloseDatabase(true);
    ASSERT_FALSE(App().File().HoldsWriterLockOf(m_live));
    ASSERT_TRUE(testsupport::DamageMiddleLeafPage(m_live, QStringLiteral("My Collection"), '\x5A'));
    testsupport::Holder holder(m_live);
    ASSERT_TRUE(holder.Held());
    const QStringList files = Files(home().dataDir());
    QFile file(m_live);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    m_views->calls.clear();

    m_prompts.AnswerMessage(IDOK, QStringLiteral("is open in another Marrowdale program"));
    EXPECT_FALSE(App().File().RepairDatabase());
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    EXPECT_EQ(
        m_prompts.Questions()[0].text,
        QStringLiteral("%1 is open in another Marrowdale program (process %2), and the repair would put "
                       "it aside. Nothing was repaired; close it in the other program first.")
            .arg(QDir::toNativeSeparators(m_live))
            .arg(holder.Pid()));
    EXPECT_EQ(Files(home().dataDir()), files);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    file.close();
    EXPECT_TRUE(m_views->calls.isEmpty());
    EXPECT_TRUE(App().Host().waitCaptions.isEmpty());

    holder.Kill();
    EXPECT_TRUE(App().File().RepairDatabase());
    ASSERT_TRUE(IsOpen());
    EXPECT_TRUE(App().File().HoldsWriterLockOf(m_live));
    QStringList after = Files(home().dataDir());
    EXPECT_TRUE(after.removeOne(QStringLiteral("QUILLDB.MDB")));
    EXPECT_TRUE(after.removeOne(kHeldLock)) << qPrintable(after.join(u' '));
    ASSERT_EQ(after.size(), 1) << qPrintable(after.join(u' '));
    EXPECT_TRUE(after.first().startsWith(QStringLiteral("QUILLDB-DAMAGED-"))) << qPrintable(after.first());
}

TEST_F(Compaction, RepairThatFindsNothingToSaveIsReported)
{
    App().File().CloseDatabase(false);
    {
        QFile f(m_live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
    }
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Cannot open database"));

    EXPECT_FALSE(App().File().RepairDatabase());
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(m_views->Names(), QStringList{QStringLiteral("release")});
    // The program keeps the file it could not open again as its own.
    EXPECT_EQ(Files(home().dataDir()), (QStringList{kHeldLock, QStringLiteral("QUILLDB.MDB")}));
}

} // namespace
