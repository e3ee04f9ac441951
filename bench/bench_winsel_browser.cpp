#include "bench/bench_winsel_browser.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowstart.h"
#include "collection/lists/mdlistview.h"
#include "data/records/displayrecord.h"
#include "display/notepage.h"
#include "display/weblinks.h"
#include "platform/dao/daodatabase.h"
#include "res/commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelection>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace winselbrowser {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

// Answers a message box with OK and counts it: the road expects none.
class Answerer : public QObject
{
public:
    Answerer()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++messages;
            std::printf("  message: %s\n", qPrintable(box->text().simplified()));
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        m_timer.start();
    }
    int messages = 0;

private:
    QTimer m_timer;
};

// The bare side: the rows read in one transaction on a fresh copy, then the
// pages' bytes written to as many new files (each page read beforehand,
// out of the time), each synced to the disk with its folder when synced is
// set. Milliseconds, -1 on an error.
double BarePages(const QString& source, const std::vector<qint64>& keys, const QStringList& pages,
                 bool synced)
{
    QTemporaryDir scratch;
    const QString copy = QDir(scratch.path()).filePath(QStringLiteral("bare.mdb"));
    if (!QFile::copy(source, copy))
        return -1;
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    if (!bench::SyncAndRead(copy))
        return -1;
    const QString chosen = QStringLiteral(" WHERE ParentItemID IN (SELECT id FROM chosen)");
    const double read = bench::BareChange(copy, keys,
                                          {QStringLiteral("SELECT * FROM ") + bench::QuotedNotes() +
                                               QStringLiteral(" WHERE ID IN (SELECT id FROM chosen)"),
                                           QStringLiteral("SELECT * FROM Attachments") + chosen,
                                           QStringLiteral("SELECT * FROM NotebookItems") + chosen});
    if (read < 0)
        return -1;
    const QString folder = QDir(scratch.path()).filePath(QStringLiteral("pages"));
    QDir().mkpath(folder);
    const QByteArray folderName = QFile::encodeName(folder);
    double written = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QFile page(pages[i]);
        if (!page.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = page.readAll();
        const auto t0 = Clock::now();
        QFile file(QDir(folder).filePath(QStringLiteral("Coin_%1.htm").arg(i)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
            return -1;
        if (synced) {
            // As a whole file is written: the file, then its folder, on the disk.
            file.flush();
            ::fsync(file.handle());
            if (const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY); dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        }
        file.close();
        written += Millis(Clock::now() - t0);
    }
    return read + written;
}

} // namespace

QStringList Roads()
{
    return {QStringLiteral("browser")};
}

int RunRoad(const QString& road, const QString& source)
{
    Q_UNUSED(road);
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
    CMDListView* list = window.list;
    const bench::ScatteredHalf shown = bench::ShowScatteredHalfOfMyCollection(window);
    if (shown.rows < 0) {
        shell.ExitInstance();
        return 1;
    }
    int half = shown.half;
    if (const int atMost = qEnvironmentVariableIntValue("MARROWDALE_BENCH_AT_MOST");
        atMost > 0 && half > atMost) {
        // The first atMost notes of the half stay selected.
        const QList<int> selected = list->GetSelectedRows();
        list->selectionModel()->select(QItemSelection(list->model()->index(selected.at(atMost), 0),
                                                      list->model()->index(shown.rows - 1, 0)),
                                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        bench::RunUntil([&] { return bench::TotalsShown(frame); }, 600000);
        half = list->GetSelectedCount();
        PrintFigure("at_most", atMost);
    }
    const std::vector<qint64> keys = list->KeepSelection().keys;
    // The notes' ids in the list's order, which the pages open in.
    std::vector<qint64> ordered;
    if (CDisplayRecord* pSet = list->GetRecordSet(); pSet && pSet->HasLeadKeys())
        ordered = pSet->LeadKeysAt(list->GetSelectedRows());
    PrintFigure("rows", shown.rows);
    PrintFigure("half", half);

    // Every page opened is counted and kept in order; no browser starts.
    QStringList opened;
    weblinks::ScopedUrlOpener opener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    Answerer answerer;
    bench::StallMeter meter;
    bench::ResetPeakResident();
    meter.Start();
    const auto start = Clock::now();
    // The list's context menu's entry, as a user picks it.
    list->DoContextCommand(cmd::ID_VIEW_IN_BROWSER);
    bench::RunUntil([&] { return !bench::ProgressShown() && bench::TotalsShown(frame); }, 3600000);
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();

    // The pages opened are the half's, in the list's order.
    qint64 inOrder = 0;
    qint64 bytes = 0;
    for (qsizetype i = 0; i < opened.size(); ++i) {
        if (size_t(i) < ordered.size() &&
            QFileInfo(opened[i]).fileName() == notepage::PageFileName(qint32(ordered[size_t(i)])))
            ++inOrder;
        bytes += QFileInfo(opened[i]).size();
    }
    const double bareMs = BarePages(source, keys, opened, false);
    // The same with every file synced to the disk with its folder.
    PrintFigure("bare_synced_ms", BarePages(source, keys, opened, true));
    PrintFigure("page_bytes", double(bytes));
    bench::PrintTimings(stall, whole, bareMs, peak, load);
    PrintFigure("done", double(opened.size()));
    PrintFigure("expected", double(half));
    PrintFigure("ok", opened.size() == half && inOrder == half && answerer.messages == 0 ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselbrowser
