// Customers, dealers and grading services on the page engine: the record
// page's title, tables and widths (recorded calls), a customer's pictures
// and the default picture (pixel probes), the block the list printing
// prints per record, and a page read back from a PDF with its word boxes.

#include "data/records/contactsets.h"
#include "data/session/folders.h"
#include "display/recordprinter.h"
#include "reports/page.h"
#include "reports/recordingprinter.h"
#include "support/testsession.h"
#include "test_print_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using Kind = CRecordingPrinter::Kind;
using Field = CContactSet::Field;
using printtest::ImagePage;

namespace {

constexpr int kDpi = 300;

void Fill(CContactSet& c, const QString& name)
{
    c.Text(Field::Name) = name;
    c.Text(Field::Company) = QStringLiteral("Acme");
    c.Text(Field::ContactName) = QStringLiteral("Ann Lee");
    c.Text(Field::ContactTitle) = QStringLiteral("Owner");
    c.Text(Field::Email1) = QStringLiteral("ann@x.org");
    c.Text(Field::Email2) = QStringLiteral("desk@x.org");
    c.Text(Field::Address) = QStringLiteral("1 Main St");
    c.Text(Field::City) = QStringLiteral("Springfield");
    c.Text(Field::Region) = QStringLiteral("IL");
    c.Text(Field::Country) = QStringLiteral("USA");
    c.Text(Field::PostalCode) = QStringLiteral("62701");
    c.Text(Field::Phone) = QStringLiteral("555-1234");
    c.Text(Field::Fax) = QStringLiteral("555-9999");
    c.Text(Field::WebSite) = QStringLiteral("www.x.org");
}

std::unique_ptr<CContactSet> Make(const char* kind)
{
    const QString k = QString::fromUtf8(kind);
    if (k == QStringLiteral("customer"))
        return std::make_unique<CCustomersSet>(theSession().Context(), nullptr);
    if (k == QStringLiteral("dealer"))
        return std::make_unique<CDealersSet>(theSession().Context(), nullptr);
    return std::make_unique<CGradingServicesSet>(theSession().Context(), nullptr);
}

// A page of the width and height (inches) whose calls are recorded.
struct RecordedPage
{
    RecordedPage(double width, double height)
        : device(0.5, 0.5, kDpi, false), page(0, 0, int(width * kDpi), int(height * kDpi), &device.DC())
    {
        auto writer = std::make_unique<CRecordingPrinter>();
        rec = writer.get();
        page.SetPrinter(std::move(writer));
    }
    // The caption cells (written on the header fill), in order.
    QList<CRecordingPrinter::Call> Captions() const
    {
        QList<CRecordingPrinter::Call> captions;
        for (const auto& w : rec->CallsOf(Kind::Write))
            if (w.flags & kPrintFillBackground)
                captions.append(w);
        return captions;
    }
    const CRecordingPrinter::Call* Caption(const QString& text) const
    {
        static CRecordingPrinter::Call found;
        for (const auto& w : Captions())
            if (w.text == text) {
                found = w;
                return &found;
            }
        return nullptr;
    }
    ImagePage device;
    CPage page;
    CRecordingPrinter* rec = nullptr;
};

int Units(double inches)
{
    return int(inches * kDpi);
}

} // namespace

