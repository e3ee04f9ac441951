// bench_notes [--notes N] [--rows R]
//
// Measures the notes record set on a generated collection file (100,000 notes
// by default): the list cell texts of every column the notes list shows by
// default, over 1,000 rows, and the build of the note's details page, each
// with its ratio to the bare SQLite read of the same rows. Then the program
// starts on the file (a process of its own, offscreen unless a platform is
// set, the generated value table current): the details of the note it
// selects once the list's first rows are painted, with that note's prices
// read from the value table, against the bare SQLite read of the same value
// row; the window's longest stall from the start's end until they show, and
// that of the turn that shows them, against 200 ms. Twice: with the prices
// read by the page as it is built (on the window's thread), then read aside
// as the program does. The file is copied from
// MARROWDALE_BENCH_FILES when it holds one of that size.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/benchfixture.h"
#include "bench/support/rununtil.h"
#include "bench/support/stallmeter.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "data/records/collectionitemsset.h"
#include "display/recordpage.h"
#include "images/dibview.h"
#include "platform/core/settings.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorowblock.h"
#include "platform/jetsql/jetsql.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::RunUntil;

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

class PageSink : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override { bytes += html.size(); }
    qint64 bytes = 0;
};

// One bare SQLite connection to the file, opened once, reading rows by id
// with the same columns as the notes set, every column as text.
class BareReader
{
public:
    BareReader(const QString& path, const QString& selectSql)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        const QString sql = jet::translate(selectSql + QStringLiteral(" WHERE [My Collection].[ID] = ?")).sql;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &m_st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(m_db));
            m_st = nullptr;
        }
    }
    ~BareReader()
    {
        sqlite3_finalize(m_st);
        sqlite3_close(m_db);
    }
    BareReader(const BareReader&) = delete;
    BareReader& operator=(const BareReader&) = delete;

    int Columns() const { return m_st ? sqlite3_column_count(m_st) : 0; }

    // Microseconds to read the rows of ids, or -1.
    double Read(const std::vector<qint32>& ids)
    {
        if (!m_st)
            return -1;
        qint64 chars = 0;
        const auto t0 = Clock::now();
        for (qint32 id : ids) {
            sqlite3_bind_int(m_st, 1, id);
            if (sqlite3_step(m_st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(m_st); ++c)
                    chars += sqlite3_column_bytes(m_st, c) + (sqlite3_column_text(m_st, c) ? 1 : 0);
            sqlite3_reset(m_st);
        }
        const double us = Micros(Clock::now() - t0);
        return chars >= 0 ? us : -1;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
};

// The argument that makes the process the program's start on the home it
// inherits; the next one names the road of the note's prices.
constexpr char kAfterStart[] = "--details-after-start";
// The page reads the prices itself, on the window's thread, as it is built.
constexpr char kRoadInPage[] = "in-page";
// The program's road: the details view has them read off the window's thread.
constexpr char kRoadAside[] = "aside";

// A note's page the details view does not see as one: it gets no prices
// from the view and reads them itself as it is built.
class PageReadingItsPrices : public CRecordPage
{
public:
    PageReadingItsPrices(CDisplayRecord& record, const PageLook& look)
        : CRecordPage(record, look), m_page(MakeRecordPage(record, look))
    {
    }
    void GetHtmlPage(IHtmlView* pView) override
    {
        if (m_page)
            m_page->GetHtmlPage(pView);
    }

private:
    std::unique_ptr<CRecordPage> m_page;
};
// The page shows the value table's prices under this header.
const QLatin1String kValuesHeader(">Values</b>");

// Put in front of the details view: the time the document's hints that show
// a record take to go through the views after it (the details and picture
// panes), on the window's thread.
class HintClock : public CView
{
public:
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        if (lHint == kHintShowRecord && hint.GetRecordset())
            m_started.start();
    }
    QElapsedTimer m_started;
};

class HintClockEnd : public CView
{
public:
    explicit HintClockEnd(HintClock& start) : m_start(start) {}
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        if (lHint == kHintShowRecord && hint.GetRecordset() && m_start.m_started.isValid())
            longestMs = std::max(longestMs, m_start.m_started.nsecsElapsed() / 1e6);
    }
    HintClock& m_start;
    double longestMs = 0;
};

