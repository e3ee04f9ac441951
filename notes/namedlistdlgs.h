// The dialogs that add and edit a location or a set: a name and comments.
// Given a record set, the dialog edits the record it stands on in place;
// given a folder node, it opens a set of its own on the node's record; given
// neither, it adds a record to a set of its own, which the caller copies out
// (CopyFrom) after OK.
#pragma once

#include "data/namedlistsets.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class CCoinCollObject;
class CDaoDatabase;
class CLimitedTextEdit;
class QLineEdit;
class QPushButton;

class CNamedListDlg : public QDialog
{
    Q_OBJECT
public:
    struct Form
    {
        int addCaptionId;
        int editCaptionId;
        std::function<std::unique_ptr<CNamedListSet>(CDaoDatabase*)> createSet;
    };

    CNamedListDlg(const Form& form, int captionId, CNamedListSet* pSet, QWidget* parent);
    CNamedListDlg(const Form& form, int captionId, CCoinCollObject* pNode, QWidget* parent);
    ~CNamedListDlg() override;

    // Positions (or creates) the set and starts the edit or the add; false
    // when the record is gone or could not be started (the user is told; the
    // boxes stay empty and OK writes nothing).
    bool OnInitDialog();
    // false: set -> boxes; true: boxes -> set, refusing a name longer than
    // 50 or comments longer than 255 characters with the framework's message.
    bool DoDataExchange(bool bSave);
    // Writes the record and closes with OK; a database error is reported and
    // the dialog stays open.
    void OnOK();

    bool IsAdding() const { return m_nCaptionId != m_form.editCaptionId; }
    bool IsRecordMissing() const { return m_bRecordMissing; }
    CNamedListSet* GetRecordSet() const { return m_pSet; }
    QLineEdit* GetNameEdit() const { return m_pName; }
    CLimitedTextEdit* GetCommentsEdit() const { return m_pComments; }
    QPushButton* GetOkButton() const { return m_pOk; }

    void accept() override { OnOK(); }
    void reject() override;

private:
    void Build();
    bool StartRecord();

    const Form& m_form;
    int m_nCaptionId = 0;
    CNamedListSet* m_pSet = nullptr;
    std::unique_ptr<CNamedListSet> m_pOwnSet;
    CCoinCollObject* m_pNode = nullptr;
    bool m_bRecordMissing = false;
    bool m_bStarted = false;
    QLineEdit* m_pName = nullptr;
    CLimitedTextEdit* m_pComments = nullptr;
    QPushButton* m_pOk = nullptr;
};

class CLocationDlg : public CNamedListDlg
{
public:
    // captionId: 182 "Add Location" or 183 "Location Properties".
    CLocationDlg(int captionId, CLocationsSet* pSet, QWidget* parent = nullptr);
    CLocationDlg(int captionId, CCoinCollObject* pNode, QWidget* parent = nullptr);
    static const Form& LocationForm();
};

class CSetDlg : public CNamedListDlg
{
public:
    // captionId: 179 "Add Set" or 180 "Set Properties".
    CSetDlg(int captionId, CSetsSet* pSet, QWidget* parent = nullptr);
    CSetDlg(int captionId, CCoinCollObject* pNode, QWidget* parent = nullptr);
    static const Form& SetForm();
};
