#include "collection/model/workbookexport.h"

#include "collection/model/notesquery.h"
#include "data/collectionitemsset.h"
#include "data/guarded.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <xlsxwriter.h>

namespace {

// A worksheet name Excel accepts: at most 31 characters, none of []:*?/\.
QString SheetName(const QString& label, QStringList& used)
{
    QString name = label;
    for (QChar& c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    name = name.trimmed().left(31);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    QString unique = name;
    for (int n = 2; used.contains(unique, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = name.left(31 - suffix.size()) + suffix;
    }
    used.append(unique);
    return unique;
}

} // namespace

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

struct SheetFormats
{
    lxw_format* date;
    lxw_format* money;
};

// One row per record of the open set under a row of field names.
void WriteSheet(lxw_worksheet* sheet, CDaoRecordset& rs, const SheetFormats& formats)
{
    const short fields = rs.GetFieldCount();
    for (short f = 0; f < fields; ++f) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(f, info);
        worksheet_write_string(sheet, 0, lxw_col_t(f), info.m_strName.toUtf8().constData(), nullptr);
    }
    lxw_row_t row = 1;
    while (!rs.IsEOF()) {
        for (short f = 0; f < fields; ++f) {
            const COleVariant v = rs.GetFieldValue(int(f));
            const lxw_col_t col = lxw_col_t(f);
            switch (v.vt) {
            case VT_I2:
            case VT_I4:
            case VT_UI1:
            case VT_I8:
            case VT_R4:
            case VT_R8:
                worksheet_write_number(sheet, row, col, v.toQVariant().toDouble(), nullptr);
                break;
            case VT_BOOL:
                worksheet_write_boolean(sheet, row, col, v.boolVal ? 1 : 0, nullptr);
                break;
            case VT_CY:
                worksheet_write_number(sheet, row, col, double(v.cyVal) / 10000.0, formats.money);
                break;
            case VT_DATE:
                // Excel's serial dates share the OLE epoch.
                worksheet_write_number(sheet, row, col, v.date, formats.date);
                break;
            case VT_BSTR:
                worksheet_write_string(sheet, row, col, v.bstrVal.toUtf8().constData(), nullptr);
                break;
            default:
                break;
            }
        }
        ++row;
        rs.MoveNext();
    }
}

// Writes the sheets that fill adds to a new workbook at path (its suffix
// becomes .xlsx); fill answers false when a sheet could not be added.
bool WriteWorkbook(const QString& requestedPath,
                   const std::function<bool(lxw_workbook*, const SheetFormats&)>& fill)
{
    QString path = requestedPath;
    // The workbook is written in the .xlsx format; its name says so.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path = path.left(path.size() - QFileInfo(path).suffix().size()) + QStringLiteral("xlsx");
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook) {
        AfxMessageBox(QStringLiteral("%1 could not be created.").arg(path), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SheetFormats formats{workbook_add_format(workbook), workbook_add_format(workbook)};
    format_set_num_format(formats.date, "mmm dd yyyy");
    format_set_num_format(formats.money, "#,##0.00");
    const bool ok = ReportFailures(DaoReport::Own, false, [&] { return fill(workbook, formats); });
    const lxw_error error = workbook_close(workbook);
    if (ok && error != LXW_NO_ERROR) {
        AfxMessageBox(
            QStringLiteral("%1 could not be written: %2").arg(path, QString::fromUtf8(lxw_strerror(error))),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return ok;
}

} // namespace

bool ExportToWorkbook(CDaoDatabase& db, const CollectionExport& choice)
{
    return WriteWorkbook(choice.path, [&](lxw_workbook* workbook, const SheetFormats& formats) {
        QStringList used;
        for (const auto& [id, label] : choice.collections) {
            const QByteArray sheetName = SheetName(label, used).toUtf8();
            lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
            if (!sheet)
                return false;
            CDaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, NotesQuery(WorkbookColumnList(), CCollectionItemsSet::NotesJoin())
                                        .AddCondition(NotesOfCollection(id))
                                        .ToSql());
            WriteSheet(sheet, rs, formats);
            rs.Close();
        }
        return true;
    });
}

bool ExportStatementToWorkbook(CDaoDatabase& db, const QString& path, const QString& sheetLabel,
                               const QString& sql)
{
    return WriteWorkbook(path, [&](lxw_workbook* workbook, const SheetFormats& formats) {
        QStringList used;
        const QByteArray sheetName = SheetName(sheetLabel, used).toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
        if (!sheet)
            return false;
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, sql);
        WriteSheet(sheet, rs, formats);
        rs.Close();
        return true;
    });
}
