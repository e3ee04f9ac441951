#include "collection/lists/htmlexport.h"

#include "collection/columns/columninfo.h"
#include "collection/lists/notetotalsrun.h"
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

namespace htmlexport {

namespace {

LogFont MakeFont(int tenths, int weight)
{
    LogFont font;
    font.lfHeight = tenths;
    font.lfWeight = weight;
    font.lfClipPrecision = 1;
    font.lfFaceName = QStringLiteral("Times New Roman");
    return font;
}

// The picture files of the current record for the archive.
void CollectPictures(CDisplayRecord& record, int pictures, QStringList& files)
{
    const bool bOwn = record.GetImageCount() > 0;
    for (int n = 1; n <= pictures; ++n) {
        bool bFound = false;
        const QString path = bOwn ? record.GetImagePath(n) : record.GetNoImageName(bFound, QString(), false);
        if (!path.isEmpty() && QFileInfo::exists(path) && !files.contains(path))
            files << path;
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
    // A Cancel pressed before the first row is read, however short the list.
    if (!turn(0, count))
        return false;
    // The rows come from the list's own set, which lives on the window's
    // thread: the walk turns the window's events once a turn's time ran.
    // TODO: read the rows on a connection of their own on a worker, once a
    // row's cell texts can be made without the list's view.
    QElapsedTimer slice;
    slice.start();
    const QString rowStart =
        QStringLiteral("<tr height=\"50\" bgcolor=\"%1\">").arg(ColorToHtml(look.rowBack));
    for (int row = 0; row < count; ++row) {
        if (slice.elapsed() >= beside::kTurnMs) {
            if (!turn(row, count))
                return false;
            slice.restart();
        }
        pSet->SetAbsolutePosition(row);
        CDisplayRecord* pRecord = pSet;
        page.Append(rowStart);
        if (options.picturesFirst && pRecord) {
            pRecord->ReloadImages();
            const std::unique_ptr<CRecordPage> recordPage = options.makePage(*pRecord, PageLook());
            const QString strip =
                recordPage ? recordPage->GetImagesHtml(50, 0, pictures, options.zip) : QString();
            page.Append(QStringLiteral("<td>") + strip + QStringLiteral("</td>"));
            if (options.zip && pPictures)
                CollectPictures(*pRecord, pictures, *pPictures);
        }
        for (const CColumnInfo* column : options.columns)
            page.Line(QStringLiteral("<td bgcolor=\"#E3F0FF\">") +
                      FontText(rows.CellText(column->GetCode()), look.bodyFont, look.bodyText) +
                      QStringLiteral("</td>"));
        page.Line(QStringLiteral("</tr>"));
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
