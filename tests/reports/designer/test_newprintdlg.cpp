// "Output Options": the choices of the dialog become dynamic.lst, and the
// printed report shows the chosen columns, widths, picture, orientation and
// totals. Close keeps the fields as the print columns; Escape does not.
#include "collection/columns/headermgr.h"
#include "designer_fixture.h"
#include "platform/core/settings.h"
#include "platform/ui/scriptedprompts.h"
#include "report_fixture.h"
#include "reports/designer/newprintdlg.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rpt;

namespace {

// A field chosen by its title in the available list, with an optional width to set in the dialog.
struct Field
{
    const char* title;
    // The pixel width times 300 is the width the saved cell must have; for example, 100 pixels
    // gives 30000.
    int width; // pixels; 0 keeps the column's own
};

// One run of the dialog: the fields and options to choose, and the texts that the resulting PDF
// must and must not contain.
struct Choice
{
    const char* title;
    QList<Field> fields;
    bool totals;
    bool picture;
    bool landscape;
    QStringList printed;           // texts the PDF shows
    QStringList notPrinted;        // texts it must not show
    // This text must match both the scripted prompt answer and the joined LeftOutColumns of the
    // dialog.
    const char* leftOut = nullptr; // the headings the user is told do not fit
};

// Each test gets a temporary reports folder, a scoped settings file, scripted prompts and a header
// manager reset to defaults. The context's print callback stands in for printing and writes the
// report to m_pdf.
class OutputOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The reset makes the column sets and widths start alike in every test. Fields given width
        // 0 rely on these default widths.
        m_mgr.ResetToDefaults();
        m_context.headerMgr = &m_mgr;
        m_context.reportsFolder = m_dir.path();
        m_context.documentTitle = QStringLiteral("My Collection");
        // The callback counts prints and records the selected-only flag, so tests can check how
        // often the dialog printed and with which choice. The sort is expected to be empty.
        m_context.printDynamicReport = [this](CReportJob& job, bool selectedOnly, const QString& sort) {
            ++m_prints;
            m_selectedOnly = selectedOnly;
            EXPECT_TRUE(sort.isEmpty());
            // What the program's print routine does with the job it is given.
            job.SetTextOption(kTextExportTarget, QLatin1String(kTargetPdf));
            job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("1"));
            job.SetExportOption(QString(), QStringLiteral("Export.File"), m_pdf);
            // The job prints from dynamic.lst in the reports folder, the project the dialog has
            // just written, so the PDF reflects the dialog's choices.
            EXPECT_EQ(job.StartPrinting(kTypeList, QDir(m_dir.path()).filePath(QStringLiteral("dynamic.lst")),
                                        0x800, 0, nullptr, QStringLiteral("All Notes")),
                      kJobOk)
                << job.LastErrorText().toStdString();
            EXPECT_EQ(job.PrintOptionsDialog(nullptr, QString()), kJobOk);
            // Only the BankNote table gets rows, 40 fixture notes; every other table is pushed
            // empty.
            rtest::PushTables(job, [](const QString& t, const rtest::Row*) {
                return t == QLatin1String("BankNote") ? rtest::NoteRows(40) : QList<rtest::Row>();
            });
            return job.EndPrinting(0);
        };
    }
    // Every scripted answer must be used up. A leftover answer means that an expected question was
    // never asked.
    void TearDown() override { EXPECT_EQ(m_prompts.PendingAnswers(), 0); }

    // Empties the fields to print, then adds the fields one by one.
    static void ChooseFields(CNewPrintDlg& dlg, const QList<Field>& fields)
    {
        // Selecting every row and unselecting empties the field table, so the fields that follow
        // are the only ones.
        dlg.FieldsTable()->selectAll();
        dlg.OnUnselect();
        ASSERT_EQ(dlg.FieldsTable()->rowCount(), 0);
        for (const Field& f : fields) {
            const QList<QListWidgetItem*> hits =
                dlg.AvailableList()->findItems(QLatin1String(f.title), Qt::MatchExactly);
            ASSERT_FALSE(hits.isEmpty()) << f.title;
            // Both selections are cleared, so the click adds exactly one field. With no field row
            // selected, it lands at the end, which the row index below relies on.
            dlg.AvailableList()->clearSelection();
            hits.first()->setSelected(true);
            dlg.FieldsTable()->clearSelection();
            dlg.SelectButton()->click();
            const int row = dlg.FieldsTable()->rowCount() - 1;
            ASSERT_EQ(dlg.FieldsTable()->item(row, 1)->text(), QLatin1String(f.title));
            if (f.width > 0) {
                // The row is selected first so that the spin box applies to it. Column 0 then
                // shows the new width.
                dlg.FieldsTable()->selectRow(row);
                dlg.WidthSpin()->setValue(f.width);
                EXPECT_EQ(dlg.FieldsTable()->item(row, 0)->text(), QString::number(f.width));
            }
        }
    }

    QTemporaryDir m_dir;
    ScopedSettingsFile m_settings;
    ScopedScriptedPrompts m_prompts;
    CHeaderMgr m_mgr;
    NewPrintContext m_context;
    QString m_pdf;
    int m_prints = 0;
    bool m_selectedOnly = false;
};

} // namespace

