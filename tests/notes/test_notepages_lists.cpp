// "Item Notebook" and "Attachments" on their own, and the attachments pane
// of the type and variety sheets: rows added for a note not saved yet are
// told to the sheet (dropped files too), edit mode keeps its writes.
#include "display/weblinks.h"
#include "notes/attachmentpropertiesdlg.h"
#include "notes/attachmentslist.h"
#include "notes/attachmentspanes.h"
#include "notes/limitedtextedit.h"
#include "notes/notebookitemdlgs.h"
#include "notes/notebookitemlist.h"
#include "notes/notesheetlistpages.h"
#include "platform/ui/optionaldatectrl.h"
#include "tests/notes/notepagesfixture.h"

#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using notepagestest::NotePagesDb;

// Fixture for the notebook and attachment lists: adds two notebook rows for note 1, one of them
// with a Null date, and one row for note 2.
class ListPages : public NotePagesDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotePagesDb::SetUp());
        // Note 1's costs add up to 12.5 + 2 = 14.5; the test of note 2's row (ItemID 3) checks
        // that deletes on note 1 leave it alone.
        const char* rows[] = {
            "INSERT INTO [NotebookItems] ([ItemID], [ItemDate], [Description], [Cost], [ParentItemID], "
            "[Type]) "
            "VALUES (1, #03/15/2024#, 'bought', 12.5, 1, 'Purchase')",
            "INSERT INTO [NotebookItems] ([ItemID], [ItemDate], [Description], [Cost], [ParentItemID], "
            "[Type]) "
            "VALUES (2, Null, 'grading fee', 2, 1, 'Fee')",
            "INSERT INTO [NotebookItems] ([ItemID], [ItemDate], [Description], [Cost], [ParentItemID], "
            "[Type]) "
            "VALUES (3, #01/02/2020#, 'other note', 1, 2, 'Fee')",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    }

    // Adds a notebook entry through Add... with that cost text.
    void AddEntry(CItemNotebookPage& page, const QString& description, const QString& cost)
    {
        // seen is set once the dialog callback runs, and it is checked after the click, so a
        // dialog that never opened fails the test.
        bool seen = false;
        OnNextDialog<CNotebookItemPropsDlg>(
            [&](CNotebookItemPropsDlg& dialog) {
                // A new entry starts as an expense.
                EXPECT_EQ(dialog.GetTypeCombo()->currentText(), QStringLiteral("Expense"));
                // The description and cost are filled in and OK is clicked inside the modal
                // dialog, before the Add click returns.
                dialog.GetDescriptionEdit()->SetText(description);
                dialog.GetCostEdit()->setText(cost);
                dialog.GetOkButton()->click();
            },
            &seen);
        // Clicking Add opens the properties dialog that the callback above answers.
        page.GetAddButton()->click();
        EXPECT_TRUE(seen);
    }

    // Clears the selection, then selects whole rows by index; an empty list leaves nothing
    // selected.
    static void SelectRows(QAbstractItemView& list, const QList<int>& rows)
    {
        list.selectionModel()->clearSelection();
        for (int row : rows)
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// A new note's notebook rows are written at once, and their ids are passed to the sheet; the total
// tracks the rows.
TEST_F(ListPages, NotebookRowsOfANewNoteAreToldToTheSheetWithTheirTotal)
{
    OpenNote(false);
    // The unsaved note's id, used to find the rows written under it.
    const qint32 noteId = set->m_ID;
    auto* page = ShowPage<CItemNotebookPage>();
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    // The zero amount in the user's money format (no leading zero).
    EXPECT_EQ(page->GetTotalText()->text(), QStringLiteral("$0.00"));
    // 12.50 + $2.25 gives the $14.75 checked below; the cost box accepts text with or without the
    // money sign.
    AddEntry(*page, QStringLiteral("bought"), QStringLiteral("12.50"));
    AddEntry(*page, QStringLiteral("shipping"), QStringLiteral("$2.25"));
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    const QList<qint32> stored = Ints(
        QStringLiteral("SELECT [ItemID] FROM [NotebookItems] WHERE [ParentItemID] = %1 ORDER BY [ItemID]")
            .arg(noteId));
    // The sheet's list of ids matches the rows written, in id order.
    EXPECT_EQ(host.notebookIds, stored);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(page->GetTotalText()->text(), QStringLiteral("$14.75"));

    // A row without a cost makes the total unknown.
    AddEntry(*page, QStringLiteral("gift"), QString());
    // The row with no cost is still written and passed to the sheet.
    EXPECT_EQ(host.notebookIds.size(), 3);
    // One row without a cost turns the total into "----".
    EXPECT_EQ(page->GetTotalText()->text(), QStringLiteral("----"));

    // The next note (after Apply) starts with an empty notebook.
    page->SetItemSet(set.get());
    // After SetItemSet with the next record, the list is empty.
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
}

// The total is multiplied by the currency conversion factor: (12.5 + 2) × 2 = $29.00.
TEST_F(ListPages, NotebookTotalFollowsTheConversionFactor)
{
    theSession().Settings().SetCurrencyConversion(2.0);
    OpenNote(true, 1);
    auto* page = ShowPage<CItemNotebookPage>();
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_EQ(page->GetTotalText()->text(), QStringLiteral("$29.00"));
    // The factor is set back to 1.0, so later tests see unconverted amounts.
    theSession().Settings().SetCurrencyConversion(1.0);
}

// In edit mode rows are written straight away and not passed to the sheet; editing keeps a row's
// own type, and Delete removes the selected rows.
TEST_F(ListPages, NotebookInEditModeWritesAtOnceShowsTheStoredTypeAndDeletes)
{
    OpenNote(true, 1);
    auto* page = ShowPage<CItemNotebookPage>();
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    AddEntry(*page, QStringLiteral("frame"), QStringLiteral("3"));
    // An edited note's rows are its own: nothing for the sheet to undo.
    EXPECT_TRUE(host.notebookIds.isEmpty());
    // Count 3 = the two fixture rows plus the new one.
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [NotebookItems] WHERE [ParentItemID] = 1")),
              QList<qint32>{3});

    // Editing shows the entry's own type, and keeps it.
    int feeRow = -1;
    // The Fee row is found by its type, since the list order is not assumed.
    for (int row = 0; row < page->GetList()->GetItemCount(); ++row)
        if (page->GetList()->GetItem(row)->m_Type == QLatin1String("Fee"))
            feeRow = row;
    ASSERT_NE(feeRow, -1);
    SelectRows(*page->GetList(), {feeRow});
    bool seen = false;
    OnNextDialog<CNotebookItemPropsDlg>(
        [](CNotebookItemPropsDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Item Properties"));
            EXPECT_EQ(dialog.GetTypeCombo()->currentText(), QStringLiteral("Fee"));
            dialog.GetCostEdit()->setText(QStringLiteral("4"));
            dialog.GetOkButton()->click();
        },
        &seen);
    // Edit opens the dialog titled "Item Properties" for the selected row.
    page->GetEditButton()->click();
    EXPECT_TRUE(seen);
    // The stored type is still "Fee" after editing, not the "Expense" a new entry starts with.
    EXPECT_EQ(Text(QStringLiteral("SELECT [Type] FROM [NotebookItems] WHERE [ItemID] = 2")),
              QStringLiteral("Fee"));
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [NotebookItems] WHERE [ItemID] = 2 AND [Cost] = 4")),
              QList<qint32>{1});

    // Delete... takes every selected row without a question.
    SelectRows(*page->GetList(), {0, 2});
    // Rows 0 and 2 of the three are selected, which enables Delete.
    ASSERT_TRUE(page->GetDeleteButton()->isEnabled());
    page->GetDeleteButton()->click();
    // Three rows minus the two selected leaves one.
    EXPECT_EQ(page->GetList()->GetItemCount(), 1);
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [NotebookItems] WHERE [ParentItemID] = 1")),
              QList<qint32>{1});
    // The other note's entry is untouched.
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [NotebookItems] WHERE [ItemID] = 3")),
              QList<qint32>{1});
}

