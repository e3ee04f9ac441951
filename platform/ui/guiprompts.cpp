/*
 * Carries out the program's prompts with Qt widgets: message boxes built from MB_* flags and
 * answered with ID* results, open and save file dialogs, folder choosers and text input. Each
 * Build function only makes and configures the dialog. The GuiPromptService methods run it modally
 * over the active window and turn the answer back into the caller's form. Without a QApplication,
 * message boxes print to standard error and answer their default button, and every other prompt
 * answers nothing.
 */
#include "platform/ui/guiprompts.h"

#include "platform/ui/dialoghelp.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <utility>

namespace {

// Maps a dialog result code to the standard button with that meaning; any other code maps to
// NoButton.
QMessageBox::StandardButton ButtonOfResult(int result)
{
    switch (result) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconOf(unsigned flags)
{
    // An explicit icon flag wins; with none, yes/no boxes get the question icon and every other
    // box the warning icon.
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        break;
    }
    const unsigned type = flags & MB_TYPEMASK;
    return type == MB_YESNO || type == MB_YESNOCANCEL ? QMessageBox::Question : QMessageBox::Warning;
}

int DefaultIndex(unsigned flags)
{
    // Zero-based index into the box's buttons; callers check it against the button count.
    switch (flags & MB_DEFMASK) {
    case MB_DEFBUTTON2:
        return 1;
    case MB_DEFBUTTON3:
        return 2;
    default:
        return 0;
    }
}

// Widgets need a QApplication; a tool that runs without one gets the default
// button and the text on standard error instead of a window.
bool HaveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QWidget* ParentWindow()
{
    QWidget* active = HaveWidgets() ? QApplication::activeWindow() : nullptr;
    // A splash screen owns no question: it steps aside while one is shown.
    return active && active->windowType() == Qt::SplashScreen ? nullptr : active;
}

// Builder for open dialogs that ask for a preview; null until SetPreviewFileDialogBuilder installs
// one.
FileDialogBuilder g_previewBuilder = nullptr;

FileDialogResult RunFileDialog(const FileDialogRequest& request, bool save)
{
    if (!HaveWidgets())
        return {};
    const auto dialog = BuildRequestedFileDialog(request, save, ParentWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    FileDialogResult result;
    result.accepted = true;
    result.path = QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
    // indexOf answers -1 when the selected filter is not in the list, so the one-based index reads
    // 0 and falls back to the first filter.
    result.filterIndex = static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
    if (result.filterIndex == 0)
        result.filterIndex = 1;
    return result;
}

} // namespace

int ResultOfButton(QMessageBox::StandardButton button)
{
    // Scans each code from IDOK to IDNO and answers the first whose button matches; 0 when none
    // does.
    for (int result = IDOK; result <= IDNO; ++result) {
        if (ButtonOfResult(result) == button)
            return result;
    }
    return 0;
}

std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, const QString& caption, unsigned flags,
                                             QWidget* parent, const QString& details)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(caption.isEmpty() ? QString::fromLatin1(kPromptCaption) : caption);
    // Plain text, so markup-like characters in a message are shown as typed.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    if (!details.isEmpty())
        box->setDetailedText(details);
    box->setIcon(IconOf(flags));
    const int count = PromptButtonCount(flags);
    QMessageBox::StandardButtons buttons;
    for (int i = 0; i < count; ++i)
        buttons |= ButtonOfResult(PromptButtonResult(flags, i));
    box->setStandardButtons(buttons);
    // A default flag past the last button, such as MB_DEFBUTTON3 on a two-button box, falls back
    // to the first button.
    const int defaultIndex = DefaultIndex(flags) < count ? DefaultIndex(flags) : 0;
    box->setDefaultButton(ButtonOfResult(PromptButtonResult(flags, defaultIndex)));
    // Escape answers Cancel when the flags allow it, else Ok on a box with a single button.
    if (PromptAllowsResult(flags, IDCANCEL))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (count == 1)
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

int GuiPromptService::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    return DetailedMessageBox(text, QString(), caption, flags);
}

