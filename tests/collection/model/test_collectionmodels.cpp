// The collection level's models belong to the context they were made in:
// two sessions never share one, and they go with their
// session after its database closed, columns before nodes. What
// the shell installs for folder nodes (the document's folder part, the
// report drivers, the value tables) is answered by the context it was
// installed on.
#include "collection/columns/headermgr.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/folderroutines.h"
#include "data/context/appcontext.h"
#include "data/session/appinterfaces.h"
#include "res/commands.h"
#include "support/fixtures.h"
#include "support/recordingviews.h"
#include "support/testsession.h"
#include "tests/collection/model/testdocument.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <tuple>

namespace {

using testsupport::AppDatabaseTest;
using testsupport::RecordingViews;

// What was deleted, in order, and whether its session still had
// its database open at that moment.
struct DropLog
{
    QStringList names;
    QList<bool> databaseOpen;

    template <class T> std::shared_ptr<T> Track(T* pObject, const QString& name, ITestSession& app)
    {
        ITestSession* pApp = &app;
        return std::shared_ptr<T>(pObject, [this, name, pApp](T* p) {
            names.append(name);
            databaseOpen.append(pApp->File().GetDatabase() != nullptr);
            delete p;
        });
    }
};

class TrackedColumns : public IColumnModelFactory
{
public:
    TrackedColumns(DropLog& log, ITestSession& app) : m_log(log), m_app(app) {}
    std::shared_ptr<CHeaderMgr> CreateColumnModel(CAppContext& context) override
    {
        ++made;
        return m_log.Track(new CHeaderMgr(context), QStringLiteral("columns"), m_app);
    }
    int made = 0;

private:
    DropLog& m_log;
    ITestSession& m_app;
};

class CollectionModels : public AppDatabaseTest
{
};

TEST_F(CollectionModels, EachApplicationObjectHasItsOwn)
{
    // Outlives both objects: the columns go with the first.
    DropLog log;
    TestSession first;
    TestSession second;
    CCollectionModels& a = CCollectionModels::Of(first.Context());
    CCollectionModels& b = CCollectionModels::Of(second.Context());
    ASSERT_NE(&a, &b);
    // Asked again, each context answers the part it made.
    EXPECT_EQ(&CCollectionModels::Of(first.Context()), &a);

    auto pMgr = std::make_shared<CCollectionMgr>(first.Context());
    a.SetManager(pMgr);
    EXPECT_EQ(a.Manager(), pMgr.get());
    EXPECT_EQ(b.Manager(), nullptr);
    EXPECT_NE(CCollectionModels::Of(theSession().Context()).Manager(), pMgr.get());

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
    ITestSession& old = theSession();
    ASSERT_NE(old.File().GetDatabase(), nullptr);
    TrackedColumns factory(log, old);
    CCollectionModels& models = CCollectionModels::Of(old.Context());
    models.SetManager(log.Track(new CCollectionMgr(old.Context()), QStringLiteral("nodes"), old));
    models.SetColumnModelFactory(&factory);
    ASSERT_NE(models.Columns(), nullptr);

    ResetTheSession();
    // Both went with the old object, the columns first, each once its
    // database was closed; the new object starts without either.
    EXPECT_EQ(log.names, (QStringList{QStringLiteral("columns"), QStringLiteral("nodes")}));
    EXPECT_EQ(log.databaseOpen, (QList<bool>{false, false}));
    CCollectionModels& fresh = CCollectionModels::Of(theSession().Context());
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
    theSession().Run().SetViews(&views);
    CCollectionModels& models = CCollectionModels::Of(theSession().Context());
    CCollection node(theSession().Context());
    models.SetCurrentNode(&node);
    EXPECT_EQ(models.CurrentNode(), &node);
    EXPECT_EQ(doc.viewBy, &node);
    models.ResetOtherTree();
    EXPECT_EQ(models.CurrentNode(), nullptr);
    EXPECT_EQ(doc.viewBy, nullptr);
    EXPECT_EQ(views.calls, QStringList{QStringLiteral("reset view by")});
    theSession().Run().SetViews(nullptr);
}

// The folder part of one shell's document: the page shown selects one node,
// the Collections page another.
class PageDocument : public IFolderDocument
{
public:
    CCoinCollObject* GetCurrentObject() const override { return collections; }
    void SetCurrentObject(CCoinCollObject* pNode) override { collections = pNode; }
    CCoinCollObject* GetActivePaneObject() const override { return pane; }
    void ForgetObject(const CCoinCollObject*) override {}
    bool ShowCollectionObject(CCoinCollObject*, bool) override { return false; }

