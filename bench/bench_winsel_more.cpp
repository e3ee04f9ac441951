/*
 * Runs the properties and apply-values roads of bench_winsel in a child process, with the
 * scattered half of "My Collection" selected, triggering Properties or Apply Values through the
 * frame's action. A ModalAnswerer fills each dialog and restarts the figures at OK. The road then
 * waits for the list, the progress window and the totals. Afterwards the same change runs bare on
 * a fresh copy of source, and done and expected compare the program's file with the selection or
 * with that copy.
 */
#include "bench/bench_winsel_more.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowroads.h"
#include "bench/support/windowstart.h"
#include "catalog/valueapplydlg.h"
#include "catalog/valuesmgr.h"
#include "collection/lists/mdlistview.h"
#include "notes/propertiesdlg.h"
#include "platform/dao/daodatabase.h"
#include "res/commands.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace winselmore {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

// The text Properties writes into the first field; the count and the bare UPDATE look for the same
// word.
const QString kFieldText = QStringLiteral("Bench");

// The notes' current values as one number, to compare two files.
qint64 ValuesSum(const QString& path)
{
    // Each value is rounded to four decimals as an integer, so two files' sums compare exactly:
    // 12.34567 counts as 123457.
    return bench::Scalar(
        path, QStringLiteral("SELECT Sum(CAST(round(\"Current Value\" * 10000) AS INTEGER)) FROM ") +
                  bench::QuotedNotes());
}

} // namespace

QStringList Roads()
{
    // The two roads RunRoad knows; any road other than properties is run as apply-values.
    return {QStringLiteral("properties"), QStringLiteral("apply-values")};
}

int RunRoad(const QString& road, const QString& source)
{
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
    const std::vector<qint64> keys = list->KeepSelection().keys;
    PrintFigure("rows", shown.rows);
    PrintFigure("half", shown.half);
    const QString path = theApp().File().GetDatabase()->GetName();
    const bool properties = road == QLatin1String("properties");
    // Counts the notes whose UDF1 holds the word Properties writes.
    const QString fieldSql = QStringLiteral("SELECT Count(*) FROM ") + bench::QuotedNotes() +
                             QStringLiteral(" WHERE UDF1 = 'Bench'");

    bench::StallMeter meter;
    Clock::time_point start;
    const auto begin = [&] {
        bench::ResetPeakResident();
        meter.Start();
        start = Clock::now();
    };
    // The figures start at the press of OK.
    bench::ModalAnswerer answerer(bench::Questions::Yes);
    // Apply Values: the table and the collections chosen.
    QString table;
    QList<qint64> collections;
    answerer.On<CPropertiesDlg>([&](CPropertiesDlg* dialog) {
        dialog->GetField1()->setText(kFieldText);
        begin();
        dialog->GetOkButton()->click();
    });
    // Apply Values is answered with every collection and every box ticked; after OK, the table and
    // the collections are read for the bare side.
    answerer.On<CApplyValuesDlg>([&](CApplyValuesDlg* apply) {
        apply->GetCollectionList()->selectAll();
        for (QCheckBox* box : apply->findChildren<QCheckBox*>())
            box->setChecked(true);
        begin();
        apply->GetOkButton()->click();
        if (apply->GetTable())
            table = apply->GetTable()->GetTableName();
        for (const CCoinCollObject* pCollection : apply->GetCollections())
            collections << pCollection->GetID();
    });
    const int command = properties ? cmd::ID_PROPERTIES : cmd::ID_APPLY_VALUES;
    // begin runs here as well, so a road whose dialog never shows still has a start; the dialog's
    // answer restarts it at OK.
    begin();
    // The command state is updated before the action's enabled state is read.
    frame->UpdateCommandUI();
    QAction* action = frame->FindAction(command);
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "the command %d is not enabled\n", command);
        shell.ExitInstance();
        return 1;
    }
    action->trigger();
    // Properties also waits for the list to be read again; both roads wait for no progress window
    // and for the totals to show.
    bench::RunUntil(
        [&] {
            if (properties && !list->HasAllRows())
                return false;
            if (bench::ProgressShown())
                return false;
            return bench::TotalsShown(frame);
        },
        3600000);
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();

    double bareMs = -1;
    qint64 did = -1;
    qint64 expected = -1;
    // The copy lives in a temporary folder that goes with scratch; an empty path means no copy was
    // made.
    QTemporaryDir scratch;
    const QString copy = bench::FreshCopy(source, scratch);
    if (properties) {
        // Counted over the program's file and set against the number of selected notes.
        did = bench::Scalar(path, fieldSql);
        expected = shown.half;
        PrintFigure("selected_after", list->GetSelectedCount());
        if (!copy.isEmpty())
            bareMs = bench::BareChange(
                copy, keys,
                {QStringLiteral("UPDATE ") + bench::QuotedNotes() +
                 QStringLiteral(" SET UDF1 = 'Bench' WHERE ID IN (SELECT id FROM chosen)")});
    } else {
        PrintFigure("collections", collections.size());
        if (!copy.isEmpty() && !table.isEmpty())
            bareMs = bench::BareApplyValues(copy, table, collections);
        // The program's values are the bare statement's, and it changed some.
        did = ValuesSum(path);
        // -2 when there is no copy keeps expected apart from the -1 that did takes when nothing
        // changed.
        expected = copy.isEmpty() ? -2 : ValuesSum(copy);
        PrintFigure("values_changed", did != ValuesSum(source) ? 1 : 0);
        // If the values are the same as source's, Apply Values changed nothing, and the road is
        // not done.
        if (did == ValuesSum(source))
            did = -1;
    }
    bench::PrintTimings(stall, whole, bareMs, peak, load);
    PrintFigure("done", double(did));
    PrintFigure("expected", double(expected));
    // Any message the answerer saw fails the road.
    PrintFigure("ok", did == expected && answerer.messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselmore
