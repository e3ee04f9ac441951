#include "res/menus.h"

#include "res/commands.h"

namespace menus {

const QList<MenuEntry>& MainMenu()
{
    static const QList<MenuEntry> table = {
        {"&File", cmd::ID_FILE_NEW_COLLECTION, "New &Collection..."},
        {"&File", cmd::ID_FILE_OPEN_MARROWDALE, "Open Marrowdale File..."},
        {"&File", cmd::ID_FILE_IMPORT, "&Import Marrowdale File..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_EXPORT, "&Export..."},
        {"&File", cmd::ID_FILE_EXPORT_HTML, "Export to &HTML file..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_BACKUP, "&Backup Database"},
        {"&File", cmd::ID_FILE_RESTORE, "Restore Backup..."},
        {"&File", cmd::ID_FILE_MANAGE_BACKUPS, "Manage Backup Files..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_GOTO_DATA, "Goto Data Folder..."},
        {"&File", cmd::ID_FILE_GOTO_MY_IMAGES, "Goto My Images Folder..."},
        {"&File", cmd::ID_FILE_GOTO_IMAGES, "Goto Marrowdale Images Folder..."},
        {"&File", cmd::ID_FILE_GOTO_EXPORTS, "Goto Exported Files Folder..."},
        {"&File", cmd::ID_FILE_GOTO_REPORTS, "Goto Reports Folder..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_PRINT, "&Print...\tCtrl+P"},
        {"&File", cmd::ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
        {"&File", cmd::ID_FILE_PRINT_SETUP, "P&rint Setup..."},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_APP_EXIT, "E&xit"},

        {"&Actions", cmd::ID_ADD_NOTES, "&Add Note(s)...\tCtrl +N"},
        {"&Actions", cmd::ID_PROPERTIES, "&Properties...\tAlt+Enter"},
        {"&Actions", cmd::ID_MOVE_COPY, "&Move/Copy Notes(s)..."},
        {"&Actions", cmd::ID_DELETE, "&Delete\tDel"},
        {"&Actions", cmd::ID_ADD_IMAGE, "Add an Image"},
        {"&Actions", cmd::ID_ADD_ATTACHMENT, "Add an Attachment..."},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_ADD_QUERY, "Add &Query...\tCtrl+Q"},
        {"&Actions", cmd::ID_ADD_SET, "Add Se&t..."},
        {"&Actions", cmd::ID_ADD_GRADING_SERVICE, "Add &Grading Service..."},
        {"&Actions", cmd::ID_ADD_LOCATION, "Add &Location..."},
        {"&Actions", cmd::ID_ADD_CUSTOMER, "Add Cu&stomer...\tCtrl+S"},
        {"&Actions", cmd::ID_ADD_DEALER, "Add &Dealer..."},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_APPLY_VALUES, "Apply &Values to Collection(s)..."},
        {"&Actions", cmd::ID_COMPACT_DATABASE, "&Compact Database"},
        {"&Actions", cmd::ID_EMPTY_TRASH, "&Empty 'Deleted Notes' Folder"},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_EBAY_CURRENT, "Show Cu&rrent eBay (tm) Auctions..."},
        {"&Actions", cmd::ID_EBAY_COMPLETED, "S&how Completed eBay (tm) Auctions..."},
        {"&Actions", cmd::ID_EBAY_BOTH, "Show Current/Completed eBay (tm) Auctions...\tCtrl+Y"},

        {"&View", cmd::ID_VIEW_DEALERS, "Dealers"},
        {"&View", cmd::ID_VIEW_CUSTOMERS, "Customers"},
        {"&View", cmd::ID_VIEW_GRADING_SERVICES, "Grading Services"},
        {"&View", 0, nullptr},
        {"&View", cmd::ID_VIEW_THUMBNAILS, "Show Thumbnails"},
        {"&View", cmd::ID_VIEW_CAPTION_BAR, "Caption Bar"},

        {"&Tools", cmd::ID_FIND, "Find..."},
        {"&Tools", cmd::ID_SHOW_TOTALS, "S&how Totals...\tCtrl+T"},
        {"&Tools", cmd::ID_BARCODE_LOOKUP, "&Bar Code Lookup...\tCtrl+D"},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_TYPES_MANAGER, "T&ypes and Varieties Manager..."},
        {"&Tools", cmd::ID_CREATE_VALUE_TABLE, "Create &Value Table..."},
        {"&Tools", cmd::ID_UPDATE_VALUE_TABLE, "&Update Value Table..."},
        {"&Tools", cmd::ID_REMOVE_DUPLICATES, "Remo&ve Duplicate Records"},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_BACKUP_INTERNET, "Backup Data to Internet..."},
        {"&Tools", cmd::ID_RESTORE_INTERNET, "Restore Internet Backup"},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_PREFERENCES, "Pre&ferences..."},

