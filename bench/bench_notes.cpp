// bench_notes [--notes N] [--rows R]
//
// Measures the notes record set on a generated collection file (100,000 notes
// by default): the list cell texts of every column the notes list shows by
// default, over 1,000 rows, and the build of the note's details page, each
// with its ratio to the bare SQLite read of the same rows.
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "platform/dao/daoexception.h"
#include "tools/collectiongen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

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

// The bare read: the same rows through the SQLite C API, every column as text.
double BareRead(const QString& path, const std::vector<qint32>& ids)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT m.*, t.*, v.* FROM [My Collection] m JOIN Types t ON m.TypeID = t.TypeID "
                      "JOIN Varieties v ON m.VarietyID = v.VarietyID WHERE m.ID = ?";
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    qint64 chars = 0;
    const auto t0 = Clock::now();
    for (qint32 id : ids) {
        sqlite3_bind_int(st, 1, id);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                chars += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        sqlite3_reset(st);
    }
    const double us = Micros(Clock::now() - t0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return chars >= 0 ? us : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    const QString path = theApp().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!tools::GenerateCollectionFile(path, o, &error)) {
        std::fprintf(stderr, "cannot generate the file: %s\n", qPrintable(error));
        return 1;
    }

    CHeaderMgr headers;
    headers.ResetToDefaults();
    const CColumnArray* columns = headers.GetColumnArray(1);
    std::vector<quint16> codes;
    for (const CColumnInfo* c : *columns)
        if (c)
            codes.push_back(c->GetCode());

    try {
        if (!theApp().OpenDatabase(true)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        CCollectionItemsSet set(theApp().GetDatabase());
        set.Open(dbOpenDynaset,
                 set.GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[Serial Number]"));
        const qint32 count = set.GetRecordCount();
        if (count <= 0) {
            std::fprintf(stderr, "the file has no notes\n");
            return 1;
        }
        rows = std::min(rows, count);

        // Cell texts of the visible columns, row by row as the list paints.
        std::vector<qint32> ids;
        qint64 chars = 0;
        auto t0 = Clock::now();
        for (int r = 0; r < rows; ++r) {
            set.SetAbsolutePosition(r);
            ids.push_back(set.GetID());
            for (quint16 code : codes)
                chars += set.GetFieldText(code).size();
        }
        const double cells = Micros(Clock::now() - t0);
        const double bare = BareRead(path, ids);

        // The details page of 100 of those rows.
        PageSink sink;
        const int pages = std::min(rows, 100);
        t0 = Clock::now();
        for (int r = 0; r < pages; ++r) {
            set.SetAbsolutePosition(r);
            set.GetHtmlPage(&sink);
        }
        const double page = Micros(Clock::now() - t0) / pages;
        std::vector<qint32> pageIds(ids.begin(), ids.begin() + pages);
        const double barePage = BareRead(path, pageIds) / pages;

        std::printf("%d notes, %d rows, %zu visible columns (%lld characters)\n", count, rows, codes.size(),
                    static_cast<long long>(chars));
        std::printf("%-52s %12s %14s %8s\n", "measure", "notes set", "bare SQLite", "ratio");
        std::printf("%-52s %9.1f ms %11.1f ms %7.2fx\n", "cell texts of the visible columns, all rows",
                    cells / 1000, bare / 1000, cells / bare);
        std::printf("%-52s %9.1f us %11.1f us %7.2fx\n", "note details page, per note", page, barePage,
                    page / barePage);
    } catch (CDaoException* e) {
        std::fprintf(stderr, "database error %d\n",
                     e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1);
        e->Delete();
        return 1;
    }
    return 0;
}
