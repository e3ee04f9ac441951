// A folder node works for the run it belongs to: the one its maker, its tree
// or the archive it was read from gave it, or that of the node it hangs
// under. Two runs side by side: what a node of the second run reads, deletes
// or names as the trash can is the second run's.
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/notesquery.h"
#include "collection/model/referencenodes.h"
#include "collection/model/seriesnodes.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "data/context/appcontext.h"
#include "data/session/appinterfaces.h"
#include "platform/archive/archive.h"
#include "platform/archive/archiveexception.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/secondrun.h"
#include "support/testsession.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// File A is theSession()'s, file B the second run's. Both hold type 2 and
// dealer 3, with other texts; their trash cans have other ids.
const char* const kRowsA[] = {
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'Attic Box', 0)",
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (11, 'Deleted Items', 666)",
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight]) "
    "VALUES (2, 'Bolivia', '10 Bolivianos', 'Eagle', 1)",
    "INSERT INTO [My Collection] ([ID], [TypeID], [CollectionId]) VALUES (1, 2, 1)",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (3, 'Dealer A')",
};
// B has the same type and dealer ids as A but caption "Condor" and weight 7 against "Eagle" and 1,
// and its note 1 sits in collection 5 rather than 1, so any read that goes to the wrong file shows
// up as A's values.
const char* const kRowsB[] = {
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Binder', 0)",
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (8, 'Deleted Items', 666)",
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight]) "
    "VALUES (2, 'Bolivia', '10 Bolivianos', 'Condor', 7)",
    "INSERT INTO [My Collection] ([ID], [TypeID], [CollectionId]) VALUES (1, 2, 5)",
    "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (3, 'Dealer B')",
};

// Each trash id equals the CollectionID of its file's 'Deleted Items' row, and the two differ, so
// a check on a moved note tells which run's trash can was used.
constexpr qint32 kTrashA = 11;
constexpr qint32 kTrashB = 8;

// Runs the first session and a second run ("other") side by side on two files, each filled with
// its own rows above and given its own trash can id.
class NodeContextTest : public testsupport::SecondRunTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must finish without a fatal failure before StartBothRuns uses the runs it
        // prepares.
        ASSERT_NO_FATAL_FAILURE(SecondRunTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartBothRuns(kRowsA, kRowsB));
        // The ids set here must match the trash rows of kRowsA and kRowsB; the deletes below are
        // checked against them.
        theSession().File().SetTrashCanID(kTrashA);
        other.File().SetTrashCanID(kTrashB);
        // No answer is ever scripted on m_prompts in these tests, so a prompt raised by a delete
        // ends in a failure.
        testsupport::FailOnUnscripted(m_prompts);
    }

    // Reads which collection note 1 is in within the given file; an absent row gives an empty
    // optional, which matches neither 1 nor a trash id.
    std::optional<qint32> CollectionOfNote1(CDaoDatabase& db)
    {
        return testsupport::QueryLong(
            db, QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = 1"));
    }

    // Lives as long as the fixture, so the prompt setup from SetUp holds for the whole test.
    ScopedScriptedPrompts m_prompts;
};

