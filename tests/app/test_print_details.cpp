// The details view prints the shown note's record page (and an empty page
// without a note); its context menu offers Print and Print Preview only
// under a record.

#include "app/collectapp.h"
#include "app/detailsview.h"
#include "data/records/collectionitemsset.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/previewview.h"
#include "reports/printstatus.h"
#include "tests/collection/model/test_folders_fixture.h"
#include "tests/reports/test_print_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

using namespace foldertest;

namespace {

// Prints through a PDF printer into a temporary folder; each test answers the save-file prompt
// with the path kept in m_path.
class DetailsPrintTest : public FolderUiTest
{
protected:
    void SetUp() override
    {
        FolderUiTest::SetUp();
        // Stops when the base fixture failed fatally, so no printer is installed then.
        if (HasFatalFailure())
            return;
        printtest::InstallLetterPdfPrinter();
        m_path = m_dir.filePath(QStringLiteral("details.pdf"));
    }
    void TearDown() override
    {
        // Clears the printer installed in SetUp before the base teardown runs.
        SetAppPrinter(nullptr);
        FolderUiTest::TearDown();
    }

    // Opens the record by id and hands it to the view in a show-record update hint.
    void ShowNote(qint32 noteId)
    {
        auto pSet = std::make_unique<CCollectionItemsSet>(theApp().Context(), Db());
        ASSERT_TRUE(pSet->OpenByID(noteId));
        view.OnUpdate(nullptr, kHintShowRecord, CHintObject(static_cast<CDaoRecordset*>(pSet.get())));
    }

    // The printer dialog confirmed as it stands.
    static int Confirm(QDialog& dialog)
    {
        // Accepts only the print dialog, leaving its settings as they are; any other modal is
        // rejected.
        return qobject_cast<QPrintDialog*>(&dialog) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    }

    CDetailsView view;
    QTemporaryDir m_dir;
    QString m_path;
};

// Returns the first action whose text matches exactly, mnemonic ampersand included, or null if
// none does.
QAction* MenuAction(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

TEST_F(DetailsPrintTest, PrintsTheShownNotesPage)
{
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    CCollectionItemsSet note(theApp().Context(), Db());
    ASSERT_TRUE(note.OpenByID(1));
    // The runner accepts the print dialog, and the save prompt then receives the PDF path.
    ScopedModalDialogRunner runner(&DetailsPrintTest::Confirm);
    prompts->AnswerSaveFile(m_path);
    view.OnFilePrint();
    ASSERT_EQ(printtest::PdfPageCount(m_path), 1);
    const QString text = printtest::PdfText(m_path);
    for (const char* caption : {"FR#", "Purchasing Info", "Selling Info", "Govt. Signatures"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    // The note's denomination, read here from a separate recordset, must appear in the printed
    // text.
    EXPECT_TRUE(text.contains(note.m_Denomination)) << qPrintable(text);
}

TEST_F(DetailsPrintTest, WithoutANoteThePageIsEmpty)
{
    ScopedModalDialogRunner runner(&DetailsPrintTest::Confirm);
    prompts->AnswerSaveFile(m_path);
    view.OnFilePrint();
    ASSERT_EQ(printtest::PdfPageCount(m_path), 1);
    // Without ShowNote, one page is still printed, but it carries no text.
    EXPECT_TRUE(printtest::PdfText(m_path).trimmed().isEmpty());
}

TEST_F(DetailsPrintTest, ContextMenuAndPreview)
{
    {
        // Before any record is shown, both print items exist but are disabled.
        std::unique_ptr<QMenu> menu(view.CreateContextMenu());
        ASSERT_NE(MenuAction(*menu, QStringLiteral("&Print")), nullptr);
        EXPECT_FALSE(MenuAction(*menu, QStringLiteral("&Print"))->isEnabled());
        EXPECT_FALSE(MenuAction(*menu, QStringLiteral("Print Preview"))->isEnabled());
    }
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    std::unique_ptr<QMenu> menu(view.CreateContextMenu());
    EXPECT_TRUE(MenuAction(*menu, QStringLiteral("&Print"))->isEnabled());
    EXPECT_TRUE(MenuAction(*menu, QStringLiteral("Print Preview"))->isEnabled());

    int pages = -1;
    // The preview is shown just long enough to count its pages, then rejected so the call returns.
    ScopedModalDialogRunner runner([&](QDialog& dialog) {
        if (auto* preview = qobject_cast<CPhonePreviewView*>(&dialog)) {
            preview->show();
            QApplication::processEvents();
            pages = preview->PageCount();
            preview->hide();
        }
        return int(QDialog::Rejected);
    });
    view.OnFilePrintPreview();
    EXPECT_EQ(pages, 1);
}
