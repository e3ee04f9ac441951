// Catalogue pictures: stems and paths that stay inside the pictures folder,
// the look-up of a variety's side, pictures pasted, browsed and scanned into
// JPEG files, and Clear Bitmap that deletes only the record's own file.
#include "catalog/catalogpictures.h"
#include "catalog/picturepages.h"
#include "catalog/typesset.h"
#include "catalog/valueitemsset.h"
#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/pictures/picturechanges.h"
#include "images/dibview.h"
#include "images/scanner.h"
#include "images/scanstatic.h"
#include "support/catalognumbercases.h"
#include "tests/catalog/catalog_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <functional>

using namespace catalogtest;

namespace {

// The picture a file holds, read as JPEG.
QImage ReadJpeg(const QString& path)
{
    // The format comes from the reader, not the file name. A missing file or a file in another
    // format yields a null image, so the callers' isNull and size checks fail.
    QImageReader reader(path);
    if (reader.format() != "jpeg")
        return {};
    return reader.read();
}

// The set comes back open on a single variety and the caller owns it. For an unknown id it is at
// EOF.
std::unique_ptr<CVarietiesSet> OpenVariety(qint32 varietyId)
{
    auto set = std::make_unique<CVarietiesSet>(theSession().Context(), theSession().File().GetDatabase());
    set->Open(dbOpenDynaset,
              set->GetSelectSQL() + QStringLiteral(" WHERE [Varieties].[VarietyID] = %1").arg(varietyId));
    return set;
}

} // namespace

class CataloguePicturesTest : public CatalogDb
{
};

TEST_F(CataloguePicturesTest, StemsAndPathsStayInsideThePicturesFolder)
{
    const struct
    {
        qint32 variety;
        // Each variety is paired with the stem it is expected to get, including one with an
        // apostrophe and one ending in dots.
        QString stem;
    } cases[] = {
        {kStar, QStringLiteral("FR1234+")},     {kSlash, QStringLiteral("FRA_B")},
        {kDots, QStringLiteral("FR..")},        {kApostrophe, QStringLiteral("PickO'Neil")},
        {kNumberless, QStringLiteral("V1004")},
    };
    // The back's folder must be named after the country exactly as it is written, accent and
    // apostrophe kept.
    const QString country = QStringLiteral("Côte d'Ivoire");
    for (const auto& c : cases) {
        const auto set = OpenVariety(c.variety);
        ASSERT_FALSE(set->IsEOF());
        EXPECT_EQ(set->GetPictureStem(), c.stem);
        // Side 1's suffix puts "(2)" before the .jpg, as the next check shows.
        const QString back = set->GetPictureNames(set->m_Country, catalogpictures::SideSuffix(1));
        EXPECT_EQ(QFileInfo(back).fileName(), c.stem + QStringLiteral("(2).jpg"));
        EXPECT_EQ(QFileInfo(back).dir().dirName(), country);
        EXPECT_TRUE(catalogpictures::IsInsidePicturesFolder(theSession().Context(), back));
        // The stem is recorded for the variety.
        EXPECT_EQ(
            Text(
                QStringLiteral("SELECT [UseGraphic] FROM [Varieties] WHERE [VarietyID] = %1").arg(c.variety)),
            c.stem);
    }
    // Country names that would climb out of the folder are made harmless.
    for (const QString& bad : {QStringLiteral(".."), QStringLiteral("../.."), QStringLiteral("a/../../b")}) {
        // Each hostile country must still give paths inside the pictures folder, for type files
        // and for variety files whose stem is itself "..".
        EXPECT_TRUE(catalogpictures::IsInsidePicturesFolder(
            theSession().Context(), catalogpictures::TypePictureFile(theSession().Context(), 7, bad, 0)))
            << qPrintable(bad);
        EXPECT_TRUE(catalogpictures::IsInsidePicturesFolder(
            theSession().Context(),
            catalogpictures::VarietyPictureFile(theSession().Context(), bad, QStringLiteral(".."), 1)))
            << qPrintable(bad);
    }
    // A path outside the folder is refused by both the check and WritePicture, so nothing is
    // written there.
    EXPECT_FALSE(catalogpictures::IsInsidePicturesFolder(theSession().Context(),
                                                         QStringLiteral("/tmp/elsewhere.jpg")));
    EXPECT_FALSE(catalogpictures::WritePicture(theSession().Context(), NotePicture(20, 10, Qt::red),
                                               QStringLiteral("/tmp/elsewhere.jpg")));
    // An empty stem yields no path at all, rather than a file named by the suffix alone.
    EXPECT_TRUE(catalogpictures::VarietyPictureFile(theSession().Context(), QStringLiteral("X"), QString(), 0)
                    .isEmpty());
}

