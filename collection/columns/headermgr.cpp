/*
 * Builds and keeps the column model: a list of column pointers per list kind (m_sets), chooser
 * selections waiting to be applied (m_pending), and two code-keyed tables of built-in columns
 * (m_master, m_contact). Every column object is owned by m_owned through Adopt, while sets,
 * pending lists and tables only point into it, so one object can sit in several places and is
 * freed only by FreeColumnSet or the model's destruction. Sort state lives on the column objects:
 * a kind's sort column is its first column marked with a direction, and the ORDER BY methods turn
 * that column into a term. Type folder lists take their columns and sort from a type row fetched
 * by the installed reader. Dialogs fill widgets from the sets and write choices back through
 * SetPendingColumns then ApplyPendingColumns, or through SetPrintColumns.
 */
#include "collection/columns/headermgr.h"

#include "collection/columns/columnsets.h"
#include "collection/columns/typerows.h"
#include "data/records/columncodes.h"
#include "data/records/notecolumns.h"
#include "platform/ui/prompt.h"
#include "res/grades.h"
#include "res/stringids.h"

#include <QDebug>
#include <QListWidget>
#include <QListWidgetItem>
#include <QTableWidget>
#include <algorithm>

namespace {

// Turns one built-in table row into a heap column; callers hand it to Adopt so the model owns it.
std::unique_ptr<CColumnInfo> MakeColumn(const ColumnDef& def)
{
    return std::make_unique<CColumnInfo>(def.titleId, def.width, def.code,
                                         QString::fromLatin1(def.sqlExpression),
                                         QString::fromLatin1(def.reportName), def.moneyFormat);
}

} // namespace

CHeaderMgr::CHeaderMgr()
{
    // Tables are keyed by code; a second row with the same code would replace the map entry while
    // both objects stay in m_owned.
    for (const ColumnDef& def : MasterColumnDefs())
        m_master[def.code] = Adopt(MakeColumn(def));
    for (const ColumnDef& def : ContactColumnDefs())
        m_contact[def.code] = Adopt(MakeColumn(def));

    // operator[] creates an empty set for each kind, so GetColumnArray finds it and the m_sets.at
    // calls elsewhere do not throw for these kinds.
    for (qint32 kind : KindsWithColumnSets())
        m_sets[kind];
    // Likewise every pending kind gets an empty list, which ApplyPendingColumns reads with at().
    for (qint32 kind : PendingKindsApplyOrder())
        m_pending[kind];

    // The attachment lists have columns of their own.
    m_sets[kKindAttachments] = {
        Adopt(std::make_unique<CColumnInfo>(str::kTitleName, 105, kColumnName, QString(), QString(), false)),
        Adopt(std::make_unique<CColumnInfo>(str::kTitlePath, 175, quint16(NoteColumn::Path), QString(),
                                            QString(), false)),
        Adopt(std::make_unique<CColumnInfo>(str::kTitleNotes, 155, quint16(NoteColumn::Notes), QString(),
                                            QString(), false))};
    // The notebook list and the purchases/sales groupings use the master
    // columns themselves; the groupings keep an empty fourth slot.
    const auto master = [this](NoteColumn c) { return m_master.at(quint16(c)); };
    using C = NoteColumn;
    // These sets hold the table objects themselves, not copies, so a sort direction set through
    // one of them shows in every set sharing that column; master() throws std::out_of_range if a
    // code is missing from the master table.
    m_sets[kKindNotebook] = {master(C::ItemDate), master(C::ItemDescription), master(C::ItemCost),
                             master(C::ItemType)};
    // The null entry is the empty fourth slot; list filling and GetSortColumn's search skip it.
    m_sets[kKindPurchases] = {master(C::DatePurchased), master(C::AmountPaid), master(C::Dealer), nullptr,
                              master(C::Denomination),  master(C::Grade),      master(C::Variety)};
    m_sets[kKindSales] = {master(C::DateSold),     master(C::SoldFor), master(C::SoldTo), nullptr,
                          master(C::Denomination), master(C::Grade),   master(C::Variety)};
}

// Delegates first, so the tables and default sets exist before the context is stored.
CHeaderMgr::CHeaderMgr(CAppContext& context) : CHeaderMgr()
{
    m_pContext = &context;
    // The lambda keeps a reference to context, so the context must outlive the model unless
    // SetTypeRowReader replaces the reader.
    m_typeRowReader = [&context](qint32 typeId, TypeColumnRow& row) {
        return ReadTypeColumnRowFromDatabase(context, typeId, row);
    };
}

