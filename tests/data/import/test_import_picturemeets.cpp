// Pictures of the other installation that meet: a note whose row still holds
// a picture while the other pictures folder has a file of the same number
// (the folder's file is taken, the row's picture counted as left out), and
// links into a sibling folder whose name starts as the pictures folder's
// does (left out as leaving the folder).
#include "data/pictures/notepicturename.h"
#include "import_fixture.h"
#include "platform/dao/daorecordset.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace importtest;

namespace {

// A packed 2x2 24-bit DIB (header, no colour table, rows padded to 4 bytes).
QByteArray PackedDib()
{
    QByteArray dib(40, '\0');
    const auto put32 = [&dib](int at, quint32 v) {
        for (int b = 0; b < 4; ++b)
            dib[at + b] = char((v >> (8 * b)) & 0xff);
    };
    put32(0, 40);
    put32(4, 2);
    put32(8, 2);
    dib[12] = 1;
    dib[14] = 24;
    put32(20, 16);
    dib.append(QByteArray(16, char(0x80)));
    return dib;
}

} // namespace

TEST_F(ImportTest, TheFoldersFileWinsOverThePictureTheRowHolds)
{
    // The new id of a note of the other file's notes table (whose Quantity
    // is its old id).
    const auto NewNoteId = [](qint32 old) {
        return NewId(old, QStringLiteral(" AND [Quantity] = %1").arg(old));
    };
    {
        CDaoDatabase other;
        other.Open(m_otherPath, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        // Note 12 has both a picture in its row and a file; note 13 only the
        // picture in its row.
        for (const qint32 note : {12, 13}) {
            CDaoRecordset rs(&other);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [My Collection] WHERE [ID] = %1").arg(note));
            ASSERT_FALSE(rs.IsEOF());
            rs.Edit();
            rs.SetFieldValue(QStringLiteral("Bitmap"), COleVariant(PackedDib()));
            rs.Update();
            rs.Close();
        }
        other.Close();
    }
    const QString source = m_otherDir + QStringLiteral("/NoteImages");
    const QByteArray folderFile = WritePicture(notepicture::PathIn(source, 12, 1), Qt::green);

    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    const QString taken = notepicture::PathIn(m_options.imagesFolder, NewNoteId(12), 1);
    EXPECT_EQ(FileBytes(taken), folderFile);
    // The row's picture of the note without a file is a picture file too.
    EXPECT_EQ(QImage(notepicture::PathIn(m_options.imagesFolder, NewNoteId(13), 1)).size(), QSize(2, 2));
    EXPECT_EQ(summary.picturesCopied, 2);
    EXPECT_EQ(summary.picturesSkipped, 1);
    const QStringList lines = summary.Text().split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Pictures copied: 2"))) << qPrintable(summary.Text());
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Pictures left out (a file of that name exists or it could not be "
                                      "read): 1")))
        << qPrintable(summary.Text());
}

TEST_F(ImportTest, LinksIntoASiblingFolderOfTheSameStartAreLeftOutAndCounted)
{
    const auto NewNoteId = [](qint32 old) {
        return NewId(old, QStringLiteral(" AND [Quantity] = %1").arg(old));
    };
    const QString source = m_otherDir + QStringLiteral("/NoteImages");
    QDir().mkpath(source);
    const QByteArray sibling = WritePicture(m_otherDir + QStringLiteral("/NoteImages2/front.jpg"), Qt::red);
    const QByteArray old = WritePicture(m_otherDir + QStringLiteral("/NoteImages.old/front.jpg"), Qt::blue);
    const QByteArray inside = WritePicture(source + QStringLiteral("/scans/front.jpg"), Qt::green);
    ASSERT_TRUE(QFile::link(QStringLiteral("../NoteImages2/front.jpg"), notepicture::PathIn(source, 10, 1)));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("../NoteImages.old/front.jpg"), notepicture::PathIn(source, 11, 1)));
    ASSERT_TRUE(QFile::link(QStringLiteral("scans/front.jpg"), notepicture::PathIn(source, 12, 1)));

    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    EXPECT_FALSE(QFileInfo::exists(notepicture::PathIn(m_options.imagesFolder, NewNoteId(10), 1)));
    EXPECT_FALSE(QFileInfo::exists(notepicture::PathIn(m_options.imagesFolder, NewNoteId(11), 1)));
    EXPECT_EQ(FileBytes(notepicture::PathIn(m_options.imagesFolder, NewNoteId(12), 1)), inside);
    EXPECT_EQ(summary.picturesLinkedOut, 2);
    EXPECT_EQ(summary.picturesCopied, 1);
    const QStringList lines = summary.Text().split(u'\n');
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Pictures left out (a link to a file outside the other pictures folder): 2")))
        << qPrintable(summary.Text());
    // The files the links led to are untouched.
    EXPECT_EQ(FileBytes(m_otherDir + QStringLiteral("/NoteImages2/front.jpg")), sibling);
    EXPECT_EQ(FileBytes(m_otherDir + QStringLiteral("/NoteImages.old/front.jpg")), old);
}
