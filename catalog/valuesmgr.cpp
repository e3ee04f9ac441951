// The values manager: loading, the default table, tree and combo boxes, and
// the look-ups of one variety's prices. The storage statements (create,
// update, drop, apply) are in valuestorage.cpp.
#include "catalog/valuesmgr.h"

#include "catalog/valueitemspage.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuestatements.h"
#include "catalog/valuetableset.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/foldertree.h"
#include "data/context/appcontext.h"
#include "data/file/tabledefs.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/services_db.h"
#include "platform/archive/archive.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "platform/ui/waitcursor.h"
#include "res/grades.h"

#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QVariant>
#include <memory>

// CValueTable gets dynamic creation as well as runtime type information, while the manager gets
// runtime type information only.
IMPLEMENT_DYNCREATE(CValueTable, CCoinCollObject)
IMPLEMENT_DYNAMIC(CValuesMgr, CCoinCollObject)

namespace {

// Settings keys. The default key holds the current table's label, written by SaveDefaultTable and
// read back by LoadDefaultTable. The last key is only read here, by LoadLastTable.
constexpr const char* kDefaultValueTable = "DefaultValueTable";
constexpr const char* kLastValueTable = "LastValueTable";

} // namespace

// ---------------------------------------------------------------- CValueTable

CValueTable::CValueTable()
{
    // The kind marks the node as a value table wherever nodes are told apart by kind.
    m_nKind = kKindValueType;
}

// Tables hang directly under their manager. This is null until SetManager is called, through
// AddTable or Load.
const CCoinCollObject* CValueTable::ParentNode() const
{
    return m_pMgr;
}

CValueTable::CValueTable(const CValueTableSet& row)
    : CValueTable(row.m_Name, row.m_Description, row.m_TableID, row.m_TableName)
{
    // A table read from the list keeps the statement's trailing blank.
    m_strBaseSQL += QLatin1Char(' ');
}

// The table number doubles as the node ID, so FindTable(number) and GetID() on a selected table
// agree. The description becomes the key text, and the base statement is built from the storage
// table's name.
CValueTable::CValueTable(const QString& name, const QString& description, qint32 number,
                         const QString& tableName)
    : m_nNumber(number), m_strTableName(tableName), m_strBaseSQL(valuestatements::NodeSelect(tableName))
{
    m_nKind = kKindValueType;
    m_nID = number;
    m_strName = name;
    m_strKeyText = description;
}

// The table owns its country nodes, and they go with it.
CValueTable::~CValueTable()
{
    qDeleteAll(m_Countries);
}

// The field order must match between storing and loading. The word is always stored as zero and is
// read into a local that is then dropped. Kind and the expanded flag travel as 16-bit values.
void CValueTable::Serialize(CArchive& ar)
{
    // The tables live in the database; an archive carries the names only.
    qint16 word = 0;
    qint16 kind = static_cast<qint16>(m_nKind);
    qint16 expanded = m_bExpanded ? 1 : 0;
    if (ar.IsStoring()) {
        ar << m_strKeyText << m_strName << m_strBaseSQL << word << kind << expanded;
        return;
    }
    ar >> m_strKeyText >> m_strName >> m_strBaseSQL >> word >> kind >> expanded;
    m_nKind = kind;
    m_bExpanded = expanded != 0;
}

// Keeps the tree item's caption in step with the node's name.
void CValueTable::SetName(const QString& name)
{
    m_strName = name;
    m_TreeItem.SetText(name);
}

// The storage is dropped first. Only when that succeeds is the node taken off the manager's list,
// where it is retired rather than freed. With no manager, or a failed drop, it stays listed and
// the result is false.
bool CValueTable::DeleteNode()
{
    if (!m_pMgr)
        return false;
    if (!m_pMgr->DropValueTable(m_nNumber, m_strTableName))
        return false;
    m_pMgr->RemoveTable(this);
    return true;
}

// Only the first country with the name is freed and removed, even when several share it.
bool CValueTable::RemoveChild(const QString& name)
{
    for (qsizetype i = 0; i < m_Countries.size(); ++i) {
        if (m_Countries[i]->GetName() == name) {
            delete m_Countries.takeAt(i);
            return true;
        }
    }
    return false;
}

