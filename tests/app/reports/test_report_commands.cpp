// The Reporting menu of the main window: each fixed report command prints
// its shipped project over the collection, chosen to PDF in the printing
// options, read back with pdftotext.
#include "app/screenshot.h"
#include "app/test_mainframe_fixture.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "notes/notebookitemdlgs.h"
#include "platform/ui/optionaldatectrl.h"
#include "report_fixture.h"
#include "reports/designer/newprintdlg.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/shippedprojects.h"
#include "reports/modal.h"
#include "res/commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace frametest;

namespace {

// One row of the menu table: a command id and the texts its PDF must show, each checked as a
// substring of pdftotext's output, so order and extra text do not matter.
struct CommandCase
{
    int id;
    std::vector<const char*> texts;
};

// The fixed reports of the Reporting menu, eleven rows; the test counts one options dialog per row
// through std::size, so adding a row raises the expected count on its own.
const CommandCase kCommands[] = {
    {cmd::ID_REPORT_NOTE_LIST,
     {"All Notes", "List of Notes Owned", "Canada", "United States", "Page 1 of 1"}},
    {cmd::ID_REPORT_BY_DENOMINATION, {"Notes Owned Grouped by Denomination", "$1"}},
    {cmd::ID_REPORT_BY_SERIES, {"Notes Owned Grouped by Series", "1923", "1934"}},
    {cmd::ID_REPORT_BY_SIGNATURE, {"Notes Owned Grouped by Signature"}},
    {cmd::ID_REPORT_BY_TYPE, {"Notes Owned Grouped by Type", "Dominion Note", "Silver Certificate"}},
    {cmd::ID_REPORT_WITH_BARCODES, {"Notes Owned with Barcodes"}},
    {cmd::ID_REPORT_BY_TYPE_WITH_IMAGE, {"Notes by Type with Image", "Dominion Note"}},
    {cmd::ID_REPORT_BY_STATUS, {"Notes Owned Grouped by Status"}},
    {cmd::ID_REPORT_DETAILED, {"Notes Owned - Detailed", "Canada"}},
    {cmd::ID_REPORT_CHECKLIST, {"Checklist Report", "Canada", "United States"}},
    {cmd::ID_REPORT_CHECKLIST_WITH_CONDITIONS, {"Checklist With Conditions Owned"}},
};

// Installs the shipped projects into a Reports folder under the test home, points the settings at
// it, and answers every print options dialog with the PDF target and m_pdf as the file, so every
// report run in these tests writes that same file and each test removes it before running a
// command.
class ReportCommands : public FrameTest
{
protected:
    // The reports directory and the dialog runner are both set before MakeFrame, so the frame is
    // created with them already in place.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        const QString folder = QDir(home().home()).filePath(QStringLiteral("Reports"));
        QString error;
        // The error text that InstallShippedProjects fills in is streamed into the failure
        // message, so a failed install says why.
        ASSERT_TRUE(rpt::InstallShippedProjects(folder, nullptr, &error)) << error.toStdString();
        ASSERT_TRUE(theApp().Settings().SetReportsDirectory(folder));
        m_pdf = QDir(home().home()).filePath(QStringLiteral("menu.pdf"));
        // SetDialogRunner returns the runner it replaces, kept in m_previous for TearDown; the
        // lambda captures this, so it must be removed before the fixture goes away.
        m_previous = rpt::SetDialogRunner([this](QDialog& dialog) {
            auto* options = qobject_cast<rpt::CPrintOptionsDialog*>(&dialog);
            // Any dialog other than the print options gets Rejected and is not counted in
            // m_optionDialogs.
            if (!options)
                return int(QDialog::Rejected);
            ++m_optionDialogs;
            // Picks the combo entry whose item data is kTargetPdf; if no entry has that data,
            // findData gives -1 and the combo is left with no current item.
            options->TargetCombo()->setCurrentIndex(
                options->TargetCombo()->findData(QLatin1String(rpt::kTargetPdf)));
            // Every report run goes to the one m_pdf path, so a report that writes nothing leaves
            // no file behind once the test has removed the old one.
            options->FileEdit()->setText(m_pdf);
            return int(QDialog::Accepted);
        });
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
    void TearDown() override
    {
        // The previous runner is put back before the base teardown, so later tests never reach
        // this fixture's lambda.
        rpt::SetDialogRunner(m_previous);
        FrameTest::TearDown();
    }

