// What a list is made with is what it calls: two lists made with two page
// engines and two sets of command hooks each reach only their own.
#include "res/commands.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QList>
#include <QPair>

using namespace listtest;

namespace {

// A page engine that records the jobs it is given and prints nothing.
class RecordingEngine : public IPrintEngine
{
public:
    std::unique_ptr<IPrintPage> CreatePage(const QRect&, CDC*, int) override { return nullptr; }
    int GetDeviceCaps(CDC*, int) const override { return 0; }
    std::unique_ptr<IListPrintDialog> CreateListPrintDialog(bool, int, int) override { return nullptr; }
    void Print(IPrintView* pView, const QString&) override { printed << pView; }
    bool PrintPreview(IPrintView* pView) override
    {
        previewed << pView;
        return true;
    }
    QList<IPrintView*> printed;
    QList<IPrintView*> previewed;
};

using ListHooksTest = ListFixture;

} // namespace

TEST_F(ListHooksTest, EachListPrintsOnTheEngineItWasMadeWith)
{
    RecordingEngine first;
    RecordingEngine second;
    ListHooks firstHooks;
    firstHooks.printEngine = &first;
    ListHooks secondHooks;
    secondHooks.printEngine = &second;
    CCoinListView one(theSession().Context(), firstHooks);
    CCoinListView two(theSession().Context(), secondHooks);
    EXPECT_EQ(one.GetPrintEngine(), &first);
    EXPECT_EQ(two.GetPrintEngine(), &second);

    one.PrintList();
    two.PrintPreview();
    two.PrintList();
    EXPECT_EQ(first.printed, QList<IPrintView*>{&one});
    EXPECT_TRUE(first.previewed.isEmpty());
    EXPECT_EQ(second.printed, QList<IPrintView*>{&two});
    EXPECT_EQ(second.previewed, QList<IPrintView*>{&two});

    // A list made without an engine prints on neither.
    CCoinListView none(theSession().Context());
    none.PrintList();
    EXPECT_EQ(first.printed.size() + second.printed.size(), 2);
}

TEST_F(ListHooksTest, EachListRunsTheCommandHooksItWasMadeWith)
{
    QList<QPair<char, int>> ran;
    const auto hooksOf = [&ran](char list) {
        ListHooks hooks;
        hooks.commands.runFrameCommand = [&ran, list](int id) {
            ran.append({list, id});
            return true;
        };
        return hooks;
    };
    CCoinListView one(theSession().Context(), hooksOf('a'));
    CCoinListView two(theSession().Context(), hooksOf('b'));

    const struct
    {
        CCoinListView* list;
        int id;
        char expected;
    } cases[] = {
        {&one, cmd::ID_VIEW_IN_BROWSER, 'a'},
        {&two, cmd::ID_PRINT_LABELS_USING, 'b'},
        {&two, cmd::ID_PRINT_FILE_CARDS, 'b'},
        {&one, cmd::ID_OUTPUT_REPORT_USING, 'a'},
    };
    for (const auto& c : cases) {
        ran.clear();
        c.list->DoContextCommand(c.id);
        EXPECT_EQ(ran, (QList<QPair<char, int>>{{c.expected, c.id}})) << c.id;
    }

    // A list made without hooks runs neither's.
    ran.clear();
    CCoinListView none(theSession().Context());
    none.DoContextCommand(cmd::ID_VIEW_IN_BROWSER);
    EXPECT_TRUE(ran.isEmpty());
}

namespace {

class BulkChangeHooks : public ListFixture
{
protected:
    void CompleteHooks() override
    {
        hooks.commands.changeProperties = [this](CMDListView& list) { changed << &list; };
    }
    QList<CMDListView*> changed;
};

} // namespace

// Properties with several notes selected runs the bulk change the list was
// made with, on that list; with none selected it runs nothing.
TEST_F(BulkChangeHooks, PropertiesOfSeveralNotesRunTheListsBulkChange)
{
    BuildHeader();
    ShowCollection(1);
    view->DeselectAll();
    view->Commands().EditSelected();
    EXPECT_TRUE(changed.isEmpty());
    view->SelectRow(0);
    view->SelectRow(2);
    ASSERT_EQ(view->GetSelectedCount(), 2);
    view->Commands().EditSelected();
    EXPECT_EQ(changed, QList<CMDListView*>{view.get()});
}
