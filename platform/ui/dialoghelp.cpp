/*
 * Wires dialogs to help: each Help button and F1 shortcut made here calls OpenHelp with the
 * dialog's context. OpenHelp hands the context to one process-wide opener held in a function-local
 * static, which SetHelpOpener replaces. With no opener installed, OpenHelp answers false.
 * kContexts lists the contexts for enumeration through HelpContextsBegin and HelpContextsEnd.
 */
#include "platform/ui/dialoghelp.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace {

// Follows the enum's order; a context added to the enum appears in the begin/end range only once
// it is listed here too.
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
    HelpContext::NewCollection,
    HelpContext::CollectionProperties,
    HelpContext::FindNotes,
    HelpContext::FindCatalogue,
    HelpContext::BarCodeLookup,
    HelpContext::QueryProperties,
    HelpContext::NotebookItem,
    HelpContext::PurchasesPeriod,
    HelpContext::ReferenceRecord,
    HelpContext::Totals,
    HelpContext::OutputOptions,
    HelpContext::ExportCollections,
    HelpContext::ExportTableName,
    HelpContext::ExportHtml,
    HelpContext::ScannerSources,
    HelpContext::ScannerWindow,
    HelpContext::PictureFile,
    HelpContext::BulkProperties,
    HelpContext::PrintOptions,
    HelpContext::ReportChoice,
    HelpContext::PrintSetup,
    HelpContext::FoundNotesPrintSetup,
    HelpContext::DesignerPageSetup,
    HelpContext::DesignerLabelGrid,
    HelpContext::DesignerSumVariables,
    HelpContext::DesignerFormula,
    HelpContext::About,
    HelpContext::ValueTable,
    HelpContext::TypeSheet,
    HelpContext::VarietySheet,
    HelpContext::OpenFile,
    HelpContext::ImportFile,
    HelpContext::Password,
    HelpContext::Preferences,
    HelpContext::ReportDesigner,
};

HelpOpener& Opener()
{
    static HelpOpener opener;
    return opener;
}

void HelpKey(QDialog* dialog, HelpContext context)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    // WindowShortcut lets F1 fire with the focus anywhere in the dialog's window, child widgets
    // included.
    key->setContext(Qt::WindowShortcut);
    // The context is captured by value, and with the dialog as receiver the connection ends when
    // the dialog is destroyed.
    QObject::connect(key, &QShortcut::activated, dialog, [context] { OpenHelp(context); });
}

QPushButton* HelpButtonAndKey(QDialog* dialog, HelpContext context)
{
    auto* button = new QPushButton(QStringLiteral("&Help"), dialog);
    // Not auto-default, so Enter in the dialog does not press Help when the button has the focus.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, [context] { OpenHelp(context); });
    HelpKey(dialog, context);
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
    // Moves the old opener out before assigning the new one, then returns it.
    HelpOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

bool OpenHelp(HelpContext context)
{
    const HelpOpener& opener = Opener();
    // An empty std::function throws when called, so it is tested first.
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
    // Index 0 puts Help before every button already in the row.
    buttonRow->insertWidget(0, button);
    return button;
}

void AddHelpKey(QDialog* dialog, HelpContext context)
{
    HelpKey(dialog, context);
}
