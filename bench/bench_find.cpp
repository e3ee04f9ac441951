// bench_find [--notes N] [--file FILE]
//
// The Find dialog over all the notes (every text field and the notebook
// items) of a collection file: one generated with N notes (100,000 by
// default), or FILE as build/tools/mkcollection wrote it (used in place,
// through a link). Three texts: one that at least one note in a hundred
// holds, one that matches nothing and one with an accented letter. Each
// search is timed from the click to its first result rows painted (target
// <= 300 ms for the common text) and to its last (the count final, the rows
// painted), the latter against a bare LIKE scan of the same columns in
// SQLite through its C API, in the program's statement shape (the type and
// variety columns tested once per type and variety), reading the integer
// keys of the matches (target <= 1.5x); and the longest stall of the
// window's event loop meanwhile (target <= 200 ms). Figures and ratios only;
// nothing is asserted.
#include "app/collectapp.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/plainview.h"
#include "bench/support/rununtil.h"
#include "bench/support/stallmeter.h"
#include "notes/finddlg.h"
#include "notes/findquery.h"
#include "notes/itemlst.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using bench::RunUntil;

using bench::Clock;
using bench::Millis;

constexpr double kFirstTargetMs = 300;
constexpr double kWholeTargetRatio = 1.5;
constexpr double kStallTargetMs = 200;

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

// The bare scan: the program's statement shape in SQLite's own LIKE. The
// type and variety columns are tested once per type and variety (an IN over
// their keys), the note columns and the notebook once per note; the keys of
// the matches read as integers.
double BareScan(const bench::BareDb& db, const QString& text, int& rows)
{
    QStringList types;
    QStringList varieties;
    QStringList notes;
    for (const QString& column : findquery::AllNoteColumns()) {
        QString bare = BareColumn(column);
        if (bare.startsWith(QLatin1String("t.")))
            types << bare.mid(2) + QStringLiteral(" LIKE ?1");
        else if (bare.startsWith(QLatin1String("v.")))
            varieties << bare.mid(2) + QStringLiteral(" LIKE ?1");
        else
            notes << bare + QStringLiteral(" LIKE ?1");
    }
    QStringList conditions;
    if (!types.isEmpty())
        conditions << QStringLiteral("t.TypeID IN (SELECT TypeID FROM Types WHERE ") +
                          types.join(QStringLiteral(" OR ")) + u')';
    if (!varieties.isEmpty())
        conditions << QStringLiteral("v.VarietyID IN (SELECT VarietyID FROM Varieties WHERE ") +
                          varieties.join(QStringLiteral(" OR ")) + u')';
    conditions << notes;
    conditions << QStringLiteral("EXISTS (SELECT * FROM NotebookItems n WHERE n.Description LIKE ?1 AND "
                                 "n.ParentItemID = m.ID)");
    const QString sql =
        QStringLiteral("SELECT m.ID FROM \"My Collection\" m JOIN Types t ON m.TypeID = t.TypeID "
                       "JOIN Varieties v ON m.VarietyID = v.VarietyID WHERE ") +
        conditions.join(QStringLiteral(" OR "));
    const QString pattern = u'%' + text + u'%';
    return db.Run(sql, &rows, &pattern, bench::BareDb::Read::Integer);
}

struct DialogTimes
{
    double first = -1; // first result rows painted; -1 when nothing matched
    double last = -1;  // the search over, its rows painted
    double stall = -1; // the event loop's longest stall meanwhile
    int rows = 0;
};

// A search over all fields in the Find dialog, as a click on its button
// starts it.
DialogTimes DialogSearch(CSearchDlg& dlg, const QString& text)
{
    DialogTimes times;
    CItemLst* results = dlg.GetResultList();
    dlg.GetAllFieldsRadio()->setChecked(true);
    dlg.GetSearchEdit()->setText(text);
    results->Clear();
    QCoreApplication::processEvents();
    bench::PaintCounter paints(results->viewport());
    bench::StallMeter meter;
    meter.Start();
    const auto t0 = Clock::now();
    dlg.OnSearch();
    bool over = false;
    RunUntil(
        [&] {
            over = !dlg.IsSearching();
            if (times.first < 0 && results->GetResultCount() > 0 && paints.paints > 0)
                times.first = Millis(Clock::now() - t0);
            return over;
        },
        300000);
    if (over) {
        // The last rows painted.
        const int before = paints.paints;
        results->viewport()->update();
        RunUntil([&] { return paints.paints > before; }, 5000);
        times.last = Millis(Clock::now() - t0);
    }
    times.stall = meter.Stop();
    times.rows = results->GetResultCount();
    return times;
}

