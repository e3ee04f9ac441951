// A small collection file for the folder-query, document and details-view
// tests: two ordinary collections, the trash can and the Want List; countries and
// denominations with apostrophes, the same denomination text under two
// countries, and statuses with apostrophes and ";". The collection manager
// is built on it with its nodes (no tree), collection 1 current.
#pragma once

#include "collection/columns/headermgr.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "platform/dao/dao.h"
#include "support/fixtures.h"
#include "support/testsession.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace foldertest {

constexpr qint32 kMine = 1;
constexpr qint32 kOther = 2;
constexpr qint32 kWant = 98;
constexpr qint32 kTrash = 99;

inline const QString kIvoire = QStringLiteral("Côte d'Ivoire");
inline const QString kFrancs = QStringLiteral("1000 Francs d'Afrique");

// The collection file the folder, document and window tests start from:
// "My Collection", "Bob's Box", the Want List and the trash can, then the
// rows of the test's own (types, varieties, notes, more collections), with
// the trash can and Want List known to the session and the
// collection manager built over it.
class CollectionFileTest : public testsupport::AppDatabaseTest
{
protected:
    // The rows the test adds after the collections, run in order.
    virtual QList<const char*> FileRows() const = 0;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        const char* collections[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'My Collection', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (2, 'Bob''s Box', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (98, 'Want List', 7777)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (99, 'Deleted Items', 666)",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(collections));
        for (const char* sql : FileRows())
            ASSERT_NO_FATAL_FAILURE(Exec(QString::fromUtf8(sql)));
        theSession().File().SetTrashCanID(kTrash);
        theSession().File().SetWantListId(kWant);
        ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
        ASSERT_NE(CCollectionModels::Of(theSession().Context()).Manager(), nullptr);
    }
};

class FolderDb : public CollectionFileTest
{
protected:
    QList<const char*> FileRows() const override
    {
        return {
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (1, 'Côte d''Ivoire', '1000 Francs d''Afrique', 'Bank Note')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (2, 'Côte d''Ivoire', '500 Francs', 'Elephant')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (3, 'Canada', '$1', 'Dominion Note')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (4, 'United States', '$1', 'Silver Certificate')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (5, 'United States', '$1', 'Federal Reserve Note')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (11, 1, 'A')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (12, 2, 'B')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (13, 3, 'C')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (14, 4, '1934')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (15, 5, '1963')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Status]) "
            "VALUES (1, 1, 11, 1, 'Collector''s Pick')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Status]) "
            "VALUES (2, 1, 11, 2, 'a;b')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Status]) "
            "VALUES (3, 2, 12, 1, 'Mint')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (4, 3, 13, 1)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (5, 4, 14, 1)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (6, 4, 14, 99)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (7, 5, 15, 1)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (8, 1, 11, 98)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (9, 5, 15, 1)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (10, 4, 14, 2)",
        };
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CollectionFileTest::SetUp());
        CCollectionMgr* pMgr = CCollectionModels::Of(theSession().Context()).Manager();
        ASSERT_TRUE(pMgr->AddCollectionsToTree(nullptr, 0, true));
        mine = pMgr->FindCollection(kMine);
        other = pMgr->FindCollection(kOther);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(other, nullptr);
        pMgr->SetCurrentCollection(mine);
    }

    void TearDown() override
    {
        mine = other = nullptr;
        CollectionFileTest::TearDown();
    }

    // The [ID] column of every row the statement selects, sorted. Fails the
    // test when the statement does not run.
    static QList<qint32> Ids(const QString& sql)
    {
        QList<qint32> ids = testsupport::IntColumn(*Db(), sql, QStringLiteral("ID"));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The same for a notes query, its values bound.
    static QList<qint32> Ids(const NotesQuery& query)
    {
        QList<qint32> ids =
            testsupport::IntColumn(*Db(), query.ToSql(), query.GetValues(), QStringLiteral("ID"));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

public:
    CCountry* Country(CCollection* pColl, const QString& name) const
    {
        return pColl ? pColl->FindCountry(name) : nullptr;
    }
    CDenomination* Denomination(CCollection* pColl, const QString& country, const QString& text) const
    {
        CCountry* pCountry = Country(pColl, country);
        return pCountry ? pCountry->FindDenomination(text) : nullptr;
    }
    CType* Type(CCollection* pColl, const QString& country, const QString& text, qint32 typeId) const
    {
        CDenomination* pDenom = Denomination(pColl, country, text);
        return pDenom ? pDenom->FindType(typeId) : nullptr;
    }

    CCollection* mine = nullptr;
    CCollection* other = nullptr;
};

// The same file with the default list headers for every header manager the
// program makes, and scripted questions: one nobody scripted fails the test
// instead of waiting, and so does an answer left unused.
class FolderUiTest : public FolderDb
{
protected:
    void SetUp() override
    {
        FolderDb::SetUp();
        if (HasFatalFailure())
            return;
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&columns);
        prompts = std::make_unique<ScopedScriptedPrompts>();
        testsupport::FailOnUnscripted(*prompts);
    }
    void TearDown() override
    {
        if (prompts) {
            EXPECT_TRUE(prompts->Satisfied());
        }
        prompts.reset();
        FolderDb::TearDown();
    }

    // Column models with the default list headers.
    class DefaultColumns : public IColumnModelFactory
    {
    public:
        std::shared_ptr<CHeaderMgr> CreateColumnModel(CAppContext& context) override
        {
            auto pMgr = std::make_shared<CHeaderMgr>(context);
            pMgr->ResetToDefaults();
            return pMgr;
        }
    };
    DefaultColumns columns;
    std::unique_ptr<ScopedScriptedPrompts> prompts;
};

