// The buttons of a property sheet as its pages change them.
#pragma once

class QWidget;

// A sheet whose changes were saved: its Cancel button becomes "Close"
// (str::kClose) when the sheet of the page has an OK button.
void SetCancelToClose(QWidget* pPage);
