/*
 * Maps report command ids to the project file they print and whether that project is a file card,
 * using a fixed table searched in order. It also builds the check-box bitmap paths in the program
 * folder.
 */
#include "data/session/reportcommands.h"

#include "data/session/folders.h"
#include "res/commands.h"

#include <QDir>

namespace {

struct ReportCommand
{
    qint32 command;
    const char* project;
    bool fileCard;
};

// Only ID_NOTE_DETAILS_REPORT is a file-card project; a command listed twice would take its first
// row.
constexpr ReportCommand kReportCommands[] = {
    {cmd::ID_REPORT_BY_DENOMINATION, "BankNotesByDenomination.lst", false},
    {cmd::ID_REPORT_BY_SERIES, "BankNotesBySeries.lst", false},
    {cmd::ID_REPORT_BY_SIGNATURE, "BankNotesBySignatures.lst", false},
    {cmd::ID_REPORT_NOTE_LIST, "BankNoteList.lst", false},
    {cmd::ID_REPORT_BY_TYPE, "BankNotesByType.lst", false},
    {cmd::ID_REPORT_WITH_BARCODES, "BankNotesWithBarCodes.lst", false},
    {cmd::ID_NOTE_DETAILS_REPORT, "itemdetail.crd", true},
    {cmd::ID_REPORT_CHECKLIST, "DatabaseCheckList.lst", false},
    {cmd::ID_REPORT_CHECKLIST_WITH_CONDITIONS, "DatabaseCheckListWithConditions.lst", false},
    {cmd::ID_REPORT_BY_TYPE_WITH_IMAGE, "BankNotesByTypeImages.lst", false},
    {cmd::ID_REPORT_BY_STATUS, "BankNotesByStatus.lst", false},
    {cmd::ID_REPORT_DETAILED, "NotesByCountryCategoryImageDetail.lst", false},
};

} // namespace

QString GetCheckBitmapPath(bool bChecked)
{
    return QDir(GetProgramFolder())
        .filePath(bChecked ? QStringLiteral("Checked.BMP") : QStringLiteral("NotChecked.BMP"));
}

QString GetReportProject(qint32 commandId, bool& bFileCard)
{
    for (const ReportCommand& row : kReportCommands) {
        if (row.command == commandId) {
            bFileCard = row.fileCard;
            return QLatin1String(row.project);
        }
    }
    // On a miss, bFileCard is reset so callers never read a stale flag, and the empty name tells
    // them to skip.
    bFileCard = false;
    return {};
}