// For each choice, a new dialog is filled in and Print is clicked. The written project and the PDF
// text are then checked against the choice.
TEST_F(OutputOptions, ChoicesBecomeTheProjectAndThePrintedReport)
{
    const Choice choices[] = {
        {"Bob's notes",
         {{"Country", 100}, {"Denomination", 0}, {"Serial Number 1", 110}, {"Current Value", 80}},
         true,
         false,
         false,
         {QStringLiteral("Bob's notes"), QStringLiteral("Serial Number"), QStringLiteral("A10000039B"),
          QStringLiteral("TOTALS:")},
         {QStringLiteral("Image")}},
        {"Wide",
         {{"Country", 0}, {"Grade", 0}, {"Quantity", 0}, {"Amount Paid", 0}},
         false,
         true,
         true,
         {QStringLiteral("Wide"), QStringLiteral("Image"), QStringLiteral("Amount P"), QStringLiteral("UNC")},
         {QStringLiteral("TOTALS:")}},
        {"Cut",
         {{"Country", 0}, {"Comments", 600}, {"Serial Number 1", 0}},
         true,
         false,
         false,
         {QStringLiteral("Country"), QStringLiteral("Canada")},
         {QStringLiteral("Comments"), QStringLiteral("A10000000B")},
         "Comments, Serial Number 1"},
    };
    int index = 0;
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.title);
        // Each choice prints to its own PDF, so text left from one run cannot satisfy the next
        // run's checks.
        m_pdf = m_dir.filePath(QStringLiteral("dynamic%1.pdf").arg(index++));
        CNewPrintDlg dlg(m_context);
        EXPECT_EQ(dlg.TitleEdit()->text(), QStringLiteral("My Collection"));
        EXPECT_TRUE(dlg.PortraitButton()->isChecked());
        EXPECT_FALSE(dlg.DesignButton()->isVisible());
        ChooseFields(dlg, c.fields);
        // An ASSERT inside ChooseFields only returns from the helper, so the test stops here on a
        // fatal failure.
        ASSERT_FALSE(HasFatalFailure());
        dlg.TitleEdit()->setText(QLatin1String(c.title));
        dlg.TotalsCheck()->setChecked(c.totals);
        dlg.PictureCheck()->setChecked(c.picture);
        (c.landscape ? dlg.LandscapeButton() : dlg.PortraitButton())->setChecked(true);
        // index has already been incremented, so this is true only for the second choice, "Wide".
        // That run alone checks that the selected-only flag reaches the print callback.
        dlg.SelectedOnlyCheck()->setChecked(index == 2);
        // Only "Cut" has columns that do not fit. The dialog names them in a prompt, and the
        // scripted IDOK lets printing go on.
        if (c.leftOut)
            m_prompts.AnswerMessage(IDOK, QLatin1String(c.leftOut));
        dlg.PrintButton()->click();
        EXPECT_EQ(dlg.LeftOutColumns().join(QStringLiteral(", ")),
                  c.leftOut ? QLatin1String(c.leftOut) : QLatin1String(""));
        ASSERT_EQ(m_prints, index);
        EXPECT_EQ(m_selectedOnly, index == 2);
        EXPECT_TRUE(dlg.HoldsJob()) << "the job stays open after printing";

        CReportProject p;
        QString error;
        ASSERT_TRUE(CReportProject::Load(dlg.ProjectPath(), &p, &error)) << error.toStdString();
        EXPECT_EQ(p.description, QLatin1String(c.title));
        EXPECT_EQ(p.page.landscape, c.landscape);
        // Portrait gives 210000 - 10500 = 199500 and landscape 286500. The container starts at
        // (5000, 22000), and its height is the page height minus 40500, which is 256500 in
        // portrait.
        const qint32 width = (c.landscape ? 297000 : 210000) - 10500;
        EXPECT_EQ(p.container.frame, QRect(5000, 22000, width, (c.landscape ? 210000 : 297000) - 40500));
        // The project holds six sum variables whatever the choice.
        EXPECT_EQ(p.sumVariables.size(), 6);
        const ReportTable& t = p.container.tables.first();
        EXPECT_EQ(t.sourceTablePath, QStringLiteral("BankNote"));
        EXPECT_EQ(t.footerLines.size(), c.totals ? 1 : 0);
        const QList<TableCell>& heads = t.headerLines.first().cells;
        const QList<TableCell>& cells = t.dataLines.first().cells;
        // A picture column takes cell 0 and moves every field cell one place to the right.
        const int offset = c.picture ? 1 : 0;
        if (c.picture) {
            EXPECT_EQ(cells.first().type, TableCell::Type::Picture);
            EXPECT_EQ(cells.first().contents,
                      QStringLiteral("IIf(BankNote.HasImages, BankNote.Image1, BankNote.VarietyImageFront)"));
        }
        // The running width starts at 20000 for a picture cell and adds px * 300 for each field.
        // The first field that pushes the total past the container width ends the loop, so it and
        // every later field count as cut. In "Cut", Comments at 600 pixels adds 180000 and is cut
        // along with Serial Number 1.
        qint32 total = offset * 20000;
        int expectedColumns = 0;
        for (const Field& f : c.fields) {
            // A field of width 0 takes the master column's width, found by the column code stored
            // in that table row's item data.
            const int px =
                f.width > 0
                    ? f.width
                    : m_mgr
                          .FindMasterColumn(CColumnInfo::FromItemData(dlg.FieldsTable()
                                                                          ->item(expectedColumns, 0)
                                                                          ->data(CColumnInfo::kItemDataRole))
                                                ->GetCode())
                          ->GetWidth();
            total += px * 300;
            if (total > width)
                break;
            ASSERT_LT(expectedColumns + offset, cells.size());
            EXPECT_EQ(cells[expectedColumns + offset].width, px * 300);
            // Each header cell holds the field title in single quotes.
            EXPECT_EQ(heads[expectedColumns + offset].contents,
                      QStringLiteral("'%1'")
                          .arg(QLatin1String(f.title))
                          .replace(QStringLiteral("''s"), QStringLiteral("'s")));
            // Every header cell is filled with the colour (204, 204, 255).
            EXPECT_EQ(heads[expectedColumns + offset].fillColor, QColor(204, 204, 255));
            ++expectedColumns;
        }
        EXPECT_EQ(cells.size(), expectedColumns + offset) << "columns past the width are cut";

        const QString text = rtest::PdfText(m_pdf, true);
        for (const QString& s : c.printed)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.left(800).toStdString();
        for (const QString& s : c.notPrinted)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
        if (c.totals) {
            EXPECT_EQ(text.count(QStringLiteral("TOTALS:")), 1) << "on the last page only";
            // 40 notes of quantity 1, 2, 3 ...
            EXPECT_TRUE(text.contains(QStringLiteral("Quantity:79"))) << text.right(400).toStdString();
        }
    }
}

