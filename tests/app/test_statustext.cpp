// Status text shown through the document: the bar holds each text at once but
// does not repaint while it takes it (QStatusBar repaints the message at once
// otherwise), so a fill reporting every row does not paint per row.
#include "test_mainframe_fixture.h"

#include <QStatusBar>

namespace frametest {
namespace {

TEST_F(FrameTest, StatusTextIsTakenWithoutARepaint)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    QStatusBar* bar = frame->GetStatusBar();
    // The bar repaints right after it reports the new message: updates must be
    // held then.
    QList<bool> heldWhenChanged;
    const auto connection = QObject::connect(bar, &QStatusBar::messageChanged,
                                             [&] { heldWhenChanged << !bar->updatesEnabled(); });

    const QStringList texts = {QStringLiteral("Peru -> 10 Soles -> Note"),
                               QStringLiteral("Chile -> 5 Pesos -> Note"),
                               QStringLiteral("Peru -> 5 Soles -> Note")};
    for (const QString& text : texts) {
        doc->ShowStatusText(text);
        EXPECT_EQ(bar->currentMessage(), text);
        EXPECT_TRUE(bar->updatesEnabled());
    }
    EXPECT_EQ(heldWhenChanged, QList<bool>(texts.size(), true));

    // A bar whose updates someone else holds stays held.
    bar->setUpdatesEnabled(false);
    doc->ShowStatusText(QStringLiteral("held"));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("held"));
    EXPECT_FALSE(bar->updatesEnabled());
    bar->setUpdatesEnabled(true);
    QObject::disconnect(connection);
}

} // namespace
} // namespace frametest
