// The name of a note's picture file, made and read back.
#include "data/pictures/notepicturename.h"

#include <gtest/gtest.h>

namespace {

TEST(NotePictureName, IsMadeInOnePlace)
{
    // The file name is BankNote, then the note id in decimal with its sign, then the picture
    // number in parentheses, then .jpg.
    EXPECT_EQ(notepicture::FileName(12, 3), QStringLiteral("BankNote12(3).jpg"));
    EXPECT_EQ(notepicture::FileName(-7, 1), QStringLiteral("BankNote-7(1).jpg"));
    // The largest qint32 id is written out in full.
    EXPECT_EQ(notepicture::PathIn(QStringLiteral("/p/NoteImages"), 2147483647, 4),
              QStringLiteral("/p/NoteImages/BankNote2147483647(4).jpg"));
}

TEST(NotePictureName, APathJoinsItsFolderWithOneSeparator)
{
    const struct
    {
        const char* folder;
        const char* path;
    } cases[] = {
        {"/p/NoteImages/", "/p/NoteImages/BankNote5(2).jpg"},
        {"/p/NoteImages//", "/p/NoteImages/BankNote5(2).jpg"},
        {"/", "/BankNote5(2).jpg"},
        {"NoteImages", "NoteImages/BankNote5(2).jpg"},
        {"", "./BankNote5(2).jpg"},
        {"/p/Bilder \u00e4", "/p/Bilder \u00e4/BankNote5(2).jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notepicture::PathIn(QString::fromUtf8(c.folder), 5, 2), QString::fromUtf8(c.path))
            << c.folder;
}

// Parse accepts only the exact form FileName writes. It refuses a leading zero or plus sign, other
// letter case, text after .jpg, an id beyond qint32, a missing id and another prefix. Picture
// numbers 1 to 4 are read here, while 0 and 5 are refused.
TEST(NotePictureName, OnlyTheNamesItMakesAreReadBack)
{
    const struct
    {
        const char* name;
        bool read;
        qint32 noteId;
        int number;
    } cases[] = {
        {"BankNote12(3).jpg", true, 12, 3},
        {"BankNote-7(1).jpg", true, -7, 1},
        {"BankNote2147483647(4).jpg", true, 2147483647, 4},
        {"BankNote012(1).jpg", false, 0, 0},
        {"BankNote+12(1).jpg", false, 0, 0},
        {"BankNote10(5).jpg", false, 0, 0},
        {"BankNote10(0).jpg", false, 0, 0},
        {"banknote10(1).jpg", false, 0, 0},
        {"BankNote10(1).JPG", false, 0, 0},
        {"BankNote10(1).jpg.bak", false, 0, 0},
        {"BankNote2147483648(1).jpg", false, 0, 0},
        {"BankNote(1).jpg", false, 0, 0},
        {"Customer10(1).jpg", false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<notepicture::Named> named = notepicture::Parse(QString::fromLatin1(c.name));
        ASSERT_EQ(named.has_value(), c.read) << c.name;
        if (named) {
            EXPECT_EQ(named->noteId, c.noteId) << c.name;
            EXPECT_EQ(named->number, c.number) << c.name;
        }
    }
}

} // namespace
