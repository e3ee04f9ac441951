// What the user sees of the main window's menus and dialogs: only the
// commands with an on/off state carry a check box, Find's count label shows
// no "&", and the collection export names its file type as this program's.
#include "appcommands_fixture.h"
#include "collection/lists/mdlistview.h"
#include "notes/finddlg.h"
#include "res/commands.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <functional>

namespace frametest {
namespace {

void WalkMenu(QMenu* menu, const std::function<void(QAction*)>& visit)
{
    for (QAction* action : menu->actions()) {
        if (action->menu())
            WalkMenu(action->menu(), visit);
        else if (!action->isSeparator())
            visit(action);
    }
}

TEST_F(CommandsTest, OnlyCommandsWithAnOnOffStateCarryACheckBox)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_GT(frame->GetActiveListView()->GetItemCount(), 0);
    frame->UpdateCommandUI();
    // The views answer Print Preview with an enable state alone.
    ASSERT_TRUE(frame->FindAction(cmd::ID_FILE_PRINT_PREVIEW)->isEnabled());
    const QSet<int> onOff = {cmd::ID_VIEW_THUMBNAILS, cmd::ID_VIEW_CAPTION_BAR, cmd::ID_VIEW_TOGGLE_DETAILS};
    QSet<int> checkable;
    QSet<int> offeredOnOff;
    for (QAction* top : frame->menuBar()->actions()) {
        if (top->menu())
            WalkMenu(top->menu(), [&](QAction* action) {
                const int id = action->data().toInt();
                if (action->isCheckable())
                    checkable.insert(id);
                if (onOff.contains(id))
                    offeredOnOff.insert(id);
            });
    }
    ASSERT_FALSE(offeredOnOff.isEmpty());
    EXPECT_EQ(checkable, offeredOnOff);
}

TEST_F(CommandsTest, FindsCountLabelShowsNoAmpersand)
{
    CSearchDlg dlg(theApp().Context(), nullptr, frame.get());
    QLabel* count = nullptr;
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("Items Found")))
            count = label;
    }
    ASSERT_NE(count, nullptr);
    // A label shows its "&" as a key mark only when it has a buddy to give
    // the focus to; without one the character itself is drawn.
    EXPECT_TRUE(!count->text().contains(u'&') || count->buddy() != nullptr) << qPrintable(count->text());
}

TEST_F(CommandsTest, CollectionExportNamesItsFileTypeAsThisProgramsCollection)
{
    // The collections dialog is confirmed, then the save dialog cancelled.
    auto* confirm = new QTimer;
    confirm->setInterval(10);
    QObject::connect(confirm, &QTimer::timeout, [confirm] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        confirm->stop();
        confirm->deleteLater();
        dialog->accept();
    });
    confirm->start();
    m_prompts.Cancel(PromptKind::SaveFile);
    Trigger(cmd::ID_FILE_EXPORT);
    ASSERT_FALSE(m_prompts.Questions().isEmpty());
    const ScriptedPrompts::Question& asked = m_prompts.Questions().last();
    ASSERT_EQ(asked.kind, PromptKind::SaveFile);
    const QStringList filter = asked.file.filter.split(u'|', Qt::SkipEmptyParts);
    ASSERT_GE(filter.size(), 2);
    EXPECT_EQ(filter.at(0), QStringLiteral("Database of exported tables (*.mdb)"));
    EXPECT_EQ(filter.at(1), QStringLiteral("*.mdb"));
}

} // namespace
} // namespace frametest
