// CAddTypeDlg: the Types and Varieties Manager, a modeless window in which
// the collector keeps the catalogue: new note types, changes to types, their
// varieties, columns, grades, pictures and attachments, and the removal of
// types, denominations or countries. The catalogue tree on the left picks
// the type; the type's pages on the right edit it, all on one CTypesSet.
//
// States of the edited type: new and incomplete (only "Type Info" shown),
// new and complete (every page shown, not yet in the tree), saved (in the
// tree, the current type node, its row in Edit). A new type is written when
// the Type Info page is left, another type is picked, on New... and on OK.
// The views hear of it: a removal deletes notes (kHintNotesChanged at once),
// and the types edited are named when the manager closes (kHintTypeChanged).
#pragma once

#include "catalog/cataloghooks.h"
#include "images/scanner.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class CAddCoinPage;
class CAppContext;
class CAddDlgTypesTree;
class CAddTypePage;
class CCoinCollObject;
class COVPropertyPage;
class COVPropertySheet;
class CScanTypePage;
class CType;
class CTypeAttachmentsPage;
class CTypeFieldsPage;
class CTypeGradesPage;
class CTypesSet;
class QPushButton;
class QTreeWidgetItem;

class CAddTypeDlg : public QDialog, public IScannedImageReceiver
{
    Q_OBJECT
public:
    // The manager of the context's catalogue; the pages get the scanner and
    // the attachments pane of hooks.
    explicit CAddTypeDlg(CAppContext& context, CatalogHooks hooks = {}, QWidget* parent = nullptr);
    ~CAddTypeDlg() override;

    // Called once the manager has gone (OK or Cancel); the main window
    // forgets it and reloads the catalogue. Without one the manager reloads
    // the catalogue itself.
    void SetClosedHandler(std::function<void()> handler) { m_onClosed = std::move(handler); }

    // ---- the type being edited
    // Saves it (see addtypedlg.cpp); false when saving is not allowed now,
    // the type is incomplete, or after a reported error.
    bool SaveType(CAddTypePage* pPage, bool bClear);
    // Inserts a new, complete type that is not in the tree yet.
    bool CommitNewType(CAddTypePage* pPage);
    // The set on that type, in Edit; the shown pages refresh from it.
    void LoadTypeIntoPages(qint32 typeId);
    // str::kTypesManager, then " - " and the type's name when given.
    void SetTitle(const CTypesSet* pRecord);
    bool IsTypeComplete() const;
    // Whether what a save would write is complete: the pending record, or,
    // with none pending and no current type, the page's texts a fresh
    // record would take (none without a page).
    bool IsTypeToSaveComplete(const CAddTypePage* pPage) const;
    bool HasCurrentType() const { return m_pCurrentType != nullptr; }
    CCoinCollObject* GetCurrentType() const { return m_pCurrentType; }
    // Adds (or takes out) the five pages after "Type Info".
    void ShowTypePages();
    void HideTypePages();
    // A scanned picture for the images page or the varieties page when one
    // of them is active; dropped otherwise.
    void SetScannedImage(const QByteArray& packedDib) override;

    // ---- commands
    void OnNew();
    void OnRemove();
    void OnOK();
    void OnCancel();
    // The tree's selection changed (as the user selects an item).
    void OnSelectionChanged(QTreeWidgetItem* item);

    // ---- parts
    CAppContext& Context() const { return m_context; }
    CAddDlgTypesTree* GetTree() const { return m_pTree; }
    COVPropertySheet* GetSheet() const { return m_pSheet; }
    QPushButton* GetRemoveButton() const { return m_pRemove; }
    QPushButton* GetNewButton() const { return m_pNew; }
    CAddTypePage* GetInfoPage() const { return m_pInfoPage; }
    CAddCoinPage* GetVarietiesPage() const { return m_pVarietiesPage; }
    CTypeFieldsPage* GetFieldsPage() const { return m_pFieldsPage; }
    CTypeGradesPage* GetGradesPage() const { return m_pGradesPage; }
    CTypeAttachmentsPage* GetAttachmentsPage() const { return m_pAttachmentsPage; }
    // Whether the last initialisation ran through.
    bool IsInitialised() const { return m_bInitialised; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool Initialise();
    // A fresh record for a new type: AddedByUser, the catalogue list's
    // columns and a new TypeID; false after a reported error.
    bool StartNewRecord();
    // New... without touching the tree: saves the edited type, then a fresh
    // record on an empty, lone Type Info page.
    void StartNewType(bool bClearTreeSelection);
    // Puts a newly stored type into the tree, selected; its node (null when
    // the tree cannot show it).
    CCoinCollObject* AddToTree(const CTypesSet& row);
    // The current type node is forgotten and the page emptied.
    void ForgetCurrentType();
    void Finish();
    // Runs with the tree's own selection changes ignored.
    template <class Body> void WithoutSelectionHandling(Body&& body);

    std::unique_ptr<CTypesSet> m_pSet;
    CAddDlgTypesTree* m_pTree = nullptr;
    COVPropertySheet* m_pSheet = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pRemove = nullptr;
    CAddTypePage* m_pInfoPage = nullptr;
    CAddCoinPage* m_pVarietiesPage = nullptr;
    CTypeFieldsPage* m_pFieldsPage = nullptr;
    CScanTypePage* m_pImagesPage = nullptr;
    CTypeGradesPage* m_pGradesPage = nullptr;
    CTypeAttachmentsPage* m_pAttachmentsPage = nullptr;
    CCoinCollObject* m_pCurrentType = nullptr;
    CAppContext& m_context;
    bool m_bHandleSelection = true;
    bool m_bSavingAllowed = true;
    bool m_bInitialised = false;
    bool m_bFinished = false;
    // The types shown in the pages (and maybe changed there): the views read
    // their texts again when the manager closes.
    QSet<qint32> m_editedTypes;
    std::function<void()> m_onClosed;
};
