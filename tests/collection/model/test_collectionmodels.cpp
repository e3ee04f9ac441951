// The collection level's models belong to the context they were made in:
// two application objects never share one, and they go with their
// application object after its database closed, columns before nodes.
#include "collection/columns/headermgr.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/appcontext.h"
#include "data/appinterfaces.h"
#include "data/collectapp.h"
#include "support/fixtures.h"
#include "support/recordingviews.h"
#include "support/testdocument.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::AppDatabaseTest;
using testsupport::RecordingViews;

// What was deleted, in order, and whether its application object still had
// its database open at that moment.
struct DropLog
{
    QStringList names;
    QList<bool> databaseOpen;

    template <class T> std::shared_ptr<T> Track(T* pObject, const QString& name, CCollectApp& app)
    {
        CCollectApp* pApp = &app;
        return std::shared_ptr<T>(pObject, [this, name, pApp](T* p) {
            names.append(name);
            databaseOpen.append(pApp->GetDatabase() != nullptr);
            delete p;
        });
    }
};

class TrackedColumns : public IColumnModelFactory
{
public:
    TrackedColumns(DropLog& log, CCollectApp& app) : m_log(log), m_app(app) {}
    std::shared_ptr<CHeaderMgr> CreateColumnModel() override
    {
        ++made;
        return m_log.Track(new CHeaderMgr, QStringLiteral("columns"), m_app);
    }
    int made = 0;

private:
    DropLog& m_log;
    CCollectApp& m_app;
};

class CollectionModels : public AppDatabaseTest
{
};

TEST_F(CollectionModels, EachApplicationObjectHasItsOwn)
{
    // Outlives both objects: the columns go with the first.
    DropLog log;
    CCollectApp first;
    CCollectApp second;
    CCollectionModels& a = CCollectionModels::Of(first.Context());
    CCollectionModels& b = CCollectionModels::Of(second.Context());
    ASSERT_NE(&a, &b);
    // Asked again, each context answers the part it made.
    EXPECT_EQ(&CCollectionModels::Of(first.Context()), &a);

    auto pMgr = std::make_shared<CCollectionMgr>(first.Context());
    a.SetManager(pMgr);
    EXPECT_EQ(a.Manager(), pMgr.get());
    EXPECT_EQ(b.Manager(), nullptr);
    EXPECT_NE(CCollectionModels::Of(theApp().Context()).Manager(), pMgr.get());

    TrackedColumns factory(log, first);
    a.SetColumnModelFactory(&factory);
    CHeaderMgr* pColumns = a.Columns();
    ASSERT_NE(pColumns, nullptr);
    // Made once, then kept.
    EXPECT_EQ(a.Columns(), pColumns);
    EXPECT_EQ(factory.made, 1);
    EXPECT_EQ(b.Columns(), nullptr);

    CCollection node(first.Context());
    a.SetCurrentNode(&node);
    EXPECT_EQ(a.CurrentNode(), &node);
    EXPECT_EQ(b.CurrentNode(), nullptr);
    a.SetCurrentNode(nullptr);
    a.SetColumnModelFactory(nullptr);
}

TEST_F(CollectionModels, GoWithTheirApplicationObjectAfterItsDatabase)
{
    DropLog log;
    CCollectApp& old = theApp();
    ASSERT_NE(old.GetDatabase(), nullptr);
    TrackedColumns factory(log, old);
    CCollectionModels& models = CCollectionModels::Of(old.Context());
    models.SetManager(log.Track(new CCollectionMgr(old.Context()), QStringLiteral("nodes"), old));
    models.SetColumnModelFactory(&factory);
    ASSERT_NE(models.Columns(), nullptr);

    ResetTheApp();
    // Both went with the old object, the columns first, each once its
    // database was closed; the new object starts without either.
    EXPECT_EQ(log.names, (QStringList{QStringLiteral("columns"), QStringLiteral("nodes")}));
    EXPECT_EQ(log.databaseOpen, (QList<bool>{false, false}));
    CCollectionModels& fresh = CCollectionModels::Of(theApp().Context());
    EXPECT_EQ(fresh.Manager(), nullptr);
    EXPECT_EQ(fresh.Columns(), nullptr);
    EXPECT_EQ(fresh.CurrentNode(), nullptr);
}

// The document's View By selection follows the current node.
class ViewByDocument : public TestDocument
{
public:
    void SetViewByObject(CCoinCollObject* pNode) override { viewBy = pNode; }
    CCoinCollObject* viewBy = nullptr;
};

TEST_F(CollectionModels, CurrentNodeIsHandedToTheDocumentAndResetWithTheTree)
{
    ViewByDocument doc;
    RecordingViews views;
    theApp().SetViews(&views);
    CCollectionModels& models = CCollectionModels::Of(theApp().Context());
    CCollection node(theApp().Context());
    models.SetCurrentNode(&node);
    EXPECT_EQ(models.CurrentNode(), &node);
    EXPECT_EQ(doc.viewBy, &node);
    models.ResetOtherTree();
    EXPECT_EQ(models.CurrentNode(), nullptr);
    EXPECT_EQ(doc.viewBy, nullptr);
    EXPECT_EQ(views.calls, QStringList{QStringLiteral("reset view by")});
    theApp().SetViews(nullptr);
}

} // namespace
