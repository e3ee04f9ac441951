// bench_find [--notes N]
//
// The Find dialog over all the notes (every text field and the notebook
// items) of a generated collection file (100,000 notes by default), for a
// text that at least one note in a hundred holds, one that matches nothing
// and one with an accented letter. Each search is timed from its start in
// the dialog to its first result rows painted (target <= 300 ms for the
// common text) and to its last (the whole count known, the rows painted),
// the latter against a bare LIKE scan of the same columns in SQLite through
// its C API, reading the integer keys of the matches (target <= 1.5x).
// Figures and ratios only; nothing is asserted.
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/plainview.h"
#include "data/collectapp.h"
#include "notes/finddlg.h"
#include "notes/findquery.h"
#include "notes/itemlst.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <cstdio>

namespace {

using bench::Clock;
using bench::Millis;

// The same columns in SQLite's quoting over aliases m, t, v.
QString BareColumn(QString column)
{
    column.replace(QLatin1String("[My Collection]."), QLatin1String("m."));
    column.replace(QLatin1String("[Types]."), QLatin1String("t."));
    column.replace(QLatin1String("[Varieties]."), QLatin1String("v."));
    column.replace(u'[', u'"');
    column.replace(u']', u'"');
    return column;
}

// The bare scan: the same join and columns with SQLite's own LIKE, the keys
// of the matches read as integers.
double BareScan(const bench::BareDb& db, const QString& text, int& rows)
{
    QStringList conditions;
    for (const QString& column : findquery::AllNoteColumns())
        conditions << BareColumn(column) + QStringLiteral(" LIKE ?1");
    conditions << QStringLiteral("EXISTS (SELECT * FROM NotebookItems n WHERE n.Description LIKE ?1 AND "
                                 "n.ParentItemID = m.ID)");
    const QString sql =
        QStringLiteral("SELECT m.ID FROM \"My Collection\" m JOIN Types t ON m.TypeID = t.TypeID "
                       "JOIN Varieties v ON m.VarietyID = v.VarietyID WHERE ") +
        conditions.join(QStringLiteral(" OR "));
    const QString pattern = u'%' + text + u'%';
    return db.Run(sql, &rows, &pattern, bench::BareDb::Read::Integer);
}

// Runs the event loop until done() holds (or the time is up).
template <class Done> bool RunUntil(Done&& done, int limitMs = 120000)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

struct DialogTimes
{
    double first = -1; // first result rows painted; -1 when nothing matched
    double last = -1;  // every result counted and the rows painted
    int rows = 0;
};

// A search over all fields in the Find dialog, as a click on its button
// starts it.
DialogTimes DialogSearch(CSearchDlg& dlg, const QString& text, int expected)
{
    DialogTimes times;
    CItemLst* results = dlg.GetResultList();
    dlg.GetAllFieldsRadio()->setChecked(true);
    dlg.GetSearchEdit()->setText(text);
    results->Clear();
    QCoreApplication::processEvents();
    bench::PaintCounter paints(results->viewport());
    const auto t0 = Clock::now();
    dlg.OnSearch();
    if (RunUntil([&] { return results->GetResultCount() > 0 && paints.paints > 0; },
                 expected > 0 ? 120000 : 0))
        times.first = Millis(Clock::now() - t0);
    const bool done = RunUntil([&] {
        return paints.paints > 0 &&
               (expected > 0 ? results->GetResultCount() >= expected : results->IsPlaceholderShown());
    });
    times.last = done ? Millis(Clock::now() - t0) : -1;
    times.rows = results->GetResultCount();
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::Main(
        argc, argv, "bench_find", {bench::kNotes}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions& o) {
            const bench::BareDb db(fixture.DatabasePath());
            if (!db.IsOpen())
                return 1;
            // A serial-number prefix of the generated notes held by one note
            // in a hundred to one in twenty; the first that is is taken.
            QString common;
            for (int prefix = 10; prefix < 100 && common.isEmpty(); ++prefix) {
                int rows = 0;
                const QString text = QString::number(prefix) + QStringLiteral("4");
                if (BareScan(db, text, rows) >= 0 && rows >= o.notes / 100 && rows <= o.notes / 20)
                    common = text;
            }
            if (common.isEmpty())
                common = QStringLiteral("123");
            CSearchDlg dlg(nullptr);
            dlg.resize(CSearchDlg::kMinWidth * 2, CSearchDlg::kMinHeight * 2);
            dlg.show();
            RunUntil([&] { return dlg.isVisible(); });
            std::printf("the Find dialog over all fields, %d notes\n", o.notes);
            std::printf("%-8s %8s %10s %10s %8s %10s %7s\n", "text", "rows", "first ms", "last ms", "rows",
                        "bare ms", "ratio");
            for (const QString& text : {common, QStringLiteral("zzqxzz"), QStringLiteral("é")}) {
                int bareRows = 0;
                // Both sides read the same pages: once each, untimed.
                BareScan(db, text, bareRows);
                DialogSearch(dlg, text, bareRows);
                const DialogTimes find = DialogSearch(dlg, text, bareRows);
                const double bare = BareScan(db, text, bareRows);
                const bool firstKnown = find.first >= 0;
                const QByteArray first = firstKnown ? QByteArray::number(find.first, 'f', 1) : "-";
                std::printf("%s %8d %10s %10.1f %8d %10.1f %7.2f  last %s (<= 1.5x)",
                            qPrintable(text.leftJustified(8)), find.rows, first.constData(), find.last,
                            bareRows, bare, bare > 0 ? find.last / bare : 0.0,
                            bare > 0 && find.last >= 0 && find.last <= 1.5 * bare ? "met" : "NOT MET");
                if (text == common)
                    std::printf(", first %.2fx of 300 ms %s", firstKnown ? find.first / 300 : 0.0,
                                firstKnown && find.first <= 300 ? "met" : "NOT MET");
                std::printf("\n");
            }
            return 0;
        },
        bench::Columns::Defaults);
}
