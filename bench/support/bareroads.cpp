/*
 * Provides bare counterparts of the benchmarked program paths, working on the collection's SQLite
 * file through SQLite's C API or the BareDb wrapper. Some helpers read keys, totals or type
 * membership. BareChange and BareApplyValues write in one transaction or statement. The rest draw
 * PDFs with QPdfWriter and QPainter the way the reports do: plain pages, note cards, label sheets,
 * the note list and table reports. Most return milliseconds, or -1 where opening or a statement
 * fails. The report drawings share places in thousandths of a millimetre and read rows by the
 * CardColumn indexes into kCardColumns.
 */
#include "bench/support/bareroads.h"

#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "collection/model/notesquery.h"
#include "platform/jetsql/jetsql.h"
#include "reports/engine/barcode.h"
#include "res/grades.h"
#include "res/schema/storedfields.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextOption>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace bench {

// Opens read-only and returns column 0 of the first row as an integer, or -1 when the file, the
// statement or a first row is missing; a NULL first column reads as 0.
qint64 Scalar(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// The notes table's name as a double-quoted SQL identifier, spliced into the statements below.
QString QuotedNotes()
{
    return QStringLiteral("\"My Collection\"");
}

double BareChange(const QString& path, const std::vector<qint64>& ids, const QStringList& statements)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    // Runs a statement that returns no rows; on failure it prints the first 80 characters of the
    // SQL with SQLite's message, frees the message and answers false.
    const auto exec = [db](const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s: %s\n", qPrintable(sql.left(80)), error ? error : "");
            sqlite3_free(error);
            return false;
        }
        return true;
    };
    // The program's writer sizes its cache to the change's working set; the
    // bare side gets the same cache, else it measures the spills of a 2 MB one.
    if (!exec(QStringLiteral("PRAGMA cache_size = -65536"))) {
        sqlite3_close(db);
        return -1;
    }
    const auto t0 = Clock::now();
    bool ok = exec(QStringLiteral("BEGIN")) &&
              exec(QStringLiteral("CREATE TEMP TABLE chosen (id INTEGER PRIMARY KEY)"));
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO chosen VALUES (?1)", -1, &st, nullptr) == SQLITE_OK;
    // One prepared insert is bound, stepped and reset per id; the loop stops at the first step
    // that does not finish.
    for (size_t i = 0; ok && i < ids.size(); ++i) {
        sqlite3_bind_int64(st, 1, ids[i]);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    for (const QString& sql : statements)
        ok = ok && exec(sql);
    // Each step is chained on ok, so a failure skips everything after it, COMMIT included, and the
    // result is -1.
    ok = ok && exec(QStringLiteral("COMMIT"));
    const double ms = Millis(Clock::now() - t0);
    sqlite3_close(db);
    return ok ? ms : -1;
}

// "delete" and "move" each become a single UPDATE of CollectionId, to trash or to target; any
// other road name is handled as a copy.
QStringList BareRoadStatements(const QString& road, qint64 trash, qint64 target)
{
    const QString chosen = QStringLiteral(" WHERE ID IN (SELECT id FROM chosen)");
    if (road == QLatin1String("delete"))
        return {QStringLiteral("UPDATE ") + QuotedNotes() +
                QStringLiteral(" SET CollectionId = %1").arg(trash) + chosen};
    if (road == QLatin1String("move"))
        return {QStringLiteral("UPDATE ") + QuotedNotes() +
                QStringLiteral(" SET CollectionId = %1").arg(target) + chosen};
    QStringList copied;
    // A copy inserts every column marked as copied except ID, which is left out of the insert, and
    // CollectionId, set to target; ORDER BY ID makes the new rows follow the source rows' order.
    for (const QString& name : storedfields::NoteColumnsWith(storedfields::kCopied)) {
        if (name != QLatin1String("ID") && name != QLatin1String("CollectionId"))
            copied << u'"' + name + u'"';
    }
    return {QStringLiteral("INSERT INTO ") + QuotedNotes() + QStringLiteral(" (CollectionId, ") +
            copied.join(QStringLiteral(", ")) + QStringLiteral(") SELECT %1, ").arg(target) +
            copied.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + QuotedNotes() + chosen +
            QStringLiteral(" ORDER BY ID")};
}

// Times reading every key of one collection in key order; summing the keys makes each row's column
// actually fetched.
double BareKeys(const QString& path, qint64 collectionId)
{
    sqlite3* db = nullptr;
    double ms = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const auto t0 = Clock::now();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT ID FROM \"My Collection\" WHERE CollectionId = ?1 ORDER BY ID", -1,
                               &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, collectionId);
            qint64 sum = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                sum += sqlite3_column_int64(st, 0);
            ms = sum >= 0 ? Millis(Clock::now() - t0) : -1;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ms;
}

