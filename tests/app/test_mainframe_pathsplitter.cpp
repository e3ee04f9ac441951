// Splitting full paths into drive, folder, name and extension, network paths
// included.
#include "app/pathsplitter.h"

#include <gtest/gtest.h>

namespace {

// One row of expected parts. An empty string stands for a part the path does not have.
struct PathCase
{
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
};

class PathTable : public ::testing::TestWithParam<PathCase>
{
};

// Compares all four parts. The input path is streamed with each failure so that the failing row
// can be told apart.
TEST_P(PathTable, SplitsIntoItsParts)
{
    const PathCase& c = GetParam();
    const CPathSplitter split(QString::fromUtf8(c.path));
    EXPECT_EQ(split.GetDrive(), QString::fromUtf8(c.drive)) << c.path;
    EXPECT_EQ(split.GetDirectory(), QString::fromUtf8(c.directory)) << c.path;
    EXPECT_EQ(split.GetName(), QString::fromUtf8(c.name)) << c.path;
    EXPECT_EQ(split.GetExtension(), QString::fromUtf8(c.extension)) << c.path;
}

// The extension starts at the last dot, so "scan.tar.gz" splits into "scan.tar" and ".gz". A
// network path's server and share appear in neither the drive nor the directory: for
// "\\host\pictures\2020\note.jpg" the directory is "\2020\". A dot inside a folder name, as in
// "anna.d", does not count, while ".hidden" is all extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathTable,
    ::testing::Values(PathCase{"C:\\Notes\\scan.jpg", "C:", "\\Notes\\", "scan", ".jpg"},
                      PathCase{"C:\\Notes\\scan", "C:", "\\Notes\\", "scan", ""},
                      PathCase{"C:\\Notes\\", "C:", "\\Notes\\", "", ""},
                      PathCase{"d:scan.tar.gz", "d:", "", "scan.tar", ".gz"},
                      PathCase{"\\\\host\\pictures\\2020\\note.jpg", "", "\\2020\\", "note", ".jpg"},
                      PathCase{"\\\\host\\pictures\\note.jpg", "", "\\", "note", ".jpg"},
                      // A server without a share, or a share with nothing after it.
                      PathCase{"\\\\host", "", "", "host", ""},
                      PathCase{"\\\\host\\share", "", "", "share", ""}, PathCase{"\\\\", "", "", "", ""},
                      // Native paths of this platform.
                      PathCase{"/home/anna/Marrowdale/Images/1934 $1.png", "",
                               "/home/anna/Marrowdale/Images/", "1934 $1", ".png"},
                      PathCase{"/home/anna/.hidden", "", "/home/anna/", "", ".hidden"},
                      PathCase{"/home/anna.d/readme", "", "/home/anna.d/", "readme", ""},
                      PathCase{"note.JPG", "", "", "note", ".JPG"}, PathCase{"", "", "", "", ""}));

TEST(PathSplitter, LongPartsAreCutToTheirBuffers)
{
    const QString longName(600, QLatin1Char('n'));
    // The path is 5 + 600 = 605 characters. It is cut to 519, which leaves 514 for the name after
    // "C:" and "\a\"; the name is then cut to 511.
    const CPathSplitter split(QStringLiteral("C:\\a\\") + longName);
    // The whole path is cut first (to 519 characters), then the name to what
    // is left of it (at most 511).
    EXPECT_EQ(split.GetPath().size(), 519);
    EXPECT_EQ(split.GetName(), QString(511, QLatin1Char('n')));
    EXPECT_EQ(split.GetDirectory(), QStringLiteral("\\a\\"));

    // The folder part "/" + 515 characters + "/" is 517 long, so it has to be cut to 511.
    const QString longFolder =
        QStringLiteral("/") + QString(515, QLatin1Char('f')) + QStringLiteral("/x.txt");
    const CPathSplitter cut(longFolder);
    EXPECT_EQ(cut.GetDirectory().size(), 511);
}

TEST(PathSplitter, ANullPathLeavesEveryPartEmpty)
{
    // A null QString, unlike an empty one, is checked here as well.
    const CPathSplitter split{QString()};
    EXPECT_TRUE(split.GetPath().isEmpty());
    EXPECT_TRUE(split.GetDrive().isEmpty());
    EXPECT_TRUE(split.GetDirectory().isEmpty());
    EXPECT_TRUE(split.GetName().isEmpty());
    EXPECT_TRUE(split.GetExtension().isEmpty());
}

} // namespace
