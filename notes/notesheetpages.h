// The pages of the note sheet after its General page, and what they ask of
// the sheet that holds them. The sheet (coinformsheet.*) builds them through
// CreateNoteSheetPages and talks to them only through INoteSheetPage.
#pragma once

#include <QtGlobal>
#include <vector>

class CAppContext;
class CCoinCollObject;
class CCollectionItemsSet;
class COVPropertyPage;
class IScannerCommands;
class QImage;

// The sheet as its pages see it.
class ICoinSheetHost
{
public:
    virtual ~ICoinSheetHost() = default;

    // The run the sheet's records belong to.
    virtual CAppContext& Context() const = 0;

    // True for "Note Properties" (one stored note), false for "Add Note(s)".
    virtual bool IsEditMode() const = 0;
    // The record every page reads and writes; null until the sheet has one.
    virtual CCollectionItemsSet* GetItemSet() const = 0;
    // Rows added for a note not yet saved; the save road re-parents them and
    // Cancel deletes them.
    virtual void AddNewNotebookItemId(qint32 id) = 0;
    virtual void AddNewAttachmentId(qint32 id) = 0;
    // The scanner the picture page acquires from (null: none).
    virtual IScannerCommands* GetScanner() const { return nullptr; }
};

// What the sheet calls on the pages it did not write itself.
class INoteSheetPage
{
public:
    virtual ~INoteSheetPage() = default;

    // The sheet's record changed (a new record after Apply, or the first).
    virtual void SetItemSet(CCollectionItemsSet* pSet) = 0;
    // The folder the sheet was opened for fills its defaults.
    virtual void ApplyFolderDefaults(const CCoinCollObject* pNode) { Q_UNUSED(pNode); }
    // A scanned picture the page asked for has arrived.
    virtual void SetScannedImage(const QImage& image) { Q_UNUSED(image); }
};

struct NoteSheetPage
{
    COVPropertyPage* pPage = nullptr; // parented by the sheet once added
    INoteSheetPage* pNotePage = nullptr;
};

// The pages after "General", in tab order: "Additional Info",
// "Picture of my Note", "Item Notebook", "Attachments".
std::vector<NoteSheetPage> CreateNoteSheetPages(ICoinSheetHost& host);