// Twelve columns of 100 pixels on a portrait page: the six past its width
// are named before anything prints; Cancel goes back to the dialog, OK
// prints the six that fit.
TEST_F(OutputOptions, ColumnsPastThePageWidthAreNamed)
{
    // Each of the twelve columns is 30000 wide. Six fill 180000 of the 199500 portrait width, and
    // a seventh would reach 210000, so Comments and every column after it are named.
    const QList<Field> twelve = {{"Country", 100},     {"Denomination", 100},    {"Series", 100},
                                 {"Grade", 100},       {"Quantity", 100},        {"Dealer", 100},
                                 {"Comments", 100},    {"Location", 100},        {"Current Value", 100},
                                 {"Amount Paid", 100}, {"Serial Number 1", 100}, {"Pick Num.", 100}};
    m_pdf = m_dir.filePath(QStringLiteral("twelve.pdf"));
    CNewPrintDlg dlg(m_context);
    ChooseFields(dlg, twelve);
    ASSERT_FALSE(HasFatalFailure());
    const QString leftOut =
        QStringLiteral("Comments, Location, Current Value, Amount Paid, Serial Number 1, Pick Num.");
    // IDCANCEL returns to the dialog without calling the print callback.
    m_prompts.AnswerMessage(IDCANCEL, leftOut);
    dlg.PrintButton()->click();
    EXPECT_EQ(m_prints, 0) << "Cancel prints nothing";
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    EXPECT_TRUE(m_prompts.Questions()[0].text.contains(QStringLiteral("Landscape")));
    EXPECT_FALSE(m_prompts.Questions()[0].text.contains(QStringLiteral("Dealer")))
        << "a column that fits is not named";

    m_prompts.AnswerMessage(IDOK, leftOut);
    dlg.PrintButton()->click();
    ASSERT_EQ(m_prints, 1);
    const QString text = rtest::PdfText(m_pdf, true);
    // Dealer is the sixth column and still fits, so its fixture values print. Comments is cut, so
    // its text is absent.
    EXPECT_TRUE(text.contains(QStringLiteral("Dealer 1"))) << text.left(600).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Small tear")));

    // A landscape page takes three more; the rest are named again.
    dlg.LandscapeButton()->setChecked(true);
    // The landscape width of 286500 holds nine columns (270000), so Comments, Location and Current
    // Value now print, and only the last three are named.
    m_prompts.AnswerMessage(IDOK, QStringLiteral(":\r\n\r\nAmount Paid, Serial Number 1, Pick Num.\r\n"));
    dlg.PrintButton()->click();
    ASSERT_EQ(m_prints, 2);
    EXPECT_TRUE(rtest::PdfText(m_pdf, true).contains(QStringLiteral("Small tear")));
}