    QString m_pdf;
    // Counts the options dialogs the runner accepted over a whole test; the menu test compares it
    // with the number of commands.
    int m_optionDialogs = 0;
    rpt::DialogRunner m_previous;
};

// For each menu command: remove the old PDF, check that the action exists and is enabled, run it
// through OnCommand, then look for the row's texts in the PDF.
TEST_F(ReportCommands, EveryFixedReportOfTheMenuPrintsItsProject)
{
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.id);
        // Removing the file first means the exists check below proves that this command, not an
        // earlier one, wrote it.
        QFile::remove(m_pdf);
        // ASSERT_NE stops at a missing action, so the next lines never call isEnabled through a
        // null pointer.
        ASSERT_NE(frame->FindAction(c.id), nullptr);
        // The enabled state is only refreshed by UpdateCommandUI, so it runs before isEnabled is
        // read.
        frame->UpdateCommandUI();
        EXPECT_TRUE(frame->FindAction(c.id)->isEnabled());
        EXPECT_TRUE(frame->OnCommand(c.id));
        // ASSERT stops the loop here, since PdfText on a missing file has nothing to check.
        ASSERT_TRUE(QFile::exists(m_pdf));
        const QString text = rtest::PdfText(m_pdf);
        for (const char* expected : c.texts) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        }
        // Collection 2's note counts; the trash can's never does.
        EXPECT_FALSE(text.contains(QStringLiteral("900.00")));
    }
    // One accepted options dialog per command: a command that prints without asking, or asks
    // twice, changes the count.
    EXPECT_EQ(m_optionDialogs, static_cast<int>(std::size(kCommands)));
}

TEST_F(ReportCommands, TheReportAndDesignerCommandsAreEnabled)
{
    // A single UpdateCommandUI refreshes every action checked in the loop below.
    frame->UpdateCommandUI();
    for (int id :
         {cmd::ID_OUTPUT_REPORT_USING, cmd::ID_OUTPUT_REPORT_ALL, cmd::ID_PRINT_LABELS_USING,
          cmd::ID_NOTE_DETAILS_REPORT, cmd::ID_PURCHASES_REPORT, cmd::ID_REPORT_CREATE, cmd::ID_REPORT_EDIT,
          cmd::ID_LABELS_CREATE, cmd::ID_LABELS_EDIT, cmd::ID_FILECARD_CREATE, cmd::ID_FILECARD_EDIT}) {
        // The id is streamed into each failure, so the message names the command that is missing
        // or disabled.
        ASSERT_NE(frame->FindAction(id), nullptr) << id;
        EXPECT_TRUE(frame->FindAction(id)->isEnabled()) << id;
    }
    // The application's run state must hold report routines once the frame is up.
    EXPECT_EQ(theApp().Run().GetReportRoutines() != nullptr, true);
}

TEST_F(ReportCommands, TheApplicationForwardsTreeCommandsToTheFrame)
{
    QFile::remove(m_pdf);
    // A report command given to the tree's models reaches the frame and prints, through the same
    // options dialog runner, to m_pdf.
    CCollectionModels::Of(theApp().Context()).RunTreeReportCommand(cmd::ID_REPORT_CHECKLIST, nullptr);
    ASSERT_TRUE(QFile::exists(m_pdf));
    EXPECT_TRUE(rtest::PdfText(m_pdf).contains(QStringLiteral("Checklist Report")));
    QFile::remove(m_pdf);
    CCollectionModels::Of(theApp().Context())
        .RunTreeReportCommand(cmd::ID_APP_ABOUT, nullptr); // no report command
    // The file was removed just before, so its absence shows that a non-report id printed nothing.
    EXPECT_FALSE(QFile::exists(m_pdf));
}

} // namespace