TEST(ContactPrint, RecordPageTablesByKind)
{
    struct Case
    {
        const char* kind;
        QStringList captions;
        // Title row top, right end of the rules, the first table's top
        // (-1: right under the title), a caption and its grown width.
        double titleTop;
        double ruleRight;
        double firstTable;
        const char* grownCaption;
        double grownWidth;
    };
    const Case cases[] = {
        {"customer",
         {"Name", "Company", "Contact Name", "Contact Title", "Address", "City", "Region", "Country",
          "Zip/Postal Code", "Web-Site", "Phone", "Fax", "Email Address 1", "Email Address 2", "Notes"},
         0.1,
         8.0,
         5.5,
         "Web-Site",
         4.0},
        {"dealer",
         {"Name", "Contact Name", "Contact Title", "Address", "City", "Region", "Country", "Postal Code",
          "Web-Site", "Phone", "Fax", "Sales Email", "Support Email", "Notes"},
         0.0,
         8.0,
         -1,
         "Contact Title",
         3.15},
        {"grading service",
         {"Name", "Contact Name", "Contact Title", "Address", "City", "Region", "Country", "Postal Code",
          "Web-Site", "Phone", "Fax", "Sales Email", "Support Email", "Notes"},
         0.0,
         8.0,
         -1,
         "Notes",
         8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto contact = Make(c.kind);
        Fill(*contact, QStringLiteral("Coins & Co"));
        RecordedPage p(8.5, 11.0);
        MakeRecordPrinter(*contact)->DefinePrintColumns(&p.page, nullptr);

        const auto writes = p.rec->CallsOf(Kind::Write);
        ASSERT_FALSE(writes.isEmpty());
        EXPECT_EQ(writes[0].text, QStringLiteral("Coins & Co"));
        EXPECT_EQ(writes[0].pointSize, 24);
        EXPECT_EQ(writes[0].rect.top, Units(c.titleTop));
        EXPECT_EQ(writes[0].rect.left, Units(0.2));
        // The content column is centred on the 8.5-inch paper.
        EXPECT_EQ(writes[0].offset, Units(0.25));

        // Two rules of width 3 across the top, the second under the title.
        const auto lines = p.rec->CallsOf(Kind::Line);
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0].rect.top, 0);
        EXPECT_EQ(lines[0].rect.right, Units(c.ruleRight));
        EXPECT_EQ(lines[0].width, 3);
        EXPECT_GT(lines[1].rect.top, writes[0].rect.top + Units(0.2));
        EXPECT_EQ(lines[1].rect.right, Units(c.ruleRight));

        QStringList captions;
        for (const auto& w : p.Captions())
            captions.append(w.text);
        EXPECT_EQ(captions, c.captions);
        const int firstTop = p.Captions().first().rect.top;
        if (c.firstTable >= 0) {
            EXPECT_EQ(firstTop, Units(c.firstTable));
        } else {
            EXPECT_GE(firstTop, lines[1].rect.top + Units(0.1) - 1);
            EXPECT_LE(firstTop, lines[1].rect.top + Units(0.1) + 1);
        }
        // Each table starts where the one before ended: five bands of
        // caption and row, no gaps.
        QList<int> tops;
        for (const auto& w : p.Captions())
            if (tops.isEmpty() || w.rect.top != tops.last())
                tops.append(w.rect.top);
        ASSERT_EQ(tops.size(), 5);
        for (int i = 1; i < tops.size(); ++i)
            EXPECT_NEAR(tops[i] - tops[i - 1], tops[1] - tops[0], 1) << i;

        const auto* grown = p.Caption(QString::fromUtf8(c.grownCaption));
        ASSERT_NE(grown, nullptr);
        EXPECT_NEAR(grown->rect.right - grown->rect.left, Units(c.grownWidth), 2);

        // The values under their captions, centred at ten points.
        for (const auto& w : writes)
            if (w.text == QStringLiteral("Springfield")) {
                EXPECT_EQ(w.pointSize, 10);
                EXPECT_TRUE(w.flags & kPrintCenter);
            }
        EXPECT_TRUE(p.rec->Texts().contains(QStringLiteral("desk@x.org")));
    }
}

TEST(ContactPrint, EmptyNotesPrintAnEmptyRowAndPercentSignsPrintAsStored)
{
    CDealersSet dealer(theSession().Context(), nullptr);
    Fill(dealer, QStringLiteral("100% %s %d Notes"));
    RecordedPage p(8.5, 11.0);
    MakeRecordPrinter(dealer)->DefinePrintColumns(&p.page, nullptr);
    const QStringList texts = p.rec->Texts();
    EXPECT_EQ(texts.first(), QStringLiteral("100% %s %d Notes"));
    // The notes table has its caption and a row below it, with nothing
    // written in the row.
    const auto* notes = p.Caption(QStringLiteral("Notes"));
    ASSERT_NE(notes, nullptr);
    const auto boxes = p.rec->CallsOf(Kind::Box);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_GT(boxes.last().rect.bottom, notes->rect.bottom);
    const qsizetype notesAt = texts.lastIndexOf(QStringLiteral("Notes"));
    ASSERT_GE(notesAt, 0);
    for (qsizetype i = notesAt + 1; i < texts.size(); ++i)
        EXPECT_TRUE(texts[i].isEmpty()) << qPrintable(texts[i]);

    dealer.Text(Field::Notes) = QStringLiteral("Pays in 30% cash");
    RecordedPage again(8.5, 11.0);
    MakeRecordPrinter(dealer)->DefinePrintColumns(&again.page, nullptr);
    EXPECT_TRUE(again.rec->Texts().mid(notesAt + 1).contains(QStringLiteral("Pays in 30% cash")));
}

