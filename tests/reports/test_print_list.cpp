// The list printer: column edges, rows per page and page count, the page
// header and footer, the setup dialog, and the refusals (empty list, page
// too small, Cancel); pages read back from the PDF.

#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/listctrlprint.h"
#include "reports/listprintsetup.h"
#include "reports/modal.h"
#include "reports/printsetupdlg.h"
#include "test_print_support.h"
#include "tests/support/typing.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test fills a standard item model shown through a table view and prints it with
// CListCtrlPrint into a PDF in its own temporary folder, while the scripted prompts answer the
// file and message questions the job asks.
class ListPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Problems the scripted prompts report become non-fatal test failures, so the test runs on
        // and shows them.
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        m_path = m_dir.filePath(QStringLiteral("list.pdf"));
        // The job reads captions, widths, order and hidden sections from this view's header, so
        // the model is attached once here and only its contents change per test.
        m_view.setModel(&m_model);
    }
    // Every answer queued with AnswerSaveFile or AnswerMessage must have been taken; a leftover
    // means the job stopped before the question the test expected.
    void TearDown() override { EXPECT_EQ(m_prompts.PendingAnswers(), 0); }

    // Builds rows × widths.size() cells; the first column holds serials padded to five digits (row
    // 0 gives S00001), the others hold v and the column number.
    void Fill(int rows, const QList<int>& widths)
    {
        m_model.clear();
        m_model.setColumnCount(int(widths.size()));
        for (int c = 0; c < widths.size(); ++c)
            m_model.setHorizontalHeaderItem(c, new QStandardItem(QStringLiteral("Head%1").arg(c + 1)));
        // Overwrites the first caption, so the captions read Serial, Head2, Head3;
        // HiddenAndMovedColumns relies on these names.
        m_model.setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("Serial")));
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem*> items;
            for (int c = 0; c < widths.size(); ++c)
                items.append(new QStandardItem(c == 0
                                                   ? QStringLiteral("S%1").arg(r + 1, 5, 10, QLatin1Char('0'))
                                                   : QStringLiteral("v%1").arg(c)));
            m_model.appendRow(items);
        }
        // Widths are header pixels; the job scales them to the printable width, so only their
        // ratios matter.
        for (int c = 0; c < widths.size(); ++c)
            m_view.horizontalHeader()->resizeSection(c, widths[c]);
    }

    // Prints on A4 at 254 dpi (ten device pixels a millimetre); the setup
    // dialog is confirmed after edit runs on it.
    void Print(CListCtrlPrint& job, std::function<void(CListPrintSetup&)> edit = {}, bool expectFile = true)
    {
        // Both the model and the header are needed: rows come from the model, and column order and
        // widths come from the header.
        job.SetListCtrl(&m_model, m_view.horizontalHeader());
        QPrinter& printer = job.GetPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(254);
        // With zero paper margins, the job's own margin fields alone decide the printable area;
        // A4's 210 mm becomes 2100 device pixels.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        // A refused or cancelled job never asks for a file, so nothing is queued for it and
        // TearDown stays clean.
        if (expectFile)
            m_prompts.AnswerSaveFile(m_path);
        ScopedModalDialogRunner runner([&](QDialog& dialog) {
            // The printer dialog after the setup: confirmed as it stands.
            if (qobject_cast<QPrintDialog*>(&dialog))
                return int(QDialog::Accepted);
            auto* setup = qobject_cast<CListPrintSetup*>(&dialog);
            EXPECT_NE(setup, nullptr);
            // A dialog of any other kind is cancelled, which ends the job, after the expectation
            // above has already failed.
            if (!setup)
                return int(QDialog::Rejected);
            ++m_setupShown;
            if (edit)
                edit(*setup);
            // Rejecting the setup stands for the user pressing Cancel.
            return m_rejectSetup ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
        job.Print();
    }

    QTemporaryDir m_dir;
    QString m_path;
    ScopedScriptedPrompts m_prompts;
    QStandardItemModel m_model;
    QTableView m_view;
    int m_setupShown = 0;
    bool m_rejectSetup = false;
};

} // namespace

