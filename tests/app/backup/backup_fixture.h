// A collection in a temporary home for the backup tests: a host over a
// collection file of its own (no main window), a pictures folder with the
// program's pictures and a user's own, scripted questions, and snapshots
// that tell whether anything changed.
#pragma once

#include "app/backup/backuphost.h"
#include "app/backup/zipbackup.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/prompt.h"
#include "platform/ui/scriptedprompts.h"
#include "res/defaults.h"
#include "support/fixtures.h"
#include "support/testdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <zip.h>

namespace backuptest {

// An empty array stands both for a file that could not be opened and for an empty one, so a
// comparison of contents cannot tell the two apart.
inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are made first; the result is true only when the file opened and every byte of
// data was written.
inline bool WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Every file below folder (hidden ones and sub-folders included), by path
// relative to it, with its content.
inline QMap<QString, QByteArray> FilesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir base(folder);
    // Only files are listed, hidden ones included, so an empty sub-folder leaves no key in the
    // map, and a nested file keys as its relative path, such as "sub/notes.txt".
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(base.relativeFilePath(path), ReadFile(path));
    }
    return files;
}

// name -> content, read with libzip.
inline QMap<QString, QByteArray> ReadWithLibzip(const QString& path)
{
    QMap<QString, QByteArray> entries;
    int error = 0;
    // With ZIP_CHECKCONS an archive that fails libzip's consistency check does not open, and the
    // result is then the same empty map as for an archive with no entries.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za)
        return entries;
    for (zip_int64_t i = 0, n = zip_get_num_entries(za, 0); i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        // The buffer is sized from the entry's uncompressed size in its stat, and a read that
        // returns any other count stores "<unreadable>" instead, so a damaged entry still shows up
        // under its name.
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        const zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        entries.insert(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_STRICT)),
                       got == zip_int64_t(st.size) ? data : QByteArray("<unreadable>"));
    }
    // The archive was opened read-only, so it is discarded without writing anything back.
    zip_discard(za);
    return entries;
}

// Temporary folders the backup code makes beside the data ("." + name).
inline QStringList Leftovers(const QStringList& folders)
{
    // Matches any kind of entry, hidden ones included, by the prefixes ".restore-", ".compact-"
    // and ".download-" or the suffix ".download", and answers full paths; a folder that does not
    // exist adds nothing.
    QStringList found;
    for (const QString& folder : folders) {
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name.startsWith(QLatin1String(".restore-")) || name.startsWith(QLatin1String(".compact-")) ||
                name.startsWith(QLatin1String(".download-")) || name.endsWith(QLatin1String(".download")))
                found << QDir(folder).filePath(name);
        }
    }
    return found;
}

