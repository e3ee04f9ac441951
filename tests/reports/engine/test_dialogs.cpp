// The engine's dialogs: the printing options reach the job, the project
// selection lists the projects of the kind with a preview. With
// MARROWDALE_SCREENSHOT_DIR set, the dialogs and three shipped reports are
// saved there as pictures for the documentation.
#include "platform/ui/scriptedprompts.h"
#include "report_fixture.h"
#include "reports/engine/engineui.h"
#include "reports/engine/shippedprojects.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace rpt;
using namespace rtest;

namespace {

// An empty or unset variable means screenshots are only grabbed, never saved.
QString ScreenshotDir()
{
    return qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
}

void KeepScreenshot(QWidget& w, const QString& name)
{
    // The widget is grabbed even when nothing is saved, so every run still checks that the dialog
    // renders to a non-null image.
    const QImage shot = w.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (!ScreenshotDir().isEmpty())
        shot.save(QDir(ScreenshotDir()).filePath(name));
}

// Fixture that gives each test a temporary folder with the shipped projects installed under
// Reports, and restores the dialog runner afterwards.
class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The install below writes into this folder, so a temporary folder that could not be made
        // ends the test first.
        ASSERT_TRUE(m_dir.isValid());
        QStringList written;
        QString error;
        ASSERT_TRUE(InstallShippedProjects(Reports(), &written, &error));
    }
    void TearDown() override { SetDialogRunner(m_previous); }

    QString Reports() const { return m_dir.filePath(QStringLiteral("Reports")); }

    QTemporaryDir m_dir;
    // This is set when the fixture is built, before SetUp: the runner is cleared and the one in
    // force before is kept, so TearDown restores it whatever runner a test installed.
    DialogRunner m_previous = SetDialogRunner(nullptr);
};

QPushButton* OkButton(QDialog& dlg)
{
    auto* box = dlg.findChild<QDialogButtonBox*>();
    // Returns null when the dialog has no button box or the box has no OK button.
    return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

// A click as the window system brings it: a window blocked by another modal
// one does not get it.
void ClickAsAPerson(QDialog& dlg, QWidget* button)
{
    // The click is sent to the dialog's window handle, at the button's centre mapped into dialog
    // coordinates. It takes the window system's event path rather than going straight to the
    // button.
    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(&dlg, button->rect().center()));
}

} // namespace

TEST_F(Dialogs, PrintingOptionsReachTheJob)
{
    const QString pdf = m_dir.filePath(QStringLiteral("chosen.pdf"));
    QStringList seenSorts;
    // The runner stands in for the dialog's own loop. It shows the options dialog, records every
    // sort offered, sets PDF output to a file, pages 2 to 2 and the Denomination order, then
    // reports Accepted without exec. Any other dialog is rejected.
    SetDialogRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CPrintOptionsDialog*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->show();
        // itemData holds each order's id, so seenSorts collects ids, not captions.
        for (int i = 0; i < dlg->SortCombo()->count(); ++i)
            seenSorts.append(dlg->SortCombo()->itemData(i).toString());
        dlg->TargetCombo()->setCurrentIndex(dlg->TargetCombo()->findData(QStringLiteral("PDF")));
        dlg->FileEdit()->setText(pdf);
        dlg->RangeButton()->setChecked(true);
        dlg->FromSpin()->setValue(2);
        dlg->ToSpin()->setValue(2);
        dlg->SortCombo()->setCurrentIndex(
            dlg->SortCombo()->findData(QStringLiteral("BankNote.Denomination")));
        KeepScreenshot(*dlg, QStringLiteral("report-print-options.png"));
        return int(QDialog::Accepted);
    });
    CReportJob job;
    ASSERT_GT(job.OpenJob(-1), 0);
    DeclareReportData(job, ReportDataContext());
    ASSERT_EQ(job.StartPrinting(kTypeList, QDir(Reports()).filePath(QStringLiteral("BankNoteList.lst")),
                                0x800, 0, nullptr, QStringLiteral("All Notes ")),
              kJobOk);
    // Before the dialog the chosen order is the project's own, BankNote.Country.
    EXPECT_EQ(job.GetChosenSortOrder(), QStringLiteral("BankNote.Country"));
    ASSERT_EQ(job.PrintOptionsDialog(nullptr, QStringLiteral("Select printing options")), kJobOk);
    // One entry for the project's own order plus the 23 declared for BankNote, the same 23 the
    // declarations test counts.
    EXPECT_EQ(seenSorts.size(), 1 + 23) << "the project's own and the declared orders of BankNote";
    EXPECT_EQ(job.GetTextOption(kTextExportTarget), QStringLiteral("PDF"));
    EXPECT_EQ(job.GetChosenSortOrder(), QStringLiteral("BankNote.Denomination"));
    EXPECT_EQ(job.CurrentSortOrder(), QStringLiteral("BankNote.Denomination"));
    // The range set in the dialog reaches the job as first and last page 2.
    EXPECT_EQ(job.GetPrintOption(kPrnFirstPage), 2);
    EXPECT_EQ(job.GetPrintOption(kPrnLastPage), 2);
    // The callback ignores the table name, so every table the job asks for gets 120 note rows.
    PushTables(job, [](const QString&, const Row*) { return NoteRows(120); });
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    EXPECT_EQ(PdfPages(pdf), 1) << "only the chosen page";
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Page 2 of at least 3"))); // the rows stop after page 2
}