// Rights are cumulative: for widths 100, 50, 50 (total 200) over 2000 pixels, the edges are 0,
// 100/200·2000 = 1000, 1500 and 2000; for 40 and 120, 40/160·2000 = 500.
TEST_F(ListPrintTest, ColumnEdgesScaleToThePrintableWidth)
{
    struct Case
    {
        QList<int> widths;
        QList<int> rights;
    };
    const Case cases[] = {
        {{100, 50, 50}, {0, 1000, 1500, 2000}},
        {{0, 0, 0}, {0, 666, 1333, 2000}}, // zero widths share it equally
        {{40, 120}, {0, 500, 2000}},
    };
    // A page 2100 device pixels wide at ten pixels a millimetre, less 5 mm
    // on each side: 2000 pixels to print on.
    printtest::ImagePage device(0.5, 0.5, 254);
    for (const Case& c : cases) {
        Fill(3, c.widths);
        CListCtrlPrint job;
        job.SetListCtrl(&m_model, m_view.horizontalHeader());
        job.m_nMarginLeft = 5;
        job.m_nMarginRight = 5;
        CPrintInfo info;
        ScopedModalDialogRunner runner([](QDialog&) { return int(QDialog::Accepted); });
        ASSERT_TRUE(job.PreparePrinting(&info, true));
        // BeginPrinting measures against this rectangle, so it is given by hand as a full A4 page
        // at 254 dpi.
        info.m_rectDraw = QRect(0, 0, 2100, 2970);
        job.BeginPrinting(&device.DC(), &info);
        EXPECT_EQ(job.m_ColumnRights, c.rights);
        EXPECT_GT(job.m_nRowsPerPage, 0);
        // Three rows always fit on one page.
        EXPECT_EQ(info.GetMaxPage(), 1u);
    }
}

TEST_F(ListPrintTest, RowsPerPageMakeThePageCount)
{
    // Find the rows a page holds, then print two pages full and one more row.
    Fill(10, {100, 100});
    CListCtrlPrint probe;
    probe.m_strPageFormat = QStringLiteral("Page %d of %d");
    Print(probe);
    const int perPage = probe.m_nRowsPerPage;
    ASSERT_GT(perPage, 10);
    // A row is the content text box plus four device pixels high.
    EXPECT_EQ(probe.m_nRowHeight, probe.m_ContentX.height() + 4);

    // With no extra row, exactly two full pages; with one extra row, that row spills onto a third
    // page.
    for (int extra : {0, 1}) {
        Fill(2 * perPage + extra, {100, 100});
        CListCtrlPrint job;
        job.m_strPageFormat = QStringLiteral("Page %d of %d");
        Print(job);
        EXPECT_EQ(job.m_nRowsPerPage, perPage);
        EXPECT_EQ(job.m_nPageCount, 2 + extra);
        ASSERT_EQ(printtest::PdfPageCount(m_path), 2 + extra);
        const auto words = printtest::PdfWords(m_path);
        // Every row printed once, in order, on its page.
        QStringList serials;
        for (const auto& w : words)
            if (w.text.contains(QRegularExpression(QStringLiteral("^S\\d{5}$"))))
                serials << w.text;
        ASSERT_EQ(serials.size(), 2 * perPage + extra);
        EXPECT_EQ(serials.first(), QStringLiteral("S00001"));
        EXPECT_EQ(serials.last(), QStringLiteral("S%1").arg(2 * perPage + extra, 5, 10, QLatin1Char('0')));
        const QString last = printtest::PdfText(m_path, 2 + extra);
        // On the last page the page number and the count are equal, e.g. Page 3 of 3.
        EXPECT_TRUE(last.contains(QStringLiteral("Page %1 of %1").arg(2 + extra))) << qPrintable(last);
    }
    // The third page holds one filled row.
    const QString third = printtest::PdfText(m_path, 3);
    // m_path still holds the last job, 2·perPage + 1 rows, so its third page carries a single
    // serial.
    EXPECT_EQ(third.count(QRegularExpression(QStringLiteral("S\\d{5}"))), 1);
}

