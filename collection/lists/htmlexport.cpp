#include "collection/lists/htmlexport.h"

#include "collection/columns/columninfo.h"
#include "collection/lists/notetotalsrun.h"
#include "collection/lists/rowcelltexts.h"
#include "data/pictures/image.h"
#include "data/pictures/listedfolders.h"
#include "data/pictures/picturepathcache.h"
#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "data/session/printfont.h"
#include "data/values/formatting.h"
#include "display/recordhtml.h"
#include "platform/core/beside.h"
#include "platform/output/htmlpage.h"
#include "platform/ui/besideprogress.h"
#include "platform/ui/prompt.h"
#include "platform/zip/ckzip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <numeric>
#include <optional>

namespace htmlexport {

namespace {

// A cell's text is cut to one character less.
constexpr int kCellSize = 32000;

LogFont MakeFont(int tenths, int weight)
{
    LogFont font;
    font.lfHeight = tenths;
    font.lfWeight = weight;
    font.lfClipPrecision = 1;
    font.lfFaceName = QStringLiteral("Times New Roman");
    return font;
}

// The markup of a cell around its escaped text, the line end after it:
// the same for every cell of a font, so made once, in the page's UTF-8.
struct CellMarkup
{
    QByteArray start;
    QByteArray end;
};
CellMarkup MarkupOfCells(const QString& cellStart, const LogFont& font, const QColor& color,
                         const QString& cellEnd)
{
    const QChar marker(0x1);
    QString whole = cellStart;
    AppendHtmlFontText(whole, QString(marker), font, color);
    whole += cellEnd + QLatin1String(output::CHtmlPage::kLineEnd);
    const qsizetype at = whole.indexOf(marker);
    return {whole.left(at).toUtf8(), whole.mid(at + 1).toUtf8()};
}

// Which slots of the current record hold a picture file, without reading
// the files: the strip and the archive name the files only. A slot counts
// as its file exists, as a picture loaded from it would.
// unread: the one empty picture every found slot holds.
using FileExists = std::function<bool(const QString& path)>;
void FindPictureFiles(CDisplayRecord& record, const FileExists& exists, const std::shared_ptr<CImage>& unread)
{
    record.DropImages();
    for (int slot = 1; slot <= CDisplayRecord::kImageSlots; ++slot) {
        if (exists(record.GetImagePath(slot)))
            record.SetImage(slot, unread, false);
    }
}

// The picture files of the current record for the archive.
void CollectPictures(CDisplayRecord& record, int pictures, const FileExists& exists, QStringList& packed)
{
    const bool bOwn = record.GetImageCount() > 0;
    for (int n = 1; n <= pictures; ++n) {
        bool bFound = false;
        const QString path = bOwn ? record.GetImagePath(n) : record.GetNoImageName(bFound, QString(), false);
        if (exists(path) && !packed.contains(path))
            packed << path;
    }
}

} // namespace

Look::Look() : titleFont(MakeFont(140, 700)), bodyFont(MakeFont(120, 400)) {}

QString ColorToHtml(const QColor& color)
{
    return HtmlColor(color);
}

QString AlignmentName(int alignment)
{
    switch (alignment) {
    case 0:
        return QStringLiteral("left");
    case 1:
        return QStringLiteral("right");
    case 2:
        return QStringLiteral("center");
    default:
        return {};
    }
}

QString FontText(const QString& text, const LogFont& font, const QColor& color)
{
    QString out;
    AppendHtmlFontText(out, recordhtml::Escape(text), font, color);
    return out;
}

bool WriteRows(output::CHtmlPage& page, IRowCells& rows, const Options& options, const Look& look,
               QStringList* pPictures, const std::function<bool(int done, int count)>& turn)
{
    page.Line(
        QStringLiteral("<table cellpadding=\"%1\" cellspacing=\"0\" border=\"2\" bordercolor=\"#FFFFFF\" "
                       "width=\"100%\">")
            .arg(look.cellPadding));
    const QString headerColor = ColorToHtml(look.headerBack);
    page.Line(QStringLiteral("<tr>"));
    const int pictures = qBound(1, options.pictures, 4);
    if (options.picturesFirst)
        page.Line(QStringLiteral("<th width=\"%1\" align=\"center\" bgcolor=\"%2\">")
                      .arg(50 * pictures)
                      .arg(headerColor) +
                  FontText(QStringLiteral("Images"), look.titleFont, look.titleText) +
                  QStringLiteral("</th>"));
    for (const CColumnInfo* column : options.columns)
        page.Line(QStringLiteral("<th align=\"center\" bgcolor=\"%1\">").arg(headerColor) +
                  FontText(column->GetTitle(), look.titleFont, look.titleText) + QStringLiteral("</th>"));
    page.Line(QStringLiteral("</tr>"));
    page.Line(QString());

    CDisplayRecord* pSet = rows.RecordSet();
    const int count = pSet && pSet->IsOpen() ? rows.ItemCount() : 0;
    const bool beside = count > 0 && besiderows::CanRead(*pSet);
    // What the pages take from the window (the look, money settings, picture
    // folders) is taken on its thread as the export starts: beside it a
    // row's page reads its row and the row's connection alone.
    const PageLook pageLook;
    BesideValues besideValues;
    if (beside && options.picturesFirst) {
        // The values are the window's for the set's kind, whoever makes the
        // rows' pages.
        if (const std::unique_ptr<CRecordPage> listPage = MakeRecordPage(*pSet, pageLook))
            listPage->TakeBesideValues(besideValues);
        // The catalogue pictures the rows fall back on are the run's own as
        // well: what the job's cache read from the disk stays trusted to
        // the run's end instead of a few seconds.
        if (besideValues.picturePaths)
            besideValues.picturePaths->SetClock([] { return qint64(0); });
    }
    // A Cancel pressed before the first row is read, however short the list.
    if (!turn(0, count))
        return false;
    QList<int> codes;
    for (const CColumnInfo* column : options.columns)
        codes << column->GetCode();
    std::optional<CRowCellTexts> cells;
    if (count > 0)
        cells.emplace(*pSet, rows.Columns(), codes);
    const QByteArray rowStart =
        QStringLiteral("<tr height=\"50\" bgcolor=\"%1\">").arg(ColorToHtml(look.rowBack)).toUtf8();
    const QByteArray rowEnd = QByteArray("</tr>") + output::CHtmlPage::kLineEnd;
    const CellMarkup bodyCell = MarkupOfCells(QStringLiteral("<td bgcolor=\"#E3F0FF\">"), look.bodyFont,
                                              look.bodyText, QStringLiteral("</td>"));
    // Beside the window the picture folders are listed once for the run, as
    // they are first asked about; the window's own walk (a few rows) looks
    // its files up one by one instead of waiting for a large folder's list.
    CListedFolders listed;
    const FileExists pictureFiles = [&](const QString& path) {
        return beside ? listed.Exists(path) : !path.isEmpty() && QFileInfo::exists(path);
    };
    const auto unread = std::make_shared<CImage>();
    // A page shows the row its set stands on: one page a set serves every
    // row (making a page lays its markup out, which costs more than its
    // strip). Reading beside the window, the set is gone when the reading
    // returns; the page, never asked again, goes with this function.
    std::unique_ptr<CRecordPage> recordPage;
    const CDisplayRecord* pageSet = nullptr;
    const auto writeRow = [&](CDisplayRecord& record) {
        page.AppendUtf8(rowStart);
        if (options.picturesFirst) {
            if (pageSet != &record) {
                recordPage = options.makePage(record, pageLook);
                if (recordPage && beside)
                    recordPage->UseBesideValues(besideValues);
                pageSet = &record;
            }
            FindPictureFiles(record, pictureFiles, unread);
            const QString strip =
                recordPage ? recordPage->GetImagesHtml(50, 0, pictures, options.zip) : QString();
            page.AppendUtf8("<td>");
            page.Append(strip);
            page.AppendUtf8("</td>");
            if (options.zip && pPictures)
                CollectPictures(record, pictures, pictureFiles, *pPictures);
        }
        for (const int code : std::as_const(codes)) {
            page.AppendUtf8(bodyCell.start);
            page.AppendEscaped(cells->Text(record, code, kCellSize));
            page.AppendUtf8(bodyCell.end);
        }
        page.AppendUtf8(rowEnd);
    };
    if (beside) {
        // The rows are read and written on a connection of their own beside
        // the window, in the list's order; the window only shows how far.
        QList<int> positions(count);
        std::iota(positions.begin(), positions.end(), 0);
        // Only the columns the cells and the picture strips read: the page
        // of a note reads its picture files' columns alone; another page
        // (a set filling its members whole) every column.
        besiderows::Columns columns = cells->ColumnsRead(*pSet, codes);
        if (options.picturesFirst && !columns.isEmpty()) {
            const QStringList strip = pSet->ColumnsReadFor(CDisplayRecord::RowUse::PictureFiles);
            columns = strip.isEmpty() ? QStringList() : columns + strip;
        }
        const besiderows::Outcome read = besiderows::ReadBeside(
            rows.File(), *pSet, besiderows::RowIds(*pSet, positions),
            [&](CDisplayRecord& record, qsizetype) { writeRow(record); },
            [&](qint64 done) { return turn(int(done), count); }, besiderows::Fill::OnDemand, columns);
        if (read.failure)
            std::rethrow_exception(read.failure);
        if (read.cancelled)
            return false;
    } else {
        // TODO: a list whose set's class cannot be made on another
        // connection is walked here, a turn's time at a time. The
        // saved-queries list never comes here: its holder is no open set,
        // and Export to HTML is not offered for a query's folder.
        QElapsedTimer slice;
        slice.start();
        for (int row = 0; row < count; ++row) {
            if (slice.elapsed() >= beside::kTurnMs) {
                if (!turn(row, count))
                    return false;
                slice.restart();
            }
            pSet->SetAbsolutePosition(row);
            writeRow(*pSet);
        }
        // The list's set reads its pictures again when asked for them.
        if (options.picturesFirst)
            pSet->DropImages();
    }
    page.Line(QStringLiteral("</table>"));
    // The last Cancel is read before the page takes its target's place.
    return turn(count, count);
}

QString ZipPathFor(const QString& htmlPath, const QString& zipName)
{
    const QFileInfo html(htmlPath);
    QString name = zipName.trimmed();
    if (name.isEmpty())
        name = html.completeBaseName();
    if (!name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        name += QStringLiteral(".zip");
    return QFileInfo(name).isAbsolute() ? name : html.absoluteDir().filePath(name);
}

bool PackZip(const QString& htmlPath, const QString& zipPath, const QStringList& pictures, QString* pError)
{
    CkZip zip;
    bool bOk = zip.NewZip(zipPath) && zip.AppendOneFileOrDir(htmlPath, false);
    for (qsizetype i = 0; bOk && i < pictures.size(); ++i)
        bOk = zip.AppendOneFileOrDir(pictures.at(i), false);
    bOk = bOk && zip.WriteZipAndClose();
    if (!bOk) {
        if (pError)
            *pError = zip.LastErrorText();
        return false;
    }
    QFile::remove(htmlPath);
    return true;
}

bool Export(IRowCells& rows, const QString& title, const QString& htmlPath, const Options& options,
            QString* pWritten, bool* pCancelled)
{
    if (pCancelled)
        *pCancelled = false;
    const auto unwritten = [&htmlPath](const QString& why) {
        AfxMessageBox(QStringLiteral("The file %1 could not be written:\r\n%2").arg(htmlPath, why),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    CDisplayRecord* pSet = rows.RecordSet();
    const qint32 saved =
        pSet && pSet->IsOpen() && !pSet->IsEOF() && !pSet->IsBOF() ? pSet->GetAbsolutePosition() : -1;
    const auto restore = [&] {
        if (pSet && pSet->IsOpen() && saved >= 0)
            pSet->SetAbsolutePosition(saved);
        rows.Restore();
    };
    rows.SetRedraw(false);
    struct Redraw
    {
        IRowSource& rows;
        ~Redraw() { rows.SetRedraw(true); }
    } redraw{rows};
    QStringList pictures;
    output::CHtmlPage page(title);
    QString error;
    if (!page.OpenWhole(htmlPath, &error))
        return unwritten(error);
    std::unique_ptr<CBesideProgress> progress;
    std::function<bool(int, int)> turn = options.turn;
    if (!turn) {
        progress = std::make_unique<CBesideProgress>(nullptr, QStringLiteral("Export to HTML File"),
                                                     QStringLiteral("Writing the rows of the list..."),
                                                     totalsrun::kQuietMs);
        turn = [&progress](int done, int count) {
            progress->SetDone(done, count);
            return progress->Turn();
        };
    }
    bool bWhole = false;
    // After a failure the page goes unfinished: its destructor discards it.
    const bool bBuilt = ReportFailures(
        DaoReport::Own, false,
        [&] {
            bWhole = WriteRows(page, rows, options, Look(), &pictures, turn);
            return true;
        },
        restore);
    if (!bBuilt)
        return false;
    restore();
    // Cancelled: no file, and the target as it was.
    if (!bWhole) {
        page.Discard();
        if (pCancelled)
            *pCancelled = true;
        return false;
    }
    // The page's last slices and its sync to the disk take a while on a
    // large page: beside the window. A Cancel now comes too late.
    bool bCommitted = false;
    beside::Run([&] { bCommitted = page.Commit(&error); },
                [&] {
                    turn(rows.ItemCount(), rows.ItemCount());
                    return true;
                });
    progress.reset();
    if (!bCommitted)
        return unwritten(error);
    if (pWritten)
        *pWritten = htmlPath;
    if (!options.zip)
        return true;
    const QString zipPath = ZipPathFor(htmlPath, options.zipName);
    if (!PackZip(htmlPath, zipPath, pictures, &error)) {
        AfxMessageBox(error + QStringLiteral("\r\n"), MB_OK);
        return false;
    }
    if (pWritten)
        *pWritten = zipPath;
    return true;
}

} // namespace htmlexport