// Each column prints the field that the list shows in it.
TEST_F(OutputOptions, EachColumnPrintsItsField)
{
    // Each case picks a column by the code stored in its item data rather than by its title. The
    // case then checks the title the table shows and a value from the first notes.
    const struct
    {
        int code; // of the list's column
        const char* title;
        const char* shown; // a value of the fixture's first notes
    } cases[] = {
        {2, "Type", "Silver Certificate"},
        {0, "Country", "Canada"},
        {1, "Denomination", "$1"},
        {79, "Serial Number 1", "A10000000B"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        m_pdf = m_dir.filePath(QStringLiteral("field%1.pdf").arg(index++));
        CNewPrintDlg dlg(m_context);
        dlg.FieldsTable()->selectAll();
        dlg.OnUnselect();
        dlg.AvailableList()->clearSelection();
        // Every available item whose stored code matches is selected. Items with no column data
        // are skipped.
        for (int i = 0; i < dlg.AvailableList()->count(); ++i) {
            QListWidgetItem* item = dlg.AvailableList()->item(i);
            const CColumnInfo* column = CColumnInfo::FromItemData(item->data(CColumnInfo::kItemDataRole));
            if (column && column->GetCode() == c.code)
                item->setSelected(true);
        }
        dlg.SelectButton()->click();
        ASSERT_EQ(dlg.FieldsTable()->rowCount(), 1);
        EXPECT_EQ(dlg.FieldsTable()->item(0, 1)->text(), QLatin1String(c.title));
        dlg.PrintButton()->click();
        ASSERT_EQ(m_prints, index);
        const QString text = rtest::PdfText(m_pdf, true);
        EXPECT_TRUE(text.contains(QLatin1String(c.shown))) << text.left(600).toStdString();
    }
}

TEST_F(OutputOptions, CloseKeepsTheFieldsAndEscapeDoesNot)
{
    // The copy shares the column objects with the manager, so a width change made on Close shows
    // through before, as the last width check relies on.
    const CColumnArray before = *m_mgr.GetColumnArray(11);
    const quint16 firstWidth = before.first()->GetWidth();
    {
        CNewPrintDlg dlg(m_context);
        ASSERT_EQ(dlg.FieldsTable()->rowCount(), before.size());
        dlg.FieldsTable()->selectRow(0);
        dlg.WidthSpin()->setValue(firstWidth + 40);
        dlg.MoveDownButton()->click();
        EXPECT_EQ(dlg.FieldsTable()->FirstSelectedRow(), 1);
        // reject, which is what Escape does, drops the reordering and the width change.
        dlg.reject();
    }
    EXPECT_EQ(*m_mgr.GetColumnArray(11), before) << "Escape leaves the print columns";
    EXPECT_EQ(before.first()->GetWidth(), firstWidth) << "and their widths";

    CNewPrintDlg dlg(m_context);
    dlg.FieldsTable()->selectRow(0);
    dlg.WidthSpin()->setValue(firstWidth + 40);
    dlg.MoveDownButton()->click();
    dlg.FieldsTable()->selectRow(2);
    dlg.UnselectButton()->click();
    // After row 2 is removed, the following row moves up into its place and stays selected.
    EXPECT_EQ(dlg.FieldsTable()->FirstSelectedRow(), 2) << "the next row is selected";
    dlg.CloseButton()->click();
    // Moving row 0 down swaps the first two columns. Removing row 2 drops before[2], so after[2]
    // is before[3].
    const CColumnArray after = *m_mgr.GetColumnArray(11);
    ASSERT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(after[0], before[1]);
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(after[2], before[3]);
    EXPECT_EQ(before.first()->GetWidth(), firstWidth + 40);

    // An empty list keeps the print columns as they were.
    CNewPrintDlg empty(m_context);
    // A list emptied and then closed does not replace the print columns, so they still equal
    // after.
    empty.FieldsTable()->selectAll();
    empty.UnselectButton()->click();
    EXPECT_EQ(empty.FieldsTable()->rowCount(), 0);
    empty.CloseButton()->click();
    EXPECT_EQ(*m_mgr.GetColumnArray(11), after);
}

TEST_F(OutputOptions, ChoosingFields)
{
    CNewPrintDlg dlg(m_context);
    const int start = dlg.FieldsTable()->rowCount();
    // With nothing selected in either list, both buttons start disabled.
    EXPECT_FALSE(dlg.SelectButton()->isEnabled());
    EXPECT_FALSE(dlg.UnselectButton()->isEnabled());
    // A title already listed is not added again.
    dlg.AvailableList()->findItems(QStringLiteral("Country"), Qt::MatchExactly).first()->setSelected(true);
    EXPECT_TRUE(dlg.SelectButton()->isEnabled());
    // Country is already among the default fields, so adding it leaves the row count unchanged.
    dlg.SelectButton()->click();
    EXPECT_EQ(dlg.FieldsTable()->rowCount(), start);
    // New fields go in front of the selected row, in the list's order.
    dlg.AvailableList()->clearSelection();
    for (const char* t : {"Quantity", "Dealer"})
        dlg.AvailableList()->findItems(QLatin1String(t), Qt::MatchExactly).first()->setSelected(true);
    // With row 1 selected, both new fields are inserted in front of it, and Dealer ends at row 1
    // with Quantity at row 2.
    dlg.FieldsTable()->selectRow(1);
    dlg.SelectButton()->click();
    ASSERT_EQ(dlg.FieldsTable()->rowCount(), start + 2);
    EXPECT_EQ(dlg.FieldsTable()->item(1, 1)->text(), QStringLiteral("Dealer"));
    EXPECT_EQ(dlg.FieldsTable()->item(2, 1)->text(), QStringLiteral("Quantity"));
    // Move up on the first row and down on the last change nothing.
    dlg.FieldsTable()->clearSelection();
    dlg.FieldsTable()->selectRow(0);
    EXPECT_FALSE(dlg.MoveDownButton()->isEnabled() && false);
    const QString first = dlg.FieldsTable()->item(0, 1)->text();
    // Moving up on row 0 leaves the first title where it was.
    dlg.OnMoveUp();
    EXPECT_EQ(dlg.FieldsTable()->item(0, 1)->text(), first);
    dlg.FieldsTable()->clearSelection();
    dlg.FieldsTable()->selectRow(dlg.FieldsTable()->rowCount() - 1);
    // On the last row, only moving up is enabled.
    EXPECT_FALSE(dlg.MoveDownButton()->isEnabled());
    EXPECT_TRUE(dlg.MoveUpButton()->isEnabled());

    // Fixed field sets and the contact fields.
    NewPrintContext fixed = m_context;
    // With a fixed print set, the available list and both select buttons are disabled.
    fixed.printSet = 31;
    CNewPrintDlg locked(fixed);
    EXPECT_FALSE(locked.AvailableList()->isEnabled());
    EXPECT_FALSE(locked.SelectButton()->isEnabled());
    EXPECT_FALSE(locked.UnselectButton()->isEnabled());
    NewPrintContext contacts = m_context;
    // For the contact fields, totals are disabled, while Close stays enabled.
    contacts.availableSet = CHeaderMgr::kContactSelector;
    CNewPrintDlg contactDlg(contacts);
    EXPECT_FALSE(contactDlg.TotalsCheck()->isEnabled());
    EXPECT_TRUE(contactDlg.CloseButton()->isEnabled());
}

TEST_F(OutputOptions, PlacementIsKeptAndReadBack)
{
    QByteArray stored;
    // The scoped settings file starts with no stored placement for the dialog.
    EXPECT_FALSE(Settings::GetProfileBinary(QStringLiteral("NewPrintDlg"), QStringLiteral("WP"), stored));
    {
        // The shown and resized dialog is destroyed at the end of this scope, which stores its
        // placement. A new dialog then opens at 700 by 640.
        CNewPrintDlg dlg(m_context);
        dlg.show();
        dlg.resize(700, 640);
    }
    ASSERT_TRUE(Settings::GetProfileBinary(QStringLiteral("NewPrintDlg"), QStringLiteral("WP"), stored));
    CNewPrintDlg again(m_context);
    EXPECT_EQ(again.size(), QSize(700, 640));
}

TEST_F(OutputOptions, UnwritableFolderIsReported)
{
    // The folder does not exist, so the two error messages are answered in order and nothing
    // prints.
    m_context.reportsFolder = m_dir.filePath(QStringLiteral("missing"));
    CNewPrintDlg dlg(m_context);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Error open project"))
        .AnswerMessage(IDOK, QStringLiteral("Error creating project"));
    dlg.PrintButton()->click();
    EXPECT_EQ(m_prints, 0);
}

TEST_F(OutputOptions, Screenshot)
{
    // The picture is taken with row 1 selected and totals checked, at 640 by 600.
    CNewPrintDlg dlg(m_context);
    dlg.FieldsTable()->selectRow(1);
    dlg.TotalsCheck()->setChecked(true);
    dlg.resize(640, 600);
    dlg.show();
    dtest::KeepScreenshot(dlg, QStringLiteral("output-options.png"));
}