// Compares case-insensitively against the other node's caption. A null other yields -1, so this
// node orders before it.
qint32 CValueTable::CompareTo(const CCoinCollObject* pOther) const
{
    if (!pOther)
        return -1;
    return m_strName.compare(pOther->GetCaption(), Qt::CaseInsensitive);
}

void CValueTable::ClearChildren()
{
    qDeleteAll(m_Countries);
    m_Countries.clear();
}

// The item goes last under the tree's root (handle 0). It is marked as having children so it can
// be expanded before BuildTypeNodes has added any country.
void CValueTable::AddTableToTree(ITreeControl* pTree)
{
    if (!pTree)
        return;
    const CTreeItemRef root(pTree, 0);
    const CTreeItemRef item = root.InsertChildLast(m_strName, 0);
    item.SetImage(0, 0);
    item.SetHasChildren(true);
    item.SetData(this);
    m_TreeItem = item;
}

// Finds the country by name or creates one, then hands the type to it. New countries are
// prepended, so the list holds the newest first.
void CValueTable::AddTypeNode(CType* pType, const QString& country, const QString& denomination,
                              qint32 denomWeight, bool bInsertItems)
{
    // Tree items are made only when asked for and when the table already has an item in a tree.
    bInsertItems = bInsertItems && m_TreeItem.HasTree() && !m_TreeItem.IsNull();
    CCountry* pCountry = nullptr;
    for (CCountry* p : std::as_const(m_Countries)) {
        if (p->GetCountryName() == country) {
            pCountry = p;
            break;
        }
    }
    if (!pCountry) {
        pCountry = new CCountry(country, static_cast<CCoinCollObject*>(this));
        if (bInsertItems) {
            const CTreeItemRef item = m_TreeItem.InsertChildLast(country);
            item.SetImage(2, 3);
            item.SetData(pCountry);
            pCountry->SetTreeItem(item);
        }
        pCountry->SetParent(this);
        m_Countries.prepend(pCountry);
    }
    pCountry->AddTypeNode(pType, denomination, denomWeight, false, bInsertItems, false);
}

void CValueTable::AddBuiltNodesToTree()
{
    ITreeControl* pTree = m_TreeItem.GetTreeCtrl();
    if (!pTree || m_TreeItem.IsNull())
        return;
    // With no state images in the tree, denominations and types get state 0 instead of an
    // unchecked box.
    const int stateImage = pTree->HasStateImages() ? int(COVFolderTree::kUnchecked) : 0;
    // One batch per item that already exists; a node without an item goes
    // into the batch of its parent's item, after its parent. The node lists
    // hold the newest first, the items show them in the order they came.
    // Countries carry no check mark; denominations and types do.
    struct Batch
    {
        QList<TreeItemSpec> specs;
        QList<CCoinCollObject*> nodes;
    };
    QMap<ITreeControl::Handle, Batch> batches;
    struct Place
    {
        ITreeControl::Handle item;
        int index;
    };
    // A node that already has an item returns its own handle with index -1, so its new children
    // join that item's batch as top-level entries. Otherwise it is appended to its parent's batch,
    // and it returns that batch's key plus its position. For example, a new country under the
    // table is spec 0 of the table's batch, and its new denomination becomes spec 1 there with
    // parent index 0.
    const auto place = [&](CCoinCollObject* pNode, const Place& parent, int image, int state) -> Place {
        if (!pNode->GetTreeItem().IsNull())
            return {pNode->GetTreeItem().GetHandle(), -1};
        Batch& batch = batches[parent.item];
        batch.specs.append({pNode->GetCaption(), pNode, image, image + 1, state, parent.index});
        batch.nodes.append(pNode);
        return {parent.item, int(batch.specs.size() - 1)};
    };
    const Place table{m_TreeItem.GetHandle(), -1};
    // Walking the newest-first lists backwards inserts the oldest nodes first.
    for (auto c = m_Countries.crbegin(); c != m_Countries.crend(); ++c) {
        const Place country = place(*c, table, 2, 0);
        const QList<CDenomination*>& denominations = (*c)->GetDenominations();
        for (auto d = denominations.crbegin(); d != denominations.crend(); ++d) {
            const Place denomination = place(*d, country, 4, stateImage);
            const QList<CType*>& types = (*d)->GetTypes();
            for (auto t = types.crbegin(); t != types.crend(); ++t)
                place(*t, denomination, 6, stateImage);
        }
    }
    // InsertItems returns one handle per spec, in spec order, so handles[i] belongs to nodes[i].
    // Only type nodes with a nonzero handle are reported to the tree.
    for (auto it = batches.cbegin(); it != batches.cend(); ++it) {
        const QList<ITreeControl::Handle> handles = pTree->InsertItems(it.key(), it->specs);
        for (qsizetype i = 0; i < handles.size(); ++i) {
            CCoinCollObject* pNode = it->nodes[i];
            pNode->SetTreeItem(CTreeItemRef(pTree, handles[i]));
            if (handles[i] != 0 && dynamic_cast<CType*>(pNode))
                pTree->OnTypeItemInserted(pNode->GetID(), handles[i]);
        }
    }
}