// A backup host over a database of its own that counts each call and lets a test hook in before
// the close, open and reload calls.
class TestHost : public IBackupHost
{
public:
    QString GetDatabasePath() override { return QDir(dataDir).filePath(QStringLiteral("QUILLDB.MDB")); }
    QString GetDatabasePassword() override { return password; }
    QString GetImagesDirectory() override { return imagesDir; }
    QString GetBackupDirectory() override { return backupSetting; }
    QString GetDefaultBackupDirectory() override
    {
        // The default folder is created on every call, so the backup code always gets a folder
        // that exists.
        QDir().mkpath(defaultBackupDir);
        return defaultBackupDir;
    }
    // The order is hook, count, close; afterClose is cleared before it runs, so it runs at most
    // once even if it closes again.
    void CloseDatabase() override
    {
        if (onClose)
            onClose();
        ++closes;
        if (db.IsOpen())
            db.Close();
        // Once: what another program leaves beside the file it let go of.
        if (const std::function<void()> closed = std::exchange(afterClose, nullptr))
            closed();
    }
    // The first failOpens calls fail with a message box before any open is tried. Otherwise the
    // typed text is tried first, then the stored password. Error 3031 counts as a wrong password:
    // it moves on to the next candidate and is reported only when the candidate equals the stored
    // password. Any other error is reported and ends the call. A successful open stores its
    // candidate as the password, so a later open uses it. For example, with typed "sesame" and a
    // file of that password, the first try succeeds and password becomes "sesame".
    bool OpenDatabase(const QString& typed) override
    {
        if (onOpen)
            onOpen();
        ++opens;
        openedWith << typed;
        if (failOpens > 0) {
            --failOpens;
            AfxMessageBox(QStringLiteral("The file could not be opened (test)."), MB_OK);
            return false;
        }
        for (const QString& candidate : {typed, password}) {
            try {
                db.Open(GetDatabasePath(), false, false, QStringLiteral(";PWD=") + candidate);
                password = candidate;
                return true;
            } catch (CDaoException* e) {
                const bool wrongPassword = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3031;
                if (!wrongPassword || candidate == password)
                    e->ReportError();
                e->Delete();
                if (!wrongPassword)
                    return false;
            }
        }
        return false;
    }
    void ReloadAll() override
    {
        if (onReload)
            onReload();
        ++reloads;
    }
    std::optional<QString> AskDatabasePassword() override
    {
        return Prompts().GetText(QStringLiteral("Enter Password"), QStringLiteral("database password"), true);
    }
    // Only counted, so a test can see that the backup code asked for it.
    void ResetStartCounter() override { ++counterResets; }

    QString dataDir;
    QString imagesDir;
    QString backupSetting;
    QString defaultBackupDir;
    // Starts as the program's default and follows each successful open.
    QString password = QString::fromLatin1(kDefaultDatabasePassword);
    CDaoDatabase db;
    int closes = 0;
    int opens = 0;
    int reloads = 0;
    int counterResets = 0;
    // How many of the next opens fail before trying the file.
    int failOpens = 0;
    // Each text handed to OpenDatabase in order, failed calls included.
    QStringList openedWith;
    std::function<void()> afterClose;
    // Called first by the calls of their names.
    std::function<void()> onClose;
    std::function<void()> onOpen;
    std::function<void()> onReload;
};

// What a restore must leave alone when it fails.
struct Snapshot
{
    // A closed database leaves marker empty; the defaulted == compares all four fields.
    bool open = false;
    QString marker;
    QByteArray databaseHash;
    QMap<QString, QByteArray> pictures;

    bool operator==(const Snapshot&) const = default;
};