// The number a variety shows: Friedberg, else Pick, else the catalogue's own.
TEST_F(CataloguePicturesTest, CatalogueNumberFallsBackFromFriedbergToPickToCatalogue)
{
    for (const auto& c : testsupport::kCatalogNumberCases) {
        // The record is made with no database and only its number members are set, so
        // GetCatalogNumber works from those members alone.
        CVarietiesSet variety(theSession().Context(), nullptr);
        variety.m_FRNum = QString::fromUtf8(c.fr);
        variety.m_PickNum = QString::fromUtf8(c.pick);
        variety.m_CatNum = QString::fromUtf8(c.cat);
        EXPECT_EQ(variety.GetCatalogNumber(), QString::fromUtf8(c.expected)) << c.fr << "/" << c.pick;
    }
}

TEST_F(CataloguePicturesTest, AVarietysSideIsFoundByStemThenCountryThenPlaceholder)
{
    const QString country = QStringLiteral("Côte d'Ivoire");
    // found starts true so that the first check proves the call clears it when only the
    // placeholder exists.
    bool found = true;
    QString path =
        theSession().Settings().GetVarietyImagePath(found, country, 0, QStringLiteral("FR1234+"), kIvoryType);
    EXPECT_FALSE(found);
    EXPECT_EQ(path, theSession().Settings().GetImageNotAvailablePath());

    MakePicture(country + QStringLiteral("/.jpg"));
    path =
        theSession().Settings().GetVarietyImagePath(found, country, 1, QStringLiteral("FR1234+"), kIvoryType);
    EXPECT_TRUE(found);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral(".jpg"));

    // The back gets a BMP of its own and the face a JPEG, so side 1 must pick the "(2)" file
    // whatever its extension and never fall back to the face.
    MakePicture(country + QStringLiteral("/FR1234+(2).bmp"));
    MakePicture(country + QStringLiteral("/FR1234+.jpg"));
    path =
        theSession().Settings().GetVarietyImagePath(found, country, 1, QStringLiteral("FR1234+"), kIvoryType);
    EXPECT_TRUE(found);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("FR1234+(2).bmp"))
        << "the back never shows the face";
    path =
        theSession().Settings().GetVarietyImagePath(found, country, 0, QStringLiteral("FR1234+"), kIvoryType);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("FR1234+.jpg"));
    // Without a stem the type's id names the file.
    MakePicture(country + QStringLiteral("/100.jpg"));
    path = theSession().Settings().GetVarietyImagePath(found, country, 0, QString(), kIvoryType);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("100.jpg"));

    // A varieties set gives its own [UseGraphic] and [TypeID].
    const struct
    {
        const char* useGraphic;
        int side;
        const char* file;
        bool found;
    } kSets[] = {
        {"FR1234+", 0, "FR1234+.jpg", true},
        {"FR1234+", 1, "FR1234+(2).bmp", true},
        {"", 0, "100.jpg", true},
        // Only the country's own picture has a back of its own here.
        {"", 1, ".jpg", true},
    };
    // Only the members the lookup needs are set. kSets runs after the files above exist, so an
    // empty stem finds 100.jpg for the face but only the country's picture for the back.
    CVarietiesSet variety(theSession().Context(), nullptr);
    variety.m_TypeID = kIvoryType;
    variety.m_Country = country;
    for (const auto& c : kSets) {
        SCOPED_TRACE(std::string(c.useGraphic) + " side " + std::to_string(c.side));
        variety.m_UseGraphic = QString::fromUtf8(c.useGraphic);
        // found is preset to the opposite of the expected value, so the check proves the call sets
        // it.
        found = !c.found;
        path = variety.GetNoImageName(found, QString(), c.side == 1);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.file));
        // The record's own result must match the settings lookup made with its stem and type, side
        // 1 meaning the back.
        EXPECT_EQ(path, theSession().Settings().GetVarietyImagePath(found, country, c.side,
                                                                    variety.m_UseGraphic, kIvoryType));
    }
}

