// The catalogue's pictures keep their quality: a JPEG chosen for a type's
// side is written with its own bytes, a picture of another format is
// converted at high quality, and a picture pasted into a value row is
// written at high quality.
#include "catalog/catalogpictures.h"
#include "catalog/picturepages.h"
#include "catalog/typesset.h"
#include "catalog/valueitemsset.h"
#include "support/picturequality.h"
#include "tests/catalog/catalog_fixture.h"
#include "values_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>

using namespace catalogtest;
using testsupport::DetailedPicture;
using testsupport::FileBytes;
using testsupport::Psnr;

namespace {

// This is the lowest Psnr accepted between a written picture and its source; anything at or above
// it counts as high quality.
constexpr double kHighQualityPsnr = 37.0;

} // namespace

class CataloguePictureBytesTest : public CatalogDb
{
};

TEST_F(CataloguePictureBytesTest, ABrowsedPictureKeepsItsBytesOrIsConvertedAtHighQuality)
{
    CTypesSet type(theSession().Context(), Db());
    ASSERT_TRUE(type.OpenType(kIvoryType, false));
    CScanTypePage page(theSession().Context());
    page.SetTypeSet(&type);
    struct Case
    {
        const char* name;
        const char* format;
        int side;
        bool sameBytes;
    };
    // The JPEG rows, on either side, must be copied byte for byte. The PNG row must come out as a
    // JPEG close to the source.
    const Case cases[] = {
        {"incoming/a.jpg", "JPG", 0, true},
        {"incoming/b.png", "PNG", 1, false},
        {"incoming/c.jpg", "JPG", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = QDir(PicturesFolder()).filePath(QString::fromLatin1(c.name));
        QDir().mkpath(QFileInfo(chosen).absolutePath());
        // The source is saved at quality 80, so byte equality can only hold if the file was copied
        // rather than encoded again.
        ASSERT_TRUE(DetailedPicture().save(chosen, c.format, 80));
        // The open-file prompt is answered in advance, so OnBrowse receives this path without any
        // dialog being shown.
        prompts.AnswerOpenFile(chosen);
        page.SetSide(c.side);
        page.OnBrowse();
        // The expected file is worked out from the type's id, country and side, the same way the
        // page names what it writes.
        const QString target =
            catalogpictures::TypePictureFile(theSession().Context(), kIvoryType, type.m_Country, c.side);
        ASSERT_TRUE(QFileInfo::exists(target));
        if (c.sameBytes) {
            EXPECT_EQ(FileBytes(target), FileBytes(chosen));
        } else {
            // The converted file must read back as JPEG content, and its Psnr against the original
            // PNG must reach the threshold.
            QImageReader reader(target);
            EXPECT_EQ(reader.format(), QByteArray("jpeg"));
            EXPECT_GE(Psnr(reader.read(), QImage(chosen)), kHighQualityPsnr);
        }
    }
}

class ValuePictureBytesTest : public ValuesDb
{
};

TEST_F(ValuePictureBytesTest, APastedValueRowPictureIsWrittenAtHighQuality)
{
    // The lowest VarietyID in the dealer storage table is taken. ASSERT_GT stops the test when no
    // positive id comes back.
    const qint32 variety =
        Column(QStringLiteral("SELECT [VarietyID] FROM [%1] ORDER BY [VarietyID]").arg(kDealerStorage))
            .value(0);
    ASSERT_GT(variety, 0);
    CValueItemsSet set(theSession().Context(), Db());
    set.Open(dbOpenDynaset,
             set.GetSelectSQL(kDealerStorage) +
                 QStringLiteral(" WHERE [%1].[VarietyID] = %2").arg(kDealerStorage).arg(variety));
    ASSERT_FALSE(set.IsEOF());
    // The paste reads its picture from the system clipboard, so the clipboard is filled first.
    QGuiApplication::clipboard()->setImage(DetailedPicture());
    ASSERT_TRUE(set.PasteImageFromClipboard());
    const QString path = set.GetVarietyPicturePath(set.m_Country, QStringLiteral(".jpg"));
    ASSERT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    // The comparison is against a newly made DetailedPicture, which only works because it gives
    // the same image each time.
    EXPECT_GE(Psnr(QImage(path), DetailedPicture()), kHighQualityPsnr);
}
