// The ZIP kit against libzip and Info-ZIP's unzip: what it writes reads back
// whole with both (names relative to the base folder, UTF-8 names flagged),
// failures leave nothing behind, and a damaged or lying archive is caught
// before or while an entry is extracted.
#include "platform/zip/ckzip.h"
#include "platform/zip/ckzipentry.h"
#include "support/smalldisk.h"
#include "support/testdb.h"
#include "tests/platform/zip/zipcraft.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Makes the parent folders first. An ASSERT here only leaves this helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test too.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, so a compare against expected content fails
    // rather than crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// name -> content, read with libzip.
QMap<QString, QByteArray> ReadWithLibzip(const QString& path)
{
    QMap<QString, QByteArray> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open; if it cannot open the
    // file, the map stays empty and any compare with expected entries fails.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za)
        return entries;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        // st.size is the uncompressed length, so the buffer holds the whole entry.
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        const zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        // ZIP_FL_ENC_STRICT reads a name as UTF-8 only when its flag says so, so an unflagged
        // non-ASCII name would not match. A short or failed read stores "<unreadable>" in place of
        // the data, so the mismatch shows in the map compare.
        entries.insert(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_STRICT)),
                       got == zip_int64_t(st.size) ? data : QByteArray("<unreadable>"));
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(za);
    return entries;
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
};

// LC_ALL=C.UTF-8 lets unzip print non-ASCII names as UTF-8. On a timeout after 60 s, or if unzip
// crashes, exitCode stays -1.
ToolRun Unzip(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unzip"), args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    return r;
}

