// bench_notes [--notes N] [--rows R]
//
// Measures the notes record set on a generated collection file (100,000 notes
// by default): the list cell texts of every column the notes list shows by
// default, over 1,000 rows, and the build of the note's details page, each
// with its ratio to the bare SQLite read of the same rows.
#include "app/collectapp.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "data/collectionitemsset.h"
#include "display/recordpage.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorowblock.h"
#include "platform/jetsql/jetsql.h"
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
    const QString path = theApp().File().GetDatabasePath();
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
    } catch (CDaoException* e) {
        std::fprintf(stderr, "database error %d\n",
                     e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1);
        e->Delete();
        return 1;
    }
    return 0;
}
