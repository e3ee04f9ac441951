// The commands that add rows for a list's selected records, driven without a
// list: a list in memory hands them its set and ids, and hears what they
// tell it.
#include "collection/lists/selectioncommands.h"
#include "collection/model/collection.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/session/view.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <QList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Collection 1's notes in id order (notes 1, 2, 5, 6); the ids the user
// selected.
class ListInMemory : public ISelectedRecords
{
public:
    ListInMemory(CDaoDatabase* pDatabase, QList<qint32> selected)
        : set(theSession().Context(), pDatabase), ids(std::move(selected))
    {
        set.Open(dbOpenDynaset,
                 set.GetSelectSQL() + QStringLiteral(" WHERE [My Collection].[CollectionId] = 1 "
                                                     "ORDER BY [My Collection].[ID]"));
    }
    CDisplayRecord* RowsSet() const override { return const_cast<CCollectionItemsSet*>(&set); }
    int ListKind() const override { return 0; }
    int SelectedCount() const override { return int(ids.size()); }
    QList<qint32> SelectedIds() override { return ids; }
    void ReloadKeepingSelection() override { ++reloads; }
    void SetRedraw(bool on) override { redraw << on; }
    void RowsChanged() override { ++changed; }
    void PicturesChanged(const QList<qint32>& ids) override { pictured << ids; }
    void Tell(int hint, const CHintObject& object) override
    {
        hints << hint;
        if (auto* pChange = dynamic_cast<CNotesChange*>(object.GetObject()))
            collections << pChange->collectionId;
    }
    QWidget* DialogParent() override { return nullptr; }

    CCollectionItemsSet set;
    QList<qint32> ids;
    int reloads = 0;
    int changed = 0;
    QList<qint32> pictured;
    QList<bool> redraw;
    QList<int> hints;
    QList<qint32> collections;
};

class SelectionCommandsTest : public nodetest::NodeDb
{
protected:
    qint32 Count(const QString& sql) { return testsupport::QueryLong(*Db(), sql).value_or(-1); }
};

// A clone of each selected note in its own collection; the list reads its
// rows again once, with redrawing held, and the collection is told. Nothing
// selected: nothing happens.
TEST_F(SelectionCommandsTest, CloneAddsANoteForEachSelectedOneAndTellsItsCollection)
{
    struct Case
    {
        QList<qint32> selected;
        QList<qint32> clonedTypes;
        int reloads;
        QList<int> hints;
    } cases[] = {{{}, {}, 0, {}}, {{1, 5}, {1, 3}, 1, {kHintNotesChanged}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.size());
        const qint32 last = Count(QStringLiteral("SELECT Max([ID]) FROM [My Collection]"));
        ListInMemory list(Db(), c.selected);
        CSelectionCommands commands(theSession().Context(), list, nullptr);
        EXPECT_EQ(commands.CanClone(), !c.selected.isEmpty());
        commands.Clone();
        EXPECT_EQ(
            testsupport::IntColumn(*Db(), QStringLiteral("SELECT [TypeID] FROM [My Collection] WHERE [ID] > "
                                                         "%1 AND [CollectionId] = 1 ORDER BY [ID]")
                                              .arg(last)),
            c.clonedTypes);
        EXPECT_EQ(list.reloads, c.reloads);
        EXPECT_EQ(list.redraw, c.reloads ? QList<bool>({false, true}) : QList<bool>());
        EXPECT_EQ(list.hints, c.hints);
        EXPECT_EQ(list.collections, c.hints.isEmpty() ? QList<qint32>() : QList<qint32>{1});
    }
}

// The chosen attachment goes to each selected note as a note's attachment,
// whatever kind the chosen record had; Cancel in the dialog adds none.
TEST_F(SelectionCommandsTest, AnAttachmentGoesToEachSelectedNoteAndCancelAddsNone)
{
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        ListInMemory list(Db(), {2, 6});
        int asked = 0;
        CSelectionCommands commands(theSession().Context(), list, [&](QWidget*) {
            ++asked;
            std::unique_ptr<CAttachmentsSet> pChosen;
            if (chosen) {
                pChosen = std::make_unique<CAttachmentsSet>(nullptr);
                pChosen->m_Description = QStringLiteral("Receipt");
                pChosen->m_AttachmentType = 5;
            }
            return pChosen;
        });
        ASSERT_TRUE(commands.CanAddAttachment());
        commands.AddAttachment();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(
            testsupport::IntColumn(*Db(), QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE "
                                                         "[Description] = 'Receipt' AND [AttachmentType] = "
                                                         "%1 ORDER BY [ParentItemID]")
                                              .arg(CAttachmentsSet::kNoteType)),
            chosen ? QList<qint32>({2, 6}) : QList<qint32>());
        EXPECT_EQ(list.hints, chosen ? QList<int>{kHintRedrawDetails} : QList<int>());
        EXPECT_EQ(list.changed, chosen ? 1 : 0);
    }
    // No dialog to choose with: not offered.
    ListInMemory list(Db(), {2});
    EXPECT_FALSE(CSelectionCommands(theSession().Context(), list, nullptr).CanAddAttachment());
}

// The bulk change opens on the list's selection once something is
// selected, and not at all for an empty selection; without a bulk change
// given, the command does nothing.
TEST_F(SelectionCommandsTest, TheBulkChangeRunsOnlyOnASelection)
{
    struct Case
    {
        QList<qint32> selected;
        int changes;
    } cases[] = {{{}, 0}, {{2}, 1}, {{1, 5, 6}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.size());
        ListInMemory list(Db(), c.selected);
        QList<int> seen;
        CSelectionCommands commands(theSession().Context(), list, nullptr,
                                    [&] { seen << list.SelectedCount(); });
        commands.ChangeSelectedProperties();
        EXPECT_EQ(seen, QList<int>(c.changes, int(c.selected.size())));
        // Nothing given to change with: nothing runs.
        EXPECT_NO_THROW(CSelectionCommands(theSession().Context(), list, nullptr).ChangeSelectedProperties());
    }
}

} // namespace