// Needs a manager, a database and a storage table with the full column layout. Whether nodes
// already existed decides between a first build and a rebuild.
bool CValueTable::BuildTypeNodes()
{
    if (!m_pMgr)
        return false;
    CAppContext& context = m_pMgr->Context();
    CDaoDatabase* pDb = context.Database();
    if (!pDb || !CValuesMgr::HasStorageLayout(*pDb, m_strTableName))
        return false;
    CWaitCursor wait;
    const bool bHadNodes = !m_Countries.isEmpty();
    const bool built = ReportFailures(DaoReport::Own, false, [&] {
        // The rows are read once, in order, straight off the statement: a
        // record set would first copy every one of them.
        IAppViews* pViews = context.Views();
        valuestatements::ForEachPricedType(
            *pDb, m_strTableName, [&](const valuestatements::PricedType& type) {
                // Read again (after an update), a type already shown keeps its node.
                if (bHadNodes && HasTypeNode(type.typeId))
                    return;
                // The type is made without a parent and finds its home through AddTypeNode. No
                // tree items are made per row: they all come in one pass from AddBuiltNodesToTree.
                auto* pType = new CType(type.typeId, type.description, type.typeWeight, nullptr);
                AddTypeNode(pType, type.country, type.denomination, type.denomWeight, false);
                if (pViews)
                    pViews->ShowStatusText(type.country + QStringLiteral(" -> ") + type.denomination +
                                           QStringLiteral(" -> ") + type.description);
            });
        AddBuiltNodesToTree();
        return true;
    });
    // A read that failed midway leaves no half a table.
    if (!built && !bHadNodes)
        ClearChildren();
    return built;
}