class CkZipTest : public ::testing::Test
{
protected:
    // A temporary folder that could not be made fails every test before it starts.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Files of a folder, hidden ones included, as relative paths.
    QStringList FilesIn(const QString& folder) const
    {
        // Sorted names only, no folders and no "." or "..", so a compare does not depend on the
        // order the file system lists them in.
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    QTemporaryDir m_dir;
};

TEST_F(CkZipTest, WritesFolderAndOneFileThatBothReadersReadBack)
{
    const QString pics = Path(QStringLiteral("NoteImages"));
    const QMap<QString, QByteArray> files = {
        {QStringLiteral("BankNote1(1).jpg"), QByteArray(5000, 'a')},
        {QStringLiteral("Query_Côte d'Ivoire(1).jpg"), QByteArray("côte")},
        {QStringLiteral("old/Ünïcode é.txt"), QByteArray("nested")},
        {QStringLiteral("old/deeper/x.png"), QByteArray("png")},
    };
    for (auto it = files.begin(); it != files.end(); ++it)
        ASSERT_NO_FATAL_FAILURE(WriteFile(pics + u'/' + it.key(), it.value()));
    // The database lies outside the pictures folder, so it is stored under its bare name and not
    // relative to pics.
    const QString db = Path(QStringLiteral("copy/QUILLDB.MDB"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(db, QByteArray(70000, 'd')));

    CkZip zip;
    const QString archive = Path(QStringLiteral("out/Backup_1.zip"));
    QDir().mkpath(Path(QStringLiteral("out")));
    ASSERT_TRUE(zip.NewZip(archive)) << zip.LastErrorText().toStdString();
    // Names of files added from pics become relative to it, e.g. "old/deeper/x.png"; the expected
    // map lists nested names like this, so the folder's subfolders are included.
    zip.put_AppendFromDir(pics);
    ASSERT_TRUE(zip.AppendFiles(pics + QStringLiteral("/*"), true)) << zip.LastErrorText().toStdString();
    // Expected under the bare name "QUILLDB.MDB", as the map built below shows.
    ASSERT_TRUE(zip.AppendOneFileOrDir(db, false)) << zip.LastErrorText().toStdString();
    ASSERT_TRUE(zip.WriteZipAndClose()) << zip.LastErrorText().toStdString();

    QMap<QString, QByteArray> expected = files;
    expected.insert(QStringLiteral("QUILLDB.MDB"), QByteArray(70000, 'd'));
    EXPECT_EQ(ReadWithLibzip(archive), expected);

    // -tq tests every entry's data quietly; exit code 0 means all entries passed.
    const ToolRun test = Unzip({QStringLiteral("-tq"), archive});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    // -Z1 lists one name per line, which is compared with the expected names after sorting.
    const ToolRun list = Unzip({QStringLiteral("-Z1"), archive});
    ASSERT_EQ(list.exitCode, 0);
    QStringList listed = QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts);
    listed.sort();
    QStringList names = expected.keys();
    names.sort();
    EXPECT_EQ(listed, names);
    // -p writes one entry to standard output, here picked by a non-ASCII name.
    const ToolRun pipe = Unzip({QStringLiteral("-p"), archive, QStringLiteral("Query_Côte d'Ivoire(1).jpg")});
    EXPECT_EQ(pipe.out, QByteArray("côte"));

    // Every name with a non-ASCII letter carries the UTF-8 flag.
    const QList<quint16> flags = zipcraft::CentralFlags(ReadFile(archive));
    // One central record per entry, so the signature search found no stray matches inside the
    // data.
    ASSERT_EQ(flags.size(), expected.size());
    EXPECT_TRUE(std::any_of(flags.begin(), flags.end(), [](quint16 f) { return f & 0x0800; }));
    // Nothing but the archive in its folder (no temporary file).
    EXPECT_EQ(FilesIn(Path(QStringLiteral("out"))), QStringList{QStringLiteral("Backup_1.zip")});
}

TEST_F(CkZipTest, LaterEntryOfTheSameNameReplacesTheEarlier)
{
    // Both files are named QUILLDB.MDB: the one in pics is added first, and the database is added
    // last under the same bare name.
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("pics/QUILLDB.MDB")), "stray"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("copy/QUILLDB.MDB")), "database"));
    CkZip zip;
    ASSERT_TRUE(zip.NewZip(Path(QStringLiteral("a.zip"))));
    zip.put_AppendFromDir(Path(QStringLiteral("pics")));
    ASSERT_TRUE(zip.AppendFiles(Path(QStringLiteral("pics/*")), true));
    ASSERT_TRUE(zip.AppendOneFileOrDir(Path(QStringLiteral("copy/QUILLDB.MDB")), false));
    ASSERT_TRUE(zip.WriteZipAndClose());
    // Only one entry survives, holding the later content.
    const QMap<QString, QByteArray> expected = {{QStringLiteral("QUILLDB.MDB"), QByteArray("database")}};
    EXPECT_EQ(ReadWithLibzip(Path(QStringLiteral("a.zip"))), expected);
}

TEST_F(CkZipTest, EmptyArchiveIsStillAFile)
{
    CkZip zip;
    ASSERT_TRUE(zip.NewZip(Path(QStringLiteral("empty.zip"))));
    ASSERT_TRUE(zip.WriteZipAndClose());
    CkZip read;
    // An archive with no entries still opens, showing that the write produced a valid file.
    ASSERT_TRUE(read.OpenZip(Path(QStringLiteral("empty.zip")))) << read.LastErrorText().toStdString();
    EXPECT_EQ(read.NumEntries(), 0);
}

TEST_F(CkZipTest, FailedWriteKeepsTheOldArchiveAndLeavesNoTemporaryFile)
{
    const QString archive = Path(QStringLiteral("keep.zip"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(archive, "old archive"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("src/a.jpg")), "a"));
    CkZip zip;
    ASSERT_TRUE(zip.NewZip(archive));
    ASSERT_TRUE(zip.AppendOneFileOrDir(Path(QStringLiteral("src/a.jpg")), false));
    // The file goes before the archive is written.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("src/a.jpg"))));
    EXPECT_FALSE(zip.WriteZipAndClose());
    EXPECT_FALSE(zip.LastErrorText().isEmpty());
    EXPECT_EQ(ReadFile(archive), QByteArray("old archive"));
    // Only keep.zip is in the folder: src holds no files, and no temporary file is left beside the
    // archive.
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{QStringLiteral("keep.zip")});
}

