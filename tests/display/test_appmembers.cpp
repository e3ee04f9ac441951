// The session's small members: note and collection look-ups, dropped
// attachments, the database error report around the main window, the sort
// header painter and the Close button of a saved sheet.
#include "../data/test_services_fixture.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/session/appinterfaces.h"
#include "data/values/formatting.h"
#include "display/sheetbuttons.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/scriptedprompts.h"
#include "res/stringids.h"
#include "res/strings.h"
#include "support/recordingviews.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace servicestest;

// The fixture adds nothing to ServicesDb; these tests take m_app, AddType, AddVariety, AddNote,
// Exec, Column, Count and the kMine, kTrash and kWant ids from it.
class AppMembers : public ServicesDb
{
};

TEST_F(AppMembers, NoteExistsFindsOnlyNotesThatAreThere)
{
    // The type's texts carry an apostrophe, an accented letter and angle brackets; the look-up
    // below depends only on the note id that AddNote returns.
    AddType(9200001, QStringLiteral("Côte d'Ivoire <b>Nord</b>"), QStringLiteral("5 Francs d'Or"));
    AddVariety(9300001, 9200001);
    // The checks probe the id just made, the id one above it, and 0. Only the first is expected to
    // match a note.
    const qint32 note = AddNote(kMine, 9200001, 9300001);
    EXPECT_TRUE(m_app.File().NoteExists(note));
    EXPECT_FALSE(m_app.File().NoteExists(note + 1));
    EXPECT_FALSE(m_app.File().NoteExists(0));
}

TEST_F(AppMembers, FirstCollectionPassesOverTheTrashCanOrAnswersIt)
{
    // With the trash can id set and other collections present, the first collection answered is
    // kWant and not the trash can.
    m_app.File().SetTrashCanID(kTrash);
    EXPECT_EQ(m_app.File().GetFirstCollectionId(), kWant);
    // Deleting every collection except the trash can leaves it as the only row. The trash can is
    // then what comes back, so it is passed over only while something else exists.
    Exec(QStringLiteral("DELETE * FROM [Collections] WHERE [CollectionID] <> %1").arg(kTrash));
    EXPECT_EQ(m_app.File().GetFirstCollectionId(), kTrash);
}

TEST_F(AppMembers, DroppedFilesBecomeAttachmentsOfTheRecord)
{
    // The path holds an apostrophe, angle brackets and an ampersand. The stored description is
    // expected to be its file-name part, unchanged, and the path is stored whole.
    const QString odd = QStringLiteral("/tmp/O'Brien <scan> & co.png");
    // An empty list adds no rows and answers false.
    EXPECT_FALSE(m_app.Context().DataServices().AddDroppedAttachments({}, 7, 11));
    // The empty string in the middle of the list is expected to be skipped. Two rows result, read
    // back ordered by description.
    ASSERT_TRUE(m_app.Context().DataServices().AddDroppedAttachments(
        {odd, QString(), QStringLiteral("/tmp/receipt.pdf")}, 7, 11));
    EXPECT_EQ(Column("SELECT [Description] FROM [Attachments] ORDER BY [Description]"),
              (QStringList{QStringLiteral("O'Brien <scan> & co.png"), QStringLiteral("receipt.pdf")}));
    EXPECT_EQ(Column("SELECT [Path] FROM [Attachments] ORDER BY [Description]"),
              (QStringList{odd, QStringLiteral("/tmp/receipt.pdf")}));
    // Both rows take the parent id 7 and the attachment type 11 passed in.
    EXPECT_EQ(Count("[Attachments] WHERE [ParentItemID] = 7 AND [AttachmentType] = 11"), 2);
}

