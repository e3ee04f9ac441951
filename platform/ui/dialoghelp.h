// Help for dialogs: each dialog with help names its help context, and its
// Help button and F1 open that context's page of the user guide. The pages
// are known to the shell, which installs the opener at start-up; until then
// (and in a program without a guide) help opens nothing.
#pragma once

#include <QtGlobal>
#include <functional>

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QPushButton;

// The help contexts of the program's dialogs. A dialog without a context
// number of its own answers with its dialog help id: the top bit set and the
// dialog's resource number in the high word.
enum class HelpContext : quint32 {
    NoteSheetAdd = 1001,
    NoteSheetEdit = 1002,
    QueryBuilder = 1003,
    ListPrint = 1004,
    TypesManager = 1006,
    ApplyValues = 0x80000000u | (343u << 16),
    MoveCopyNotes = 0x80000000u | (146u << 16),
    // The note sheet's pages: F1 inside a page opens that page's section.
    NoteSheetGeneral = 0x80000000u | (131u << 16),
    NoteSheetAdditionalInfo = 0x80000000u | (130u << 16),
    NoteSheetPicture = 0x80000000u | (361u << 16),
    NoteSheetNotebook = 0x80000000u | (5014u << 16),
    NoteSheetAttachments = 0x80000000u | (5015u << 16),
    AttachmentProperties = 0x80000000u | (378u << 16),
    NewCollection = 0x80000000u | (134u << 16),
    CollectionProperties = 0x80000000u | (135u << 16),
    FindNotes = 0x80000000u | (382u << 16),
    FindCatalogue = 0x80000000u | (5016u << 16),
    BarCodeLookup = 0x80000000u | (462u << 16),
    QueryProperties = 0x80000000u | (417u << 16),
    NotebookItem = 0x80000000u | (389u << 16),
    PurchasesPeriod = 0x80000000u | (395u << 16),
    ReferenceRecord = 0x80000000u | (3004u << 16),
    // Dialogs of this program alone: numbers of their own.
    Totals = 1101,
    OutputOptions = 1102,
    ExportCollections = 1103,
    ExportTableName = 1104,
    ExportHtml = 1105,
    ScannerSources = 1106,
    ScannerWindow = 1107,
    PictureFile = 1108,
    BulkProperties = 1109,
    PrintOptions = 1110,
    ReportChoice = 1111,
    PrintSetup = 1112,
    FoundNotesPrintSetup = 1113,
    DesignerPageSetup = 1114,
    DesignerLabelGrid = 1115,
    DesignerSumVariables = 1116,
    DesignerFormula = 1117,
    About = 1118,
    ValueTable = 1119,
    TypeSheet = 1120,
    VarietySheet = 1121,
    // The file choosers and prompts the program opens, and the designer.
    OpenFile = 1122,
    ImportFile = 1123,
    Password = 1124,
    Preferences = 1125,
    ReportDesigner = 1126,
};

// Every context above, for the shell's table and its tests.
const HelpContext* HelpContextsBegin();
const HelpContext* HelpContextsEnd();

using HelpOpener = std::function<bool(HelpContext)>;
// Installs the road that opens a context's page; answers the previous one.
HelpOpener SetHelpOpener(HelpOpener opener);
// Opens the context's page; false when no opener is installed or nothing
// was opened.
bool OpenHelp(HelpContext context);

// A Help button in the dialog's button box and F1 anywhere in the dialog,
// both opening the context. Answers the button.
QPushButton* AddHelp(QDialog* dialog, QDialogButtonBox* buttons, HelpContext context);
// The same for a dialog whose buttons stand in a row of their own: the Help
// button goes first in the row.
QPushButton* AddHelp(QDialog* dialog, QBoxLayout* buttonRow, HelpContext context);
// F1 anywhere in a dialog without a Help button opens the context.
void AddHelpKey(QDialog* dialog, HelpContext context);