namespace {

// Lists the user's collection, opens a job of its own, declares the frame's report data on it,
// then has the frame print the dynamic report over the active list.
TEST_F(ReportCommands, TheDynamicReportPrintsTheActiveList)
{
    const QString folder = theApp().Settings().GetReportsDirectory();
    // QFile::copy fails when the target already exists, so this relies on the fresh reports folder
    // from SetUp; the dynamic report is run with dynamic.lst present in that folder.
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(QStringLiteral("BankNoteList.lst")),
                            QDir(folder).filePath(QStringLiteral("dynamic.lst"))));
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    rpt::CReportJob job;
    // OpenJob(-1) must give a positive value before the job can take declarations.
    ASSERT_GT(job.OpenJob(-1), 0);
    frame->GetReportDrivers().DeclareReportData(job);
    QFile::remove(m_pdf);
    // A return of 0 is what this call gives when the report printed.
    EXPECT_EQ(frame->PrintDynamicReport(job, false, QString()), 0);
    EXPECT_TRUE(job.IsOpen()) << "the dialog's job stays open";
    // The test opened the job, so it closes it itself.
    job.CloseJob();
    ASSERT_TRUE(QFile::exists(m_pdf));
    const QString text = rtest::PdfText(m_pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Selected Items from:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Dominion Note")));
    EXPECT_TRUE(text.contains(QStringLiteral("Silver Certificate")));
    EXPECT_FALSE(text.contains(QStringLiteral("100.00"))) << "collection 2's note is not in the list";
}

} // namespace

namespace {

// File/Print on the notes list opens the dynamic report's Output Options,
// not the list printer of the other lists.
TEST_F(ReportCommands, FilePrintOnTheNotesListOpensTheOutputOptions)
{
    // Listing the collection makes the notes list the active one, which is what File/Print acts on
    // here.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    frame->UpdateCommandUI();
    ASSERT_NE(frame->FindAction(cmd::ID_FILE_PRINT), nullptr);
    // ASSERT, because running a disabled command would not show the dialog the timer waits for.
    ASSERT_TRUE(frame->FindAction(cmd::ID_FILE_PRINT)->isEnabled());
    QString shown;
    // A zero timer fires once the modal dialog's own event loop runs inside OnCommand; it records
    // the title of whatever modal widget is active and closes it. If none is active, shown stays
    // empty and the check below fails.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->windowTitle();
            dialog->close();
        }
    });
    EXPECT_TRUE(frame->OnCommand(cmd::ID_FILE_PRINT));
    EXPECT_EQ(shown, QStringLiteral("Output Options"));
}

} // namespace