TEST_F(Dialogs, CancellingTheOptionsPrintsNothing)
{
    // Rejecting stands for a person cancelling the options dialog.
    SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    CReportJob job;
    ASSERT_GT(job.OpenJob(-1), 0);
    DeclareReportData(job, ReportDataContext());
    ASSERT_EQ(job.StartPrinting(kTypeList, QDir(Reports()).filePath(QStringLiteral("BankNoteList.lst")),
                                0x800, 0, nullptr, QStringLiteral("x")),
              kJobOk);
    // The cancel comes back as kJobUserAbort, and EndPrinting still returns kJobOk after it, so an
    // aborted job is ended the normal way.
    EXPECT_EQ(job.PrintOptionsDialog(nullptr, QString()), kJobUserAbort);
    EXPECT_EQ(job.EndPrinting(0), kJobOk);
}

TEST_F(Dialogs, ProjectSelectionListsTheKindWithAPreview)
{
    // Each case gives the kind to open, the file to pick and how many projects of that kind must
    // be listed. The card case adds kTypeEditFlag, which the 0xff mask strips wherever only the
    // kind is wanted.
    const struct
    {
        int type;
        const char* pick;
        int count;
    } cases[] = {{kTypeList, "BankNotesByDenomination.lst", 12},
                 {kTypeLabel, "NoteLabels3x10.lbl", 1},
                 {kTypeCard | kTypeEditFlag, "itemdetail.crd", 1}};
    // The Output Options' own project lies in the folder too; it is never
    // offered.
    ASSERT_TRUE(QFile::copy(QDir(Reports()).filePath(QStringLiteral("BankNoteList.lst")),
                            QDir(Reports()).filePath(QStringLiteral("dynamic.lst"))));
    for (const auto& c : cases) {
        QStringList listed;
        bool previewShown = false;
        // The runner shows the selection dialog, records each listed name, selects the case's file
        // when it is listed, and notes whether the preview label then holds a picture. It accepts
        // in every case, so a pick that is not listed shows up in the path check.
        SetDialogRunner([&](QDialog& d) {
            auto* dlg = dynamic_cast<CProjectSelectDialog*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->show();
            for (int i = 0; i < dlg->List()->count(); ++i)
                listed.append(dlg->List()->item(i)->text());
            const auto items = dlg->List()->findItems(QLatin1String(c.pick), Qt::MatchExactly);
            if (!items.isEmpty())
                dlg->List()->setCurrentItem(items.first());
            previewShown = !dlg->PreviewLabel()->pixmap().isNull();
            if (c.type == kTypeList)
                KeepScreenshot(*dlg, QStringLiteral("report-select-project.png"));
            return int(QDialog::Accepted);
        });
        CReportJob job;
        ASSERT_GT(job.OpenJob(-1), 0);
        // List projects need the list data declared; labels and cards need the card data.
        if ((c.type & 0xff) == kTypeList)
            DeclareReportData(job, ReportDataContext());
        else
            DeclareCardData(job);
        // path goes in as the kind's file pattern and comes back as the chosen file.
        QString path = QDir(Reports()).filePath(ProjectPattern(static_cast<ProjectKind>(c.type & 0xff)));
        ASSERT_EQ(job.SelectProjectDialog(nullptr, QString(), c.type, path), kJobOk);
        EXPECT_EQ(path, QDir(Reports()).filePath(QLatin1String(c.pick)));
        // The copy named dynamic.lst lies in the folder too but is not counted among the twelve
        // lists.
        EXPECT_EQ(listed.size(), c.count) << c.pick;
        EXPECT_FALSE(listed.contains(QStringLiteral("dynamic.lst")));
        EXPECT_TRUE(previewShown) << c.pick;
    }
    // Rejecting the selection returns kJobUserAbort and leaves path as the pattern it was given.
    SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    CReportJob job;
    job.OpenJob(-1);
    QString path = QDir(Reports()).filePath(QStringLiteral("*.lst"));
    EXPECT_EQ(job.SelectProjectDialog(nullptr, QString(), kTypeList, path), kJobUserAbort);
    EXPECT_EQ(path, QDir(Reports()).filePath(QStringLiteral("*.lst")));
}

