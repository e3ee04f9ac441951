/*
 * Tests where the program places its folders and how it finds pictures, each run inside a
 * temporary home so every path is built under that home's documents folder. The ProgramFolders
 * tests start a TestSession and check the database path, the data, product, layout, pictures,
 * catalogue and exports folders, and whether they get made on disk. Scripted prompts check that
 * folder creation asks nothing, or shows exactly one "mkdir failed" message when a plain file is
 * in the way. CatalogPictures creates empty files under Marrowdale/Images and traces the lookup's
 * fallback order, letter case, accents and names that try to leave that folder. The last tests
 * check the path-part sanitiser and the two rectangle-fitting helpers.
 */
#include "data/context/appcontext.h"
#include "data/pictures/notepicturename.h"
#include "data/pictures/pictures.h"
#include "data/session/folders.h"
#include "platform/ui/scriptedprompts.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/data/appsettings_access.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <gtest/gtest.h>

namespace {

using testsupport::TempHome;

// Docs() is the documents folder of the temporary home, so every expected path below is rooted
// there and not in the real user's profile.
class ProgramFolders : public TempHome
{
protected:
    QString Docs() { return home().documentsDir(); }
};

// With no data folder stored, the database sits at Marrowdale/Data/QUILLDB.MDB below documents,
// and the data folder itself is reported with a trailing separator.
TEST_F(ProgramFolders, EmptyDataFolderGivesTheDefaultDatabasePath)
{
    TestSession app;
    EXPECT_EQ(app.File().GetDatabasePath(), Docs() + QStringLiteral("/Marrowdale/Data/QUILLDB.MDB"));
    EXPECT_EQ(CAppSettingsTestAccess::DataDir(app.Settings()), Docs() + QStringLiteral("/Marrowdale/Data/"));
}

// A stored folder without a trailing slash is given exactly one; asking for the database path a
// second time, after DataDir has been read, still gives a single separator.
TEST_F(ProgramFolders, StoredDataFolderGetsItsSeparatorOnce)
{
    TestSession app;
    const QString coll = home().home() + QStringLiteral("/Coll");
    CAppSettingsTestAccess::SetDataDir(app.Settings(), coll);
    EXPECT_EQ(app.File().GetDatabasePath(), coll + QStringLiteral("/QUILLDB.MDB"));
    EXPECT_EQ(CAppSettingsTestAccess::DataDir(app.Settings()), coll + u'/');
    EXPECT_EQ(app.File().GetDatabasePath(), coll + QStringLiteral("/QUILLDB.MDB"));
}

TEST_F(ProgramFolders, ProductFolderIsCreatedWithItsSubFolder)
{
    // No answers are scripted, so any prompt during folder creation would leave Satisfied() false
    // at the end of the test.
    ScopedScriptedPrompts prompts; // nothing may be asked
    TestSession app;
    // An empty sub-folder name gives the product root itself, made on disk and ending in a
    // separator.
    const QString root = GetProductFolder(QString());
    EXPECT_EQ(root, Docs() + QStringLiteral("/Marrowdale/"));
    EXPECT_TRUE(QFileInfo(root).isDir());

    const QString backup = GetProductFolder(QStringLiteral("Backup"));
    EXPECT_EQ(backup, Docs() + QStringLiteral("/Marrowdale/Backup/"));
    EXPECT_TRUE(QFileInfo(backup).isDir());
    EXPECT_TRUE(prompts.Satisfied());
}

// The layout's folders are made where the layout names them; a pictures
// folder that is set is taken as it is, made or not.
TEST_F(ProgramFolders, LayoutFoldersAreMadeAndASetPicturesFolderIsKept)
{
    TestSession app;
    const QString data = DefaultInstallationFolder(InstallationPart::Data);
    EXPECT_EQ(data, Docs() + QStringLiteral("/Marrowdale/Data/"));
    EXPECT_TRUE(QFileInfo(data).isDir());
    // An empty setting falls back to Marrowdale/NoteImages/, which is created; a set folder (466)
    // is returned as given and is not made (467).
    const QString pictures = PicturesFolderOrDefault(QString());
    EXPECT_EQ(pictures, Docs() + QStringLiteral("/Marrowdale/NoteImages/"));
    EXPECT_TRUE(QFileInfo(pictures).isDir());
    const QString set = home().home() + QStringLiteral("/Elsewhere/Pictures");
    EXPECT_EQ(PicturesFolderOrDefault(set), set);
    EXPECT_FALSE(QFileInfo::exists(set));
}

// On a first run the Marrowdale folder does not exist yet, so asking for Data must create both
// levels of the chain.
TEST_F(ProgramFolders, SubFolderOnAFirstRunCreatesTheWholeChain)
{
    ScopedScriptedPrompts prompts;
    ASSERT_FALSE(QFileInfo::exists(Docs() + QStringLiteral("/Marrowdale")));
    TestSession app;
    const QString data = GetProductFolder(QStringLiteral("Data"));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(prompts.Satisfied());
}

// A plain file named Marrowdale blocks mkpath; the one scripted message with the text "mkdir
// failed" is answered with IDOK, and the path is still returned as if the folder existed.
TEST_F(ProgramFolders, FolderThatCannotBeMadeSaysMkdirFailed)
{
    // A plain file where the product folder belongs.
    QFile blocker(Docs() + QStringLiteral("/Marrowdale"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("mkdir failed"));
    TestSession app;
    EXPECT_EQ(GetProductFolder(QStringLiteral("Backup")), Docs() + QStringLiteral("/Marrowdale/Backup/"));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(ProgramFolders, CatalogImagesFolderDefaultAndStored)
{
    TestSession app;
    EXPECT_EQ(app.Settings().GetCatalogImagesFolder(), Docs() + QStringLiteral("/Marrowdale/Images/"));
    EXPECT_EQ(app.Settings().GetImageNotAvailablePath(),
              Docs() + QStringLiteral("/Marrowdale/Images/ImageNotAvailable.jpg"));

    // Stored without a trailing slash; the getter appends one, while the raw stored value (503)
    // stays unchanged.
    CAppSettingsTestAccess::SetCatalogImagesDir(app.Settings(), QStringLiteral("/srv/pictures"));
    EXPECT_EQ(app.Settings().GetCatalogImagesFolder(), QStringLiteral("/srv/pictures/"));
    // The stored value itself is left as it was.
    EXPECT_EQ(CAppSettingsTestAccess::CatalogImagesDir(app.Settings()), QStringLiteral("/srv/pictures"));
}

TEST_F(ProgramFolders, ExportsFolderIsSetAndCreated)
{
    TestSession app;
    app.Settings().InitExportsFolder();
    // Unlike the other folders, the exports folder is expected with no trailing separator.
    EXPECT_EQ(app.Settings().GetExportsFolder(), Docs() + QStringLiteral("/Marrowdale Exports"));
    EXPECT_TRUE(QFileInfo(app.Settings().GetExportsFolder()).isDir());
}

// Each session's context reads that session's folders and
// switches, never another's, and a change made through either is seen by both.
TEST_F(ProgramFolders, EachContextReadsItsOwnApplicationsSettings)
{
    TestSession first;
    TestSession second;
    first.Settings().UseImagesDirectory(QStringLiteral("/first/pictures/"));
    second.Settings().UseImagesDirectory(QStringLiteral("/second/pictures/"));
    first.Context().Settings().SetExportsFolder(QStringLiteral("/first/exports"));
    first.Settings().SetShowThumbnails(false);

    // The context hands out the very same settings object as its session, which is why a change
    // through either is seen by both.
    EXPECT_EQ(&first.Context().Settings(), &first.Settings());
    EXPECT_EQ(first.Context().Settings().GetImagesDirectory(), QStringLiteral("/first/pictures/"));
    EXPECT_EQ(second.Context().Settings().GetImagesDirectory(), QStringLiteral("/second/pictures/"));
    EXPECT_EQ(first.Settings().GetExportsFolder(), QStringLiteral("/first/exports"));
    EXPECT_EQ(first.Context().ExportsFolder(), QStringLiteral("/first/exports"));
    // Only the first session set an exports folder, so the second reads an empty one.
    EXPECT_EQ(second.Context().ExportsFolder(), QString());
    EXPECT_FALSE(first.Context().ShowThumbnails());
    EXPECT_TRUE(second.Context().ShowThumbnails());
    // Worked example: folder "/first/pictures/", note 7, picture 2 gives "BankNote7(2).jpg" joined
    // directly onto the folder, which already ends in a slash.
    EXPECT_EQ(notepicture::PathIn(first.Settings().GetImagesDirectory(), 7, 2),
              QStringLiteral("/first/pictures/BankNote7(2).jpg"));
}

TEST(ProgramFolder, IsTheExecutablesFolderWithoutSeparator)
{
    const QString folder = GetProgramFolder();
    // The program folder matches Qt's application directory, which carries no trailing slash.
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath());
    EXPECT_FALSE(folder.endsWith(u'/'));
}

// Catalogue pictures below documents/Marrowdale/Images.
class CatalogPictures : public TempHome
{
protected:
    // The base SetUp runs first so that home() is ready before the Images root is built and made.
    void SetUp() override
    {
        TempHome::SetUp();
        m_root = home().documentsDir() + QStringLiteral("/Marrowdale/Images/");
        ASSERT_TRUE(QDir().mkpath(m_root));
    }
    // Makes an empty file plus any missing parent folders; an empty file is enough for the lookup,
    // which the cases below show goes by presence on disk.
    void Touch(const QString& relative)
    {
        const QString path = m_root + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString Root() const { return m_root; }
    QString Placeholder() const { return m_root + QStringLiteral("ImageNotAvailable.jpg"); }

    TestSession m_app;

private:
    QString m_root;
};

TEST_F(CatalogPictures, FallbackChainByNumber)
{
    struct Case
    {
        const char* name;
        QStringList files;
        bool reverse;
        // An empty string means no picture should be found and the ImageNotAvailable placeholder
        // is expected.
        const char* expected; // relative to the root; empty: placeholder
    };
    // The rows trace the order: front tries N.jpg, then N.bmp, then the folder's ".jpg"; back
    // tries N(2).jpg, then N.bmp, then "(2).jpg", and never falls back to the front ".jpg" or to
    // N.jpg.
    const Case cases[] = {
        {"FrontJpg", {"Mexico/12.jpg", "Mexico/12.bmp", "Mexico/.jpg"}, false, "Mexico/12.jpg"},
        {"BackJpg", {"Mexico/12(2).jpg", "Mexico/12.jpg", "Mexico/12.bmp"}, true, "Mexico/12(2).jpg"},
        {"BackFallsToBmp", {"Mexico/12.jpg", "Mexico/12.bmp"}, true, "Mexico/12.bmp"},
        {"OnlyBmpFront", {"Mexico/12.bmp"}, false, "Mexico/12.bmp"},
        {"OnlyBmpBack", {"Mexico/12.bmp"}, true, "Mexico/12.bmp"},
        {"CountryPictureFront", {"Mexico/.jpg", "Mexico/(2).jpg"}, false, "Mexico/.jpg"},
        {"CountryPictureBack", {"Mexico/.jpg", "Mexico/(2).jpg"}, true, "Mexico/(2).jpg"},
        {"BackHasNoFrontCountryFallback", {"Mexico/.jpg"}, true, ""},
        {"OtherNumberIsNotUsed", {"Mexico/13.jpg", "Mexico/120.jpg"}, false, ""},
        {"OtherCountryIsNotUsed", {"Peru/12.jpg"}, false, ""},
        {"NothingThere", {}, false, ""},
        {"FolderNamedLikeAPictureIsNoPicture", {"Mexico/12.jpg/keep"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty Images root so files from an earlier row cannot satisfy a
        // later one.
        QDir(Root()).removeRecursively();
        QDir().mkpath(Root());
        for (const QString& f : c.files)
            Touch(f);
        // found starts as the opposite of the expected outcome, so the check only passes if the
        // call itself sets found both to true and to false.
        bool found = !QString::fromLatin1(c.expected).isEmpty() ? false : true;
        const QString path =
            m_app.Settings().GetCatalogImagePath(found, 12, c.reverse, QStringLiteral("Mexico"));
        if (QString::fromLatin1(c.expected).isEmpty()) {
            EXPECT_FALSE(found);
            EXPECT_EQ(path, Placeholder());
        } else {
            EXPECT_TRUE(found);
            EXPECT_EQ(path, Root() + QString::fromLatin1(c.expected));
        }
    }
}

// With only the folder picture "Mexico/.jpg" present, the back lookup by name returns it; once
// Eagle(2).jpg and Eagle.bmp exist, the back takes Eagle(2).jpg and the front, having no
// Eagle.jpg, takes Eagle.bmp.
TEST_F(CatalogPictures, ByNameUsesTheFolderPictureForBothSides)
{
    Touch(QStringLiteral("Mexico/.jpg"));
    bool found = false;
    EXPECT_EQ(m_app.Settings().GetCatalogImagePathByName(found, QStringLiteral("Mexico"),
                                                         QStringLiteral("Eagle"), true),
              Root() + QStringLiteral("Mexico/.jpg"));
    EXPECT_TRUE(found);

    Touch(QStringLiteral("Mexico/Eagle(2).jpg"));
    Touch(QStringLiteral("Mexico/Eagle.bmp"));
    EXPECT_EQ(m_app.Settings().GetCatalogImagePathByName(found, QStringLiteral("Mexico"),
                                                         QStringLiteral("Eagle"), true),
              Root() + QStringLiteral("Mexico/Eagle(2).jpg"));
    EXPECT_EQ(m_app.Settings().GetCatalogImagePathByName(found, QStringLiteral("Mexico"),
                                                         QStringLiteral("Eagle"), false),
              Root() + QStringLiteral("Mexico/Eagle.bmp"));
    EXPECT_TRUE(found);
}

TEST_F(CatalogPictures, CountryWithApostropheAndAccent)
{
    Touch(QStringLiteral("Côte d'Ivoire/7.jpg"));
    bool found = false;
    EXPECT_EQ(m_app.Settings().GetCatalogImagePath(found, 7, false, QStringLiteral("Côte d'Ivoire")),
              Root() + QStringLiteral("Côte d'Ivoire/7.jpg"));
    EXPECT_TRUE(found);
}

// The country "MEXICO" and extension ".JPG" differ in case from the request, yet the file is found
// and the path keeps the spelling on disk.
TEST_F(CatalogPictures, LetterCaseOfNamesIsForgiven)
{
    Touch(QStringLiteral("Mexico/12.JPG"));
    bool found = false;
    EXPECT_EQ(m_app.Settings().GetCatalogImagePath(found, 12, false, QStringLiteral("MEXICO")),
              Root() + QStringLiteral("Mexico/12.JPG"));
    EXPECT_TRUE(found);
}

TEST_F(CatalogPictures, NamesFromTheDatabaseCannotLeaveThePicturesFolder)
{
    // Pictures outside the catalogue folder that a crafted name would reach.
    const QString marrowdale = home().documentsDir() + QStringLiteral("/Marrowdale/");
    // Decoy pictures are placed in Marrowdale, outside Images, at the spots that the crafted
    // folder and stem names below would reach.
    for (const QString& f : {QStringLiteral("12.jpg"), QStringLiteral("Secret/12.jpg"),
                             QStringLiteral("Secret.jpg"), QStringLiteral("Secret/Eagle.jpg")}) {
        QDir().mkpath(QFileInfo(marrowdale + f).absolutePath());
        QFile file(marrowdale + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // This file is inside the root, yet the folder name "a/b" must not reach it: a separator
    // inside a name is not followed.
    Touch(QStringLiteral("a/b/12.jpg"));

    const struct
    {
        const char* folder;
        const char* stem;
    } cases[] = {{"..", "12"},       {"../Secret", "12"}, {"../", "Secret"},   {"", "../Secret"},
                 {"a/b", "12"},      {"a\\b", "12"},      {"Secret", "../12"}, {"..", "Secret/Eagle"},
                 {"/etc", "passwd"}, {".", "../12"}};
    for (const auto& c : cases) {
        // found starts true so that each case proves the call cleared it and fell back to the
        // placeholder.
        bool found = true;
        const QString path = m_app.Settings().GetCatalogImagePathByName(found, QString::fromUtf8(c.folder),
                                                                        QString::fromUtf8(c.stem), false);
        EXPECT_FALSE(found) << c.folder << " / " << c.stem << " -> " << qPrintable(path);
        EXPECT_EQ(path, Placeholder());
    }
}

// Every separator, reserved character and control character becomes one underscore; dots are
// replaced only when the whole name is "." or "..", so "../x" keeps its dots and "St. Lucia" is
// unchanged.
TEST(SafePathComponent, ReplacesSeparatorsReservedAndDotNames)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"Mexico", "Mexico"},
                 {"Côte d'Ivoire", "Côte d'Ivoire"},
                 {"../x", ".._x"},
                 {"..", "__"},
                 {".", "_"},
                 {"a/b\\c", "a_b_c"},
                 {"Mex?co*", "Mex_co_"},
                 {"<a>:\"b\"|", "_a___b__"},
                 {"tab\there", "tab_here"},
                 {"St. Lucia", "St. Lucia"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(SafePathComponent(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Worked example: a 200x100 picture in a 100x100 rectangle becomes 100x50, and the spare 50 pixels
// are split 25 above and 25 below.
TEST(FitRectToAspect, LetterBoxesIntoTheRectangle)
{
    const struct
    {
        int w, h;
        QRect rect;
        QRect expected;
    } cases[] = {
        {200, 100, QRect(0, 0, 100, 100), QRect(0, 25, 100, 50)},
        {100, 200, QRect(0, 0, 100, 100), QRect(25, 0, 50, 100)},
        {100, 100, QRect(10, 20, 100, 100), QRect(10, 20, 100, 100)},
        {300, 100, QRect(5, 5, 90, 61), QRect(5, 20, 90, 31)},  // odd difference: halves rounded towards zero
        {200, 100, QRect(0, 0, 100, 0), QRect(0, 0, 100, 0)},   // empty rectangle height: unchanged
        {200, 0, QRect(0, 0, 100, 100), QRect(0, 0, 100, 100)}, // no picture height: unchanged
        {0, 100, QRect(0, 0, 100, 100), QRect(50, 0, 0, 100)},
    };
    for (const auto& c : cases) {
        // out is filled with unrelated values first so the test shows that every field is
        // overwritten.
        QRect out(1, 2, 3, 4);
        QRect& result = FitRectToAspect(out, c.w, c.h, c.rect);
        // The function returns a reference to the very rectangle it was given, not a copy.
        EXPECT_EQ(&result, &out);
        EXPECT_EQ(out, c.expected) << c.w << "x" << c.h;
    }
}

// Worked example: a 1000x1000 picture in 640x480 is limited by the height to 480x480, and the
// spare (640 - 480) / 2 = 80 pixels go to the left.
TEST(FitSizeToRect, CentresKeepingTheAspectRatio)
{
    const struct
    {
        QRect rect;
        int w, h;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 100, 100), 200, 100, QRect(0, 25, 100, 50)},
        {QRect(0, 0, 100, 100), 100, 200, QRect(25, 0, 50, 100)},
        {QRect(10, 10, 200, 100), 400, 200, QRect(10, 10, 200, 100)},
        {QRect(0, 0, 640, 480), 1000, 1000, QRect(80, 0, 480, 480)},
        {QRect(0, 0, 100, 100), 0, 50, QRect(0, 0, 100, 100)},
    };
    for (const auto& c : cases) {
        QRect out;
        FitSizeToRect(out, c.rect, c.w, c.h);
        EXPECT_EQ(out, c.expected) << c.w << "x" << c.h;
    }
}

} // namespace