// When a selected row was already deleted elsewhere, Delete shows one message and stops there.
TEST_F(ListPages, DeleteStopsAtARowAnotherWindowDeleted)
{
    OpenNote(true, 1);
    auto* page = ShowPage<CItemNotebookPage>();
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    // The first row's id is deleted straight from the database, out of the page's view.
    const qint32 first = page->GetList()->GetItem(0)->m_ItemID;
    Exec(QStringLiteral("DELETE FROM [NotebookItems] WHERE [ItemID] = %1").arg(first));
    SelectRows(*page->GetList(), {0, 1});
    // One message is expected, for the row that is missing.
    m_prompts.AnswerMessage(IDOK);
    page->GetDeleteButton()->click();
    // Nothing after the missing row went.
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
    // Only the row deleted outside the page is gone; the page's list still holds 2 rows.
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [NotebookItems] WHERE [ParentItemID] = 1")),
              QList<qint32>{1});
}

// A new note's attachments, whether added through New or dropped, are written at once and their
// ids are passed to the sheet.
TEST_F(ListPages, AttachmentsOfANewNoteNewAndDroppedAreToldToTheSheet)
{
    OpenNote(false);
    const qint32 noteId = set->m_ID;
    auto* page = ShowPage<CAttachmentsPage>();
    bool seen = false;
    OnNextDialog<CAttachmentPropertiesDlg>(
        [](CAttachmentPropertiesDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add an Attachment"));
            dialog.GetDescriptionEdit()->setText(QStringLiteral("receipt"));
            dialog.GetPathEdit()->setText(QStringLiteral("/tmp/receipt.pdf"));
            dialog.GetOkButton()->click();
        },
        &seen);
    page->GetNewButton()->click();
    EXPECT_TRUE(seen);
    // AddDroppedFiles returns the ids of the rows it added, one per file.
    const QList<qint32> dropped = page->GetList()->AddDroppedFiles(
        {QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b.png"), QStringLiteral("/tmp/c d.pdf")});
    ASSERT_EQ(dropped.size(), 3);

    const QList<qint32> stored =
        Ints(QStringLiteral("SELECT [ItemID] FROM [Attachments] WHERE [ParentItemID] = "
                            "%1 AND [AttachmentType] = 0 ORDER BY [ItemID]")
                 .arg(noteId));
    // Count 4 = one from New plus three dropped.
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(host.attachmentIds, stored);
    EXPECT_EQ(page->GetList()->GetItemCount(), 4);
    // A dropped file's description is its file name, spaces included.
    EXPECT_EQ(page->GetList()->GetAttachment(3)->m_Description, QStringLiteral("c d.pdf"));

    // The next note starts with no attachments.
    page->SetItemSet(set.get());
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
}

// An edited note lists only its own kind of attachment; Open hands a document to the URL opener
// but shows a message for a script.
TEST_F(ListPages, AttachmentsOfAnEditedNoteAreItsOwnKindAndOpenNeverRunsAProgram)
{
    OpenNote(true, 1);
    auto* page = ShowPage<CAttachmentsPage>();
    // Only the note's own attachments, though other kinds share the number.
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    // A drop on an edited note writes the row without passing its id to the sheet.
    page->GetList()->AddDroppedFiles({QStringLiteral("/tmp/scan.png")});
    EXPECT_TRUE(host.attachmentIds.isEmpty());
    // Count 3 = the two listed rows plus the dropped file.
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [Attachments] WHERE [ParentItemID] = 1 AND "
                                  "[AttachmentType] = 0")),
              QList<qint32>{3});

    QList<QUrl> opened;
    // While in scope, URL opening goes to this lambda, which records the URL instead of launching
    // anything.
    weblinks::ScopedUrlOpener opener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    const QString script = QDir(ImagesPath()).filePath(QStringLiteral("run.sh"));
    const QString document = QDir(ImagesPath()).filePath(QStringLiteral("doc.pdf"));
    // Both files are created empty, so the paths exist on disk.
    for (const QString& path : {script, document}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Exec(QStringLiteral("UPDATE [Attachments] SET [Path] = '%1' WHERE [Description] = 'note file'")
             .arg(script));
    Exec(QStringLiteral("UPDATE [Attachments] SET [Path] = '%1' WHERE [Description] = 'another note file'")
             .arg(document));
    // OnSetActive reloads the list, so the rows show the paths updated above.
    page->OnSetActive();
    for (int row = 0; row < page->GetList()->GetItemCount(); ++row) {
        const QString path = page->GetList()->GetAttachment(row)->m_Path;
        if (path != script && path != document)
            continue;
        SelectRows(*page->GetList(), {row});
        // For the script, a message naming its native path is expected and answered.
        if (path == script)
            m_prompts.AnswerMessage(IDOK, QDir::toNativeSeparators(script));
        page->GetOpenButton()->click();
    }
    // Only the document reached the opener.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(document));
}

