// Every command identifier of the program: the main window's menu bar,
// toolbar and accelerators, the context menus of the folder trees and the
// details view, and the window ids of the frame's parts. Each QAction carries
// its identifier as data, so handlers and enable rules find their action by
// number. The menu and toolbar layouts that use them are in res/menus.h.
#pragma once

namespace cmd {

// File
inline constexpr int ID_FILE_NEW_COLLECTION = 32771;
inline constexpr int ID_FILE_OPEN_MARROWDALE = 32879;
inline constexpr int ID_FILE_IMPORT = 32829;
inline constexpr int ID_FILE_EXPORT = 32818;
inline constexpr int ID_FILE_EXPORT_HTML = 32807;
inline constexpr int ID_FILE_BACKUP = 32856;
inline constexpr int ID_FILE_RESTORE = 32866;
inline constexpr int ID_FILE_MANAGE_BACKUPS = 32867;
inline constexpr int ID_FILE_GOTO_DATA = 32868;
inline constexpr int ID_FILE_GOTO_MY_IMAGES = 32869;
inline constexpr int ID_FILE_GOTO_IMAGES = 32870;
inline constexpr int ID_FILE_GOTO_EXPORTS = 32871;
inline constexpr int ID_FILE_GOTO_REPORTS = 32872;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_APP_EXIT = 57665;
// The recent files of the File menu: ID_FILE_MRU_FILE1 and the three after it
inline constexpr int ID_FILE_MRU_FILE1 = 57616;

// Actions
inline constexpr int ID_ADD_NOTES = 32773;
inline constexpr int ID_PROPERTIES = 32777;
inline constexpr int ID_MOVE_COPY = 32780;
inline constexpr int ID_DELETE = 32776;
inline constexpr int ID_CLONE = 379;
inline constexpr int ID_ADD_IMAGE = 377;
inline constexpr int ID_ADD_ATTACHMENT = 32885;
inline constexpr int ID_ADD_QUERY = 32814;
inline constexpr int ID_ADD_SET = 32819;
inline constexpr int ID_ADD_GRADING_SERVICE = 32820;
inline constexpr int ID_ADD_LOCATION = 32821;
inline constexpr int ID_ADD_CUSTOMER = 32827;
inline constexpr int ID_ADD_DEALER = 32828;
inline constexpr int ID_APPLY_VALUES = 32796;
inline constexpr int ID_COMPACT_DATABASE = 32795;
inline constexpr int ID_REPAIR_DATABASE = 32797;
inline constexpr int ID_EMPTY_TRASH = 32826;
inline constexpr int ID_EBAY_CURRENT = 32849;
inline constexpr int ID_EBAY_COMPLETED = 32850;
inline constexpr int ID_EBAY_BOTH = 32851;
inline constexpr int ID_MARKETPLACE = 32891;
inline constexpr int ID_VIEW_IN_BROWSER = 418;

// View
inline constexpr int ID_VIEW_DEALERS = 32900;
inline constexpr int ID_VIEW_CUSTOMERS = 32901;
inline constexpr int ID_VIEW_GRADING_SERVICES = 32902;
inline constexpr int ID_VIEW_THUMBNAILS = 32854;
inline constexpr int ID_VIEW_CAPTION_BAR = 32905;
inline constexpr int ID_VIEW_TOGGLE_DETAILS = 32813;

// Tools
inline constexpr int ID_SHOW_TOTALS = 415;
inline constexpr int ID_PREFERENCES = 32778;
inline constexpr int ID_CREATE_VALUE_TABLE = 32787;
inline constexpr int ID_NEW_VALUE_TABLE = 32812;
inline constexpr int ID_UPDATE_VALUE_TABLE = 32831;
inline constexpr int ID_TYPES_MANAGER = 32798;
inline constexpr int ID_FIND = 32884;
inline constexpr int ID_BARCODE_LOOKUP = 32843;
inline constexpr int ID_BACKUP_INTERNET = 32887;
inline constexpr int ID_REMOVE_DUPLICATES = 32852;
inline constexpr int ID_RESTORE_INTERNET = 32888;

// Reporting
inline constexpr int ID_REPORT_CREATE = 32835;
inline constexpr int ID_REPORT_EDIT = 32844;
inline constexpr int ID_LABELS_CREATE = 32837;
inline constexpr int ID_LABELS_EDIT = 32838;
inline constexpr int ID_FILECARD_CREATE = 32840;
inline constexpr int ID_FILECARD_EDIT = 32841;
inline constexpr int ID_OUTPUT_REPORT_USING = 32836;
inline constexpr int ID_OUTPUT_REPORT_ALL = 32846;
inline constexpr int ID_PRINT_LABELS_USING = 32839;
inline constexpr int ID_NOTE_DETAILS_REPORT = 32876;
inline constexpr int ID_PURCHASES_REPORT = 32874;
// The list reports of the Reporting menu and of the "Output Report Using"
// submenus (ID_NOTE_DETAILS_REPORT among them)
inline constexpr int ID_REPORT_BY_DENOMINATION = 32859;
inline constexpr int ID_REPORT_BY_SERIES = 32860;
inline constexpr int ID_REPORT_BY_SIGNATURE = 32862;
inline constexpr int ID_REPORT_NOTE_LIST = 32863;
inline constexpr int ID_REPORT_BY_TYPE = 32864;
inline constexpr int ID_REPORT_WITH_BARCODES = 32865;
inline constexpr int ID_REPORT_CHECKLIST = 32878;
inline constexpr int ID_REPORT_CHECKLIST_WITH_CONDITIONS = 32895;
inline constexpr int ID_REPORT_BY_TYPE_WITH_IMAGE = 32896;
inline constexpr int ID_REPORT_BY_STATUS = 32897;
inline constexpr int ID_REPORT_DETAILED = 32898;

// Help
inline constexpr int ID_HELP_FINDER = 57670;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HOME_PAGE = 32824;
inline constexpr int ID_CHECK_UPDATES = 32855;
inline constexpr int ID_GETTING_STARTED = 32880;
inline constexpr int ID_DESIGNER_MANUAL = 32881;
inline constexpr int ID_SOCIAL_PAGE = 32889;
inline constexpr int ID_FORUM = 32894;
inline constexpr int ID_FORUMS = 32853;
inline constexpr int ID_VIDEOS = 32892;
inline constexpr int ID_PRINTED_MANUAL = 32893;
inline constexpr int ID_REVIEW = 32886;
inline constexpr int ID_APP_ABOUT = 57664;

// Status-bar panes
inline constexpr int ID_INDICATOR_ITEMS = 501;
inline constexpr int ID_INDICATOR_COST = 503;
inline constexpr int ID_INDICATOR_VALUE = 504;

// Window ids of the frame's parts
inline constexpr int ID_NAVIGATION_PANE = 9988;
inline constexpr int ID_COLLECTIONS_BAR = 9900;
inline constexpr int ID_DATABASE_BAR = 9901;
inline constexpr int ID_VIEWBY_BAR = 9902;
inline constexpr int ID_TOOLBAR_MAIN = 476;

// Context menus: the folder trees' "Add Note(s) to this Category..." and
// "Print File Cards" (the trees' other entries use the main commands' ids),
// and the details view's Copy and Select All
inline constexpr int ID_ADD_NOTES_TO_FOLDER = 32784;
inline constexpr int ID_PRINT_FILE_CARDS = 32845;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
// The value lists' "Quick Add to Current Collection"
inline constexpr int ID_QUICK_ADD = 32890;

// Keys of the accelerator table: the clipboard and undo keys, the pane keys
// and Esc
inline constexpr int ID_ACCEL_ESCAPE = 32768;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

// Dialog command ids
inline constexpr int ID_APPLY_NOW = 12321;

} // namespace cmd
