// The property-sheet base: OK validates the active page, then the pages that
// were opened save themselves last to first; Apply saves every page and
// leaves the sheet open; a page that refuses its data keeps the sheet open.
#include "platform/ui/prompt.h"
#include "platform/ui/propertysheet.h"
#include "res/commands.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Appends "<caption>:init", ":kill" and ":ok" to the shared log as the sheet calls each hook, so a
// test can read back which hooks ran and in what order.
class RecordingPage : public COVPropertyPage
{
public:
    RecordingPage(const QString& name, QStringList& log) : COVPropertyPage(name), m_log(log) {}

    bool OnInitDialog() override
    {
        m_log << GetCaption() + QStringLiteral(":init");
        return true;
    }
    // Returning valid is how a test makes the page refuse its data: with false, the tests expect
    // OK and Apply to save nothing and the active tab to stay put.
    bool OnKillActive() override
    {
        m_log << GetCaption() + QStringLiteral(":kill");
        return valid;
    }
    void OnOK() override { m_log << GetCaption() + QStringLiteral(":ok"); }

    bool valid = true;

private:
    QStringList& m_log;
};

// Counts DoHelp calls so a test can see that the help command reaches an override.
class HelpSheet : public COVPropertySheet
{
public:
    using COVPropertySheet::COVPropertySheet;
    void DoHelp() override { ++helpCalls; }
    int helpCalls = 0;
};

class PropertySheetTest : public ::testing::Test
{
protected:
    // Adds General, Pictures and Notes in that order, so tab index 0, 1 and 2 name them; pages
    // keeps the same order, so pages[i] is tab i, and every page writes to the one log.
    void Build(COVPropertySheet& sheet)
    {
        for (const char* name : {"General", "Pictures", "Notes"}) {
            auto* page = new RecordingPage(QString::fromLatin1(name), log);
            pages << page;
            sheet.AddPage(page);
        }
    }
    // Only OnOK writes a line containing ":ok", and no caption here contains it, so the filter
    // keeps just the saves in call order, e.g. {"Notes:ok", "General:ok"}.
    QStringList OkCalls() const { return log.filter(QStringLiteral(":ok")); }

    QStringList log;
    QList<RecordingPage*> pages;
};

TEST_F(PropertySheetTest, OkWithOnlyTheFirstPageOpenedSavesThatPageAndEndsAModalSheet)
{
    COVPropertySheet sheet(QStringLiteral("Type Properties"));
    Build(sheet);
    sheet.setModal(true);
    sheet.show();
    // Showing creates only the start page; the others stay uncreated until first shown.
    ASSERT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(pages[0]->IsCreated());
    EXPECT_FALSE(pages[1]->IsCreated());

    // Clearing after show drops the init lines, so the log holds only what OK does.
    log.clear();
    sheet.DoOK();
    // One kill and one ok: Pictures and Notes were never opened, so OK saves neither. A modal
    // sheet then ends with IDOK and hides.
    EXPECT_EQ(log, QStringList({QStringLiteral("General:kill"), QStringLiteral("General:ok")}));
    EXPECT_EQ(sheet.result(), IDOK);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(PropertySheetTest, OkSavesTheOpenedPagesLastToFirst)
{
    COVPropertySheet sheet(QStringLiteral("Variety Properties"));
    Build(sheet);
    sheet.setModal(true);
    sheet.show();
    // Opening page 2 leaves Pictures unopened, so only Notes and General are saved, the last
    // opened first.
    ASSERT_TRUE(sheet.SetActivePage(2));
    log.clear();
    // The button runs the same rule.
    sheet.GetButtonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(OkCalls(), QStringList({QStringLiteral("Notes:ok"), QStringLiteral("General:ok")}));
    // The active page's check comes before any save.
    EXPECT_EQ(log.first(), QStringLiteral("Notes:kill"));
    EXPECT_EQ(sheet.result(), IDOK);
}

TEST_F(PropertySheetTest, ARefusingActivePageStopsOkAndKeepsTheSheetOpenOnIt)
{
    COVPropertySheet sheet(QStringLiteral("Type Properties"));
    Build(sheet);
    sheet.setModal(true);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(1));
    // Page 1 now refuses, which blocks OK, Apply and any change of page until it is set back to
    // valid.
    pages[1]->valid = false;
    log.clear();

    sheet.DoOK();
    EXPECT_TRUE(OkCalls().isEmpty());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);

    // Apply also runs the active page's check first, so it saves nothing either.
    sheet.DoApply();
    EXPECT_TRUE(OkCalls().isEmpty());

    // Leaving the page is refused as well, by code or by the user's tab click.
    EXPECT_FALSE(sheet.SetActivePage(0));
    // A tab click on page 2 is turned back: both the sheet's index and the tab widget stay at 1,
    // and page 2 is never created.
    sheet.GetTabWidget()->setCurrentIndex(2);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetTabWidget()->currentIndex(), 1);
    EXPECT_FALSE(pages[2]->IsCreated());

    // Once the page accepts again, the same click goes through and creates page 2 when it is first
    // shown.
    pages[1]->valid = true;
    sheet.GetTabWidget()->setCurrentIndex(2);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_TRUE(pages[2]->IsCreated());
}

