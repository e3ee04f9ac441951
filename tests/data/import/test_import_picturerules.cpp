// The other installation's pictures come under the rules a restore keeps:
// a link is followed only inside that folder, and a picture past the
// largest a restore takes is left out; each left out is counted with why.
#include "data/pictures/notepicturename.h"
#include "import_fixture.h"

#include <QFile>
#include <QFileInfo>

using namespace importtest;

namespace {

TEST_F(ImportTest, LinksLeavingTheOtherFolderAndPicturesPastTheLimitAreLeftOutAndCounted)
{
    const QString source = m_otherDir + QStringLiteral("/NoteImages");
    const QString outside = m_otherDir + QStringLiteral("/outside.jpg");
    const QByteArray outsideBytes = WritePicture(outside, Qt::red);
    const QByteArray inside = WritePicture(source + QStringLiteral("/scans/front.jpg"), Qt::blue);
    const QByteArray small = WritePicture(notepicture::PathIn(source, 12, 1), Qt::green);
    // A picture file of the size given (sparse: nothing is written).
    const auto sized = [](const QString& path, qint64 size) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    };
    const qint64 limit = qint64(64) << 20;
    const struct
    {
        qint32 note;
        int number;
        bool copied;
    } cases[] = {
        {10, 1, false}, // a link to a file outside the folder
        {10, 2, false}, // one byte past 64 MB
        {11, 1, true},  // a link to a file inside the folder
        {11, 2, true},  // 64 MB
        {12, 1, true},  // a plain picture
    };
    ASSERT_TRUE(QFile::link(outside, notepicture::PathIn(source, 10, 1)));
    ASSERT_TRUE(sized(notepicture::PathIn(source, 10, 2), limit + 1));
    ASSERT_TRUE(QFile::link(QStringLiteral("scans/front.jpg"), notepicture::PathIn(source, 11, 1)));
    ASSERT_TRUE(sized(notepicture::PathIn(source, 11, 2), limit));

    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    // The new id of a note of the other file's notes table (its older
    // layout's table has a note 10 as well).
    const auto newId = [](qint32 old) { return NewId(old, QStringLiteral(" AND [Quantity] = %1").arg(old)); };
    for (const auto& c : cases) {
        const QString copy = notepicture::PathIn(m_options.imagesFolder, newId(c.note), c.number);
        EXPECT_EQ(QFileInfo::exists(copy), c.copied) << c.note << ' ' << c.number;
        EXPECT_FALSE(QFileInfo(copy).isSymLink()) << c.note << ' ' << c.number;
    }
    EXPECT_EQ(FileBytes(notepicture::PathIn(m_options.imagesFolder, newId(11), 1)), inside);
    EXPECT_EQ(QFileInfo(notepicture::PathIn(m_options.imagesFolder, newId(11), 2)).size(), limit);
    EXPECT_EQ(FileBytes(notepicture::PathIn(m_options.imagesFolder, newId(12), 1)), small);
    const QStringList lines = summary.Text().split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Pictures copied: 3"))) << qPrintable(summary.Text());
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Pictures left out (a link to a file outside the other pictures folder): 1")))
        << qPrintable(summary.Text());
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Pictures left out (larger than 64 MB, the most a restore takes): 1")))
        << qPrintable(summary.Text());
    // Nothing else counted as left out, and the file outside is untouched.
    EXPECT_EQ(summary.picturesSkipped, 0);
    EXPECT_EQ(FileBytes(outside), outsideBytes);
}

} // namespace
