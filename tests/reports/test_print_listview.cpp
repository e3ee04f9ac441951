// The notes list printed on the page engine: the table layout's pages with
// the header, footer and totals; the selection in list order; page counts
// with every row printed once; a page range; the catalogue layout's
// pictures; the record layout; a cancelled job; a database error during a
// page; the same pages from rows read a block at a time; and the preview of
// the notes list (kept as a picture when asked).

#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/model/collectionmodels.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorowblock.h"
#include "platform/values/oledatetime.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/previewview.h"
#include "reports/printengine.h"
#include "reports/printstatus.h"
#include "test_print_listview_fixture.h"
#include "test_print_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

using listtest::kBulkCollection;
using listtest::kBulkCount;
using listtest::kBulkFirst;

namespace {

// A display set that fails reading a column once armed.
class FailingSet : public CCollectionItemsSet
{
public:
    explicit FailingSet(CDaoDatabase* db) : CCollectionItemsSet(theSession().Context(), db) {}
    bool armed = false;
    QString GetFieldName(int code) override
    {
        if (armed)
            dao::ThrowDaoError(3021, QStringLiteral("No current record."));
        return CCollectionItemsSet::GetFieldName(code);
    }
};

} // namespace

using printlisttest::HandLoop;
using printlisttest::Layout;
using printlisttest::ListPrintViewTest;

TEST_F(ListPrintViewTest, TenRowsAndTotalsMakeTwoPages)
{
    // A folder of ten notes: the bulk list's first ten, selected.
    ShowCollection(kBulkCollection);
    BuildHeader();
    Select(10);
    PrintToPdf(Layout::Table, true, true);
    ASSERT_EQ(printtest::PdfPageCount(m_path), 2);
    EXPECT_EQ(Serials(m_path), ExpectedSerials(0, 10));
    const QString first = printtest::PdfText(m_path, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Bulk Notes")));
    EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of 2")));
    EXPECT_TRUE(first.contains(COleDateTime::GetCurrentTime().Format(QStringLiteral("%A, %B %d, %Y"))));
    EXPECT_FALSE(first.contains(QStringLiteral("Number of Coins")));
    // The totals alone on page 2.
    const QString second = printtest::PdfText(m_path, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of 2")));
    int quantity = 0;
    for (int id = kBulkFirst; id < kBulkFirst + 10; ++id)
        quantity += listtest::BulkQuantity(id);
    EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("Number of Coins\\s+%1").arg(quantity))));
    EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("Total Cost\\s+\\$20\\.00"))));
    EXPECT_TRUE(second.contains(QRegularExpression(
        QStringLiteral("Total Value\\s+\\$%1\\.00").arg(QLocale().toString(quantity * 3)))));
    EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("Total Sales\\s+\\$0\\.00"))));
    EXPECT_TRUE(Serials(m_path).size() == 10);
}

TEST_F(ListPrintViewTest, SelectionPrintsInListOrder)
{
    ShowCollection(kBulkCollection);
    BuildHeader();
    view->clearSelection();
    for (int row : {40, 7, 19})
        view->SelectRow(row);
    PrintToPdf(Layout::Table, false, true);
    EXPECT_EQ(Serials(m_path), (QStringList{QStringLiteral("SN%1").arg(kBulkFirst + 7),
                                            QStringLiteral("SN%1").arg(kBulkFirst + 19),
                                            QStringLiteral("SN%1").arg(kBulkFirst + 40)}));
    EXPECT_EQ(printtest::PdfPageCount(m_path), 1);
}

TEST_F(ListPrintViewTest, PageCountsPrintEveryRowOnce)
{
    ShowCollection(kBulkCollection);
    BuildHeader();
    Select(1);
    PrintToPdf(Layout::Table, true, true);
    const int P = view->PrintPlan().RowsPerPage();
    ASSERT_GT(P, 10);
    EXPECT_EQ(view->PrintPlan().RowsFirstPage(), P - 4);
    struct Case
    {
        int rows;
        int pages; // with the totals page
    };
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{P - 4, 2}, Case{P - 3, 3}, Case{2 * P, 4}}) {
        Select(c.rows);
        PrintToPdf(Layout::Table, true, true);
        EXPECT_EQ(view->GetPrintPageCount(), c.pages) << c.rows;
        ASSERT_EQ(printtest::PdfPageCount(m_path), c.pages) << c.rows;
        const QStringList serials = Serials(m_path);
        EXPECT_EQ(serials, ExpectedSerials(0, c.rows)) << c.rows;
        EXPECT_EQ(std::set<QString>(serials.begin(), serials.end()).size(), size_t(c.rows));
    }
    // The whole list, without totals.
    PrintToPdf(Layout::Table, false, false);
    EXPECT_EQ(Serials(m_path), ExpectedSerials(0, kBulkCount));
    EXPECT_EQ(printtest::PdfPageCount(m_path), 1 + (kBulkCount - (P - 4) + P - 1) / P);
}

