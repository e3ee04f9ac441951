// The print preview window of the views: Qt's preview dialog, which opens
// with the keyboard focus on its Print button.
#pragma once

#include <QPrintPreviewDialog>
#include <functional>

class CPhonePreviewView : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    explicit CPhonePreviewView(QPrinter* printer, QWidget* parent = nullptr);

    // Gives the Print button the focus unless the focus is on the toolbar
    // already (the page number, the zoom); on opening it always does.
    void OnActivateView();
    // The toolbar button that prints, or null.
    QWidget* PrintButton() const;
    // What the Print button does instead of Qt's own print dialog.
    void SetPrintHandler(std::function<void()> print);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* PrintAction() const;
    void FocusPrintButton();
};
