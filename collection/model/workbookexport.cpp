#include "collection/model/workbookexport.h"

#include "collection/model/exportroad.h"
#include "collection/model/exportstatements.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "data/session/stagingregister.h"
#include "platform/core/beside.h"
#include "platform/core/workfolder.h"
#include "platform/dao/dao.h"
#include "platform/output/filetypes.h"
#include "platform/output/workbookwriter.h"
#include "platform/ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

QString WorkbookColumnList()
{
    return QStringLiteral(
        "[My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, [TYPES].Description, "
        "[TYPES].Designer, [TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, [TYPES].[Series Letters], "
        "[Varieties].Series, [TYPES].TypeWeight, [TYPES].YearsPrinted, [Varieties].Bank, "
        "[Varieties].BankSignatures, "
        "[Varieties].Color, [Varieties].GovtSignatures,[Varieties].Seal, [Varieties].Signatures, "
        "[Varieties].CatNum, "
        "[Varieties].CharterNum, [Varieties].City, [Varieties].Date, [Varieties].FRNum, [Varieties].KLNum, "
        "[Varieties].Printer, [Varieties].QtyPrinted, [Varieties].Rarity, [Varieties].SerialNumbers, "
        "[Varieties].Variety, [Varieties].VarietyDenomination, [Varieties].PickNum, [Varieties].State, "
        "[Varieties].Type");
}

namespace {

// A sheet's label and the rows it holds.
struct SheetRows
{
    QString label;
    NotesQuery rows;
};

// One row per record of the open set under a row of field names; after
// each row step gets the rows written so far (from done on) of total, and
// its false stops the sheet (Stopped thrown).
qint64 WriteSheet(output::CWorkbookWriter& book, CDaoRecordset& rs, qint64 done, qint64 total,
                  const exportroad::Step& step)
{
    const short fields = rs.GetFieldCount();
    book.SetHeaderRow(0);
    for (short f = 0; f < fields; ++f) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(f, info);
        book.Text(0, f, info.m_strName);
    }
    int row = 1;
    while (!rs.IsEOF()) {
        for (short f = 0; f < fields; ++f) {
            const COleVariant v = rs.GetFieldValue(int(f));
            switch (v.vt) {
            case VT_I2:
            case VT_I4:
            case VT_UI1:
            case VT_I8:
            case VT_R4:
            case VT_R8:
                book.Number(row, f, v.toQVariant().toDouble());
                break;
            case VT_BOOL:
                book.Bool(row, f, v.boolVal);
                break;
            case VT_CY:
                book.Money(row, f, double(v.cyVal) / 10000.0);
                break;
            case VT_DATE:
                // Excel's serial dates share the OLE epoch.
                book.Date(row, f, v.date);
                break;
            case VT_BSTR:
                book.Text(row, f, v.bstrVal);
                break;
            default:
                break;
            }
        }
        ++row;
        ++done;
        if (!step(done, qMax(total, done)))
            throw exportroad::Stopped();
        rs.MoveNext();
    }
    return done;
}

// Where the texts longer than a cell holds went, for the collector: their
// rest is in the cells at the end of their rows.
QString ContinuedTextsNote(const QString& path, const QStringList& cells)
{
    constexpr int kNamed = 5;
    QString where = cells.mid(0, kNamed).join(QStringLiteral(", "));
    if (cells.size() > kNamed)
        where += QStringLiteral(" and %1 more").arg(cells.size() - kNamed);
    return QStringLiteral("%1 was written. An Excel cell holds at most %2 characters: each longer text "
                          "fills its cell and continues in the cells at the end of its row (%3).")
        .arg(QDir::toNativeSeparators(path), QLocale().toString(output::CWorkbookWriter::kMaxCellText),
             where);
}

