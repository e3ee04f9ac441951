// An export into the collection file the program has open, by any of its
// names, or into a file kept beside it, is refused before anything is
// written, naming the file; the open file goes on taking writes.
#include "appcommands_fixture.h"
#include "collection/model/collectionexport.h"
#include "data/file/writerlock.h"
#include "support/lockholder.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace frametest {
namespace {

// Reads a whole file, giving an empty array when the file cannot be opened, so a missing file and
// an empty one compare equal.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using ExportTargetTest = CommandsTest;

TEST_F(ExportTargetTest, TheOpenFileAndItsCompanionsAreRefusedByEveryName)
{
    const QString live = Db()->GetName();
    // Every case's links and the export that is not refused go into this folder, beside the open
    // file's own directory.
    const QString folder = home().home() + QStringLiteral("/Targets");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString elsewhere = QDir(folder).filePath(QStringLiteral("exported.mdb"));
    const QString hard = QDir(folder).filePath(QStringLiteral("hard.mdb"));
    // A POSIX hard link shares the open file's data under a second path, so the refusal cannot
    // rest on comparing path strings; link() returns 0 on success.
    ASSERT_EQ(::link(QFile::encodeName(live).constData(), QFile::encodeName(hard).constData()), 0);
    struct Case
    {
        const char* what;
        QString target;
        QString linkTo; // made as a link to this first
        bool refused;
    };
    // Every case but the last expects a refusal; the journal target does not exist yet, so it can
    // only be matched by its name beside the open file.
    const Case cases[] = {
        {"the file itself", live, {}, true},
        {"a link to it", QDir(folder).filePath(QStringLiteral("link.mdb")), live, true},
        {"a link to it named as a workbook", QDir(folder).filePath(QStringLiteral("book.xlsx")), live, true},
        {"a hard link to it", hard, {}, true},
        {"its journal, not there yet", live + QStringLiteral("-journal"), {}, true},
        {"a link to its write-ahead log", QDir(folder).filePath(QStringLiteral("wal.mdb")),
         live + QStringLiteral("-wal"), true},
        {"its writer lock", CWriterLock::LockPathOf(live), {}, true},
        {"another file", elsewhere, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.linkTo.isEmpty()) {
            // Symbolic links are made just before their own export, so the target named is the
            // link and not the file it points to.
            ASSERT_TRUE(QFile::link(c.linkTo, c.target));
        }
        // The snapshot lets the test show that a refused export wrote nothing into the open file.
        const QByteArray before = Bytes(live);
        CollectionExport choice;
        choice.path = c.target;
        choice.collections = {{kMine, QStringLiteral("Bob's Box")}};
        // Only refused cases register an IDOK answer for the message beginning with this text.
        if (c.refused)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("Nothing was exported into"));
        // Counting the prompts first lets the check below demand exactly one new message.
        const int shown = int(m_prompts.Questions().size());
        // ExportCollections returns true only when the export went ahead, so it must match the
        // case's refused flag inverted.
        EXPECT_EQ(ExportCollections({theSession().File(), *Db()}, choice, {}), !c.refused);
        if (c.refused) {
            ASSERT_EQ(int(m_prompts.Questions().size()), shown + 1);
            // The wording depends on the case: the file itself, a link to it and the hard link get
            // "it is the collection file", while the journal, the writer lock and the link to the
            // write-ahead log (linkTo is live plus "-wal", not live) get "keeps it beside it".
            EXPECT_EQ(m_prompts.Questions().last().text,
                      (c.target == live || c.linkTo == live || c.target == hard
                           ? QStringLiteral("Nothing was exported into %1: it is the collection file "
                                            "Marrowdale has open (%2). Choose another file.")
                           : QStringLiteral("Nothing was exported into %1: the collection file Marrowdale "
                                            "has open (%2) keeps it beside it. Choose another file."))
                          .arg(QDir::toNativeSeparators(c.target), QDir::toNativeSeparators(live)));
            EXPECT_EQ(Bytes(live), before);
            EXPECT_FALSE(QFileInfo::exists(live + QStringLiteral("-journal")));
            // Targets that existed beforehand (links, the open file, the hard link) are skipped;
            // any other refused target must not have been created.
            if (c.linkTo.isEmpty() && c.target != live && c.target != hard) {
                EXPECT_FALSE(QFileInfo::exists(c.target));
            }
        } else {
            // The one accepted export must leave a non-empty file behind.
            EXPECT_TRUE(QFileInfo(c.target).size() > 0);
        }
        // The open file still takes writes.
        testsupport::ExecOrAddFailure(*Db(), QStringLiteral("UPDATE [Collections] SET [Name] = [Name]"));
    }
}

// An export chosen to go into the collection file another program has open
// (by its name or a second one) would replace it under that program.
TEST_F(ExportTargetTest, ACollectionFileAnotherProgramHasOpenIsRefused)
{
    const QString folder = home().home() + QStringLiteral("/OtherData");
    // An empty path means the database could not be made, and the test stops there.
    const QString other = testsupport::MakeTestDatabase(folder, false);
    ASSERT_FALSE(other.isEmpty());
    const QString hard = QDir(folder).filePath(QStringLiteral("second name.mdb"));
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(hard).constData()), 0);
    // The holder keeps the second database open, and the expected message for the first case names
    // its process id.
    testsupport::Holder holder(other);
    ASSERT_TRUE(holder.Held());
    // Taken after the holder opens the file, so the comparison covers only what the refused
    // exports might write.
    const QByteArray before = Bytes(other);
    const struct
    {
        QString target;
        QString holder;
    } cases[] = {
        {other, QStringLiteral("another Marrowdale program (process %1)").arg(holder.Pid())},
        // The file's own lock says no process.
        {hard, QStringLiteral("another Marrowdale program")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        CollectionExport choice;
        choice.path = c.target;
        choice.collections = {{kMine, QStringLiteral("Bob's Box")}};
        m_prompts.AnswerMessage(IDOK, QStringLiteral("Nothing was exported into"));
        const int shown = int(m_prompts.Questions().size());
        EXPECT_FALSE(ExportCollections({theSession().File(), *Db()}, choice, {}));
        ASSERT_EQ(int(m_prompts.Questions().size()), shown + 1);
        EXPECT_EQ(m_prompts.Questions().last().text,
                  QStringLiteral("Nothing was exported into %1: it is a collection file open in %2. Choose "
                                 "another file.")
                      .arg(QDir::toNativeSeparators(c.target), c.holder));
        EXPECT_EQ(Bytes(other), before);
    }
    // Hidden files are listed too, so any stray export, journal or extra lock would show as a
    // fourth entry; the dot-named lock sorts first by name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral(".QUILLDB.MDB.lock"), QStringLiteral("QUILLDB.MDB"),
                           QStringLiteral("second name.mdb")}));
}

} // namespace
} // namespace frametest