TEST_F(ListPrintTest, HeaderAndFooterTexts)
{
    Fill(5, {100, 100});
    CListCtrlPrint job;
    job.m_nMarginLeft = 5;
    job.m_nMarginRight = 5;
    job.m_strHeader = QStringLiteral("Find Notes - \"Lincoln\"");
    job.m_strFooter = QStringLiteral("Tuesday, March 03, 2026");
    job.m_strPageFormat = QStringLiteral("Page %d of %d");
    Print(job);
    const auto words = printtest::PdfWords(m_path);
    const QStringList texts = printtest::PageWords(words, 1);
    ASSERT_GE(texts.size(), 8);
    // The header and the page text share the top line: "Find", "Notes", "-", "\"Lincoln\"",
    // "Page", "1", "of", "1" make the eight words.
    EXPECT_EQ(texts.mid(0, 8).join(' '), QStringLiteral("Find Notes - \"Lincoln\" Page 1 of 1"));
    // The footer splits into four words: the weekday, the month, the day and the year.
    EXPECT_EQ(texts.mid(texts.size() - 4).join(' '), QStringLiteral("Tuesday, March 03, 2026"));
    // The page text ends at the printable right edge, 205 mm; the header
    // text starts at the left one, 5 mm.
    double top = 1e9;
    // The topmost word over the whole PDF marks the header line; words within 2 points below it
    // count as that line.
    for (const auto& w : words)
        top = std::min(top, w.box.top());
    double rightmost = 0, leftmost = 1e9;
    for (const auto& w : words) {
        if (w.page == 1 && w.box.top() < top + 2) {
            rightmost = std::max(rightmost, w.box.right());
            leftmost = std::min(leftmost, w.box.left());
        }
    }
    // PDF coordinates are points: 205 mm is 205/25.4·72 ≈ 581 pt and 5 mm ≈ 14.2 pt, with 3 pt of
    // slack.
    EXPECT_NEAR(rightmost, 205 / 25.4 * 72, 3.0);
    EXPECT_NEAR(leftmost, 5 / 25.4 * 72, 3.0);
}

// An amount wider than its printed column keeps its start and ends in "…":
// no currency sign or leading digit is cut off unseen.
TEST_F(ListPrintTest, AnAmountTooWideForItsColumnEndsInAMark)
{
    // The second column is only 30 pixels wide, far narrower than the amount placed in it.
    Fill(1, {600, 30});
    auto* header = new QStandardItem(QStringLiteral("Value"));
    header->setTextAlignment(Qt::AlignRight);
    m_model.setHorizontalHeaderItem(1, header);
    m_model.setItem(0, 1, new QStandardItem(QStringLiteral("CHF 123'456.78")));
    CListCtrlPrint job;
    Print(job);
    const QString text = printtest::PdfText(m_path, 1);
    // The tail of the amount is cut off, so the digits after the separator never appear.
    EXPECT_FALSE(text.contains(QStringLiteral("456.78"))) << qPrintable(text);
    // Its start, then the mark.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("CH[F 1-5']*\u2026")))) << qPrintable(text);
}

TEST_F(ListPrintTest, UserTextIsNeverAFormat)
{
    Fill(2, {100});
    CListCtrlPrint job;
    // The two %s become the page and the count, and %n is printed as plain text rather than read
    // as a directive.
    job.m_strPageFormat = QStringLiteral("%s of %s %n %d");
    Print(job);
    EXPECT_TRUE(printtest::PdfText(m_path).contains(QStringLiteral("1 of 1 %n")));
}

