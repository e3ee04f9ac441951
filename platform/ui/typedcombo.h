// The program's editable combo boxes keep what the user types. Qt's own
// editable combo completes a typed prefix inline, so Tab or a click elsewhere
// would keep the longer entry ("F" became "Fair"). Here completions are only
// offered in a popup; when editing ends, an entry is selected only when its
// text equals the typed text, case ignored, and then shows its own spelling.
// A text the program showed is kept as shown while the focus passes through.
#pragma once

class QComboBox;

// Makes combo editable with that behaviour; typed text is never added to
// the list (the callers add names through their own lists).
void MakeTypedCombo(QComboBox& combo);
// What editing's end does: selects the entry equal to the typed text, case
// ignored; any other text stays as typed.
void SelectTypedEntry(QComboBox& combo);
