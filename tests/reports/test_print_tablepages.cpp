// The pages of a printed list's table layout stay as they were drawn: a
// table page read back as pixels, and the rectangle a written text records.

#include "collection/lists/listprintpages.h"
#include "reports/page.h"
#include "reports/printer.h"
#include "test_print_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A table page as the list's printing paints it: the title, the column
// captions, and cells short, empty, centred by nothing, and too wide for
// their column (cut with an ellipsis).
void PaintListPage(CDC& dc, const QRect& rect, unsigned page)
{
    CPage onPage(rect, &dc);
    listprint::TableLayout layout;
    layout.frame.title = QStringLiteral("Every Dealer");
    layout.frame.pages = 2;
    layout.rowsFirstPage = 4;
    layout.rowsPerPage = 4;
    layout.titles = {QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Serial Number")};
    layout.widths = {2.5, 1.5, 4.0};
    const std::vector<QStringList> rows = {
        {QStringLiteral("Dealer 00000001"), QStringLiteral("Town 00001"), QStringLiteral("AB 123456")},
        {QStringLiteral("A dealer of a name far too long for the width of its column"), QString(),
         QStringLiteral("gjpqy ÅÉÎ")},
        {QStringLiteral("W"), QStringLiteral("Zürich / Genève / Besançon / Århus"),
         QStringLiteral("  spaced  ")},
        {QStringLiteral("1,234.50"), QStringLiteral("-"), QStringLiteral("x\ty")}};
    listprint::PaintFrame(&onPage, layout.frame, page);
    listprint::PaintTable(&onPage, layout, page, rows);
}

// The SHA-256 of the pixels of every page of a PDF file rendered in grey at
// 150 dpi by poppler; empty when it cannot be rendered.
std::string PagePixels(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("150"), pdf});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QCryptographicHash::hash(process.readAllStandardOutput(), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace

// Two table pages of a PDF file, the second drawn scaled down as a page
// narrower than its content is, look as they did when this was written.
TEST(TablePagePixels, AListsTablePagesDrawAsTheyDid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.pdf"));
    {
        printtest::PdfPage pdf(path, QPageSize(QPageSize::Letter), QMarginsF(0.25, 0.25, 0.25, 0.25), 600);
        PaintListPage(pdf.DC(), pdf.Rect(), 1);
        pdf.NewPage();
        pdf.DC().SetContentScale(0.75);
        PaintListPage(pdf.DC(), pdf.Rect(), 2);
    }
    ASSERT_EQ(printtest::PdfPageCount(path), 2);
    const QString text = printtest::PdfText(path, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Dealer 00000001"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("…"))) << qPrintable(text);
    EXPECT_EQ(PagePixels(path), "3e135081a62930ecba885da851653214eda6dafe1540563094f859fced3b426e");
}

// A written text records the rectangle its drawn text measures: the text's
// own size from the rectangle's top-left corner, whatever its alignment, as
// a text measured without drawing records it.
TEST(WrittenTextRecord, ATextRecordsTheSizeItsDrawnTextMeasures)
{
    struct Case
    {
        const char* text;
        int flags;
        PageRect rect;
    };
    const Case cases[] = {
        {"Left", kPrintLeft | kPrintSingleLine, {100, 100, 900, 160}},
        {"Centred", kPrintCenter | kPrintSingleLine | kPrintVCenter, {100, 100, 900, 160}},
        {"Right gjpq", kPrintRight | kPrintSingleLine | kPrintVCenter, {100, 200, 900, 263}},
        {"Bold and tall ÅÉ",
         kPrintLeft | kPrintSingleLine | kPrintVCenter | kPrintBold,
         {100, 300, 1900, 331}},
        {"Not clipped", kPrintLeft | kPrintSingleLine | kPrintNoClip, {100, 400, 900, 460}},
        {"Words that wrap onto a second line and a third line of the box", kPrintLeft, {100, 500, 500, 900}},
        {"Two\nlines", kPrintCenter, {100, 1000, 900, 1200}},
        {"Trailing  ", kPrintLeft | kPrintSingleLine, {100, 1300, 900, 1360}},
    };
    printtest::ImagePage device(8.5, 11.0, 300);
    CDC& dc = device.DC();
    for (const int points : {8, 10, 13}) {
        for (const Case& c : cases) {
            PrintContext context;
            context.m_pDC = &dc;
            context.m_strText = QString::fromUtf8(c.text);
            context.m_rect = c.rect;
            context.m_nPointSize = points;
            context.m_nTextFlags = c.flags;
            context.m_strFontName = QStringLiteral("Arial");
            context.m_nExtentWidth = 2550;
            CPrinter printer;
            printer.WriteText(context, 1.0);

            // The same text measured on its own.
            dc.SaveDC();
            dc.SelectFont(QFont(CPrinter::MakeFont(context, dc.GetDeviceCaps(LOGPIXELSY)), dc.GetDevice()));
            QRect expected = c.rect.ToQRect();
            dc.DrawText(context.m_strText, expected, CPrinter::TextFormat(c.flags) | DT_CALCRECT);
            dc.RestoreDC(-1);
            EXPECT_EQ(context.m_lastRect, PageRect::FromQRect(expected)) << c.text << " " << points;
            EXPECT_EQ(context.m_nLastRight, expected.left() + expected.width()) << c.text << " " << points;
            EXPECT_EQ(context.m_nLastHeight, expected.height()) << c.text << " " << points;
            EXPECT_EQ(context.m_lastRect.left, c.rect.left) << c.text;
            EXPECT_GT(context.m_lastRect.bottom, context.m_lastRect.top) << c.text;
        }
    }
}

// A single line of text is cut with an ellipsis exactly when it is wider
// than its box: boxes a pixel narrower than the text, as wide, wider, and
// far wider, of plain and accented Latin text and of Greek.
TEST(WrittenTextCut, ALineIsCutExactlyWhenWiderThanItsBox)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.pdf"));
    const QStringList texts = {QStringLiteral("Dealer 00000001 of Town 00001"),
                               QStringLiteral("Zürich, Genève and Århus"),
                               QStringLiteral("Ελλάδα και Κύπρος")};
    const int extra[] = {-1, 0, 1, 40, 400};
    QStringList expected;
    {
        printtest::PdfPage pdf(path, QPageSize(QPageSize::Letter), QMarginsF(0.25, 0.25, 0.25, 0.25), 600);
        CDC& dc = pdf.DC();
        CPrinter printer;
        int top = 100;
        for (const QString& text : texts) {
            for (const int more : extra) {
                PrintContext context;
                context.m_pDC = &dc;
                context.m_strText = text;
                context.m_nPointSize = 10;
                context.m_nTextFlags = kPrintLeft | kPrintSingleLine;
                context.m_strFontName = QStringLiteral("Arial");
                context.m_nExtentWidth = pdf.Rect().width();
                const QFont font(CPrinter::MakeFont(context, dc.GetDeviceCaps(LOGPIXELSY)), dc.GetDevice());
                const int width = QFontMetrics(font, dc.GetDevice()).horizontalAdvance(text) + more;
                context.m_rect = {100, top, 100 + width, top + 150};
                printer.WriteText(context, 1.0);
                expected << (more < 0 ? QStringLiteral("cut") : QStringLiteral("whole"));
                top += 200;
            }
        }
    }
    QStringList found;
    const QStringList lines = printtest::PdfText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            found << (line.contains(QStringLiteral("…")) ? QStringLiteral("cut") : QStringLiteral("whole"));
    }
    EXPECT_EQ(found.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString())
        << qPrintable(lines.join(QLatin1Char('\n')));
}

