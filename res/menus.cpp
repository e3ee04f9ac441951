/*
 * Holds the main window's commands as static data. MainMenu gives each menu row its menu path, id,
 * text and tip, and MainToolbar gives the button order. ToolbarOnlyText, CommandTip and
 * CommandIconName add captions, tips and icon names by command id, and each returns null for an id
 * it does not list. Accelerators lists the real key bindings. Each list is a function-local static
 * that is built on its first call and returned by const reference, so every caller reads the same
 * object. Shortcut labels in menu texts bind nothing; the binding lives only in Accelerators.
 */
#include "res/menus.h"

#include "res/commands.h"

namespace menus {

// Rows appear in list order. A row whose menu is "&Actions/Data&base" belongs to the Database
// submenu of Actions, and its two rows sit between runs of "&Actions" rows. Separator rows have id
// 0 and a null text, and like every row given three values they keep the default null tip.
const QList<MenuEntry>& MainMenu()
{
    // The language builds this once, even when callers arrive at the same time. The text after
    // "\t" is only a label: "&Print...\tCtrl+P" shows Ctrl+P, but the key works because of the
    // Ctrl+P row in Accelerators.
    static const QList<MenuEntry> table = {
        {"&File", cmd::ID_FILE_NEW_COLLECTION, "New &Collection...", "Create a new collection"},
        {"&File", cmd::ID_FILE_OPEN_MARROWDALE, "Open Marrowdale File...",
         "Open another Marrowdale collection file"},
        {"&File", cmd::ID_FILE_IMPORT, "&Import Marrowdale File...",
         "Import the notes of another collection file"},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_EXPORT, "&Export...", "Export collections to another file"},
        {"&File", cmd::ID_FILE_EXPORT_HTML, "Export to &HTML file...", "Export the list to an HTML file"},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_BACKUP, "&Backup Database", "Back the collection file up to a ZIP file"},
        {"&File", cmd::ID_FILE_RESTORE, "Restore Backup...", "Restore the collection file from a backup"},
        {"&File", cmd::ID_FILE_MANAGE_BACKUPS, "Manage Backup Files...", "Open the backup folder"},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_GOTO_DATA, "Goto Data Folder...", "Open the folder of the collection file"},
        {"&File", cmd::ID_FILE_GOTO_MY_IMAGES, "Goto My Images Folder...",
         "Open the folder of the notes' pictures"},
        {"&File", cmd::ID_FILE_GOTO_IMAGES, "Goto Marrowdale Images Folder...",
         "Open the folder of the catalogue pictures"},
        {"&File", cmd::ID_FILE_GOTO_EXPORTS, "Goto Exported Files Folder...",
         "Open the folder of the exported files"},
        {"&File", cmd::ID_FILE_GOTO_REPORTS, "Goto Reports Folder...", "Open the folder of the reports"},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the list"},
        {"&File", cmd::ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Show the printed list on screen"},
        {"&File", cmd::ID_FILE_PRINT_SETUP, "P&rint Setup...", "Choose the printer and its options"},
        {"&File", 0, nullptr},
        {"&File", cmd::ID_APP_EXIT, "E&xit", "Quit Marrowdale"},

        {"&Actions", cmd::ID_ADD_NOTES, "&Add Note(s)...\tCtrl+N", "Add notes to the collection"},
        {"&Actions", cmd::ID_PROPERTIES, "&Properties...\tAlt+Enter", "Open the selected notes"},
        {"&Actions", cmd::ID_MOVE_COPY, "&Move/Copy Notes(s)...",
         "Move or copy the selected notes to another collection"},
        {"&Actions", cmd::ID_DELETE, "De&lete\tDel", "Delete the selected notes"},
        {"&Actions", cmd::ID_ADD_IMAGE, "Add an Image", "Add a picture to the selected notes"},
        {"&Actions", cmd::ID_ADD_ATTACHMENT, "Add an Attachment...",
         "Attach a file or a web address to the selected notes"},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_ADD_QUERY, "Add &Query...\tCtrl+Q", "Save a new query"},
        {"&Actions", cmd::ID_ADD_SET, "Add Se&t...", "Add a set"},
        {"&Actions", cmd::ID_ADD_GRADING_SERVICE, "Add &Grading Service...", "Add a grading service"},
        {"&Actions", cmd::ID_ADD_LOCATION, "Add L&ocation...", "Add a location"},
        {"&Actions", cmd::ID_ADD_CUSTOMER, "Add Cu&stomer...\tCtrl+S", "Add a customer"},
        {"&Actions", cmd::ID_ADD_DEALER, "Add &Dealer...", "Add a dealer"},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_APPLY_VALUES, "Apply &Values to Collection(s)...",
         "Price the notes of collections from a value table"},
        {"&Actions/Data&base", cmd::ID_COMPACT_DATABASE, "&Compact Database",
         "Write a compacted copy of the collection file to the backup folder"},
        {"&Actions/Data&base", cmd::ID_REPAIR_DATABASE, "&Repair Database",
         "Repair a damaged collection file"},
        {"&Actions", cmd::ID_EMPTY_TRASH, "&Empty 'Deleted Notes' Folder",
         "Delete the notes of the 'Deleted Items' collection for good"},
        {"&Actions", 0, nullptr},
        {"&Actions", cmd::ID_EBAY_CURRENT, "Show Cu&rrent eBay (tm) Auctions...",
         "Search the current auctions for the selected notes"},
        {"&Actions", cmd::ID_EBAY_COMPLETED, "S&how Completed eBay (tm) Auctions...",
         "Search the completed auctions for the selected notes"},
        {"&Actions", cmd::ID_EBAY_BOTH, "Show Current/Completed eBay (tm) Auctions...\tCtrl+Y",
         "Search the current and the completed auctions for the selected notes"},
        {"&Actions", cmd::ID_MARKETPLACE, "Search the Collectibles Mar&ketplace...",
         "Search the collectibles marketplace for the selected notes' catalogue numbers"},

        {"&View", cmd::ID_VIEW_DEALERS, "Dealers", "List the dealers"},
        {"&View", cmd::ID_VIEW_CUSTOMERS, "Customers", "List the customers"},
        {"&View", cmd::ID_VIEW_GRADING_SERVICES, "Grading Services", "List the grading services"},
        {"&View", 0, nullptr},
        {"&View", cmd::ID_VIEW_THUMBNAILS, "Show Thumbnails", "Show a picture of each note in the lists"},
        {"&View", cmd::ID_VIEW_CAPTION_BAR, "Caption Bar", "Show or hide the caption bar"},

        {"&Tools", cmd::ID_FIND, "Find...", "Find notes"},
        {"&Tools", cmd::ID_SHOW_TOTALS, "S&how Totals...\tCtrl+T", "Show the totals of the list"},
        {"&Tools", cmd::ID_BARCODE_LOOKUP, "&Bar Code Lookup...\tCtrl+D", "Find a note by its bar code"},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_TYPES_MANAGER, "T&ypes and Varieties Manager...",
         "Edit the catalogue of note types and varieties"},
        {"&Tools", cmd::ID_CREATE_VALUE_TABLE, "Create &Value Table...", "Create a new value table"},
        {"&Tools", cmd::ID_UPDATE_VALUE_TABLE, "&Update Value Table...", "Update the selected value table"},
        {"&Tools", cmd::ID_REMOVE_DUPLICATES, "&Remove Duplicate Records",
         "Move notes that duplicate another to 'Deleted Items'"},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_BACKUP_INTERNET, "Backup Data to Internet...",
         "Back the collection up to your Internet account"},
        {"&Tools", cmd::ID_RESTORE_INTERNET, "Restore Internet Backup",
         "Restore the collection from your Internet account"},
        {"&Tools", 0, nullptr},
        {"&Tools", cmd::ID_PREFERENCES, "Pre&ferences...", "Change Marrowdale's settings"},

        {"&Reporting", cmd::ID_OUTPUT_REPORT_USING, "Output Report &Using...\tCtrl+R",
         "Print a report of the selected folder"},
        {"&Reporting", cmd::ID_OUTPUT_REPORT_ALL, "Output Report using All Data",
         "Print a report of every note"},
        {"&Reporting", cmd::ID_PRINT_LABELS_USING, "Print Labels Using...",
         "Print labels for the selected folder"},
        {"&Reporting", cmd::ID_PRINT_FILE_CARDS, "Output File Cards Using...",
         "Print file cards for the selected folder"},
        {"&Reporting", 0, nullptr},
        {"&Reporting", cmd::ID_REPORT_BY_DENOMINATION, "Notes Owned Grouped by Denomination",
         "Print the notes owned grouped by denomination"},
        {"&Reporting", cmd::ID_REPORT_BY_SERIES, "Notes Owned Grouped by Series",
         "Print the notes owned grouped by series"},
        {"&Reporting", cmd::ID_REPORT_BY_SIGNATURE, "Notes Owned Grouped by Signature",
         "Print the notes owned grouped by signature"},
        {"&Reporting", cmd::ID_REPORT_NOTE_LIST, "List of Notes Owned", "Print a list of the notes owned"},
        {"&Reporting", cmd::ID_REPORT_BY_TYPE, "Notes Owned Grouped by Type",
         "Print the notes owned grouped by type"},
        {"&Reporting", cmd::ID_REPORT_WITH_BARCODES, "Notes Owned with Barcodes",
         "Print the notes owned with their bar codes"},
        {"&Reporting", cmd::ID_REPORT_BY_TYPE_WITH_IMAGE, "Notes by Type with Image",
         "Print the notes by type with their pictures"},
        {"&Reporting", cmd::ID_REPORT_BY_STATUS, "Notes Owned Grouped by Status",
         "Print the notes owned grouped by status"},
        {"&Reporting", cmd::ID_REPORT_DETAILED, "Notes Owned - Detailed", "Print the notes owned in detail"},
        {"&Reporting", cmd::ID_REPORT_CHECKLIST, "Checklist Report", "Print a checklist of the catalogue"},
        {"&Reporting", cmd::ID_REPORT_CHECKLIST_WITH_CONDITIONS, "Checklist With Conditions Owned",
         "Print a checklist of the catalogue with the grades owned"},
        {"&Reporting", cmd::ID_NOTE_DETAILS_REPORT, "Note Details (1 Note per Page)...",
         "Print each note of the selected folder on a page of its own"},
        {"&Reporting", cmd::ID_PURCHASES_REPORT, "Purchases Report...", "Print the purchases of a period"},
        {"&Reporting", 0, nullptr},
        {"&Reporting", cmd::ID_REPORT_CREATE, "Create New Report...", "Design a new report"},
        {"&Reporting", cmd::ID_REPORT_EDIT, "Edit Report...", "Change a report's design"},
        {"&Reporting", cmd::ID_LABELS_CREATE, "Create Labels...", "Design new labels"},
        {"&Reporting", cmd::ID_LABELS_EDIT, "Edit Labels...", "Change a label design"},
        {"&Reporting", cmd::ID_FILECARD_CREATE, "Create File Card...", "Design a new file card"},
        {"&Reporting", cmd::ID_FILECARD_EDIT, "Edit File Cards...", "Change a file card design"},

        {"&Help", cmd::ID_HELP_FINDER, "&Help Topics", "Show the help topics"},
        {"&Help", cmd::ID_GETTING_STARTED, "Getting Started Guide", "Open the getting started guide"},
        {"&Help", cmd::ID_DESIGNER_MANUAL, "Report Designer Manual", "Open the report designer's manual"},
        {"&Help", 0, nullptr},
        {"&Help", cmd::ID_HOME_PAGE, "&Orvantis Works Home Page...", "Visit the Orvantis Works home page"},
        {"&Help", cmd::ID_SOCIAL_PAGE, "Marrowdale Facebook\u2122 Page...",
         "Visit Marrowdale's Facebook page"},
        {"&Help", cmd::ID_FORUM, "Marrowdale Forum", "Visit the Marrowdale forum"},
        {"&Help", cmd::ID_VIDEOS, "Marrowdale Videos", "Watch the Marrowdale videos"},
        {"&Help", cmd::ID_PRINTED_MANUAL, "Purchase Coil-Bound User Manual...",
         "Buy the printed user manual"},
        {"&Help", cmd::ID_REVIEW, "Review Marrowdale...", "Write a review of Marrowdale"},
        {"&Help", cmd::ID_CHECK_UPDATES, "Check For Updates...", "Look for a newer version of Marrowdale"},
        {"&Help", 0, nullptr},
        {"&Help", cmd::ID_APP_ABOUT, "&About Marrowdale...", "Show the version and the credits"},
    };
    // The list lives until the program ends, so the reference stays valid.
    return table;
}