CHeaderMgr::~CHeaderMgr() = default;

// A null column passes through as null and is not stored; otherwise the raw pointer stays valid
// until its entry is erased from m_owned.
CColumnInfo* CHeaderMgr::Adopt(std::unique_ptr<CColumnInfo> column)
{
    CColumnInfo* raw = column.get();
    if (raw)
        m_owned.push_back(std::move(column));
    return raw;
}

// The copy carries the source's sort direction; callers that need a fresh column reset it
// themselves.
CColumnInfo* CHeaderMgr::NewCopy(const CColumnInfo& column)
{
    return Adopt(std::make_unique<CColumnInfo>(column));
}

// Compares identity, not code: a copy of master column 96 in some set has the same code but is not
// a table column.
bool CHeaderMgr::IsTableColumn(const CColumnInfo* column) const
{
    if (!column)
        return false;
    const auto m = m_master.find(column->GetCode());
    if (m != m_master.end() && m->second == column)
        return true;
    const auto c = m_contact.find(column->GetCode());
    return c != m_contact.end() && c->second == column;
}

// A sink set through SetMessageSink replaces the message box entirely.
void CHeaderMgr::ShowMessage(const QString& text) const
{
    if (m_messageSink)
        m_messageSink(text);
    else
        AfxMessageBox(text, MB_OK);
}