// Times asking which of types are held by a note of the collection, in either HeldBy form; -1 when
// the file cannot be opened or a statement cannot be prepared.
double BareTypesHeld(const QString& path, qint64 collectionId, const QList<qint32>& types, HeldBy by)
{
    sqlite3* db = nullptr;
    double ms = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return ms;
    }
    const auto t0 = Clock::now();
    bool ok = true;
    // The IDs go in batches of at most 1000 placeholders per statement, plus one for the
    // collection; 2500 types run three statements of 1000, 1000 and 500 IDs, the last binding 501
    // parameters.
    for (qsizetype from = 0; ok && from < types.size(); from += 1000) {
        const qsizetype count = std::min<qsizetype>(1000, types.size() - from);
        // Exists checks each type in Types for a note of the collection; the other form reads the
        // distinct type IDs straight from the notes table.
        QString sql =
            by == HeldBy::Exists
                ? QStringLiteral("SELECT TypeID FROM Types WHERE TypeID IN (?")
                : QStringLiteral("SELECT DISTINCT TypeID FROM \"My Collection\" WHERE TypeID IN (?");
        for (qsizetype i = 1; i < count; ++i)
            sql += QStringLiteral(", ?");
        sql += by == HeldBy::Exists
                   ? QStringLiteral(") AND EXISTS (SELECT ID FROM \"My Collection\" WHERE \"My "
                                    "Collection\".TypeID = Types.TypeID AND CollectionId = ?)")
                   : QStringLiteral(") AND CollectionId = ?");
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
        for (qsizetype i = 0; ok && i < count; ++i)
            sqlite3_bind_int64(st, int(i) + 1, types.at(from + i));
        if (ok)
            sqlite3_bind_int64(st, int(count) + 1, collectionId);
        // Result rows are stepped and dropped, since only the time counts; a failed prepare stops
        // the batches and the result stays -1.
        while (ok && sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
    if (ok)
        ms = Millis(Clock::now() - t0);
    sqlite3_close(db);
    return ms;
}

// The distinct types held by one collection, in no set order; an empty list when the file or the
// query fails.
QList<qint32> TypesOfNotes(const QString& path, qint64 collectionId)
{
    QList<qint32> types;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT DISTINCT TypeID FROM \"My Collection\" WHERE CollectionId = ?1",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, collectionId);
            while (sqlite3_step(st) == SQLITE_ROW)
                types.append(sqlite3_column_int(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return types;
}

// Times one unordered pass over the query's notes with ID, quantity and the three money columns
// selected.
double BareTotals(const BareDb& bare, const NotesQuery& query, const std::vector<qint64>& chosen,
                  BareSums* sums)
{
    BareSums found;
    const double ms = Time([&] {
        // totals[0] sums every row and totals[1] only chosen notes, by quantity, amount paid,
        // current value times quantity and sold for.
        qint64 totals[2][4] = {};
        bare.EachJet(
            query
                .WithSelectList(QStringLiteral("[My Collection].[ID], [My Collection].[Quantity], "
                                               "[My Collection].[Amount Paid], [My Collection].[Current "
                                               "Value], [My Collection].[Sold For]"))
                .ToUnorderedSql(),
            [&](sqlite3_stmt* st) {
                const qint64 q = sqlite3_column_int64(st, 1);
                const qint64 row[4] = {q, sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 3) * q,
                                       sqlite3_column_int64(st, 4)};
                // chosen must be sorted ascending for binary_search to find its keys.
                const bool isChosen =
                    std::binary_search(chosen.begin(), chosen.end(), sqlite3_column_int64(st, 0));
                for (int i = 0; i < 4; ++i) {
                    totals[0][i] += row[i];
                    if (isChosen)
                        totals[1][i] += row[i];
                }
            });
        // Only the two quantity totals are passed out through sums.
        found.allQuantity = totals[0][0];
        found.chosenQuantity = totals[1][0];
    });
    // sums may be null when only the time is wanted.
    if (sums)
        *sums = found;
    return ms;
}

QString BarePrintedRowsSql(const NotesQuery& query)
{
    // The query's rows cut to serial number and country in the order ToSql gives, where BareTotals
    // uses the unordered form.
    return query.WithSelectList(QStringLiteral("[My Collection].[Serial Number], [Types].[Country]")).ToSql();
}

// Times drawing every other row of jetSql as a grid of columns cells, rowsPerPage rows a page,
// stopping after pages pages.
double BarePages(const BareDb& bare, const QString& jetSql, int columns, int rowsPerPage, int pages,
                 const QString& pdf)
{
    return Time([&] {
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Liberation Sans"));
        // At 1200 dpi a 10-point font is 1200 * 10 / 72 = 166 pixels in integer division; rows are
        // 250 pixels, one and a half font heights.
        font.setPixelSize(1200 * 10 / 72);
        painter.setFont(font);
        const int rowHeight = 1200 * 10 * 3 / 72 / 2;
        // The cells share 9000 pixels, 7.5 inches at this resolution; max keeps zero columns from
        // dividing by zero.
        const int cellWidth = 9000 / std::max(1, columns);
        int row = 0;
        int onPage = 0;
        int page = 1;
        bool done = false;
        bare.EachJet(jetSql, [&](sqlite3_stmt* st) {
            // Only even-numbered rows of the result are drawn; once done is set, the rest of the
            // result is stepped through without drawing.
            if (done || row++ % 2 != 0)
                return;
            // A full page starts a new one unless pages pages are already drawn, which ends
            // drawing; pages 2 and rowsPerPage 40 draw at most 80 rows.
            if (onPage == rowsPerPage) {
                if (page == pages) {
                    done = true;
                    return;
                }
                writer.newPage();
                ++page;
                onPage = 0;
            }
            // The first row of a page sits one row height down from the top.
            const int y = (onPage + 1) * rowHeight;
            for (int c = 0; c < columns; ++c) {
                // A NULL cell gives a null pointer and is drawn as empty text.
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                painter.drawRect(c * cellWidth, y, cellWidth, rowHeight);
                painter.drawText(QRect(c * cellWidth, y, cellWidth, rowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(text ? text : ""));
            }
            ++onPage;
        });
        painter.end();
    });
}

namespace {

// The columns a card or a label prints, in this order.
const QString kCardColumns = QStringLiteral(
    "[Types].[Country], [Types].[Denomination], [Types].[Description], [Varieties].[Series], "
    "[Varieties].[Variety], [Varieties].[Signatures], [Varieties].[CatNum], [Varieties].[FRNum], "
    "[Varieties].[PickNum], [My Collection].[Grade], [My Collection].[Grading Service], [My "
    "Collection].[Serial "
    "Number], [My Collection].[SerialNumber2], [My Collection].[Quantity], [My Collection].[Location], [My "
    "Collection].[Status], [My Collection].[Dealer], [My Collection].[Date Purchased], [My "
    "Collection].[Amount "
    "Paid], [My Collection].[Current Value], [My Collection].[Defects], [My Collection].[Comments], [My "
    "Collection].[BarCode], [My Collection].[ID]");
// Indexes into kCardColumns, in the same order; the list and this enum have to change together.
enum CardColumn {
    kCountry,
    kDenomination,
    kDescription,
    kSeries,
    kVariety,
    kSignatures,
    kCatNum,
    kFRNum,
    kPickNum,
    kGrade,
    kGradingService,
    kSerial1,
    kSerial2,
    kQuantity,
    kLocation,
    kStatus,
    kDealer,
    kPurchased,
    kPaid,
    kValue,
    kDefects,
    kComments,
    kBarCode,
    kId
};

// A PDF as the report's PDF output makes one: 600 dpi, an A4 page without
// margins, its title and creator.
void SetUpReportPdf(QPdfWriter& writer, const QString& title)
{
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Marrowdale"));
    // 210 by 297 millimetres is A4; ExactMatch keeps the size exactly as given.
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(210, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

QFont FontOn(QPaintDevice* device, double points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    // Resolving the font for the device puts its metrics in the writer's pixels rather than the
    // screen's.
    return QFont(font, device);
}

// Places in thousandths of a millimetre, as the projects give them, to the
// writer's pixels.
struct Place
{
    // Writer pixels per thousandth of a millimetre: at 600 dpi this is 600 / 25400, about 0.0236,
    // so the page's 210000-thousandth width becomes about 4961 pixels.
    double scale;
    QRectF operator()(double x, double y, double w, double h) const
    {
        return QRectF(x * scale, y * scale, w * scale, h * scale);
    }
};

// A single-line text as the reports draw it: cut short with an ellipsis
// where it is wider than its place.
void DrawLine(QPainter& painter, const QFontMetricsF& metrics, const QRectF& place, const QString& text)
{
    // The width is checked first so text that fits is drawn unchanged and only wider text is
    // elided.
    painter.drawText(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.horizontalAdvance(text) > place.width()
                         ? metrics.elidedText(text, Qt::ElideRight, place.width())
                         : text);
}

// The list's rows in its order, every other one handed to draw until it
// answers false.
double EachOtherRow(const BareDb& bare, const NotesQuery& query,
                    const std::function<bool(sqlite3_stmt*)>& draw)
{
    int row = 0;
    bool done = false;
    // Rows 0, 2, 4 and on are handed to draw; after draw answers false, EachJet still steps
    // through the remaining rows, but none is drawn.
    return bare.EachJet(query.WithSelectList(kCardColumns).ToSql(), [&](sqlite3_stmt* st) {
        if (!done && row++ % 2 == 0)
            done = !draw(st);
    });
}

} // namespace

// Times drawing up to cards note cards, one A4 page each, from every other row of the query.
double BareCards(const BareDb& bare, const NotesQuery& query, int cards, const QString& title,
                 const QString& pdf)
{
    return Time([&] {
        QPdfWriter writer(pdf);
        SetUpReportPdf(writer, title);
        QPainter painter(&writer);
        const Place at{writer.logicalDpiX() / 25400.0};
        const QFont heading = FontOn(&writer, 18, true);
        const QFont name = FontOn(&writer, 13, true);
        const QFont caption = FontOn(&writer, 10, true);
        const QFont value = FontOn(&writer, 10, false);
        const QFont small = FontOn(&writer, 8, false);
        const QFontMetricsF captionMetrics(caption);
        const QFontMetricsF valueMetrics(value);
        // Caption and value heights go back into thousandths so they can be passed to at;
        // smallHeight stays in pixels because it is only used with the bar rectangle, already in
        // pixels.
        const double captionHeight = captionMetrics.height() / at.scale;
        const double valueHeight = valueMetrics.height() / at.scale;
        const double smallHeight = QFontMetricsF(small).height();
        const int wrapped = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        // Twenty captions, paired by index with the twenty values below.
        static const char* const kCaptions[] = {"Country",   "Type",       "Denomination",    "Series",
                                                "Variety",   "Signatures", "Catalog #",       "Friedberg #",
                                                "Pick #",    "Grade",      "Grading service", "Serial #",
                                                "Quantity",  "Location",   "Status",          "Dealer",
                                                "Purchased", "Cost",       "Value",           "Defects"};
        const QLocale locale;
        int drawn = 0;
        EachOtherRow(bare, query, [&](sqlite3_stmt* st) {
            if (drawn == cards)
                return false;
            // Every card after the first starts a new page; once cards cards are drawn, the next
            // row answers false.
            if (drawn++ > 0)
                writer.newPage();
            const auto text = [st](int column) { return BareDb::Text(st, column); };
            // Money columns hold ten-thousandths, so 25000 shows as the locale's currency string
            // for 2.5; zero shows as (NULL).
            const auto money = [&locale](qint64 tenThousandths) {
                return tenThousandths == 0 ? QStringLiteral("(NULL)")
                                           : locale.toCurrencyString(double(tenThousandths) / 10000.0);
            };
            const qint64 quantity = sqlite3_column_int64(st, kQuantity);
            const QString serial2 = text(kSerial2);
            // The values follow kCaptions, so Description comes before Denomination under "Type";
            // the second serial joins with " / " only when set, and the purchase date counts days
            // from 30 December 1899, so 1 is 31 December 1899.
            const QString values[] = {
                text(kCountry),
                text(kDescription),
                text(kDenomination),
                text(kSeries),
                text(kVariety),
                text(kSignatures),
                text(kCatNum),
                text(kFRNum),
                text(kPickNum),
                text(kGrade),
                text(kGradingService),
                text(kSerial1) + (serial2.isEmpty() ? QString() : QStringLiteral(" / ") + serial2),
                QString::number(quantity),
                text(kLocation),
                text(kStatus),
                text(kDealer),
                locale.toString(QDate(1899, 12, 30).addDays(sqlite3_column_int64(st, kPurchased)),
                                QLocale::ShortFormat),
                money(sqlite3_column_int64(st, kPaid)),
                money(sqlite3_column_int64(st, kValue) * quantity),
                text(kDefects)};
            painter.setPen(Qt::black);
            painter.setFont(heading);
            painter.drawText(at(15000, 12000, 180000, 10000), wrapped, QStringLiteral("Note Details"));
            painter.setFont(name);
            painter.drawText(at(15000, 24000, 180000, 8000), wrapped,
                             text(kDenomination) + u' ' + text(kDescription));
            for (int i = 0; i < 20; ++i) {
                const double y = 94000 + 7000 * i;
                painter.setFont(caption);
                DrawLine(painter, captionMetrics, at(15000, y, 40000, captionHeight),
                         QLatin1String(kCaptions[i]));
                painter.setFont(value);
                DrawLine(painter, valueMetrics, at(57000, y, 138000, valueHeight), values[i]);
            }
            painter.setFont(caption);
            painter.drawText(at(15000, 236000, 40000, 6000), wrapped, QStringLiteral("Comments"));
            painter.setFont(value);
            painter.drawText(at(57000, 236000, 138000, 40000), wrapped, text(kComments));
            painter.setPen(QPen(Qt::black, 400 * at.scale));
            // A zero-height place gives the ends of the rule under the heading as its top-left and
            // top-right corners.
            painter.drawLine(at(15000, 34000, 180000, 0).topLeft(), at(15000, 34000, 180000, 0).topRight());
            // The bar code's bars from the same encoder, its text below.
            const QString code = text(kBarCode).isEmpty() ? text(kId) : text(kBarCode);
            const QList<int> widths = rpt::EncodeBarcode(code, rpt::Symbology::Code128);
            const QRectF bars = at(15000, 262000, 80000, 18000);
            // The width in modules counts 20 quiet modules, 10 on each side, plus the encoded
            // widths; widths summing 80 make 100 modules of 800 thousandths each across the
            // 80000-wide place.
            int modules = 20;
            for (const int w : widths)
                modules += w;
            const double module = bars.width() / modules;
            const double barHeight = bars.height() - smallHeight;
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            double x = bars.left() + 10 * module;
            for (qsizetype i = 0; i < widths.size(); ++i) {
                // Even entries are bars and odd entries gaps; x advances past both.
                if (i % 2 == 0)
                    painter.drawRect(QRectF(x, bars.top(), widths[i] * module, barHeight));
                x += widths[i] * module;
            }
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Qt::black);
            painter.setFont(small);
            painter.drawText(QRectF(bars.left(), bars.top() + barHeight, bars.width(), smallHeight),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, code);
            painter.drawText(at(100000, 275000, 95000, 5000),
                             Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, title);
            return true;
        });
        painter.end();
    });
}

// Times drawing up to labels labels from every other row of the query on A4 sheets.
double BareLabels(const BareDb& bare, const NotesQuery& query, int labels, const QString& pdf)
{
    return Time([&] {
        QPdfWriter writer(pdf);
        SetUpReportPdf(writer, QStringLiteral("Labels"));
        QPainter painter(&writer);
        painter.setPen(Qt::black);
        const Place at{writer.logicalDpiX() / 25400.0};
        const QFont first = FontOn(&writer, 9, true);
        const QFont rest = FontOn(&writer, 8, false);
        const QFontMetricsF firstMetrics(first);
        const QFontMetricsF restMetrics(rest);
        const double firstHeight = firstMetrics.height() / at.scale;
        const double restHeight = restMetrics.height() / at.scale;
        int drawn = 0;
        EachOtherRow(bare, query, [&](sqlite3_stmt* st) {
            if (drawn == labels)
                return false;
            // 30 labels a sheet in 3 columns of 10 rows; each sheet after the first starts a new
            // page.
            const int onSheet = drawn % 30;
            if (drawn++ > 0 && onSheet == 0)
                writer.newPage();
            const auto text = [st](int column) { return BareDb::Text(st, column); };
            // Label 4 of a sheet is column 1, row 1: x = 7250 + 66000 + 2500 = 75750 and y = 21500
            // + 25400 = 46900, in thousandths of a millimetre.
            const double x = 7250 + (onSheet % 3) * (63500 + 2500) + 2500;
            const double y = 21500 + (onSheet / 3) * 25400;
            painter.setFont(first);
            DrawLine(painter, firstMetrics, at(x, y + 2000, 58500, firstHeight),
                     text(kCountry) + u' ' + text(kDenomination));
            painter.setFont(rest);
            DrawLine(painter, restMetrics, at(x, y + 7500, 58500, restHeight), text(kDescription));
            DrawLine(painter, restMetrics, at(x, y + 12500, 58500, restHeight),
                     QStringLiteral("Cat# ") + text(kCatNum) + QStringLiteral("   ") + text(kGrade));
            DrawLine(painter, restMetrics, at(x, y + 17500, 58500, restHeight),
                     QStringLiteral("Serial ") + text(kSerial1));
            return true;
        });
        painter.end();
    });
}

// Times drawing the note list: rows come from next until it answers false, laid out in eight
// columns under a repeated page header, and *drawn counts the pages.
double BareNoteList(const std::function<bool(NoteListTexts&)>& next, const QString& title, int pages,
                    const QString& pdf, int* drawn)
{
    *drawn = 0;
    return Time([&] {
        QPdfWriter writer(pdf);
        SetUpReportPdf(writer, title);
        QPainter painter(&writer);
        const Place at{writer.logicalDpiX() / 25400.0};
        QFont titleFont = FontOn(&writer, 16, true);
        QFont subtitleFont = FontOn(&writer, 10, false);
        subtitleFont.setItalic(true);
        // After setItalic the font is resolved again for the writer so the italic face has the
        // device's metrics.
        subtitleFont = QFont(subtitleFont, &writer);
        const QFont small = FontOn(&writer, 8, false);
        const QFont caption = FontOn(&writer, 9, true);
        const QFont cell = FontOn(&writer, 9, false);
        const QFontMetricsF captionMetrics(caption);
        const QFontMetricsF cellMetrics(cell);
        // The project's cells: widths, wrapped or not, to the right or not.
        static const int kWidths[] = {26000, 38000, 20000, 14000, 30000, 12000, 25000, 25000};
        // Columns 0, 1 and 4 wrap over several lines; the others are cut to one line.
        static const bool kWrapped[] = {true, true, false, false, true, false, false, false};
        static const char* const kCaptions[] = {"Country",  "Note", "Catalog #", "Grade",
                                                "Serial #", "Qty",  "Cost",      "Value"};
        constexpr double kPadX = 500;
        constexpr double kPadY = 300;
        constexpr double kLeft = 10000;
        constexpr double kTop = 30000;
        constexpr double kBottom = 281000;
        // Heights are turned back from pixels into thousandths so y advances in page units.
        const double lineHeight = cellMetrics.height() / at.scale;
        const double headerHeight = captionMetrics.height() / at.scale + 2 * kPadY;
        QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
        // Long words may break anywhere, so a wrapped cell stays within its width.
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const QString printed =
            QStringLiteral("Printed ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        const QColor band(0xcc, 0xcc, 0xff);
        double y = 0;
        const auto single = [&](const QFontMetricsF& metrics, const QRectF& place, Qt::Alignment align,
                                const QString& text) {
            painter.drawText(place, align | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.horizontalAdvance(text) > place.width()
                                 ? metrics.elidedText(text, Qt::ElideRight, place.width())
                                 : text);
        };
        const auto startPage = [&] {
            // Every page after the first begins with newPage; *drawn is the current page number,
            // and the footer shows it over pages, the total the caller supplies.
            if (++*drawn > 1)
                writer.newPage();
            painter.setPen(Qt::black);
            painter.setFont(titleFont);
            painter.drawText(at(10000, 10000, 190000, 9000), title, wrap);
            painter.setFont(subtitleFont);
            painter.drawText(at(10000, 19500, 190000, 6000), QStringLiteral("List of Notes Owned"), wrap);
            painter.setFont(small);
            painter.drawText(at(10000, 284500, 95000, 5000), printed, wrap);
            painter.drawText(at(105000, 284500, 95000, 5000),
                             Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap,
                             QStringLiteral("Page %1 of %2").arg(*drawn).arg(pages));
            painter.setPen(QPen(Qt::black, 400 * at.scale));
            painter.drawLine(at(10000, 27000, 190000, 0).topLeft(), at(10000, 27000, 190000, 0).topRight());
            painter.setPen(QPen(Qt::black, 200 * at.scale));
            painter.drawLine(at(10000, 283000, 190000, 0).topLeft(), at(10000, 283000, 190000, 0).topRight());
            painter.setPen(Qt::black);
            painter.setFont(caption);
            double x = kLeft;
            for (int c = 0; c < 8; ++c) {
                // Each column's caption cell is filled with the band colour and its text padded
                // inside; columns 5 and up, Qty, Cost and Value, are right-aligned here and in the
                // rows.
                painter.fillRect(at(x, kTop, kWidths[c], headerHeight), band);
                single(captionMetrics,
                       at(x + kPadX, kTop + kPadY, kWidths[c] - 2 * kPadX, headerHeight - 2 * kPadY),
                       c >= 5 ? Qt::AlignRight : Qt::AlignLeft, QLatin1String(kCaptions[c]));
                x += kWidths[c];
            }
            // Rows start under the caption band; y is shared with the row loop below.
            y = kTop + headerHeight;
            painter.setFont(cell);
        };
        // The first page is always drawn, even when next gives no row.
        startPage();
        NoteListTexts row;
        while (next(row)) {
            // The row is as high as its tallest wrapped cell, laid out as
            // it is drawn.
            double height = lineHeight;
            // Only wrapped, non-empty cells are measured; the 1e6-high room lets boundingRect
            // report the whole wrapped height.
            for (int c = 0; c < 8; ++c) {
                if (kWrapped[c] && !row[c].isEmpty()) {
                    const QRectF room = at(0, 0, kWidths[c] - 2 * kPadX, 1e6);
                    height = std::max(height, painter.boundingRect(room, row[c], wrap).height() / at.scale);
                }
            }
            height += 2 * kPadY;
            // A row that would cross kBottom starts a new page first; a row taller than a page
            // still goes on that page and runs past kBottom.
            if (y + height > kBottom)
                startPage();
            double x = kLeft;
            for (int c = 0; c < 8; ++c) {
                const QRectF inner = at(x + kPadX, y + kPadY, kWidths[c] - 2 * kPadX, height - 2 * kPadY);
                // Empty cells are skipped entirely.
                if (!row[c].isEmpty()) {
                    if (kWrapped[c])
                        painter.drawText(inner, row[c], wrap);
                    else
                        single(cellMetrics, inner, c >= 5 ? Qt::AlignRight : Qt::AlignLeft, row[c]);
                }
                x += kWidths[c];
            }
            y += height;
        }
        painter.end();
    });
}

int PdfPages(const QString& pdf)
{
    QProcess info;
    // Runs the pdfinfo tool, waits up to 60 seconds and parses its Pages line; with no such line
    // in the output the answer is 0.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Times drawing a table report from sql onto device: rows are gathered a page's worth at a time
// and each batch drawn as a page.
double BareTablePages(const BareDb& bare, const QString& sql, const BareTable& table,
                      QPagedPaintDevice& device, int* pagesDrawn)
{
    int page = 1;
    const double ms = Time([&] {
        QPainter painter(&device);
        const double dpi = device.logicalDpiY();
        const double column = 8.0;
        // The layout assumes at least 8 inches of width: a 4-inch device gives a scale of 0.5 and
        // a logical width of 8 inches, while wider devices keep scale 1.
        const double scale = std::min(1.0, device.width() / dpi / column);
        painter.scale(scale, scale);
        const int width = int(device.width() / scale);
        const int height = int(device.height() / scale);
        const auto units = [dpi](double inches) { return int(inches * dpi); };
        const auto font = [dpi](int points, bool bold) {
            QFont face(QStringLiteral("Times New Roman"));
            // Rounds points * dpi / 72 to the nearest pixel: 10 points at 600 dpi gives (12000 +
            // 72) / 144 = 83.
            face.setPixelSize(int((points * dpi * 2 + 72) / 144));
            face.setBold(bold);
            return face;
        };
        const QFont title = font(24, false);
        const QFont footer = font(14, false);
        const QFont caption = font(10, true);
        const QFont cell = font(10, false);
        const QFontMetrics cellMetrics(cell, &device);
        const auto rule = [&](int y, int penWidth) {
            painter.setPen(QPen(Qt::black, penWidth));
            painter.drawLine(0, y, width, y);
        };
        // One and a half lines of 10 points: 125 pixels at 600 dpi.
        const int rowHeight = int(10 / 72.0 * dpi * 1.5);
        const QString date =
            QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("dddd, MMMM dd, yyyy"));
        // With an opaque white background each text paints its own white ground, which the
        // captions' drawing below depends on.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);

        std::vector<QStringList> rows;
        // Draws the rows gathered so far as one page, then empties them and moves page on.
        const auto drawPage = [&] {
            if (page > 1)
                device.newPage();
            int top = 0;
            // Only the first page has the title between two rules; its columns then start at 0.75
            // inch, other pages at 0.
            if (page == 1) {
                rule(units(0.1), 3);
                painter.setFont(title);
                QRect drawn;
                painter.setPen(Qt::black);
                painter.drawText(QRect(0, units(0.2), width, height),
                                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, table.title, &drawn);
                rule(drawn.bottom() + 1, 3);
                top = units(0.75);
            }
            rule(height - units(0.3), 2);
            painter.setPen(Qt::black);
            painter.setFont(footer);
            const QRect foot(0, height - units(0.25), width, units(0.25));
            painter.drawText(foot, Qt::AlignLeft | Qt::AlignTop, date);
            painter.drawText(foot, Qt::AlignRight | Qt::AlignTop,
                             QStringLiteral("Page %1 of %2").arg(page).arg(table.pages));

            // The columns' edges: the last runs to the right edge.
            QList<int> edges{0};
            // Each edge is the previous one plus column c's width in inches, except the last,
            // which is the right edge; three captions with widths 1.5 and 2 give 0, units(1.5),
            // units(3.5) and width, and a missing width counts as 0.
            for (qsizetype c = 0; c < table.captions.size(); ++c)
                edges.append(c + 1 == table.captions.size() ? width
                                                            : edges.last() + units(table.widths.value(c)));
            const int bodyTop = top + rowHeight;
            const int bottom = bodyTop + int(rows.size()) * rowHeight;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(QRect(0, top, width, rowHeight));
            // The captions' white ground covers the band's edge; the border
            // drawn after them shows it again.
            painter.setFont(caption);
            for (qsizetype c = 0; c + 1 < edges.size(); ++c) {
                const QRect head(edges[c], top, edges[c + 1] - edges[c], rowHeight);
                painter.setPen(QPen(Qt::black, 0));
                painter.drawRect(head);
                painter.setPen(Qt::black);
                painter.drawText(head, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, table.captions[c]);
            }
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(QRect(0, top, width, bottom - top));
            for (size_t r = 0; r < rows.size(); ++r)
                painter.drawLine(0, bodyTop + int(r) * rowHeight, width, bodyTop + int(r) * rowHeight);
            for (qsizetype c = 1; c + 1 < edges.size(); ++c)
                painter.drawLine(edges[c], bodyTop, edges[c], bottom);
            for (qsizetype c = 0; c + 1 < edges.size(); ++c)
                for (size_t r = 0; r < rows.size(); ++r)
                    painter.drawRect(
                        QRect(edges[c], bodyTop + int(r) * rowHeight, edges[c + 1] - edges[c], rowHeight));
            painter.setFont(cell);
            for (size_t r = 0; r < rows.size(); ++r) {
                // Cells beyond the edges or beyond the row's texts are skipped; text wider than
                // the padded box is elided.
                for (qsizetype c = 0; c + 1 < edges.size() && c < rows[r].size(); ++c) {
                    const QRect box(edges[c] + 2, bodyTop + int(r) * rowHeight + 2,
                                    edges[c + 1] - edges[c] - 4, rowHeight - 4);
                    const QString& text = rows[r][c];
                    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                     cellMetrics.horizontalAdvance(text) > box.width()
                                         ? cellMetrics.elidedText(text, Qt::ElideRight, box.width())
                                         : text);
                }
            }
            rows.clear();
            ++page;
        };
        // Each result row keeps one text per caption; a page is drawn as soon as rowsFirstPage
        // rows, or rowsPerPage on later pages, are gathered.
        bare.Each(sql, [&](sqlite3_stmt* st) {
            QStringList texts;
            for (qsizetype c = 0; c < table.captions.size(); ++c)
                texts.append(BareDb::Text(st, int(c)));
            rows.push_back(std::move(texts));
            if (int(rows.size()) == (page == 1 ? table.rowsFirstPage : table.rowsPerPage))
                drawPage();
        });
        // Leftover rows make a last page, and a result with no rows still draws page 1.
        if (!rows.empty() || page == 1)
            drawPage();
        painter.end();
    });
    // page has already moved one past the last page drawn, hence page - 1.
    if (pagesDrawn)
        *pagesDrawn = page - 1;
    return ms;
}

// The bare Apply Values: the program's statement over every note in one go
// (its grade expression, its collection test, every cell taken as it is,
// every value overwritten), on a connection of its own with the page cache
// the program's apply sets and no memory map, as there. Milliseconds, or -1.
double BareApplyValues(const QString& path, const QString& table, const QList<qint64>& collectionIds)
{
    // Opened read-write on a connection of its own; a failed open returns -1 before anything runs.
    const BareDb db(path, bench::BareDb::Access::ReadWrite);
    if (!db.IsOpen())
        return -1;
    db.Each(QStringLiteral("PRAGMA cache_size = -32768"), {});
    db.Each(QStringLiteral("PRAGMA mmap_size = 0"), {});
    const QString t = jet::quoteName(table);
    QString price = QStringLiteral("Null");
    // The nested IIf is built from the last grade down, so the first grade ends outermost: with
    // grades A and B it reads IIf(Grade = A ..., t.[A], IIf(Grade = B ..., t.[B], Null)); StrComp
    // with 0 adds a binary, case-sensitive match beside the = test.
    for (int grade = grades::kCount - 1; grade >= 0; --grade) {
        const QString name = jet::quoteText(grades::Name(grade));
        price = QStringLiteral("IIf([My Collection].[Grade] = ") + name +
                QStringLiteral(" AND StrComp([My Collection].[Grade], ") + name +
                QStringLiteral(", 0) = 0, ") + t + u'.' + jet::quoteName(grades::Name(grade)) +
                QStringLiteral(", ") + price + u')';
    }
    QStringList ids;
    for (const qint64 id : collectionIds)
        ids << QString::number(id);
    qint64 lo = 0;
    qint64 hi = -1;
    // The min and max of ID bound the update to every note; on an empty table both read as 0.
    db.Each(QStringLiteral("SELECT min(ID), max(ID) FROM \"My Collection\""), [&](sqlite3_stmt* st) {
        lo = sqlite3_column_int64(st, 0);
        hi = sqlite3_column_int64(st, 1);
    });
    // Nz keeps a note's current value when no grade matches and the price expression is Null.
    return db.EachJet(QStringLiteral("UPDATE [My Collection] INNER JOIN ") + t +
                      QStringLiteral(" ON [My Collection].[VarietyID] = ") + t +
                      QStringLiteral(".[VarietyID] SET [My Collection].[Current Value] = Nz(") + price +
                      QStringLiteral(", [My Collection].[Current Value]) WHERE [My Collection].[ID] >= ") +
                      QString::number(lo) + QStringLiteral(" AND [My Collection].[ID] <= ") +
                      QString::number(hi) + QStringLiteral(" AND [My Collection].[CollectionId] + 0 IN (") +
                      ids.join(QStringLiteral(", ")) + u')');
}

} // namespace bench
