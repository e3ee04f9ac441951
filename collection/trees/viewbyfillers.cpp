#include "collection/trees/viewbyfillers.h"

#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "data/collectapp.h"
#include "data/guarded.h"
#include "data/services_db.h"
#include "platform/dao/dao.h"
#include "platform/ui/waitcursor.h"

#include <functional>
#include <memory>

namespace viewby {

namespace {

using Branch = COtherFolderTree::Branch;

struct BranchImages
{
    int image;
    int selectedImage;
    int placeholder;
    int placeholderSelected;
};

// A reference list: the key and the name come with one statement.
struct ReferenceBranch
{
    Branch which;
    BranchImages images;
    std::function<CCoinCollObject*(qint32 id, const QString& name)> makeNode;
};

// A list of distinct values of the notes.
struct ValueBranch
{
    BranchImages images;
    std::function<CCoinCollObject*(const QString& value)> makeNode;
    // Database failures go through the numbered report (the status branch).
    bool numberedReport;
};

void AppendChild(const CTreeItemRef& root, const QString& text, const BranchImages& images,
                 CCoinCollObject* pNode)
{
    const CTreeItemRef item = root.InsertChildLast(text, images.image);
    item.SetImage(images.image, images.selectedImage);
    item.SetData(pNode);
    pNode->SetTreeItem(item);
}

void AppendPlaceholder(const CTreeItemRef& root, const char* text, const BranchImages& images)
{
    const CTreeItemRef item = root.InsertChildLast(QString::fromLatin1(text), images.placeholder);
    item.SetImage(images.placeholder, images.placeholderSelected);
}

// Runs the reading body under the wait cursor; the text sort follows only a
// complete read.
bool ReadGuarded(const CTreeItemRef& root, DaoReport how, const std::function<void()>& body, bool bSort)
{
    CWaitCursor wait;
    const bool read = RunReported(how, body);
    if (read && bSort && root.GetTreeCtrl())
        root.GetTreeCtrl()->SortChildren(root.GetHandle());
    return read;
}

bool FillReference(const CTreeItemRef& root, const ReferenceBranch& branch)
{
    return ReadGuarded(
        root, DaoReport::Own,
        [&] {
            CDaoDatabase& db = services::OpenDb(theApp());
            CDaoRecordset set(&db);
            set.Open(dbOpenSnapshot, BranchStatement(branch.which, 0, 0), dbReadOnly | dbForwardOnly);
            int count = 0;
            for (; !set.IsEOF(); set.MoveNext()) {
                const qint32 id = services::VarLong(set.GetFieldValue(0));
                const QString name = services::VarText(set.GetFieldValue(1));
                std::unique_ptr<CCoinCollObject> pNode(branch.makeNode(id, name));
                AppendChild(root, name, branch.images, pNode.release());
                ++count;
            }
            set.Close();
            if (count == 0)
                AppendPlaceholder(root, kNoItems, branch.images);
        },
        true);
}

bool FillValues(const CTreeItemRef& root, Branch which, const ValueBranch& branch)
{
    return ReadGuarded(
        root, branch.numberedReport ? DaoReport::Numbered : DaoReport::Own,
        [&] {
            CDaoDatabase& db = services::OpenDb(theApp());
            const QString sql = BranchStatement(which, services::TrashCanId(theApp(), db),
                                                services::WantListId(theApp(), db));
            CDaoRecordset set(&db);
            set.Open(dbOpenSnapshot, sql, dbReadOnly | dbForwardOnly);
            int count = 0;
            for (; !set.IsEOF(); set.MoveNext()) {
                const QString value = services::VarText(set.GetFieldValue(0));
                if (value.isEmpty())
                    continue;
                std::unique_ptr<CCoinCollObject> pNode(branch.makeNode(value));
                AppendChild(root, value, branch.images, pNode.release());
                ++count;
            }
            set.Close();
            if (count == 0)
                AppendPlaceholder(root, kNoItems, branch.images);
        },
        true);
}

// Banks, seals and series of the varieties owned outside the trash can and
// the want list.
QString VarietyValues(const char* column, qint32 trashId, qint32 wantListId)
{
    return QStringLiteral(
               "SELECT DISTINCT [%1] FROM [Varieties] WHERE EXISTS "
               " (SELECT VarietyID FROM [My Collection] WHERE VarietyID = Varieties.VarietyID "
               "  AND [My Collection].[CollectionId] <> %2 AND [My Collection].[CollectionId] <> %3);")
        .arg(QString::fromLatin1(column))
        .arg(trashId)
        .arg(wantListId);
}

// Distinct values of the notes outside the trash can.
QString NoteValues(const char* column, qint32 trashId)
{
    return QStringLiteral("SELECT DISTINCT [%1] FROM [My Collection] WHERE [CollectionId] <> %2")
        .arg(QString::fromLatin1(column))
        .arg(trashId);
}

QString MonthValues(const char* column, qint32 trashId)
{
    return QStringLiteral("SELECT DISTINCT FORMAT([%1], 'mmmm, yyyy') AS FormattedDate FROM [My Collection] "
                          "WHERE [%1] IS NOT NULL AND [My Collection].[CollectionId] <> %2;")
        .arg(QString::fromLatin1(column))
        .arg(trashId);
}

template <class Node> ReferenceBranch Reference(Branch which, BranchImages images)
{
    return {which, images, [](qint32 id, const QString& name) { return new Node(id, name); }};
}

template <class Node> ValueBranch Values(BranchImages images, bool numbered = false)
{
    return {images, [](const QString& value) { return new Node(value); }, numbered};
}

} // namespace

QString BranchStatement(int branch, qint32 trashId, qint32 wantListId)
{
    switch (branch) {
    case Branch::kBanks:
        return VarietyValues("Bank", trashId, wantListId);
    case Branch::kSeals:
        return VarietyValues("Seal", trashId, wantListId);
    case Branch::kSeries:
        return VarietyValues("Series", trashId, wantListId);
    case Branch::kStatus:
        return NoteValues("Status", trashId);
    case Branch::kPurchases:
        return MonthValues("Date Purchased", trashId);
    case Branch::kSales:
        return MonthValues("Date Sold", trashId);
    case Branch::kNationalStates:
        return NoteValues("NationalState", trashId);
    case Branch::kNationalBanks:
        return NoteValues("NationalBank", trashId);
    case Branch::kNationalCities:
        return NoteValues("NationalCity", trashId);
    case Branch::kSets:
        return QStringLiteral("SELECT [NameId], [Name] FROM [Sets]");
    case Branch::kCustomers:
        return QStringLiteral("SELECT [CustomerID], [CustomerName] FROM [Customers]");
    case Branch::kDealers:
        return QStringLiteral("SELECT [DealerId], [DealerName] FROM [Dealers]");
    case Branch::kGradingServices:
        return QStringLiteral("SELECT [GradingServiceID], [GradingServiceName] FROM [GradingServices]");
    case Branch::kLocations:
        return QStringLiteral("SELECT [LocationId], [LocationName] FROM [Locations]");
    default:
        return {};
    }
}

bool FillSetsBranch(const CTreeItemRef& root)
{
    static const ReferenceBranch branch = Reference<CSet>(Branch::kSets, {0, 1, 20, 21});
    return FillReference(root, branch);
}

bool FillCustomersBranch(const CTreeItemRef& root)
{
    static const ReferenceBranch branch = Reference<CCustomer>(Branch::kCustomers, {6, 7, 20, 21});
    return FillReference(root, branch);
}

bool FillDealersBranch(const CTreeItemRef& root)
{
    static const ReferenceBranch branch = Reference<CDealer>(Branch::kDealers, {2, 3, 10, 11});
    return FillReference(root, branch);
}

bool FillGradingServicesBranch(const CTreeItemRef& root)
{
    static const ReferenceBranch branch =
        Reference<CGradingService>(Branch::kGradingServices, {18, 19, 20, 21});
    return FillReference(root, branch);
}

bool FillLocationsBranch(const CTreeItemRef& root)
{
    static const ReferenceBranch branch = Reference<CLocation>(Branch::kLocations, {8, 9, 20, 21});
    return FillReference(root, branch);
}

bool FillBanksBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kBanks, Values<CViewBank>({53, 53, 20, 20}));
}