int GuiPromptService::DetailedMessageBox(const QString& text, const QString& details, const QString& caption,
                                         unsigned flags)
{
    if (!HaveWidgets()) {
        // When details are given, they are printed in place of the text.
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption),
                     qUtf8Printable(details.isEmpty() ? text : details));
        // The same default choice as BuildMessageBox, so a run without widgets takes the answer
        // the box would preselect.
        const int index = DefaultIndex(flags) < PromptButtonCount(flags) ? DefaultIndex(flags) : 0;
        return PromptButtonResult(flags, index);
    }
    const auto box = BuildMessageBox(text, caption, flags, ParentWindow(), details);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    // 0 when the box closed without a click.
    const int result = clicked ? ResultOfButton(box->standardButton(clicked)) : 0;
    if (PromptAllowsResult(flags, result))
        return result;
    // Closed without a button: the escape answer, as the window's close box gives.
    if (PromptAllowsResult(flags, IDCANCEL))
        return IDCANCEL;
    // With no Cancel allowed, the last button in PromptButtonResult's order answers.
    return PromptButtonResult(flags, PromptButtonCount(flags) - 1);
}

std::unique_ptr<QFileDialog> BuildFileDialog(const FileDialogRequest& request, bool save, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    if (!request.title.isEmpty())
        dialog->setWindowTitle(request.title);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.initialDir.isEmpty())
        dialog->setDirectory(request.initialDir);
    const QStringList filters = ConvertFileFilter(request.filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        const qsizetype index =
            request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
        dialog->selectNameFilter(filters.at(index));
    }
    QString suffix = request.defaultExt;
    // The default suffix is set without its leading dot, so ".txt" becomes "txt".
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog->setDefaultSuffix(suffix);
    // Save dialogs confirm overwriting unless the request turns it off.
    if (save && !request.overwritePrompt)
        dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    if (request.help)
        AddHelpKey(dialog.get(), *request.help);
    if (!request.notice.isEmpty()) {
        // Qt's own dialog, which has a layout to put the note in.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        // The label is added only when the dialog's layout is a QGridLayout, in a new row spanning
        // every column; with any other layout the notice is not shown.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            auto* label = new QLabel(request.notice, dialog.get());
            label->setObjectName(QStringLiteral("notice"));
            label->setWordWrap(true);
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    return dialog;
}

FileDialogBuilder SetPreviewFileDialogBuilder(FileDialogBuilder builder)
{
    // std::exchange answers the builder being replaced.
    return std::exchange(g_previewBuilder, builder);
}

std::unique_ptr<QFileDialog> BuildRequestedFileDialog(const FileDialogRequest& request, bool save,
                                                      QWidget* parent)
{
    // The preview builder serves only open dialogs that ask for a preview, and only once
    // installed; every other request gets the plain dialog.
    if (request.preview && !save && g_previewBuilder)
        return g_previewBuilder(request, save, parent);
    return BuildFileDialog(request, save, parent);
}

std::unique_ptr<QFileDialog> BuildFolderDialog(const QString& title, const QString& initialDir,
                                               QWidget* parent, std::optional<HelpContext> help)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    dialog->setFileMode(QFileDialog::Directory);
    // Directory mode picks a folder; ShowDirsOnly also hides files from the list.
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (!initialDir.isEmpty())
        dialog->setDirectory(initialDir);
    if (help)
        AddHelpKey(dialog.get(), *help);
    return dialog;
}

std::unique_ptr<QInputDialog> BuildTextInput(const QString& title, const QString& label, bool masked,
                                             QWidget* parent, std::optional<HelpContext> help)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(title.isEmpty() ? QString::fromLatin1(kPromptCaption) : title);
    dialog->setLabelText(label);
    dialog->setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (help)
        AddHelpKey(dialog.get(), *help);
    return dialog;
}

FileDialogResult GuiPromptService::GetOpenFileName(const FileDialogRequest& request)
{
    // An open dialog, whose ExistingFile mode accepts only a file that exists.
    return RunFileDialog(request, false);
}

FileDialogResult GuiPromptService::GetSaveFileName(const FileDialogRequest& request)
{
    return RunFileDialog(request, true);
}

std::optional<QString> GuiPromptService::ChooseFolder(const QString& title, const QString& initialDir,
                                                      std::optional<HelpContext> help)
{
    if (!HaveWidgets())
        return std::nullopt;
    const auto dialog = BuildFolderDialog(title, initialDir, ParentWindow(), help);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    // Native separators, as for the file dialogs.
    return QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
}

std::optional<QString> GuiPromptService::GetText(const QString& title, const QString& label, bool masked,
                                                 std::optional<HelpContext> help)
{
    if (!HaveWidgets())
        return std::nullopt;
    const auto dialog = BuildTextInput(title, label, masked, ParentWindow(), help);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty text answers an empty string rather than nullopt, so a cancel and an empty
    // answer stay apart.
    return dialog->textValue();
}