namespace {

// Purchases Report... asks the notebook's date range first; the range the
// user takes reaches the project's Start_Date and End_Date, and a cancel
// prints nothing and keeps the range of the last run.
TEST_F(ReportCommands, ThePurchasesReportPrintsTheRangeItsDialogGives)
{
    // The three cases run in order on the same frame, so each depends on the last: "cancelled"
    // expects the range of "two dates" to still be set, which is why its start and end repeat that
    // case's dates.
    const struct
    {
        const char* name;
        bool accept;
        CNotebookItemReportDlg::Range range;
        COleDateTime start; // also the picked start date
        COleDateTime end;   // also the picked end date
        bool printed;
    } kCases[] = {
        {"two dates", true, CNotebookItemReportDlg::BetweenDates, COleDateTime(2024, 3, 1, 0, 0, 0),
         COleDateTime(2024, 3, 31, 0, 0, 0), true},
        {"cancelled", false, CNotebookItemReportDlg::ShowAll, COleDateTime(2024, 3, 1, 0, 0, 0),
         COleDateTime(2024, 3, 31, 0, 0, 0), false},
        {"everything", true, CNotebookItemReportDlg::ShowAll, COleDateTime(1899, 12, 31, 0, 0, 0),
         COleDateTime(2100, 12, 31, 0, 0, 0), true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QString title;
        // ScopedModalDialogRunner lives for one loop pass, so its lambda, which captures c and
        // title by reference, only answers dialogs of that case's command.
        ScopedModalDialogRunner runner([&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* dates = qobject_cast<CNotebookItemReportDlg*>(&dialog);
            // Dialogs other than the date dialog, and every dialog in the cancel case, get
            // Rejected.
            if (!dates || !c.accept)
                return int(QDialog::Rejected);
            // The range is set before the pickers, and both pickers are set even for ShowAll,
            // since the test then expects the picked dates as the stored range.
            dates->SetRange(c.range);
            dates->GetStartPicker()->SetTime(c.start.toQDateTime());
            dates->GetEndPicker()->SetTime(c.end.toQDateTime());
            // The screenshot is taken only once, in the case with two dates.
            if (c.range == CNotebookItemReportDlg::BetweenDates)
                apptest::KeepScreenshot(dialog, QStringLiteral("purchases-report-settings.png"));
            // accept() sets the dialog's result, so the runner hands back Accepted as the dialog
            // itself reports it.
            dates->accept();
            return dates->result();
        });
        QFile::remove(m_pdf);
        EXPECT_TRUE(frame->OnCommand(cmd::ID_PURCHASES_REPORT));
        EXPECT_EQ(title, QStringLiteral("Paper Money Purchases Report Settings"));
        // After any run, cancelled or not, the frame's drivers must hold this case's start and
        // end; for the cancel case those are the dates the previous case stored.
        EXPECT_TRUE(frame->GetReportDrivers().GetReportStartDate() == c.start);
        EXPECT_TRUE(frame->GetReportDrivers().GetReportEndDate() == c.end);
        // ASSERT stops the loop at the first mismatch, since the text checks below need the file.
        ASSERT_EQ(QFile::exists(m_pdf), c.printed);
        if (c.printed) {
            // The project's subtitle names the two dates.
            const QString subtitle =
                QStringLiteral("Purchases from %1 to %2")
                    .arg(QLocale().toString(c.start.toQDateTime().date(), QLocale::ShortFormat),
                         QLocale().toString(c.end.toQDateTime().date(), QLocale::ShortFormat));
            const QString text = rtest::PdfText(m_pdf);
            EXPECT_TRUE(text.contains(subtitle)) << subtitle.toStdString() << "\n" << text.toStdString();
        }
    }
}

} // namespace

namespace {

// The colour at the middle of a picture (rtest::WritePicture's colour).
QColor MiddleColour(const QImage& image)
{
    // Integer division picks the centre pixel: a 50x50 picture is sampled at (25, 25), away from
    // any edges a scaled picture might blur.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool IsRed(const QColor& c)
{
    // Loose bounds let a JPEG's shifted red pass: (255, 0, 0) passes, and so does (230, 40, 30).
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool IsGrey(const QColor& c)
{
    // Each channel must be within 29 of 128: the (128, 128, 128) placeholder passes, while red
    // fails because its red channel is 127 away.
    return qAbs(c.red() - 128) < 30 && qAbs(c.green() - 128) < 30 && qAbs(c.blue() - 128) < 30;
}

// The pictures of a web page, in the page's order.
QList<QImage> HtmlPictures(const QString& file)
{
    // A file that can't be opened gives an empty list, so both counts in the test stay zero and
    // its checks fail.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(f.readAll());
    QList<QImage> images;
    // The static pattern is compiled once; it only matches double-quoted data URIs, and group 1 is
    // the base64 payload, so pictures linked by file name are not found.
    static const QRegularExpression img(QStringLiteral("<img src=\"data:image/[a-z]+;base64,([^\"]+)\""));
    for (auto it = img.globalMatch(html); it.hasNext();) {
        QImage image;
        // The image is appended whether or not it decoded, keeping one entry per matched tag.
        image.loadFromData(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
        images.append(image);
    }
    return images;
}

// The sizes of a PDF's pictures, as pdfimages -list gives them ("120x60").
QStringList PdfPictureSizes(const QString& pdf)
{
    QProcess p;
    // pdfimages must be on the PATH; if it can't start or runs past 60000 ms, waitForFinished
    // fails and the list is empty.
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(60000))
        return {};
    QStringList sizes;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first two lines of pdfimages -list are the column header and its dashed rule, so they
    // are skipped.
    for (const QString& line : lines.mid(2)) {
        // simplified() folds runs of spaces so the columns split cleanly: "1 0 image 120 60 rgb 3
        // 8 jpeg ..." gives type "image" in column 2 and "120x60" from columns 3 and 4; other
        // image types such as masks are left out.
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        if (cols.size() > 4 && cols[2] == QLatin1String("image"))
            sizes << cols[3] + QLatin1Char('x') + cols[4];
    }
    return sizes;
}

// Output Options with Show Coin Image prints each note's own picture, and
// the catalogue's placeholder only for the notes without one.
TEST_F(ReportCommands, TheDynamicReportsPictureColumnShowsEachNotesPicture)
{
    // Note 1 of the listed collection has its picture; notes 2 and 3 none.
    const QString images = QDir(home().home()).filePath(QStringLiteral("Note Pictures"));
    // The pictures folder is created before the settings point at it and before a picture is
    // written into it.
    ASSERT_TRUE(QDir().mkpath(images));
    theApp().Settings().UseImagesDirectory(images);
    // Only note 1 gets a picture file, written in red, so a red centre marks that note and nothing
    // else.
    rtest::WritePicture(images, QStringLiteral("BankNote1(1).jpg"), Qt::red);
    const QString placeholder = theApp().Settings().GetImageNotAvailablePath();
    // QImage::save does not create folders, so the placeholder's folder is made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(placeholder).absolutePath()));
    // The placeholder is a 50x50 plain grey, which is what IsGrey and the "50x50" size check look
    // for.
    QImage grey(50, 50, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    ASSERT_TRUE(grey.save(placeholder));
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));

    const struct
    {
        const char* target;
        const char* file;
    } kCases[] = {{rpt::kTargetHtml, "pictures.html"}, {rpt::kTargetPdf, "pictures.pdf"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.target);
        const QString out = QDir(home().home()).filePath(QLatin1String(c.file));
        // This runner replaces the fixture's for one case and is restored right after OnCommand;
        // it captures out and c by reference, so it must not outlive the pass.
        const rpt::DialogRunner previous = rpt::SetDialogRunner([&](QDialog& dialog) {
            auto* options = qobject_cast<rpt::CPrintOptionsDialog*>(&dialog);
            if (!options)
                return int(QDialog::Rejected);
            options->TargetCombo()->setCurrentIndex(
                options->TargetCombo()->findData(QLatin1String(c.target)));
            options->FileEdit()->setText(out);
            return int(QDialog::Accepted);
        });
        bool printed = false;
        // The timer drives the Output Options dialog while it is modal: it turns off selected-only
        // and turns on the picture column, clicks Print, which opens the options dialog the runner
        // answers, and then closes the dialog.
        QTimer::singleShot(0, [&printed] {
            auto* dialog = qobject_cast<rpt::CNewPrintDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->SelectedOnlyCheck()->setChecked(false);
            dialog->PictureCheck()->setChecked(true);
            dialog->PrintButton()->click();
            // printed is set before Close, so it records that the Print click was reached.
            printed = true;
            dialog->CloseButton()->click();
        });
        EXPECT_TRUE(frame->OnCommand(cmd::ID_FILE_PRINT));
        rpt::SetDialogRunner(previous);
        // printed stays false if no Output Options dialog was active when the timer fired.
        ASSERT_TRUE(printed);
        ASSERT_TRUE(QFile::exists(out));
        // HTML embeds each picture, so the test counts centres: one red for note 1 and two grey
        // placeholders for notes 2 and 3.
        if (QLatin1String(c.target) == QLatin1String(rpt::kTargetHtml)) {
            int red = 0;
            int placeholders = 0;
            for (const QImage& image : HtmlPictures(out)) {
                red += IsRed(MiddleColour(image)) ? 1 : 0;
                placeholders += IsGrey(MiddleColour(image)) ? 1 : 0;
            }
            EXPECT_EQ(red, 1);
            EXPECT_EQ(placeholders, 2);
        } else {
            // In the PDF the pictures are told apart by pixel size: 50x50 is the placeholder
            // written above, and 120x60 is expected for note 1's picture.
            const QStringList sizes = PdfPictureSizes(out);
            EXPECT_TRUE(sizes.contains(QStringLiteral("120x60")))
                << sizes.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(sizes.contains(QStringLiteral("50x50")))
                << sizes.join(QLatin1Char(' ')).toStdString();
        }
    }
}

} // namespace

namespace {

// The list's context menu prints the report or the labels chosen there for
// the list's selected notes, not for every note of the folder listed.
TEST_F(ReportCommands, TheListsReportAndLabelsPrintItsSelectedNotesOnly)
{
    // Default columns keep the list's layout the same whatever an earlier test changed.
    UseDefaultColumns();
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    // The listed folder must show exactly three notes for the row search below to hold.
    ASSERT_EQ(list->GetItemCount(), 3);
    // Note 1, the folder's one Dominion Note; notes 2 and 3 are Silver
    // Certificates.
    auto* notes = dynamic_cast<CCoinListView*>(list);
    ASSERT_NE(notes, nullptr);
    // Row order is not assumed: each pass selects one row alone until the selected ids are exactly
    // {1}. If note 1 sits on row 2, rows 0 and 1 are tried and dropped first.
    for (int row = 0; row < 3 && notes->GetSelectedIds() != QList<qint32>{1}; ++row) {
        list->DeselectAll();
        list->SelectRow(row);
        // GetSelectedIds is read after SyncSelRecordSet, so the loop compares against the synced
        // selection.
        list->SyncSelRecordSet();
    }
    ASSERT_EQ(notes->GetSelectedIds(), QList<qint32>{1});
    const struct
    {
        int id;
        const char* project;
    } kCases[] = {
        {cmd::ID_OUTPUT_REPORT_USING, "BankNoteList.lst"},
        {cmd::ID_PRINT_LABELS_USING, "NoteLabels3x10.lbl"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.project);
        // Installing an empty runner hands back the fixture's options runner, kept in options; the
        // next call replaces the empty one, and its own return value is dropped.
        const rpt::DialogRunner options = rpt::SetDialogRunner({});
        rpt::SetDialogRunner([&](QDialog& dialog) {
            // The project chooser picks the first item whose text contains the file name, or
            // cancels if there is none.
            if (auto* choose = qobject_cast<rpt::CProjectSelectDialog*>(&dialog)) {
                const QList<QListWidgetItem*> found =
                    choose->List()->findItems(QString::fromLatin1(c.project), Qt::MatchContains);
                if (found.isEmpty())
                    return int(QDialog::Rejected);
                choose->List()->setCurrentItem(found.first());
                return int(QDialog::Accepted);
            }
            // Every other dialog goes to the fixture's runner, so the print options still send the
            // output to m_pdf.
            return options(dialog);
        });
        QFile::remove(m_pdf);
        list->DoContextCommand(c.id);
        // The fixture's runner is put back before the checks, so a failing ASSERT never leaves
        // this lambda installed.
        rpt::SetDialogRunner(options);
        ASSERT_TRUE(QFile::exists(m_pdf));
        const QString text = rtest::PdfText(m_pdf);
        // Only note 1, a Dominion Note, was selected, so the Silver Certificates of notes 2 and 3
        // must not appear.
        EXPECT_TRUE(text.contains(QStringLiteral("Dominion Note"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Silver Certificate"))) << text.toStdString();
    }
}

} // namespace
