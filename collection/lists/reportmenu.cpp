/*
 * Keeps the fixed report commands with their menu texts in one function-local static array. Every
 * caller sees the same order, and the storage lasts for the whole run.
 */
#include "collection/lists/reportmenu.h"

#include "res/commands.h"

std::span<const ReportMenuEntry> ReportMenuEntries()
{
    static const ReportMenuEntry kEntries[] = {
        {cmd::ID_REPORT_BY_DENOMINATION, "Notes Owned Grouped by Denomination"},
        {cmd::ID_REPORT_BY_SERIES, "Notes Owned Grouped by Series"},
        {cmd::ID_REPORT_BY_SIGNATURE, "Notes Owned Grouped by Signature"},
        {cmd::ID_REPORT_NOTE_LIST, "List of Notes Owned"},
        {cmd::ID_REPORT_BY_TYPE, "Notes Owned Grouped by Type"},
        {cmd::ID_REPORT_WITH_BARCODES, "Notes Owned with Barcodes"},
        {cmd::ID_NOTE_DETAILS_REPORT, "Note Details (1 Note per Page)..."},
        {cmd::ID_REPORT_CHECKLIST, "Checklist Report"},
        {cmd::ID_REPORT_CHECKLIST_WITH_CONDITIONS, "Checklist With Conditions Owned"},
        {cmd::ID_REPORT_BY_TYPE_WITH_IMAGE, "Notes by Type with Image"},
        {cmd::ID_REPORT_BY_STATUS, "Notes Owned Grouped by Status"},
        {cmd::ID_REPORT_DETAILED, "Notes Owned - Detailed"},
    };
    // The array converts to a span over its twelve entries.
    return kEntries;
}