        {"&Reporting", cmd::ID_OUTPUT_REPORT_USING, "Output Report &Using...\tCtrl+R"},
        {"&Reporting", cmd::ID_OUTPUT_REPORT_ALL, "Output Report using All Data"},
        {"&Reporting", cmd::ID_PRINT_LABELS_USING, "Print Labels Using..."},
        {"&Reporting", cmd::ID_PRINT_FILE_CARDS, "Output File Cards Using..."},
        {"&Reporting", cmd::ID_NOTE_DETAILS_REPORT, "Note Details (1 Note per Page)..."},
        {"&Reporting", cmd::ID_PURCHASES_REPORT, "Purchases Report..."},
        {"&Reporting", 0, nullptr},
        {"&Reporting", cmd::ID_REPORT_BY_DENOMINATION, "Notes Owned Grouped by Denomination"},
        {"&Reporting", cmd::ID_REPORT_BY_SERIES, "Notes Owned Grouped by Series"},
        {"&Reporting", cmd::ID_REPORT_BY_SIGNATURE, "Notes Owned Grouped by Signature"},
        {"&Reporting", cmd::ID_REPORT_NOTE_LIST, "List of Notes Owned"},
        {"&Reporting", cmd::ID_REPORT_BY_TYPE, "Notes Owned Grouped by Type"},
        {"&Reporting", cmd::ID_REPORT_WITH_BARCODES, "Notes Owned with Barcodes"},
        {"&Reporting", cmd::ID_REPORT_BY_TYPE_WITH_IMAGE, "Notes by Type with Image"},
        {"&Reporting", cmd::ID_REPORT_BY_STATUS, "Notes Owned Grouped by Status"},
        {"&Reporting", cmd::ID_REPORT_DETAILED, "Notes Owned - Detailed"},
        {"&Reporting", cmd::ID_REPORT_CHECKLIST, "Checklist Report"},
        {"&Reporting", cmd::ID_REPORT_CHECKLIST_WITH_CONDITIONS, "Checklist With Conditions Owned"},
        {"&Reporting", 0, nullptr},
        {"&Reporting", cmd::ID_REPORT_CREATE, "Create New Report..."},
        {"&Reporting", cmd::ID_REPORT_EDIT, "Edit Report..."},
        {"&Reporting", cmd::ID_LABELS_CREATE, "Create Labels..."},
        {"&Reporting", cmd::ID_LABELS_EDIT, "Edit Labels..."},
        {"&Reporting", cmd::ID_FILECARD_CREATE, "Create File Card..."},
        {"&Reporting", cmd::ID_FILECARD_EDIT, "Edit File Cards..."},

        {"&Help", cmd::ID_HELP_FINDER, "&Help Topics"},
        {"&Help", cmd::ID_GETTING_STARTED, "Getting Started Guide"},
        {"&Help", cmd::ID_DESIGNER_MANUAL, "Report Designer Manual"},
        {"&Help", 0, nullptr},
        {"&Help", cmd::ID_HOME_PAGE, "&Orvantis Works Home Page..."},
        {"&Help", cmd::ID_SOCIAL_PAGE, "Marrowdale Facebook\u2122 Page..."},
        {"&Help", cmd::ID_FORUM, "Marrowdale Forum"},
        {"&Help", cmd::ID_VIDEOS, "Marrowdale Videos"},
        {"&Help", cmd::ID_PRINTED_MANUAL, "Purchase Coil-Bound User Manual..."},
        {"&Help", cmd::ID_REVIEW, "Review Marrowdale..."},
        {"&Help", cmd::ID_CHECK_UPDATES, "Check For Updates..."},
        {"&Help", 0, nullptr},
        {"&Help", cmd::ID_APP_ABOUT, "&About Marrowdale..."},
    };
    return table;
}

const QList<int>& MainToolbar()
{
    static const QList<int> table = {
        cmd::ID_ADD_NOTES,
        cmd::ID_PROPERTIES,
        0,
        cmd::ID_MOVE_COPY,
        0,
        cmd::ID_DELETE,
        0,
        cmd::ID_FIND,
        0,
        cmd::ID_FILE_NEW_COLLECTION,
        0,
        cmd::ID_FILE_PRINT,
        0,
        cmd::ID_CLONE,
        0,
        cmd::ID_ADD_ATTACHMENT,
        0,
        cmd::ID_ADD_IMAGE,
        0,
        cmd::ID_PREFERENCES,
        0,
        cmd::ID_EBAY_CURRENT,
        cmd::ID_HELP_FINDER,
        0,
        cmd::ID_APP_EXIT,
    };
    return table;
}

const char* ToolbarOnlyText(int id)
{
    switch (id) {
    case cmd::ID_CLONE:
        return "Clone Selected Record(s)";
    default:
        return nullptr;
    }
}

const QList<Accelerator>& Accelerators()
{
    static const QList<Accelerator> table = {
        {Qt::CTRL | Qt::Key_N, cmd::ID_ADD_NOTES},           {Qt::CTRL | Qt::Key_X, cmd::ID_APP_EXIT},
        {QKeyCombination(Qt::Key_Delete), cmd::ID_DELETE},   {Qt::ALT | Qt::Key_Return, cmd::ID_PROPERTIES},
        {Qt::ALT | Qt::Key_Enter, cmd::ID_PROPERTIES},       {Qt::CTRL | Qt::Key_P, cmd::ID_FILE_PRINT},
        {QKeyCombination(Qt::Key_F1), cmd::ID_HELP_FINDER},  {Qt::CTRL | Qt::Key_D, cmd::ID_BARCODE_LOOKUP},
        {Qt::SHIFT | Qt::Key_F1, cmd::ID_CONTEXT_HELP},      {Qt::CTRL | Qt::Key_T, cmd::ID_SHOW_TOTALS},
        {Qt::CTRL | Qt::Key_Q, cmd::ID_ADD_QUERY},           {Qt::CTRL | Qt::Key_S, cmd::ID_ADD_CUSTOMER},
        {Qt::CTRL | Qt::Key_R, cmd::ID_OUTPUT_REPORT_USING}, {Qt::CTRL | Qt::Key_Y, cmd::ID_EBAY_BOTH},
    };
    return table;
}

} // namespace menus