TEST_F(ListPrintViewTest, PagesOfARangePrintTheirOwnRows)
{
    ShowCollection(kBulkCollection);
    BuildHeader();
    view->SelectRow(5);
    const qint32 selectedId = view->GetSelRecordSet()->GetID();
    const QString path = m_dir.filePath(QStringLiteral("range.pdf"));
    CPrintInfo info;
    HandLoop loop;
    info.m_pLoop = &loop;
    ScopedModalDialogRunner runner(Confirm(Layout::Table, false, false));
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    {
        printtest::PdfPage pdf(path, QPageSize(QPageSize::Letter), QMarginsF(0.25, 0.25, 0.25, 0.25), 600);
        info.m_rectDraw = pdf.Rect();
        view->OnBeginPrinting(&pdf.DC(), &info);
        // Page 3 first, then page 2: each finds its own rows.
        info.m_nCurPage = 3;
        view->OnPrint(&pdf.DC(), &info);
        pdf.NewPage();
        info.m_nCurPage = 2;
        view->OnPrint(&pdf.DC(), &info);
        view->OnEndPrinting(&pdf.DC(), &info);
    }
    const int P = view->PrintPlan().RowsPerPage(), F = view->PrintPlan().RowsFirstPage();
    const QStringList serials = Serials(path);
    EXPECT_EQ(serials, ExpectedSerials(F + P, P) + ExpectedSerials(F, P));
    // The list's own sets are where they were.
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), selectedId);
    EXPECT_EQ(view->GetCellText(0, 79), QStringLiteral("SN%1").arg(kBulkFirst));
}

TEST_F(ListPrintViewTest, CatalogRecordWithThreePictures)
{
    // Note 100 gets three pictures of its own.
    {
        CCollectionItemsSet note(theSession().Context(), Db());
        ASSERT_TRUE(note.OpenByID(kBulkFirst));
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
        for (int slot = 1; slot <= 3; ++slot) {
            QImage image(100, 60, QImage::Format_RGB32);
            image.fill(colors[slot - 1]);
            note.SetImage(slot, std::make_shared<CImage>(image), true);
        }
        ASSERT_TRUE(note.SaveImages());
    }
    ShowCollection(kBulkCollection);
    BuildHeader();
    view->SelectRow(0);
    CPrintInfo info;
    HandLoop loop;
    info.m_pLoop = &loop;
    ScopedModalDialogRunner runner(Confirm(Layout::Catalog, false, true));
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    const int dpi = 40;
    printtest::ImagePage device(8.5, 11.0, dpi, true);
    info.m_rectDraw = device.Rect();
    view->OnBeginPrinting(&device.DC(), &info);
    EXPECT_EQ(view->GetPrintPageCount(), 1);
    info.m_nCurPage = 1;
    view->OnPrint(&device.DC(), &info);
    view->OnEndPrinting(&device.DC(), &info);
    device.Finish();
    // The record's slot: from 0.75 in, a quarter of 11 - 1.05 in high; the
    // content column starts a quarter inch in.
    const double top = 0.75, slot = (11.0 - 1.05) / 4, x = 0.25;
    // The pictures went through JPEG files: near their colours.
    auto probe = [&](double left, double y) {
        const QColor c(device.Image().pixel(int((x + left) * dpi), int(y * dpi)));
        return c.red() > 200 && c.green() < 40 && c.blue() < 40   ? QStringLiteral("red")
               : c.green() > 200 && c.red() < 40 && c.blue() < 40 ? QStringLiteral("green")
               : c.blue() > 200 && c.red() < 40 && c.green() < 40 ? QStringLiteral("blue")
                                                                  : c.name();
    };
    EXPECT_EQ(probe(1.0, top + slot / 4 + 0.1), QStringLiteral("red"));
    EXPECT_EQ(probe(3.0, top + slot / 4 + 0.1), QStringLiteral("green"));
    // The third under the first two, across the 4-inch picture area.
    EXPECT_EQ(probe(2.0, top + slot * 3 / 4), QStringLiteral("blue"));
    // The description beside the pictures.
    EXPECT_NE(probe(4.5, top + slot * 3 / 4), QStringLiteral("blue"));
}

