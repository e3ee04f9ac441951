// A picture saved under a chosen name never goes into the collection file
// the program has open, under any of its names, nor into a file kept beside
// it: refused before anything is written, naming the file.
#include "images/dibview.h"
#include "images/scanstatic.h"
#include "platform/ui/scriptedprompts.h"
#include "support/opencollectionfile.h"
#include "tests/images/fakerecord.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Builds a w by h picture filled with one colour in 32-bit RGB; the test puts it on the clipboard
// so that both saving roads have a picture to write.
QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PictureSaveTarget, TheOpenCollectionIsRefusedOnEveryRoadByEveryName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::OpenCollectionNames names;
    // Fills names with the open collection's path and an out folder, and with the two names given
    // for link and hard, which the cases below use as a link and a hard link to live;
    // ASSERT_NO_FATAL_FAILURE stops the test if the helper itself asserted.
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeOpenCollectionNames(
        dir.path(), QStringLiteral("out"), QStringLiteral("link.bmp"), QStringLiteral("hard.png"), names));
    const QString& live = names.live;
    const QString& out = names.out;
    const QString& link = names.link;
    const QString& hard = names.hard;

    // The picture control of a note's picture page.
    CScanStatic control;
    control.resize(30, 20);
    QApplication::clipboard()->setImage(Solid(5, 5, qRgb(10, 20, 30)));
    // Pasting gives the control a picture, so its Save As has something to save.
    ASSERT_TRUE(control.PasteFromClipboard());
    // The picture pane, a picture in its first cell.
    const QString records = dir.filePath(QStringLiteral("records"));
    ASSERT_TRUE(QDir().mkpath(records));
    FakeRecord record(records, 9);
    // The lambda captures live by reference and returns it each time the pane asks for the path of
    // the open collection.
    CDibView view(nullptr, [&live] { return live; });
    view.resize(201, 151);
    view.OnUpdateHint(1, &record, false);
    view.RunCommand(CDibView::ID_PASTE_IMAGE, QPoint(10, 10));
    view.grab(); // lays the cells out
    ASSERT_EQ(view.GetCellCount(), 1);

    struct Road
    {
        const char* what;
        std::function<void()> save;
    };
    // The control's road passes live as its argument, but the file actually chosen comes from the
    // scripted save prompt; SaveAsBitmap is expected to answer true even when the save is refused.
    const Road roads[] = {
        {"the picture control's Save As", [&] { EXPECT_TRUE(control.SaveAsBitmap(live)); }},
        {"the picture pane's Save Image As",
         [&] { view.RunCommand(CDibView::ID_SAVE_IMAGE_AS, QPoint(10, 10)); }},
    };
    struct Case
    {
        const char* what;
        QString target;
        bool own; // the file itself, else a file kept beside it
    };
    const Case cases[] = {
        {"the file itself", live, true},
        {"a link to it", link, true},
        {"a hard link to it", hard, true},
        {"its journal", live + QStringLiteral("-journal"), false},
        {"its write-ahead log", live + QStringLiteral("-wal"), false},
    };
    // Bytes of the collection before any save; every case and the final save into another file
    // compare against them, so any write into live fails the test.
    const QByteArray before = testsupport::FileBytes(live);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Listing both folders catches a refused save that still creates a file, such as a
            // journal or write-ahead log beside live, which the byte check on live alone would
            // miss.
            const QStringList folderBefore = testsupport::FolderEntries(dir.path());
            const QStringList outBefore = testsupport::FolderEntries(out);
            ScopedScriptedPrompts prompts;
            // Two answers are scripted: the save prompt yields the target, and the refusal message
            // is dismissed with OK.
            prompts.AnswerSaveFile(c.target);
            prompts.AnswerMessage(IDOK);
            road.save();
            // Exactly two questions: a save that went ahead without a message would show only one.
            EXPECT_EQ(prompts.Questions().size(), 2);
            const QString expected =
                c.own ? QStringLiteral(
                            "The picture was not saved into %1: it is the collection file Marrowdale has "
                            "open (%2). Choose another file.")
                      : QStringLiteral(
                            "The picture was not saved into %1: the collection file Marrowdale has open "
                            "(%2) keeps it beside it. Choose another file.");
            // Keeps last() off an empty list when the count check above has already failed.
            if (!prompts.Questions().isEmpty()) {
                // %1 is the target as chosen and %2 the open collection; for the journal case the
                // message names live plus "-journal", then live.
                EXPECT_EQ(prompts.Questions().last().text, expected.arg(c.target, live));
            }
            EXPECT_EQ(testsupport::FileBytes(live), before);
            EXPECT_EQ(testsupport::FolderEntries(dir.path()), folderBefore);
            EXPECT_EQ(testsupport::FolderEntries(out), outBefore);
        }
        // Another file is written as before.
        const QString other = QDir(out).filePath(QStringLiteral("other-%1.bmp").arg(&road - roads));
        // Only the save prompt is scripted, because an allowed target is expected to raise no
        // message.
        ScopedScriptedPrompts prompts;
        prompts.AnswerSaveFile(other);
        road.save();
        // Non-empty bytes show the picture really was written.
        EXPECT_FALSE(testsupport::FileBytes(other).isEmpty());
        EXPECT_EQ(testsupport::FileBytes(live), before);
    }
}

} // namespace
