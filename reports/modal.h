// Modal dialogs of the printing code go through one replaceable runner, so
// tests answer them (set their controls, accept or reject) instead of
// waiting for a user.
#pragma once

#include <functional>

class QDialog;

// Shows the dialog modally and answers QDialog::Accepted or Rejected.
using ModalDialogRunner = std::function<int(QDialog& dialog)>;

// Runs the dialog through the installed runner, else with exec().
int RunModalDialog(QDialog& dialog);
// Installs a runner (empty: exec()); answers the one installed before.
ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner);

// Installs a runner for the object's lifetime.
class ScopedModalDialogRunner
{
public:
    explicit ScopedModalDialogRunner(ModalDialogRunner runner)
        : m_previous(SetModalDialogRunner(std::move(runner)))
    {
    }
    ~ScopedModalDialogRunner() { SetModalDialogRunner(std::move(m_previous)); }
    ScopedModalDialogRunner(const ScopedModalDialogRunner&) = delete;
    ScopedModalDialogRunner& operator=(const ScopedModalDialogRunner&) = delete;

private:
    ModalDialogRunner m_previous;
};