TEST_F(ListPrintViewTest, DetailedLayoutPrintsRecordBlocks)
{
    ShowCollection(kBulkCollection);
    BuildHeader();
    Select(5);
    PrintToPdf(Layout::Detailed, true, true);
    const int perPage = view->PrintPlan().RowsPerPage();
    ASSERT_GE(perPage, 1);
    ASSERT_LE(perPage, 4);
    // Every record once; the totals in the slot after the last one.
    EXPECT_EQ(printtest::PdfText(m_path).count(QStringLiteral("Sell Date")), 5);
    EXPECT_EQ(printtest::PdfPageCount(m_path), (5 + 1 + perPage - 1) / perPage);
    EXPECT_EQ(printtest::PdfText(m_path).count(QStringLiteral("Number of Coins")), 1);
    for (int id = kBulkFirst; id < kBulkFirst + 5; ++id) {
        EXPECT_TRUE(printtest::PdfText(m_path).contains(QStringLiteral("SN%1").arg(id))) << id;
    }
}

TEST_F(ListPrintViewTest, CancelledJobStopsAfterItsPageAndLeavesNoFile)
{
    ShowCollection(kBulkCollection);
    BuildHeader();
    // Cancel as soon as the status box pumps its events: after page 1.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* status = qobject_cast<CPrintStatus*>(w))
                status->m_pCancel->click();
    });
    PrintToPdf(Layout::Table, false, false);
    EXPECT_TRUE(CPrintStatus::IsAborted());
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(ListPrintViewTest, DatabaseErrorAbortsTheJob)
{
    auto display = std::make_unique<FailingSet>(Db());
    FailingSet* failing = display.get();
    NotesQuery query(*display);
    query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(kBulkCollection))
        .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
    ShowQuery(std::move(display), std::make_unique<CCollectionItemsSet>(theSession().Context(), Db()), query);
    BuildHeader();
    ScopedModalDialogRunner runner([&](QDialog& dialog) {
        auto* dlg = qobject_cast<COVPrintDlg*>(&dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->m_pShowTotals->setChecked(false);
        dlg->accept();
        failing->armed = true;
        return int(QDialog::Accepted);
    });
    m_prompts.AnswerSaveFile(m_path);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("No current record. (3021)"));
    view->PrintList();
    failing->armed = false;
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(ListPrintViewTest, PreviewOfTheNotesList)
{
    ShowCollection(kBulkCollection);
    BuildHeader();
    int pages = -1;
    ScopedModalDialogRunner runner([&](QDialog& dialog) {
        if (auto* preview = qobject_cast<CPhonePreviewView*>(&dialog)) {
            preview->show();
            QApplication::processEvents();
            QApplication::processEvents();
            pages = preview->PageCount();
            const QByteArray docs = qgetenv("MARROWDALE_SCREENSHOT_DIR");
            if (!docs.isEmpty())
                preview->grab().save(
                    QDir(QString::fromLocal8Bit(docs)).filePath(QStringLiteral("print-preview-notes.png")));
            preview->hide();
            return int(QDialog::Rejected);
        }
        return Confirm(Layout::Table, true, false)(dialog);
    });
    EXPECT_TRUE(view->PrintPreview());
    EXPECT_EQ(pages, view->GetPrintPageCount());
    EXPECT_GT(pages, 2);
}

