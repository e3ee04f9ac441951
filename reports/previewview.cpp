// The print preview window.

#include "reports/previewview.h"

#include <QAction>
#include <QEvent>
#include <QTimer>
#include <QToolBar>

CPhonePreviewView::CPhonePreviewView(QPrinter* printer, QWidget* parent)
    : QPrintPreviewDialog(printer, parent)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    // Wide enough for the whole toolbar, Print included.
    resize(1000, 760);
}

QWidget* CPhonePreviewView::PrintButton() const
{
    for (QToolBar* toolBar : findChildren<QToolBar*>()) {
        for (QAction* action : toolBar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Print"))
                return toolBar->widgetForAction(action);
        }
    }
    return nullptr;
}

void CPhonePreviewView::OnActivateView()
{
    QWidget* button = PrintButton();
    if (!button)
        return;
    QWidget* focus = focusWidget();
    if (focus && button->parentWidget() && button->parentWidget()->isAncestorOf(focus))
        return;
    FocusPrintButton();
}

void CPhonePreviewView::FocusPrintButton()
{
    if (QWidget* button = PrintButton()) {
        button->setFocusPolicy(Qt::TabFocus);
        button->setFocus(Qt::OtherFocusReason);
    }
}

void CPhonePreviewView::showEvent(QShowEvent* event)
{
    QPrintPreviewDialog::showEvent(event);
    // After the dialog has placed its own focus.
    QTimer::singleShot(0, this, &CPhonePreviewView::FocusPrintButton);
}

void CPhonePreviewView::changeEvent(QEvent* event)
{
    QPrintPreviewDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OnActivateView();
}