// The catalogue attachments pane fills for a parent and kind, takes drops of that kind, and
// deletes the selected rows.
TEST_F(ListPages, PaneOfTheCatalogueSheetsFillsAndDropsTheirKind)
{
    // One row of type 10 for parent 1; the type pass below expects one row to start with, and the
    // variety pass none.
    Exec(QStringLiteral("INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType]) "
                        "VALUES ('type scan', 1, '/tmp/type.png', 10)"));
    QWidget page;
    // The pane is created with the page as its widget's parent.
    std::unique_ptr<IAttachmentsPane> pane = MakeAttachmentsPane(theSession().Context(), &page);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetWidget()->parentWidget(), &page);
    struct Case
    {
        qint32 type;
        int before;
    };
    // The type pass runs first and the variety pass second, each starting from its own count in
    // before.
    for (const Case& c :
         {Case{IAttachmentsPane::kTypeAttachment, 1}, Case{IAttachmentsPane::kVarietyAttachment, 0}}) {
        ASSERT_TRUE(pane->Fill(1, c.type));
        // The cast relies on MakeAttachmentsPane returning a CAttachmentsPane.
        auto* list = static_cast<CAttachmentsPane*>(pane.get())->GetList();
        EXPECT_EQ(list->GetItemCount(), c.before) << c.type;
        EXPECT_FALSE(pane->HasSelection());
        // The dropped row carries the kind the pane was filled with, as the count below checks.
        list->AddDroppedFiles({QStringLiteral("/tmp/dropped.jpg")});
        EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [Attachments] WHERE [ParentItemID] = 1 AND "
                                      "[AttachmentType] = %1")
                           .arg(c.type)),
                  QList<qint32>{c.before + 1})
            << c.type;
        // The list only shows the dropped row after Refresh.
        pane->Refresh();
        EXPECT_EQ(list->GetItemCount(), c.before + 1) << c.type;
        SelectRows(*list, {0});
        EXPECT_TRUE(pane->HasSelection());
        // Deleting brings the list back to its count before the drop.
        EXPECT_TRUE(pane->DeleteSelected());
        EXPECT_EQ(list->GetItemCount(), c.before) << c.type;
    }
}

