// The View By tree over a collection file with reference records, notes in
// a collection, the want list and the trash can carrying status, purchase
// and sale dates and national values, varieties with banks, seals and series,
// and saved queries (two hidden by their "~sq_r" prefix, one only by case).
#pragma once

#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "collection/trees/viewbyfillers.h"
#include "platform/dao/dao.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testsession.h"
#include "tests/collection/model/testdocument.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace viewbytest {

using Handle = ITreeControl::Handle;

// The trash can and want list IDs are handed to the session in SetUp. kMineId is any other
// collection.
constexpr qint32 kTrashId = 1;
constexpr qint32 kWantId = 2;
constexpr qint32 kMineId = 3;
// FirstVariety looks up each type's lowest variety; a type without varieties gives 0.
constexpr qint32 kType1928 = 100001;
constexpr qint32 kType1934 = 100002;
// These match the IDs written by the INSERT rows in SetUp.
constexpr qint32 kDealerAnn = 5001;
constexpr qint32 kDealerZed = 5002;
constexpr qint32 kCustomerCote = 6001;
constexpr qint32 kLocationSafe = 7001;

// The document below the shell, with the View By page's selection: it
// records what it was asked to list.
class ViewByDocument : public TestDocument
{
public:
    CCoinCollObject* GetViewByObject() const override { return viewBy; }
    void SetViewByObject(CCoinCollObject* pNode) override { viewBy = pNode; }
    // Each call becomes the current selection and is also appended to listed, so a test can count
    // what the tree asked to show.
    bool ShowViewByObject(CCoinCollObject* pNode) override
    {
        viewBy = pNode;
        listed.append(pNode);
        return true;
    }
    bool IsViewByPaneActive() const override { return true; }
    // The selection is dropped only when it is the node being forgotten, and every forgotten node
    // is recorded.
    void ForgetObject(const CCoinCollObject* pNode) override
    {
        TestDocument::ForgetObject(pNode);
        if (viewBy == pNode)
            viewBy = nullptr;
        forgotten.append(pNode);
    }

    CCoinCollObject* viewBy = nullptr;
    QList<CCoinCollObject*> listed;
    QList<const CCoinCollObject*> forgotten;
};

class ViewByTreeTest : public testsupport::AppDatabaseTest
{
protected:
    ViewByTreeTest() : AppDatabaseTest(true) {}

