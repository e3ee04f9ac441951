// What an import holds in memory does not grow with the other file: the
// pictures an older file keeps in its notes' rows are staged one by one as
// they are read, and the reference lists are merged a slice at a time.
#include "data/pictures/notepicturename.h"
#include "data/work/keyslices.h"
#include "import_fixture.h"
#include "platform/dao/daoconnection.h"

#include <QBuffer>
#include <QDirIterator>
#include <QList>
#include <algorithm>
#include <malloc.h>
#include <sqlite3.h>

using namespace importtest;

namespace {

constexpr char kNotesStep[] = "Importing Table 'My Collection'";
constexpr char kDealersStep[] = "Importing Table 'Dealers'";

// A packed DIB of a w x h picture: a BMP file without its file header.
QByteArray PackedDib(int w, int h, const QColor& colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bmp.mid(14);
}

// The picture files below the open file's pictures folder, its work
// folders included.
int PictureFilesBelow(const QString& folder)
{
    int files = 0;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
    }
    return files;
}

// The heap this process has in use: what the main arena hands out and the
// blocks mapped on their own.
qint64 HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// Notes at each turn of a step the pictures staged by then, and stops
// the import once stopAt of them are staged.
class StagedPictures : public import::IImportProgress
{
public:
    StagedPictures(QString folder, int stopAt) : m_folder(std::move(folder)), m_stopAt(stopAt) {}
    bool Step(const QString& status) override
    {
        m_step = status;
        return true;
    }
    bool Turn() override
    {
        if (m_step != QLatin1String(kNotesStep))
            return true;
        m_seen << PictureFilesBelow(m_folder);
        return m_seen.last() < m_stopAt;
    }
    QList<int> m_seen;

private:
    QString m_folder;
    int m_stopAt;
    QString m_step;
};

// The heap in use at each turn of the dealers' step, against the heap when
// the step began.
class HeapAtTurns : public import::IImportProgress
{
public:
    bool Step(const QString& status) override
    {
        m_inStep = status == QLatin1String(kDealersStep);
        if (m_inStep)
            m_start = HeapInUse();
        return true;
    }
    bool Turn() override
    {
        if (m_inStep) {
            m_growth = std::max(m_growth, HeapInUse() - m_start);
            ++m_turns;
        }
        return true;
    }
    qint64 m_growth = 0;
    int m_turns = 0;

private:
    bool m_inStep = false;
    qint64 m_start = 0;
};

class ImportMemoryTest : public ImportTest
{
protected:
    // Runs sql on the other file through SQLite itself (a recursive WITH
    // writes many rows at once).
    void ExecOnOther(const char* sql)
    {
        CDaoDatabase other;
        other.Open(m_otherPath, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(other.connection()->handle(), sql, nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        other.Close();
    }
};

// Three notes of the other file hold a picture in their row each: each is
// in the stage before the next is read (a cancel once two are there), and
// the cancel leaves nothing in the pictures folder.
TEST_F(ImportMemoryTest, LegacyPicturesAreStagedAsTheyAreReadAndACancelLeavesNone)
{
    {
        CDaoDatabase other;
        other.Open(m_otherPath, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        CDaoRecordset rs(&other);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [My Collection] WHERE [ID] IN (10, 11, 12)"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            rs.Edit();
            rs.SetFieldValue(QStringLiteral("Bitmap"), COleVariant(PackedDib(64, 48, Qt::darkGreen)));
            rs.Update();
        }
        rs.Close();
        other.Close();
    }
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());

    StagedPictures progress(m_options.imagesFolder, 2);
    EXPECT_THROW(Import(&progress), import::ImportCancelled);
    // One staged, then two, while the notes were still being copied.
    EXPECT_TRUE(progress.m_seen.contains(1)) << progress.m_seen.size();
    EXPECT_TRUE(progress.m_seen.contains(2)) << progress.m_seen.size();
    EXPECT_TRUE(FileContent(m_path) == before);
    EXPECT_EQ(QDir(m_options.imagesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    // Run whole, the three arrive under their notes' new ids.
    ASSERT_NO_THROW(Import());
    // (The older layout's table of the other file has a note 10 as well.)
    for (qint32 old : {10, 11, 12}) {
        const qint32 note = NewId(old, QStringLiteral(" AND [Quantity] = %1").arg(old));
        const QImage picture(notepicture::PathIn(m_options.imagesFolder, note, 1));
        EXPECT_EQ(picture.size(), QSize(64, 48)) << old;
    }
}

// 6,000 dealers with long notes, merged in slices of 64: the heap in use
// between slices stays far below what the list takes, and the names meet
// their matches across slices (without case, asterisks taken out) as a
// merge of the whole list at once would have them.
TEST_F(ImportMemoryTest, AReferenceListIsMergedASliceAtATimeInBoundedMemory)
{
    // Dealers 101 to 6100, each with 3,000 characters of notes (some 36 MB
    // as the program's texts): names "Many <n>", but 150 is "dealer a"
    // (a local name in other case), 160 "Twin" and 5000 "TWIN*".
    ExecOnOther("WITH RECURSIVE n(i) AS (SELECT 101 UNION ALL SELECT i + 1 FROM n WHERE i < 6100) "
                "INSERT INTO Dealers (DealerId, DealerName, Notes) SELECT i, CASE i WHEN 150 THEN 'dealer a' "
                "WHEN 160 THEN 'Twin' WHEN 5000 THEN 'TWIN*' ELSE 'Many ' || i END, "
                "replace(hex(zeroblob(1500)), '0', 'n') FROM n");
    ASSERT_NO_FATAL_FAILURE(AddToOther({
        QStringLiteral(
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId) VALUES (20, 20, 1, 150)"),
        QStringLiteral(
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId) VALUES (21, 21, 1, 160)"),
        QStringLiteral(
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId) VALUES (22, 22, 1, 5000)"),
        QStringLiteral(
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId) VALUES (23, 23, 1, 6100)"),
    }));
    const ScopedSlicePacing slices{SlicePacing{64, 0, 0, 0}};
    HeapAtTurns progress;
    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import(&progress));

    // The heap was looked at between the slices.
    EXPECT_GE(progress.m_turns, 6000 / 64);
    EXPECT_LT(progress.m_growth, qint64(8) << 20);

    const auto dealerOf = [](qint32 oldNote) {
        return Text(
            QStringLiteral("SELECT d.[DealerName] FROM [Dealers] AS d INNER JOIN [My Collection] AS n "
                           "ON n.[DealerId] = d.[DealerId] WHERE n.[ID] = %1")
                .arg(NewId(oldNote)));
    };
    EXPECT_EQ(dealerOf(20), QStringLiteral("Dealer A"));
    EXPECT_EQ(dealerOf(21), QStringLiteral("Twin"));
    EXPECT_EQ(dealerOf(22), QStringLiteral("Twin"));
    EXPECT_EQ(dealerOf(23), QStringLiteral("Many 6100"));
    // The fixture's "New Dealer", and 5,998 of the 6,000 ("dealer a" and
    // "TWIN*" met a name before them).
    EXPECT_EQ(Count(QStringLiteral("Dealers")), 3 + 1 + 5998);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Dealers] WHERE [DealerName] = 'Twin'")), 1);
    EXPECT_EQ(Long(QStringLiteral("SELECT Len([Notes]) FROM [Dealers] WHERE [DealerName] = 'Many 6100'")),
              3000);
}

} // namespace