bool FillSealsBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kSeals, Values<CViewSeal>({55, 55, 20, 20}));
}

bool FillSeriesBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kSeries, Values<CSeries>({57, 57, 20, 20}));
}

bool FillStatusBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kStatus, Values<CViewStatus>({59, 59, 20, 20}, true));
}

bool FillPurchasesBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kPurchases, Values<CViewPurchases>({24, 25, 20, 20}));
}

bool FillSalesBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kSales, Values<CViewSales>({26, 27, 20, 20}));
}

bool FillNationalStatesBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kNationalStates, Values<CNationalState>({16, 17, 20, 21}));
}

bool FillNationalBanksBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kNationalBanks, Values<CNationalBank>({12, 13, 20, 21}));
}

bool FillNationalCitiesBranch(const CTreeItemRef& root)
{
    return FillValues(root, Branch::kNationalCities, Values<CNationalCity>({10, 11, 20, 21}));
}

bool FillQueriesBranch(const CTreeItemRef& root)
{
    static const BranchImages images{22, 23, 20, 20};
    return ReadGuarded(
        root, DaoReport::Own,
        [&] {
            CDaoDatabase& db = services::OpenDb(theApp());
            const int count = db.GetQueryDefCount();
            int shown = 0;
            for (int i = 0; i < count; ++i) {
                CDaoQueryDefInfo info;
                db.GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
                // Hidden queries that forms and reports keep; the test is
                // case-sensitive on purpose.
                if (info.m_strName.startsWith(QLatin1String("~sq_r"), Qt::CaseSensitive))
                    continue;
                AppendChild(root, info.m_strName, images, new CQuery(info.m_strName, info.m_strSQL));
                ++shown;
            }
            if (shown == 0)
                AppendPlaceholder(root, kNoQueries, images);
        },
        false);
}

bool FillBranch(int branch, const CTreeItemRef& root)
{
    switch (branch) {
    case Branch::kSets:
        return FillSetsBranch(root);
    case Branch::kLocations:
        return FillLocationsBranch(root);
    case Branch::kBanks:
        return FillBanksBranch(root);
    case Branch::kSeals:
        return FillSealsBranch(root);
    case Branch::kSeries:
        return FillSeriesBranch(root);
    case Branch::kStatus:
        return FillStatusBranch(root);
    case Branch::kDealers:
        return FillDealersBranch(root);
    case Branch::kCustomers:
        return FillCustomersBranch(root);
    case Branch::kGradingServices:
        return FillGradingServicesBranch(root);
    case Branch::kQueries:
        return FillQueriesBranch(root);
    case Branch::kPurchases:
        return FillPurchasesBranch(root);
    case Branch::kSales:
        return FillSalesBranch(root);
    case Branch::kNationalStates:
        return FillNationalStatesBranch(root);
    case Branch::kNationalBanks:
        return FillNationalBanksBranch(root);
    case Branch::kNationalCities:
        return FillNationalCitiesBranch(root);
    default:
        return true;
    }
}

} // namespace viewby