class BackupTest : public testsupport::TempHome
{
protected:
    // The host's database must be open before SetMarker, and the CZipBackup is built last, over
    // the finished host; m_host is declared before m_backup, so it also outlives it.
    void SetUp() override
    {
        TempHome::SetUp();
        // Database errors become message boxes, which the scripted prompts record, so a test reads
        // them through Messages().
        m_previousReporter =
            SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
        testsupport::FailOnUnscripted(m_prompts);
        const QString product = home().documentsDir() + QStringLiteral("/Marrowdale");
        m_host.dataDir = product + QStringLiteral("/Data");
        m_host.imagesDir = product + QStringLiteral("/NoteImages");
        m_host.defaultBackupDir = product + QStringLiteral("/Backup");
        ASSERT_FALSE(testsupport::MakeTestDatabase(m_host.dataDir, false).isEmpty());
        ASSERT_TRUE(m_host.OpenDatabase(m_host.password));
        ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("current")));
        for (auto it = kPictures().begin(); it != kPictures().end(); ++it)
            ASSERT_TRUE(WriteFile(m_host.imagesDir + u'/' + it.key(), it.value()));
        m_backup = std::make_unique<CZipBackup>(m_host);
    }
    void TearDown() override
    {
        // The backup goes before the host's database is closed.
        m_backup.reset();
        if (m_host.db.IsOpen())
            m_host.db.Close();
        SetDaoErrorReporter(m_previousReporter);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0) << "scripted answers left unused";
        TempHome::TearDown();
    }

    // The files of the pictures folder at the start.
    static const QMap<QString, QByteArray>& kPictures()
    {
        // Built once; the names mix the program's pictures, a non-ASCII name, the user's own file
        // and a nested file.
        static const QMap<QString, QByteArray> pictures = {
            {QStringLiteral("BankNote1(1).jpg"), QByteArray(3000, '1')},
            {QStringLiteral("BankNote1(2).jpg"), QByteArray("front of 1")},
            {QStringLiteral("Dealer3(2).jpg"), QByteArray("dealer")},
            {QStringLiteral("Query_Côte d'Ivoire(1).jpg"), QByteArray("query")},
            {QStringLiteral("holiday.jpg"), QByteArray("the user's own")},
            {QStringLiteral("sub/notes.txt"), QByteArray("nested")},
        };
        return pictures;
    }

    // One row of [Locations] tells the collection files apart.
    void SetMarker(const QString& text)
    {
        // Locations is emptied first, so it holds exactly one row; the text goes into the SQL
        // literal as it is, so it must hold no single quote.
        ASSERT_NO_FATAL_FAILURE(
            testsupport::ExecOrFail(m_host.db, QStringLiteral("DELETE * FROM Locations")));
        ASSERT_NO_FATAL_FAILURE(testsupport::ExecOrFail(
            m_host.db, QStringLiteral("INSERT INTO Locations (LocationName) VALUES ('%1')").arg(text)));
    }
    QString Marker()
    {
        return testsupport::QueryText(m_host.db, QStringLiteral("SELECT LocationName FROM Locations"));
    }

    Snapshot Take()
    {
        Snapshot s;
        s.open = m_host.db.IsOpen();
        if (s.open)
            s.marker = Marker();
        // The hash is of the file's bytes, taken even when the database is closed; a missing file
        // hashes the empty array.
        s.databaseHash =
            QCryptographicHash::hash(ReadFile(m_host.GetDatabasePath()), QCryptographicHash::Sha256);
        s.pictures = FilesBelow(m_host.imagesDir);
        return s;
    }

    QStringList Archives(const QString& folder) const
    {
        // Only .zip files directly in the folder, sorted by name.
        return QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    }
    QStringList AllLeftovers()
    {
        return Leftovers({m_host.dataDir, m_host.imagesDir, m_host.defaultBackupDir, home().home()});
    }
    // Makes a backup without questions and answers its path.
    QString MakeBackup()
    {
        // The new archive is the one name missing from the earlier listing; exactly one is
        // expected, and none gives an empty path.
        const QStringList before = Archives(m_host.defaultBackupDir);
        EXPECT_TRUE(m_backup->BackupToZip(false));
        QStringList after = Archives(m_host.defaultBackupDir);
        for (const QString& name : before)
            after.removeAll(name);
        EXPECT_EQ(after.size(), 1);
        return after.isEmpty() ? QString() : QDir(m_host.defaultBackupDir).filePath(after.first());
    }
    // The questions of a restore up to its file dialog.
    void ScriptRestoreOf(const QString& archive)
    {
        // The answers are scripted in the order the restore asks: the yes to replacing the
        // collection, then the file to restore.
        m_prompts.AnswerMessage(IDYES, QStringLiteral("replace it using the backup file"));
        m_prompts.AnswerOpenFile(archive);
    }
    QStringList Messages() const { return testsupport::MessageTexts(m_prompts); }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
    TestHost m_host;
    std::unique_ptr<CZipBackup> m_backup;
};

struct ToolRun
{
    // Stays -1 when unzip does not finish within the wait or does not exit normally.
    int exitCode = -1;
    QByteArray out;
};

// Info-ZIP's unzip with UTF-8 names.
inline ToolRun Unzip(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The C.UTF-8 locale is what the UTF-8 names of the archive rest on.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unzip"), args);
    ToolRun r;
    // After 120 seconds without an end the run answers -1 and no output.
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    return r;
}

} // namespace backuptest