// The folders of "My Collection" with the notes each lists and its caption.
enum class NodeKind { Collection, Country, Denomination, Type };

struct FolderCase
{
    const char* label;
    NodeKind kind;
    QString country;
    QString denomination;
    qint32 typeId;
    QList<qint32> ids; // notes of that folder in "My Collection"
    const char* caption;
};

inline QList<FolderCase> FolderCases()
{
    return {
        {"collection", NodeKind::Collection, {}, {}, 0, {1, 3, 4, 5, 7, 9}, " My Collection"},
        {"country with apostrophe",
         NodeKind::Country,
         kIvoire,
         {},
         0,
         {1, 3},
         " My Collection -> Côte d'Ivoire"},
        {"denomination with apostrophes",
         NodeKind::Denomination,
         kIvoire,
         kFrancs,
         0,
         {1},
         " My Collection -> Côte d'Ivoire -> 1000 Francs d'Afrique"},
        // "$1" exists under Canada too: only the United States notes list.
        {"denomination shared by two countries",
         NodeKind::Denomination,
         QStringLiteral("United States"),
         QStringLiteral("$1"),
         0,
         {5, 7, 9},
         " My Collection -> United States -> $1"},
        {"type",
         NodeKind::Type,
         QStringLiteral("United States"),
         QStringLiteral("$1"),
         5,
         {7, 9},
         " My Collection -> United States -> $1 -> Federal Reserve Note"},
        {"type with apostrophes", NodeKind::Type, kIvoire, kFrancs, 1, {1}, nullptr},
    };
}

inline CCoinCollObject* NodeFor(const FolderDb& fixture, CCollection* pColl, const FolderCase& c)
{
    switch (c.kind) {
    case NodeKind::Collection:
        return pColl;
    case NodeKind::Country:
        return fixture.Country(pColl, c.country);
    case NodeKind::Denomination:
        return fixture.Denomination(pColl, c.country, c.denomination);
    case NodeKind::Type:
        return fixture.Type(pColl, c.country, c.denomination, c.typeId);
    }
    return nullptr;
}

} // namespace foldertest
