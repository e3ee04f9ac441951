// Tab leaves a multi-line text box as it leaves every other field of a
// dialog; Ctrl+Tab types the tab a text may want.
#pragma once

class QPlainTextEdit;

void LeaveTextBoxByTab(QPlainTextEdit& edit);
