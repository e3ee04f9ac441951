// The main window's splitter: bar sizes, rows laid out from ideal and minimum
// sizes, and replacing the view of a pane.
#include "app/splitter.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class ListPane : public QLabel
{
};
class OtherPane : public QLabel
{
};

TEST(Splitter, StartsWithTheProgramsBarAndTakesOneOfItsOwn)
{
    CSplitter splitter(Qt::Vertical);
    EXPECT_EQ(splitter.GetRowBarSize(), 5);
    splitter.SetRowBarSize(1);
    EXPECT_EQ(splitter.GetRowBarSize(), 1);
    EXPECT_EQ(splitter.handleWidth(), 1);
}

TEST(Splitter, RowsTakeTheirIdealSizeAndTheLastTheRest)
{
    CSplitter splitter(Qt::Vertical);
    splitter.addWidget(new QLabel);
    splitter.addWidget(new QLabel);
    splitter.resize(300, 405);
    splitter.show();
    QApplication::processEvents();

    splitter.SetRowInfo(0, 150, 10);
    splitter.SetRowInfo(1, 40, 10);
    splitter.RecalcLayout();
    EXPECT_EQ(splitter.GetRowSize(0), 150);
    EXPECT_EQ(splitter.GetRowSize(1), 405 - 5 - 150);

    // An ideal of 0 gives the minimum.
    splitter.SetRowInfo(0, 0, 10);
    splitter.RecalcLayout();
    EXPECT_EQ(splitter.GetRowSize(0), 10);

    int ideal = -1;
    int minimum = -1;
    splitter.GetRowInfo(1, ideal, minimum);
    EXPECT_EQ(ideal, 40);
    EXPECT_EQ(minimum, 10);
    EXPECT_EQ(splitter.GetRowSize(7), 0);
}

TEST(Splitter, ReplaceViewKeepsAViewOfTheSameClassUnlessForced)
{
    CSplitter splitter(Qt::Vertical);
    auto* first = new ListPane;
    splitter.addWidget(first);
    splitter.addWidget(new QTextEdit);
    splitter.resize(200, 300);
    splitter.show();
    QApplication::processEvents();

    EXPECT_FALSE(splitter.ReplaceView<ListPane>(0, false));
    EXPECT_EQ(splitter.GetPane(0), first);

    QPointer<QWidget> old = first;
    ASSERT_TRUE(splitter.ReplaceView<OtherPane>(0, false));
    QWidget* replaced = splitter.GetPane(0);
    EXPECT_NE(dynamic_cast<OtherPane*>(replaced), nullptr);
    EXPECT_EQ(splitter.count(), 2);
    // The old view goes once the event loop comes round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    // Forced: a new view even of the class shown.
    ASSERT_TRUE(splitter.ReplaceView<OtherPane>(0, true));
    EXPECT_NE(splitter.GetPane(0), replaced);
    EXPECT_NE(dynamic_cast<OtherPane*>(splitter.GetPane(0)), nullptr);
    EXPECT_NE(dynamic_cast<QTextEdit*>(splitter.GetPane(1)), nullptr);
}

TEST(Splitter, ReplaceViewWithoutAViewToPutDoesNothing)
{
    CSplitter splitter(Qt::Horizontal);
    auto* first = new ListPane;
    splitter.addWidget(first);
    EXPECT_FALSE(splitter.ReplaceView(
        0, typeid(OtherPane), [] { return static_cast<QWidget*>(nullptr); }, true));
    EXPECT_EQ(splitter.GetPane(0), first);
    EXPECT_FALSE(splitter.ReplaceView<OtherPane>(5, true));
}

} // namespace