// Walks every country and denomination for each call, so its cost grows with the size of the tree.
bool CValueTable::HasTypeNode(qint32 typeId) const
{
    for (const CCountry* pCountry : m_Countries) {
        for (const CDenomination* pDenomination : pCountry->GetDenominations()) {
            if (pDenomination->FindType(typeId))
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the manager

CValuesMgr::CValuesMgr(CAppContext& context) : m_context(context)
{
    // The manager is the root node of the value tables, named for its place in the tree.
    SetContext(&context);
    m_strName = QStringLiteral("Value Tables");
}

CValuesMgr::~CValuesMgr()
{
    // A manager dropped without Destroy (a shell taken down early) leaves
    // no pointer to itself behind.
    CRunState& run = m_context.Run();
    if (run.GetValueTables() == this)
        run.SetValueTables(nullptr);
    if (auto* pModels = dynamic_cast<CCollectionModels*>(m_context.CollectionPart());
        pModels && pModels->ValueTables() == this)
        pModels->SetValueTables(nullptr);
    // Frees the listed and the retired tables alike.
    DeleteTables();
}

void CValuesMgr::DeleteTables()
{
    // The pointers into the tables are cleared before the tables are freed, so none is left
    // pointing at a freed node.
    m_pCurrentTable = nullptr;
    m_pLastTable = nullptr;
    m_pSelectedNode = nullptr;
    qDeleteAll(m_Tables);
    m_Tables.clear();
    qDeleteAll(m_Retired);
    m_Retired.clear();
}

// The context is given the raw pointer before Load runs; the destructor takes it back. The caller
// owns the manager through the returned pointer.
std::unique_ptr<CValuesMgr> CValuesMgr::CreateFor(CAppContext& context)
{
    auto pMgr = std::make_unique<CValuesMgr>(context);
    context.Run().SetValueTables(pMgr.get());
    CCollectionModels::Of(context).SetValueTables(pMgr.get());
    pMgr->Load();
    return pMgr;
}

void CValuesMgr::Destroy(std::unique_ptr<CValuesMgr>& pMgr)
{
    if (!pMgr)
        return;
    // The current table's label is saved while the tables still exist.
    pMgr->SaveDefaultTable();
    // The destructor uninstalls it.
    pMgr.reset();
}

CValuesMgr* CValuesMgr::Of(CAppContext& context)
{
    // Null when the collection models hold no manager, or hold another kind of object.
    return dynamic_cast<CValuesMgr*>(CCollectionModels::Of(context).ValueTables());
}

QString CValuesMgr::GetCurrentTableName() const
{
    return m_pCurrentTable ? m_pCurrentTable->GetTableName() : QString();
}

QString CValuesMgr::StorageName(qint32 number)
{
    // The table number follows a fixed prefix, so number 12 gives "MDVal~12".
    return QStringLiteral("MDVal~") + QString::number(number);
}

bool CValuesMgr::HasStorageLayout(CDaoDatabase& db, const QString& tableName)
{
    // An empty name or a missing table fails without touching the columns. The probe then runs
    // quietly, so a missing column gives false with no message.
    if (tableName.isEmpty() || !HasTable(&db, tableName))
        return false;
    // Asking for every column of the layout fails when one is missing.
    return ReportFailures(DaoReport::Quiet, false, [&] {
        valuestatements::ProbeLayout(db, tableName);
        return true;
    });
}

bool CValuesMgr::Load()
{
    CDaoDatabase* pDb = m_context.Database();
    if (!pDb)
        return false;
    QList<CValueTable*> loaded;
    const bool ok = ReportFailures(
        DaoReport::Own, false,
        [&] {
            CValueTableSet set(pDb);
            set.Open();
            for (; !set.IsEOF(); set.MoveNext())
                loaded.prepend(new CValueTable(set));
            set.Close();
            return true;
        },
        [&] {
            // On failure the tables read so far are freed, and the list is left empty.
            qDeleteAll(loaded);
            loaded.clear();
        });
    if (!ok)
        return false;
    // A row whose storage is gone or laid out otherwise is no value table.
    for (qsizetype i = loaded.size() - 1; i >= 0; --i) {
        if (!HasStorageLayout(*pDb, loaded[i]->GetTableName()))
            delete loaded.takeAt(i);
    }

    // Rebind by TableID: the old nodes go once the tree was refilled.
    const qint32 current = m_pCurrentTable ? m_pCurrentTable->GetNumber() : -1;
    const qint32 last = m_pLastTable ? m_pLastTable->GetNumber() : -1;
    const bool selectedWasTable = m_pSelectedNode && m_pSelectedNode->IsValueTable();
    const qint32 selected = selectedWasTable ? m_pSelectedNode->GetID() : -1;
    const bool hadSelection = m_pSelectedNode != nullptr;

    QList<CValueTable*> old = std::exchange(m_Tables, loaded);
    for (CValueTable* pTable : std::as_const(m_Tables))
        pTable->SetManager(this);
    m_pCurrentTable = FindTable(current);
    m_pLastTable = FindTable(last);
    // Only a selected table is found again. A selected country, denomination or type belonged to
    // an old table's tree, so the selection is dropped.
    m_pSelectedNode = selectedWasTable ? FindTable(selected) : nullptr;
    // A saved default label, when it matches a loaded table, overrides the table found by number.
    LoadDefaultTable();

    // The callback runs only when tree items could still point at old nodes. The old nodes are
    // freed only after it.
    if (m_onTablesReplaced && (!old.isEmpty() || hadSelection))
        m_onTablesReplaced();
    qDeleteAll(old);
    return true;
}

bool CValuesMgr::Reload()
{
    return Load();
}

// With no settings key, no saved value or no matching table, the current table stays as it is. The
// label is cut to 260 characters before matching, and the result is always true.
bool CValuesMgr::LoadDefaultTable()
{
    if (!Settings::KeyExists())
        return true;
    const std::optional<QString> label = Settings::ReadString(QString(), QLatin1String(kDefaultValueTable));
    if (!label)
        return true;
    if (CValueTable* pTable = FindTableByLabel(label->left(260)))
        m_pCurrentTable = pTable;
    return true;
}

void CValuesMgr::SaveDefaultTable()
{
    // Nothing is written while no table is current.
    if (!m_pCurrentTable || !Settings::KeyExists())
        return;
    Settings::WriteProfileString(QString(), QLatin1String(kDefaultValueTable), m_pCurrentTable->GetLabel());
}

bool CValuesMgr::LoadLastTable()
{
    if (!Settings::KeyExists())
        return true;
    const std::optional<QString> label = Settings::ReadString(QString(), QLatin1String(kLastValueTable));
    if (!label)
        return true;
    // The raw label is kept even when no table matches it. Unlike the default label, it is not
    // shortened.
    m_strLastTable = *label;
    if (CValueTable* pTable = FindTableByLabel(m_strLastTable))
        m_pLastTable = pTable;
    return true;
}

// A null table is ignored. New tables go to the front of the list.
void CValuesMgr::AddTable(CValueTable* pTable)
{
    if (!pTable)
        return;
    pTable->SetManager(this);
    m_Tables.prepend(pTable);
}

// The first table with the number, or null.
CValueTable* CValuesMgr::FindTable(qint32 number) const
{
    for (CValueTable* pTable : m_Tables)
        if (pTable->GetNumber() == number)
            return pTable;
    return nullptr;
}

CValueTable* CValuesMgr::FindTableByLabel(const QString& label) const
{
    for (CValueTable* pTable : m_Tables)
        if (pTable->GetLabel() == label)
            return pTable;
    return nullptr;
}

void CValuesMgr::RemoveTable(CValueTable* pTable)
{
    // A table not in the list is left alone. A removed one is retired rather than freed, with any
    // pointer to it cleared.
    if (!m_Tables.removeOne(pTable))
        return;
    ForgetNode(pTable);
    if (m_pCurrentTable == pTable)
        m_pCurrentTable = nullptr;
    if (m_pLastTable == pTable)
        m_pLastTable = nullptr;
    // The tree may still hand the node to the caller of DeleteNode: it is
    // freed with the manager.
    m_Retired.append(pTable);
}

void CValuesMgr::ForgetNode(const CCoinCollObject* pNode)
{
    if (!pNode || !m_pSelectedNode)
        return;
    // A table node also clears a selection whose collection is that table, not only a selection of
    // the node itself or of something under it.
    if (m_pSelectedNode == pNode || m_pSelectedNode->IsDescendantOf(pNode) ||
        (pNode->IsValueTable() && m_pSelectedNode->GetCollection() == pNode))
        m_pSelectedNode = nullptr;
}

void CValuesMgr::AddTablesToTree(ITreeControl* pTree)
{
    for (CValueTable* pTable : std::as_const(m_Tables))
        pTable->AddTableToTree(pTree);
    // With no current table, the first listed one becomes current: the last row Load read.
    if (!m_pCurrentTable && !m_Tables.isEmpty())
        m_pCurrentTable = m_Tables.first();
    LoadLastTable();
}

void CValuesMgr::FillComboBox(QComboBox& combo, bool bSelect) const
{
    // Items are appended without clearing the combo first. Each item carries the table's raw
    // pointer.
    for (CValueTable* pTable : m_Tables)
        combo.addItem(pTable->GetLabel(), QVariant::fromValue<void*>(pTable));
    if (bSelect) {
        int index = -1;
        for (int i = 0; i < combo.count(); ++i) {
            if (m_pCurrentTable && combo.itemData(i).value<void*>() == m_pCurrentTable) {
                index = i;
                break;
            }
        }
        // The index stays -1, so no item is shown, when no table is current or the current one is
        // not in the combo.
        combo.setCurrentIndex(index);
    }
}

CValueTable* CValuesMgr::GetComboTable(const QComboBox& combo)
{
    const int index = combo.currentIndex();
    if (index < 0)
        return nullptr;
    // Gives back the pointer FillComboBox stored, or null when no item is chosen.
    return static_cast<CValueTable*>(combo.itemData(index).value<void*>());
}

void CValuesMgr::SelectFromCombo(const QComboBox& combo)
{
    m_pCurrentTable = GetComboTable(combo);
}

bool CValuesMgr::IsGradeName(const QString& text)
{
    return grades::IsName(text);
}

bool CValuesMgr::SeekVariety(qint32 varietyId, CDaoRecordset& table)
{
    // DAO's Seek works on the index of a table-type record set, and the variety is the primary
    // key.
    table.SetCurrentIndex(QStringLiteral("PrimaryKey"));
    COleVariant key(varietyId);
    return table.Seek(QStringLiteral("="), &key);
}

bool CValuesMgr::LookupGradeValue(qint32 varietyId, const QString& grade, CValueTable* pTable,
                                  COleCurrency& value)
{
    CDaoDatabase* pDb = m_context.Database();
    // The grade is used as a field name, so only known grade names get through.
    if (!pTable || grade.isEmpty() || !IsGradeName(grade) || !pDb)
        return false;
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoRecordset table(pDb);
        table.Open(dbOpenTable, pTable->GetTableName());
        bool found = false;
        if (SeekVariety(varietyId, table)) {
            const COleVariant cell = table.GetFieldValue(grade);
            if (!cell.IsNull() && !cell.IsEmpty()) {
                value = COleCurrency(cell);
                // A value is found only for a non-empty cell that converts to a valid currency.
                // The value may already be overwritten when it is not.
                found = value.GetStatus() == COleCurrency::valid;
            }
        }
        table.Close();
        return found;
    });
}

bool CValuesMgr::LookupGradeValue(qint32 varietyId, const QString& grade, const QComboBox& combo,
                                  COleCurrency& value)
{
    return LookupGradeValue(varietyId, grade, GetComboTable(combo), value);
}

bool CValuesMgr::FillVarietyValues(qint32 varietyId, QListWidget& list, const QComboBox& combo)
{
    // The table comes from the combo's chosen item, not from the current table.
    CValueTable* pTable = GetComboTable(combo);
    CDaoDatabase* pDb = m_context.Database();
    if (!pTable || !pDb)
        return false;
    return ReportFailures(DaoReport::Own, false, [&] {
        CValueItemsSet set(m_context, pDb);
        CValueItemsSet::VarietyQuery(pTable->GetTableName(), varietyId).Open(set, dbOpenDynaset);
        set.FillValuesList(list);
        set.Close();
        return true;
    });
}

NotesQuery CValuesMgr::VarietyPricesQuery(qint32 varietyId) const
{
    // With no current table, or a variety of 0, the query comes back empty.
    if (!m_pCurrentTable || varietyId == 0)
        return {};
    return CValueItemsSet::VarietyPricesQuery(m_pCurrentTable->GetTableName(), varietyId);
}

QString CValuesMgr::VarietyValuesHtml(const std::array<COleCurrency, grades::kCount>& prices)
{
    // The row's own page writes the block, as for a row read here.
    CValueItemsSet row(m_context, nullptr);
    for (int grade = 0; grade < grades::kCount; ++grade)
        row.m_Prices[size_t(grade)] = prices[size_t(grade)];
    return CValueRowPage(row, PageLook()).GetGradeValuesHtml();
}

bool CValuesMgr::AppendVarietyValuesHtml(qint32 varietyId, QString& html)
{
    CDaoDatabase* pDb = m_context.Database();
    if (!m_pCurrentTable || varietyId == 0 || !pDb)
        return false;
    const QString table = m_pCurrentTable->GetTableName();
    return ReportFailures(DaoReport::Own, false, [&] {
        CValueItemsSet set(m_context, pDb);
        CValueItemsSet::VarietyQuery(table, varietyId).Open(set, dbOpenDynaset);
        // A variety with no row in the current table gives an empty block. Then html is unchanged
        // and the result is false.
        const QString block = set.IsEOF() ? QString() : CValueRowPage(set, PageLook()).GetGradeValuesHtml();
        set.Close();
        html += block;
        return !block.isEmpty();
    });
}