// ID_CLONE is the only button here without a MainMenu row, which is why ToolbarOnlyText supplies
// its caption.
const QList<int>& MainToolbar()
{
    // Holds fourteen command ids and eleven zero separators. ID_EBAY_CURRENT and ID_HELP_FINDER
    // stand side by side with no separator between them. Each of the fourteen ids has a case in
    // CommandIconName, so every button gets an icon name.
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
    // Every call returns this same list.
    return table;
}

// Only ID_CLONE has a caption here. Every other id returns null, including toolbar ids that have
// menu rows, so their captions must come from MainMenu.
const char* ToolbarOnlyText(int id)
{
    // Adding another toolbar-only command takes both a case here and its id in MainToolbar.
    switch (id) {
    case cmd::ID_CLONE:
        return "Clone Selected Record(s)";
    default:
        return nullptr;
    }
}

// None of these three ids has a row in MainMenu, so this is their only source of a status tip. The
// returned text is a string literal, which callers must not free or change.
const char* CommandTip(int id)
{
    switch (id) {
    case cmd::ID_CLONE:
        return "Make a copy of each selected note";
    case cmd::ID_VIEW_TOGGLE_DETAILS:
        return "Show or Hide the Details View";
    case cmd::ID_NEW_VALUE_TABLE:
        return "Create a new Value Table";
    default:
        return nullptr;
    }
}

