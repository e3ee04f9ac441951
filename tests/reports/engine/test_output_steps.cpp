// The long steps of the file outputs run while the window turns: a picture
// page is saved on a worker while the next is drawn, the workbook is packed
// on one, the web page is written as it grows. Each keeps what it writes,
// and a cancel during the step waits for the worker and leaves no file.
#include "reports/engine/paintersink.h"
#include "reports/engine/structuredsinks.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace rpt;

namespace {

// A small page: 40 x 20 mm.
PageSetup SmallPage()
{
    PageSetup setup;
    setup.paperWidth = 40000;
    setup.paperHeight = 20000;
    return setup;
}

// Page n has its n-th quarter (from the left) black.
void DrawPages(IRenderSink& sink, int pages, const PageSetup& setup)
{
    for (int page = 1; page <= pages; ++page) {
        ASSERT_TRUE(sink.BeginPage(page, setup));
        const qint32 quarter = setup.Width() / 4;
        sink.Fill(QRect((page - 1) * quarter, 0, quarter, setup.Height()), Qt::black);
        sink.EndPage();
    }
}

QList<RowCell> Cells(int row)
{
    QList<RowCell> cells;
    for (int c = 0; c < 4; ++c) {
        RowCell cell;
        cell.width = 30000;
        cell.value =
            c == 1 ? Value::FromNumber(row) : Value::FromText(QStringLiteral("Note %1.%2").arg(row).arg(c));
        cells.append(cell);
    }
    return cells;
}

class OutputSteps : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(OutputSteps, PicturePagesSavedOnAWorkerKeepTheirOwnPixels)
{
    const struct
    {
        const char* format;
        const char* ext;
        int bits;
        QImage::Format read; // what the file reads back as, at least in depth
    } cases[] = {
        {"PNG", "png", 24, QImage::Format_RGB32},  {"PNG", "png", 8, QImage::Format_Grayscale8},
        {"PNG", "png", 1, QImage::Format_Mono},    {"BMP", "bmp", 24, QImage::Format_RGB32},
        {"TIFF", "tif", 24, QImage::Format_RGB32}, {"JPEG", "jpg", 24, QImage::Format_RGB32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.bits));
        const QString path = Path(QStringLiteral("pages%1.%2").arg(c.bits).arg(QLatin1String(c.ext)));
        CImageSink sink(path, QByteArray(c.format), 100, c.bits);
        int turns = 0;
        sink.SetTurn([&] { return ++turns > 0; });
        DrawPages(sink, 4, SmallPage());
        ASSERT_TRUE(sink.Finish()) << sink.ErrorText().toStdString();
        // Each save but the first is waited for as the next page ends or
        // the output finishes: the window turned for each.
        EXPECT_GE(turns, 4);
        ASSERT_EQ(sink.WrittenFiles().size(), 4);
        for (int page = 1; page <= 4; ++page) {
            EXPECT_EQ(sink.WrittenFiles()[page - 1], CImageSink::PagePath(path, page));
            QImage image(CImageSink::PagePath(path, page));
            ASSERT_FALSE(image.isNull()) << page;
            EXPECT_EQ(image.size(), QSize(157, 79));
            if (c.bits < 24) {
                EXPECT_EQ(image.depth(), QImage(1, 1, c.read).depth());
            }
            image = image.convertToFormat(QImage::Format_RGB32);
            for (int quarter = 0; quarter < 4; ++quarter) {
                const int gray = qGray(image.pixel(quarter * 39 + 20, 40));
                if (quarter == page - 1)
                    EXPECT_LT(gray, 60) << "page " << page << " quarter " << quarter;
                else
                    EXPECT_GT(gray, 200) << "page " << page << " quarter " << quarter;
            }
        }
    }
}

TEST_F(OutputSteps, ACancelWhileAPictureIsSavedLeavesNoPicture)
{
    const QString path = Path(QStringLiteral("cancelled.png"));
    {
        // Large pages, so that a save is still running when the cancel comes.
        CImageSink sink(path, QByteArrayLiteral("PNG"), 300, 24);
        int turns = 0;
        sink.SetTurn([&] {
            ++turns;
            return false;
        });
        DrawPages(sink, 3, PageSetup());
        // The blank pages made and the saves waited for turned the window.
        EXPECT_GE(turns, 2);
        sink.Abandon();
        EXPECT_TRUE(sink.WrittenFiles().isEmpty());
    }
    // The sink is gone and no worker with it: a save that outlived the
    // cancel would show here.
    EXPECT_EQ(Files(), QStringList());
}

TEST_F(OutputSteps, ACancelWhileTheWorkbookIsPackedLeavesNoFile)
{
    const QString path = Path(QStringLiteral("cancelled.xlsx"));
    {
        CXlsxSink sink(path, QStringLiteral("Notes"), ProjectKind::List);
        ASSERT_TRUE(sink.BeginPage(1, PageSetup()));
        for (int row = 0; row < 30000; ++row)
            sink.TableRow(row == 0 ? RowKind::Header : RowKind::Data, Cells(row));
        int turns = 0;
        sink.SetTurn([&] {
            ++turns;
            return false;
        });
        EXPECT_TRUE(sink.Finish()) << "a cancel is no failure: " << sink.ErrorText().toStdString();
        EXPECT_EQ(turns, 1);
        EXPECT_TRUE(sink.ErrorText().isEmpty());
        EXPECT_TRUE(sink.WrittenFiles().isEmpty());
        // The pack was waited for before its file went.
        EXPECT_FALSE(QFile::exists(path));
        sink.Abandon();
    }
    EXPECT_EQ(Files(), QStringList());
}

TEST_F(OutputSteps, TheWebPageGrowsOnDiskAndACancelRemovesIt)
{
    const QString path = Path(QStringLiteral("page.htm"));
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        CHtmlSink sink(path, QStringLiteral("Notes"), ProjectKind::List);
        ASSERT_TRUE(sink.BeginPage(1, PageSetup()));
        for (int row = 0; row < 20000; ++row)
            sink.TableRow(row == 0 ? RowKind::Header : RowKind::Data, Cells(row));
        sink.EndPage();
        // Written as the rows came, not at the end.
        EXPECT_GT(QFileInfo(path).size(), 1000000);
        if (cancel) {
            sink.Abandon();
            EXPECT_EQ(Files(), QStringList());
            continue;
        }
        ASSERT_TRUE(sink.Finish()) << sink.ErrorText().toStdString();
        EXPECT_EQ(sink.WrittenFiles(), QStringList{path});
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_EQ(text.count(QStringLiteral("<tr>")), 20000);
        EXPECT_TRUE(
            text.contains(QStringLiteral("<td style=\"width:30mm;text-align:left\">Note 19999.3</td>")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("</table>\r\n</body>\r\n</html>\r\n")));
    }
}
