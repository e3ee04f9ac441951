// Dialog help plumbing: the Help button and F1 of a dialog, and of a sheet,
// reach the installed opener with the dialog's context; a sheet placed inside
// another window leaves F1 to that window.
#include "platform/ui/dialoghelp.h"
#include "platform/ui/propertysheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Each test runs with an opener that records every context it is asked for and reports success.
// TearDown puts back whatever opener was there before, so a test that swaps the opener itself must
// reinstall the fixture's recording one before it ends.
class DialogHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetHelpOpener hands back the opener it replaces; the fixture keeps it so TearDown can
        // restore it.
        m_previous = SetHelpOpener([this](HelpContext context) {
            opened.append(context);
            return true;
        });
    }
    void TearDown() override { SetHelpOpener(m_previous); }

    // F1 only reaches a window that is active, so every keyboard test shows and activates its
    // window first. A failed ASSERT here only leaves this helper, which is why callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    static void ShowActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QList<HelpContext> opened;

private:
    HelpOpener m_previous;
};

// Both the sheet's Help button and its F1 are expected to end in this override, whose context
// differs from any window's so the tests can tell the two apart.
class HelpSheet : public COVPropertySheet
{
public:
    using COVPropertySheet::COVPropertySheet;
    void DoHelp() override { OpenHelp(HelpContext::NoteSheetEdit); }
};

TEST_F(DialogHelpTest, ButtonBoxAndButtonRowDialogsOpenTheirContext)
{
    struct Case
    {
        const char* name;
        HelpContext context;
        bool buttonBox;
    };
    // The same check runs once with a QDialogButtonBox and once with a plain layout of buttons,
    // the two places AddHelp can put its button.
    const Case cases[] = {
        {"button box", HelpContext::ApplyValues, true},
        {"button row", HelpContext::QueryBuilder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* edit = new QLineEdit(&dialog);
        layout->addWidget(edit);
        QPushButton* help = nullptr;
        if (c.buttonBox) {
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
            layout->addWidget(buttons);
            help = AddHelp(&dialog, buttons, c.context);
            // Inside a button box the Help button takes the box's help role, so the box places it
            // as it places help buttons.
            EXPECT_EQ(buttons->buttonRole(help), QDialogButtonBox::HelpRole);
        } else {
            auto* row = new QHBoxLayout;
            row->addWidget(new QPushButton(QStringLiteral("Cancel"), &dialog));
            layout->addLayout(row);
            help = AddHelp(&dialog, row, c.context);
            // In a plain row the Help button goes first, ahead of the Cancel already there.
            EXPECT_EQ(row->indexOf(help), 0);
        }
        ASSERT_NE(help, nullptr);
        ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
        // Cleared after showing, so only the click and the key press below are counted.
        opened.clear();
        help->click();
        // F1 is sent to the focused edit rather than to the dialog, so the key has to reach the
        // dialog's help from a child widget.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        // Two entries: one from the click and one from F1, both with the dialog's own context.
        EXPECT_EQ(opened, QList<HelpContext>({c.context, c.context}));
        EXPECT_FALSE(help->autoDefault()) << "Enter keeps pressing the dialog's default button";
    }
}

TEST_F(DialogHelpTest, WithoutAnOpenerHelpOpensNothing)
{
    // The empty opener replaces the fixture's, which is put back at once so TearDown still
    // restores the one from before the test.
    const HelpOpener mine = SetHelpOpener({});
    EXPECT_FALSE(OpenHelp(HelpContext::TypesManager));
    SetHelpOpener(mine);
    EXPECT_TRUE(OpenHelp(HelpContext::TypesManager));
    EXPECT_EQ(opened, QList<HelpContext>({HelpContext::TypesManager}));
}

TEST_F(DialogHelpTest, SheetHelpButtonIsShownOnRequestAndRunsTheHelpCommand)
{
    HelpSheet sheet(QStringLiteral("Note Properties"));
    sheet.AddPage(new COVPropertyPage(QStringLiteral("General")));
    // A sheet has no Help button until one is asked for.
    EXPECT_EQ(sheet.GetButtonBox()->button(QDialogButtonBox::Help), nullptr);
    sheet.ShowHelpButton();
    // A second request must still leave exactly one Help button that button() can find.
    sheet.ShowHelpButton();
    QPushButton* help = sheet.GetButtonBox()->button(QDialogButtonBox::Help);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->autoDefault()) << "Enter keeps pressing OK";
    ASSERT_NO_FATAL_FAILURE(ShowActive(sheet));
    help->click();
    QTest::keyClick(&sheet, Qt::Key_F1);
    EXPECT_EQ(opened, QList<HelpContext>({HelpContext::NoteSheetEdit, HelpContext::NoteSheetEdit}));
}

TEST_F(DialogHelpTest, EmbeddedSheetLeavesF1ToTheWindowHoldingIt)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    // The sheet is a child of the window and has no title of its own.
    auto* sheet = new HelpSheet(QString(), &window);
    sheet->AddPage(new COVPropertyPage(QStringLiteral("Type Info")));
    // Embedded before it joins the layout. After this, F1 in the window must open only the
    // window's TypesManager context and not the sheet's NoteSheetEdit.
    sheet->EmbedAsChild();
    layout->addWidget(sheet);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
    layout->addWidget(buttons);
    AddHelp(&window, buttons, HelpContext::TypesManager);
    ASSERT_NO_FATAL_FAILURE(ShowActive(window));
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(opened, QList<HelpContext>({HelpContext::TypesManager}));
}

} // namespace
