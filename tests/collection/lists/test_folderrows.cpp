// A folder's rows shown in a list: the sets open on the folder's query, a
// saved query the list cannot show is told of, the columns are prepared on
// the cleared list and the sets handed over; a failure leaves the list as
// it was unless it was cleared first.
#include "collection/lists/folderrows.h"
#include "collection/lists/listheader.h"
#include "data/records/notecolumns.h"
#include "platform/ui/scriptedprompts.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QCoreApplication>

using namespace listtest;

namespace {

class FolderRowsTest : public ListFixture
{
protected:
    struct Prepared
    {
        int calls = 0;
        // Whether the list still held sets when it was prepared.
        bool hadSets = false;
    };

    // The bulk folder's notes, as a folder of the Collections page lists them.
    NotesQuery BulkQuery(CCollectionItemsSet& display) const
    {
        NotesQuery query(display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(kBulkCollection))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        return query;
    }

    folderrows::Shown Show(const NotesQuery& query, std::unique_ptr<CCollectionItemsSet> display,
                           folderrows::Listing how, Prepared& prepared)
    {
        how.prepare = [&](CMDListModel* model) {
            ++prepared.calls;
            prepared.hadSets = view->GetRecordSet() || view->GetSelRecordSet();
            CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
                .BuildNotesHeader(model, CCoinCollObject::kKindCollection, true, true);
        };
        return folderrows::ShowFolderRows(*Db(), *view, std::move(display),
                                          std::make_unique<CCollectionItemsSet>(theSession().Context(), Db()),
                                          query, how);
    }

    std::unique_ptr<CCollectionItemsSet> NewSet() const
    {
        return std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
    }

    bool HasSortArrow() const
    {
        const CMDListModel* model = view->GetListModel();
        for (int i = 0; i < model->GetColumnCount(); ++i) {
            if (model->GetHeaderItemFormat(i) & (hdf::kSortUp | hdf::kSortDown))
                return true;
        }
        return false;
    }

    ScopedScriptedPrompts prompts;
};

} // namespace

TEST_F(FolderRowsTest, ListsTheFoldersRowsOnTheClearedAndPreparedList)
{
    const struct
    {
        const char* name;
        bool readInBlocks;
        bool clearFirst;
    } kCases[] = {
        {"blocks, keys beside the window", true, false},
        {"one read", false, false},
        {"cleared first", false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Another folder's notes are shown first.
        ShowCollection(1);
        ASSERT_NE(view->GetRecordSet(), nullptr);
        auto display = NewSet();
        const NotesQuery query = BulkQuery(*display);
        folderrows::Listing how;
        how.readInBlocks = c.readInBlocks;
        how.clearFirst = c.clearFirst;
        how.selectFirst = true;
        Prepared prepared;
        EXPECT_EQ(Show(query, std::move(display), how, prepared), folderrows::Shown::Listed);
        EXPECT_EQ(prepared.calls, 1);
        EXPECT_FALSE(prepared.hadSets);
        EXPECT_GE(ColumnOfCode(int(NoteColumn::Quantity)), 0);
        ASSERT_NE(view->GetRecordSet(), nullptr);
        EXPECT_EQ(view->GetRecordSet()->IsOpen(), true);
        ASSERT_TRUE(view->WaitForAllRows(QStringLiteral("Rows")));
        ASSERT_EQ(view->GetItemCount(), kBulkCount);
        EXPECT_EQ(Cell(0, int(NoteColumn::Quantity)), QString::number(BulkQuantity(kBulkFirst)));
        EXPECT_EQ(Cell(kBulkCount - 1, int(NoteColumn::Quantity)),
                  QString::number(BulkQuantity(kBulkFirst + kBulkCount - 1)));
        QCoreApplication::processEvents();
        EXPECT_EQ(view->GetSelectedRows(), QList<int>{0});
    }
}

// The user is told why, the list shows none of the folder it showed, and
// nothing is opened on the statement.
TEST_F(FolderRowsTest, ASavedQueryTheListCannotShowIsToldOfAndTheListCleared)
{
    ShowCollection(kBulkCollection);
    ASSERT_GT(view->GetItemCount(), 0);
    const QString statement = QStringLiteral("SELECT [Comments], [Status] FROM [My Collection]");
    const NotesQuery query = NotesQuery::FromStatement(statement);
    const QString message =
        QStringLiteral("The notes list cannot show the query \"Comments only\": its rows have "
                       "no [ID] field, by which the list finds each note.");
    prompts.AnswerMessage(IDOK, message);
    folderrows::Listing how;
    how.name = QStringLiteral("Comments only");
    how.statement = statement;
    Prepared prepared;
    EXPECT_EQ(Show(query, NewSet(), how, prepared), folderrows::Shown::NotListable);
    EXPECT_EQ(prompts.PendingAnswers(), 0);
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_EQ(prompts.Questions().last().text, message);
    EXPECT_EQ(prepared.calls, 0);
    EXPECT_EQ(view->GetItemCount(), 0);
    EXPECT_EQ(view->GetRecordSet(), nullptr);
}

// A failure is reported (as the layer reports it); the list keeps the rows it showed, or is left
// empty with its columns when it was cleared first.
TEST_F(FolderRowsTest, SetsThatDoNotOpenLeaveTheListAsItWasUnlessClearedFirst)
{
    for (const bool clearFirst : {false, true}) {
        SCOPED_TRACE(clearFirst ? "cleared first" : "as it was");
        ShowCollection(kBulkCollection);
        const CDisplayRecord* shown = view->GetRecordSet();
        ASSERT_NE(shown, nullptr);
        const int count = view->GetItemCount();
        ASSERT_GT(count, 0);
        auto display = NewSet();
        NotesQuery query = BulkQuery(*display);
        query.AddCondition(QStringLiteral("[No Such Column] = 1"));
        folderrows::Listing how;
        how.clearFirst = clearFirst;
        how.readInBlocks = false;
        Prepared prepared;
        EXPECT_EQ(Show(query, std::move(display), how, prepared), folderrows::Shown::Failed);
        EXPECT_EQ(prepared.calls, clearFirst ? 1 : 0);
        EXPECT_EQ(view->GetRecordSet(), clearFirst ? nullptr : shown);
        EXPECT_EQ(view->GetItemCount(), clearFirst ? 0 : count);
    }
}

// A saved statement's rows come in its own order: no column shows a sort
// arrow, while a folder's notes keep the arrow of their sorted column.
TEST_F(FolderRowsTest, ASavedStatementsRowsShowNoSortArrow)
{
    for (const bool statement : {false, true}) {
        SCOPED_TRACE(statement ? "a saved statement" : "a folder's notes");
        auto display = NewSet();
        const NotesQuery query =
            statement ? NotesQuery::FromStatement(
                            display->GetSelectSQL() +
                            QStringLiteral(" WHERE [My Collection].[CollectionId] = %1").arg(kBulkCollection))
                      : BulkQuery(*display);
        folderrows::Listing how;
        how.name = QStringLiteral("Bulk notes");
        how.statement = query.GetSelectList();
        how.readInBlocks = false;
        Prepared prepared;
        ASSERT_EQ(Show(query, std::move(display), how, prepared), folderrows::Shown::Listed);
        EXPECT_EQ(prompts.Questions().size(), 0);
        EXPECT_EQ(view->GetItemCount(), kBulkCount);
        EXPECT_EQ(HasSortArrow(), !statement);
    }
}