    CCoinCollObject* pane = nullptr;
    CCoinCollObject* collections = nullptr;
};

// One shell's report drivers: what each was asked to print, and for which node.
class RecordingNodeReports : public IFolderReports
{
public:
    struct Call
    {
        QString what;
        const CCoinCollObject* node;
        bool operator==(const Call&) const = default;
        friend void PrintTo(const Call& call, std::ostream* os)
        {
            *os << '"' << call.what.toStdString() << "\" on " << call.node;
        }
    };
    void PrintReportForObject(const QString& project, CCoinCollObject* pNode) override
    {
        calls.append({QStringLiteral("report ") + project, pNode});
    }
    void PrintCardForObject(const QString& project, CCoinCollObject* pNode) override
    {
        calls.append({QStringLiteral("cards ") + project, pNode});
    }
    void PrintReportUsing(CCoinCollObject* pNode) override
    {
        calls.append({QStringLiteral("chosen report"), pNode});
    }
    void PrintCardsOrLabelsUsing(CCoinCollObject* pNode, int type) override
    {
        calls.append({QStringLiteral("cards or labels %1").arg(type), pNode});
    }
    QList<Call> calls;
};

TEST_F(CollectionModels, EachContextAnswersAndPrintsWithWhatWasInstalledOnIt)
{
    TestSession first;
    TestSession second;
    CCollectionModels& a = CCollectionModels::Of(first.Context());
    CCollectionModels& b = CCollectionModels::Of(second.Context());
    CCollection paneA(first.Context()), listedA(first.Context()), paneB(second.Context());
    PageDocument docA;
    docA.pane = &paneA;
    docA.collections = &listedA;
    PageDocument docB;
    docB.pane = &paneB;
    RecordingNodeReports reportsA;
    RecordingNodeReports reportsB;
    a.SetFolderDocument(&docA);
    a.SetReports(&reportsA);
    b.SetFolderDocument(&docB);
    b.SetReports(&reportsB);

    EXPECT_EQ(a.SelectedNode(), &paneA);
    EXPECT_EQ(b.SelectedNode(), &paneB);
    EXPECT_EQ(a.SelectedNodeKind(), paneA.GetKind());
    // With no page selection a list shows the Collections page's folder,
    // then the View By tree's node; each context its own.
    a.SetCurrentNode(&listedA);
    b.SetCurrentNode(&paneB);
    EXPECT_EQ(a.ListedNode(), &paneA);
    docA.pane = nullptr;
    EXPECT_EQ(a.SelectedNode(), nullptr);
    EXPECT_EQ(a.SelectedNodeKind(), -1);
    EXPECT_EQ(a.ListedNode(), &listedA);
    docA.collections = nullptr;
    docB.pane = nullptr;
    EXPECT_EQ(a.ListedNode(), &listedA);
    EXPECT_EQ(b.ListedNode(), &paneB);

    using Call = RecordingNodeReports::Call;
    const struct
    {
        const char* label;
        std::function<void(CCollectionModels&, CCoinCollObject*)> run;
        QList<Call> expected; // node: the one the command was given
    } kCases[] = {
        {"a list report command",
         [](CCollectionModels& m, CCoinCollObject* p) {
             m.RunTreeReportCommand(cmd::ID_REPORT_CHECKLIST, p);
         },
         {{QStringLiteral("report DatabaseCheckList.lst"), nullptr}}},
        {"a file-card command",
         [](CCollectionModels& m, CCoinCollObject* p) {
             m.RunTreeReportCommand(cmd::ID_NOTE_DETAILS_REPORT, p);
         },
         {{QStringLiteral("cards itemdetail.crd"), nullptr}}},
        {"no report command",
         [](CCollectionModels& m, CCoinCollObject* p) { m.RunTreeReportCommand(cmd::ID_APP_ABOUT, p); },
         {}},
        {"a named project",
         [](CCollectionModels& m, CCoinCollObject* p) {
             m.PrintReportForNode(QStringLiteral("NotePurchases.lst"), p);
         },
         {{QStringLiteral("report NotePurchases.lst"), nullptr}}},
        {"a chosen report",
         [](CCollectionModels& m, CCoinCollObject* p) { m.OutputReportUsing(p); },
         {{QStringLiteral("chosen report"), nullptr}}},
        {"file cards",
         [](CCollectionModels& m, CCoinCollObject* p) { m.OutputFileCardsUsing(p); },
         {{QStringLiteral("cards or labels 3"), nullptr}}},
        {"labels",
         [](CCollectionModels& m, CCoinCollObject* p) { m.PrintLabelsUsing(p); },
         {{QStringLiteral("cards or labels 1"), nullptr}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        for (auto [pModels, pReports, pOther, pNode] :
             {std::tuple{&a, &reportsA, &reportsB, static_cast<CCoinCollObject*>(&paneA)},
              std::tuple{&b, &reportsB, &reportsA, static_cast<CCoinCollObject*>(&paneB)}}) {
            reportsA.calls.clear();
            reportsB.calls.clear();
            c.run(*pModels, pNode);
            QList<Call> expected = c.expected;
            for (Call& call : expected)
                call.node = pNode;
            EXPECT_EQ(pReports->calls, expected);
            EXPECT_TRUE(pOther->calls.isEmpty());
        }
    }

    // Without drivers installed a command prints nothing, and no other
    // context's drivers print for it.
    b.SetReports(nullptr);
    reportsA.calls.clear();
    b.RunTreeReportCommand(cmd::ID_REPORT_CHECKLIST, &paneB);
    b.OutputReportUsing(&paneB);
    EXPECT_TRUE(reportsA.calls.isEmpty());

    a.SetCurrentNode(nullptr);
    b.SetCurrentNode(nullptr);
    a.SetFolderDocument(nullptr);
    a.SetReports(nullptr);
    b.SetFolderDocument(nullptr);
}

// The value tables one shell installed, naming one table for every node.
class OneTableForNodes : public IFolderValueTables
{
public:
    QString GetTableNameForNode(const CCoinCollObject*) const override
    {
        return QStringLiteral("Node Prices");
    }
};

// The value tables of the session, with only a current table.
class CurrentTable : public IValueTables
{
public:
    QString GetCurrentTableName() const override { return QStringLiteral("Current Prices"); }
};

TEST_F(CollectionModels, AValueTableOfANodeComesFromTheInstalledTablesElseTheCurrentOne)
{
    TestSession app;
    CCollectionModels& models = CCollectionModels::Of(app.Context());
    CCollection node(app.Context());
    OneTableForNodes forNodes;
    CurrentTable current;
    const struct
    {
        const char* label;
        IFolderValueTables* pForNodes;
        IValueTables* pSession;
        QString expected;
    } kCases[] = {
        {"both installed", &forNodes, &current, QStringLiteral("Node Prices")},
        {"only the node tables", &forNodes, nullptr, QStringLiteral("Node Prices")},
        {"only the session's tables", nullptr, &current, QStringLiteral("Current Prices")},
        {"none", nullptr, nullptr, QString()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        models.SetValueTables(c.pForNodes);
        app.Run().SetValueTables(c.pSession);
        EXPECT_EQ(models.ValueTableOfNode(&node), c.expected);
        // Another context installed nothing.
        EXPECT_EQ(CCollectionModels::Of(theSession().Context()).ValueTables(), nullptr);
    }
    models.SetValueTables(nullptr);
    app.Run().SetValueTables(nullptr);
}

} // namespace
