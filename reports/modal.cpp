// The modal dialog runner.

#include "reports/modal.h"

#include <QDialog>

namespace {

ModalDialogRunner& Runner()
{
    static ModalDialogRunner runner;
    return runner;
}

} // namespace

int RunModalDialog(QDialog& dialog)
{
    // An empty runner converts to false, so without one the dialog runs with exec().
    if (const ModalDialogRunner& runner = Runner())
        return runner(dialog);
    return dialog.exec();
}

ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner)
{
    // The previous runner is returned for restoring later.
    ModalDialogRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}
