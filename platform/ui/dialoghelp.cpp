#include "platform/ui/dialoghelp.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace {

constexpr HelpContext kContexts[] = {
    HelpContext::NoteSheetAdd,
    HelpContext::NoteSheetEdit,
    HelpContext::QueryBuilder,
    HelpContext::ListPrint,
    HelpContext::TypesManager,
    HelpContext::ApplyValues,
    HelpContext::MoveCopyNotes,
    HelpContext::NoteSheetGeneral,
    HelpContext::NoteSheetAdditionalInfo,
    HelpContext::NoteSheetPicture,
    HelpContext::NoteSheetNotebook,
    HelpContext::NoteSheetAttachments,
    HelpContext::AttachmentProperties,
};

HelpOpener& Opener()
{
    static HelpOpener opener;
    return opener;
}

QPushButton* HelpButtonAndKey(QDialog* dialog, HelpContext context)
{
    auto* button = new QPushButton(QStringLiteral("&Help"), dialog);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, [context] { OpenHelp(context); });
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, dialog, [context] { OpenHelp(context); });
    return button;
}

} // namespace

const HelpContext* HelpContextsBegin()
{
    return std::begin(kContexts);
}

const HelpContext* HelpContextsEnd()
{
    return std::end(kContexts);
}

HelpOpener SetHelpOpener(HelpOpener opener)
{
    HelpOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

bool OpenHelp(HelpContext context)
{
    const HelpOpener& opener = Opener();
    return opener ? opener(context) : false;
}

QPushButton* AddHelp(QDialog* dialog, QDialogButtonBox* buttons, HelpContext context)
{
    QPushButton* button = HelpButtonAndKey(dialog, context);
    buttons->addButton(button, QDialogButtonBox::HelpRole);
    return button;
}

QPushButton* AddHelp(QDialog* dialog, QBoxLayout* buttonRow, HelpContext context)
{
    QPushButton* button = HelpButtonAndKey(dialog, context);
    buttonRow->insertWidget(0, button);
    return button;
}