    void SetUp() override
    {
        // Stops SetUp if the base fixture failed, before anything else touches the database.
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        testsupport::FailOnUnscripted(m_prompts);
        // These are set before the tree is filled, so the fill sees the trash can and want list
        // IDs.
        theSession().File().SetTrashCanID(kTrashId);
        theSession().File().SetWantListId(kWantId);
        const qint32 v1928 = FirstVariety(kType1928);
        const qint32 v1934 = FirstVariety(kType1934);
        // Zed is inserted before Ann's Notes, so insertion order and alphabetical order differ.
        // Doubled quotes put apostrophes into the SQL strings.
        const char* const rows[] = {
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (5002, 'Zed')",
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (5001, 'Ann''s Notes')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (6001, 'Côte d''Ivoire Traders')",
            "INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (7001, 'Safe')",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        Exec(QStringLiteral("UPDATE [Varieties] SET [Bank] = 'Farmers'' National Bank', [Seal] = 'Blue', "
                            "[Series] = '1928' WHERE [VarietyID] = %1")
                 .arg(v1928));
        Exec(
            QStringLiteral("UPDATE [Varieties] SET [Bank] = 'Want Bank', [Seal] = 'Green', [Series] = '1934' "
                           "WHERE [VarietyID] = %1")
                .arg(v1934));
        // Notes A and B share a dealer and a variety but differ in status, purchase date and
        // national field. Their IDs are kept for tests.
        m_noteA = AddNote(kMineId, v1928, "[Status], [DealerId], [Date Purchased], [NationalCity]",
                          "'A;B', 5001, #3/5/2023#, 'Côte d''Ivoire'");
        m_noteB = AddNote(kMineId, v1928, "[Status], [DealerId], [Date Purchased], [NationalBank]",
                          "'Kept', 5001, #3/20/2023#, 'Farmers'' National Bank'");
        // These cover a note without status and one whose status is empty.
        AddNote(kMineId, v1928, "[Date Purchased]", "#1/2/2024#");
        AddNote(kMineId, v1928, "[Date Purchased], [Status]", "#12/1/2023#, ''");
        AddNote(kWantId, v1934, "[Status], [Date Purchased]", "'Wanted', #6/1/2021#");
        AddNote(kTrashId, v1928, "[Status], [Date Purchased], [NationalState]", "'Gone', #5/1/2022#, 'Ohio'");
        // Two names carry the "~sq_r" prefix in different case; "Big notes" has neither.
        for (const char* name : {"~sq_r1", "~SQ_R2", "Big notes"}) {
            CDaoQueryDef query(Db());
            query.Create(QString::fromUtf8(name), QStringLiteral("SELECT * FROM [My Collection]"));
            query.Append();
            query.Close();
        }
        m_doc = std::make_unique<ViewByDocument>();
        // The tree is sized and shown so that it is laid out as a visible control before tests
        // run.
        m_tree = std::make_unique<COtherFolderTree>(theSession().Context());
        m_tree->resize(300, 700);
        m_tree->FillTree(1, true);
        m_tree->show();
    }
    void TearDown() override
    {
        // The tree is released before the document and the database it was filled from.
        m_tree.reset();
        m_doc.reset();
        AppDatabaseTest::TearDown();
    }

    static qint32 FirstVariety(qint32 typeId)
    {
        return testsupport::QueryLong(
                   *Db(),
                   QStringLiteral("SELECT MIN([VarietyID]) FROM [Varieties] WHERE [TypeID] = %1").arg(typeId))
            .value_or(0);
    }
    static qint32 TypeOfVariety(qint32 varietyId)
    {
        return testsupport::QueryLong(
                   *Db(),
                   QStringLiteral("SELECT [TypeID] FROM [Varieties] WHERE [VarietyID] = %1").arg(varietyId))
            .value_or(0);
    }
    // A note of quantity 1 with extra columns and their values.
    static qint32 AddNote(qint32 collectionId, qint32 varietyId, const char* columns, const char* values)
    {
        // The columns and values are spliced in as raw SQL, and the TypeID is taken from the
        // variety. The largest ID is returned as the new note's.
        Exec(QStringLiteral("INSERT INTO [My Collection] ([CollectionId], [TypeID], [VarietyID], [Quantity], "
                            "%1) VALUES (%2, %3, %4, 1, %5)")
                 .arg(QString::fromUtf8(columns))
                 .arg(collectionId)
                 .arg(TypeOfVariety(varietyId))
                 .arg(varietyId)
                 .arg(QString::fromUtf8(values)));
        return testsupport::QueryLong(*Db(), QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"))
            .value_or(0);
    }

    COtherFolderTree& Tree() { return *m_tree; }
    Handle Branch(COtherFolderTree::Branch branch) const { return m_tree->GetBranchItem(branch); }
    QStringList Texts(Handle parent) const
    {
        QStringList texts;
        for (Handle h = m_tree->GetChildItem(parent); h; h = m_tree->GetNextSiblingItem(h))
            texts << m_tree->GetItemText(h);
        return texts;
    }
    // Returns the first child with exactly this text, or 0.
    Handle Child(Handle parent, const QString& text) const
    {
        for (Handle h = m_tree->GetChildItem(parent); h; h = m_tree->GetNextSiblingItem(h)) {
            if (m_tree->GetItemText(h) == text)
                return h;
        }
        return 0;
    }
    // Expands the branch as the user does (the control reports it).
    void Open(COtherFolderTree::Branch branch)
    {
        const Handle item = Branch(branch);
        // Collapsing first makes Expand a real change even when the branch is already open.
        if (m_tree->IsExpanded(item))
            m_tree->Collapse(item);
        m_tree->Expand(item);
    }

    ScopedScriptedPrompts m_prompts;
    std::unique_ptr<ViewByDocument> m_doc;
    std::unique_ptr<COtherFolderTree> m_tree;
    qint32 m_noteA = 0;
    qint32 m_noteB = 0;
};

} // namespace viewbytest