TEST_F(Dialogs, PreviewReplaysTheRun)
{
    int previewPages = 0;
    // Dialogs other than the preview, such as the print options, are accepted unchanged. The
    // preview is shown and events are processed so its widget has laid out the pages before
    // pageCount is read; then it is closed.
    SetDialogRunner([&](QDialog& d) {
        auto* dlg = qobject_cast<QPrintPreviewDialog*>(&d);
        if (!dlg)
            return int(QDialog::Accepted);
        dlg->resize(900, 700);
        dlg->show();
        QCoreApplication::processEvents();
        if (auto* view = dlg->findChild<QPrintPreviewWidget*>())
            previewPages = view->pageCount();
        KeepScreenshot(*dlg, QStringLiteral("report-preview.png"));
        dlg->close();
        return int(QDialog::Accepted);
    });
    CReportJob job;
    ASSERT_GT(job.OpenJob(-1), 0);
    DeclareReportData(job, ReportDataContext());
    // The preview target is set before the start; after the run the target reads back as PRV.
    job.SetTextOption(kTextExportTarget, QLatin1String(kTargetPreview));
    job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    ASSERT_EQ(job.StartPrinting(kTypeList,
                                QDir(Reports()).filePath(QStringLiteral("BankNotesByDenomination.lst")),
                                0x800, 0, nullptr, QStringLiteral("All Notes ")),
              kJobOk);
    ASSERT_EQ(job.PrintOptionsDialog(nullptr, QString()), kJobOk);
    PushTables(job, [](const QString&, const Row*) { return NoteRows(60); });
    ASSERT_EQ(job.EndPrinting(0), kJobOk);
    EXPECT_EQ(job.GetTextOption(kTextExportTarget), QStringLiteral("PRV"));
    // ShowPreview replays the finished run into the preview dialog, whose page count must match
    // the job's.
    EXPECT_EQ(job.ShowPreview(QString(), QString(), nullptr), kJobOk);
    EXPECT_EQ(previewPages, job.PageCount());
    EXPECT_GE(previewPages, 2);
    // Once the preview files are deleted there is nothing left to replay, so ShowPreview reports
    // kJobNotPrinting.
    job.DeletePreviewFiles(QString(), QString());
    EXPECT_EQ(job.ShowPreview(QString(), QString(), nullptr), kJobNotPrinting) << "the run is gone";
}

// First pages of three shipped reports, for the documentation.
TEST_F(Dialogs, FirstPagesOfShippedReports)
{
    // One picture file is handed to every row, so the picture columns have an image to draw.
    const QString picture = WritePicture(m_dir.path(), QStringLiteral("note.png"), QColor(0x4a, 0x7a, 0x4a));
    for (const char* name : {"BankNotesByDenomination.lst", "NotesByCountryCategoryImageDetail.lst",
                             "BankNotesWithBarCodes.lst"}) {
        const QString png = m_dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(name)));
        CReportJob job;
        // An ASSERT failing inside the StartJob helper only leaves the helper, hence the
        // HasFatalFailure check right after it.
        StartJob(job, QDir(Reports()).filePath(QLatin1String(name)), kTypeList, QLatin1String(kTargetPng),
                 png);
        ASSERT_FALSE(HasFatalFailure());
        job.SetExportOption(QString(), QStringLiteral("Picture.Resolution"), QStringLiteral("80"));
        PushTables(job, [&](const QString&, const Row*) { return NoteRows(30, picture); });
        ASSERT_EQ(job.EndPrinting(0), kJobOk);
        // The first page of the PNG output is read back from the path given as the target file.
        const QImage first(png);
        ASSERT_FALSE(first.isNull());
        // The saved name keeps only the project's name. For BankNotesByDenomination.lst, png ends
        // in BankNotesByDenomination.lst.png; completeBaseName gives BankNotesByDenomination.lst,
        // and the section before the first dot gives BankNotesByDenomination. The file is saved as
        // report-BankNotesByDenomination.png.
        if (!ScreenshotDir().isEmpty())
            first.save(
                QDir(ScreenshotDir())
                    .filePath(QStringLiteral("report-%1.png")
                                  .arg(QFileInfo(png).completeBaseName().section(QLatin1Char('.'), 0, 0))));
    }
}