// A model with no reader (the default constructor) treats every read as failed and shows the same
// message.
bool CHeaderMgr::ReadTypeRow(qint32 typeId, TypeColumnRow& row) const
{
    if (!m_typeRowReader || !m_typeRowReader(typeId, row)) {
        ShowMessage(QStringLiteral("Show Header failed"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- look-ups

CColumnArray* CHeaderMgr::GetColumnArray(qint32 kind)
{
    const auto it = m_sets.find(kind);
    return it == m_sets.end() ? nullptr : &it->second;
}

const CColumnArray* CHeaderMgr::GetColumnArray(qint32 kind) const
{
    const auto it = m_sets.find(kind);
    return it == m_sets.end() ? nullptr : &it->second;
}

// Null both for an out-of-range index and for an empty slot.
CColumnInfo* CHeaderMgr::GetColumnAt(qint32 kind, qint32 index) const
{
    const CColumnArray* set = GetColumnArray(kind);
    if (!set || index < 0 || index >= set->size())
        return nullptr;
    return set->at(index);
}

CColumnInfo* CHeaderMgr::FindMasterColumn(qint32 code) const
{
    // Codes outside quint16 are rejected before the cast, so 65536 cannot wrap around to code 0.
    if (code < 0 || code > 0xFFFF)
        return nullptr;
    const auto it = m_master.find(quint16(code));
    return it == m_master.end() ? nullptr : it->second;
}

CColumnInfo* CHeaderMgr::FindContactColumn(qint32 code) const
{
    if (code < 0 || code > 0xFFFF)
        return nullptr;
    const auto it = m_contact.find(quint16(code));
    return it == m_contact.end() ? nullptr : it->second;
}

// Master is searched first, so a code present in both tables resolves to the master column.
CColumnInfo* CHeaderMgr::FindColumn(qint32 code) const
{
    if (CColumnInfo* column = FindMasterColumn(code))
        return column;
    return FindContactColumn(code);
}

// Master table only; a contact code gives an empty title.
QString CHeaderMgr::GetColumnTitle(qint32 code) const
{
    const CColumnInfo* column = FindMasterColumn(code);
    return column ? column->GetTitle() : QString();
}

QString CHeaderMgr::GetSqlExpression(qint32 code) const
{
    const CColumnInfo* column = FindMasterColumn(code);
    return column ? column->GetSqlExpression() : QString();
}

QString CHeaderMgr::FindSqlExpression(qint32 code) const
{
    if (const CColumnInfo* column = FindColumn(code))
        return column->GetSqlExpression();
    // A missing code is only logged; the caller receives an empty expression.
    qDebug() << "CHeaderMgr: no column for code" << code;
    return {};
}

QString CHeaderMgr::GetSqlExpressionAt(qint32 kind, qint32 index) const
{
    // Only these two kinds answer; every other kind gives an empty expression even when the column
    // exists.
    if (kind != kKindCountrySeries && kind != kKindValueType)
        return {};
    const CColumnInfo* column = GetColumnAt(kind, index);
    return column ? column->GetSqlExpression() : QString();
}

const CColumnInfo* CHeaderMgr::TypeMasterColumn(qint32 typeId, qint32 index, TypeColumnRow& row) const
{
    // Type id 0 reads nothing; on success row is filled for the caller.
    if (typeId == 0 || !ReadTypeRow(typeId, row))
        return nullptr;
    return TypeMasterColumnOf(row, index);
}

const CColumnInfo* CHeaderMgr::TypeMasterColumnOf(const TypeColumnRow& row, qint32 index) const
{
    // kTypeSortColumn (-2) is replaced by the row's sortColumn; a sortColumn of -1 then fails the
    // range check below.
    if (index == kTypeSortColumn)
        index = row.sortColumn;
    // The index counts positions among all codes, location codes included, so with codes {5, L, 7}
    // index 2 is code 7 and index 1 gives null.
    const QList<int> codes = TypeColumnCodes(row.columnsToShow);
    if (index < 0 || index >= codes.size() || IsNationalLocationCode(codes.at(index)))
        return nullptr;
    return FindMasterColumn(codes.at(index));
}

QString CHeaderMgr::GetTypeColumnSqlExpression(qint32 typeId, qint32 index) const
{
    TypeColumnRow row;
    // Negative indexes, kTypeSortColumn among them, give an empty expression without reading the
    // row.
    const CColumnInfo* column = index >= 0 ? TypeMasterColumn(typeId, index, row) : nullptr;
    return column ? column->GetSqlExpression() : QString();
}

void CHeaderMgr::CopyCatalogCodesToRecord(QByteArray& columnCodes) const
{
    columnCodes.clear();
    // Each code is stored as one byte, its low eight bits, the form TypeColumnCodes reads back;
    // null slots are skipped, so later codes move up one position.
    for (const CColumnInfo* column : m_sets.at(kKindCountrySeries)) {
        if (column)
            columnCodes.append(char(quint8(column->GetCode())));
    }
}

// ---------------------------------------------------------------- sort state

CColumnInfo* CHeaderMgr::GetSortColumn(qint32 kind, qint32& index) const
{
    const CColumnArray* set = GetColumnArray(kind);
    if (!set || set->isEmpty())
        return nullptr;
    // The first column carrying any direction is the sort column; later marked columns are
    // ignored.
    for (qint32 i = 0; i < set->size(); ++i) {
        CColumnInfo* column = set->at(i);
        if (column && column->GetSortDirection() != CColumnInfo::SortNone) {
            index = i;
            return column;
        }
    }
    // With nothing marked, position 0 is reported; that entry may be a null slot, which callers
    // treat as no column.
    index = 0;
    return set->at(0);
}

qint32 CHeaderMgr::GetSortColumnIndex(qint32 kind) const
{
    // Stays -1 for a kind with no set or an empty set, because GetSortColumn writes index only
    // when the set has entries.
    qint32 index = -1;
    GetSortColumn(kind, index);
    return index;
}

quint16 CHeaderMgr::GetSortDirection(qint32 kind)
{
    qint32 index = -1;
    CColumnInfo* column = GetSortColumn(kind, index);
    if (!column)
        return CColumnInfo::SortNone;
    // Reading the direction marks an unmarked sort column ascending, and that mark stays on the
    // object.
    if (column->GetSortDirection() == CColumnInfo::SortNone)
        column->SetSortDirection(CColumnInfo::SortAscending);
    return column->GetSortDirection();
}

void CHeaderMgr::ClearSortStates(qint32 kind)
{
    CColumnArray* set = GetColumnArray(kind);
    if (!set)
        return;
    // Where the set holds table columns, this also clears the sort shown by other lists sharing
    // them.
    for (CColumnInfo* column : *set) {
        if (column)
            column->SetSortDirection(CColumnInfo::SortNone);
    }
}

QString CHeaderMgr::GetOrderByColumns(qint32 kind, bool varietiesSet) const
{
    qint32 index = -1;
    const CColumnInfo* column = GetSortColumn(kind, index);
    if (!column)
        return {};
    // A varieties record set has no location fields, so sorting on one yields no ORDER BY at all.
    if (varietiesSet && IsNationalLocationCode(column->GetCode()))
        return {};
    return column->GetOrderByTerm();
}

QString CHeaderMgr::GetTypeOrderByColumns(qint32 typeId) const
{
    TypeColumnRow row;
    if (typeId == 0 || !ReadTypeRow(typeId, row))
        return {};
    return GetTypeOrderByColumns(row);
}

QString CHeaderMgr::GetTypeOrderByColumns(const TypeColumnRow& row) const
{
    const CColumnInfo* master = TypeMasterColumnOf(row, kTypeSortColumn);
    if (!master)
        return {};
    // The direction comes from the type's own row: the master column is
    // shared by every type (and starts unmarked in each run), so its state
    // would carry one type's direction into another's list.
    CColumnInfo column(*master);
    // The stack copy is never adopted; only its term is kept, so the shared master column's state
    // is untouched.
    column.SetSortDirection(row.sortDescending ? CColumnInfo::SortDescending : CColumnInfo::SortAscending);
    return column.GetOrderByTerm();
}

QString CHeaderMgr::GetOrderBy(qint32 kind, bool varietiesSet) const
{
    return OrderByClause(GetOrderByColumns(kind, varietiesSet));
}

QString CHeaderMgr::GetTypeOrderBy(qint32 typeId) const
{
    return OrderByClause(GetTypeOrderByColumns(typeId));
}

QString CHeaderMgr::OrderByClause(const QString& columns)
{
    // "Country DESC" becomes " ORDER BY Country DESC"; empty stays empty, so callers can append
    // the result unconditionally.
    return columns.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + columns;
}

// ---------------------------------------------------- type columns and grades

QList<int> CHeaderMgr::TypeColumnCodes(const QByteArray& columnsToShow)
{
    // An empty list means the default columns; each byte is read unsigned, so byte 0xC8 gives code
    // 200, not -56.
    if (columnsToShow.isEmpty())
        return DefaultTypeColumnCodes();
    QList<int> codes;
    codes.reserve(columnsToShow.size());
    for (char c : columnsToShow)
        codes.append(int(quint8(c)));
    return codes;
}

CColumnArray CHeaderMgr::GetTypeColumns(const QByteArray& columnsToShow) const
{
    CColumnArray columns;
    // Unlike TypeMasterColumnOf, this also searches the contact table.
    for (int code : TypeColumnCodes(columnsToShow)) {
        if (IsNationalLocationCode(code))
            continue;
        if (CColumnInfo* column = FindColumn(code))
            columns.append(column);
    }
    return columns;
}

CColumnInfo* CHeaderMgr::CreateGradeColumn(int gradeStringId, quint16 width)
{
    // A string id that maps to no grade column gives null, and nothing is adopted.
    const int code = grades::ColumnCodeOfId(gradeStringId);
    if (code < 0)
        return nullptr;
    // The grade string id serves directly as the column's title id.
    return Adopt(std::make_unique<CColumnInfo>(quint16(gradeStringId), width, quint16(code), QString(),
                                               QString(), false));
}

CColumnInfo* CHeaderMgr::AppendColumnCopy(qint32 kind, const CColumnInfo& column)
{
    // Null when the kind has no set; the caller's column is copied, so it stays independent of the
    // set.
    CColumnArray* set = GetColumnArray(kind);
    if (!set)
        return nullptr;
    CColumnInfo* copy = NewCopy(column);
    set->append(copy);
    return copy;
}

bool CHeaderMgr::IsUsedOutside(const CColumnInfo* column, const CColumnArray* except) const
{
    // Table columns count as used, so FreeColumnSet never frees them.
    if (IsTableColumn(column))
        return true;
    for (const auto& [kind, set] : m_sets) {
        // The set being freed is skipped by address, so its own entries do not keep its columns
        // alive; pending lists do keep them.
        if (&set != except && set.contains(column))
            return true;
    }
    for (const auto& [kind, set] : m_pending) {
        if (set.contains(column))
            return true;
    }
    return false;
}

void CHeaderMgr::FreeColumnSet(qint32 kind)
{
    CColumnArray* set = GetColumnArray(kind);
    if (!set)
        return;
    // Duplicates are removed so a column listed twice is judged, and freed, once.
    CColumnArray unique;
    for (CColumnInfo* column : *set) {
        if (column && !unique.contains(column))
            unique.append(column);
    }
    std::vector<const CColumnInfo*> doomed;
    for (CColumnInfo* column : unique) {
        if (!IsUsedOutside(column, set))
            doomed.push_back(column);
    }
    // The set is emptied before erasing, so it never holds pointers to destroyed columns.
    set->clear();
    std::erase_if(m_owned, [&doomed](const std::unique_ptr<CColumnInfo>& p) {
        return std::find(doomed.begin(), doomed.end(), p.get()) != doomed.end();
    });
}

// ------------------------------------------------------------------ defaults

void CHeaderMgr::ResetToDefaults()
{
    // The columns that stood in these sets are not freed: a print set may
    // have pointed at table columns, and dialogs may still hold them.
    for (const ColumnSetDef& def : DefaultColumnSets()) {
        // Each code is copied from the tables, so the default sets do not share sort state with
        // them; a code with no column, such as -1, becomes a null slot.
        CColumnArray set;
        set.reserve(def.codes.size());
        for (int code : def.codes) {
            const CColumnInfo* source = FindColumn(code);
            if (!source) {
                set.append(nullptr);
                continue;
            }
            CColumnInfo* copy = NewCopy(*source);
            copy->SetSortDirection(CColumnInfo::SortNone);
            set.append(copy);
        }
        // The ascending mark is set only when the first slot holds a column.
        if (def.firstAscending && !set.isEmpty() && set.first())
            set.first()->SetSortDirection(CColumnInfo::SortAscending);
        // Replaces the set; its previous columns remain in m_owned.
        m_sets[def.kind] = set;
    }
}

// --------------------------------------------- chooser, print and export sets

CColumnArray CHeaderMgr::GetAvailableColumns(int selector) const
{
    CColumnArray columns;
    const std::map<quint16, CColumnInfo*>* table = nullptr;
    // Any other selector gives an empty list.
    if (selector == kMasterSelector)
        table = &m_master;
    else if (selector == kContactSelector)
        table = &m_contact;
    if (table) {
        for (const auto& [code, column] : *table)
            columns.append(column);
    }
    return columns;
}

namespace {

QListWidgetItem* AddColumnRow(QListWidget* list, CColumnInfo* column)
{
    // The list widget takes the item as its parent; the column pointer travels in kItemDataRole
    // for FromItemData to read back.
    auto* item = new QListWidgetItem(column->GetTitle(), list);
    item->setData(CColumnInfo::kItemDataRole, CColumnInfo::ItemData(column));
    return item;
}

bool SelectedListKind(qint32 kind)
{
    // The ranges depend on the numeric order of the kind constants.
    return (kind >= kKindCollection && kind <= kKindDenomination) || kind == kKindNotesPrint ||
           kind == kKindViewBy || kind == kKindAttachments || kind == kKindNotebook ||
           (kind >= kKindAllDealers && kind <= kKindAllGradingServices) || kind == kKindQuery ||
           (kind >= kKindDealersPrint && kind <= kKindQueriesPrint);
}

} // namespace

void CHeaderMgr::FillAvailableColumnsList(int selector, QListWidget* list) const
{
    if (!list)
        return;
    list->clear();
    for (CColumnInfo* column : GetAvailableColumns(selector))
        AddColumnRow(list, column);
}

void CHeaderMgr::FillSelectedColumnsList(qint32 kind, QListWidget* list) const
{
    if (!list)
        return;
    list->clear();
    if (!SelectedListKind(kind))
        return;
    // at() throws if an accepted kind has no set.
    for (CColumnInfo* column : m_sets.at(kind)) {
        if (column)
            AddColumnRow(list, column);
    }
}

bool CHeaderMgr::FillWidthHeadingList(qint32 kind, QTableWidget* table) const
{
    if (!table)
        return false;
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("Width"), QStringLiteral("Heading")});
    const int clientWidth = table->viewport()->width();
    // The viewport is split one third to two thirds, e.g. 300 pixels gives 100 and 200.
    table->setColumnWidth(0, clientWidth / 3);
    table->setColumnWidth(1, clientWidth * 2 / 3);
    // Single names get a width table but no selected list; other kinds get an empty table and
    // success.
    if (!SelectedListKind(kind) && kind != kKindSingleNames)
        return true;
    for (CColumnInfo* column : m_sets.at(kind)) {
        // A negative row index stops filling and reports failure, leaving the rows already added.
        if (column && column->AddWidthHeadingRow(-1, table) < 0)
            return false;
    }
    return true;
}

bool CHeaderMgr::FillExportFieldList(qint32 kind, QListWidget* list) const
{
    // A kind without a set succeeds with nothing added.
    if (kind == -1 || !list)
        return false;
    const CColumnArray* set = GetColumnArray(kind);
    if (!set)
        return true;
    for (CColumnInfo* column : *set) {
        if (!column)
            continue;
        QString title;
        // On a failed title load the message is shown but the row is still added, with whatever
        // text GetTitle left.
        if (!column->GetTitle(title))
            ShowMessage(QStringLiteral("LoadString(%1) failed").arg(column->GetTitleID()));
        QListWidgetItem* item = AddColumnRow(list, column);
        item->setText(title);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every export field starts checked.
        item->setCheckState(Qt::Checked);
    }
    return true;
}

bool CHeaderMgr::SetPendingColumns(qint32 kind, const CColumnArray& rows)
{
    // Empty rows return false and leave every list untouched; a kind with neither a pending list
    // nor print-notes handling returns true with no effect.
    if (rows.isEmpty())
        return false;
    CColumnArray* target = nullptr;
    if (const auto it = m_pending.find(kind); it != m_pending.end())
        target = &it->second;
    else if (kind == kKindNotesPrint)
        target = &m_sets.at(kKindNotesPrint);
    if (target) {
        target->clear();
        for (CColumnInfo* column : rows) {
            // Pointers are stored as given, nulls dropped; the objects must stay alive until
            // ApplyPendingColumns copies them.
            if (column)
                target->append(column);
        }
    }
    return true;
}

bool CHeaderMgr::SetPendingColumnsFromListBox(qint32 kind, QListWidget* list)
{
    if (!list)
        return false;
    CColumnArray rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append(CColumnInfo::FromItemData(list->item(i)->data(CColumnInfo::kItemDataRole)));
    return SetPendingColumns(kind, rows);
}

const CColumnArray* CHeaderMgr::GetPendingColumns(qint32 kind) const
{
    const auto it = m_pending.find(kind);
    return it == m_pending.end() ? nullptr : &it->second;
}

bool CHeaderMgr::ApplyPendingColumns()
{
    bool replaced = false;
    // Pending lists are not emptied afterwards, so a second call copies them into the sets again.
    for (qint32 kind : PendingKindsApplyOrder()) {
        const CColumnArray& pending = m_pending.at(kind);
        if (pending.isEmpty())
            continue;
        CColumnArray set;
        set.reserve(pending.size());
        for (const CColumnInfo* column : pending) {
            // Each pending column is copied, so the applied set owns separate objects; the old
            // set's columns remain in m_owned.
            CColumnInfo* copy = NewCopy(*column);
            // A column picked from the tables carries whatever sort state a
            // list sharing the table column left on it; it is not this
            // list's sort column.
            if (IsTableColumn(column))
                copy->SetSortDirection(CColumnInfo::SortNone);
            set.append(copy);
        }
        m_sets[kind] = set;
        replaced = true;
    }
    return replaced;
}

void CHeaderMgr::SetPrintColumns(qint32 kind, const CColumnArray& rows)
{
    if (!IsPrintSetKind(kind))
        return;
    // Rows are stored as given, nulls included, with no copy; a print set can therefore point at
    // table columns.
    m_sets[kind] = rows;
}

void CHeaderMgr::SetPrintColumnsFromList(qint32 kind, QTableWidget* table)
{
    if (!table)
        return;
    CColumnArray rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem* item = table->item(r, 0);
        // A row with no item in column 0 becomes an empty slot.
        rows.append(item ? CColumnInfo::FromItemData(item->data(CColumnInfo::kItemDataRole)) : nullptr);
    }
    SetPrintColumns(kind, rows);
}

std::shared_ptr<CHeaderMgr> CHeaderMgrFactory::CreateColumnModel(CAppContext& context)
{
    // The model is only constructed here; loading it from the file is left to the caller.
    return std::make_shared<CHeaderMgr>(context);
}
