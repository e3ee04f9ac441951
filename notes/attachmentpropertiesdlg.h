// The dialog in which one attachment is added or edited: a description, the
// file or web address, and comments. Given a record (positioned with
// CAttachmentsSet::FindItem), it edits it; without one it starts a new row of
// its own. OK puts the values into the record, which stays open in its add or
// edit for the caller to store (Update) once it has set the type.
#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <memory>

class CAppContext;
class CAttachmentsSet;
class CLimitedTextEdit;
class QLineEdit;
class QPushButton;

class CAttachmentPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAttachmentPropertiesDlg(CAppContext& context, QWidget* parent = nullptr);
    ~CAttachmentPropertiesDlg() override;

    // 2 "Add an Attachment" for New, 4 "Attachment Properties" for Edit.
    void SetCaptionID(int captionId) { m_nCaptionId = captionId; }
    // The parent id OK stores.
    void SetParentItemId(qint32 parentId) { m_nParentId = parentId; }
    // The record to edit; none: a new attachment.
    void SetItemSet(CAttachmentsSet* pSet) { m_pSet = pSet; }
    // The record the dialog works on (its own for a new attachment, which
    // stays the dialog's).
    CAttachmentsSet* GetItemSet() const { return m_pSet; }

    // Runs the start (caption, record, boxes) the first time the dialog shows.
    bool OnInitDialog();
    // "...": a file chosen fills the path, and the description when empty.
    void OnBrowse();
    void UpdateOk();
    void OnOK();

    QLineEdit* GetDescriptionEdit() const { return m_pDescription; }
    QLineEdit* GetPathEdit() const { return m_pPath; }
    CLimitedTextEdit* GetCommentsEdit() const { return m_pComments; }
    QPushButton* GetOkButton() const { return m_pOk; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }

    int exec() override;
    void accept() override { OnOK(); }
    void reject() override;

private:
    int m_nCaptionId = 2;
    qint32 m_nParentId = 0;
    CAttachmentsSet* m_pSet = nullptr;
    std::unique_ptr<CAttachmentsSet> m_pOwnSet;
    CAppContext& m_context;
    bool m_bStarted = false;
    bool m_bInitialized = false;
    QLineEdit* m_pDescription = nullptr;
    QLineEdit* m_pPath = nullptr;
    CLimitedTextEdit* m_pComments = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pOk = nullptr;
};
