// Whether files exist, answered from each folder's listing read once.
#include "data/pictures/listedfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ListedFolders : public ::testing::Test
{
protected:
    // The folder gets a regular file, a hidden file, a subfolder, a link to the file and a link
    // whose target is never created.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Path("pictures/sub")));
        ASSERT_NO_FATAL_FAILURE(Touch("pictures/BankNote1(1).jpg"));
        ASSERT_NO_FATAL_FAILURE(Touch("pictures/.hidden.jpg"));
        ASSERT_TRUE(QFile::link(Path("pictures/BankNote1(1).jpg"), Path("pictures/led.jpg")));
        // The link's target, gone.jpg, is never made, so the link leads nowhere.
        ASSERT_TRUE(QFile::link(Path("pictures/gone.jpg"), Path("pictures/nowhere.jpg")));
    }
    QString Path(const char* relative) const
    {
        return QDir(m_dir.path()).filePath(QString::fromUtf8(relative));
    }
    void Touch(const char* relative)
    {
        QFile file(Path(relative));
        // Opening for writing creates an empty file, and the file closes when it goes out of
        // scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative;
    }

    QTemporaryDir m_dir;
};

TEST_F(ListedFolders, AnEntryExistsAsTheDiskHadItWhenItsFolderWasListed)
{
    const struct
    {
        const char* path;
        bool exists;
    } cases[] = {
        {"pictures/BankNote1(1).jpg", true},
        {"pictures/banknote1(1).jpg", false}, // the letter case counts
        {"pictures/BankNote1(2).jpg", false},
        {"pictures/sub", true},
        {"pictures/.hidden.jpg", true},
        {"pictures/led.jpg", true},
        {"pictures/nowhere.jpg", false}, // a link leading nowhere
        {"no such folder/BankNote1(1).jpg", false},
    };
    CListedFolders listed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The answer a look-up on disk gives, by the listing.
        EXPECT_EQ(QFileInfo::exists(Path(c.path)), c.exists);
        EXPECT_EQ(listed.Exists(Path(c.path)), c.exists);
    }
    EXPECT_FALSE(listed.Exists(QString()));
    // Only "pictures" and "no such folder" are listed; the subfolder is answered from its parent's
    // listing, and an empty path lists nothing.
    EXPECT_EQ(listed.FoldersRead(), 2);
}

TEST_F(ListedFolders, AFolderIsReadOnceAndItsLaterChangesAreNotSeen)
{
    CListedFolders listed;
    ASSERT_TRUE(listed.Exists(Path("pictures/BankNote1(1).jpg")));
    ASSERT_NO_FATAL_FAILURE(Touch("pictures/BankNote2(1).jpg"));
    ASSERT_TRUE(QFile::remove(Path("pictures/BankNote1(1).jpg")));
    // The new file was made after "pictures" was listed, so the cached listing still lacks it, and
    // still has the removed one.
    EXPECT_FALSE(listed.Exists(Path("pictures/BankNote2(1).jpg")));
    EXPECT_TRUE(listed.Exists(Path("pictures/BankNote1(1).jpg")));
    EXPECT_EQ(listed.FoldersRead(), 1);
    // Another run lists the folder as it is now.
    CListedFolders again;
    EXPECT_TRUE(again.Exists(Path("pictures/BankNote2(1).jpg")));
    EXPECT_FALSE(again.Exists(Path("pictures/BankNote1(1).jpg")));
}

} // namespace
