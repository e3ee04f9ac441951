// Row sizes of the client area: read back from the settings with their
// defaults, saved at close, and the details row hidden and shown again.
#include "platform/core/settings.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <optional>

namespace frametest {
namespace {

const QString kKey;

void Store(const char* name, std::optional<int> value)
{
    if (value)
        Settings::WriteProfileInt(kKey, QString::fromLatin1(name), *value);
    else
        Settings::DeleteEntry(kKey, QString::fromLatin1(name));
}

// A stored detail height and what the row gets (as a function of the
// client height h).
struct DetailCase
{
    const char* label;
    std::optional<int> stored;
    bool quarter; // true: h / 4; false: the stored value
};

class DetailRowTest : public FrameTest, public ::testing::WithParamInterface<DetailCase>
{
};

TEST_P(DetailRowTest, StoredDetailHeightOrAQuarterOfTheClient)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    const int h = ClientHeight();
    ASSERT_GT(h, 100);
    const DetailCase& c = GetParam();
    Settings::WriteProfileInt(kKey, QStringLiteral("Row0Y"), 200);
    // Values relative to the client height are written as the case asks.
    std::optional<int> stored = c.stored;
    if (stored && *stored == 1000000)
        stored = h + 1;
    if (stored && *stored == 2000000)
        stored = h;
    Store("DetailSplitterY", stored);

    frame->RestoreSplitterLayout();
    EXPECT_EQ(frame->GetDetailRowHeight(), c.quarter ? h / 4 : *stored) << c.label;
    EXPECT_EQ(frame->GetUpperRowHeight(), 200);
    EXPECT_EQ(frame->GetOuterSplitter()->GetRowSize(0), 200);
    EXPECT_TRUE(frame->IsDetailsShown());
}

INSTANTIATE_TEST_SUITE_P(Frame, DetailRowTest,
                         ::testing::Values(DetailCase{"missing", std::nullopt, true},
                                           DetailCase{"zero", 0, true}, DetailCase{"negative", -40, true},
                                           DetailCase{"above the client", 1000000, true},
                                           DetailCase{"the client height", 2000000, false},
                                           DetailCase{"ordinary", 120, false}, DetailCase{"one", 1, false}));

TEST_F(FrameTest, UpperRowFromTheSettingsOrAThird)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    const int h = ClientHeight();
    Settings::WriteProfileInt(kKey, QStringLiteral("DetailSplitterY"), 150);
    Settings::DeleteEntry(kKey, QStringLiteral("Row0Y"));
    frame->RestoreSplitterLayout();
    EXPECT_EQ(frame->GetUpperRowHeight(), h / 3);
    EXPECT_EQ(frame->GetOuterSplitter()->GetRowSize(0), h / 3);

    Settings::WriteProfileInt(kKey, QStringLiteral("Row0Y"), 321);
    frame->RestoreSplitterLayout();
    EXPECT_EQ(frame->GetUpperRowHeight(), 321);

    // 0 keeps the height the frame had.
    Settings::WriteProfileInt(kKey, QStringLiteral("Row0Y"), 0);
    frame->RestoreSplitterLayout();
    EXPECT_EQ(frame->GetUpperRowHeight(), 321);
}

TEST_F(FrameTest, AStoredUpperRowOfZeroKeepsTheMinimumRow)
{
    // Before the window exists: the frame's own upper height is still 0.
    Settings::WriteProfileInt(kKey, QStringLiteral("Row0Y"), 0);
    Settings::WriteProfileInt(kKey, QStringLiteral("DetailSplitterY"), 100);
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    frame->RestoreSplitterLayout();
    EXPECT_EQ(frame->GetUpperRowHeight(), 0);
    EXPECT_EQ(frame->GetOuterSplitter()->GetRowSize(0), 10);
}

TEST_F(FrameTest, WithoutAnySettingsTheRowsTakeAThirdAndAQuarter)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    Settings::DeleteSection(kKey);
    ASSERT_FALSE(Settings::KeyExists());
    const int h = ClientHeight();
    frame->RestoreSplitterLayout();
    EXPECT_EQ(frame->GetUpperRowHeight(), h / 3);
    EXPECT_EQ(frame->GetDetailRowHeight(), h / 4);
}

TEST_F(FrameTest, ClosingSavesTheRowsAndTheWindowPlacement)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CSplitter* outer = frame->GetOuterSplitter();
    const int h = ClientHeight();
    // The user drags the bar.
    outer->setSizes({260, h - 260 - outer->handleWidth()});
    ASSERT_EQ(outer->GetRowSize(0), 260);
    const int lower = outer->GetRowSize(1);
    theApp().Settings().SetCurrencyConversion(1.25);
    frame->close();

    EXPECT_EQ(Settings::ReadInt(kKey, QStringLiteral("Row0Y")), 260);
    EXPECT_EQ(Settings::ReadInt(kKey, QStringLiteral("DetailSplitterY")), lower);
    EXPECT_EQ(Settings::ReadString(kKey, QStringLiteral("CurrencyConversion")),
              QStringLiteral("       1.250"));
    EXPECT_TRUE(Settings::HasEntry(kKey, QStringLiteral("ListWidth")));
    EXPECT_EQ(Settings::ReadInt(kKey, QStringLiteral("ValueMode")), theApp().Settings().GetValueMode());
    const QString placement =
        Settings::GetProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos"));
    const QRegularExpression form(
        QStringLiteral("^0, 1, -1, -1, -1, -1, (-?\\d+), (-?\\d+) (-?\\d+) (-?\\d+)$"));
    const QRegularExpressionMatch m = form.match(placement);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(placement);
    EXPECT_EQ(m.captured(3).toInt() - m.captured(1).toInt(), frame->normalGeometry().width());
    EXPECT_EQ(m.captured(4).toInt() - m.captured(2).toInt(), frame->normalGeometry().height());

    // A new window comes back with the saved upper row.
    frame.reset();
    doc.reset();
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    EXPECT_EQ(frame->GetUpperRowHeight(), 260);
    frame->RestoreSplitterLayout();
    EXPECT_EQ(frame->GetOuterSplitter()->GetRowSize(0), 260);
}

