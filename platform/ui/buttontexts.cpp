/*
 * Removes the mnemonic mark from the texts of a button box's standard buttons, leaving the other
 * buttons' texts as they are.
 */
#include "platform/ui/buttontexts.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QString>

namespace {

// The text without its mnemonic mark; "&&" (a shown ampersand) stays.
QString WithoutLetter(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone & at the end stays and "&&" is kept whole. Example: "&Save && Close" becomes
        // "Save && Close".
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            ++i;
            if (text.at(i) == u'&')
                plain.append(u'&');
        }
        plain.append(text.at(i));
    }
    return plain;
}

} // namespace

void UsePlainStandardButtonTexts(QDialogButtonBox& buttons)
{
    for (QAbstractButton* button : buttons.buttons()) {
        if (buttons.standardButton(button) != QDialogButtonBox::NoButton)
            button->setText(WithoutLetter(button->text()));
    }
}
