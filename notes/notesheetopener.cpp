/*
 * Keeps at most one note sheet open: each opener first tries to raise the open sheet and, on
 * finding one, opens nothing. A new sheet gets its record first, through CreateItemSet for new
 * notes or OpenNoteForEdit for an edit. ShowSheet then shows it and sets this opener as the
 * sheet's shell. The sheet's calls are passed on to the main window's shell when one is set. A
 * window property marks windows that keep the keyboard; it decides both the sheet's owner and
 * whether the sheet is activated.
 */
#include "notes/notesheetopener.h"

#include "data/context/appcontext.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QApplication>
#include <QVariant>

namespace {

constexpr const char* kKeepsKeyboard = "keepsKeyboardWhileOpeningSheets";

// The window a sheet opened from pOwner belongs to.
QWidget* SheetOwner(QWidget* pOwner)
{
    QWidget* pWindow = pOwner ? pOwner->window() : nullptr;
    // A marked window without a parent keeps the sheet itself.
    if (KeepsKeyboardWhileOpeningSheets(pWindow) && pWindow->parentWidget())
        return pWindow->parentWidget()->window();
    return pWindow;
}

} // namespace

void KeepKeyboardWhileOpeningSheets(QWidget& window)
{
    window.setProperty(kKeepsKeyboard, true);
}

bool KeepsKeyboardWhileOpeningSheets(const QWidget* window)
{
    return window && window->property(kKeepsKeyboard).toBool();
}

CNoteSheetOpener::~CNoteSheetOpener()
{
    // m_pOpen is a QPointer, so only a sheet still alive is reached; clearing its shell stops it
    // from calling into the destroyed opener.
    if (m_pOpen)
        m_pOpen->SetShell(nullptr);
}

bool CNoteSheetOpener::RaiseOpenSheet()
{
    if (!m_pOpen)
        return false;
    ++m_nRaised;
    QApplication::beep();
    m_pOpen->show();
    m_pOpen->raise();
    if (!KeepsKeyboardWhileOpeningSheets(QApplication::activeWindow()))
        m_pOpen->activateWindow();
    return true;
}

bool CNoteSheetOpener::OpenForNewNotes(CCoinCollObject* pNode, QWidget* pOwner)
{
    return OpenAdd(pNode, QString(), pOwner);
}

bool CNoteSheetOpener::OpenForBarCode(const QString& barCode, QWidget* pOwner)
{
    return OpenAdd(nullptr, barCode, pOwner);
}

bool CNoteSheetOpener::OpenAdd(CCoinCollObject* pNode, const QString& barCode, QWidget* pOwner)
{
    // Answers false when a sheet was already open, even though that sheet was raised.
    if (RaiseOpenSheet())
        return false;
    auto* pSheet =
        new CCoinFormSheet(m_context(), pNode, false, LoadString(str::kAddNotes), SheetOwner(pOwner));
    // A sheet that could not get its record never reaches ShowSheet, so it is deleted here.
    if (!pSheet->CreateItemSet(barCode, true)) {
        delete pSheet;
        return false;
    }
    return ShowSheet(pSheet);
}

void CNoteSheetOpener::OpenForRecord(CDisplayRecord* pRecord)
{
    if (!pRecord || RaiseOpenSheet())
        return;
    const qint32 noteId = pRecord->GetID();
    QWidget* pOwner = SheetOwner(QApplication::activeWindow());
    auto* pSheet = new CCoinFormSheet(m_context(), nullptr, true, LoadString(str::kNoteProperties), pOwner);
    // The sheet reads the note again by its [ID]: the caller's set may move.
    if (!pSheet->OpenNoteForEdit(noteId)) {
        delete pSheet;
        return;
    }
    ShowSheet(pSheet);
}

bool CNoteSheetOpener::ShowSheet(CCoinFormSheet* pSheet)
{
    // On a failed Create the sheet is deleted and m_pOpen keeps its earlier value.
    pSheet->SetShell(this);
    if (!pSheet->Create()) {
        delete pSheet;
        return false;
    }
    m_pOpen = pSheet;
    // The window that keeps the keyboard stays the one typed into.
    pSheet->setAttribute(Qt::WA_ShowWithoutActivating,
                         KeepsKeyboardWhileOpeningSheets(QApplication::activeWindow()));
    pSheet->show();
    pSheet->raise();
    // The main window's shell is told only after the sheet is visible.
    OnSheetOpened(pSheet);
    return true;
}

void CNoteSheetOpener::BeginListUpdate()
{
    if (m_pShell)
        m_pShell->BeginListUpdate();
}

void CNoteSheetOpener::EndListUpdate()
{
    if (m_pShell)
        m_pShell->EndListUpdate();
}

void CNoteSheetOpener::OnNotesAdded(CCollectionItemsSet& lastNote, int count, bool bSelect)
{
    if (m_pShell)
        m_pShell->OnNotesAdded(lastNote, count, bSelect);
}

void CNoteSheetOpener::OnNoteEdited(CCollectionItemsSet& note)
{
    if (m_pShell)
        m_pShell->OnNoteEdited(note);
}

void CNoteSheetOpener::OnSheetOpened(CCoinFormSheet* pSheet)
{
    if (m_pShell)
        m_pShell->OnSheetOpened(pSheet);
}

void CNoteSheetOpener::OnSheetClosed(CCoinFormSheet* pSheet)
{
    // Only the closing sheet is forgotten.
    if (m_pOpen == pSheet)
        m_pOpen = nullptr;
    if (m_pShell)
        m_pShell->OnSheetClosed(pSheet);
}
