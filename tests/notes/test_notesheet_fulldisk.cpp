// A note saved from the sheet while its pictures' disk is full: the note is
// written, the picture that could not be is told with the cause, and no
// empty picture file takes its name.
#include "data/records/displayrecord.h"
#include "support/smalldisk.h"
#include "tests/notes/notesheetfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <cerrno>
#include <cstring>
#include <memory>

using namespace notesheettest;

namespace {

// Checks the save of a new note whose picture cannot be written because the pictures folder sits
// on a small, full file system. The test points the session's pictures folder at the small disk,
// puts a picture in the note's first picture slot, fills the disk and presses OK. It then expects
// one more note, one message naming the picture's path and the no-space error text, and only the
// filler file left on the disk.
class NoteSheetFullDisk : public NoteSheetDb
{
};

TEST_F(NoteSheetFullDisk, APictureTheDiskCannotTakeIsToldWhenTheNoteIsSaved)
{
    testsupport::SmallDisk disk(256 * 1024);
    // Mounting needs rights the test run may lack, so the test is skipped rather than failed.
    if (!disk.isValid())
        GTEST_SKIP() << "no right to mount a small file system";
    CAppSettings& settings = theSession().Settings();
    const QString pictures = settings.GetImagesDirectory();
    settings.UseImagesDirectory(disk.path() + u'/');
    // A shared_ptr holding null with a custom deleter acts as a scope guard: the lambda runs when
    // the test returns, even after a failed ASSERT, and restores the previous pictures folder.
    const auto restore =
        std::shared_ptr<void>(nullptr, [&](void*) { settings.UseImagesDirectory(pictures); });

    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
    CCollectionItemsSet* pSet = pSheet->GetItemSet();
    const QString path = pSet->GetImagePath(1);
    // The path must lie on the small disk, or filling the disk would not affect the picture's
    // write.
    ASSERT_TRUE(path.startsWith(disk.path())) << path.toStdString();
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    pSet->SetImage(1, std::make_shared<CImage>(image), true);
    // The disk is filled after the picture is in the set and before the save, so the save's write
    // is the one that finds no room.
    ASSERT_TRUE(disk.Fill());

    const qint32 before = NoteCount();
    // The expected message is registered before DoOK, and the prompt helper answers it with OK;
    // Satisfied and Failures below report whether it was shown exactly so.
    m_prompts.AnswerMessage(
        IDOK, QStringLiteral("The picture could not be saved to %1: %2.")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(ENOSPC))));
    pSheet->DoOK();
    Flush();
    EXPECT_TRUE(m_prompts.Satisfied()) << m_prompts.Failures().join(u'\n').toStdString();
    EXPECT_EQ(NoteCount(), before + 1);
    EXPECT_FALSE(QFile::exists(path)) << "an empty picture file took the note's picture's name";
    // Only the filler may remain, so neither the picture nor any other file was left behind.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral(".filler")});
}

} // namespace