TEST_F(NodeContextTest, ABranchReadsAndDeletesInTheRunOfItsCollection)
{
    // One case per node that can be deleted; both are reached through the same freshly built
    // branch.
    struct Case
    {
        const char* what;
        // Deletes the branch's country or denomination node.
        std::function<bool(CCountry&)> deleteNode;
    } const cases[] = {
        {"country", [](CCountry& country) { return country.DeleteNode(); }},
        {"denomination", [](CCountry& country) { return country.GetDenominations().first()->DeleteNode(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first puts note 1 in B back into collection 5: the previous case's delete
        // moved it to B's trash, and without this the binder would find no countries.
        ASSERT_NO_FATAL_FAILURE(testsupport::ExecOrFail(
            *other.File().GetDatabase(), QStringLiteral("UPDATE [My Collection] SET [CollectionId] = 5")));
        // Built for the second run with id 5, so AddToTree reads B's note 1 and its type row.
        CCollection binder(other.Context(), QStringLiteral("Binder"), QString(), 0, 5);
        ASSERT_TRUE(binder.AddToTree(nullptr, false, 0, true, false));
        ASSERT_EQ(binder.GetCountries().size(), 1);
        CCountry& country = *binder.GetCountries().first();
        // Type 2 exists in both files; only its caption and weight show which file the branch
        // read.
        const CType* pType = country.GetDenominations().first()->FindType(2);
        ASSERT_NE(pType, nullptr);
        // The type's label and weight are B's row.
        EXPECT_EQ(pType->GetCaption(), QStringLiteral("Condor"));
        EXPECT_EQ(pType->GetTypeWeight(), 7);
        EXPECT_EQ(pType->GetContext(), &other.Context());

        // After the delete, note 1 in B must be in collection 8 (kTrashB), while A's note 1 stays
        // in collection 1.
        EXPECT_TRUE(c.deleteNode(country));
        EXPECT_EQ(CollectionOfNote1(*other.File().GetDatabase()), kTrashB);
        EXPECT_EQ(CollectionOfNote1(*Db()), 1);
    }
}

TEST_F(NodeContextTest, AViewByNodeNamesTheTrashCanOfItsRun)
{
    struct Case
    {
        const char* what;
        std::function<CCoinCollObject*()> make;
        // The query that keeps the trash can out.
        std::function<NotesQuery(const CCoinCollObject&)> query;
    } const cases[] = {
        {"a dealer", [] { return new CDealer(3, QStringLiteral("Dealer")); },
         [](const CCoinCollObject& n) { return n.GetNotesQuery(QStringLiteral("*"), QStringLiteral("x")); }},
        {"a purchase month", [] { return new CViewPurchases(QStringLiteral("March, 2024")); },
         [](const CCoinCollObject& n) { return n.GetNotesQuery(QStringLiteral("*"), QStringLiteral("x")); }},
        {"all sales", [] { return new CViewSales(); },
         [](const CCoinCollObject& n) { return n.GetNotesQuery(QStringLiteral("*"), QStringLiteral("x")); }},
        {"a series", [] { return new CSeries(QStringLiteral("1934")); },
         [](const CCoinCollObject& n) { return n.GetExportQuery(); }},
        {"a customer", [] { return new CCustomer(4, QStringLiteral("Customer")); },
         [](const CCoinCollObject& n) { return n.GetExportQuery(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The node comes raw from make and is owned here so every case frees it.
        std::unique_ptr<CCoinCollObject> node(c.make());
        // The nodes are made with no run; the run is given afterwards, and the query must follow
        // it.
        node->SetContext(&other.Context());
        const NotesQuery query = c.query(*node);
        const QString trash = QStringLiteral("[My Collection].[CollectionId] <> ?");
        ASSERT_TRUE(query.GetConditions().contains(trash)) << qPrintable(query.ToSql());
        // The trash can's id is the value of its '?' (the conditions' values
        // come in the order of their marks).
        qsizetype at = 0;
        for (const QString& condition : query.GetConditions()) {
            if (condition == trash)
                break;
            at += condition.count(QLatin1Char('?'));
        }
        // Keeps at() within range should the conditions hold more marks than values.
        ASSERT_LT(at, query.GetValues().size());
        EXPECT_EQ(query.GetValues().at(at), QVariant(kTrashB));
        // A's trash id may appear in none of the values, not just at the trash condition's place.
        EXPECT_FALSE(query.GetValues().contains(QVariant(kTrashA)));
    }
}

TEST_F(NodeContextTest, ADealerIsDeletedFromTheFileOfItsRun)
{
    // Dealer 3 is in both files; the node is given the second run, so only B's row may go.
    CDealer dealer(3, QStringLiteral("Dealer B"));
    dealer.SetContext(&other.Context());
    EXPECT_TRUE(dealer.DeleteNode());
    const QString count = QStringLiteral("SELECT Count(*) FROM [Dealers] WHERE [DealerId] = 3");
    EXPECT_EQ(testsupport::QueryLong(*other.File().GetDatabase(), count), 0);
    EXPECT_EQ(testsupport::QueryLong(*Db(), count), 1);

    // A node of no run deletes nothing.
    CDealer stray(3, QStringLiteral("Dealer A"));
    // With no run set, DeleteNode fails instead of falling back on the first session's file, and
    // A's dealer is still counted once.
    EXPECT_FALSE(stray.DeleteNode());
    EXPECT_EQ(testsupport::QueryLong(*Db(), count), 1);
}

TEST_F(NodeContextTest, TheViewByTreeGivesItsNodesItsRun)
{
    COtherFolderTree tree(other.Context());
    ASSERT_TRUE(tree.FillTree(0, false));
    // The ASSERT inside the loop returns early, so the final count equals kBranchCount only when
    // every branch root was checked.
    int roots = 0;
    for (int i = 0; i < COtherFolderTree::kBranchCount; ++i) {
        const ITreeControl::Handle item = tree.GetBranchItem(COtherFolderTree::Branch(i));
        CCoinCollObject* pNode = tree.GetItemData(item);
        ASSERT_NE(pNode, nullptr) << i;
        EXPECT_EQ(pNode->GetContext(), &other.Context()) << i;
        ++roots;
    }
    EXPECT_EQ(roots, COtherFolderTree::kBranchCount);
}

// The value tables a run has installed, by the table they name.
class NamedTables : public IValueTables
{
public:
    // Stands in for a run's installed value tables by reporting only a table name; the caption and
    // HTML overrides give nothing.
    explicit NamedTables(QString name) : m_name(std::move(name)) {}
    QString GetCurrentTableName() const override { return m_name; }
    QString GetTableCaption(const QString&) const override { return {}; }
    bool AppendVarietyValuesHtml(qint32, QString&) override { return false; }

private:
    QString m_name;
};

TEST_F(NodeContextTest, ASeriesFolderPricesFromTheValueTableOfItsRun)
{
    // Three different names: A's, B's, and the root's own, so the year's conditions show which
    // source won.
    NamedTables tablesA(QStringLiteral("MDVal~1100"));
    NamedTables tablesB(QStringLiteral("MDVal~1200"));
    theSession().Run().SetValueTables(&tablesA);
    other.Run().SetValueTables(&tablesB);
    CDataCountrySeries root(QStringLiteral("MDVal~1000"));
    root.SetContext(&other.Context());
    root.AddCountry(QStringLiteral("Bolivia"));
    CDataYear year(1928, root.GetCountries().first());
    const QString conditions = year.GetNotesConditions().first().text;
    // The node's run is B, so B's installed table is used, not the name the root was built with.
    EXPECT_TRUE(conditions.contains(QStringLiteral("[MDVal~1200]"))) << qPrintable(conditions);

    // A branch of no run keeps the table it was built for.
    CDataCountrySeries stray(QStringLiteral("MDVal~1000"));
    stray.AddCountry(QStringLiteral("Bolivia"));
    CDataYear strayYear(1928, stray.GetCountries().first());
    EXPECT_TRUE(strayYear.GetNotesConditions().first().text.contains(QStringLiteral("[MDVal~1000]")));
    // The tables are locals of this test, so neither run may keep them once the test ends.
    theSession().Run().SetValueTables(nullptr);
    other.Run().SetValueTables(nullptr);
}

// ------------------------------------------------------------ archives

QByteArray Store(const CObject* pObject)
{
    // Writes one object through an archive into an in-memory byte array; Close comes before the
    // return so the archive has finished writing into bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    ar << pObject;
    ar.Close();
    return bytes;
}

// Reads the first object of bytes for the given run (null: for none).
std::unique_ptr<CObject> Load(const QByteArray& bytes, CAppContext* pContext)
{
    // A null context skips SetLoadContext, leaving the archive reading for no run; the caller owns
    // the loaded object.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    if (pContext)
        ar.SetLoadContext(pContext);
    CObject* pObject = nullptr;
    ar >> pObject;
    return std::unique_ptr<CObject>(pObject);
}

TEST_F(NodeContextTest, ACollectionIsReadForTheRunTheArchiveReadsFor)
{
    // Stored from the first session and loaded for the second, so any context seen afterwards
    // comes from the archive's load context.
    CCollection original(theSession().Context(), QStringLiteral("Mine"), QString(), 0, 5);
    original.AddCatalogType(2, QStringLiteral("Bolivia"), QStringLiteral("10 Bolivianos"),
                            QStringLiteral("t"), 1, 10);
    const QByteArray bytes = Store(&original);

    std::unique_ptr<CObject> loaded = Load(bytes, &other.Context());
    auto* pCollection = dynamic_cast<CCollection*>(loaded.get());
    ASSERT_NE(pCollection, nullptr);
    EXPECT_EQ(&pCollection->Context(), &other.Context());
    ASSERT_EQ(pCollection->GetCountries().size(), 1);
    EXPECT_EQ(pCollection->GetCountries().first()->GetContext(), &other.Context());

    // The loaded country names B's trash can though the collection was written by A's.
    EXPECT_EQ(pCollection->GetCountries().first()->TrashCanId(), kTrashB);

    // An archive that reads for no run makes no collection or node model.
    EXPECT_THROW(Load(bytes, nullptr), CArchiveException);
    CCollectionMgr mgr(theSession().Context());
    EXPECT_THROW(Load(Store(&mgr), nullptr), CArchiveException);
    // The same manager bytes load when a run is given, and the manager takes that run.
    std::unique_ptr<CObject> model = Load(Store(&mgr), &other.Context());
    auto* pMgr = dynamic_cast<CCollectionMgr*>(model.get());
    ASSERT_NE(pMgr, nullptr);
    EXPECT_EQ(&pMgr->Context(), &other.Context());
}

TEST_F(NodeContextTest, AnOldTypeTakesItsWeightFromTheFileOfTheRunReadFor)
{
    // Schema 2 kept no weight: the row of the run read for gives it.
    QByteArray bytes;
    {
        // The record is written by hand, field after field, in the old schema's layout rather than
        // through CType's own store.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        const QByteArray name("CType");
        ar << quint16(0xFFFF) << quint16(2) << quint16(name.size());
        ar.Write(name.constData(), unsigned(name.size()));
        ar << QStringLiteral("SELECT * FROM [TYPES] WHERE [TypeID] = 2") << QString()
           << QStringLiteral("Kept");
        for (int i = 0; i < 5; ++i)
            ar << QString();
        ar << QString() << qint32(2) << qint16(6) << qint16(0);
        ar.Close();
    }
    // The weights are type 2's TypeWeight in kRowsB and kRowsA; reading for no run has no file to
    // ask, so the weight is 0.
    const struct
    {
        const char* what;
        CAppContext* pContext;
        qint32 weight;
    } cases[] = {
        {"the second run", &other.Context(), 7},
        {"the first run", &theSession().Context(), 1},
        {"no run", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CObject> loaded = Load(bytes, c.pContext);
        auto* pType = dynamic_cast<CType*>(loaded.get());
        ASSERT_NE(pType, nullptr);
        EXPECT_EQ(pType->GetTypeWeight(), c.weight);
        // The caption comes from the archive in every case, not from either file's "Eagle" or
        // "Condor".
        EXPECT_EQ(pType->GetCaption(), QStringLiteral("Kept"));
    }
}

} // namespace