TEST(ReportDaoErrorWindow, TheMainWindowIsDisabledWhileTheErrorShowsAndTheListIsReadAgain)
{
    // The scripted prompts answer the error's message box in place of a user; the one IDOK queued
    // below is the answer it takes.
    ScopedScriptedPrompts prompts;
    TestSession app;
    testsupport::RecordingViews views;
    // RecordingViews logs each call the session makes on its views by name. It is detached at the
    // end so the session keeps no pointer to this local object.
    app.Run().SetViews(&views);
    prompts.AnswerMessage(IDOK);
    try {
        // The exception arrives as a pointer; after reporting it, the catch releases it with
        // Delete.
        dao::ThrowDaoError(3010, QStringList{QStringLiteral("O'Brien")});
    } catch (CDaoException* e) {
        app.File().ReportDaoError(e);
        e->Delete();
    }
    ASSERT_EQ(prompts.Questions().size(), 1);
    // The order is checked as well as the calls: the window is disabled before the message,
    // enabled after it, and only then is the list read again.
    EXPECT_EQ(views.calls,
              (QStringList{QStringLiteral("disable"), QStringLiteral("enable"), QStringLiteral("requery")}));
    app.Run().SetViews(nullptr);
}

TEST(ReportDaoErrorWindow, RefreshViewByTreeResetsTheTreeOnlyWhenItIsNotShown)
{
    TestSession app;
    testsupport::RecordingViews views;
    app.Run().SetViews(&views);
    // While the view-by tree is shown, RefreshViewByTree makes no view call. Once it is hidden, it
    // makes exactly one reset.
    views.viewByActive = true;
    app.Context().ReferenceLists().RefreshViewByTree();
    EXPECT_TRUE(views.calls.isEmpty());
    views.viewByActive = false;
    app.Context().ReferenceLists().RefreshViewByTree();
    EXPECT_EQ(views.calls, QStringList{QStringLiteral("reset view by")});
    app.Run().SetViews(nullptr);
}

TEST(SortHeaderItem, DrawsTheIconThenTheTitleAndNothingForNoKind)
{
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // A copy of the all-white image, compared pixel by pixel after each draw.
    const QImage blank = image;
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // Kind -1 draws nothing and answers false. Each painter sits in its own block so it ends
        // before the image is read.
        EXPECT_FALSE(DrawSortHeaderItem(-1, true, painter, image.rect(), QStringLiteral("ID")));
    }
    EXPECT_EQ(image, blank);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // Kind 1 in a 200×16 rectangle answers true and is expected to paint both an icon and the
        // title.
        EXPECT_TRUE(
            DrawSortHeaderItem(1, true, painter, QRect(0, 0, 200, 16), QStringLiteral("Denomination")));
    }
    // Something was drawn in the icon's square and right of it in the title's place.
    const auto changedIn = [&](const QRect& r) {
        // Scans every pixel of r, edges included, and stops at the first one that differs from
        // blank.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (image.pixel(x, y) != blank.pixel(x, y))
                    return true;
            }
        }
        return false;
    };
    // The icon's square is the leftmost 16×16, matching the rectangle's height. The title is
    // looked for from x = 18 to x = 199 (18 + 182 = 200 wide), past a 2-pixel gap.
    EXPECT_TRUE(changedIn(QRect(0, 0, 16, 16)));
    EXPECT_TRUE(changedIn(QRect(18, 0, 182, 16)));
}

TEST(CancelToClose, ASavedSheetsCancelBecomesClose)
{
    QDialog sheet;
    // SetCancelToClose is given only the page, so it has to reach the dialog's button box through
    // the page's parent window.
    auto* page = new QWidget(&sheet);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(page);
    layout->addWidget(buttons);
    SetCancelToClose(page);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), LoadString(str::kClose));
    // Without this, two empty strings would also pass the comparison above.
    EXPECT_FALSE(LoadString(str::kClose).isEmpty());

    // A window without an OK button keeps its Cancel.
    QDialog other;
    auto* otherPage = new QWidget(&other);
    // This dialog's box holds a Cancel button and no OK button.
    auto* cancelOnly = new QDialogButtonBox(QDialogButtonBox::Cancel, &other);
    const QString before = cancelOnly->button(QDialogButtonBox::Cancel)->text();
    SetCancelToClose(otherPage);
    EXPECT_EQ(cancelOnly->button(QDialogButtonBox::Cancel)->text(), before);
}

} // namespace
