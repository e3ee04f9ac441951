// "Item Notebook" and "Attachments" of the note sheet: the note's notebook
// entries with their total cost, and the files and addresses attached to
// it. Rows are written at once by their dialogs; rows added while the note
// is not saved yet are told to the sheet, which gives them the note's [ID]
// when it is saved and deletes them when it is cancelled.
#pragma once

#include "notes/notesheetpages.h"
#include "platform/ui/propertysheet.h"

#include <QtGlobal>

class CAttachmentsList;
class CNotebookItemList;
class QLabel;
class QPushButton;

class CItemNotebookPage : public COVPropertyPage, public INoteSheetPage
{
    Q_OBJECT
public:
    explicit CItemNotebookPage(ICoinSheetHost& host, QWidget* parent = nullptr);
    ~CItemNotebookPage() override;

    void SetItemSet(CCollectionItemsSet* pSet) override;

    bool OnInitDialog() override;
    // Edit mode: the note's entries are read again.
    bool OnSetActive() override;
    // The rows go (after Apply the next note starts with none).
    void OnOK() override;

    void OnAdd();
    void OnEdit();
    // Deletes the selected entries without a question, stopping at one that
    // is gone or cannot be deleted.
    void OnDelete();
    void UpdateButtons();
    // The sum of the rows' costs; "----" when a row has no cost.
    void UpdateTotal();

    CNotebookItemList* GetList() const { return m_pList; }
    QPushButton* GetAddButton() const { return m_pAdd; }
    QPushButton* GetEditButton() const { return m_pEdit; }
    QPushButton* GetDeleteButton() const { return m_pDelete; }
    QLabel* GetTotalText() const { return m_pTotal; }

private:
    qint32 NoteId() const;
    bool IsNewNote() const;

    ICoinSheetHost& m_host;
    CCollectionItemsSet* m_pSet = nullptr;
    CNotebookItemList* m_pList = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pDelete = nullptr;
    QLabel* m_pTotal = nullptr;
};

class CAttachmentsPage : public COVPropertyPage, public INoteSheetPage
{
    Q_OBJECT
public:
    explicit CAttachmentsPage(ICoinSheetHost& host, QWidget* parent = nullptr);
    ~CAttachmentsPage() override;

    void SetItemSet(CCollectionItemsSet* pSet) override;

    bool OnInitDialog() override;
    // Edit mode: the note's attachments are read again; both modes: new
    // rows (dropped files too) belong to the note.
    bool OnSetActive() override;
    void OnOK() override;

    void OnNew();
    void OnEdit();
    void OnDelete();
    // The selected attachment in the desktop's program; a program file is
    // never run (its path is shown).
    void OnOpen();
    void UpdateButtons();

    CAttachmentsList* GetList() const { return m_pList; }
    QPushButton* GetNewButton() const { return m_pNew; }
    QPushButton* GetEditButton() const { return m_pEdit; }
    QPushButton* GetDeleteButton() const { return m_pDelete; }
    QPushButton* GetOpenButton() const { return m_pOpen; }

private:
    qint32 NoteId() const;
    bool IsNewNote() const;

    ICoinSheetHost& m_host;
    CCollectionItemsSet* m_pSet = nullptr;
    CAttachmentsList* m_pList = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pOpen = nullptr;
};
