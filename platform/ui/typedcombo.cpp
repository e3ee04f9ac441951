#include "platform/ui/typedcombo.h"

#include <QAccessible>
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
    // A screen reader meets the text field as a field of its own: it carries
    // the combo's name, which by then has its label.
    void showEvent(QShowEvent* event) override
    {
        if (auto* combo = qobject_cast<QComboBox*>(parentWidget())) {
            if (const QString name = ComboName(*combo); !name.isEmpty())
                setAccessibleName(name);
        }
        QLineEdit::showEvent(event);
    }

private:
    // The combo's own name, else the text of the label that names it.
    static QString ComboName(QComboBox& combo)
    {
        if (!combo.accessibleName().isEmpty())
            return combo.accessibleName();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&combo);
        if (!iface)
            return QString();
        for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
            Q_UNUSED(relation);
            if (const QString text = label ? label->text(QAccessible::Name).trimmed() : QString();
                !text.isEmpty())
                return text;
        }
        return QString();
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
