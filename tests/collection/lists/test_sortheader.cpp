// The sort column of a list's header shows the icon of the sort's direction.
#include "collection/lists/sortheaderview.h"
#include "platform/ui/icons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The header's viewport as painted now.
QImage Painted(QHeaderView& header)
{
    QImage image(header.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    header.viewport()->render(&image);
    return image;
}

// The 16-pixel square an icon alone paints on white.
QImage IconSquare(const QIcon& icon)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, 16, 16));
    return image;
}

// The pixels in which two 16-pixel squares differ.
int Differing(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

TEST(SortHeader, TheSortColumnShowsTheIconOfItsDirectionAtEachPaint)
{
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Denomination"), QStringLiteral("Grade")});
    QTableView view;
    auto* header = new CSortHeaderView(&view);
    header->SetKindSource([] { return 1; });
    view.setHorizontalHeader(header);
    view.setModel(&model);
    header->setSortIndicatorShown(true);
    header->resizeSection(0, 160);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QStyleOptionHeader option;
    option.initFrom(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    const QRect square(margin, (header->height() - 16) / 2, 16, 16);
    const QImage ascending = IconSquare(ThemeIcon("view-sort-ascending"));
    const QImage descending = IconSquare(ThemeIcon("view-sort-descending"));
    ASSERT_NE(ascending, descending);
    // Each direction, and again after the other: the header's icons are kept, not made once for the first.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder, Qt::AscendingOrder}) {
        SCOPED_TRACE(int(order));
        header->setSortIndicator(0, order);
        const QImage shown = Painted(*header).copy(square);
        const QImage& expected = order == Qt::AscendingOrder ? ascending : descending;
        const QImage& other = order == Qt::AscendingOrder ? descending : ascending;
        // The section's background shows through the icon's clear pixels.
        EXPECT_LT(Differing(shown, expected), Differing(shown, other));
    }
}

} // namespace