// Print in the preview prints to what the list's own dialog chose (a PDF
// file, in landscape, while Print Setup's printer is a portrait Letter PDF)
// and asks nothing again but the file's name.
TEST_F(ListPrintViewTest, PreviewPrintsToThePrinterItsDialogChose)
{
    ShowCollection(kBulkCollection);
    BuildHeader();
    QStringList otherDialogs;
    bool landscapeOffered = false;
    ScopedModalDialogRunner runner([&](QDialog& dialog) {
        auto* preview = qobject_cast<CPhonePreviewView*>(&dialog);
        if (!preview) {
            if (auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"))) {
                landscapeOffered = true;
                landscape->setChecked(true);
            }
            return Confirm(Layout::Table, false, false)(dialog);
        }
        preview->show();
        QApplication::processEvents();
        // A dialog Qt would open itself is noted and cancelled.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != preview && modal->isVisible()) {
                otherDialogs << QString::fromLatin1(modal->metaObject()->className());
                if (auto* other = qobject_cast<QDialog*>(modal))
                    other->reject();
            }
        });
        watch.start();
        QWidget* print = preview->PrintButton();
        EXPECT_NE(print, nullptr);
        if (print)
            QTest::mouseClick(print, Qt::LeftButton);
        watch.stop();
        const int result = preview->result();
        preview->hide();
        return result;
    });
    m_prompts.AnswerSaveFile(m_path);
    EXPECT_TRUE(view->PrintPreview());
    EXPECT_TRUE(landscapeOffered) << "the dialog offers the orientation";
    EXPECT_TRUE(otherDialogs.isEmpty()) << otherDialogs.join(u',').toStdString();
    ASSERT_TRUE(QFileInfo::exists(m_path));
    EXPECT_GT(printtest::PdfPageCount(m_path), 0);
    const QSizeF page = printtest::PdfPageSize(m_path);
    EXPECT_GT(page.width(), page.height()) << "landscape pages";
    EXPECT_EQ(AppPrinter().pageLayout().orientation(), QPageLayout::Portrait)
        << "Print Setup's stays as it was";
}

// Print Preview of a scattered selection with its totals: the preview
// opens on its first page alone, and its Print prints exactly the selected
// rows in the list's order, then their totals, page by page with the
// window's events turning between the pages.
TEST_F(ListPrintViewTest, PreviewOfAScatteredSelectionPrintsItsRowsInOrder)
{
    ShowCollection(kBulkCollection);
    BuildHeader();
    // Every third row: 100 notes over several pages.
    QItemSelection scattered;
    for (int row = 0; row < kBulkCount; row += 3)
        scattered.select(view->GetListModel()->index(row, 0), view->GetListModel()->index(row, 0));
    view->selectionModel()->select(scattered,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(view->GetSelectedCount(), kBulkCount / 3);
    QStringList expected;
    int quantity = 0;
    for (int row = 0; row < kBulkCount; row += 3) {
        expected << QStringLiteral("SN%1").arg(kBulkFirst + row);
        quantity += listtest::BulkQuantity(kBulkFirst + row);
    }

    int pages = -1;
    QString firstShown;
    int turnsWhilePrinting = 0;
    ScopedModalDialogRunner runner([&](QDialog& dialog) {
        auto* preview = qobject_cast<CPhonePreviewView*>(&dialog);
        if (!preview)
            return Confirm(Layout::Table, true, true)(dialog);
        preview->show();
        QApplication::processEvents();
        pages = preview->PageCount();
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] { ++turnsWhilePrinting; });
        turns.start();
        if (QWidget* print = preview->PrintButton())
            QTest::mouseClick(print, Qt::LeftButton);
        turns.stop();
        const int result = preview->result();
        preview->hide();
        return result;
    });
    m_prompts.AnswerSaveFile(m_path);
    EXPECT_TRUE(view->PrintPreview());
    EXPECT_GT(pages, 2);
    ASSERT_TRUE(QFileInfo::exists(m_path));
    EXPECT_EQ(printtest::PdfPageCount(m_path), pages);
    EXPECT_EQ(Serials(m_path), expected);
    const QString last = printtest::PdfText(m_path, pages);
    EXPECT_TRUE(last.contains(QRegularExpression(QStringLiteral("Number of Coins\\s+%1").arg(quantity))))
        << last.toStdString();
    EXPECT_GE(turnsWhilePrinting, pages - 1) << "the events turn between the pages";
}

