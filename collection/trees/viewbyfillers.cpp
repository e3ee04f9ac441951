/*
 * Reads the View By branches and fills their tree items. KindOf gives each branch where its rows
 * come from, its images and the node it makes. GatherBranch opens the file's database and reads
 * through ReadReference, ReadValues or ReadQueries, with failures reported and cancels noted, into
 * a Gathered. FillBranch turns the gathered rows into child items, adds the placeholder, and sorts
 * the value branches. AppendEntries makes a reference list's items from its EntryList in batches.
 */
#include "collection/trees/viewbyfillers.h"

#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "data/session/guarded.h"
#include "data/statements/notestatements.h"
#include "data/statements/referencestatements.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/waitcursor.h"

#include <QSet>
#include <algorithm>

namespace viewby {

namespace {

using Branch = COtherFolderTree::Branch;

// The image indexes a branch's children use, and the two its placeholder uses when the branch has
// no rows.
struct BranchImages
{
    int image;
    int selectedImage;
    int placeholder;
    int placeholderSelected;
};

// How a branch reads and shows its rows.
struct BranchKind
{
    enum Source { Reference, Values, Queries };
    Source source;
    BranchImages images;
    // Makes a new node from one row's key, text or statement.
    CCoinCollObject* (*makeNode)(const BranchRow& row);
    // Database failures go through the numbered report (the status branch).
    bool numberedReport = false;
};

template <class Node> CCoinCollObject* MakeEntry(const BranchRow& row)
{
    return new Node(row.id, row.text);
}

template <class Node> CCoinCollObject* MakeValue(const BranchRow& row)
{
    return new Node(row.text);
}

CCoinCollObject* MakeQuery(const BranchRow& row)
{
    return new CQuery(row.text, row.statement);
}

const BranchKind* KindOf(int branch)
{
    // The four numbers follow BranchImages: image, selected image, placeholder, selected
    // placeholder. Each kind is built once, on the first call.
    static const BranchKind sets{BranchKind::Reference, {0, 1, 20, 21}, MakeEntry<CSet>};
    static const BranchKind customers{BranchKind::Reference, {6, 7, 20, 21}, MakeEntry<CCustomer>};
    static const BranchKind dealers{BranchKind::Reference, {2, 3, 10, 11}, MakeEntry<CDealer>};
    static const BranchKind services{BranchKind::Reference, {18, 19, 20, 21}, MakeEntry<CGradingService>};
    static const BranchKind locations{BranchKind::Reference, {8, 9, 20, 21}, MakeEntry<CLocation>};
    static const BranchKind banks{BranchKind::Values, {53, 53, 20, 20}, MakeValue<CViewBank>};
    static const BranchKind seals{BranchKind::Values, {55, 55, 20, 20}, MakeValue<CViewSeal>};
    static const BranchKind series{BranchKind::Values, {57, 57, 20, 20}, MakeValue<CSeries>};
    static const BranchKind status{BranchKind::Values, {59, 59, 20, 20}, MakeValue<CViewStatus>, true};
    static const BranchKind purchases{BranchKind::Values, {24, 25, 20, 20}, MakeValue<CViewPurchases>};
    static const BranchKind sales{BranchKind::Values, {26, 27, 20, 20}, MakeValue<CViewSales>};
    static const BranchKind states{BranchKind::Values, {16, 17, 20, 21}, MakeValue<CNationalState>};
    static const BranchKind nationalBanks{BranchKind::Values, {12, 13, 20, 21}, MakeValue<CNationalBank>};
    static const BranchKind cities{BranchKind::Values, {10, 11, 20, 21}, MakeValue<CNationalCity>};
    static const BranchKind queries{BranchKind::Queries, {22, 23, 20, 20}, MakeQuery};
    switch (branch) {
    case Branch::kSets:
        return &sets;
    case Branch::kCustomers:
        return &customers;
    case Branch::kDealers:
        return &dealers;
    case Branch::kGradingServices:
        return &services;
    case Branch::kLocations:
        return &locations;
    case Branch::kBanks:
        return &banks;
    case Branch::kSeals:
        return &seals;
    case Branch::kSeries:
        return &series;
    case Branch::kStatus:
        return &status;
    case Branch::kPurchases:
        return &purchases;
    case Branch::kSales:
        return &sales;
    case Branch::kNationalStates:
        return &states;
    case Branch::kNationalBanks:
        return &nationalBanks;
    case Branch::kNationalCities:
        return &cities;
    case Branch::kQueries:
        return &queries;
    default:
        // A branch with no kind is left alone: GatherBranch reads nothing, FillBranch answers true
        // and AppendEntries answers 0.
        return nullptr;
    }
}

// Banks, seals and series of the varieties owned outside the trash can and
// the want list, a slice of variety ids at a time.
BranchQuery VarietyValues(const char* column)
{
    // true means the want list's id follows the trash can's among the statement's parameters.
    return {notestatements::DistinctOwnedVarietyValuesSql(QString::fromLatin1(column)), true,
            QStringLiteral("[Varieties]"), QStringLiteral("[VarietyID]")};
}

// Distinct values of the notes outside the trash can, a slice of note ids
// at a time.
BranchQuery NoteValues(const char* column)
{
    return {notestatements::DistinctNoteValuesSql(QString::fromLatin1(column)), false,
            QStringLiteral("[My Collection]"), QStringLiteral("[ID]")};
}

// The days of a date column: a whole serial is cheap to make distinct, and
// the few days become month texts here rather than every note's date in
// the statement. Fix keeps a day's time of day with its day on either side
// of the zero date.
BranchQuery MonthValues(const char* column)
{
    BranchQuery query{notestatements::DistinctNoteDaysSql(QString::fromLatin1(column)), false,
                      QStringLiteral("[My Collection]"), QStringLiteral("[ID]")};
    query.months = true;
    return query;
}

// The distinct values of a value branch in key order; each value once,
// ignoring case as the text columns compare, first spelling kept.
bool ReadValues(CCollectionFile& file, CDaoDatabase& db, const BranchQuery& query, const QString& what,
                QList<BranchRow>& rows)
{
    // The parameters start with the trash can's id, then the want list's when the query asks for
    // it; each slice then adds its first and last key.
    QVariantList ids{services::TrashCanId(file, db)};
    if (query.wantList)
        ids << services::WantListId(file, db);
    QSet<QString> seen;
    QSet<qint64> days;
    slices::Query values(db, query.sql);
    const SlicePacing pacing = DefaultSlicePacing();
    SliceProgress progress(0, pacing.showAfterMs, [](CProgressDlg& dlg) {
        dlg.setWindowTitle(QStringLiteral("View By"));
        dlg.SetRange(0, 1000);
    });
    progress.SetStatus(what);
    // Empty values are skipped, and a value whose case-folded form was already seen is dropped:
    // after "Red", "RED" adds nothing. Rows keep the read order, and their id stays 0.
    const auto take = [&](const QString& value) {
        if (value.isEmpty())
            return;
        const QString key = value.toCaseFolded();
        if (seen.contains(key))
            return;
        seen.insert(key);
        rows.append({0, value, {}});
    };
    return slices::ForEach(
        db, query.table, query.key, pacing,
        [&](qint64 lo, qint64 hi) {
            values.Each(ids + QVariantList{lo, hi}, [&](const dao::Statement& row) {
                if (!query.months) {
                    take(row.Text(0));
                    return;
                }
                // Each day is named once, however many slices hold it.
                if (row.IsNull(0))
                    return;
                const double day = row.Double(0);
                // The day is looked up by the serial's whole part, so many notes on one day make
                // one month text.
                if (!days.contains(qint64(day))) {
                    days.insert(qint64(day));
                    take(MonthText(day));
                }
            });
        },
        [&](int permille) { return progress.Step(permille); });
}

// The reference list a branch shows.
const ReferenceListInfo* ReferenceInfo(int branch)
{
    switch (branch) {
    case Branch::kSets:
        return &CSet::Info();
    case Branch::kCustomers:
        return &CCustomer::Info();
    case Branch::kDealers:
        return &CDealer::Info();
    case Branch::kGradingServices:
        return &CGradingService::Info();
    case Branch::kLocations:
        return &CLocation::Info();
    default:
        return nullptr;
    }
}

// A reference list's entries a slice of keys at a time, then sorted by
// their names; the progress window's first half is the read, the second the
// sort. False when cancelled. A failure leaves the entries read so far, in
// the read order.
bool ReadReference(CDaoDatabase& db, int branch, const QString& what, EntryList& entries)
{
    const ReferenceListInfo* pInfo = ReferenceInfo(branch);
    // A branch without a reference list reads nothing and counts as not cancelled.
    if (!pInfo)
        return true;
    const QString table = QString::fromLatin1(pInfo->list.table);
    const QString key = QString::fromLatin1(pInfo->list.keyColumn);
    slices::Query rows(
        db, referencestatements::EntriesInSql(table, key, QString::fromLatin1(pInfo->list.nameColumn)));
    const SlicePacing pacing = DefaultSlicePacing();
    SliceProgress progress(0, pacing.showAfterMs, [](CProgressDlg& dlg) {
        dlg.setWindowTitle(QStringLiteral("View By"));
        dlg.SetRange(0, 1000);
    });
    progress.SetStatus(what);
    const bool read = slices::ForEach(
        db, QLatin1Char('[') + table + QLatin1Char(']'), QLatin1Char('[') + key + QLatin1Char(']'), pacing,
        [&](qint64 lo, qint64 hi) {
            rows.Each({lo, hi}, [&](const dao::Statement& row) { entries.Append(row.Int(0), row.Text(1)); });
        },
        [&](int permille) { return progress.Step(permille / 2); });
    if (!read)
        return false;
    // The entries are trimmed before the sort. The sort then shows 500 plus half its own
    // thousandths, so 400 sorted shows as 700.
    entries.Squeeze();
    return entries.Sort([&](int permille) { return progress.Step(500 + permille / 2); });
}

void ReadQueries(CDaoDatabase& db, QList<BranchRow>& rows)
{
    // The saved queries are read in the file's order, with no progress window and no cancel.
    const int count = db.GetQueryDefCount();
    for (int i = 0; i < count; ++i) {
        CDaoQueryDefInfo info;
        db.GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
        // Hidden queries that forms and reports keep; the test is
        // case-sensitive on purpose.
        if (info.m_strName.startsWith(QLatin1String("~sq_r"), Qt::CaseSensitive))
            continue;
        rows.append({0, info.m_strName, info.m_strSQL});
    }
}

} // namespace

QString MonthText(double serial)
{
    return jet::formatDateValue(serial, QStringLiteral("mmmm, yyyy"));
}

// Value branches name their column. Reference lists get their whole-list statement with entries
// set, and any other branch gets an empty query.
BranchQuery BranchStatement(int branch)
{
    switch (branch) {
    case Branch::kBanks:
        return VarietyValues("Bank");
    case Branch::kSeals:
        return VarietyValues("Seal");
    case Branch::kSeries:
        return VarietyValues("Series");
    case Branch::kStatus:
        return NoteValues("Status");
    case Branch::kPurchases:
        return MonthValues("Date Purchased");
    case Branch::kSales:
        return MonthValues("Date Sold");
    case Branch::kNationalStates:
        return NoteValues("NationalState");
    case Branch::kNationalBanks:
        return NoteValues("NationalBank");
    case Branch::kNationalCities:
        return NoteValues("NationalCity");
    default: {
        BranchQuery query;
        if (const ReferenceListInfo* pInfo = ReferenceInfo(branch)) {
            query.sql = referencestatements::EntriesSql(QString::fromLatin1(pInfo->list.table),
                                                        QString::fromLatin1(pInfo->list.keyColumn),
                                                        QString::fromLatin1(pInfo->list.nameColumn));
            query.entries = true;
        }
        return query;
    }
    }
}

Gathered GatherBranch(CCollectionFile& file, int branch, const QString& what)
{
    Gathered gathered;
    const BranchKind* pKind = KindOf(branch);
    if (!pKind)
        return gathered;
    CWaitCursor wait;
    bool cancelled = false;
    // A failure inside is reported (the status branch by its number) and makes read false;
    // cancelled comes only from the readers' own answers.
    const bool read = RunReported(pKind->numberedReport ? DaoReport::Numbered : DaoReport::Own, [&] {
        CDaoDatabase& db = services::OpenDb(file);
        switch (pKind->source) {
        case BranchKind::Reference: {
            // The entries are given to gathered before the read, so a failed read still keeps the
            // ones read so far.
            auto entries = std::make_shared<EntryList>();
            gathered.entries = entries;
            cancelled = !ReadReference(db, branch, what, *entries);
            break;
        }
        case BranchKind::Values:
            cancelled = !ReadValues(file, db, BranchStatement(branch), what, gathered.rows);
            break;
        case BranchKind::Queries:
            ReadQueries(db, gathered.rows);
            break;
        }
    });
    // A failure outranks a cancel.
    gathered.outcome = !read       ? Gathered::Outcome::Failed
                       : cancelled ? Gathered::Outcome::Cancelled
                                   : Gathered::Outcome::Read;
    return gathered;
}

bool FillBranch(CAppContext& context, int branch, const CTreeItemRef& root, const Gathered& gathered)
{
    const BranchKind* pKind = KindOf(branch);
    // A cancelled gather changes nothing and answers false; a branch without a kind answers true
    // and leaves the tree alone.
    if (!pKind || gathered.outcome == Gathered::Outcome::Cancelled)
        return gathered.outcome != Gathered::Outcome::Cancelled;
    const BranchImages& images = pKind->images;
    // Reference lists gather no rows, so for them this loop adds nothing.
    for (const BranchRow& row : gathered.rows) {
        const CTreeItemRef item = root.InsertChildLast(row.text, images.image);
        item.SetImage(images.image, images.selectedImage);
        CCoinCollObject* pNode = pKind->makeNode(row);
        pNode->SetContext(&context);
        // The item and the node point at each other: the item's data is the node, and the node
        // knows its item.
        item.SetData(pNode);
        pNode->SetTreeItem(item);
    }
    const bool read = gathered.outcome == Gathered::Outcome::Read;
    const bool none = gathered.entries ? gathered.entries->IsEmpty() : gathered.rows.isEmpty();
    // The placeholder has no node, and only a complete read that found nothing adds it.
    if (read && none) {
        const char* text = pKind->source == BranchKind::Queries ? kNoQueries : kNoItems;
        const CTreeItemRef item = root.InsertChildLast(QString::fromLatin1(text), images.placeholder);
        item.SetImage(images.placeholder, images.placeholderSelected);
    }
    // The saved queries keep the file's order; the entries come sorted.
    if (read && pKind->source == BranchKind::Values && root.GetTreeCtrl())
        root.GetTreeCtrl()->SortChildren(root.GetHandle());
    // True only after a full read; a failed read appends its rows but gets neither the placeholder
    // nor the sort.
    return read;
}

ITreeControl::Handle AppendEntries(CAppContext& context, int branch, const CTreeItemRef& root,
                                   const EntryList& entries, qsizetype from, qsizetype to)
{
    const BranchKind* pKind = KindOf(branch);
    ITreeControl* pTree = root.GetTreeCtrl();
    // to is clamped to the list's size: with 100 entries, from 80 and to 1000 make the 20 items
    // from 80 to 99.
    to = std::min(to, entries.Size());
    if (!pKind || pKind->source != BranchKind::Reference || !pTree || from >= to)
        return 0;
    QList<TreeItemSpec> specs;
    specs.reserve(to - from);
    for (qsizetype at = from; at < to; ++at) {
        const QString name = entries.Name(at).toString();
        CCoinCollObject* pNode = pKind->makeNode({entries.Id(at), name, {}});
        pNode->SetContext(&context);
        specs.append({name, pNode, pKind->images.image, pKind->images.selectedImage});
    }
    // One insertion for the whole batch. A null handle means that item was not made, so its node
    // is deleted here, since no item holds it.
    const QList<ITreeControl::Handle> items = pTree->InsertItems(root.GetHandle(), specs);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i])
            specs[i].node->SetTreeItem(CTreeItemRef(pTree, items[i]));
        else
            delete specs[i].node;
    }
    // The batch's last handle, or 0 when the tree answered with no handles.
    return items.isEmpty() ? 0 : items.last();
}

} // namespace viewby
