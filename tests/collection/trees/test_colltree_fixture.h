// The collections tree over a collection file with four collections (the
// trash can and the want list among them), notes of three types in them and
// a type of the user's own; the tree is shown, the node model built.
#pragma once

#include "collection/columns/headermgr.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/qtreecontrol.h"
#include "platform/dao/dao.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testsession.h"

#include <QPoint>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace colltreetest {

using Handle = ITreeControl::Handle;

// Only kOtherId (4) gets its [Collections] row in SetUp; rows 1 to 3 are expected to exist already
// in the fresh file.
constexpr qint32 kTrashId = 1;
constexpr qint32 kWantId = 2;
constexpr qint32 kMineId = 3;
constexpr qint32 kOtherId = 4;
constexpr qint32 kType1928 = 100001; // United States, $1
constexpr qint32 kType1934 = 100002; // United States, $1
constexpr qint32 kTypeTwo = 100010;  // United States, $2
// Inserted in SetUp with a single variety, 10100001, which m_noteCanada uses.
constexpr qint32 kTypeCanada = 9100001;

class CollTreeTest : public testsupport::AppDatabaseTest
{
protected:
    CollTreeTest() : AppDatabaseTest(true) {}

    // Order matters: the base SetUp must succeed first, and every note row is written before
    // CreateFor and the tree's construction, so the manager and tree are only created once the
    // data exists.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        // From here on, any message box the test has not scripted with m_prompts.AnswerMessage
        // counts as a failure.
        testsupport::FailOnUnscripted(m_prompts);
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&m_columns);

        Exec("INSERT INTO [Collections] ([CollectionID], [Name], [Type], [Author], [Comments]) "
             "VALUES (4, 'Aardvark''s Notes', 0, '', '')");
        Exec("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
             "[DenomWeight]) VALUES (9100001, 'Canada', '$2', 'Dominion Note', 1, 2)");
        Exec("INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (10100001, 9100001, '1923')");
        // The lowest variety id of the 1928 type, or 0 when the query gives no value; the extra
        // 1928 notes the tests add reuse it.
        m_v1928 = FirstVariety(kType1928);
        // The two 1928 notes get the lowest ids among My Collection's notes, and the $2 note comes
        // right after. A list ordered by id therefore shows them as rows 0 and 1, with the $2 note
        // as row 2, and the drop tests rely on this.
        m_notes1928 = {AddNote(kMineId, kType1928, m_v1928), AddNote(kMineId, kType1928, m_v1928)};
        m_noteTwo = AddNote(kMineId, kTypeTwo, FirstVariety(kTypeTwo));
        m_noteWant = AddNote(kWantId, kType1934, FirstVariety(kType1934));
        m_noteCanada = AddNote(kOtherId, kTypeCanada, 10100001);
        m_noteTrash = AddNote(kTrashId, kType1928, m_v1928);

        // If this assertion stops SetUp, m_tree stays null; TearDown's reset is still harmless in
        // that case.
        ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
        m_tree = std::make_unique<CCollFolderTree>(theSession().Context());
        m_tree->resize(400, 700);
        m_tree->show();
    }
    void TearDown() override
    {
        // The tree is destroyed before the base TearDown runs, so it never outlives the session it
        // was built on.
        m_tree.reset();
        AppDatabaseTest::TearDown();
    }

    static void Exec(const char* sql) { Db()->Execute(QString::fromUtf8(sql), dbFailOnError); }
    static std::optional<qint32> QueryLong(const QString& sql) { return testsupport::QueryLong(*Db(), sql); }
    static qint32 FirstVariety(qint32 typeId)
    {
        return QueryLong(
                   QStringLiteral("SELECT MIN([VarietyID]) FROM [Varieties] WHERE [TypeID] = %1").arg(typeId))
            .value_or(0);
    }
    // Gets the new note's id as the table's largest ID right after the insert. This assumes each
    // insert takes a higher ID than every row before it.
    static qint32 AddNote(qint32 collectionId, qint32 typeId, qint32 varietyId)
    {
        Db()->Execute(
            QStringLiteral("INSERT INTO [My Collection] ([CollectionId], [TypeID], [VarietyID], [Quantity]) "
                           "VALUES (%1, %2, %3, 1)")
                .arg(collectionId)
                .arg(typeId)
                .arg(varietyId),
            dbFailOnError);
        return *QueryLong(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"));
    }
    // Returns -1 when no note has that id, so a note that was deleted fails a comparison with any
    // collection id.
    static qint32 CollectionOf(qint32 noteId)
    {
        return QueryLong(
                   QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(noteId))
            .value_or(-1);
    }

    CCollFolderTree& Tree() { return *m_tree; }
    QStringList Texts(Handle parent) const
    {
        QStringList texts;
        for (Handle h = m_tree->GetChildItem(parent); h; h = m_tree->GetNextSiblingItem(h))
            texts << m_tree->GetItemText(h);
        return texts;
    }
    // Walks only the top-level items by exact text and returns 0 when none matches; the tests
    // compare with 0u to check that a collection's item is gone.
    Handle RootNamed(const QString& text) const
    {
        for (Handle h = m_tree->GetRootItem(); h; h = m_tree->GetNextSiblingItem(h)) {
            if (m_tree->GetItemText(h) == text)
                return h;
        }
        return 0;
    }
    // Looks one level down only, among the direct children of parent; grandchildren are not
    // searched.
    Handle Child(Handle parent, const QString& text) const
    {
        for (Handle h = m_tree->GetChildItem(parent); h; h = m_tree->GetNextSiblingItem(h)) {
            if (m_tree->GetItemText(h) == text)
                return h;
        }
        return 0;
    }
    // The centre of an item in viewport coordinates (its ancestors opened).
    QPoint PointOf(Handle item)
    {
        m_tree->EnsureVisible(item);
        return m_tree->visualItemRect(CTreeCtrlEx::ItemOf(item)).center();
    }
    Handle TypeItem(qint32 collectionId, qint32 typeId) { return m_tree->FindTypeItem(collectionId, typeId); }

    // Its address is handed to the session's models in SetUp, so it has to stay a member, living
    // as long as the test.
    CHeaderMgrFactory m_columns;
    ScopedScriptedPrompts m_prompts;
    std::unique_ptr<CCollFolderTree> m_tree;
    qint32 m_v1928 = 0;
    QList<qint32> m_notes1928;
    qint32 m_noteTwo = 0;
    qint32 m_noteWant = 0;
    qint32 m_noteCanada = 0;
    qint32 m_noteTrash = 0;
    qint32 m_note1934 = 0;
};

} // namespace colltreetest
