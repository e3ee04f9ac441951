#include "data/pictures/picturechanges.h"
#include "data/pictures/picturepathcache.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/data/appsettings_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using testsupport::TempHome;

class PicturePathCache : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        Cache().SetClock([this] { return m_now; });
        Cache().Forget();
        m_root = home().home() + QStringLiteral("/catalogue/");
        CAppSettingsTestAccess::SetCatalogImagesDir(m_app.Settings(), m_root);
        ASSERT_TRUE(QDir().mkpath(m_root));
    }
    void TearDown() override
    {
        Cache().Forget();
        Cache().SetClock({});
        TempHome::TearDown();
    }
    void Touch(const QString& relative)
    {
        const QString path = m_root + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString Root() const { return m_root; }
    // The cache the notifier's Tell drops, as a context's.
    CPicturePathCache& Cache() { return m_changes.PicturePaths(); }

    struct Answer
    {
        QString path;
        bool found = false;
    };
    // One look-up of the catalogue road named by byName, through the cache or
    // straight on disk.
    Answer LookUp(bool cached, bool byName, const QString& folder, const QString& stem, qint32 number,
                  bool reverse)
    {
        Answer a;
        a.found = !byName; // each road must set it
        if (byName)
            a.path = cached ? Cache().CatalogImagePathByName(m_app.Settings(), a.found, folder, stem, reverse)
                            : m_app.Settings().GetCatalogImagePathByName(a.found, folder, stem, reverse);
        else
            a.path = cached ? Cache().CatalogImagePath(m_app.Settings(), a.found, number, reverse, folder)
                            : m_app.Settings().GetCatalogImagePath(a.found, number, reverse, folder);
        return a;
    }

    TestSession m_app;
    // The cache's clock, in milliseconds; tests step it.
    qint64 m_now = 0;
    CPictureChanges m_changes;

private:
    QString m_root;
};

// Every answer the cache gives, first and remembered, is the disk's own.
TEST_F(PicturePathCache, AnswersEqualTheLookUpOnDisk)
{
    const QStringList files{"Mexico/12.jpg",  "Mexico/12(2).jpg",  "Mexico/13.bmp",   "Mexico/.jpg",
                            "Peru/Eagle.jpg", "Peru/Eagle(2).jpg", "Peru/Condor.bmp", "Côte d'Ivoire/7.JPG",
                            "Chile/(2).jpg",  "Mexico/15.jpg/keep"};
    for (const QString& f : files)
        Touch(f);
    const struct
    {
        bool byName;
        const char* folder;
        const char* stem;
        qint32 number;
    } cases[] = {
        {false, "Mexico", "", 12},       {false, "Mexico", "", 13},         {false, "Mexico", "", 99},
        {false, "MEXICO", "", 12},       {false, "Côte d'Ivoire", "", 7},   {false, "Chile", "", 5},
        {false, "Nowhere", "", 12},      {false, "Mexico", "", 15},         {false, "..", "", 12},
        {true, "Peru", "Eagle", 0},      {true, "Peru", "Condor", 0},       {true, "Peru", "Missing", 0},
        {true, "Mexico", "Anything", 0}, {true, "Peru", "../Mexico/12", 0}, {true, "", "Eagle", 0},
    };
    for (const auto& c : cases) {
        for (const bool reverse : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.folder << " " << c.stem << " " << c.number << " back " << reverse);
            const QString folder = QString::fromUtf8(c.folder);
            const QString stem = QString::fromUtf8(c.stem);
            const Answer disk = LookUp(false, c.byName, folder, stem, c.number, reverse);
            for (int round = 0; round < 2; ++round) {
                const Answer kept = LookUp(true, c.byName, folder, stem, c.number, reverse);
                EXPECT_EQ(kept.path, disk.path) << "round " << round;
                EXPECT_EQ(kept.found, disk.found) << "round " << round;
            }
        }
    }
    // The two roads with the same names are kept apart.
    bool found = false;
    EXPECT_EQ(Cache().CatalogImagePathByName(m_app.Settings(), found, QStringLiteral("Mexico"),
                                             QStringLiteral("12"), false),
              Root() + QStringLiteral("Mexico/12.jpg"));
    EXPECT_EQ(Cache().CatalogImagePath(m_app.Settings(), found, 13, false, QStringLiteral("Mexico")),
              Root() + QStringLiteral("Mexico/13.bmp"));
}

// A file changed without telling is not looked for again: the answer is kept.
TEST_F(PicturePathCache, AnswerIsKeptUntilAPictureChangeIsTold)
{
    bool found = true;
    const QString placeholder =
        Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico"));
    EXPECT_FALSE(found);
    EXPECT_EQ(Cache().Size(), 1);
    Touch(QStringLiteral("Mexico/12.jpg"));
    EXPECT_EQ(Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico")),
              placeholder);
    EXPECT_FALSE(found);

    m_changes.Tell();
    EXPECT_EQ(Cache().Size(), 0);
    EXPECT_EQ(Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico")),
              Root() + QStringLiteral("Mexico/12.jpg"));
    EXPECT_TRUE(found);
}

