// What the dialogs that add and edit a reference record (a contact, a
// location, a set) share. Given a record set, the dialog edits the record it
// stands on in place; given a folder node, it opens a set of its own on the
// node's record; given neither, it adds a record to a set of its own, which
// the caller copies out (CopyFrom) after OK. OK writes the record and leaves
// the set on it.
#pragma once

#include "data/records/referenceset.h"

#include <QDialog>
#include <QList>
#include <memory>

class CAppContext;
class CCoinCollObject;
class QDialogButtonBox;
class QPushButton;
class QWidget;

class CReferenceDlg : public QDialog
{
    Q_OBJECT
public:
    ~CReferenceDlg() override;

    // Positions (or creates) the set and starts the edit or the add; false
    // when the record is gone or the set could not be started: the user is
    // told, the boxes stay empty and OK stays off.
    bool OnInitDialog();
    // false: set -> boxes; true: boxes -> set, false when a box is refused.
    virtual bool DoDataExchange(bool bSave) = 0;
    // Writes the record and closes with OK; a database error is reported and
    // the dialog stays open with the user's input.
    void OnOK();

    bool IsAdding() const { return m_nCaptionId != m_nEditCaptionId; }
    bool IsRecordMissing() const { return m_bRecordMissing; }
    QPushButton* GetOkButton() const { return m_pOk; }
    // The set the dialog works on: the given one or its own (which stays the
    // dialog's; callers copy a new record out with DetachedCopy).
    CReferenceSet* Set() const { return m_pSet; }

    void accept() override { OnOK(); }
    void reject() override;

protected:
    // The derived dialog builds its boxes, adds MakeButtons() and then calls
    // OnInitDialog() from its own constructor. The list's edit caption tells
    // an edit from an add; without a set the dialog makes one of the list's.
    CReferenceDlg(CAppContext& context, int captionId, ReferenceTable table, CReferenceSet* pSet,
                  CCoinCollObject* pNode, QWidget* parent);

    // OK and Cancel, wired to OnOK and reject.
    QDialogButtonBox* MakeButtons();
    // The boxes switched off when there is no record to edit.
    virtual QList<QWidget*> Boxes() const = 0;
    // Buttons that follow the boxes' texts; called after the boxes are filled.
    virtual void UpdateButtons() {}
    // Whether an add or edit is under way (OK still to come).
    bool IsStarted() const { return m_bStarted; }

private:
    bool StartRecord();

    CAppContext& m_context;
    int m_nCaptionId = 0;
    int m_nEditCaptionId = 0;
    ReferenceTable m_table;
    CReferenceSet* m_pSet = nullptr;
    std::unique_ptr<CReferenceSet> m_pOwnSet;
    CCoinCollObject* m_pNode = nullptr;
    bool m_bRecordMissing = false;
    bool m_bStarted = false;
    QPushButton* m_pOk = nullptr;
};
