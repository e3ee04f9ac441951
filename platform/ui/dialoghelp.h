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
