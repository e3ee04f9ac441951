// CVarietySheet: the modal sheet in which a variety of a note type is
// created or edited, on a varieties record set of its own positioned on the
// one variety: its catalogue data, its face and back pictures and its
// attached files. OK stores the record before the sheet closes (a failed
// save keeps it open with the edits); opened for a new variety, Apply
// stores it and starts the next one with the same entries.
#pragma once

#include "catalog/picturepages.h"
#include "catalog/typepages.h"
#include "platform/ui/propertysheet.h"

#include <QList>
#include <QString>
#include <memory>

class CAddCoinPage;
class CAppContext;
class CVarietiesSet;
class QLineEdit;

// "Variety Info" (dialog 5017): 19 catalogue fields of the variety.
class CVarietyInfoPage : public COVPropertyPage
{
    Q_OBJECT
public:
    explicit CVarietyInfoPage(QWidget* parent = nullptr);

    // Stores the pointer; the controls keep what they show.
    void SetRecordset(CVarietiesSet* pSet) { m_pSet = pSet; }
    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

    // The controls from the record, and back.
    void LoadFromRecord();
    void SaveToRecord();
    // The edit of a column ("[FRNum]" ...); null for another name.
    QLineEdit* GetEdit(const QString& column) const;

signals:
    // An entry was typed: the sheet's OK and Apply become available.
    void modified();

private:
    struct Field
    {
        const char* label;
        const char* column;
        QString CVarietiesSet::*member;
        QLineEdit* edit = nullptr;
    };
    CVarietiesSet* m_pSet = nullptr;
    QList<Field> m_fields;
    bool m_bLoaded = false;
};

// "&Images" of the variety.
class CVarietyImagePage : public CPicturePageBase
{
    Q_OBJECT
public:
    explicit CVarietyImagePage(CAppContext& context, IScannerCommands* pScanner = nullptr,
                               QWidget* parent = nullptr);

    void SetRecordset(CVarietiesSet* pSet) { m_pSet = pSet; }
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void ShowCurrentPicture() override;

protected:
    QString TargetPath(int side) override;
    void ClearOwnPicture(int side) override;
    bool ScannerAllowed() const override;

private:
    CVarietiesSet* m_pSet = nullptr;
};

class CVarietySheet;

// "Attachments" of the variety: new ones are recorded by the sheet.
class CVarietyAttachmentsPage : public CAttachmentsPageBase
{
    Q_OBJECT
public:
    CVarietyAttachmentsPage(CVarietySheet* pSheet, const AttachmentsPaneFactory& makePane,
                            QWidget* parent = nullptr);

    void SetRecordset(CVarietiesSet* pSet) { m_pSet = pSet; }
    bool OnSetActive() override;
    void OnNew() override;

protected:
    qint32 GetParentId() const override;

private:
    CVarietySheet* m_pSheet;
    CVarietiesSet* m_pSet = nullptr;
};

class CVarietySheet : public COVPropertySheet
{
    Q_OBJECT
public:
    // pVarietiesPage: the varieties page that opened the sheet, which Apply
    // reloads (null: none). The pages get the scanner and the attachments
    // pane of hooks; the variety is one of context's file.
    CVarietySheet(CAppContext& context, const CatalogHooks& hooks, bool bShowApply, const QString& caption,
                  QWidget* parent = nullptr, int selectPage = 0, CAddCoinPage* pVarietiesPage = nullptr);
    ~CVarietySheet() override;

    // The set on the variety, in Edit; false after a reported error (the
    // sheet must then not be shown).
    bool OpenForEdit(qint32 varietyId);
    // A new variety of the type (0 or -1: of none in particular), with the
    // next variety id; false after a reported error.
    bool OpenForNew(qint32 typeId);
    // Stores the record and stands on it; false after a reported error.
    bool SaveRecord();
    // Gives the attachments made while the sheet was open the parent id.
    void LinkNewAttachments(qint32 parentId);
    void ClearNewAttachments() { m_NewAttachments.clear(); }
    void AddNewAttachmentId(qint32 itemId) { m_NewAttachments.append(itemId); }
    const QList<qint32>& GetNewAttachments() const { return m_NewAttachments; }

    CVarietiesSet* GetRecordset() const { return m_pSet.get(); }
    CVarietyInfoPage* GetInfoPage() const { return m_pInfoPage; }
    CVarietyAttachmentsPage* GetAttachmentsPage() const { return m_pAttachmentsPage; }

    bool CommitOK() override;
    bool DoApply() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HandToPages();

    CAppContext& m_context;
    QList<qint32> m_NewAttachments;
    std::unique_ptr<CVarietiesSet> m_pSet;
    CVarietyImagePage* m_pImagePage = nullptr;
    CVarietyAttachmentsPage* m_pAttachmentsPage = nullptr;
    CVarietyInfoPage* m_pInfoPage = nullptr;
    bool m_bShowApply = false;
    bool m_bNew = false;
    CAddCoinPage* m_pVarietiesPage = nullptr;
};
