// The run's selection and what the shell installed for it: the document,
// the window's views, the node model, the note sheet, the reference editor,
// the value tables and the report drivers (data/session/appinterfaces.h), the current
// collection and the tree items to open again. One per application object,
// reached from the context (CAppContext::Run); null where nothing is
// installed (tests, start-up), and the callers then skip the call.
#pragma once

#include <QList>
#include <QtGlobal>

class CDocument;
class CView;
class IAppViews;
class ICollectionModel;
class INoteSheet;
class IReferenceEditor;
class IReportRoutines;
class IValueTables;

class CRunState
{
public:
    // The document, from its OnNewDocument until it goes.
    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* pDoc) { m_pDocument = pDoc; }
    // The document and main window as the data side sees them.
    IAppViews* GetViews() const { return m_pViews; }
    void SetViews(IAppViews* pViews) { m_pViews = pViews; }
    ICollectionModel* GetCollectionModel() const { return m_pCollectionModel; }
    void SetCollectionModel(ICollectionModel* pModel) { m_pCollectionModel = pModel; }
    IReportRoutines* GetReportRoutines() const { return m_pReportRoutines; }
    void SetReportRoutines(IReportRoutines* pRoutines) { m_pReportRoutines = pRoutines; }
    INoteSheet* GetNoteSheet() const { return m_pNoteSheet; }
    void SetNoteSheet(INoteSheet* pSheet) { m_pNoteSheet = pSheet; }
    IReferenceEditor* GetReferenceEditor() const { return m_pReferenceEditor; }
    void SetReferenceEditor(IReferenceEditor* pEditor) { m_pReferenceEditor = pEditor; }
    IValueTables* GetValueTables() const { return m_pValueTables; }
    void SetValueTables(IValueTables* pTables) { m_pValueTables = pTables; }

    // The collection selected in the collections tree; 0 for none.
    qint32 GetCurrentCollectionID() const;
    // The tree items the trees open again when they fill (kept across the
    // trees' rebuilds).
    QList<quint32>& GetExpandCollectionIds() { return m_ExpandCollectionIds; }
    QList<quint32>& GetExpandTypeIds() { return m_ExpandTypeIds; }

    // The report command of a list, forwarded to the main window's report
    // drivers; a command outside the report table does nothing. (A tree's
    // report commands on a node: CCollectionModels.)
    void RunListReportCommand(qint32 commandId, CView* pList);

private:
    CDocument* m_pDocument = nullptr;
    IAppViews* m_pViews = nullptr;
    ICollectionModel* m_pCollectionModel = nullptr;
    INoteSheet* m_pNoteSheet = nullptr;
    IReferenceEditor* m_pReferenceEditor = nullptr;
    IReportRoutines* m_pReportRoutines = nullptr;
    IValueTables* m_pValueTables = nullptr;
    QList<quint32> m_ExpandCollectionIds;
    QList<quint32> m_ExpandTypeIds;
};
