// The list project the "Output Options" dialog writes, built through the
// project model as that dialog builds it: title, sum variables, container,
// table on "BankNote" with header and data lines, a picture column, widths
// from pixel widths, and the totals line shown on the last page only.
#include "report_fixture.h"
#include "reports/engine/reportproject.h"

#include <QTemporaryDir>

using namespace rpt;
using namespace rtest;

namespace {

// One table column as the dialog offers it: heading text, report field, and a width in pixels that
// DynamicProject multiplies by 300.
struct Column
{
    const char* heading;
    const char* reportName;
    int pixels;
};

// Builds a list project with six sum variables, a bold 16 pt title, and a container holding one
// BankNote table, with an optional picture column and an optional footer on the last page. w and h
// are the page size less fixed margins, and w also bounds the columns.
CReportProject DynamicProject(const QString& title, bool totals, bool picture, bool landscape,
                              const QList<Column>& columns)
{
    CReportProject p;
    p.kind = ProjectKind::List;
    p.page.landscape = landscape;
    const qint32 w = p.page.Width() - 10500;
    const qint32 h = p.page.Height() - 40500;
    // Each sum variable takes its source from its name: names with Quantity sum BankNote.Quantity,
    // names with Cost sum BankNote.Cost, and all others BankNote.Value.
    for (const char* sum : {"@TotalCost", "@TotalQuantity", "@TotalValue", "@GroupTotalCost",
                            "@GroupTotalQuantity", "@GroupTotalValue"}) {
        const QString name = QLatin1String(sum);
        p.sumVariables.append({name,
                               name.contains(QLatin1String("Quantity")) ? QStringLiteral("BankNote.Quantity")
                               : name.contains(QLatin1String("Cost"))   ? QStringLiteral("BankNote.Cost")
                                                                        : QStringLiteral("BankNote.Value"),
                               false});
    }
    ReportObject titleObject;
    titleObject.type = ReportObject::Type::Text;
    titleObject.name = QStringLiteral("My new Textobject");
    titleObject.frame = QRect(10000, 10000, w, 10000);
    Paragraph para;
    // The title is wrapped in single quotes to form a string formula, without escaping, so a quote
    // inside the title ends the string early.
    para.contents = QLatin1Char('\'') + title + QLatin1Char('\'');
    para.font.bold = true;
    para.font.pointSize = 16.0;
    titleObject.paragraphs = {para};
    p.objects = {titleObject};
    p.hasContainer = true;
    p.container.frame = QRect(5000, 22000, w, h);
    ReportTable t;
    t.sourceTablePath = t.tableId = QStringLiteral("BankNote");
    if (totals) {
        TableLine footer;
        footer.name = QStringLiteral("Footer Line 1");
        // The footer line shows only where LastPage() is true.
        footer.condition = QStringLiteral("LastPage()");
        TableCell cell;
        cell.contents = QStringLiteral(
            "\"TOTALS:    Quantity:\" + CStr$(Sum(BankNote.Quantity),\"%.0f\")+ \"   Cost: \" +  "
            "LocCurrL$(Sum(BankNote.Cost))  + \"   Value: \" +  LocCurrL$(Sum(BankNote.Value))");
        cell.width = 150000;
        footer.cells = {cell};
        t.footerLines = {footer};
    }
    TableLine header, data;
    data.name = QStringLiteral("Data Line 1");
    qint32 total = 0;
    // The picture column comes first, and its 20000 counts toward the width before any text
    // column.
    if (picture) {
        TableCell head;
        head.contents = QStringLiteral("'Image'");
        head.width = 20000;
        TableCell drawing;
        drawing.type = TableCell::Type::Picture;
        drawing.contents = QStringLiteral("BankNote.VarietyImageFront");
        drawing.width = drawing.height = 20000;
        header.cells.append(head);
        data.cells.append(drawing);
        total = 20000;
    }
    for (const Column& c : columns) {
        // Widths are pixels times 300, summed together with the picture column. The first column
        // that takes the sum past w ends the loop, so the columns after it are dropped even if
        // narrow. For example, the four columns before Comments take 380 pixels, or 114000, and
        // Comments adds 120000.
        const qint32 width = c.pixels * 300;
        total += width;
        if (total > w)
            break;
        TableCell head;
        head.contents = QStringLiteral("'%1'").arg(QLatin1String(c.heading));
        head.fillColor = QColor(204, 204, 255);
        head.font.bold = true;
        head.width = width;
        TableCell cell;
        cell.contents = QLatin1String(c.reportName);
        cell.width = width;
        header.cells.append(head);
        data.cells.append(cell);
    }
    t.headerLines = {header};
    t.dataLines = {data};
    p.container.tables = {t};
    return p;
}

} // namespace