// Each written text records the metrics of the font it was drawn in, as Qt
// gives them for that font on the device, when texts of one font follow
// each other and when the font changes between them.
TEST(WrittenTextMetrics, EachTextRecordsTheMetricsOfItsOwnFont)
{
    struct Case
    {
        int points;
        int flags;
    };
    const Case cases[] = {
        {10, kPrintLeft | kPrintSingleLine}, {10, kPrintLeft | kPrintSingleLine},
        {24, kPrintCenter | kPrintBold},     {8, kPrintLeft | kPrintItalic},
        {10, kPrintLeft | kPrintSingleLine},
    };
    printtest::ImagePage device(8.5, 11.0, 300);
    CDC& dc = device.DC();
    CPrinter printer;
    int top = 100;
    for (const Case& c : cases) {
        TextMetrics recorded;
        PrintContext context;
        context.m_pDC = &dc;
        context.m_pMetrics = &recorded;
        context.m_strText = QStringLiteral("Dealer 00000001");
        context.m_rect = {100, top, 2000, top + 200};
        context.m_nPointSize = c.points;
        context.m_nTextFlags = c.flags;
        context.m_strFontName = QStringLiteral("Arial");
        context.m_nExtentWidth = 2550;
        printer.WriteText(context, 1.0);
        top += 250;

        const QFont font(CPrinter::MakeFont(context, dc.GetDeviceCaps(LOGPIXELSY)), dc.GetDevice());
        const QFontMetrics qt(font, dc.GetDevice());
        EXPECT_EQ(recorded.tmHeight, qt.height()) << c.points;
        EXPECT_EQ(recorded.tmAscent, qt.ascent()) << c.points;
        EXPECT_EQ(recorded.tmDescent, qt.descent()) << c.points;
        EXPECT_EQ(recorded.tmExternalLeading, qt.leading()) << c.points;
        EXPECT_EQ(recorded.tmAveCharWidth, qt.averageCharWidth()) << c.points;
        EXPECT_EQ(recorded.tmMaxCharWidth, qt.maxWidth()) << c.points;
    }
}
