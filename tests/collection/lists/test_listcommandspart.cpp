// A list's own commands on its selection, driven without a list: a list in
// memory hands them its sets and selection, and records what they ask of it.
#include "collection/lists/listcommands.h"
#include "collection/model/collection.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/session/view.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Collection 1's notes in id order (notes 1, 2, 5, 6) as rows 0-3, of the
// given kind, with some of them selected.
class ListInMemory : public IListCommandsView
{
public:
    ListInMemory(CDaoDatabase* pDatabase, int listKind, QList<int> selected)
        : set(theSession().Context(), pDatabase), kind(listKind), rows(std::move(selected))
    {
        set.Open(dbOpenDynaset,
                 set.GetSelectSQL() + QStringLiteral(" WHERE [My Collection].[CollectionId] = 1 "
                                                     "ORDER BY [My Collection].[ID]"));
    }
    CDisplayRecord* RowsSet() const override { return const_cast<CCollectionItemsSet*>(&set); }
    int ListKind() const override { return kind; }
    int SelectedCount() const override { return int(rows.size()); }
    QList<qint32> SelectedIds() override { return SelectedNoteIds(); }
    void ReloadKeepingSelection() override { calls << QStringLiteral("reload keeping"); }
    void SetRedraw(bool on) override { calls << QStringLiteral("redraw %1").arg(on); }
    void RowsChanged() override { calls << QStringLiteral("rows changed"); }
    void PicturesChanged(const QList<qint32>&) override {}
    void Tell(int hint, const CHintObject& object) override
    {
        const auto* pChange = dynamic_cast<CNotesChange*>(object.GetObject());
        calls << QStringLiteral("tell %1 of %2").arg(hint).arg(pChange ? pChange->collectionId : -1);
    }
    QWidget* DialogParent() override { return nullptr; }
    int RowCount() const override { return rowCount; }
    int FirstSelectedRow() const override { return rows.value(0, -1); }
    QList<int> SelectedRows() const override { return rows; }
    QList<qint32> SelectedNoteIds() override
    {
        const QList<qint32> ids{1, 2, 5, 6};
        QList<qint32> selected;
        for (const int row : rows)
            selected << ids.at(row);
        return selected;
    }
    CDisplayRecord* SelectionSet() const override { return RowsSet(); }
    bool SyncSelection() override { return !rows.isEmpty(); }
    CCoinCollObject* Folder() const override { return nullptr; }
    bool DeleteAsListDoes(bool ask) override
    {
        calls << QStringLiteral("delete asking %1").arg(ask);
        return true;
    }
    void ReloadAfterDelete(int firstRow) override { calls << QStringLiteral("reload on %1").arg(firstRow); }
    void ForgetRows() override { calls << QStringLiteral("forget rows"); }
    void RunListReport(int id) override { calls << QStringLiteral("report %1").arg(id); }

    CCollectionItemsSet set;
    int kind;
    QList<int> rows;
    int rowCount = 4;
    QStringList calls;
};

class ListCommandsPart : public nodetest::NodeDb
{
protected:
    QList<int> Ints(const QString& sql) { return testsupport::IntColumn(*Db(), sql); }
};

