// The main window's splitter: bar sizes, rows laid out from ideal and minimum
// sizes, and replacing the view of a pane.
#include "app/splitter.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <utility>

namespace {

class ListPane : public QLabel
{
};
class OtherPane : public QLabel
{
};

// The rows stand apart by the bar: the program's five pixels, then the size
// asked for, never less than nothing.
TEST(Splitter, RowsStandApartByTheBarSize)
{
    CSplitter splitter(Qt::Vertical);
    auto* top = new QLabel(QStringLiteral("top"));
    auto* bottom = new QLabel(QStringLiteral("bottom"));
    splitter.addWidget(top);
    splitter.addWidget(bottom);
    splitter.resize(200, 300);
    splitter.show();
    QApplication::processEvents();
    const auto gap = [&] { return bottom->geometry().top() - top->geometry().bottom() - 1; };
    EXPECT_EQ(gap(), 5);
    for (const auto& [asked, shown] : {std::pair{1, 1}, std::pair{-3, 0}, std::pair{8, 8}}) {
        splitter.SetRowBarSize(asked);
        QApplication::processEvents();
        EXPECT_EQ(gap(), shown) << asked;
        EXPECT_EQ(splitter.GetRowBarSize(), shown) << asked;
    }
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

// Once laid out, a taller or shorter splitter changes only its last shown
// row: the rows above keep what they were given or dragged to.
TEST(Splitter, AResizeGoesToTheLastShownRow)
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
    ASSERT_EQ(splitter.GetRowSize(0), 150);
    for (const int height : {705, 605, 305, 900}) {
        splitter.resize(300, height);
        QApplication::processEvents();
        EXPECT_EQ(splitter.GetRowSize(0), 150) << height;
        EXPECT_EQ(splitter.GetRowSize(1), height - 5 - 150) << height;
    }
    // A row dragged by the user is kept the same way.
    splitter.setSizes({220, 900 - 5 - 220});
    splitter.resize(300, 500);
    QApplication::processEvents();
    EXPECT_EQ(splitter.GetRowSize(0), 220);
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
