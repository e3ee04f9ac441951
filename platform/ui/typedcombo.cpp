#include "platform/ui/typedcombo.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// The combo's text field. The focus passing through a text the user left
// alone ends no editing: the combo (Qt's own, and SelectTypedEntry) would
// otherwise take a shown text that matches an entry in other letters (a
// grade stored as "f") for that entry, and what follows it (the price of the
// grade) would be written without anyone choosing it.
class CTypedLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        const QSignalBlocker quiet(isModified() ? nullptr : this);
        QLineEdit::focusOutEvent(event);
    }
};

} // namespace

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
    combo.setLineEdit(new CTypedLineEdit(&combo));
    combo.setInsertPolicy(QComboBox::NoInsert);
    // The completer made with the line edit follows the combo's model.
    if (QCompleter* completer = combo.completer()) {
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
    }
    QObject::connect(combo.lineEdit(), &QLineEdit::editingFinished, &combo,
                     [pCombo = &combo] { SelectTypedEntry(*pCombo); });
}