// Folders are listed once: a type asked for the first time is answered from
// its folder's listing, so a file added by hand is seen once a change is told.
TEST_F(PicturePathCache, FolderListingsAreKeptUntilAPictureChangeIsTold)
{
    Touch(QStringLiteral("Mexico/12.jpg"));
    bool found = false;
    EXPECT_EQ(Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico")),
              Root() + QStringLiteral("Mexico/12.jpg"));
    Touch(QStringLiteral("Mexico/13.jpg"));
    Cache().CatalogImagePath(m_app.Settings(), found, 13, false, QStringLiteral("Mexico"));
    EXPECT_FALSE(found);
    m_changes.Tell();
    EXPECT_EQ(Cache().CatalogImagePath(m_app.Settings(), found, 13, false, QStringLiteral("Mexico")),
              Root() + QStringLiteral("Mexico/13.jpg"));
    EXPECT_TRUE(found);
}

// Nothing told: a picture copied into its folder by hand, and one removed by
// hand, are seen once what was read from disk is no longer trusted (a few
// seconds), not only after the next change the program makes.
TEST_F(PicturePathCache, FilesChangedByHandAreSeenAfterAWhile)
{
    Touch(QStringLiteral("Mexico/12.jpg"));
    bool found = false;
    Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico"));
    ASSERT_TRUE(found);
    Cache().CatalogImagePath(m_app.Settings(), found, 13, false, QStringLiteral("Mexico"));
    ASSERT_FALSE(found);
    Touch(QStringLiteral("Mexico/13.jpg"));
    ASSERT_TRUE(QFile::remove(Root() + QStringLiteral("Mexico/12.jpg")));

    // Two seconds on the cache's clock: still what was read.
    m_now += 2000;
    Cache().CatalogImagePath(m_app.Settings(), found, 13, false, QStringLiteral("Mexico"));
    EXPECT_FALSE(found);
    m_now += 1;
    EXPECT_EQ(Cache().CatalogImagePath(m_app.Settings(), found, 13, false, QStringLiteral("Mexico")),
              Root() + QStringLiteral("Mexico/13.jpg"));
    EXPECT_TRUE(found);
    Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico"));
    EXPECT_FALSE(found);
}

// Pictures written and deleted, each told as the program tells them: the
// next look-up of each road sees the disk as it is now.
TEST_F(PicturePathCache, WrittenAndDeletedPicturesAreSeenOnTheNextLookUp)
{
    int listened = 0;
    const CPictureChanges::CSubscription listening = m_changes.Subscribe([&listened] { ++listened; });
    const struct
    {
        const char* step;
        const char* file;
        bool write; // else delete
        bool byName;
        const char* expected; // empty: the placeholder
    } steps[] = {
        {"type picture written", "Mexico/12.jpg", true, false, "Mexico/12.jpg"},
        {"bitmap behind it", "Mexico/12.bmp", true, false, "Mexico/12.jpg"},
        {"jpeg deleted", "Mexico/12.jpg", false, false, "Mexico/12.bmp"},
        {"bitmap deleted", "Mexico/12.bmp", false, false, ""},
        {"named picture written", "Mexico/Eagle.jpg", true, true, "Mexico/Eagle.jpg"},
        {"named picture deleted", "Mexico/Eagle.jpg", false, true, ""},
        {"country picture written", "Mexico/.jpg", true, true, "Mexico/.jpg"},
    };
    int told = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Remember the answer before the change.
        LookUp(true, s.byName, QStringLiteral("Mexico"), QStringLiteral("Eagle"), 12, false);
        if (s.write)
            Touch(QString::fromUtf8(s.file));
        else
            ASSERT_TRUE(QFile::remove(Root() + QString::fromUtf8(s.file)));
        m_changes.Tell();
        EXPECT_EQ(listened, ++told);
        const Answer a = LookUp(true, s.byName, QStringLiteral("Mexico"), QStringLiteral("Eagle"), 12, false);
        const QString expected = QString::fromUtf8(s.expected);
        EXPECT_EQ(a.found, !expected.isEmpty());
        EXPECT_EQ(a.path,
                  expected.isEmpty() ? Root() + QStringLiteral("ImageNotAvailable.jpg") : Root() + expected);
    }
}

// Another pictures folder is another set of answers.
TEST_F(PicturePathCache, AnswersBelongToTheirPicturesFolder)
{
    Touch(QStringLiteral("Mexico/12.jpg"));
    bool found = false;
    EXPECT_EQ(Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico")),
              Root() + QStringLiteral("Mexico/12.jpg"));
    const QString other = home().home() + QStringLiteral("/other/");
    ASSERT_TRUE(QDir().mkpath(other));
    CAppSettingsTestAccess::SetCatalogImagesDir(m_app.Settings(), other);
    EXPECT_EQ(Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico")),
              other + QStringLiteral("ImageNotAvailable.jpg"));
    EXPECT_FALSE(found);
}

// Each notifier (one per context) keeps its own answers: a picture told in
// one run drops only that run's, and a look-up in one never answers another.
TEST_F(PicturePathCache, EachContextRemembersItsOwnAnswers)
{
    Touch(QStringLiteral("Mexico/12.jpg"));
    CPictureChanges other;
    bool found = false;
    Cache().CatalogImagePath(m_app.Settings(), found, 12, false, QStringLiteral("Mexico"));
    EXPECT_EQ(Cache().Size(), 1);
    EXPECT_EQ(other.PicturePaths().Size(), 0);
    other.Tell();
    EXPECT_EQ(Cache().Size(), 1);
    m_changes.Tell();
    EXPECT_EQ(Cache().Size(), 0);
}

} // namespace
