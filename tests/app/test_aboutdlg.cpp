// The About box: its links open the maker's mail and web addresses, and the
// credits scroll with one timer that runs only while their page is shown
// and starts from the first line on every visit. The pictures for the
// documentation are taken here too (MARROWDALE_SCREENSHOT_DIR).
#include "app/aboutdlg.h"
#include "display/controls/hyperlink.h"
#include "display/weblinks.h"
#include "res/stringids.h"
#include "res/strings.h"
#include "screenshot.h"
#include "support/testdb.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using apptest::KeepScreenshot;

class AboutBox : public testsupport::TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        sheet = std::make_unique<CAboutSheet>(124, nullptr, 0);
        sheet->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        sheet.reset();
        TempHome::TearDown();
    }
    CAboutCreditsPage& Credits() { return *sheet->GetCreditsPage(); }

    QList<QUrl> opened;
    weblinks::ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.append(url);
        return true;
    }};
    std::unique_ptr<CAboutSheet> sheet;
};

TEST_F(AboutBox, CaptionPagesAndTheLinksToTheMaker)
{
    EXPECT_EQ(sheet->windowTitle(), LoadString(str::kAbout));
    ASSERT_EQ(sheet->GetPageCount(), 2);
    EXPECT_EQ(sheet->GetActivePage(), sheet->GetMainPage());
    KeepScreenshot(*sheet, QStringLiteral("about-box.png"));
    const weblinks::Site sites[] = {weblinks::Site::SupportMail, weblinks::Site::CommentsMail,
                                    weblinks::Site::ProductPage};
    for (int i = 0; i < 3; ++i) {
        CHyperLink* link = sheet->GetMainPage()->GetLink(i);
        ASSERT_NE(link, nullptr) << i;
        opened.clear();
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, link->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(link, &press);
        QApplication::sendEvent(link, &release);
        ASSERT_EQ(opened.size(), 1) << i;
        EXPECT_EQ(opened[0], weblinks::SiteAddress(sites[i])) << i;
    }
    EXPECT_EQ(sheet->GetMainPage()->GetLink(3), nullptr);
    EXPECT_FALSE(Credits().GetTimer().isActive()) << "the credits scroll only while shown";
}

TEST_F(AboutBox, CreditsScrollLineByLineAndLoop)
{
    ASSERT_TRUE(sheet->SetActivePage(1));
    EXPECT_TRUE(Credits().GetTimer().isActive());
    EXPECT_EQ(Credits().GetTimer().interval(), CAboutCreditsPage::kTickMs);
    // Every line comes in once the one before has scrolled its height.
    const QStringList& table = CAboutCreditsPage::Table();
    QStringList seen;
    for (int tick = 0; tick < 20000 && seen.size() < table.size() + 2; ++tick) {
        const int before = Credits().GetNextLineIndex();
        Credits().Tick();
        if (Credits().GetNextLineIndex() != before)
            seen.append(Credits().GetCurrentLine());
    }
    ASSERT_EQ(seen.size(), table.size() + 2);
    for (qsizetype i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], table[i % table.size()]) << i;
    // The title line is drawn in its colour somewhere in the area.
    const QImage area = Credits().GetScrollImage();
    ASSERT_FALSE(area.isNull());
    bool coloured = false;
    for (int y = 0; y < area.height() && !coloured; ++y) {
        for (int x = 0; x < area.width() && !coloured; ++x)
            coloured = area.pixelColor(x, y) != QColor(Qt::black);
    }
    EXPECT_TRUE(coloured);
    KeepScreenshot(*sheet, QStringLiteral("about-credits.png"));
}

TEST_F(AboutBox, LeavingStopsTheTimerAndComingBackStartsFromTheTop)
{
    ASSERT_TRUE(sheet->SetActivePage(1));
    for (int i = 0; i < 200; ++i)
        Credits().Tick();
    EXPECT_GT(Credits().GetNextLineIndex(), 0);
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_FALSE(Credits().GetTimer().isActive());
    ASSERT_TRUE(sheet->SetActivePage(1));
    // One timer, running again, and the table from its first line on a black area.
    EXPECT_TRUE(Credits().GetTimer().isActive());
    EXPECT_EQ(Credits().findChildren<QTimer*>().size(), 0) << "no timer is made per visit";
    EXPECT_EQ(Credits().GetNextLineIndex(), 0);
    EXPECT_EQ(Credits().GetScrolledPixels(), 0);
    const QImage area = Credits().GetScrollImage();
    EXPECT_EQ(area.pixelColor(area.width() / 2, area.height() / 2), QColor(Qt::black));
    // The first line comes in after 15 ticks (the starting line height).
    for (int i = 0; i < 14; ++i)
        Credits().Tick();
    EXPECT_EQ(Credits().GetNextLineIndex(), 0);
    Credits().Tick();
    EXPECT_EQ(Credits().GetNextLineIndex(), 1);
    EXPECT_EQ(Credits().GetCurrentLine(), CAboutCreditsPage::Table().first());
}

} // namespace