// What a context menu offers, command by command, for the list's kind, its
// selection, its rows and the hooks it was given; a command the lists do
// not run is left as its menu made it.
TEST_F(ListCommandsPart, WhatAContextMenuOffersFollowsTheSelectionTheKindAndTheHooks)
{
    struct Case
    {
        const char* name;
        int id;
        int kind;
        QList<int> selected;
        bool hooks; // the bulk change, the attachment dialog and the frame's commands
        int rowCount;
        std::optional<bool> offered;
    };
    const Case cases[] = {
        {"delete, nothing selected", cmd::ID_DELETE, 0, {}, true, 4, false},
        {"delete", cmd::ID_DELETE, 0, {1}, false, 4, true},
        {"one note's properties, no note sheet", cmd::ID_PROPERTIES, 0, {1}, true, 4, false},
        {"one record's properties", cmd::ID_PROPERTIES, 2, {1}, false, 4, true},
        {"notes' bulk change", cmd::ID_PROPERTIES, 0, {0, 2}, true, 4, true},
        {"notes, no bulk change", cmd::ID_PROPERTIES, 0, {0, 2}, false, 4, false},
        {"records have no bulk change", cmd::ID_PROPERTIES, 2, {0, 2}, true, 4, false},
        {"a picture for notes", cmd::ID_ADD_IMAGE, 0, {3}, false, 4, true},
        {"a picture, nothing selected", cmd::ID_ADD_IMAGE, 0, {}, false, 4, false},
        {"an attachment", cmd::ID_ADD_ATTACHMENT, 2, {3}, true, 4, true},
        {"an attachment, no dialog", cmd::ID_ADD_ATTACHMENT, 2, {3}, false, 4, false},
        {"clone notes", cmd::ID_CLONE, 0, {0}, false, 4, true},
        {"clone records", cmd::ID_CLONE, 2, {0}, false, 4, false},
        {"a list report", cmd::ID_REPORT_NOTE_LIST, 0, {}, false, 4, true},
        {"a list report of no rows", cmd::ID_REPORT_NOTE_LIST, 0, {}, true, 0, false},
        {"the browser", cmd::ID_VIEW_IN_BROWSER, 0, {1}, true, 4, true},
        {"the browser, no frame", cmd::ID_VIEW_IN_BROWSER, 0, {1}, false, 4, false},
        {"the browser, nothing selected", cmd::ID_VIEW_IN_BROWSER, 0, {}, true, 4, false},
        {"add notes: left as it is", cmd::ID_ADD_NOTES, 0, {1}, true, 4, std::nullopt},
        {"no command", 0, 0, {1}, true, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListInMemory list(Db(), c.kind, c.selected);
        list.rowCount = c.rowCount;
        ListCommandHooks hooks;
        if (c.hooks) {
            hooks.changeProperties = [](CMDListView&) {};
            hooks.chooseAttachment = [](QWidget*) { return std::unique_ptr<CAttachmentsSet>(); };
            hooks.runFrameCommand = [](int) { return true; };
        }
        CSelectionCommands selection(theSession().Context(), list, hooks.chooseAttachment);
        CListCommands commands(theSession().Context(), list, selection, hooks);
        EXPECT_EQ(commands.CanRun(c.id), c.offered);
        EXPECT_TRUE(list.calls.isEmpty()) << qPrintable(list.calls.join(u'\n'));
    }
}

// A chosen command goes to its owner: Delete to the list's own deleting
// (asking first), a list report to the list, the frame's commands to the
// frame; without a frame or for no command nothing runs.
TEST_F(ListCommandsPart, AChosenCommandGoesToItsOwner)
{
    struct Case
    {
        int id;
        bool frame;
        QStringList calls;
        QList<int> frameRan;
    };
    const Case cases[] = {
        {cmd::ID_DELETE, true, {QStringLiteral("delete asking 1")}, {}},
        {cmd::ID_REPORT_CHECKLIST, true, {QStringLiteral("report %1").arg(cmd::ID_REPORT_CHECKLIST)}, {}},
        {cmd::ID_MARKETPLACE, true, {}, {cmd::ID_MARKETPLACE}},
        {cmd::ID_MARKETPLACE, false, {}, {}},
        {0, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ListInMemory list(Db(), 0, {1});
        QList<int> frameRan;
        ListCommandHooks hooks;
        if (c.frame)
            hooks.runFrameCommand = [&frameRan](int id) {
                frameRan << id;
                return true;
            };
        CSelectionCommands selection(theSession().Context(), list, nullptr);
        CListCommands commands(theSession().Context(), list, selection, hooks);
        commands.Run(c.id);
        EXPECT_EQ(list.calls, c.calls);
        EXPECT_EQ(frameRan, c.frameRan);
    }
}

// Deleting selected notes asks first; No deletes nothing. Yes moves them to
// the trash can beside the window, with redrawing held while the list is
// read again on its first selected row, and tells the collection they left.
TEST_F(ListCommandsPart, DeletingNotesAsksThenMovesThemToTheTrashAndReloadsOnTheFirstSelectedRow)
{
    const QString inTrash =
        QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = %1 ORDER BY [ID]")
            .arg(nodetest::kTrash);
    const QList<int> trashBefore = Ints(inTrash);
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        ScopedScriptedPrompts prompts;
        testsupport::FailOnUnscripted(prompts);
        prompts.AnswerMessage(answer, QStringLiteral("2 Items"));
        ListInMemory list(Db(), 0, {1, 3});
        CSelectionCommands selection(theSession().Context(), list, nullptr);
        const ListCommandHooks hooks;
        CListCommands commands(theSession().Context(), list, selection, hooks);
        EXPECT_EQ(commands.DeleteSelected(true), answer == IDYES);
        EXPECT_TRUE(prompts.Satisfied());
        if (answer == IDNO) {
            EXPECT_EQ(Ints(inTrash), trashBefore);
            EXPECT_TRUE(list.calls.isEmpty()) << qPrintable(list.calls.join(u'\n'));
            continue;
        }
        QList<int> expected = trashBefore;
        expected << 2 << 6;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Ints(inTrash), expected);
        EXPECT_EQ(list.calls, (QStringList{QStringLiteral("redraw 0"), QStringLiteral("reload on 1"),
                                           QStringLiteral("redraw 1"),
                                           QStringLiteral("tell %1 of 1").arg(kHintNotesChanged)}));
    }
}

} // namespace