// The first fourteen cases are the toolbar's buttons in toolbar order; the later cases give an
// icon to commands found only in menus. An id with no case returns null, so that command gets no
// icon.
const char* CommandIconName(int id)
{
    switch (id) {
    case cmd::ID_ADD_NOTES:
        return "document-new";
    case cmd::ID_PROPERTIES:
        return "document-properties";
    case cmd::ID_MOVE_COPY:
        return "edit-move";
    case cmd::ID_DELETE:
        return "edit-delete";
    case cmd::ID_FIND:
        return "edit-find";
    case cmd::ID_FILE_NEW_COLLECTION:
        return "folder-new";
    case cmd::ID_FILE_PRINT:
        return "document-print";
    case cmd::ID_CLONE:
        return "edit-copy";
    case cmd::ID_ADD_ATTACHMENT:
        return "mail-attachment";
    case cmd::ID_ADD_IMAGE:
        return "insert-image";
    case cmd::ID_PREFERENCES:
        return "preferences-system";
    case cmd::ID_EBAY_CURRENT:
        return "internet-web-browser";
    case cmd::ID_HELP_FINDER:
        return "help-contents";
    case cmd::ID_APP_EXIT:
        return "application-exit";
    // From here on the ids are not toolbar buttons; each has a MainMenu row under File, Actions,
    // or the Actions Database submenu.
    case cmd::ID_FILE_OPEN_MARROWDALE:
        return "document-open";
    case cmd::ID_FILE_EXPORT:
        return "document-export";
    case cmd::ID_FILE_BACKUP:
        return "document-save";
    case cmd::ID_COMPACT_DATABASE:
        return "server-database";
    case cmd::ID_EMPTY_TRASH:
        return "user-trash";
    default:
        return nullptr;
    }
}

