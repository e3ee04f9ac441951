// The prompt service that shows real dialogs. The dialogs are built by
// separate functions so that their buttons, filters and modes can be checked
// without showing them.
#pragma once

#include "platform/ui/prompt.h"

#include <QMessageBox>
#include <memory>

class QFileDialog;
class QInputDialog;
class QWidget;

class GuiPromptService : public IPromptService
{
public:
    int MessageBox(const QString& text, const QString& caption, unsigned flags) override;
    int DetailedMessageBox(const QString& text, const QString& details, const QString& caption,
                           unsigned flags) override;
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override;
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override;
    std::optional<QString> ChooseFolder(const QString& title, const QString& initialDir,
                                        std::optional<HelpContext> help = std::nullopt) override;
    std::optional<QString> GetText(const QString& title, const QString& label, bool masked,
                                   std::optional<HelpContext> help = std::nullopt) override;
};

// The message box for the flags: buttons in the program's order, the default
// button, the icon (a box without one gets the exclamation mark, a Yes/No box
// the question mark) and plain text, so that data shown in a message is never
// read as markup. Details (empty: none) go into the box's scrolled part
// behind its Show Details button.
std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, const QString& caption, unsigned flags,
                                             QWidget* parent = nullptr, const QString& details = QString());
// The ID* result of a standard button; 0 for a button the boxes never carry.
int ResultOfButton(QMessageBox::StandardButton button);

std::unique_ptr<QFileDialog> BuildFileDialog(const FileDialogRequest& request, bool save,
                                             QWidget* parent = nullptr);
// The builder of picture open dialogs with a preview (requests with the
// preview flag). The picture library installs one at start-up; without it
// such requests get the plain dialog. Answers the builder installed before.
using FileDialogBuilder = std::unique_ptr<QFileDialog> (*)(const FileDialogRequest& request, bool save,
                                                           QWidget* parent);
FileDialogBuilder SetPreviewFileDialogBuilder(FileDialogBuilder builder);
// The dialog the GUI service shows for the request.
std::unique_ptr<QFileDialog> BuildRequestedFileDialog(const FileDialogRequest& request, bool save,
                                                      QWidget* parent = nullptr);
std::unique_ptr<QFileDialog> BuildFolderDialog(const QString& title, const QString& initialDir,
                                               QWidget* parent = nullptr,
                                               std::optional<HelpContext> help = std::nullopt);
std::unique_ptr<QInputDialog> BuildTextInput(const QString& title, const QString& label, bool masked,
                                             QWidget* parent = nullptr,
                                             std::optional<HelpContext> help = std::nullopt);