TEST(DynamicProject, ChoicesShowInThePrintedReport)
{
    const QList<Column> columns = {{"Country", "BankNote.Country", 100},
                                   {"Denomination", "BankNote.Denomination", 90},
                                   {"Serial", "BankNote.SerialNumber1", 110},
                                   {"Value", "BankNote.Value", 80},
                                   {"Comments", "BankNote.Comments", 400}}; // past the width: cut
    // Only the landscape case fits Comments; in portrait its 120000 pushes the sum past w.
    const struct
    {
        bool totals;
        bool picture;
        bool landscape;
        bool commentsFit;
    } cases[] = {{true, false, false, false}, {false, true, false, false}, {true, true, true, true}};
    QTemporaryDir dir;
    int index = 0;
    for (const auto& c : cases) {
        CReportProject p =
            DynamicProject(c.landscape ? QStringLiteral("Wide") : QStringLiteral("Bob's notes"), c.totals,
                           c.picture, c.landscape, columns);
        const QString path = dir.filePath(QStringLiteral("dynamic%1.lst").arg(index));
        const QString pdf = dir.filePath(QStringLiteral("dynamic%1.pdf").arg(index++));
        QString error;
        // The title holds a quote the dialog does not escape: the project
        // is written, and refused with the formula's position at print time.
        ASSERT_TRUE(p.Save(path, &error)) << error.toStdString();
        // A separate job tries the project with the broken quote first; the landscape title Wide
        // has no quote, so that case skips the check.
        CReportJob bad;
        ASSERT_GT(bad.OpenJob(-1), 0);
        DeclareReportData(bad, ReportDataContext());
        if (!c.landscape) {
            EXPECT_EQ(bad.StartPrinting(kTypeList, path, 0x800, 0, nullptr, QString()), kJobBadFormula);
            EXPECT_TRUE(bad.LastErrorText().contains(QStringLiteral("at position 6")))
                << bad.LastErrorText().toStdString();
            // Doubling the quote inside the string escapes it, so the project saved again prints.
            p.objects[0].paragraphs[0].contents = QStringLiteral("'Bob''s notes'");
            ASSERT_TRUE(p.Save(path, &error));
        }
        CReportJob job;
        StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), pdf);
        ASSERT_FALSE(HasFatalFailure());
        // Only BankNote gets rows; every other table comes back empty.
        PushTables(job, [](const QString& t, const Row*) {
            return t == QLatin1String("BankNote") ? NoteRows(70) : QList<Row>();
        });
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(c.landscape ? QStringLiteral("Wide") : QStringLiteral("Bob's notes")));
        EXPECT_TRUE(text.contains(QStringLiteral("A10000069B")));
        // Whole amounts keep their decimals like the others (notes 1-3: 20, 42, 66).
        for (const char* amount : {"20.00", "42.00", "66.00"})
            EXPECT_TRUE(text.contains(QLatin1String(amount))) << amount;
        EXPECT_EQ(text.contains(QStringLiteral("Image")), c.picture);
        EXPECT_EQ(text.contains(QStringLiteral("Small tear")), c.commentsFit)
            << "a column past the width is cut";
        // The footer's condition makes TOTALS appear once, on the last page.
        EXPECT_EQ(text.count(QStringLiteral("TOTALS:")), c.totals ? 1 : 0) << "on the last page only";
        if (c.totals) {
            const QString layout = PdfText(pdf, true);
            // The footer formats the quantity sum with %.0f, so it prints as 139 with no decimals.
            EXPECT_TRUE(layout.contains(QStringLiteral("Quantity:139"))) << layout.right(400).toStdString();
        }
    }
}

// A text object's formula as long as a project holds it (32,768
// characters): chains of some 16,000 terms, of one operator or mixed,
// print their values.
TEST(DynamicProject, ATextObjectWithTheLongestChainsPrintsTheirValues)
{
    // chain builds 'label='+CStr$(first followed by count copies of term, then a closing
    // parenthesis. For example, chain("1", "+1", 16376, "S") is an 11-character prefix, the 1,
    // 32752 characters of +1 and the parenthesis: 32765 in all.
    const auto chain = [](const char* first, const char* term, int count, const char* label) {
        return QStringLiteral("'%1='+CStr$(").arg(QLatin1String(label)) + QLatin1String(first) +
               QString::fromLatin1(term).repeated(count) + QLatin1Char(')');
    };
    // Expected values: 1 + 16376 = 16377; 40000 - 16374 = 23626; -1 times 10916 more factors of -1
    // is an odd count of factors, so -1; each +2*3-5 adds 1, so 1 + 5459 = 5460.
    const struct
    {
        QString formula;
        const char* printed;
    } cases[] = {
        {chain("1", "+1", 16376, "S"), "S=16377"},
        {chain("40000", "-1", 16374, "D"), "D=23626"},
        {chain("-1", "*-1", 10916, "P"), "P=-1"}, // 10,917 factors of -1
        {chain("1", "+2*3-5", 5459, "M"), "M=5460"},
    };
    QTemporaryDir dir;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        // Each chain must fit in the 32768 characters a project holds; the mixed chain is the
        // longest, at 32767.
        ASSERT_LE(c.formula.size(), 32768);
        CReportProject p = DynamicProject(QStringLiteral("Chain"), false, false, false,
                                          {{"Country", "BankNote.Country", 100}});
        // The chain replaces the title's formula, so it is evaluated and printed as the title
        // text.
        p.objects[0].paragraphs[0].contents = c.formula;
        const QString path = dir.filePath(QStringLiteral("chain%1.lst").arg(index));
        const QString pdf = dir.filePath(QStringLiteral("chain%1.pdf").arg(index++));
        QString error;
        ASSERT_TRUE(p.Save(path, &error)) << error.toStdString();
        CReportJob job;
        StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), pdf);
        ASSERT_FALSE(HasFatalFailure());
        PushTables(job, [](const QString& t, const Row*) {
            return t == QLatin1String("BankNote") ? NoteRows(3) : QList<Row>();
        });
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        EXPECT_TRUE(PdfText(pdf).contains(QLatin1String(c.printed))) << PdfText(pdf).left(200).toStdString();
    }
}