// Every shortcut label written after "\t" in MainMenu has a matching row here: Ctrl+N, Alt+Enter,
// Del, Ctrl+P, Ctrl+Q, Ctrl+S, Ctrl+T, Ctrl+D, Ctrl+R and Ctrl+Y. Several rows bind keys that no
// menu shows, such as Escape, F6 and Shift+F1.
const QList<Accelerator>& Accelerators()
{
    // Some commands have two keys: copy on Ctrl+C and Ctrl+Insert, paste on Ctrl+V and
    // Shift+Insert, undo on Ctrl+Z and Alt+Backspace, and properties on Alt+Return and Alt+Enter
    // (main and keypad Enter). Ctrl+X exits and Ctrl+S adds a customer, cut uses Shift+Delete, and
    // plain Delete deletes notes.
    static const QList<Accelerator> table = {
        {Qt::CTRL | Qt::Key_N, cmd::ID_ADD_NOTES},
        {Qt::CTRL | Qt::Key_X, cmd::ID_APP_EXIT},
        {QKeyCombination(Qt::Key_Escape), cmd::ID_ACCEL_ESCAPE},
        {QKeyCombination(Qt::Key_Delete), cmd::ID_DELETE},
        {Qt::SHIFT | Qt::Key_F1, cmd::ID_CONTEXT_HELP},
        {Qt::CTRL | Qt::Key_C, cmd::ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_Insert, cmd::ID_EDIT_COPY},
        {Qt::SHIFT | Qt::Key_Delete, cmd::ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_V, cmd::ID_EDIT_PASTE},
        {Qt::SHIFT | Qt::Key_Insert, cmd::ID_EDIT_PASTE},
        {Qt::ALT | Qt::Key_Backspace, cmd::ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_Z, cmd::ID_EDIT_UNDO},
        {Qt::ALT | Qt::Key_Return, cmd::ID_PROPERTIES},
        {Qt::ALT | Qt::Key_Enter, cmd::ID_PROPERTIES},
        {Qt::CTRL | Qt::Key_P, cmd::ID_FILE_PRINT},
        {QKeyCombination(Qt::Key_F1), cmd::ID_HELP_FINDER},
        {QKeyCombination(Qt::Key_F6), cmd::ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, cmd::ID_PREV_PANE},
        {Qt::CTRL | Qt::Key_D, cmd::ID_BARCODE_LOOKUP},
        {Qt::CTRL | Qt::Key_T, cmd::ID_SHOW_TOTALS},
        {Qt::CTRL | Qt::Key_Q, cmd::ID_ADD_QUERY},
        {Qt::CTRL | Qt::Key_S, cmd::ID_ADD_CUSTOMER},
        {Qt::CTRL | Qt::Key_R, cmd::ID_OUTPUT_REPORT_USING},
        {Qt::CTRL | Qt::Key_Y, cmd::ID_EBAY_BOTH},
    };
    // Like the other tables, this is built once and shared by every caller.
    return table;
}

} // namespace menus