// A list whose rows are read a block at a time prints only its printed
// columns from each block, and prints the same pages as a list that reads
// each row whole: every other row of several pages, each row's own texts.
TEST_F(ListPrintViewTest, RowsReadInBlocksPrintTheSamePages)
{
    CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
    // Serial number, grade, amount paid and comments.
    mgr->SetPrintColumns(11, {mgr->FindMasterColumn(79), mgr->FindMasterColumn(5), mgr->FindMasterColumn(9),
                              mgr->FindMasterColumn(22)});
    QStringList pages[2];
    const int options[2] = {0, dbReadRowsInBlocks};
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road);
        ShowCollection(kBulkCollection, QStringLiteral("[My Collection].[ID]"), options[road]);
        BuildHeader();
        view->clearSelection();
        for (int row = 0; row < kBulkCount; row += 2)
            view->SelectRow(row);
        PrintToPdf(Layout::Table, false, true);
        const int count = printtest::PdfPageCount(m_path);
        ASSERT_GT(count, 2);
        for (int page = 1; page <= count; ++page)
            pages[road] << printtest::PdfText(m_path, page);
        // Each row's texts side by side, in the list's order.
        const QRegularExpression row(QStringLiteral("SN(\\d+)\\s+G(\\d)\\s+\\$2\\.00\\s+note-(\\d+)"));
        int next = kBulkFirst;
        int rows = 0;
        for (auto it = row.globalMatch(pages[road].join(QLatin1Char('\n'))); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            EXPECT_EQ(match.captured(1).toInt(), next);
            EXPECT_EQ(match.captured(2).toInt(), next % 7);
            EXPECT_EQ(match.captured(3).toInt(), next);
            next += 2;
            ++rows;
        }
        EXPECT_EQ(rows, kBulkCount / 2);
    }
    EXPECT_EQ(pages[1], pages[0]);
    // Painted afterwards, a row shows a column not printed, its own value.
    EXPECT_EQ(view->GetCellText(3, 18), QString::number(listtest::BulkQuantity(kBulkFirst + 3)));
    EXPECT_EQ(view->GetCellText(4, 22), QStringLiteral("note-%1").arg(kBulkFirst + 4));
}

// A notes table wider than the page: the columns past its edge are named
// before printing and left out whole (none is cut at the edge), and a text
// longer than its cell ends in an ellipsis inside the cell.
TEST_F(ListPrintViewTest, ColumnsPastThePageAreNamedAndTextsStayInTheirCells)
{
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral(
        "UPDATE [My Collection] SET [Comments] = 'A comment far longer than its narrow column ends here'")));
    CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
    const struct
    {
        int code;
        int inches;
    } columns[] = {{79, 1}, {22, 1}, {0, 2}, {5, 2}, {15, 3}, {17, 2}};
    CColumnArray printed;
    QStringList titles;
    for (const auto& c : columns) {
        CColumnInfo* column = mgr->FindMasterColumn(c.code);
        ASSERT_NE(column, nullptr) << c.code;
        column->SetWidth(quint16(c.inches * 96));
        printed.append(column);
        titles << column->GetTitle();
    }
    mgr->SetPrintColumns(11, printed);
    ShowCollection(kBulkCollection);
    BuildHeader();
    Select(3);
    // Letter paper: two of the columns do not fit.
    {
        ScopedModalDialogRunner runner(Confirm(Layout::Table, false, true));
        m_prompts.AnswerSaveFile(m_path);
        m_prompts.AnswerMessage(IDOK, QStringLiteral("do not fit across the page"));
        view->PrintList();
    }
    ASSERT_TRUE(QFileInfo::exists(m_path));
    bool asked = false;
    for (const auto& q : m_prompts.Questions())
        if (q.text.contains(QStringLiteral("do not fit"))) {
            asked = true;
            EXPECT_TRUE(q.text.contains(titles[4] + QStringLiteral(", ") + titles[5]))
                << q.text.toStdString();
            EXPECT_FALSE(q.text.contains(titles[3])) << q.text.toStdString();
        }
    EXPECT_TRUE(asked);
    const QString text = printtest::PdfText(m_path);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(text.contains(titles[i])) << titles[i].toStdString();
    }
    EXPECT_FALSE(text.contains(titles[4])) << titles[4].toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ends here")));
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    EXPECT_EQ(Serials(m_path), ExpectedSerials(0, 3));
}

// The same job confirmed with Cancel prints nothing.
TEST_F(ListPrintViewTest, CancellingTheLeftOutColumnsPrintsNothing)
{
    CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
    CColumnArray printed;
    for (int code : {79, 0, 15}) {
        CColumnInfo* column = mgr->FindMasterColumn(code);
        ASSERT_NE(column, nullptr);
        column->SetWidth(quint16(4 * 96));
        printed.append(column);
    }
    mgr->SetPrintColumns(11, printed);
    ShowCollection(kBulkCollection);
    BuildHeader();
    Select(3);
    {
        ScopedModalDialogRunner runner(Confirm(Layout::Table, false, true));
        m_prompts.AnswerSaveFile(m_path);
        m_prompts.AnswerMessage(IDCANCEL, QStringLiteral("do not fit across the page"));
        view->PrintList();
    }
    EXPECT_FALSE(QFileInfo::exists(m_path) && printtest::PdfPageCount(m_path) > 0);
}