// The program's start on the file of the inherited home; prints "key value"
// lines.
int DetailsAfterStart(bool pricesInPage)
{
    // The generated value table prices the generated notes.
    Settings::WriteProfileString(QString(), QStringLiteral("DefaultValueTable"),
                                 QStringLiteral("Generated values"));
    CShell shell(theApp());
    if (!shell.InitInstance()) {
        std::fprintf(stderr, "start-up failed\n");
        shell.ExitInstance();
        return 1;
    }
    CMainFrame* frame = shell.GetMainWnd();
    CCollectDoc* doc = shell.GetDocument();
    CDetailsView* details = frame ? frame->GetDetailsView() : nullptr;
    if (!details || !doc) {
        std::fprintf(stderr, "no details view\n");
        shell.ExitInstance();
        return 1;
    }
    if (pricesInPage) {
        details->SetRecordPageMaker([](CDisplayRecord& record, const PageLook& look) {
            return std::unique_ptr<CRecordPage>(std::make_unique<PageReadingItsPrices>(record, look));
        });
    }
    // The clocks go round the details pane and the picture pane.
    HintClock before;
    HintClockEnd detailsDone(before);
    HintClockEnd after(before);
    doc->RemoveView(details);
    doc->AddView(&before);
    doc->AddView(details);
    doc->SetDetailsView(details);
    doc->AddView(&detailsDone);
    if (CView* pictures = frame->GetPictureView()) {
        doc->RemoveView(pictures);
        doc->AddView(pictures);
    }
    doc->AddView(&after);

    bench::StallMeter meter;
    meter.Start();
    QElapsedTimer clock;
    clock.start();
    double firstPageMs = -1;
    const bool shown = RunUntil(
        [&] {
            if (firstPageMs < 0 && details->HasRecord())
                firstPageMs = clock.nsecsElapsed() / 1e6;
            return details->HasRecord() && details->GetPageText().contains(kValuesHeader);
        },
        60000);
    const double valuesMs = clock.nsecsElapsed() / 1e6;
    // A little longer: what follows the page on the window's thread counts.
    RunUntil([] { return false; }, 300);
    const double stallMs = meter.Stop();
    if (!shown) {
        std::fprintf(stderr, "the details never showed the note's prices\n");
        doc->RemoveView(&before);
        doc->RemoveView(&detailsDone);
        doc->RemoveView(&after);
        shell.ExitInstance();
        return 1;
    }
    std::printf("details_first_page_ms %.3f\n", firstPageMs);
    std::printf("details_values_ms %.3f\n", valuesMs);
    std::printf("details_stall_ms %.3f\n", stallMs);
    std::printf("details_hint_ms %.3f\n", after.longestMs);
    std::printf("details_pane_ms %.3f\n", detailsDone.longestMs);

    // The bare side: the same value row by the same statement, plain SQLite
    // on a connection of its own opened beforehand.
    qint32 varietyId = 0;
    if (std::unique_ptr<CDisplayRecord> shownNote = details->OpenShownRecord()) {
        if (const auto* note = dynamic_cast<const CCollectionItemsSet*>(shownNote.get()))
            varietyId = note->m_VarietyID;
    }
    const CValuesMgr* pValues = CValuesMgr::Of(theApp().Context());
    const QString table = pValues ? pValues->GetCurrentTableName() : QString();
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    double bareMs = -1;
    if (sqlite3_open_v2(theApp().File().GetDatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        const QString sql = jet::translate(CValueItemsSet::VarietyQuery(table, varietyId).ToSql()).sql;
        const auto t0 = Clock::now();
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            // The program's statements number their values from ?1001.
            sqlite3_bind_int(st, sqlite3_bind_parameter_count(st), varietyId);
            qint64 chars = 0;
            if (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    chars += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            bareMs = chars > 0 ? Micros(Clock::now() - t0) / 1000 : -1;
        }
        if (bareMs < 0)
            std::fprintf(stderr, "bare: %s (variety %d)\n", sqlite3_errmsg(db), varietyId);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    std::printf("bare_value_row_ms %.3f\n", bareMs);
    doc->RemoveView(&before);
    doc->RemoveView(&detailsDone);
    doc->RemoveView(&after);
    shell.ExitInstance();
    return 0;
}

// The start's figures, from a process of its own on this home.
QMap<QString, double> RunAfterStart(const char* road)
{
    QMap<QString, double> figures;
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kAfterStart), QString::fromLatin1(road)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "the start failed: %s\n", child.readAllStandardError().constData());
        return figures;
    }
    // What the start said on its way (a failed bare read among it).
    std::fputs(child.readAllStandardError().constData(), stderr);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            figures.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == kAfterStart) {
        const bool inPage = QByteArray(argv[2]) == kRoadInPage;
        return bench::ReportDatabaseErrors([inPage] { return DetailsAfterStart(inPage); });
    }
    tools::GenOptions o;
    int rows = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a = argv[i];
        if (a == "--notes")
            o.notes = std::atoi(argv[i + 1]);
        else if (a == "--rows")
            rows = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: bench_notes [--notes N] [--rows R]\n");
            return 2;
        }
    }
    // The program's own database road: the file lives in the data folder of
    // a temporary home and the application object opens it.
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", dir.filePath(QStringLiteral("Documents")).toUtf8());
    const QString path = theApp().File().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!bench::MakeCollectionFile(path, o))
        return 1;

    CHeaderMgr headers;
    headers.ResetToDefaults();
    const CColumnArray* columns = headers.GetColumnArray(1);
    std::vector<quint16> codes;
    for (const CColumnInfo* c : *columns)
        if (c)
            codes.push_back(c->GetCode());

    try {
        if (!theApp().File().OpenDatabase(true)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        const QString sql =
            CCollectionItemsSet(theApp().Context(), theApp().File().GetDatabase()).GetSelectSQL() +
            QStringLiteral(" ORDER BY [My Collection].[Serial Number]");
        CCollectionItemsSet set(theApp().Context(), theApp().File().GetDatabase());
        set.Open(dbOpenDynaset, sql);
        const qint32 count = set.GetRecordCount();
        if (count <= 0) {
            std::fprintf(stderr, "the file has no notes\n");
            return 1;
        }
        rows = std::min(rows, count);

        // Cell texts of the visible columns, row by row as the list paints:
        // each row read alone, then in blocks as the list opens its set.
        std::vector<qint32> ids;
        qint64 chars = 0;
        auto readCells = [&](CCollectionItemsSet& notes, bool keepIds) {
            const auto start = Clock::now();
            for (int r = 0; r < rows; ++r) {
                notes.SetAbsolutePosition(r);
                if (keepIds)
                    ids.push_back(notes.GetID());
                for (quint16 code : codes)
                    chars += notes.GetFieldText(code).size();
            }
            return Micros(Clock::now() - start);
        };
        const double cells = readCells(set, true);
        CCollectionItemsSet blocks(theApp().Context(), theApp().File().GetDatabase());
        blocks.Open(dbOpenDynaset, sql, dbReadRowsInBlocks);
        const double blockCells = readCells(blocks, false);
        blocks.Close();
        BareReader bareReader(path, set.GetSelectSQL());
        const double bare = bareReader.Read(ids);

        // The details page of 100 of those rows.
        PageSink sink;
        const int pages = std::min(rows, 100);
        const PageLook look;
        const auto t0 = Clock::now();
        for (int r = 0; r < pages; ++r) {
            set.SetAbsolutePosition(r);
            MakeRecordPage(set, look)->GetHtmlPage(&sink);
        }
        const double page = Micros(Clock::now() - t0) / pages;
        std::vector<qint32> pageIds(ids.begin(), ids.begin() + pages);
        const double barePage = bareReader.Read(pageIds) / pages;

        std::printf("%d notes, %d rows, %zu visible columns (%lld characters); %d columns read\n", count,
                    rows, codes.size(), static_cast<long long>(chars), bareReader.Columns());
        std::printf("%-52s %12s %14s %8s\n", "measure", "notes set", "bare SQLite", "ratio");
        std::printf("%-52s %9.1f ms %11.1f ms %7.2fx\n", "cell texts of the visible columns, rows read alone",
                    cells / 1000, bare / 1000, cells / bare);
        std::printf("%-52s %9.1f ms %11.1f ms %7.2fx\n", "cell texts, rows read in blocks (as the list)",
                    blockCells / 1000, bare / 1000, blockCells / bare);
        std::printf("%-52s %9.1f us %11.1f us %7.2fx\n", "note details page, per note", page, barePage,
                    page / barePage);

        // The program's start on the file, in a process of its own, once
        // with the prices read in the page and once read aside.
        set.Close();
        theApp().File().CloseDatabase(true);
        for (const char* road : {kRoadInPage, kRoadAside}) {
            const QMap<QString, double> start = RunAfterStart(road);
            const double bareRow = start.value(QStringLiteral("bare_value_row_ms"), -1);
            std::printf("after start, the note's prices read %s\n", road == kRoadInPage
                                                                        ? "by the page on the window's thread"
                                                                        : "off the window's thread");
            const auto row = [&](const char* what, const char* key) {
                const double ms = start.value(QString::fromLatin1(key), -1);
                std::printf("  %-50s %9.1f ms %11.3f ms %7.1fx\n", what, ms, bareRow,
                            bareRow > 0 ? ms / bareRow : 0.0);
            };
            row("details with the note's prices shown", "details_values_ms");
            row("its first page shown", "details_first_page_ms");
            row("the details and picture panes' turn", "details_hint_ms");
            row("the details pane's part of it", "details_pane_ms");
            bench::PrintStall(QStringLiteral("until the prices show"),
                              start.value(QStringLiteral("details_stall_ms"), -1), false);
            bench::PrintStall(QStringLiteral("the panes' turn"),
                              start.value(QStringLiteral("details_hint_ms"), -1), false);
        }
    } catch (CDaoException* e) {
        std::fprintf(stderr, "database error %d\n",
                     e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1);
        e->Delete();
        return 1;
    }
    return 0;
}
