/*
 * On a property sheet, relabels Cancel as Close once a page's changes are saved.
 */
#include "display/sheetbuttons.h"

#include "platform/ui/prompt.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

void SetCancelToClose(QWidget* pPage)
{
    if (!pPage)
        return;
    QWidget* pSheet = pPage->window();
    // The first button box that has an OK button decides the outcome. The return after it means
    // only that one box is changed, even when it has no Cancel button.
    for (QDialogButtonBox* pButtons : pSheet->findChildren<QDialogButtonBox*>()) {
        if (!pButtons->button(QDialogButtonBox::Ok))
            continue;
        if (QPushButton* pCancel = pButtons->button(QDialogButtonBox::Cancel))
            pCancel->setText(LoadString(str::kClose));
        return;
    }
}