// A person takes a few seconds over the options. The dialog stays the active
// modal window all the while, with no progress box over it, and its OK is
// taken; the run then prints to the chosen file.
TEST_F(Dialogs, OptionsAnsweredAfterAPauseAreTaken)
{
    // The job is given this shown window as parent, and progress boxes are looked for among its
    // children.
    QWidget mainWindow;
    mainWindow.resize(600, 400);
    mainWindow.show();
    const QString pdf = m_dir.filePath(QStringLiteral("after a pause.pdf"));
    // These starting values make every check fail unless the timed code runs: the dialog counts as
    // not active, no modal window is named, and progress counts as shown.
    bool optionsActiveAfterPause = false;
    QString activeAfterPause = QStringLiteral("no modal window");
    bool progressShownDuringPause = true;
    SetDialogRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CPrintOptionsDialog*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The zero timer fires once exec below has started the dialog's modal loop. It is tied to
        // dlg, so it is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dlg, [&, dlg] {
            dlg->TargetCombo()->setCurrentIndex(dlg->TargetCombo()->findData(QStringLiteral("PDF")));
            dlg->FileEdit()->setText(pdf);
            // qWait keeps the event loop turning for five seconds while the dialog stays modal,
            // standing in for a person thinking.
            QTest::qWait(5000);
            if (QWidget* active = QApplication::activeModalWidget()) {
                optionsActiveAfterPause = active == dlg;
                activeAfterPause = QLatin1String(active->metaObject()->className());
            }
            // Any visible progress dialog under the main window sets the flag again.
            progressShownDuringPause = false;
            for (auto* box : mainWindow.findChildren<QProgressDialog*>())
                progressShownDuringPause = progressShownDuringPause || box->isVisible();
            // A dialog that does not take the click is closed, so that the
            // test fails instead of waiting for ever.
            QTimer::singleShot(3000, dlg, [dlg] {
                if (dlg->isVisible())
                    dlg->reject();
            });
            // The click comes after the three-second fallback is armed, so a click the dialog
            // ignores still ends the modal loop.
            ClickAsAPerson(*dlg, OkButton(*dlg));
        });
        // Here, unlike the other tests, the dialog really runs its modal loop, and its result is
        // what the job receives.
        return d.exec();
    });
    CReportJob job;
    ASSERT_GT(job.OpenJob(-1), 0);
    DeclareReportData(job, ReportDataContext());
    ASSERT_EQ(job.StartPrinting(kTypeList, QDir(Reports()).filePath(QStringLiteral("BankNoteList.lst")),
                                0x800, 0, &mainWindow, QStringLiteral("All Notes ")),
              kJobOk);
    ASSERT_EQ(job.PrintOptionsDialog(&mainWindow, QStringLiteral("Select printing options")), kJobOk)
        << "OK was clicked";
    EXPECT_TRUE(optionsActiveAfterPause) << activeAfterPause.toStdString();
    EXPECT_FALSE(progressShownDuringPause);
    EXPECT_EQ(job.GetTextOption(kTextExportTarget), QStringLiteral("PDF"));
    PushTables(job, [](const QString&, const Row*) { return NoteRows(20); });
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    // The title passed to StartPrinting reaches the PDF named in the dialog.
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("All Notes")));
}