// Writes a sheet of each query's rows, read on the road beside the window,
// into a new workbook at path (its suffix becomes .xlsx), packed beside the
// window too; it takes the place of a file there only whole. False after a
// reported failure or a Cancel.
bool WriteWorkbook(exportroad::CRoad& road, const QString& requestedPath, const QList<SheetRows>& sheets)
{
    QString path = requestedPath;
    // The workbook is written in the .xlsx format; its name says so.
    const QString ext = QString::fromUtf8(output::kWorkbookFile.ext);
    if (QFileInfo(path).suffix().compare(ext, Qt::CaseInsensitive) != 0)
        path = path.left(path.size() - QFileInfo(path).suffix().size()) + ext;
    // The workbook is written in a work folder beside its place and takes
    // that place only when whole: a failure leaves an earlier file as it was.
    // A link stays: the file it names is replaced.
    const QFileInfo target(path);
    if (target.isSymLink() && target.exists())
        path = target.canonicalFilePath();
    // Noted, so that the start after a killed export removes it there.
    std::optional<CWorkFolder> stage(std::in_place, QFileInfo(path).absolutePath(),
                                     QLatin1String(workfolder::kOutput), StagingRegisterFolder());
    if (!stage->isValid()) {
        AfxMessageBox(QStringLiteral("%1 could not be created: %2").arg(path, stage->failure()),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const QString staged = stage->filePath(QFileInfo(path).fileName());
    // The writer's messages name the file the user chose.
    const auto shown = [&](QString text) { return text.replace(staged, path); };
    output::CWorkbookWriter book(staged);
    if (!book.IsOpen()) {
        AfxMessageBox(shown(book.ErrorText()), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The rows go into the workbook on the worker; the window only turns.
    bool added = true;
    const bool ok = ReportFailures(DaoReport::Own, false, [&] {
        return road.Run(exportroad::Stage::Rows, [&](CDaoDatabase& reader, const exportroad::Step& step) {
            qint64 total = 0;
            for (const SheetRows& sheet : sheets)
                total += exportstatements::CountRows(reader, sheet.rows);
            qint64 done = 0;
            if (!step(done, total))
                throw exportroad::Stopped();
            for (const SheetRows& sheet : sheets) {
                if (!book.AddSheet(sheet.label)) {
                    added = false;
                    return;
                }
                CDaoRecordset rs(&reader);
                // Read as it goes: the rows are not held.
                sheet.rows.Open(rs, dbOpenForwardOnly);
                done = WriteSheet(book, rs, done, total, step);
                rs.Close();
            }
        }) && added;
    });
    // The rows so far go unpacked; the work folder goes with its files.
    const auto letGo = [&] {
        beside::RunHeld([&] {
            book.Abandon();
            stage.reset();
        });
    };
    if (!ok) {
        letGo();
        return false;
    }
    // Packing a large workbook takes minutes: a worker packs it while the
    // window turns, its Cancel still leaving the target as it was.
    const auto closed = book.Close(road.TurnAt(exportroad::Stage::Packing));
    if (closed == output::CWorkbookWriter::Closed::Cancelled) {
        letGo();
        return false;
    }
    if (closed == output::CWorkbookWriter::Closed::Failed) {
        const QString failure = shown(book.ErrorText());
        letGo();
        AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0) {
        const int cause = errno;
        letGo();
        AfxMessageBox(QStringLiteral("%1 could not be replaced: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(cause))),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!book.ContinuedTexts().isEmpty())
        AfxMessageBox(ContinuedTextsNote(path, book.ContinuedTexts()), MB_OK | MB_ICONINFORMATION);
    return true;
}

} // namespace

bool ExportToWorkbook(const ExportSource& source, const CollectionExport& choice)
{
    QList<SheetRows> sheets;
    for (const auto& [id, label] : choice.collections)
        sheets.append({label, NotesQuery(WorkbookColumnList(), CCollectionItemsSet::NotesJoin())
                                  .AddCondition(NotesOfCollection(id))});
    exportroad::CRoad road(source.file, source.db, QStringLiteral("Export"), source.turn);
    return WriteWorkbook(road, choice.path, sheets);
}

bool ExportQueryToWorkbook(const ExportSource& source, const QString& path, const QString& sheetLabel,
                           const NotesQuery& rows)
{
    exportroad::CRoad road(source.file, source.db, QStringLiteral("Export"), source.turn);
    return WriteWorkbook(road, path, {{sheetLabel, rows}});
}
