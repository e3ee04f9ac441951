// "View By" folders of the reference lists: dealers, customers, sets,
// grading services and locations. The branch's own node (id -1) is the
// list's "all" folder and shows the entries; a node per entry shows the notes
// that refer to it. The five classes differ only in their list: its
// description (data/session/referencetables.h) and the few texts of the folders here.
#pragma once

#include "collection/model/coincollobject.h"
#include "data/session/referencetables.h"

#include <QString>
#include <QStringList>

class CCustomersSet;
class CDealersSet;
class CGradingServicesSet;
class CLocationsSet;
class CSetsSet;

// What the folders of one reference list add to its description.
struct ReferenceListInfo
{
    const ReferenceDescription& list;
    qint32 allKind;         // list kind of the "all" folder
    const char* allColumns; // columns of the entry list export
};

class CReferenceNode : public CCoinCollObject
{
    DECLARE_DYNAMIC(CReferenceNode)
public:
    bool IncludesRecord(CCollectionItemsSet& record) override;
    QString GetTableName() const override;
    // The notes that refer to the entry; the "all" folder: the entries.
    NotesQuery GetExportQuery() const override;
    // The notes that refer to the entry; the "all" folder: to any entry.
    BoundConditions GetNotesConditions() const override;
    bool IsEditable() const override;
    QString GetCaption() const override;
    // Refused with a message while notes refer to the entry.
    bool DeleteNode() override;

    const ReferenceListInfo& GetListInfo() const { return m_info; }
    // The condition on the notes that refer to the entry.
    BoundCondition GetReferenceCondition() const;

protected:
    CReferenceNode(const ReferenceListInfo& info, qint32 id, const QString& name, qint32 kind);
    // Kind 12, or the list's own kind for the "all" folder (id -1).
    static qint32 KindForId(const ReferenceListInfo& info, qint32 id);

private:
    const ReferenceListInfo& m_info;
};

class CDealer : public CReferenceNode
{
    DECLARE_DYNCREATE(CDealer)
public:
    CDealer();
    explicit CDealer(qint32 id);
    CDealer(qint32 id, const QString& name);
    // The entry the set's current row holds (kind 12).
    explicit CDealer(CDealersSet& row);
    static const ReferenceListInfo& Info();
};

class CCustomer : public CReferenceNode
{
    DECLARE_DYNCREATE(CCustomer)
public:
    CCustomer();
    explicit CCustomer(qint32 id);
    CCustomer(qint32 id, const QString& name);
    // The entry the set's current row holds (kind 12).
    explicit CCustomer(CCustomersSet& row);
    static const ReferenceListInfo& Info();
};

class CSet : public CReferenceNode
{
    DECLARE_DYNCREATE(CSet)
public:
    CSet();
    explicit CSet(qint32 id);
    CSet(qint32 id, const QString& name);
    // The entry the set's current row holds (kind 12).
    explicit CSet(CSetsSet& row);
    static const ReferenceListInfo& Info();
};

class CGradingService : public CReferenceNode
{
    DECLARE_DYNCREATE(CGradingService)
public:
    CGradingService();
    explicit CGradingService(qint32 id);
    CGradingService(qint32 id, const QString& name);
    // The entry the set's current row holds (kind 12).
    explicit CGradingService(CGradingServicesSet& row);
    static const ReferenceListInfo& Info();
};

class CLocation : public CReferenceNode
{
    DECLARE_DYNCREATE(CLocation)
public:
    CLocation();
    explicit CLocation(qint32 id);
    CLocation(qint32 id, const QString& name);
    // The entry the set's current row holds (kind 12).
    explicit CLocation(CLocationsSet& row);
    static const ReferenceListInfo& Info();
};