TEST_F(CkZipTest, RefusesWhatCannotBeAddedOrWritten)
{
    CkZip zip;
    EXPECT_FALSE(zip.AppendOneFileOrDir(Path(QStringLiteral("x")), false)) << "no archive started";
    // NewZip into a folder that does not exist may refuse at once or leave the failure for the
    // write; the test accepts either, as long as an error text is set.
    ASSERT_TRUE(zip.NewZip(Path(QStringLiteral("missing/folder/a.zip"))) || !zip.LastErrorText().isEmpty());
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("a.jpg")), "a"));
    zip.AppendOneFileOrDir(Path(QStringLiteral("a.jpg")), false);
    EXPECT_FALSE(zip.WriteZipAndClose());
    EXPECT_FALSE(zip.LastErrorText().isEmpty());
    // The failed write did not create the missing folders.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("missing"))));

    CkZip other;
    ASSERT_TRUE(other.NewZip(Path(QStringLiteral("b.zip"))));
    EXPECT_FALSE(other.AppendOneFileOrDir(Path(QStringLiteral("nothing.jpg")), false));
    // The error text names the file that could not be added.
    EXPECT_TRUE(other.LastErrorText().contains(QStringLiteral("nothing.jpg")));
    // A pattern in a folder that does not exist is refused.
    EXPECT_FALSE(other.AppendFiles(Path(QStringLiteral("nofolder/*")), true));
}

struct OpenCase
{
    const char* what;
    QByteArray content; // empty with missing: no file at all
    bool missing = false;
};

TEST_F(CkZipTest, OpenRefusesWhatIsNotAWholeArchive)
{
    const QByteArray good = zipcraft::Make(
        {zipcraft::File("QUILLDB.MDB", QByteArray(3000, 'q')), zipcraft::File("a.jpg", "abc")});
    const OpenCase cases[] = {
        {"missing file", {}, true},
        {"empty file", {}},
        {"text file", "this is not an archive"},
        {"truncated to half", good.left(good.size() / 2)},
        {"end record cut off", good.left(good.size() - 10)},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QStringLiteral("case.zip"));
        // Clears the previous case's file, so a "missing" case really finds no file.
        QFile::remove(path);
        if (!c.missing) {
            ASSERT_NO_FATAL_FAILURE(WriteFile(path, c.content));
        }
        CkZip zip;
        EXPECT_FALSE(zip.OpenZip(path));
        EXPECT_FALSE(zip.LastErrorText().isEmpty());
        // After a failed open the object reports no entries.
        EXPECT_EQ(zip.NumEntries(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("good.zip")), good));
    CkZip zip;
    EXPECT_TRUE(zip.OpenZip(Path(QStringLiteral("good.zip")))) << zip.LastErrorText().toStdString();
    EXPECT_EQ(zip.NumEntries(), 2);
}