// CreateNoteSheetPages builds the four note pages in tab order, and each exposes its note
// interface on the same object.
TEST_F(ListPages, TheSheetGetsItsFourPagesInTabOrder)
{
    OpenNote(false);
    std::vector<NoteSheetPage> pages = CreateNoteSheetPages(host);
    ASSERT_EQ(pages.size(), 4u);
    const char* captions[] = {"Additional Info", "Picture of my Note", "Item Notebook", "Attachments"};
    COVPropertySheet holder(QStringLiteral("Add Note(s)"));
    for (size_t i = 0; i < pages.size(); ++i) {
        ASSERT_NE(pages[i].pPage, nullptr);
        ASSERT_NE(pages[i].pNotePage, nullptr);
        EXPECT_EQ(pages[i].pPage->GetCaption(), QString::fromLatin1(captions[i]));
        // pNotePage is the same object as pPage seen through INoteSheetPage.
        EXPECT_EQ(dynamic_cast<INoteSheetPage*>(pages[i].pPage), pages[i].pNotePage);
        // Each page gets the record before it is added to the sheet.
        pages[i].pNotePage->SetItemSet(set.get());
        holder.AddPage(pages[i].pPage);
    }
    EXPECT_EQ(holder.GetPageCount(), 4);
}

} // namespace
