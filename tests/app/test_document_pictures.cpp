// A note's picture written or emptied while the list shows thumbnails: the
// list shows the new picture, not the one the file held before.
#include "collection/lists/mdlistview.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/pictures/picturechanges.h"
#include "data/records/collectionitemsset.h"
#include "test_mainframe_fixture.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace frametest {
namespace {

QColor Centre(const QImage& image)
{
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

QImage Solid(Qt::GlobalColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool IsRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

bool IsBlue(const QColor& c)
{
    return c.blue() > 200 && c.red() < 80 && c.green() < 80;
}

// Rows of the list whose thumbnail passes the test.
QList<int> RowsWhere(CMDListView& list, bool (*test)(const QColor&))
{
    QList<int> rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (test(Centre(list.GetCellImage(row))))
            rows << row;
    }
    return rows;
}

class DocumentPictures : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        const QString folder = QDir(home().home()).filePath(QStringLiteral("Pictures"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(theApp().Settings().SetImagesDirectory(folder));
        theApp().Settings().SetShowThumbnails(true);
    }
    void TearDown() override
    {
        theApp().Settings().SetShowThumbnails(false);
        FrameTest::TearDown();
    }

    // Puts a picture (or none) into the note's first slot through the
    // note's own save.
    static void SaveFirstPicture(qint32 noteId, const QImage& picture)
    {
        CCollectionItemsSet note(theApp().Context(), theApp().File().GetDatabase());
        ASSERT_TRUE(note.OpenByID(noteId));
        ASSERT_FALSE(note.IsEOF());
        note.SetImage(1, picture.isNull() ? nullptr : std::make_shared<CImage>(picture), true);
        EXPECT_TRUE(note.SaveImages());
        note.Close();
    }
};

TEST_F(DocumentPictures, AReplacedOrEmptiedPictureIsNotShownFromTheOldThumbnail)
{
    ASSERT_NO_FATAL_FAILURE(SaveFirstPicture(2, Solid(Qt::red)));
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CMDListView* pList = frame->GetActiveListView();
    ASSERT_NE(pList, nullptr);
    ASSERT_TRUE(pList->HasThumbnails());
    const QList<int> redRows = RowsWhere(*pList, IsRed);
    ASSERT_EQ(redRows.size(), 1);
    const int row = redRows.first();

    const struct
    {
        const char* change;
        QImage picture;
        bool (*shown)(const QColor&);
    } cases[] = {
        {"replaced by a blue picture", Solid(Qt::blue), IsBlue},
        {"replaced by a red one again", Solid(Qt::red), IsRed},
        {"emptied", QImage(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_NO_FATAL_FAILURE(SaveFirstPicture(2, c.picture));
        const QColor now = Centre(pList->GetCellImage(row));
        if (c.shown) {
            EXPECT_TRUE(c.shown(now)) << now.name().toStdString();
        } else {
            EXPECT_FALSE(IsRed(now)) << now.name().toStdString();
            EXPECT_FALSE(IsBlue(now)) << now.name().toStdString();
        }
    }
    // The other notes keep what they showed.
    EXPECT_TRUE(RowsWhere(*pList, IsRed).isEmpty());
    EXPECT_TRUE(RowsWhere(*pList, IsBlue).isEmpty());
}

// The document listens to its context while it lives; once it and its
// lists are gone, a picture written is told to no one.
TEST_F(DocumentPictures, APictureWrittenAfterTheDocumentWentCallsNoListener)
{
    CPictureChanges& changes = theApp().Context().PictureChanges();
    const int before = changes.ListenerCount();
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    EXPECT_EQ(changes.ListenerCount(), before + 1);
    frame.reset();
    doc.reset();
    EXPECT_EQ(changes.ListenerCount(), before);
    ASSERT_NO_FATAL_FAILURE(SaveFirstPicture(2, Solid(Qt::blue)));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(theApp().Settings().GetImagesDirectory()).filePath(QStringLiteral("BankNote2(1).jpg"))));
}

} // namespace
} // namespace frametest
