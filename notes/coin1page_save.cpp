// The save road of the note sheet: one note per selected variety (one note
// when editing), written with their children's re-parenting in one
// transaction; the pictures follow once it is committed. A failure writes
// nothing and leaves the sheet with what it shows, ready for another try.
#include "catalog/addtypestree.h"
#include "catalog/valuesmgr.h"
#include "catalog/yearslistctrl.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "data/statements/scopedtransaction.h"
#include "notes/coin1page.h"
#include "notes/coinformsheet.h"
#include "platform/core/settings.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "res/grades.h"

#include <QSpinBox>

namespace {

// Starts the next new note of the set with the values of a detached copy
// (the fields of every page), keeping the [ID] the new record was given.
void StartNoteLike(CCollectionItemsSet& set, const CCollectionItemsSet& values)
{
    set.AddNew();
    const qint32 id = set.m_ID;
    set.CopyValues(values);
    set.m_ID = id;
}

// The grade of the scale a condition names, case ignored ("Fair" is
// "FAIR"); empty when it names none.
QString ScaleGrade(const QString& condition)
{
    const QString text = condition.trimmed();
    for (int i = 0; i < grades::kCount; ++i) {
        const QString grade = grades::Name(i);
        if (grade.compare(text, Qt::CaseInsensitive) == 0)
            return grade;
    }
    return {};
}

// The legacy picture blocks are written back as they stand, an empty one
// as NULL.
void MarkLegacyPictures(CCollectionItemsSet& set)
{
    for (QByteArray* pBlock : {&set.m_Bitmap, &set.m_Bitmap2}) {
        set.SetFieldNull(pBlock, pBlock->isEmpty());
        set.SetFieldDirty(pBlock);
    }
}

// Adds the type to the in-memory folders of a collection.
void AddTypeToCollection(CAppContext& context, qint32 collectionId, qint32 typeId)
{
    CCollectionMgr* pMgr = CCollectionModels::Of(context).Manager();
    if (!pMgr)
        return;
    for (CCollection* pCollection : pMgr->GetCollections()) {
        if (pCollection && pCollection->GetID() == collectionId) {
            pCollection->AddTypeById(typeId);
            return;
        }
    }
}

} // namespace

bool CCoin1Page::SaveNotes()
{
    CCollectionItemsSet* pSet = m_pSet;
    CDaoDatabase* pDb = m_context.Database();
    if (!m_pSheet || !pSet || !pDb || !pSet->IsOpen())
        return false;
    const CCoinCollObject* pType = m_pTree->GetSelectedType();
    if (!pType) {
        AfxMessageBox(QStringLiteral("Please select a Note type"), MB_OK);
        m_pSheet->SetActivePage(0);
        m_pTree->setFocus();
        return false;
    }
    const QList<qint32> varieties = GetSelectedVarietyIds();
    if (varieties.isEmpty()) {
        AfxMessageBox(QStringLiteral("Please select a variety of the Note type"), MB_OK);
        m_pSheet->SetActivePage(0);
        m_pVarieties->setFocus();
        return false;
    }
    if (!SaveToRecord())
        return false;

    CWaitCursor wait;
    const bool bAdd = !m_pSheet->IsEditMode();
    const qint32 typeId = pType->GetID();
    const qint32 oldTypeId = pSet->m_TypeID;
    const qint32 collectionId =
        bAdd ? m_context.DataServices().GetTargetCollectionID() : pSet->m_CollectionId;
    CValueTable* pValueTable = GetValueTable();
    // What every page put into the record: the further notes carry it too.
    CCollectionItemsSet values(m_context, nullptr);
    values.CopyValues(*pSet);
    const bool bTypedValue = pSet->m_Current_Value.GetStatus() == COleCurrency::valid;
    const int count = bAdd ? int(varieties.size()) : 1;
    INoteSheetShell* pShell = m_pSheet->GetShell();
    if (bAdd && pShell)
        pShell->BeginListUpdate();

    qint32 firstId = 0;
    const bool written = ReportFailures(DaoReport::Own, false, [&] {
        services::ScopedTransaction transaction(*pDb);
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                StartNoteLike(*pSet, values);
                pSet->m_UserValue = false;
            }
            pSet->m_VarietyID = varieties.at(i);
            // A typed value is the first note's; the others take their price.
            if (i > 0 || !bTypedValue) {
                COleCurrency price;
                CValuesMgr* pValues = pShell ? pShell->GetValueTables() : nullptr;
                if (pValueTable && pValues &&
                    pValues->LookupGradeValue(pSet->m_VarietyID, ScaleGrade(pSet->m_Grade), pValueTable,
                                              price)) {
                    pSet->m_Current_Value = price;
                } else {
                    pSet->m_Current_Value = COleCurrency();
                    pSet->m_Current_Value.SetStatus(COleCurrency::null);
                }
            }
            pSet->m_TypeID = typeId;
            if (bAdd)
                pSet->m_CollectionId = collectionId;
            MarkLegacyPictures(*pSet);
            pSet->Update();
            pSet->SetBookmark(pSet->GetLastModifiedBookmark());
            if (i == 0) {
                firstId = pSet->m_ID;
                m_pSheet->ReparentNotebookItems(firstId);
                m_pSheet->ReparentAttachments(firstId);
            }
        }
        transaction.Commit();
        return true;
    });

    if (!written) {
        // Nothing was written: the sheet keeps a pending record with what
        // the pages hold, and the recorded children stay recorded.
        RunReported(DaoReport::Own, [&] {
            if (pSet->GetEditMode() != dbEditNone)
                pSet->CancelUpdate();
            if (bAdd) {
                StartNoteLike(*pSet, values);
            } else {
                pSet->Edit();
                pSet->CopyValues(values);
            }
        });
        if (bAdd && pShell)
            pShell->EndListUpdate();
        return false;
    }

    m_pSheet->ClearNewNotebookItemIds();
    m_pSheet->ClearNewAttachmentIds();
    // The pictures belong to the first note; written once the notes are.
    const qint32 lastId = pSet->m_ID;
    pSet->m_ID = firstId;
    QString pictureFailure;
    if (!pSet->SaveImages(&pictureFailure))
        AfxMessageBox(pictureFailure, MB_OK | MB_ICONEXCLAMATION);
    pSet->m_ID = lastId;

    if (bAdd) {
        // The shell tells the views, the collections tree among them.
        if (pShell)
            pShell->OnNotesAdded(*pSet, count, count == 1);
        Settings::WriteProfileInt(QString(), QString::fromLatin1(kLastTypeSetting), typeId);
        m_pSheet->PrepareNextNote();
        m_pSheet->SetCancelToClose();
        if (pShell)
            pShell->EndListUpdate();
        const bool started = ReportFailures(DaoReport::Own, false, [&] {
            pSet->AddNew();
            pSet->m_Want = false;
            pSet->m_Sell = false;
            return true;
        });
        for (int slot = 1; slot <= CDisplayRecord::kImageSlots; ++slot)
            pSet->SetImage(slot, nullptr, false);
        m_pSheet->NotifyRecordChanged();
        return started;
    }

    // A note moved to another type shows in its own collection's folders.
    if (typeId != oldTypeId)
        AddTypeToCollection(m_context, pSet->m_CollectionId, typeId);
    if (pShell)
        pShell->OnNoteEdited(*pSet);
    return true;
}