// Stored rows as a window of the real size must show them on start, with no
// restore run by hand: upper row (0: none stored) and detail row.
struct StartCase
{
    int row0;
    int detail;
};

class StartRowsTest : public FrameTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartRowsTest, AShownWindowGetsTheStoredRowsAndKeepsThemAtClose)
{
    const StartCase& c = GetParam();
    if (c.row0 > 0) {
        Settings::WriteProfileInt(kKey, QStringLiteral("Row0Y"), c.row0);
        Settings::WriteProfileInt(kKey, QStringLiteral("DetailSplitterY"), c.detail);
    } else {
        Settings::DeleteSection(kKey);
    }
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    QApplication::processEvents();
    CSplitter* outer = frame->GetOuterSplitter();
    const int h = ClientHeight();
    ASSERT_GT(h, 600);
    const int upper = c.row0 > 0 ? c.row0 : h / 3;
    EXPECT_EQ(outer->GetRowSize(0), upper);
    const int lower = outer->GetRowSize(1);
    EXPECT_EQ(lower, h - upper - outer->handleWidth());

    // Closing writes back what was shown, not a collapsed row.
    frame->close();
    EXPECT_EQ(Settings::ReadInt(kKey, QStringLiteral("Row0Y")), upper);
    EXPECT_EQ(Settings::ReadInt(kKey, QStringLiteral("DetailSplitterY")), lower);
    EXPECT_GT(lower, 150);
}

INSTANTIATE_TEST_SUITE_P(Frame, StartRowsTest,
                         ::testing::Values(StartCase{260, 391}, StartCase{150, 200}, StartCase{0, 0}));

TEST_F(FrameTest, HidingAndShowingTheDetailsRowRestoresTheSavedHeights)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CSplitter* outer = frame->GetOuterSplitter();
    const int h = ClientHeight();
    outer->setSizes({300, h - 300 - outer->handleWidth()});

    ASSERT_TRUE(frame->OnCommand(cmd::ID_VIEW_TOGGLE_DETAILS));
    EXPECT_FALSE(frame->IsDetailsShown());
    EXPECT_EQ(outer->GetRowBarSize(), 1);
    EXPECT_TRUE(outer->GetPane(1)->isHidden());
    EXPECT_EQ(outer->GetRowSize(0), outer->height());
    EXPECT_EQ(Settings::ReadInt(kKey, QStringLiteral("Row0Y")), 300);

    // Closing while hidden leaves the saved heights alone.
    frame->SaveSplitterSizes();
    EXPECT_EQ(Settings::ReadInt(kKey, QStringLiteral("Row0Y")), 300);

    ASSERT_TRUE(frame->OnCommand(cmd::ID_VIEW_TOGGLE_DETAILS));
    EXPECT_TRUE(frame->IsDetailsShown());
    EXPECT_FALSE(outer->GetPane(1)->isHidden());
    EXPECT_EQ(outer->GetRowSize(0), 300);
    EXPECT_EQ(outer->GetRowSize(1), outer->height() - 300 - 1);
    // The bar stays one pixel thick.
    EXPECT_EQ(outer->GetRowBarSize(), 1);
}

// The desktop maximizes a window right after showing it at its normal size,
// once the rows were restored: the list keeps its height at every start
// instead of growing with the window each time.
TEST_F(FrameTest, AWindowMaximizedAtEachStartKeepsTheUpperRow)
{
    Settings::WriteProfileInt(kKey, QStringLiteral("Row0Y"), 366);
    Settings::WriteProfileInt(kKey, QStringLiteral("DetailSplitterY"), 200);
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        frame.reset();
        doc.reset();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
        QApplication::processEvents();
        CSplitter* outer = frame->GetOuterSplitter();
        ASSERT_EQ(outer->GetRowSize(0), 366);
        const int before = ClientHeight();
        frame->resize(frame->width() + 200, frame->height() + 220);
        QApplication::processEvents();
        ASSERT_GT(ClientHeight(), before);
        EXPECT_EQ(outer->GetRowSize(0), 366);
        EXPECT_EQ(outer->GetRowSize(1), ClientHeight() - 366 - outer->handleWidth());
        frame->close();
        EXPECT_EQ(Settings::ReadInt(kKey, QStringLiteral("Row0Y")), 366);
    }
}

} // namespace
} // namespace frametest
