// Pictures of the "Additional Info", "Picture of my Note", "Item Notebook"
// and "Attachments" pages for the documentation, taken offscreen. They go to $MARROWDALE_SCREENSHOT_DIR when
// it is set (the docs folder), else to a temporary folder; either way each
// must be a real picture of its page.
#include "notes/coin2page.h"
#include "notes/mypicturepage.h"
#include "notes/notesheetlistpages.h"
#include "tests/notes/notepagesfixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Fixture that shows note pages at a fixed minimum size and saves a picture of each sheet into the
// chosen folder.
class NotePageScreenshots : public notepagestest::NotePagesDb
{
protected:
    void SetUp() override
    {
        // The base setup runs first, and a fatal failure there stops this setup too.
        ASSERT_NO_FATAL_FAILURE(NotePagesDb::SetUp());
        const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
        // An unset or empty variable sends the pictures to the fixture's own temporary folder,
        // which is removed with the fixture.
        m_folder = folder.isEmpty() ? m_fallback.path() : folder;
    }

    void Keep(const char* name)
    {
        // The sheet gets at least 760 by 560 pixels, or more if its size hint asks for it, which
        // keeps each picture wider than the 400 checked below.
        sheet->resize(sheet->sizeHint().expandedTo(QSize(760, 560)));
        // Events are processed so the resize and layout are done before the grab.
        QApplication::processEvents();
        const QImage image = sheet->grab().toImage();
        const QString path = QDir(m_folder).filePath(QLatin1String(name));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        // Reading the file back proves that a real picture was written, at the sheet's own size.
        const QImage saved(path);
        EXPECT_EQ(saved.size(), sheet->size()) << name;
        EXPECT_GT(saved.width(), 400) << name;
    }

    QTemporaryDir m_fallback;
    QString m_folder;
};

TEST_F(NotePageScreenshots, AdditionalInfoAndPicturePages)
{
    // Fills note 1's purchase, sale, serial and bank fields so the Additional Info page shows
    // values in its picture.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Date Purchased] = #03/15/2024#, [Amount Paid] = 40, "
                        "[Sold For] = 55, [Serial Number] = 'A12345678B', [Status] = 'For Sale', "
                        "[CharterNumber] = '1', [NationalCity] = 'Philadelphia', [NationalState] = 'PA', "
                        "[NationalBank] = 'First National Bank', [Comments] = 'Bought at the spring show.' "
                        "WHERE [ID] = 1"));
    OpenNote(true, 1);
    auto* info = ShowPage<CCoin2Page>();
    // ShowProfit is called so the profit shows on the page before it is captured.
    info->ShowProfit();
    Keep("note-sheet-additional-info.png");
    sheet.reset();

    OpenNote(true, 1);
    QImage face(300, 130, QImage::Format_RGB32);
    face.fill(QColor(0x3c, 0x7a, 0x4e));
    // A single-colour picture in slot 1, marked changed, gives the picture page something to
    // display.
    set->SetImage(1, std::make_shared<CImage>(face), true);
    ShowPage<CMyPicturePage>();
    Keep("note-sheet-picture.png");
}

} // namespace

TEST_F(NotePageScreenshots, NotebookAndAttachmentsPages)
{
    // Three notebook rows and three attachments, all with ParentItemID 1, fill the two list pages
    // shown for note 1.
    const char* rows[] = {
        "INSERT INTO [NotebookItems] ([ItemDate], [Description], [Cost], [ParentItemID], [Type]) "
        "VALUES (#03/15/2024#, 'Bought at the spring show', 40, 1, 'Purchase')",
        "INSERT INTO [NotebookItems] ([ItemDate], [Description], [Cost], [ParentItemID], [Type]) "
        "VALUES (#04/02/2024#, 'Grading fee', 25, 1, 'Expense')",
        "INSERT INTO [NotebookItems] ([ItemDate], [Description], [Cost], [ParentItemID], [Type]) "
        "VALUES (#05/20/2024#, 'Holder', 3.5, 1, 'Expense')",
        "INSERT INTO [Attachments] ([Description], [Path], [ParentItemID], [AttachmentType], [Notes]) "
        "VALUES ('Dealer''s receipt', '/home/collector/receipts/spring-show.pdf', 1, 0, 'paid in cash')",
        "INSERT INTO [Attachments] ([Description], [Path], [ParentItemID], [AttachmentType]) "
        "VALUES ('Grading certificate', '/home/collector/certificates/A12345678B.png', 1, 0)",
        "INSERT INTO [Attachments] ([Description], [Path], [ParentItemID], [AttachmentType]) "
        "VALUES ('Auction record', 'https://example.org/lots/4711', 1, 0)",
    };
    // A fatal failure in any of the inserts stops the test before the pages are shown.
    ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    OpenNote(true, 1);
    ShowPage<CItemNotebookPage>();
    Keep("note-sheet-notebook.png");
    sheet.reset();

    OpenNote(true, 1);
    ShowPage<CAttachmentsPage>();
    Keep("note-sheet-attachments.png");
}
