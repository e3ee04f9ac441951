// The road from the reference record sets (data/) to their dialogs, and the
// entry points of the commands that add or edit a reference record.
//
// The shell owns one editor on its context and installs it on the run state
// (CRunState::SetReferenceEditor) at start-up; EditRecord of
// the customers, dealers, grading services, locations and sets then opens
// their dialogs. Each list's description (data/session/referencetables.h) names its
// dialog and captions.
// The main window's Add commands call AddReferenceRecord, the View By tree's
// Properties EditReferenceNode.
#pragma once

#include "data/session/appinterfaces.h"
#include "data/session/referencetables.h"

#include <memory>

class CAppContext;
class CCoinCollObject;
class CDisplayRecord;
class QWidget;

class CReferenceEditor : public IReferenceEditor
{
public:
    explicit CReferenceEditor(CAppContext& context) : m_context(context) {}

    // Opens the dialog of the record's list on the set, modally, owned by
    // the active window; false for a record of no reference list or after Cancel.
    bool EditReference(CDisplayRecord& record) override;

private:
    CAppContext& m_context;
};

// The Add command of a list (cmd::ID_ADD_CUSTOMER, ID_ADD_DEALER,
// ID_ADD_GRADING_SERVICE, ID_ADD_LOCATION, ID_ADD_SET): the dialog with
// the add caption and no record. After OK, a detached copy of the new record
// (CReferenceSet::DetachedCopy) for the list to show; null after Cancel.
std::unique_ptr<CDisplayRecord> AddReferenceRecord(CAppContext& context, ReferenceTable table,
                                                   QWidget* parent);

// Properties of a View By folder of one entry (CCustomer, CDealer,
// CGradingService, CLocation, CSet): the edit dialog on the node's record.
// True after OK.
bool EditReferenceNode(CAppContext& context, CCoinCollObject* pNode, QWidget* parent);