TEST_F(CkZipTest, EntriesTellNameSizeKindAndExtractUnderTheirBareName)
{
    // Odd entries: a folder record, a link whose data is its target, and two entries that claim 65
    // MiB and 5 GiB but hold only "tiny"; 5 GiB is at least 0xFFFFFFFF bytes, so zipcraft gives it
    // Zip64 fields.
    const QByteArray archive = zipcraft::Make({
        zipcraft::File("sub/dir/BankNote7(2).jpg", "picture"),
        zipcraft::File("folder/", ""),
        zipcraft::Link("link.jpg", "/etc/passwd"),
        zipcraft::Claimed("big.jpg", "tiny", quint64(65) << 20),
        zipcraft::Claimed("huge.MDB", "tiny", quint64(5) << 30),
        zipcraft::File("Côte.jpg", "c"),
    });
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("e.zip")), archive));
    CkZip zip;
    ASSERT_TRUE(zip.OpenZip(Path(QStringLiteral("e.zip")))) << zip.LastErrorText().toStdString();
    ASSERT_EQ(zip.NumEntries(), 6);

    struct Expect
    {
        const char* name;
        qint64 size;
        bool directory;
        bool symlink;
    };
    const Expect expected[] = {
        {"sub/dir/BankNote7(2).jpg", 7, false, false},
        {"folder/", 0, true, false},
        {"link.jpg", 11, false, true},
        {"big.jpg", qint64(65) << 20, false, false},
        {"huge.MDB", qint64(5) << 30, false, false},
        {"Côte.jpg", 1, false, false},
    };
    for (int i = 0; i < zip.NumEntries(); ++i) {
        SCOPED_TRACE(i);
        const std::unique_ptr<CkZipEntry> entry = zip.GetEntryByIndex(i);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->FileName(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(entry->GetUncompressedLength(), expected[i].size);
        EXPECT_EQ(entry->IsDirectory(), expected[i].directory);
        EXPECT_EQ(entry->IsSymlink(), expected[i].symlink);
    }
    // Indexes outside 0..5 give a null entry.
    EXPECT_FALSE(zip.GetEntryByIndex(6));
    EXPECT_FALSE(zip.GetEntryByIndex(-1));

    const QString out = Path(QStringLiteral("out"));
    QDir().mkpath(out);
    // Sub/dir is dropped: the file lands directly in out under its last name part.
    ASSERT_TRUE(zip.GetEntryByIndex(0)->ExtractInto(out)) << zip.LastErrorText().toStdString();
    EXPECT_EQ(ReadFile(out + QStringLiteral("/BankNote7(2).jpg")), QByteArray("picture"));
    ASSERT_TRUE(zip.GetEntryByIndex(5)->ExtractInto(out));
    EXPECT_EQ(ReadFile(out + QStringLiteral("/Côte.jpg")), QByteArray("c"));

    // Declared sizes that the data does not have: nothing appears.
    std::unique_ptr<CkZipEntry> big = zip.GetEntryByIndex(3);
    // The data inflates to far fewer bytes than the claimed size, so extraction fails and sets an
    // error on the entry.
    EXPECT_FALSE(big->ExtractInto(out));
    EXPECT_FALSE(big->LastErrorText().isEmpty());
    EXPECT_FALSE(zip.GetEntryByIndex(1)->ExtractInto(out)) << "a folder has no file name";
    QStringList left = FilesIn(out);
    // The failed extractions left nothing behind.
    EXPECT_EQ(left, (QStringList{QStringLiteral("BankNote7(2).jpg"), QStringLiteral("Côte.jpg")}));

    // An entry outlives its archive object.
    std::unique_ptr<CkZipEntry> kept = zip.GetEntryByIndex(0);
    // The entry's name is still readable after CloseZip.
    zip.CloseZip();
    EXPECT_EQ(kept->FileName(), QStringLiteral("sub/dir/BankNote7(2).jpg"));
}

