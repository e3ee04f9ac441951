// Message boxes and the small standard dialogs (file, folder, text input).
// Every question the program asks goes through one replaceable service, so
// tests answer them from a script and nothing waits for a user.
#pragma once

#include "platform/ui/dialoghelp.h"

#include <QString>
#include <QStringList>
#include <optional>

// Message-box type flags and results. Callers combine them as bit fields
// and compare the answers, so each keeps a fixed value.
enum : unsigned {
    MB_OK = 0x00000000u,
    MB_OKCANCEL = 0x00000001u,
    MB_ABORTRETRYIGNORE = 0x00000002u,
    MB_YESNOCANCEL = 0x00000003u,
    MB_YESNO = 0x00000004u,
    MB_RETRYCANCEL = 0x00000005u,
    MB_TYPEMASK = 0x0000000Fu,

    MB_ICONHAND = 0x00000010u,
    MB_ICONSTOP = MB_ICONHAND,
    MB_ICONERROR = MB_ICONHAND,
    MB_ICONQUESTION = 0x00000020u,
    MB_ICONEXCLAMATION = 0x00000030u,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONASTERISK = 0x00000040u,
    MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_ICONMASK = 0x000000F0u,

    MB_DEFBUTTON1 = 0x00000000u,
    MB_DEFBUTTON2 = 0x00000100u,
    MB_DEFBUTTON3 = 0x00000200u,
    MB_DEFMASK = 0x00000F00u,

    MB_APPLMODAL = 0x00000000u,
    MB_SYSTEMMODAL = 0x00001000u,
    MB_TASKMODAL = 0x00002000u,
};

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// The program's own caption, used when a caller gives none.
inline constexpr const char* kPromptCaption = "Marrowdale";

// The results a message box of these flags can give, in button order
// (e.g. MB_YESNOCANCEL -> IDYES, IDNO, IDCANCEL). An unknown type counts as
// MB_OK.
int PromptButtonCount(unsigned flags);
int PromptButtonResult(unsigned flags, int index);
bool PromptAllowsResult(unsigned flags, int result);

// A file dialog as the program asks for it. The filter keeps the program's
// own form: "Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||".
struct FileDialogRequest
{
    QString title;      // empty: the dialog's own title
    QString initialDir; // empty: the current folder
    QString fileName;   // initial file name
    QString filter;
    QString defaultExt;          // without the dot; appended when the typed name has none
    int filterIndex = 1;         // 1-based, as the program counts
    bool overwritePrompt = true; // save dialogs only
    bool preview = false;        // open dialogs for pictures: show the selected file's picture
    QString notice;              // a note shown in the dialog below the file list
    // The guide's section F1 opens in the dialog; none: F1 opens nothing.
    std::optional<HelpContext> help;
};

struct FileDialogResult
{
    bool accepted = false;
    QString path;
    int filterIndex = 0; // 1-based filter the user ended on; 0 when cancelled
};

enum class PromptKind { Message, OpenFile, SaveFile, Folder, Text };

class IPromptService
{
public:
    virtual ~IPromptService() = default;

    // Returns one of the ID* results that the flags allow.
    virtual int MessageBox(const QString& text, const QString& caption, unsigned flags) = 0;
    // The same with a longer text the box keeps in a scrolled part of its
    // own, shown on demand (empty: none). A service without such a part
    // shows the text alone.
    virtual int DetailedMessageBox(const QString& text, const QString& details, const QString& caption,
                                   unsigned flags)
    {
        return MessageBox(text, caption, flags);
    }
    virtual FileDialogResult GetOpenFileName(const FileDialogRequest& request) = 0;
    virtual FileDialogResult GetSaveFileName(const FileDialogRequest& request) = 0;
    // The chosen folder; nothing when cancelled. help: the guide's section F1
    // opens in the dialog.
    virtual std::optional<QString> ChooseFolder(const QString& title, const QString& initialDir,
                                                std::optional<HelpContext> help = std::nullopt) = 0;
    // One line of text; masked shows no characters (passwords). Nothing when
    // cancelled.
    virtual std::optional<QString> GetText(const QString& title, const QString& label, bool masked,
                                           std::optional<HelpContext> help = std::nullopt) = 0;
};

// The service in use: the one installed last, else the GUI service.
IPromptService& Prompts();
// Installs a service (not owned); null returns to the GUI service. Answers the
// service that was installed before.
IPromptService* SetPromptService(IPromptService* service);

// Installs a service for the lifetime of the object and puts the previous one
// back afterwards.
class ScopedPromptService
{
public:
    explicit ScopedPromptService(IPromptService& service);
    ~ScopedPromptService();
    ScopedPromptService(const ScopedPromptService&) = delete;
    ScopedPromptService& operator=(const ScopedPromptService&) = delete;

private:
    IPromptService* m_previous;
};

// A message box with the program's caption: the text, or the string-table
// text of an id.
int AfxMessageBox(const QString& text, unsigned flags = MB_OK);
int AfxMessageBox(int stringId, unsigned flags = MB_OK);
// A box of one item a line (each refused record ...) with the program's
// caption: a screenful at most in its text, the first kBoxLinesShown lines
// and a last one saying how many more, and every line in its details, so
// that a long list never pushes the buttons off the screen.
inline constexpr int kBoxLinesShown = 20;
int AfxMessageBoxOfLines(const QStringList& lines, unsigned flags = MB_OK);
// A message box with a caption of its own ("Error!" ...); empty caption gives
// the program's caption.
int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

// Converts the program's filter form to Qt's name filters
// ("Access Files (*.mdb);;All Files (*.*)"); patterns separated by ';'
// become space-separated.
QStringList ConvertFileFilter(const QString& filter);
