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

QAction* CPhonePreviewView::PrintAction() const
{
    for (QToolBar* toolBar : findChildren<QToolBar*>()) {
        for (QAction* action : toolBar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Print"))
                return action;
        }
    }
    return nullptr;
}

QWidget* CPhonePreviewView::PrintButton() const
{
    QAction* action = PrintAction();
    for (QToolBar* toolBar : findChildren<QToolBar*>()) {
        if (QWidget* button = action ? toolBar->widgetForAction(action) : nullptr)
            return button;
    }
    return nullptr;
}

void CPhonePreviewView::SetPrintHandler(std::function<void()> print)
{
    QAction* action = PrintAction();
    if (!action)
        return;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [print = std::move(print)] { print(); });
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
