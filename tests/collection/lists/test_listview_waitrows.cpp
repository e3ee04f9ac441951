// What needs every row of a list whose keys are still read beside the
// window (an export to HTML, the sums taken row by row, a note to select
// past the rows known) waits for them with the window's events turning and
// a progress window whose Cancel ends it: the whole list is written or
// summed, or nothing is.
#include "collection/lists/htmlexport.h"
#include "collection/lists/listhtmlexport.h"
#include "data/records/notecolumns.h"
#include "test_keyscome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace listtest {
namespace {

class WaitRows : public KeysComeList
{
protected:
    void SetUp() override
    {
        KeysComeList::SetUp();
        if (HasFatalFailure())
            return;
        BuildHeader();
        ASSERT_TRUE(m_out.isValid());
    }

    static int AllQuantity()
    {
        int quantity = 0;
        for (int id = kBulkFirst; id < kBulkFirst + kBulkCount; ++id)
            quantity += BulkQuantity(id);
        return quantity;
    }

    QTemporaryDir m_out;
};

TEST_F(WaitRows, TheExportWritesEveryRowOnceTheKeysCameAndNothingWhenCancelled)
{
    htmlexport::Options options;
    options.columns = {
        CCollectionModels::Of(theSession().Context()).Columns()->FindMasterColumn(int(NoteColumn::Comments))};
    ASSERT_NE(options.columns.first(), nullptr);
    options.showInBrowser = false;
    options.picturesFirst = false;
    const struct
    {
        const char* what;
        bool cancel;
    } kCases[] = {{"let through", false}, {"cancelled", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(m_out.path()).filePath(QStringLiteral("bulk %1.htm").arg(c.cancel));
        HeldKeyReads keys;
        ShowWhileKeysCome(false);
        ASSERT_FALSE(view->HasAllRows());
        ASSERT_LT(view->GetItemCount(), kBulkCount);
        bool written = false;
        {
            WaitWatch watch(keys.state(), c.cancel);
            written = htmlexport::WriteList(*view, path, options);
            EXPECT_TRUE(watch.turnedWhileComing) << "the window turned while the keys came";
            EXPECT_EQ(watch.title, QStringLiteral("Export to HTML File"));
        }
        EXPECT_EQ(ShownProgress(), nullptr);
        EXPECT_EQ(written, !c.cancel);
        if (c.cancel) {
            EXPECT_FALSE(QFileInfo::exists(path)) << "a cancelled wait writes no file";
            continue;
        }
        EXPECT_TRUE(view->HasAllRows());
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        // Every note's comment once, the last ones among them.
        EXPECT_EQ(text.count(QStringLiteral("note-")), kBulkCount);
        EXPECT_TRUE(text.contains(QStringLiteral("note-%1").arg(kBulkFirst + kBulkCount - 1)));
    }
}

// The sums of a list whose statement cannot stand for its rows are taken
// row by row: once every key is in, of every row; a cancelled wait leaves
// the totals the list showed.
TEST_F(WaitRows, TheSumsRowByRowTakeEveryRowOnceTheKeysCame)
{
    const struct
    {
        const char* what;
        bool cancel;
        int updated;
        qint32 quantity;
    } kCases[] = {{"let through", false, 1, AllQuantity()}, {"cancelled", true, 0, -7}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        HeldKeyReads keys;
        ShowWhileKeysCome(true);
        ASSERT_TRUE(view->GetQuery().IsStatement());
        ASSERT_FALSE(view->HasAllRows());
        view->Totals().ShowCount(-7);
        int updated = -1;
        {
            WaitWatch watch(keys.state(), c.cancel);
            updated = view->UpdateTotals();
            EXPECT_TRUE(watch.turnedWhileComing) << "the window turned while the keys came";
            EXPECT_EQ(watch.title, QStringLiteral("Totals"));
        }
        EXPECT_EQ(ShownProgress(), nullptr);
        EXPECT_EQ(updated, c.updated);
        EXPECT_EQ(view->Totals().Quantity(), c.quantity);
    }
}

// A note whose row is past the keys known yet is selected once they came
// (as after adding a note to a long list); a cancelled wait selects nothing.
TEST_F(WaitRows, ANoteWhoseRowIsStillComingIsSelectedOnceItCame)
{
    const qint32 last = kBulkFirst + kBulkCount - 1;
    const struct
    {
        const char* what;
        bool cancel;
        QList<int> selected;
    } kCases[] = {{"let through", false, {kBulkCount - 1}}, {"cancelled", true, {}}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        HeldKeyReads keys;
        ShowWhileKeysCome(false);
        ASSERT_FALSE(view->HasAllRows());
        ASSERT_LT(view->GetItemCount(), kBulkCount);
        {
            WaitWatch watch(keys.state(), c.cancel);
            view->SelectRecord(last, true, false);
            EXPECT_TRUE(watch.turnedWhileComing) << "the window turned while the keys came";
            EXPECT_EQ(watch.title, QStringLiteral("Find"));
        }
        EXPECT_EQ(ShownProgress(), nullptr);
        EXPECT_EQ(view->GetSelectedRows(), c.selected);
        if (!c.cancel) {
            EXPECT_EQ(view->GetItemCount(), kBulkCount);
            EXPECT_EQ(view->GetSelRecordSet()->GetID(), last);
        }
    }
}

} // namespace
} // namespace listtest