// A file output needs a file name: OK follows the name as it is typed,
// chosen with Browse or cleared.
TEST_F(Dialogs, OkFollowsTheFileName)
{
    const QString chosen = m_dir.filePath(QStringLiteral("chosen.htm"));
    // Each case acts on a fresh dialog and states whether OK must be enabled afterwards.
    const struct
    {
        const char* how;
        std::function<void(CPrintOptionsDialog&, ScriptedPrompts&)> act;
        bool okAfter;
    } cases[] = {
        {"typed",
         [](CPrintOptionsDialog& d, ScriptedPrompts&) { QTest::keyClicks(d.FileEdit(), "notes.pdf"); }, true},
        {"chosen with Browse",
         [&](CPrintOptionsDialog& d, ScriptedPrompts& prompts) {
             // The save-file chooser is scripted to answer with chosen, and Browse is found by its
             // caption.
             prompts.AnswerSaveFile(chosen);
             QPushButton* browse = nullptr;
             for (auto* b : d.findChildren<QPushButton*>())
                 if (b->text() == QStringLiteral("&Browse..."))
                     browse = b;
             // Inside the lambda an ASSERT only returns from the lambda, so the loop's later
             // checks still run.
             ASSERT_NE(browse, nullptr);
             browse->click();
             EXPECT_EQ(d.FileEdit()->text(), chosen);
         },
         true},
        {"blanks typed",
         [](CPrintOptionsDialog& d, ScriptedPrompts&) { QTest::keyClicks(d.FileEdit(), "   "); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case gets fresh scripted prompts; PendingAnswers of zero afterwards shows every
        // scripted answer was used.
        ScopedScriptedPrompts prompts;
        // Starting with the PDF target and no file name, OK must begin disabled.
        PrintOptions start;
        start.target = QStringLiteral("PDF");
        CPrintOptionsDialog dlg(nullptr, start);
        dlg.show();
        ASSERT_TRUE(dlg.FileEdit()->text().isEmpty());
        ASSERT_NE(OkButton(dlg), nullptr);
        EXPECT_FALSE(OkButton(dlg)->isEnabled()) << "no file yet";
        c.act(dlg, prompts);
        // In the blanks case OK stays disabled: a name of spaces alone is not taken as a file.
        EXPECT_EQ(OkButton(dlg)->isEnabled(), c.okAfter);
        EXPECT_EQ(prompts.PendingAnswers(), 0);
        // Clearing the name takes OK away again.
        dlg.FileEdit()->clear();
        EXPECT_FALSE(OkButton(dlg)->isEnabled());
    }
}

// A name typed over an existing file is asked about before OK takes it; No
// keeps the dialog open on the name, the chooser's own question counts.
TEST_F(Dialogs, ATypedNameOfAnExistingFileAsksBeforeReplacingIt)
{
    // The existing file holds known content, so the end can check that nothing overwrote it.
    const QString existing = m_dir.filePath(QStringLiteral("kept.pdf"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const struct
    {
        const char* how;
        QString name;
        int answer; // 0: no question expected
        bool accepted;
    } cases[] = {
        {"replace refused", existing, IDNO, false},
        {"replace confirmed", existing, IDYES, true},
        {"relative name of the existing file", QStringLiteral("kept.pdf"), IDNO, false},
        {"new name", m_dir.filePath(QStringLiteral("new.pdf")), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ScopedScriptedPrompts prompts;
        // Only a case expecting the replace question scripts an answer, matched by message text
        // containing already exists.
        if (c.answer)
            prompts.AnswerMessage(c.answer, QStringLiteral("already exists"));
        PrintOptions start;
        start.target = QStringLiteral("PDF");
        // fileFolder is set so that the relative name kept.pdf refers to the existing file in this
        // folder and is asked about.
        start.fileFolder = m_dir.path();
        CPrintOptionsDialog dlg(nullptr, start);
        dlg.show();
        dlg.FileEdit()->setText(c.name);
        ASSERT_TRUE(OkButton(dlg)->isEnabled());
        OkButton(dlg)->click();
        // Accepted exactly when the dialog closed: a refused replace keeps it open on the name.
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dlg.isVisible(), !c.accepted);
        // Satisfied compares the scripted answers with what was asked; when it does not hold, its
        // failures are printed.
        EXPECT_TRUE(prompts.Satisfied()) << prompts.Failures().join(u'\n').toStdString();
    }
    // A file chosen with Browse was asked about by the chooser.
    ScopedScriptedPrompts prompts;
    // In the Browse case the chooser returns the existing file and no message is scripted, so OK
    // must accept without a second question.
    prompts.AnswerSaveFile(existing);
    PrintOptions start;
    start.target = QStringLiteral("PDF");
    CPrintOptionsDialog dlg(nullptr, start);
    dlg.show();
    for (auto* b : dlg.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Browse..."))
            b->click();
    ASSERT_EQ(dlg.FileEdit()->text(), existing);
    OkButton(dlg)->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(prompts.Satisfied()) << prompts.Failures().join(u'\n').toStdString();
    // Accepting the dialog leaves the file untouched: it still holds old.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}
