/*
 * Runs the notebook report dialog modally with the given title and copies its start and end dates
 * out only when it is accepted.
 */
#include "app/reportdates.h"

#include "notes/notebookitemdlgs.h"
#include "reports/modal.h"

#include <QDialog>

bool AskReportDates(QWidget* parent, const QString& title, COleDateTime& start, COleDateTime& end)
{
    CNotebookItemReportDlg dlg(parent);
    dlg.SetTitle(title);
    if (RunModalDialog(dlg) != QDialog::Accepted)
        return false;
    start = dlg.GetStartDate();
    end = dlg.GetEndDate();
    return true;
}
