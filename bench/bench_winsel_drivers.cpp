/*
 * Prints a report engine project over the scattered half of "My Collection" from the list's
 * context menu, times it, and compares it with a bare rendering of the same share. RunRoad starts
 * the window, selects the half and builds an Answerer whose timer answers each modal dialog while
 * the synchronous command runs. Past the time box the Answerer presses Cancel through
 * CancelReportJobBox. The share of the job that got done decides how many notes the bare side
 * draws, and the figures are printed last.
 */
#include "bench/bench_winsel_drivers.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowstart.h"
#include "collection/lists/mdlistview.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/progressdlg.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportjob.h"
#include "res/commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace winseldrivers {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

// Road names; RunRoad prints labels for kLabels and note details for any other road.
const QString kLabels = QStringLiteral("labels");
const QString kNoteDetails = QStringLiteral("note-details");

// Answers the job's dialogs as a user does: the label project, the PDF
// target and file; OK to a message. Past the time box the job's progress
// box is cancelled, its share noted.
class Answerer : public QObject
{
public:
    // The timer fires from the event loop, which keeps turning inside the job and its dialogs, so
    // Look runs while DoContextCommand has not yet returned. The time box counts from
    // construction.
    Answerer(QString pdf, int seconds) : m_pdf(std::move(pdf)), m_seconds(seconds)
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start();
        m_clock.start();
    }
    QStringList messages;
    double share = -1;
    // Set only once a box was found and cancelled, so until then every tick past the time box
    // tries again, and a progress box that shows late is still cut.
    bool boxed = false;

private:
    void Look()
    {
        // A seconds of 0 or less never cuts; with 30, the first tick at or past 30000 ms does.
        if (m_seconds > 0 && !boxed && m_clock.elapsed() >= qint64(m_seconds) * 1000) {
            share = CancelReportJobBox();
            boxed = share >= 0;
        }
        // One modal widget is answered per tick, so dialogs opened one after another are handled
        // on later ticks.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            std::printf("  message: %s\n", qPrintable(box->text().simplified()));
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        } else if (auto* choose = qobject_cast<rpt::CProjectSelectDialog*>(modal)) {
            // The first entry ending in .lbl is taken; with none the dialog is rejected and no PDF
            // is written.
            const QList<QListWidgetItem*> found =
                choose->List()->findItems(QStringLiteral(".lbl"), Qt::MatchEndsWith);
            if (found.isEmpty()) {
                choose->reject();
                return;
            }
            choose->List()->setCurrentItem(found.first());
            choose->accept();
        } else if (auto* printing = qobject_cast<rpt::CPrintOptionsDialog*>(modal)) {
            printing->TargetCombo()->setCurrentIndex(
                printing->TargetCombo()->findData(QString::fromLatin1(rpt::kTargetPdf)));
            printing->FileEdit()->setText(m_pdf);
            static_cast<QDialog*>(printing)->accept();
        }
    }

    QString m_pdf;
    int m_seconds;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace

double CancelReportJobBox()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* progress = qobject_cast<QProgressDialog*>(top)) {
            // For example, a range of 0..200 at 120 gives 0.6, and an empty range gives 0.
            const double share = progress->maximum() > progress->minimum()
                                     ? double(progress->value() - progress->minimum()) /
                                           double(progress->maximum() - progress->minimum())
                                     : 0;
            progress->cancel();
            return share;
        }
        if (auto* pages = qobject_cast<CProgressDlg*>(top)) {
            const double share = double(pages->GetShown()) / ForwardProgress::kScale;
            pages->GetCancelButton()->click();
            return share;
        }
    }
    // No visible box: Answerer reads -1 as not cut yet and tries again.
    return -1;
}

QStringList Roads()
{
    return {kLabels, kNoteDetails};
}

int RunRoad(const QString& road, int seconds)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMDListView* list = window.list;
    const bench::ScatteredHalf shown = bench::ShowScatteredHalfOfMyCollection(window);
    if (shown.rows < 0) {
        shell.ExitInstance();
        return 1;
    }
    PrintFigure("rows", shown.rows);
    PrintFigure("half", shown.half);
    // The file the child has open, which the bare side reads.
    const QString path = theApp().File().GetDatabase()->GetName();
    const QString pdf = QDir::home().filePath(QStringLiteral("print.pdf"));
    const QString barePdf = QDir::home().filePath(QStringLiteral("bare.pdf"));

    bench::StallMeter meter;
    Answerer answerer(pdf, seconds);
    bench::ResetPeakResident();
    meter.Start();
    const auto start = Clock::now();
    // The list's context menu hands the command to the list.
    list->DoContextCommand(road == kLabels ? cmd::ID_PRINT_LABELS_USING : cmd::ID_NOTE_DETAILS_REPORT);
    // The command returns only when the job has ended or been cancelled, so whole spans the
    // command to the job's end.
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();

    // The share of the half the job did; the bare side draws as much.
    const bool written = QFile::exists(pdf);
    // Uncut, the share is all or nothing, by whether the PDF exists.
    const double share = answerer.boxed ? answerer.share : (written ? 1.0 : 0.0);
    // At least one note is drawn: a share of 0.6 of a half of 1000 draws 600, and a share of 0
    // still draws 1.
    const int notes = std::max(1, int(share * shown.half));
    bench::BareDb bare(path);
    // The list's bound values go to the bare statement so that it reads the same selection.
    bare.SetValues(list->GetQuery().GetValues());
    const double bareMs =
        road == kLabels
            ? bench::BareLabels(bare, list->GetQuery(), notes, barePdf)
            : bench::BareCards(bare, list->GetQuery(), notes,
                               QStringLiteral("%1 Selected Items from:  My Collection").arg(shown.half),
                               barePdf);
    PrintFigure("boxed", answerer.boxed ? 1 : 0);
    PrintFigure("print_seconds", seconds);
    PrintFigure("share", share);
    PrintFigure("notes_done", notes);
    bench::PrintTimings(stall, whole, bareMs, peak, load);
    PrintFigure("done", share > 0 ? 1 : 0);
    PrintFigure("expected", 1);
    // Any answered message box fails ok, even when work was done.
    PrintFigure("ok", share > 0 && answerer.messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winseldrivers
