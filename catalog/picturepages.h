// The picture pages of the catalogue: the images page of a type (face and
// back of the type itself) and the varieties page ("Notes": the type's
// varieties and the pictures of the selected one), with the picture panel
// they share with the variety sheet's images page. Pictures are written at
// once as JPEG files named after the record whenever the user browses,
// pastes, drops or scans one; they are not part of OK or Cancel.
#pragma once

#include "catalog/cataloghooks.h"
#include "images/scanner.h"
#include "platform/ui/pastetimer.h"
#include "platform/ui/propertysheet.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class CAddTypeDlg;
class CAppContext;
class CScanStatic;
class CTypesSet;
class CVarietiesSet;
class CYearsListCtrl;
class QCheckBox;
class QPushButton;
class QTabBar;

// The picture panel: Face/Back tabs, the picture control, the scanner,
// Browse..., Paste, Copy and Clear Bitmap.
class CPicturePageBase : public COVPropertyPage, public IScannedImageReceiver
{
    Q_OBJECT
public:
    // Acquires from pScanner (none: the scanner buttons stay grey); the
    // pictures are those of context's file.
    CPicturePageBase(CAppContext& context, const QString& caption, IScannerCommands* pScanner,
                     QWidget* parent = nullptr);
    ~CPicturePageBase() override;

    bool OnSetActive() override;
    bool OnKillActive() override;

    // 0 face, 1 back: the selected tab.
    int GetSide() const;
    void SetSide(int side);
    CScanStatic* GetPicture() const { return m_pPicture; }
    QTabBar* GetTabs() const { return m_pTabs; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }
    QPushButton* GetClearButton() const { return m_pClear; }
    QPushButton* GetCopyButton() const { return m_pCopy; }

    void OnBrowse();
    void OnPaste();
    void OnCopy();
    void OnClearBitmap();
    void OnAcquire();
    void OnSelectSource();
    // The first dropped file is in the control already: it is written like
    // a browsed one.
    void OnFilesDropped();
    // A scanned picture (a packed DIB): shown, and written to the record's
    // picture of the side when the page has a record.
    void SetScannedImage(const QByteArray& packedDib) override;

    // The picture of the side shown again from its file.
    virtual void ShowCurrentPicture() = 0;

protected:
    // The file a new picture of the side goes to; empty when the page has
    // no record to name it after (the picture is then only shown).
    virtual QString TargetPath(int side) = 0;
    // Deletes the record's own picture of the side.
    virtual void ClearOwnPicture(int side) = 0;
    // After a picture was written to path.
    virtual void PictureWritten(const QString& path) {}
    // Whether the scanner buttons may be used on this page.
    virtual bool ScannerAllowed() const { return true; }
    // Enables Acquire Image... (source manager open) and Select Source....
    void UpdateScannerButtons();
    // Writes what the control shows to the side's target; true when written.
    bool WriteShownPicture();
    CAppContext& m_context;

    QTabBar* m_pTabs = nullptr;
    CScanStatic* m_pPicture = nullptr;
    QPushButton* m_pAcquire = nullptr;
    QPushButton* m_pSelectSource = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pPaste = nullptr;
    QPushButton* m_pCopy = nullptr;
    QPushButton* m_pClear = nullptr;
    QCheckBox* m_pShrink = nullptr;
    QWidget* m_pPanel = nullptr;
    std::unique_ptr<CPasteTimer> m_pPasteTimer;

private:
    IScannerCommands* m_pScanner = nullptr;
};

// "&Images" of a type (dialog 360).
class CScanTypePage : public CPicturePageBase
{
    Q_OBJECT
public:
    explicit CScanTypePage(CAppContext& context, IScannerCommands* pScanner = nullptr,
                           QWidget* parent = nullptr);

    void SetTypeSet(CTypesSet* pSet) { m_pSet = pSet; }
    void SetManager(CAddTypeDlg* pManager) { m_pManager = pManager; }
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void ShowCurrentPicture() override;

protected:
    QString TargetPath(int side) override;
    void ClearOwnPicture(int side) override;
    bool ScannerAllowed() const override;

private:
    CTypesSet* m_pSet = nullptr;
    CAddTypeDlg* m_pManager = nullptr;
};

// "Notes" (dialog 359): the type's varieties.
class CAddCoinPage : public CPicturePageBase
{
    Q_OBJECT
public:
    // The variety sheets the page opens get the same hooks.
    explicit CAddCoinPage(CAppContext& context, CatalogHooks hooks = {}, QWidget* parent = nullptr);
    ~CAddCoinPage() override;

    void SetManager(CAddTypeDlg* pManager) { m_pManager = pManager; }
    // Stores the set and shows its type's varieties.
    void SetTypeSet(CTypesSet* pSet);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void ShowCurrentPicture() override;
    void SetScannedImage(const QByteArray& packedDib) override;

    // The list again: the type's columns and varieties, the first selected.
    void ReloadVarieties();
    CYearsListCtrl* GetList() const { return m_pList; }
    QPushButton* GetNewButton() const { return m_pNew; }
    QPushButton* GetEditButton() const { return m_pEdit; }
    QPushButton* GetRemoveButton() const { return m_pRemove; }

    void OnNew();
    void OnEdit();
    // Asks (naming the varieties and the notes that go with them), then
    // deletes the selected varieties.
    void OnRemove();
    void OnUseAbove();
    void OnUseBelow();
    // The list's selection changed: picture and buttons follow.
    void OnItemChanged();
    // The variety sheet saved a variety with Apply: the list shows it.
    void OnVarietyApplied(qint32 typeId, qint32 varietyId);

protected:
    QString TargetPath(int side) override;
    void ClearOwnPicture(int side) override;
    void PictureWritten(const QString& path) override;

private:
    void UpdateButtons();
    // The text of the remove question for the selected rows.
    QString RemoveQuestion(const QList<qint32>& ids);

    CatalogHooks m_hooks;
    CTypesSet* m_pSet = nullptr;
    CAddTypeDlg* m_pManager = nullptr;
    CYearsListCtrl* m_pList = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pAbove = nullptr;
    QPushButton* m_pBelow = nullptr;
};