// A variety whose own pictures are only a back: the picture pane shows the
// type's face, and turned over the variety's own back, for a variety of the
// catalogue and for a row of a value table alike.
TEST_F(CataloguePicturesTest, AVarietyWithOnlyItsOwnBackShowsItsTypesFaceInThePicturePane)
{
    const QString country = QStringLiteral("Côte d'Ivoire");
    // The solid pictures are written at quality 100 so their colours survive JPEG well enough for
    // the near check.
    const auto solid = [&](const QString& name, QRgb rgb) {
        QImage picture(60, 30, QImage::Format_RGB32);
        picture.fill(rgb);
        const QString path = QDir(PicturesFolder()).filePath(country + u'/' + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(picture.save(path, "JPG", 100));
    };
    ASSERT_NO_FATAL_FAILURE(solid(QStringLiteral("100.jpg"), qRgb(200, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(solid(QStringLiteral("V9(2).jpg"), qRgb(0, 0, 200)));
    // Two colours count as near when every channel differs by less than 24.
    const auto near = [](QRgb seen, QRgb wanted) {
        return std::abs(qRed(seen) - qRed(wanted)) < 24 && std::abs(qGreen(seen) - qGreen(wanted)) < 24 &&
               std::abs(qBlue(seen) - qBlue(wanted)) < 24;
    };

    CVarietiesSet variety(theSession().Context(), nullptr);
    CValueItemsSet row(theSession().Context(), nullptr);
    variety.m_TypeID = row.m_TypeID = kIvoryType;
    variety.m_Country = row.m_Country = country;
    variety.m_UseGraphic = row.m_UseGraphic = QStringLiteral("V9");
    // Both records go through the CDisplayRecord base, so the variety and the value row are held
    // to the same behaviour.
    for (CDisplayRecord* pRecord :
         {static_cast<CDisplayRecord*>(&variety), static_cast<CDisplayRecord*>(&row)}) {
        SCOPED_TRACE(pRecord == &variety ? "variety" : "value row");
        bool found = false;
        EXPECT_EQ(QFileInfo(pRecord->GetNoImageName(found, QString(), false)).fileName(), "100.jpg");
        EXPECT_TRUE(found);
        EXPECT_EQ(QFileInfo(pRecord->GetNoImageName(found, QString(), true)).fileName(), "V9(2).jpg");

        CDibView pane;
        pane.resize(200, 150);
        // The pane loads the record's picture. Its centre pixel in the 200 by 150 pane must come
        // from the red face, not from a "No Images" picture.
        pane.OnUpdateHint(1, pRecord, false);
        EXPECT_TRUE(near(pane.grab().toImage().pixel(100, 75), qRgb(200, 0, 0)))
            << "the face shows, not \"No Images\"";
        ASSERT_TRUE(pane.CanTurnOver());
        // Opening at the centre turns the picture over, which is why CanTurnOver is asserted
        // first. The blue back must then show.
        pane.OpenPictureFile(QPoint(100, 75), QStringLiteral("open"));
        EXPECT_TRUE(near(pane.grab().toImage().pixel(100, 75), qRgb(0, 0, 200)));
    }
}

TEST_F(CataloguePicturesTest, PasteBrowseAndScanWriteJpegFilesOfTheType)
{
    CTypesSet type(theSession().Context(), Db());
    ASSERT_TRUE(type.OpenType(kIvoryType, false));
    CScanTypePage page(theSession().Context());
    page.SetTypeSet(&type);
    // The face and back paths are fixed beforehand, and each step reads back the file it should
    // have written.
    const QString face =
        catalogpictures::TypePictureFile(theSession().Context(), kIvoryType, type.m_Country, 0);
    const QString back =
        catalogpictures::TypePictureFile(theSession().Context(), kIvoryType, type.m_Country, 1);

    // Paste.
    QGuiApplication::clipboard()->setImage(NotePicture(160, 80, Qt::darkBlue));
    page.SetSide(0);
    page.OnPaste();
    QImage written = ReadJpeg(face);
    ASSERT_FALSE(written.isNull()) << qPrintable(face);
    // The pasted picture is written at its own size, 160 by 80.
    EXPECT_EQ(written.size(), QSize(160, 80));

    // Browse..., a BMP chosen: written as the JPEG of the side.
    const QString chosen = MakePicture(QStringLiteral("incoming/chosen.bmp"));
    prompts.AnswerOpenFile(chosen);
    page.SetSide(1);
    page.OnBrowse();
    written = ReadJpeg(back);
    ASSERT_FALSE(written.isNull()) << qPrintable(back);
    // The back has the 120 by 60 size that the BMP made by MakePicture is expected to have, so it
    // was converted rather than replaced by something else.
    EXPECT_EQ(written.size(), QSize(120, 60));

    // A scanned picture over the face.
    page.SetSide(0);
    // PackedDib turns the picture into DIB bytes, the form SetScannedImage takes. This scan
    // overwrites the pasted face.
    page.SetScannedImage(PackedDib(NotePicture(90, 45, Qt::darkRed)));
    written = ReadJpeg(face);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(90, 45));
    // A broken DIB writes nothing.
    page.SetScannedImage(QByteArray("not a bitmap"));
    // Bytes that are not a bitmap leave the earlier 90 by 45 face untouched.
    EXPECT_EQ(ReadJpeg(face).size(), QSize(90, 45));
}

TEST_F(CataloguePicturesTest, AScannedPictureOfASelectedVarietyIsNamedByItsStem)
{
    CTypesSet type(theSession().Context(), Db());
    ASSERT_TRUE(type.OpenType(kIvoryType, false));
    CAddCoinPage page(theSession().Context(), Hooks());
    page.SetTypeSet(&type);
    // With a variety selected, the scan is named by that variety's stem and the side 1 suffix, not
    // by the type.
    page.GetList()->SelectVariety(kStar);
    page.SetSide(1);
    page.SetScannedImage(PackedDib(NotePicture(100, 50, Qt::darkGreen)));
    const QString path = catalogpictures::VarietyPictureFile(theSession().Context(), type.m_Country,
                                                             QStringLiteral("FR1234+"), 1);
    EXPECT_EQ(ReadJpeg(path).size(), QSize(100, 50)) << qPrintable(path);
    // VarietyID 1000 is the star variety, whose stem must now be recorded in [UseGraphic].
    EXPECT_EQ(Text(QStringLiteral("SELECT [UseGraphic] FROM [Varieties] WHERE [VarietyID] = 1000")),
              QStringLiteral("FR1234+"));
}

// The varieties list of the page shows a variety's new picture once it is
// scanned, scanned again or cleared, never the thumbnail of the old file.
TEST_F(CataloguePicturesTest, TheVarietiesListShowsEachNewPictureOfTheVariety)
{
    CTypesSet type(theSession().Context(), Db());
    ASSERT_TRUE(type.OpenType(kIvoryType, false));
    CAddCoinPage page(theSession().Context(), Hooks());
    page.SetTypeSet(&type);
    CYearsListCtrl* pList = page.GetList();
    // The image list is created so that rows carry thumbnails for GetCellImage to return.
    pList->CreateImageList();
    pList->SelectVariety(kStar);
    page.SetSide(0);
    // Returns the colour at the centre of the selected row's thumbnail, or an invalid colour when
    // no row is selected or the cell has no image.
    auto centre = [pList] {
        const int row = pList->GetFirstSelectedRow();
        const QImage thumb = row < 0 ? QImage() : pList->GetCellImage(row);
        return thumb.isNull() ? QColor() : thumb.pixelColor(thumb.width() / 2, thumb.height() / 2);
    };
    auto greenish = [](const QColor& c) { return c.green() > 90 && c.red() < 60 && c.blue() < 60; };
    auto reddish = [](const QColor& c) { return c.red() > 90 && c.green() < 60 && c.blue() < 60; };
    // The row starts as neither green nor red, so any match later comes from the new scans.
    ASSERT_FALSE(greenish(centre()));
    ASSERT_FALSE(reddish(centre()));

    page.SetScannedImage(PackedDib(NotePicture(100, 50, Qt::darkGreen)));
    EXPECT_TRUE(greenish(centre())) << centre().name().toStdString();
    // This second scan writes over the same file, so the red check proves the thumbnail was made
    // again rather than kept from the first scan.
    page.SetScannedImage(PackedDib(NotePicture(100, 50, Qt::darkRed)));
    EXPECT_TRUE(reddish(centre())) << centre().name().toStdString();
    // The page is shown its current picture before clearing, because clearing works from what the
    // page shows.
    page.ShowCurrentPicture();
    page.OnClearBitmap();
    EXPECT_FALSE(QFileInfo::exists(catalogpictures::VarietyPictureFile(theSession().Context(), type.m_Country,
                                                                       QStringLiteral("FR1234+"), 0)));
    EXPECT_FALSE(reddish(centre())) << centre().name().toStdString();
    EXPECT_FALSE(greenish(centre())) << centre().name().toStdString();
}

TEST_F(CataloguePicturesTest, ClearBitmapDeletesOnlyTheRecordsOwnFile)
{
    const QString country = QStringLiteral("Côte d'Ivoire");
    const QString placeholder = theSession().Settings().GetImageNotAvailablePath();
    // The placeholder and the country's picture are made inside the folder, so a wrong deletion of
    // either would show in the checks below.
    MakePicture(QFileInfo(placeholder).fileName());
    const QString countryPicture = MakePicture(country + QStringLiteral("/.jpg"));

    CTypesSet type(theSession().Context(), Db());
    ASSERT_TRUE(type.OpenType(kIvoryType, false));
    CScanTypePage page(theSession().Context());
    page.SetTypeSet(&type);
    // A fallback shown (the country's picture): nothing deleted.
    page.SetSide(0);
    // With no own face yet, the page shows the country's picture, and clearing must leave that
    // file alone.
    page.ShowCurrentPicture();
    page.OnClearBitmap();
    EXPECT_TRUE(QFileInfo::exists(countryPicture));
    // The own file of the side goes, the other side stays.
    const QString face = MakePicture(country + QStringLiteral("/100.jpg"));
    const QString back = MakePicture(country + QStringLiteral("/100(2).jpg"));
    // The page is shown again after 100.jpg and 100(2).jpg appear, so it now shows the type's own
    // face and clearing deletes just that file.
    page.ShowCurrentPicture();
    page.OnClearBitmap();
    EXPECT_FALSE(QFileInfo::exists(face));
    EXPECT_TRUE(QFileInfo::exists(back));
    EXPECT_TRUE(QFileInfo::exists(countryPicture));
    EXPECT_TRUE(QFileInfo::exists(placeholder));

    // A variety whose stem another variety of the country names: the file
    // stays, and only this variety's stem is emptied.
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("UPDATE [Varieties] SET [UseGraphic] = 'FR1234+' WHERE [VarietyID] IN (1000, 1001)")));
    const QString shared = MakePicture(country + QStringLiteral("/FR1234+.jpg"));
    CAddCoinPage varieties(theSession().Context(), Hooks());
    varieties.SetTypeSet(&type);
    varieties.GetList()->SelectVariety(kSlash);
    varieties.SetSide(0);
    // Clearing the slash variety (1001) only empties its stem, because variety 1000 still names
    // the file.
    varieties.OnClearBitmap();
    EXPECT_TRUE(QFileInfo::exists(shared));
    EXPECT_EQ(Text(QStringLiteral("SELECT [UseGraphic] FROM [Varieties] WHERE [VarietyID] = 1001")),
              QString());
    EXPECT_EQ(Text(QStringLiteral("SELECT [UseGraphic] FROM [Varieties] WHERE [VarietyID] = 1000")),
              QStringLiteral("FR1234+"));
    // Now the star variety alone names it: its file goes.
    varieties.GetList()->SelectVariety(kStar);
    // The star variety is now the only one naming FR1234+, so clearing it deletes the shared file.
    varieties.OnClearBitmap();
    EXPECT_FALSE(QFileInfo::exists(shared));
    // A variety showing the placeholder deletes nothing.
    varieties.GetList()->SelectVariety(kDots);
    varieties.OnClearBitmap();
    EXPECT_TRUE(QFileInfo::exists(placeholder));
    EXPECT_TRUE(QFileInfo::exists(countryPicture));
}

// The window's scanner commands as a page sees them: who asked last and
// from which window, forgotten when the page goes.
class PageScanner : public IScannerCommands
{
public:
    // Records which receiver and window asked last and reports success, without scanning anything.
    bool TwainAcquire(IScannedImageReceiver* pReceiver, QWidget* pWindow) override
    {
        receiver = pReceiver;
        window = pWindow;
        return true;
    }
    // Counts the calls, so the test can tell which page's scanner was asked.
    bool TwainSelectSource() override
    {
        ++selections;
        return true;
    }
    int GetTwainState() const override { return state; }
    // The receiver is cleared only when the one forgetting is the one recorded, so a page going
    // away cannot drop another page's request.
    void ForgetScanReceiver(IScannedImageReceiver* pReceiver) override
    {
        if (receiver == pReceiver)
            receiver = nullptr;
    }

    IScannedImageReceiver* receiver = nullptr;
    QWidget* window = nullptr;
    int selections = 0;
    int state = 1;
};

// A page asks the scanner it was made with for pictures, and that scanner
// forgets the page when it goes; another page's scanner is never touched.
TEST_F(CataloguePicturesTest, EachPageAcquiresFromTheScannerItWasMadeWith)
{
    // Both pages live in the inner block, so their destructors run before the final checks.
    PageScanner first;
    PageScanner second;
    {
        CScanTypePage one(theSession().Context(), &first);
        // The scanner is passed in as the first member of CatalogHooks.
        CAddCoinPage two(theSession().Context(), CatalogHooks{&second, {}});
        one.OnAcquire();
        EXPECT_EQ(first.receiver, static_cast<IScannedImageReceiver*>(&one));
        // The window given to the scanner is the page's own window().
        EXPECT_EQ(first.window, one.window());
        EXPECT_EQ(second.receiver, nullptr);
        two.OnAcquire();
        EXPECT_EQ(second.receiver, static_cast<IScannedImageReceiver*>(&two));
        EXPECT_EQ(first.receiver, static_cast<IScannedImageReceiver*>(&one));
        two.OnSelectSource();
        EXPECT_EQ(second.selections, 1);
        EXPECT_EQ(first.selections, 0);
        // A page made without a scanner asks none.
        CScanTypePage none(theSession().Context());
        none.OnAcquire();
        none.OnSelectSource();
        EXPECT_EQ(first.receiver, static_cast<IScannedImageReceiver*>(&one));
        EXPECT_EQ(second.receiver, static_cast<IScannedImageReceiver*>(&two));
        EXPECT_EQ(first.selections + second.selections, 1);
    }
    // Leaving the block destroyed both pages, and each one made its own scanner forget it.
    EXPECT_EQ(first.receiver, nullptr);
    EXPECT_EQ(second.receiver, nullptr);
}

// Every picture file written or deleted here is told, so that lists make
// their thumbnails again; a write refused or nothing to delete tells nothing.
TEST_F(CataloguePicturesTest, WritesAndDeletionsAreToldToTheLists)
{
    CPictureChanges& changes = theSession().Context().PictureChanges();
    int told = 0;
    // Each notice bumps told. The subscription is held for the whole test.
    const CPictureChanges::CSubscription listening = changes.Subscribe([&told] { ++told; });
    const QString country = QStringLiteral("Côte d'Ivoire");
    const QString face = catalogpictures::TypePictureFile(theSession().Context(), kIvoryType, country, 0);
    const QImage picture = NotePicture(30, 20, Qt::darkCyan);
    const struct
    {
        const char* step;
        std::function<bool()> run;
        bool result;
        // toldAfter is the running total after the step, not the count for that step alone.
        int toldAfter;
    } steps[] = {
        {"write the face",
         [&] { return catalogpictures::WritePicture(theSession().Context(), picture, face); }, true, 1},
        {"write it again",
         [&] { return catalogpictures::WritePicture(theSession().Context(), picture, face); }, true, 2},
        {"an empty picture",
         [&] { return catalogpictures::WritePicture(theSession().Context(), QImage(), face); }, false, 2},
        {"outside the folder",
         [&] {
             // A path outside the pictures folder is refused and tells nothing.
             return catalogpictures::WritePicture(theSession().Context(), picture,
                                                  QStringLiteral("/tmp/x.jpg"));
         },
         false, 2},
        {"clear the face",
         [&] { return catalogpictures::ClearTypePicture(theSession().Context(), kIvoryType, country, 0); },
         true, 3},
        {"clear it again",
         [&] { return catalogpictures::ClearTypePicture(theSession().Context(), kIvoryType, country, 0); },
         true, 3},
    };
    // The steps run in order and depend on each other. Clearing again succeeds but tells nothing,
    // because the face is already gone.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(s.run(), s.result);
        EXPECT_EQ(told, s.toldAfter);
    }
    // The first clear removed the face, and the refused writes never brought it back.
    EXPECT_FALSE(QFileInfo::exists(face));
}
