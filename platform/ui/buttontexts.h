// The texts of a button box's standard buttons. Some desktops (GNOME, XFCE)
// have Qt underline a letter of them ("&OK", "&Cancel"), which would take
// Alt+O and Alt+C from the dialog's own fields: the program's dialogs show
// them without one, on every desktop alike.
#pragma once

class QDialogButtonBox;

// Removes the underlined letter from each standard button in the box. Call
// it once the box has its standard buttons and before a button gets a text
// of the dialog's own, which keeps its letter.
void UsePlainStandardButtonTexts(QDialogButtonBox& buttons);