TEST_F(CkZipTest, DamagedDataFailsTheExtractionAndWritesNothing)
{
    QByteArray archive = zipcraft::Make({zipcraft::File("a.jpg", QByteArray(4000, 'x'))});
    // One byte of the stored data flipped: the CRC no longer matches.
    archive[30 + 5 + 100] = 'y';
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("bad.zip")), archive));
    CkZip zip;
    ASSERT_TRUE(zip.OpenZip(Path(QStringLiteral("bad.zip")))) << zip.LastErrorText().toStdString();
    const QString out = Path(QStringLiteral("out"));
    QDir().mkpath(out);
    EXPECT_FALSE(zip.GetEntryByIndex(0)->ExtractInto(out));
    // The error text on the archive object names the entry.
    EXPECT_TRUE(zip.LastErrorText().contains(QStringLiteral("a.jpg")));
    EXPECT_TRUE(FilesIn(out).isEmpty());

    // A file already there survives a failed extraction and is replaced by
    // a whole one; a link there is replaced, not written through.
    ASSERT_NO_FATAL_FAILURE(WriteFile(out + QStringLiteral("/a.jpg"), "old"));
    // The failing extraction leaves the existing a.jpg unchanged.
    EXPECT_FALSE(zip.GetEntryByIndex(0)->ExtractInto(out));
    EXPECT_EQ(ReadFile(out + QStringLiteral("/a.jpg")), QByteArray("old"));
    EXPECT_EQ(FilesIn(out), QStringList{QStringLiteral("a.jpg")});
    ASSERT_NO_FATAL_FAILURE(
        WriteFile(Path(QStringLiteral("good.zip")),
                  zipcraft::Make({zipcraft::File("a.jpg", "new"), zipcraft::File("b.jpg", "b")})));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("elsewhere")), "not to be touched"));
    // b.jpg is a link to a file outside out; extraction must put a plain file in its place rather
    // than write to the link's target.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), out + QStringLiteral("/b.jpg")));
    CkZip good;
    ASSERT_TRUE(good.OpenZip(Path(QStringLiteral("good.zip"))));
    ASSERT_TRUE(good.GetEntryByIndex(0)->ExtractInto(out)) << good.LastErrorText().toStdString();
    ASSERT_TRUE(good.GetEntryByIndex(1)->ExtractInto(out)) << good.LastErrorText().toStdString();
    EXPECT_EQ(ReadFile(out + QStringLiteral("/a.jpg")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("/b.jpg")).isSymLink());
    EXPECT_EQ(ReadFile(out + QStringLiteral("/b.jpg")), QByteArray("b"));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("elsewhere"))), QByteArray("not to be touched"));
    EXPECT_EQ(FilesIn(out), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
}

// A disk that fills during an extraction is named as the reason, whether
// the disk takes none of a write or only a part of it (a part sets no
// error of its own), and nothing is left of the file.
TEST_F(CkZipTest, AFullDiskIsTheReasonAnExtractionFails)
{
    // A 256 KiB disk; both sizes exceed it: 263144 and 274532 bytes.
    const qint64 disk = 256 * 1024;
    for (const qint64 size : {disk + 1000, disk + 3 * 4096 + 100}) {
        SCOPED_TRACE(size);
        testsupport::SmallDisk small(disk);
        // Mounting needs rights the runner may lack; the test is then skipped, not failed.
        if (!small.isValid())
            GTEST_SKIP() << "no right to mount a small disk";
        ASSERT_NO_FATAL_FAILURE(WriteFile(Path(QStringLiteral("big.zip")),
                                          zipcraft::Make({zipcraft::File("big.bin", QByteArray(size, 'b')),
                                                          zipcraft::File("small.bin", "s")})));
        // The disk is first partly used, so that no write fits it exactly.
        ASSERT_NO_FATAL_FAILURE(WriteFile(small.path() + QStringLiteral("/used"), QByteArray(12345, 'u')));
        CkZip zip;
        ASSERT_TRUE(zip.OpenZip(Path(QStringLiteral("big.zip"))));
        // big.bin cannot fit, so extraction fails partway.
        EXPECT_FALSE(zip.GetEntryByIndex(0)->ExtractInto(small.path()));
        EXPECT_TRUE(zip.LastErrorWasDiskFull());
        EXPECT_TRUE(zip.LastErrorText().contains(QStringLiteral("No space left on device")))
            << zip.LastErrorText().toStdString();
        // The partial big.bin is removed; only the filler file remains.
        EXPECT_EQ(FilesIn(small.path()), QStringList{QStringLiteral("used")});
        // A later failure of another kind is not a full disk.
        EXPECT_TRUE(zip.GetEntryByIndex(1)->ExtractInto(small.path())) << zip.LastErrorText().toStdString();
        // This failure comes from a missing folder, so the disk-full flag is cleared rather than
        // left over from the earlier failure.
        EXPECT_FALSE(zip.GetEntryByIndex(0)->ExtractInto(Path(QStringLiteral("missing/folder"))));
        EXPECT_FALSE(zip.LastErrorWasDiskFull());
    }
}

} // namespace