TEST_F(ListPrintTest, PageTooSmallForOneRow)
{
    Fill(5, {100});
    CListCtrlPrint job;
    // The save-file question still comes before the page is measured, so its answer is queued here
    // and Print is told not to queue one.
    m_prompts.AnswerSaveFile(m_path);
    m_prompts.AnswerMessage(IDOK, QString::fromLatin1(CListCtrlPrint::kPageTooSmall));
    Print(
        job, [](CListPrintSetup& setup) { setup.m_pPage2->m_pTop->setValue(285); }, false);
    EXPECT_EQ(job.m_nMarginTop, 285);
    EXPECT_LT(job.m_nRowsPerPage, 1);
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(ListPrintTest, NothingToPrintOrCancelled)
{
    // With no list set, Print returns before any dialog appears.
    CListCtrlPrint noList;
    noList.Print();
    EXPECT_EQ(m_setupShown, 0);

    Fill(0, {100, 100});
    CListCtrlPrint empty;
    // An empty model is refused before the setup dialog too.
    Print(empty, {}, false);
    EXPECT_EQ(m_setupShown, 0);

    Fill(3, {100});
    // The setup is shown once and cancelled, so no file is asked for or written.
    m_rejectSetup = true;
    CListCtrlPrint cancelled;
    Print(cancelled, {}, false);
    EXPECT_EQ(m_setupShown, 1);
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(ListPrintTest, HiddenAndMovedColumns)
{
    Fill(2, {100, 100, 100});
    // Hiding Head2 and dragging Head3 to the front: printing follows the visual order and skips
    // hidden sections.
    m_view.horizontalHeader()->hideSection(1);
    m_view.horizontalHeader()->moveSection(2, 0);
    CListCtrlPrint job;
    Print(job);
    EXPECT_EQ(job.m_ColumnCaptions, (QStringList{"Head3", "Serial"}));
    // Sections are logical model columns in printed order, so Head3 maps to 2 and Serial to 0.
    EXPECT_EQ(job.m_ColumnSections, (QList<int>{2, 0}));
}

TEST(ListPrintSetup, LoadAndSave)
{
    CListCtrlPrint job;
    job.m_strHeader = QStringLiteral("Head");
    job.m_strPageFormat = QStringLiteral("Page %d of %d");
    CListPrintSetup setup;
    setup.Load(job);
    CListPrintPage1& p1 = *setup.m_pPage1;
    // Faces are kept even when installed under another name.
    EXPECT_EQ(p1.m_pHeaderFace->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(p1.m_pFooterFace->currentText(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(p1.m_pContentSize->currentText(), QStringLiteral("8"));
    EXPECT_EQ(p1.m_pContentSize->count(), 11);
    EXPECT_EQ(setup.m_pTabs->tabText(0), QStringLiteral("Headers and Fonts"));
    EXPECT_EQ(setup.m_pTabs->tabText(1), QStringLiteral("Margins"));

    p1.m_pHeaderSize->setEditText(QStringLiteral("14"));
    p1.m_pFooterSize->setEditText(QStringLiteral("tiny")); // not a number: kept
    p1.m_pFooterText->setPlainText(QStringLiteral("Line 1\nLine 2"));
    // A top margin of 400 is taken; right, left and bottom stop at 300.
    setup.m_pPage2->m_pTop->setValue(400);
    setup.m_pPage2->m_pBottom->setValue(400);
    setup.m_pPage2->m_pLeft->setValue(12);
    setup.Save(job);
    EXPECT_EQ(job.m_nHeaderSize, 14);
    // The footer size keeps the job's value of 6.
    EXPECT_EQ(job.m_nFooterSize, 6);
    EXPECT_EQ(job.m_strFooter, QStringLiteral("Line 1\nLine 2"));
    EXPECT_EQ(job.m_nMarginTop, 400);
    // The bottom margin stops at 300 while the top margin keeps 400.
    EXPECT_EQ(job.m_nMarginBottom, 300);
    EXPECT_EQ(job.m_nMarginLeft, 12);
    EXPECT_EQ(job.m_strPageFormat, QStringLiteral("Page %d of %d"));
}

// A size typed as the start of a listed one stays as typed: "1" is not 10.
TEST(ListPrintSetup, ATypedSizeStaysAsTyped)
{
    CListCtrlPrint job;
    CListPrintSetup setup;
    setup.Load(job);
    CListPrintPage1& p1 = *setup.m_pPage1;
    const struct
    {
        QComboBox* combo;
        const char* typed;
    } cases[] = {{p1.m_pHeaderSize, "1"}, {p1.m_pContentSize, "2"}, {p1.m_pFooterSize, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Tabbing away commits the typed text, which must not be completed to a longer listed
        // size.
        ASSERT_TRUE(typing::TypeIntoComboAndTab(*c.combo, QString::fromLatin1(c.typed)));
        EXPECT_EQ(c.combo->currentText().toStdString(), c.typed);
    }
    setup.Save(job);
    EXPECT_EQ(job.m_nHeaderSize, 1);
    EXPECT_EQ(job.m_nContentSize, 2);
    EXPECT_EQ(job.m_nFooterSize, 1);
}

TEST(PrintSetup, EditsTheApplicationPrinter)
{
    // A PDF Letter printer in portrait, registered as the application printer that the setup
    // dialog edits.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    SetAppPrinter(printer);
    // The rejected pass comes first, so the Letter portrait checks still see the untouched
    // printer.
    for (bool confirm : {false, true}) {
        ScopedModalDialogRunner runner([confirm](QDialog& dialog) {
            auto* setup = qobject_cast<CPrintSetupDlg*>(&dialog);
            EXPECT_NE(setup, nullptr);
            if (!setup)
                return int(QDialog::Rejected);
            EXPECT_EQ(setup->m_pPrinter->ChosenPrinter(), QString()); // PDF output
            setup->m_pPaper->setCurrentIndex(setup->m_pPaper->findData(int(QPageSize::A4)));
            setup->m_pLandscape->setChecked(true);
            if (!confirm) {
                setup->reject();
                return int(QDialog::Rejected);
            }
            setup->accept();
            return int(QDialog::Accepted);
        });
        // DoPrintSetup reports whether the dialog was accepted; only then do paper and orientation
        // reach the shared printer.
        EXPECT_EQ(DoPrintSetup(), confirm);
        EXPECT_EQ(printer->pageLayout().orientation(),
                  confirm ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_EQ(printer->pageLayout().pageSize().id(), confirm ? QPageSize::A4 : QPageSize::Letter);
    }
    // Clears the application printer so later tests do not see this one.
    SetAppPrinter(nullptr);
}
