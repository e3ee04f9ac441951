// CCoinFormSheet: the modeless sheet in which notes are added ("Add
// Note(s)") or one note is edited ("Note Properties"). It owns its notes
// record set in both modes - an edited note is opened again by its [ID], so
// a list that re-sorts or moves meanwhile cannot move the sheet's record -
// the ids of the notebook items and attachments added for a note not yet
// saved, and its own copy of the folder it was opened for. The General page
// (coin1page.h) is its first page and owns the save road; the later pages
// come from CreateNoteSheetPages.
#pragma once

#include "notes/notesheetpages.h"
#include "platform/ui/propertysheet.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class CCoin1Page;
class CAppContext;
class CCoinCollObject;
class CCollectionItemsSet;
class CValuesMgr;
class CCoinFormSheet;
class QImage;

// What the sheet asks of the main window and its document; the shell
// installs one. Every member may be left as it is.
class INoteSheetShell
{
public:
    virtual ~INoteSheetShell() = default;

    // Brackets the save of several notes: the notes list stops redrawing.
    virtual void BeginListUpdate() {}
    virtual void EndListUpdate() {}
    // count notes were added, the set stands on the last: what shows its
    // collection hears of them; bSelect: show its folder and select its row.
    virtual void OnNotesAdded(CCollectionItemsSet& lastNote, int count, bool bSelect)
    {
        Q_UNUSED(lastNote);
        Q_UNUSED(count);
        Q_UNUSED(bSelect);
    }
    // The note of an edit sheet was written: the list shows it again.
    virtual void OnNoteEdited(CCollectionItemsSet& note) { Q_UNUSED(note); }
    // A sheet was shown: the main window keeps it as the open note sheet.
    virtual void OnSheetOpened(CCoinFormSheet* pSheet) { Q_UNUSED(pSheet); }
    // The sheet's window is going away; the shell forgets this sheet only.
    virtual void OnSheetClosed(CCoinFormSheet* pSheet) { Q_UNUSED(pSheet); }
    // The main window's scanner, for the picture page (null: none).
    virtual IScannerCommands* GetScanner() { return nullptr; }
    // The value tables the General page prices from (null: none).
    virtual CValuesMgr* GetValueTables() { return nullptr; }
};

// The sheet's own copy of the folder it was opened for: tree refills delete
// nodes, the sheet keeps what it needs of one.
struct NoteSheetFolder
{
    enum Kind { kNone, kCountry, kDenomination, kType, kOther };
    Kind kind = kNone;
    qint32 id = -1;
    QString caption;
    QString keyText;
    QString country;
    QString denomination;

    static NoteSheetFolder From(const CCoinCollObject* pNode);
};

class CCoinFormSheet : public COVPropertySheet, public ICoinSheetHost
{
    Q_OBJECT
public:
    // Placement of the sheet between openings (section, value).
    static constexpr const char* kPlacementSection = "AddNoteDlg";
    static constexpr const char* kPlacementValue = "WP";

    // pNode: the folder of an add (read now, never kept); caption: "Add
    // Note(s)" or "Note Properties".
    CCoinFormSheet(CAppContext& context, const CCoinCollObject* pNode, bool bEdit, const QString& caption,
                   QWidget* parent = nullptr, int startPage = 0);
    ~CCoinFormSheet() override;

    // ---- the record
    // Add mode: opens the sheet's set and starts a new note carrying the bar
    // code ([Want] and [Sell] false). Null after a reported error.
    CCollectionItemsSet* CreateItemSet(const QString& barCode, bool bStartNew);
    // Edit mode: opens the sheet's set on the note with that [ID] and starts
    // editing it, its pictures loaded. False after a reported error or when
    // the note is gone.
    bool OpenNoteForEdit(qint32 noteId);
    // Every page is told the sheet's record (after a new record started).
    void NotifyRecordChanged();
    // Builds the pages, fills them and restores the placement; false when
    // the sheet has no record (nothing may be shown then).
    bool Create();

    // ---- ICoinSheetHost
    CAppContext& Context() const override { return m_context; }
    bool IsEditMode() const override { return m_bEdit; }
    CCollectionItemsSet* GetItemSet() const override { return m_pSet.get(); }
    void AddNewNotebookItemId(qint32 id) override { m_newNotebookItems.append(id); }
    void AddNewAttachmentId(qint32 id) override { m_newAttachments.append(id); }
    IScannerCommands* GetScanner() const override { return m_pShell ? m_pShell->GetScanner() : nullptr; }

    void ClearNewNotebookItemIds() { m_newNotebookItems.clear(); }
    void ClearNewAttachmentIds() { m_newAttachments.clear(); }
    // Gives the rows added so far the note's [ID]; throws a database error
    // (the save road runs them inside its transaction).
    void ReparentNotebookItems(qint32 noteId);
    void ReparentAttachments(qint32 noteId);
    // Deletes the notebook items and attachments recorded for the note not
    // yet saved (Cancel, close); reported errors leave the rest.
    void DeleteUnsavedChildren();

    // After a save in add mode: the General page is ready for the next note.
    void PrepareNextNote();
    // A scanned picture: to the active later page that takes it.
    void SetScannedImage(const QImage& image);

    // ---- parts
    CCoin1Page* GetGeneralPage() const { return m_pGeneral; }
    const std::vector<NoteSheetPage>& GetLaterPages() const { return m_laterPages; }
    QString GetBarCode() const { return m_strBarCode; }
    const NoteSheetFolder& GetFolder() const { return m_folder; }
    void SetShell(INoteSheetShell* pShell) { m_pShell = pShell; }
    INoteSheetShell* GetShell() const { return m_pShell; }
    // OK (and Apply in add mode) follow this.
    void EnableOkApply(bool bEnable);
    bool IsOkEnabled() const;
    bool IsApplyEnabled() const;
    // The Cancel button's text ("Cancel", then "Close" after a save).
    QString GetCancelText() const;
    void SetCancelToClose();

    // ---- commands
    void DoOK() override;
    bool DoApply() override;
    bool CommitOK() override;
    void reject() override;
    void done(int result) override;
    // The guide's page of adding or of editing a note.
    void DoHelp() override;
    void DoPageHelp(int pageIndex) override;

private:
    CAppContext& m_context;
    void SavePlacement();
    void RestorePlacement();

    bool m_bEdit = false;
    std::unique_ptr<CCollectionItemsSet> m_pSet;
    CCoin1Page* m_pGeneral = nullptr;
    std::vector<NoteSheetPage> m_laterPages;
    QString m_strBarCode;
    QList<qint32> m_newNotebookItems;
    QList<qint32> m_newAttachments;
    NoteSheetFolder m_folder;
    INoteSheetShell* m_pShell = nullptr;
    // The folder node until Create hands it to the pages; never kept after.
    const CCoinCollObject* m_pOpeningNode = nullptr;
    bool m_bCreated = false;
    bool m_bClosing = false;
};