const char* Met(bool met)
{
    return met ? "met" : "not met";
}

int Run(int notes)
{
    const bench::BareDb db(theApp().File().GetDatabasePath());
    if (!db.IsOpen())
        return 1;
    // A serial-number prefix of the generated notes held by one note in a
    // hundred to one in twenty; the first that is is taken.
    QString common;
    for (int prefix = 10; prefix < 100 && common.isEmpty(); ++prefix) {
        int rows = 0;
        const QString text = QString::number(prefix) + QStringLiteral("4");
        if (BareScan(db, text, rows) >= 0 && rows >= notes / 100 && rows <= notes / 20)
            common = text;
    }
    if (common.isEmpty())
        common = QStringLiteral("123");
    CSearchDlg dlg(theApp().Context(), nullptr);
    dlg.resize(CSearchDlg::kMinWidth * 2, CSearchDlg::kMinHeight * 2);
    dlg.show();
    RunUntil([&] { return dlg.isVisible(); }, 300000);
    std::printf(
        "the Find dialog over all fields, %d notes: the program's search (click to last rows painted) "
        "against the bare search (the same statement shape in plain SQLite)\n",
        notes);
    std::printf("%-8s %8s %9s %9s %9s %8s %9s %6s\n", "text", "rows", "first ms", "last ms", "stall ms",
                "bare", "bare ms", "ratio");
    for (const QString& text : {common, QStringLiteral("zzqxzz"), QStringLiteral("é")}) {
        int bareRows = 0;
        // Both sides read the same pages: once each, untimed.
        BareScan(db, text, bareRows);
        DialogSearch(dlg, text);
        const DialogTimes find = DialogSearch(dlg, text);
        const double bare = BareScan(db, text, bareRows);
        const bool firstKnown = find.first >= 0;
        const QByteArray first = firstKnown ? QByteArray::number(find.first, 'f', 1) : "-";
        const double ratio = bare > 0 ? find.last / bare : 0.0;
        std::printf("%s %8d %9s %9.1f %9.1f %8d %9.1f %6.2f\n", qPrintable(text.leftJustified(8)), find.rows,
                    first.constData(), find.last, find.stall, bareRows, bare, ratio);
        std::printf("    whole search %.2fx the bare scan (<= %.1fx) %s; longest stall %.2fx of %.0f ms %s",
                    ratio, kWholeTargetRatio, Met(bare > 0 && find.last >= 0 && ratio <= kWholeTargetRatio),
                    find.stall / kStallTargetMs, kStallTargetMs, Met(find.stall <= kStallTargetMs));
        if (text == common)
            std::printf("; first rows %.2fx of %.0f ms %s", firstKnown ? find.first / kFirstTargetMs : 0.0,
                        kFirstTargetMs, Met(firstKnown && find.first <= kFirstTargetMs));
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tools::GenOptions o;
    QString file;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--notes" && i + 1 < argc) {
            o.notes = std::atoi(argv[++i]);
        } else if (a == "--file" && i + 1 < argc) {
            file = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
        } else {
            std::fprintf(stderr, "usage: bench_find [--notes N] [--file FILE]\n");
            return 2;
        }
    }
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Fixture fixture;
    if (file.isEmpty()) {
        if (!fixture.Generate(o))
            return 1;
    } else {
        // The file is used where it is: the program opens it through a link.
        const QString path = theApp().File().GetDatabasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFile::link(file, path)) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(file));
            return 1;
        }
    }
    const bench::DefaultColumns columns;
    return bench::ReportDatabaseErrors([&] {
        if (!fixture.Open())
            return 1;
        // The notes of the file, counted when it was not generated here.
        int notes = o.notes;
        if (!file.isEmpty()) {
            const bench::BareDb db(theApp().File().GetDatabasePath());
            bench::BareDb::Cursor count(db, QStringLiteral("SELECT count(*) FROM \"My Collection\""));
            notes = count.Next() ? count.Text(0).toInt() : 0;
        }
        return Run(notes);
    });
}
