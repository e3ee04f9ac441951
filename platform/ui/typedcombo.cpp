#include "platform/ui/typedcombo.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

void SelectTypedEntry(QComboBox& combo)
{
    const QString typed = combo.currentText();
    if (typed.isEmpty())
        return;
    // A fixed string without case sensitivity: the whole text, case ignored.
    const int entry = combo.findText(typed, Qt::MatchFixedString);
    if (entry >= 0 && (entry != combo.currentIndex() || combo.itemText(entry) != typed))
        combo.setCurrentIndex(entry);
}

void MakeTypedCombo(QComboBox& combo)
{
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    // The completer made with the line edit follows the combo's model.
    if (QCompleter* completer = combo.completer()) {
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
    }
    QObject::connect(combo.lineEdit(), &QLineEdit::editingFinished, &combo,
                     [pCombo = &combo] { SelectTypedEntry(*pCombo); });
}