TEST(ContactPrint, DetailBlockWidthsByKindAndPage)
{
    struct Case
    {
        const char* kind;
        double pageWidth;
        double blockWidth;
        const char* email1;
    };
    const Case cases[] = {
        {"customer", 8.5, 8.0, "Email Address 1"},
        {"dealer", 8.5, 8.0, "Sales Email"},
        {"grading service", 8.5, 8.0, "Sales Email"},
        // A narrower page shows the 8-inch column scaled down: the blocks
        // keep their width in the page's units.
        {"grading service", 7.5, 8.0, "Sales Email"},
        {"dealer", 7.5, 8.0, "Sales Email"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on " + std::to_string(c.pageWidth));
        auto contact = Make(c.kind);
        Fill(*contact, QStringLiteral("Grey & Sons"));
        RecordedPage p(c.pageWidth, 11.0);
        MakeRecordPrinter(*contact)->DefineDetailColumns(&p.page, 2.0);
        const auto captions = p.Captions();
        ASSERT_FALSE(captions.isEmpty());
        // The title band: the name across the block, at the given top.
        EXPECT_EQ(captions[0].text, QStringLiteral("Grey & Sons"));
        EXPECT_EQ(captions[0].rect.top, Units(2.0));
        EXPECT_NEAR(captions[0].rect.right - captions[0].rect.left, Units(c.blockWidth), 2);
        // Then the five tables of the dealers' page; the band has no row.
        ASSERT_GE(captions.size(), 2);
        EXPECT_EQ(captions[1].text, QStringLiteral("Name"));
        EXPECT_NEAR(captions[1].rect.top, captions[0].rect.bottom, 1);
        EXPECT_NE(p.Caption(QString::fromUtf8(c.email1)), nullptr);
        EXPECT_EQ(p.Caption(QStringLiteral("Company")), nullptr);
        EXPECT_EQ(captions.last().text, QStringLiteral("Notes"));
        EXPECT_NEAR(captions.last().rect.right - captions.last().rect.left, Units(c.blockWidth), 2);
    }
}

TEST(ContactPrint, CustomerPicturesAndTheDefaultPicture)
{
    const int dpi = 40;
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    auto addPicture = [](CDisplayRecord& record, int slot, const QColor& color) {
        // Four times as wide as high: each fills its rectangle's width.
        QImage image(400, 100, QImage::Format_RGB32);
        image.fill(color);
        record.SetImage(slot, std::make_shared<CImage>(image), false);
    };
    auto probe = [dpi](const QImage& image, double x, double y) {
        return QColor(image.pixel(int(x * dpi), int(y * dpi)));
    };
    // Probes in paper inches (the 8-inch column starts at 0.25 on 8.5-inch
    // paper): each names the picture (1 to 4) that covers it; white where
    // none may be.
    struct Case
    {
        int pictures;
        QList<std::pair<int, QPointF>> probes;
        QList<QPointF> white;
    };
    const Case cases[] = {
        {1, {{1, {0.4, 3.0}}, {1, {8.1, 3.0}}}, {{0.1, 3.0}, {8.4, 3.0}}},
        {2, {{1, {4.2, 3.0}}, {2, {4.4, 3.0}}}, {{4.3, 3.0}}},
        // Pictures 1 and 2 end at 2.65 in, picture 1 at 4.25 in from the
        // left and picture 2 from 4.35 in on; picture 3 spans the width from
        // 2.85 to 5.4 in; the tables start at 5.5 in.
        {3, {{1, {4.2, 1.6}}, {2, {4.4, 1.6}}, {3, {0.4, 4.1}}, {3, {8.1, 4.1}}}, {{4.3, 1.6}, {4.25, 2.75}}},
        {4, {{1, {2.1, 1.6}}, {2, {6.4, 1.6}}, {3, {2.1, 4.1}}, {4, {6.4, 4.1}}}, {{4.3, 4.1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        CCustomersSet customer(theSession().Context(), nullptr);
        Fill(customer, QStringLiteral("Jane"));
        for (int i = 0; i < c.pictures; ++i)
            addPicture(customer, i + 1, colors[i]);
        ImagePage device(8.5, 11.0, dpi, false);
        {
            CPage page(device.Rect(), &device.DC());
            MakeRecordPrinter(customer)->DefinePrintColumns(&page, nullptr);
        }
        device.Finish();
        for (const auto& [picture, at] : c.probes)
            EXPECT_EQ(probe(device.Image(), at.x(), at.y()), colors[picture - 1])
                << "picture " << picture << " at " << at.x() << ", " << at.y();
        for (const QPointF& w : c.white)
            EXPECT_EQ(probe(device.Image(), w.x(), w.y()), QColor(Qt::white)) << w.x() << ", " << w.y();
    }

    // No picture: "Default.jpg" of the program folder fills the band; a
    // dealer prints no picture at all; without the file the band stays empty.
    const QString defaultPath = GetProgramFolder() + QStringLiteral("/Default.jpg");
    QFile::remove(defaultPath);
    QImage fallback(400, 100, QImage::Format_RGB32);
    fallback.fill(Qt::magenta);
    ASSERT_TRUE(fallback.save(defaultPath, "JPEG", 100));
    struct Printed
    {
        const char* kind;
        bool withFile;
        QColor atCentre;
    };
    const Printed printed[] = {
        {"customer", true, Qt::magenta},
        {"dealer", true, Qt::white},
        {"customer", false, Qt::white},
    };
    for (const Printed& c : printed) {
        SCOPED_TRACE(std::string(c.kind) + (c.withFile ? " with" : " without") + " the default picture");
        if (!c.withFile)
            QFile::remove(defaultPath);
        auto contact = Make(c.kind);
        Fill(*contact, QStringLiteral("Jane"));
        ImagePage device(8.5, 11.0, dpi, false);
        {
            CPage page(device.Rect(), &device.DC());
            MakeRecordPrinter(*contact)->DefinePrintColumns(&page, nullptr);
        }
        device.Finish();
        const QColor centre = probe(device.Image(), 4.25, 3.0);
        EXPECT_LT(std::abs(centre.red() - c.atCentre.red()) + std::abs(centre.green() - c.atCentre.green()) +
                      std::abs(centre.blue() - c.atCentre.blue()),
                  40)
            << centre.name().toStdString();
    }
    QFile::remove(defaultPath);
}

TEST(ContactPrint, CustomerPageReadBackFromPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("customer.pdf"));
    CCustomersSet customer(theSession().Context(), nullptr);
    Fill(customer, QStringLiteral("50% <b>Off</b>"));
    customer.Text(Field::Notes) = QStringLiteral("Prefers %s notes");
    {
        printtest::PdfPage pdf(path, QPageSize(QPageSize::Letter), QMarginsF(0, 0, 0, 0), 300);
        CPage page(pdf.Rect(), &pdf.DC());
        MakeRecordPrinter(customer)->DefinePrintColumns(&page, nullptr);
    }
    ASSERT_EQ(printtest::PdfPageCount(path), 1);
    const QList<printtest::PdfWord> words = printtest::PdfWords(path);
    const QStringList all = printtest::PageWords(words, 1);
    const QString text = all.join(u' ');
    for (const char* expected :
         {"50% <b>Off</b>", "Zip/Postal Code", "Email Address 2", "Prefers %s notes", "Springfield", "62701"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);

    auto wordBox = [&](const QString& text) {
        for (const auto& w : words)
            if (w.text == text)
                return w.box;
        return QRectF();
    };
    // The first table's captions just below the middle of the page (5.5 in
    // = 396 pt), the tables starting at the column's left edge (0.25 in).
    const QRectF company = wordBox(QStringLiteral("Company"));
    ASSERT_FALSE(company.isNull());
    EXPECT_GT(company.top(), 395.5);
    EXPECT_LT(company.top(), 396.0 + 14.0);
    // "Company" is centred in the second two-inch column: 2.25 to 4.25 in.
    EXPECT_NEAR(company.center().x(), 3.25 * 72, 2.0);
    // "Web-Site" centred in its column grown to 4 in: 4.25 to 8.25 in.
    const QRectF site = wordBox(QStringLiteral("Web-Site"));
    ASSERT_FALSE(site.isNull());
    EXPECT_NEAR(site.center().x(), 6.25 * 72, 2.0);
}
