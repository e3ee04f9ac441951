// The picture pane printed on the page engine: the record's extra print
// first, then its pictures over the page's content column; a failing extra
// print stops the job.

#include "display/recordprinter.h"
#include "images/dibview.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/page.h"
#include "test_print_support.h"
#include "tests/images/fakerecord.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using printtest::CountPixels;
using printtest::ImagePage;

namespace {

class PrintingRecord : public FakeRecord
{
public:
    using FakeRecord::FakeRecord;
    void PrintExtra(IPrintPage* pPage)
    {
        ++calls;
        if (fail)
            throw std::runtime_error("extra print failed");
        // A black bar across the top that the pictures must not cover.
        pPage->DrawLine(0.1, 0.0, 0.1, 8.0, 20, kLineSolid);
    }
    void DefinePrintColumns(IPrintPage* pPage)
    {
        ++recordPages;
        pPage->PrintLine(1.0, 1.0, kPrintLeft, 14, "Record page of note %d", {7});
    }
    int calls = 0;
    int recordPages = 0;
    bool fail = false;
};

// The printer the pane makes of the record shown.
class PrintingRecordPrinter : public CRecordPrinter
{
public:
    explicit PrintingRecordPrinter(PrintingRecord& record) : CRecordPrinter(record), m_record(record) {}
    void PrintExtra(IPrintPage* pPage, CPrintInfo*) override { m_record.PrintExtra(pPage); }
    void DefinePrintColumns(IPrintPage* pPage, CPrintInfo*) override { m_record.DefinePrintColumns(pPage); }

private:
    PrintingRecord& m_record;
};

class PictureViewPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_prompts.SetFailureHandler([this](const QString& message) { m_told << message; });
        m_view.SetRecordPrinterMaker([](CDisplayRecord& record) -> std::unique_ptr<CRecordPrinter> {
            return std::make_unique<PrintingRecordPrinter>(dynamic_cast<PrintingRecord&>(record));
        });
    }
    void Picture(int slot, QRgb colour)
    {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(m_dir.filePath(QStringLiteral("Pic7(%1).png").arg(slot))));
    }

    QTemporaryDir m_dir;
    ScopedScriptedPrompts m_prompts;
    QStringList m_told;
    CDibView m_view;
};

const auto isBlack = [](const QColor& c) { return c.lightness() < 40; };
const auto isRed = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
const auto isBlue = [](const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };

} // namespace

TEST_F(PictureViewPrint, ExtraPrintThenThePicturesInTheColumn)
{
    Picture(1, qRgb(255, 0, 0));
    Picture(2, qRgb(0, 0, 255));
    PrintingRecord record(m_dir.path(), 7);
    m_view.OnUpdateHint(1, &record, false);
    // 8.5 x 10 in at 50 dpi: the 8 in column sits 12 pixels from the left.
    ImagePage device(8.5, 10.0, 50, false);
    CPrintInfo info;
    {
        CPage page(device.Rect(), &device.DC());
        ASSERT_EQ(page.GetCentringOffset(), 12);
        m_view.PrintPage(&page, &info);
    }
    device.Finish();
    EXPECT_EQ(record.calls, 1);
    EXPECT_FALSE(info.m_bAbort);
    EXPECT_TRUE(m_told.isEmpty()) << m_told.join(QLatin1Char('\n')).toStdString();
    const QImage& image = device.Image();
    // Two cells side by side over 400 x 500 pixels; each square picture
    // fitted 200 wide, centred vertically in its half.
    EXPECT_GT(CountPixels(image, QRect(12 + 50, 200, 100, 100), isRed), 9900);
    EXPECT_GT(CountPixels(image, QRect(12 + 250, 200, 100, 100), isBlue), 9900);
    EXPECT_EQ(CountPixels(image, QRect(0, 200, 12, 100), [](const QColor& c) { return c.lightness() < 250; }),
              0);
    // The extra print's bar stays on top of the page.
    EXPECT_GT(CountPixels(image, QRect(100, 0, 200, 10), isBlack), 0);
}

TEST_F(PictureViewPrint, FailingExtraPrintAbortsTheJob)
{
    Picture(1, qRgb(255, 0, 0));
    PrintingRecord record(m_dir.path(), 7);
    record.fail = true;
    m_view.OnUpdateHint(1, &record, false);
    ImagePage device(8.0, 10.0, 50, false);
    CPrintInfo info;
    {
        CPage page(device.Rect(), &device.DC());
        m_view.PrintPage(&page, &info);
    }
    device.Finish();
    EXPECT_TRUE(info.m_bAbort);
    EXPECT_EQ(m_told.size(), 1);
    EXPECT_EQ(CountPixels(device.Image(), device.Image().rect(), isRed), 0);
}

// Print from the pane's menu prints what the note is, not its pictures
// alone: the record's own page, then the page of its pictures.
TEST_F(PictureViewPrint, ThePanePrintsTheRecordsPageThenItsPictures)
{
    Picture(1, qRgb(255, 0, 0));
    PrintingRecord record(m_dir.path(), 7);
    m_view.OnUpdateHint(1, &record, false);
    EXPECT_EQ(m_view.GetPrintPageCount(), 2u);
    CPrintInfo info;
    info.m_nCurPage = 1;
    ImagePage first(8.5, 10.0, 50, false);
    {
        CPage page(first.Rect(), &first.DC());
        m_view.PrintNumberedPage(&page, &info);
    }
    first.Finish();
    EXPECT_EQ(record.recordPages, 1);
    EXPECT_EQ(record.calls, 0);
    EXPECT_EQ(CountPixels(first.Image(), first.Image().rect(), isRed), 0);
    info.m_nCurPage = 2;
    ImagePage second(8.5, 10.0, 50, false);
    {
        CPage page(second.Rect(), &second.DC());
        m_view.PrintNumberedPage(&page, &info);
    }
    second.Finish();
    EXPECT_EQ(record.recordPages, 1);
    EXPECT_EQ(record.calls, 1);
    EXPECT_GT(CountPixels(second.Image(), second.Image().rect(), isRed), 0);
    EXPECT_TRUE(m_told.isEmpty()) << m_told.join(QLatin1Char('\n')).toStdString();
}

// A record set without a printed page of its own (here a picture folder's)
// gets a printer of one page that draws nothing, not even its pictures.
TEST_F(PictureViewPrint, ARecordWithoutAPrintedPagePrintsNothing)
{
    Picture(1, qRgb(255, 0, 0));
    FakeRecord record(m_dir.path(), 7);
    record.ReloadImages();
    ASSERT_EQ(record.GetImageCount(), 1);
    const std::unique_ptr<CRecordPrinter> printer = MakeRecordPrinter(record);
    EXPECT_EQ(&printer->Record(), &record);
    EXPECT_EQ(printer->GetPrintPageCount(), 1);
    ImagePage device(8.5, 10.0, 50, false);
    CPrintInfo info;
    {
        CPage page(device.Rect(), &device.DC());
        printer->DefinePrintColumns(&page, &info);
        printer->DefineDetailColumns(&page, 1.0);
        printer->PrintImage(1, &page, 0.0, 0.0, 4.0, 4.0);
        printer->PrintDetails(&page, 0.0, 0.0, 4.0, 4.0);
    }
    device.Finish();
    const QImage& image = device.Image();
    EXPECT_EQ(CountPixels(image, image.rect(), [](const QColor& c) { return c.lightness() < 250; }), 0);
    EXPECT_FALSE(info.m_bAbort);
}
