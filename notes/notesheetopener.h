// The note sheet as the rest of the program opens it (INoteSheet and, for
// new notes in a folder, IFolderNoteSheet): one sheet
// at a time - while one is open every opener beeps and brings it to the
// top, never opening a second one or closing the first.
#pragma once

#include "collection/model/folderroutines.h"
#include "data/session/appinterfaces.h"
#include "notes/coinformsheet.h"

#include <QPointer>
#include <functional>

class QWidget;

// Marks a modeless window that takes typed input while it opens sheets (a
// bar-code scanner types into it): a sheet opened or raised while it is the
// active window shows without taking the activation from it, and belongs to
// the window's own owner, so that closing the window leaves the sheet open.
void KeepKeyboardWhileOpeningSheets(QWidget& window);
bool KeepsKeyboardWhileOpeningSheets(const QWidget* window);

class CNoteSheetOpener : public INoteSheet, public IFolderNoteSheet, public INoteSheetShell
{
public:
    // The run a new sheet works on, asked at each opening: the opener may
    // outlive the application object it was made with.
    using ContextSource = std::function<CAppContext&()>;

    // pShell: the main window's side (list updates, registration); may be
    // null.
    explicit CNoteSheetOpener(ContextSource context, INoteSheetShell* pShell = nullptr)
        : m_context(std::move(context)), m_pShell(pShell)
    {
    }
    ~CNoteSheetOpener() override;

    void SetShell(INoteSheetShell* pShell) { m_pShell = pShell; }

    // ---- IFolderNoteSheet
    bool OpenForNewNotes(CCoinCollObject* pNode, QWidget* pOwner) override;
    // ---- INoteSheet
    void OpenForRecord(CDisplayRecord* pRecord) override;
    bool OpenForBarCode(const QString& barCode, QWidget* pOwner) override;

    // The open sheet, null when none.
    CCoinFormSheet* GetOpenSheet() const { return m_pOpen.data(); }
    // Beeps and brings the open sheet to the top; false when none is open.
    bool RaiseOpenSheet();
    // How often an opener met an open sheet.
    int GetRaiseCount() const { return m_nRaised; }

    // ---- INoteSheetShell (the sheet's calls pass on to the shell)
    void BeginListUpdate() override;
    void EndListUpdate() override;
    void OnNotesAdded(CCollectionItemsSet& lastNote, int count, bool bSelect) override;
    void OnNoteEdited(CCollectionItemsSet& note) override;
    void OnSheetOpened(CCoinFormSheet* pSheet) override;
    void OnSheetClosed(CCoinFormSheet* pSheet) override;
    IScannerCommands* GetScanner() override { return m_pShell ? m_pShell->GetScanner() : nullptr; }
    CValuesMgr* GetValueTables() override { return m_pShell ? m_pShell->GetValueTables() : nullptr; }

private:
    bool OpenAdd(CCoinCollObject* pNode, const QString& barCode, QWidget* pOwner);
    // Shows a sheet that has its record and registers it; deletes it and
    // answers false when it cannot be shown.
    bool ShowSheet(CCoinFormSheet* pSheet);

    ContextSource m_context;
    INoteSheetShell* m_pShell = nullptr;
    QPointer<CCoinFormSheet> m_pOpen;
    int m_nRaised = 0;
};