TEST_F(PropertySheetTest, ApplySavesEveryPageLastToFirstAndStaysOpen)
{
    // Caption, no parent, start page 0, and true to get an Apply button.
    COVPropertySheet sheet(QStringLiteral("Note Properties"), nullptr, 0, true);
    Build(sheet);
    sheet.setModal(true);
    sheet.show();
    log.clear();
    ASSERT_NE(sheet.GetButtonBox()->button(QDialogButtonBox::Apply), nullptr);
    sheet.GetButtonBox()->button(QDialogButtonBox::Apply)->click();
    // Apply saves all three pages, Notes and Pictures included although never opened, and does not
    // close the sheet.
    EXPECT_EQ(OkCalls(), QStringList({QStringLiteral("Notes:ok"), QStringLiteral("Pictures:ok"),
                                      QStringLiteral("General:ok")}));
    EXPECT_TRUE(sheet.isVisible());
    // Pages never opened were saved without being created.
    EXPECT_FALSE(pages[2]->IsCreated());
}

TEST_F(PropertySheetTest, AModelessSheetStaysOpenAfterOk)
{
    // Start page 1 and no setModal: OK saves, but the sheet stays shown.
    COVPropertySheet sheet(QStringLiteral("Note Properties"), nullptr, 1);
    Build(sheet);
    sheet.show();
    // The sheet opens on the page it was given.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_FALSE(pages[0]->IsCreated());
    log.clear();
    sheet.DoOK();
    // Only Pictures was opened, so it alone is saved.
    EXPECT_EQ(OkCalls(), QStringList({QStringLiteral("Pictures:ok")}));
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(PropertySheetTest, ApplyButtonOnlyWhenAsked)
{
    COVPropertySheet without(QStringLiteral("Type Properties"), nullptr, 0, false);
    EXPECT_NE(without.GetButtonBox()->button(QDialogButtonBox::Ok), nullptr);
    EXPECT_NE(without.GetButtonBox()->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(without.GetButtonBox()->button(QDialogButtonBox::Apply), nullptr);
    EXPECT_FALSE(without.HasApplyButton());

    COVPropertySheet with(QStringLiteral("Note Properties"), nullptr, 0, true);
    EXPECT_NE(with.GetButtonBox()->button(QDialogButtonBox::Apply), nullptr);
}

TEST_F(PropertySheetTest, HelpCommandReachesDoHelp)
{
    HelpSheet sheet(QStringLiteral("Note Properties"));
    Build(sheet);
    sheet.show();
    // OnCommand returns true for a command it handles. The help id reaches the override once;
    // another id is not handled and leaves the count at 1.
    EXPECT_TRUE(sheet.OnCommand(cmd::ID_HELP));
    EXPECT_EQ(sheet.helpCalls, 1);
    EXPECT_FALSE(sheet.OnCommand(32777));
    EXPECT_EQ(sheet.helpCalls, 1);

    // The base sheet answers the command and does nothing.
    COVPropertySheet base(QStringLiteral("Type Properties"));
    Build(base);
    base.setModal(true);
    base.show();
    log.clear();
    // The base sheet handles help without calling any page hook or closing.
    EXPECT_TRUE(base.OnCommand(cmd::ID_HELP));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(base.isVisible());
    // IDOK is the OK rule.
    EXPECT_TRUE(base.OnCommand(IDOK));
    EXPECT_FALSE(base.isVisible());
}

} // namespace
