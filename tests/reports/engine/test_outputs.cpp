// The outputs of a run: labels on their grid, one card per page, bar codes
// that scan, HTML, .xlsx and picture files.
#include "report_fixture.h"
#include "reports/engine/barcode.h"
#include "reports/engine/reportproject.h"
#include "reports/engine/shippedprojects.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rpt;
using namespace rtest;

namespace {

// Notes of the fixture that fill 16 and 2 pages of BankNoteList.lst.
constexpr int kSixteenPages = 688;
// Two run sizes over the same output name: a 16-page run first, then a 2-page one, so the second
// set is shorter than the first.
constexpr int kTwoPages = 80;

} // namespace

namespace {

// Gives each test a fresh temporary folder that holds a Reports folder of the shipped projects.
// Outputs and hand-made projects go under it and go away with it. m_files holds the page files of
// the last PrintList run.
class Outputs : public ::testing::Test
{
protected:
    // Installs the shipped projects before each test; if the temporary folder or the installation
    // fails, the test stops here.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QStringList written;
        QString error;
        // The list of written files and the error text are filled by the call but not checked
        // here; only success matters.
        ASSERT_TRUE(InstallShippedProjects(m_dir.filePath(QStringLiteral("Reports")), &written, &error));
    }

    // Path of a shipped project inside the installed Reports folder, e.g. "BankNoteList.lst" gives
    // "<temp>/Reports/BankNoteList.lst".
    QString Shipped(const char* name) const
    {
        return m_dir.filePath(QStringLiteral("Reports/") + QLatin1String(name));
    }

    // Prints the fixture's notes through a list project to target.
    void PrintList(const QString& project, const QString& target, const QString& out, int notes,
                   const QList<QPair<QString, QString>>& exportOptions = {})
    {
        // Starts a job of list type, applies any export options, feeds the fixture's notes to the
        // BankNote table and ends the job, keeping the files it wrote.
        CReportJob job;
        StartJob(job, project, kTypeList, target, out);
        // A failed ASSERT inside StartJob only returns from StartJob, so the fatal failure is
        // checked again here before the job is used.
        ASSERT_FALSE(HasFatalFailure());
        // Export options go in after the job has started and before any data is pushed, so every
        // page is drawn with them.
        for (const auto& o : exportOptions)
            job.SetExportOption(target, o.first, o.second);
        // The rows are built once, outside the callback, so every call of the callback hands back
        // the same notes.
        const QList<Row> rows = NoteRows(notes);
        // The callback gets a table's name and its parent row; only the BankNote table gets rows,
        // and every other table gets an empty list.
        PushTables(job, [&](const QString& t, const Row*) {
            return t == QLatin1String("BankNote") ? rows : QList<Row>();
        });
        // If the job fails, the ASSERT returns before m_files is set, so m_files still holds the
        // previous run's list.
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        // One entry per written file; picture targets write one file per page.
        m_files = job.OutputFiles();
    }

    // Removed with all its contents when the fixture is destroyed, so nothing outlives a test.
    QTemporaryDir m_dir;
    // Filled only by PrintList; tests that build their own job read job.OutputFiles() instead.
    QStringList m_files;
};

// Runs the external bar-code reader on an image file for one symbology and returns whatever it
// prints, so a caller can search it for the expected text.
QString Decode(const QString& image, const char* format)
{
    QProcess p;
    // "-1" and "-format" with the symbology name are passed to the reader, followed by the image
    // path as the last argument.
    p.start(QStringLiteral("ZXingReader"),
            {QStringLiteral("-1"), QStringLiteral("-format"), QLatin1String(format), image});
    // After 60 s without an exit, a non-fatal failure is recorded and an empty string is returned,
    // so the caller's contains() check fails too.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "ZXingReader did not finish";
        return QString();
    }
    // Only standard output is read; the reader's messages on standard error are dropped.
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Checks that each label's text sits at its grid place, measured from where the first label's text
// sits, across two sheets.
TEST_F(Outputs, LabelsSitOnTheirGridPositions)
{
    const QString pdf = m_dir.filePath(QStringLiteral("labels.pdf"));
    CReportJob job;
    // NoteLabels3x10 is pushed 35 notes, more than one sheet of 3 x 10 holds, so the last five go
    // onto a second sheet.
    StartJob(job, Shipped("NoteLabels3x10.lbl"), kTypeLabel, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    // The answer to the last card pushed must be kJobOk even though the first sheet has already
    // filled.
    const PushStats stats = PushCards(job, NoteRows(35));
    EXPECT_EQ(stats.lastAnswer, kJobOk) << "a full sheet does not lose the label";
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    // 35 labels at 30 a sheet give two pages.
    EXPECT_EQ(PdfPages(pdf), 2);

    CReportProject project;
    QString error;
    // The project is loaded again on its own to read the grid geometry that the output is checked
    // against.
    ASSERT_TRUE(CReportProject::Load(Shipped("NoteLabels3x10.lbl"), &project, &error));
    const LabelGrid& grid = project.grid;
    const QList<Word> words = PdfWords(pdf);
    // Linear search over the PDF's words; it returns the first word with exactly this text, or
    // null.
    auto find = [&](const QString& text) -> const Word* {
        for (const Word& w : words) {
            if (w.text == text)
                return &w;
        }
        return nullptr;
    };
    // Project units per PDF point: 72 points per inch over 25400 units per inch, so a unit is a
    // thousandth of a millimetre. A 50000-unit offset is 50 mm, about 141.7 pt.
    const double ptPerUnit = 72.0 / 25400.0;
    const Word* first = find(QStringLiteral("FR-1500"));
    ASSERT_NE(first, nullptr);
    // Label k takes grid place k % 30, so labels 30..34 on the second sheet take places 0..4 of
    // the first.
    for (int k = 0; k < 35; ++k) {
        const Word* w = find(QStringLiteral("FR-%1").arg(1500 + k));
        ASSERT_NE(w, nullptr) << k;
        // Offsets are taken relative to label 0 on both sides. This cancels the padding inside a
        // frame and the origin of the PDF's word coordinates; a 1 pt tolerance absorbs rounding.
        const QRect frame = grid.LabelFrame(k % 30);
        const QRect frame0 = grid.LabelFrame(0);
        // Both sheets share the same page origin, so a label on sheet two lines up with its place
        // on sheet one.
        EXPECT_NEAR(w->x - first->x, (frame.left() - frame0.left()) * ptPerUnit, 1.0) << "label " << k;
        EXPECT_NEAR(w->y - first->y, (frame.top() - frame0.top()) * ptPerUnit, 1.0) << "label " << k;
    }
    // The first label's text starts inside its frame, past the frame's padding.
    const QRect frame0 = grid.LabelFrame(0);
    // The first label's x must be right of its frame's left edge and left of its right edge, both
    // converted to points.
    EXPECT_GT(first->x, frame0.left() * ptPerUnit);
    EXPECT_LT(first->x, (frame0.left() + frame0.width()) * ptPerUnit);
}

// Checks that a chosen start place on the first sheet shifts the labels, and that the job's page
// count includes that shift.
TEST_F(Outputs, LabelsStartAtTheChosenPosition)
{
    const QString pdf = m_dir.filePath(QStringLiteral("start.pdf"));
    CReportJob job;
    StartJob(job, Shipped("NoteLabels3x10.lbl"), kTypeLabel, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    // By the comment that follows, the first two notes take the sheet's last two places and the
    // third moves to a new sheet.
    job.SetPrintOption(kPrnLabelStart, 29); // the last two labels of the sheet
    PushCards(job, NoteRows(3));
    ASSERT_EQ(job.EndPrinting(0), kJobOk);
    // Three notes would fit on one sheet, but the start place pushes the third onto a second.
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_EQ(job.PageCount(), 2) << "the page count knows the start position too";
    const QList<Word> words = PdfWords(pdf);
    // -1 stays if a word is not found, which fails both bounds below.
    double y0 = -1, y2 = -1;
    for (const Word& w : words) {
        if (w.text == QLatin1String("FR-1500"))
            y0 = w.y;
        if (w.text == QLatin1String("FR-1502"))
            y2 = w.y;
    }
    // Label 29 is in the last row; the third note starts the next sheet at the top.
    EXPECT_GT(y0, 600);
    EXPECT_LT(y2, 150);
}

// Each file card takes one page, and each page holds only its own note's serial together with the
// card's fixed texts.
TEST_F(Outputs, FileCardsPrintOneNotePerPage)
{
    const QString pdf = m_dir.filePath(QStringLiteral("cards.pdf"));
    CReportJob job;
    StartJob(job, Shipped("itemdetail.crd"), kTypeCard, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    // Every one of the three notes points at the same blue picture written into the temporary
    // folder.
    PushCards(job, NoteRows(3, WritePicture(m_dir.path(), QStringLiteral("n.png"), Qt::blue)));
    ASSERT_EQ(job.EndPrinting(0), kJobOk);
    ASSERT_EQ(PdfPages(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        QProcess p;
        // The PDF is converted one page at a time (-f and -l are both the page number), and "-"
        // sends the text to standard output.
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                 pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("Note Details")));
        // Page p holds note FR-(1499+p) and not the next one, FR-(1500+p). Page 1, for example,
        // has FR-1500 and not FR-1501.
        EXPECT_TRUE(text.contains(QStringLiteral("FR-%1").arg(1499 + page))) << page;
        EXPECT_FALSE(text.contains(QStringLiteral("FR-%1").arg(1500 + page))) << page;
        // The count of cards printed, 3, appears on every page.
        EXPECT_TRUE(text.contains(QStringLiteral("3 Selected Items from: Notes")));
    }
}

// Checks the Code 128 table's widths and uniqueness, a few inputs that must encode to nothing, and
// the length of a one-character Code 39 symbol.
TEST(Barcode, EncodersProduceWellFormedSymbols)
{
    // Every Code 128 pattern is 11 modules wide (the stop 13), and unique.
    QSet<QString> seen;
    // Values 0..106 cover the whole Code 128 table, and 106 is the stop pattern.
    for (int v = 0; v <= 106; ++v) {
        const char* p = Code128Pattern(v);
        ASSERT_NE(p, nullptr);
        int sum = 0;
        // Each pattern is a string of digits giving the widths of alternating bars and spaces;
        // their sum is the symbol's width in modules.
        for (const char* c = p; *c; ++c)
            sum += *c - '0';
        EXPECT_EQ(sum, v == 106 ? 13 : 11) << v;
        // Two equal patterns would make two values scan as the same symbol.
        EXPECT_FALSE(seen.contains(QLatin1String(p))) << v;
        seen.insert(QLatin1String(p));
    }
    // '~' and lowercase letters are not in Code 39's character set.
    EXPECT_TRUE(EncodeBarcode(QStringLiteral("a~"), Symbology::Code39).isEmpty());
    // Code 128 carries only ASCII, so an accented letter gives no symbol.
    EXPECT_TRUE(EncodeBarcode(QStringLiteral("\u00e9"), Symbology::Code128).isEmpty());
    // An empty text gives no symbol either, rather than a bare start and stop.
    EXPECT_TRUE(EncodeBarcode(QString(), Symbology::Code128).isEmpty());
    // Start, 'A' and stop are three Code 39 characters of nine elements each plus a gap after
    // each, less the gap after the last: 3 * 10 - 1 = 29 entries.
    EXPECT_EQ(EncodeBarcode(QStringLiteral("A"), Symbology::Code39).size(), 3 * 10 - 1);
}

// Each symbology carries a bounded run of its own characters; anything else
// gives no symbol, however long the text.
TEST(Barcode, ValuesASymbologyCannotCarryGiveNoSymbol)
{
    // The longest runs a label's bar code carries: 80 characters of Code 128,
    // 43 of Code 39.
    const struct
    {
        // The symbology under test.
        Symbology symbology;
        // The text offered to the encoder.
        QString text;
        // Whether the encoder is expected to return a symbol.
        bool encodes;
    } cases[] = {
        {Symbology::Code128, QString(80, QLatin1Char('x')), true},
        {Symbology::Code128, QString(80, QLatin1Char('7')), true},
        {Symbology::Code128, QString(81, QLatin1Char('x')), false},
        {Symbology::Code128, QString(82, QLatin1Char('7')), false},
        {Symbology::Code128, QString(12000, QLatin1Char('~')), false},
        {Symbology::Code128, QString(1000000, QLatin1Char('9')), false},
        {Symbology::Code128, QStringLiteral("tab\there"), false},
        {Symbology::Code128, QStringLiteral("caf\u00e9"), false},
        {Symbology::Code39, QString(43, QLatin1Char('Z')), true},
        {Symbology::Code39, QString(44, QLatin1Char('Z')), false},
        {Symbology::Code39, QString(12000, QLatin1Char('A')), false},
        {Symbology::Code39, QString(1000000, QLatin1Char('1')), false},
        {Symbology::Code39, QStringLiteral("A*B"), false},
        {Symbology::Code39, QStringLiteral("note#1"), false},
    };
    // The trace shows the length and the first 12 characters, so a failing million-character case
    // does not flood the log.
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 characters: %2").arg(c.text.size()).arg(c.text.left(12)).toStdString());
        // EncodeBarcode reports "cannot encode" by returning an empty result, so a non-empty
        // result counts as encoded.
        EXPECT_EQ(!EncodeBarcode(c.text, c.symbology).isEmpty(), c.encodes);
    }
}

// A value a symbology cannot carry draws the error mark (a red cross) in the
// bar code's place, from a project's literal and from the bar-code fields.
TEST_F(Outputs, ABarCodeThatCannotBeDrawnShowsTheErrorMark)
{
    // Each case either writes the value as a literal in the object's formula or leaves the literal
    // empty and supplies the value through a bar-code field.
    const struct
    {
        const char* name;
        Symbology symbology;
        QString literal; // the object's contents; empty: the field
        QString field;
        // Type of the field's value; 0 goes with a literal and no field.
        quint32 fieldType;
    } cases[] = {
        {"long Code 128 literal", Symbology::Code128, QString(12000, QLatin1Char('x')), {}, 0},
        {"long Code 39 literal", Symbology::Code39, QString(12000, QLatin1Char('X')), {}, 0},
        {"million digits in the Code 128 field",
         Symbology::Code128,
         {},
         QString(1000000, QLatin1Char('4')),
         kTypeCode128},
        {"million digits in the Code 39 field",
         Symbology::Code39,
         {},
         QString(1000000, QLatin1Char('4')),
         kTypeCode39},
        {"Code 39 without its characters", Symbology::Code39, QStringLiteral("note#1"), {}, 0},
        {"Code 128 with a tab", Symbology::Code128, QStringLiteral("a\tb"), {}, 0},
    };
    // Gives each case its own project and picture file, so one case's output never shadows
    // another's.
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReportProject card;
        // A 100 x 40 mm card holding one bar-code object, with its frame from 10 to 90 mm across
        // and 5 to 35 mm down.
        card.kind = ProjectKind::Card;
        card.page.paperWidth = 100000;
        card.page.paperHeight = 40000;
        ReportObject bar;
        bar.type = ReportObject::Type::Barcode;
        bar.frame = QRect(10000, 5000, 80000, 30000);
        // The field name follows the field type, so a Code 39 value reaches the object through the
        // Code 39 field.
        const QString fieldName = c.fieldType == kTypeCode39 ? QStringLiteral("BankNote.BarCode39")
                                                             : QStringLiteral("BankNote.BarCode128");
        // A literal is wrapped in single quotes to make the formula a text constant; otherwise the
        // formula is the bare field name.
        bar.contents = c.literal.isEmpty() ? fieldName : QLatin1Char('\'') + c.literal + QLatin1Char('\'');
        bar.symbology = c.symbology;
        card.objects = {bar};
        // Saved inside the Reports folder like the shipped projects.
        const QString path = m_dir.filePath(QStringLiteral("Reports/long%1.crd").arg(index));
        QString error;
        ASSERT_TRUE(card.Save(path, &error)) << error.toStdString();
        const QString png = m_dir.filePath(QStringLiteral("long%1.png").arg(index++));
        CReportJob job;
        StartJob(job, path, kTypeCard, QLatin1String(kTargetPng), png);
        ASSERT_FALSE(HasFatalFailure());
        // 254 dpi is exactly 10 pixels per millimetre, so the 100 mm card is 1000 px wide and
        // millimetres map to pixels by a factor of ten.
        job.SetExportOption(QString(), QStringLiteral("Picture.Resolution"), QStringLiteral("254"));
        Row row;
        // Only field cases give the row a value; for a literal case the card is pushed an empty
        // row.
        if (c.literal.isEmpty())
            row.append({fieldName, c.field, c.fieldType});
        PushCards(job, {row});
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        const QImage img(png); // 10 pixels per mm
        ASSERT_EQ(img.width(), 1000);
        // The cross's diagonals meet in the middle of the object.
        const QColor middle(img.pixel(500, 200));
        EXPECT_GT(middle.red(), 180) << middle.name().toStdString();
        EXPECT_LT(middle.green(), 90) << middle.name().toStdString();
        EXPECT_LT(middle.blue(), 90) << middle.name().toStdString();
        // Pixel x = 50 is at 5 mm, left of the frame's 10 mm edge, so the mark must stay inside
        // its frame.
        EXPECT_EQ(QColor(img.pixel(50, 200)), QColor(Qt::white)) << "nothing outside the object";
    }
}

// Draws each value through a field into a card at 300 dpi and reads it back with the external
// reader.
TEST_F(Outputs, BarCodesScanBack)
{
    const struct
    {
        const char* text;
        Symbology symbology;
        const char* format;
    } cases[] = {
        {"1000", Symbology::Code128, "Code128"},
        {"Note 1234x", Symbology::Code128, "Code128"},
        {"A-12.5 $B", Symbology::Code39, "Code39"},
        {"1000", Symbology::Code39, "Code39"},
    };
    int index = 0;
    for (const auto& c : cases) {
        CReportProject card;
        card.kind = ProjectKind::Card;
        card.page.paperWidth = 100000;
        card.page.paperHeight = 40000;
        ReportObject bar;
        bar.type = ReportObject::Type::Barcode;
        // A wide 90 x 25 mm frame gives the reader enough modules and quiet space to scan.
        bar.frame = QRect(5000, 5000, 90000, 25000);
        bar.contents = QStringLiteral("BankNote.SerialNumber1");
        bar.symbology = c.symbology;
        card.objects = {bar};
        const QString path = m_dir.filePath(QStringLiteral("bar%1.crd").arg(index));
        QString error;
        ASSERT_TRUE(card.Save(path, &error)) << error.toStdString();
        const QString png = m_dir.filePath(QStringLiteral("bar%1.png").arg(index++));
        CReportJob job;
        StartJob(job, path, kTypeCard, QLatin1String(kTargetPng), png);
        ASSERT_FALSE(HasFatalFailure());
        job.SetExportOption(QString(), QStringLiteral("Picture.Resolution"), QStringLiteral("300"));
        // The serial field is given the case's text as its value, with type 0.
        Row row{{QStringLiteral("BankNote.SerialNumber1"), QString::fromLatin1(c.text), 0}};
        PushCards(job, {row});
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        const QString decoded = Decode(png, c.format);
        // The reader may print the value quoted or plain, so either form counts as a match.
        EXPECT_TRUE(decoded.contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.text))) ||
                    decoded.contains(QLatin1String(c.text)))
            << c.text << " read as: " << decoded.toStdString();
    }
}

// The shipped bar-code list is printed at 300 dpi and the first row's bar code is cut out of the
// page and scanned.
TEST_F(Outputs, ShippedBarCodeListScans)
{
    const QString png = m_dir.filePath(QStringLiteral("list.png"));
    PrintList(Shipped("BankNotesWithBarCodes.lst"), QLatin1String(kTargetPng), png, 3,
              {{QStringLiteral("Picture.Resolution"), QStringLiteral("300")}});
    // Three notes fit on one page, so exactly one picture is written.
    ASSERT_EQ(m_files.size(), 1);
    const QImage page(m_files[0]);
    ASSERT_FALSE(page.isNull());
    // Cut out the first row's bar code and read it.
    const double px = 300 / 25.4;
    // The crop spans 125..200 mm across and 36..52 mm down; 125 mm, for example, becomes
    // int(1476.4) = 1476 px.
    const QRect barArea(int(125 * px), int(36 * px), int(75 * px), int(16 * px));
    const QString crop = m_dir.filePath(QStringLiteral("crop.png"));
    ASSERT_TRUE(page.copy(barArea).save(crop));
    // The first fixture note's bar code must read back as "1000".
    EXPECT_TRUE(Decode(crop, "Code128").contains(QStringLiteral("1000")));
}

// The HTML output escapes markup both in the title and in the values, and it writes one table with
// one header even when the printed report has two pages.
TEST_F(Outputs, HtmlKeepsTheTableAndEscapesText)
{
    const QString html = m_dir.filePath(QStringLiteral("list.htm"));
    CReportJob job;
    // Markup in the job's title as well as in a value.
    StartJob(job, Shipped("BankNoteList.lst"), kTypeList, QLatin1String(kTargetHtml), html,
             QStringLiteral("<b>Notes</b> & \"co\""));
    ASSERT_FALSE(HasFatalFailure());
    QList<Row> rows = NoteRows(80);
    // The second field of the first note gets script markup, which must show as text.
    rows[0][1].text = QStringLiteral("<script>alert(1)</script>");
    PushTables(job, [&](const QString& t, const Row*) {
        return t == QLatin1String("BankNote") ? rows : QList<Row>();
    });
    ASSERT_EQ(job.EndPrinting(0), kJobOk);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // No raw "<script>" and no raw "<b>" anywhere means neither the value nor the title was passed
    // through as markup.
    EXPECT_FALSE(text.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;script&gt;")));
    // The exact title shows all four escapes: &lt; &gt; &amp; &quot;.
    EXPECT_TRUE(text.contains(QStringLiteral("<title>&lt;b&gt;Notes&lt;/b&gt; &amp; &quot;co&quot;</title>")))
        << text.left(300).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));
    // The list has eight columns. Eighty notes fill two printed pages, yet the header cells appear
    // once.
    EXPECT_EQ(text.count(QStringLiteral("<th")), 8) << "the header once, though the report has two pages";
    // 81 rows: one per note plus the header row.
    EXPECT_EQ(text.count(QStringLiteral("<tr>")), 80 + 1) << "the rows and the header";
    EXPECT_TRUE(text.contains(QStringLiteral("<h1>All Notes </h1>")));
    EXPECT_TRUE(text.contains(QStringLiteral("class=\"footer\"")));
}

// The workbook must store numeric fields as numbers, not as text, and keep the list's title,
// header row and grand total.
TEST_F(Outputs, XlsxHoldsNumbersAsNumbers)
{
    const QString xlsx = m_dir.filePath(QStringLiteral("list.xlsx"));
    PrintList(Shipped("BankNoteList.lst"), QLatin1String(kTargetXlsx), xlsx, 5);
    // The Python helper prints each row's cells as type:value joined by '|', with an empty string
    // for a blank cell, so the test can read the type of each cell.
    QProcess py;
    // The system's python3, which has python3-openpyxl.
    py.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import openpyxl,sys\n"
                        "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                        "for r in ws.iter_rows(values_only=True):\n"
                        "  print('|'.join('' if v is None else (type(v).__name__+':'+str(v)) for v in r))\n"),
         xlsx});
    // A 60 s wait; if the helper fails, the size check that follows prints its standard error.
    ASSERT_TRUE(py.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Eight lines at least: title, header, five notes and the total.
    ASSERT_GE(lines.size(), 8) << py.readAllStandardError().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("str:All Notes")));
    // The header is found by its first cell, "Country", rather than at a fixed row, so rows above
    // it may change.
    const int header =
        static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("^str:Country\\|.*"))));
    ASSERT_GE(header, 0);
    // The row after the header is the first note; one of its cells must hold the number 1, which
    // openpyxl reports as int or float.
    EXPECT_TRUE(lines[header + 1].contains(QStringLiteral("int:1|")) ||
                lines[header + 1].contains(QStringLiteral("float:1.0|")))
        << lines[header + 1].toStdString();
    EXPECT_TRUE(lines[header + 1].startsWith(QStringLiteral("str:Canada|")));
    EXPECT_TRUE(lines.last().contains(QStringLiteral("Grand total")));
}

// A shorter set of pages written over a longer one of the same name
// replaces the whole earlier set: no page of it stays beside the new ones.
// Files that are not its pages (another name, another kind, not a picture
// of the format, a link) stay.
TEST_F(Outputs, AShorterSetOfPagesReplacesTheWholeEarlierSet)
{
    // Each picture target writes one file per page: the chosen name for page 1, then name_2,
    // name_3 and so on.
    const struct
    {
        const char* target;
        const char* ext;
    } cases[] = {{kTargetPng, "png"}, {kTargetJpeg, "jpg"}, {kTargetBmp, "bmp"}, {kTargetTiff, "tif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Each case gets its own folder, so the folder lists of different formats don't mix.
        const QString folder = m_dir.filePath(QStringLiteral("set-") + QLatin1String(c.ext));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString ext = QLatin1String(c.ext);
        const QString out = QDir(folder).filePath(QStringLiteral("r.") + ext);
        // At 50 dpi the 16 pictures stay small.
        const QList<QPair<QString, QString>> small = {
            {QStringLiteral("Picture.Resolution"), QStringLiteral("50")}};
        PrintList(Shipped("BankNoteList.lst"), QLatin1String(c.target), out, kSixteenPages, small);
        ASSERT_EQ(m_files.size(), 16);
        // Sixteen pages: r.ext for page 1 and r_2 up to r_16 for the rest.
        EXPECT_EQ(m_files.last(), QDir(folder).filePath(QStringLiteral("r_16.") + ext));
        // The user's own files beside them.
        const QStringList own = {QStringLiteral("r_notes.") + ext, QStringLiteral("r_17.") + ext,
                                 QStringLiteral("r_5.txt"), QStringLiteral("s_3.") + ext};
        for (const QString& name : own) {
            QFile f(QDir(folder).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a page");
        }
        // r_18 is a symbolic link to page 1's file; it must survive as a link even though it has a
        // page name.
        ASSERT_TRUE(QFile::link(m_files.at(0), QDir(folder).filePath(QStringLiteral("r_18.") + ext)));

        // The same name again, with only two pages.
        PrintList(Shipped("BankNoteList.lst"), QLatin1String(c.target), out, kTwoPages, small);
        ASSERT_EQ(m_files.size(), 2);
        // After the second run only r.ext and r_2 of the set remain. Pages r_3..r_16 are gone, and
        // the user's files and the link stay.
        QStringList expected = {QStringLiteral("r.") + ext, QStringLiteral("r_2.") + ext,
                                QStringLiteral("r_18.") + ext};
        expected += own;
        expected.sort();
        // Hidden entries are listed too, so a leftover work file would also fail the comparison.
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        EXPECT_EQ(left, expected);
    }
}

// Each picture format writes one file per page, in that format and at page size for the
// resolution.
TEST_F(Outputs, PicturesOnePerPage)
{
    const struct
    {
        const char* target;
        const char* ext;
        const char* format;
    } cases[] = {{kTargetPng, "png", "png"},
                 {kTargetJpeg, "jpg", "jpeg"},
                 {kTargetBmp, "bmp", "bmp"},
                 {kTargetTiff, "tif", "tiff"}};
    for (const auto& c : cases) {
        const QString out = m_dir.filePath(QStringLiteral("pages.%1").arg(QLatin1String(c.ext)));
        // 80 notes give two pages at 100 dpi.
        PrintList(Shipped("BankNoteList.lst"), QLatin1String(c.target), out, 80,
                  {{QStringLiteral("Picture.Resolution"), QStringLiteral("100")}});
        ASSERT_EQ(m_files.size(), 2) << c.target;
        // Page 1 takes the chosen name itself, and page 2 gets "_2" before the extension.
        EXPECT_EQ(m_files[0], out);
        EXPECT_TRUE(m_files[1].endsWith(QStringLiteral("pages_2.%1").arg(QLatin1String(c.ext))));
        for (const QString& f : m_files) {
            // QImageReader detects the format from the file's contents, so this checks the
            // encoding, not just the extension.
            QImageReader r(f);
            EXPECT_EQ(r.format(), QByteArray(c.format)) << f.toStdString();
            // A 210 x 297 mm page at 100 dpi is 100 * 210 / 25.4 = 826.8 by 1169.3 px, with 2 px
            // of tolerance.
            EXPECT_NEAR(r.size().width(), 100 * 210 / 25.4, 2) << f.toStdString();
            EXPECT_NEAR(r.size().height(), 100 * 297 / 25.4, 2) << f.toStdString();
        }
    }
}

// A destination whose folder does not exist makes EndPrinting fail with kJobOutputFailed, report
// it in the error text and list no output files.
TEST_F(Outputs, AnUnwritableDestinationIsReported)
{
    CReportJob job;
    StartJob(job, Shipped("BankNoteList.lst"), kTypeList, QLatin1String(kTargetPdf),
             m_dir.filePath(QStringLiteral("no/such/folder/out.pdf")));
    ASSERT_FALSE(HasFatalFailure());
    // Every table gets two notes here, whatever its name.
    PushTables(job, [](const QString&, const Row*) { return NoteRows(2); });
    EXPECT_EQ(job.EndPrinting(0), kJobOutputFailed);
    EXPECT_TRUE(job.LastErrorText().contains(QStringLiteral("does not exist")))
        << job.LastErrorText().toStdString();
    EXPECT_TRUE(job.OutputFiles().isEmpty());
}

// A finished output that cannot take its target's name (a folder of that
// name is there) is reported; the folder stays and no work file is left.
TEST_F(Outputs, AnOutputThatCannotTakeItsNameIsReportedAndLeavesNothing)
{
    // A folder takes the target's name, with a subfolder inside it, so the output cannot be moved
    // onto it.
    const QString target = m_dir.filePath(QStringLiteral("taken.pdf"));
    ASSERT_TRUE(QDir().mkpath(QDir(target).filePath(QStringLiteral("inside"))));
    // The temporary folder's listing is taken before the job, so a work file left behind by the
    // job would show as a difference.
    const QStringList before =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    CReportJob job;
    StartJob(job, Shipped("BankNoteList.lst"), kTypeList, QLatin1String(kTargetPdf), target);
    ASSERT_FALSE(HasFatalFailure());
    PushTables(job, [](const QString&, const Row*) { return NoteRows(2); });
    EXPECT_EQ(job.EndPrinting(0), kJobOutputFailed);
    EXPECT_TRUE(job.LastErrorText().contains(QStringLiteral("cannot be replaced")))
        << job.LastErrorText().toStdString();
    EXPECT_TRUE(job.OutputFiles().isEmpty());
    // The folder and its contents are left as they were.
    EXPECT_TRUE(QFileInfo(QDir(target).filePath(QStringLiteral("inside"))).isDir());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// A picture keeps its aspect ratio inside its frame, and HTML objects draw their text both from a
// field naming a file and from a literal.
TEST_F(Outputs, PicturesFitTheirFramesAndHtmlPrints)
{
    // A 2:1 picture in a square frame keeps its shape, centred; an HTML
    // object prints its text, from a text or from a file.
    const QString picture = WritePicture(m_dir.path(), QStringLiteral("wide.png"), Qt::red);
    const QString htmlFile = m_dir.filePath(QStringLiteral("detail.htm"));
    {
        QFile f(htmlFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>From the file <b>detail</b></p></body></html>");
    }
    CReportProject card;
    card.kind = ProjectKind::Card;
    // A 100 x 100 mm card: the picture takes the top-left 50 x 50 mm, and the two HTML objects are
    // 15 mm strips at 60 and 80 mm down.
    card.page.paperWidth = 100000;
    card.page.paperHeight = 100000;
    ReportObject pic;
    pic.type = ReportObject::Type::Picture;
    pic.frame = QRect(0, 0, 50000, 50000);
    pic.contents = QStringLiteral("BankNote.Image1");
    ReportObject html;
    html.type = ReportObject::Type::Html;
    html.frame = QRect(0, 60000, 100000, 15000);
    html.contents = QStringLiteral("BankNote.ItemDetail");
    // A copy of the HTML object with only its frame and contents changed.
    ReportObject inlineHtml = html;
    inlineHtml.frame = QRect(0, 80000, 100000, 15000);
    // A quoted literal carrying markup and an entity that must print as "Inline markup & text".
    inlineHtml.contents = QStringLiteral("'<p>Inline <i>markup</i> &amp; text</p>'");
    card.objects = {pic, html, inlineHtml};
    const QString path = m_dir.filePath(QStringLiteral("pic.crd"));
    QString error;
    ASSERT_TRUE(card.Save(path, &error));
    // The same card goes to a picture, for checking the picture's pixels, and to a PDF, for
    // checking the HTML text.
    for (const char* target : {kTargetPng, kTargetPdf}) {
        const QString out =
            m_dir.filePath(QStringLiteral("pic.%1").arg(target == kTargetPng ? "png" : "pdf"));
        CReportJob job;
        StartJob(job, path, kTypeCard, QLatin1String(target), out);
        ASSERT_FALSE(HasFatalFailure());
        job.SetExportOption(QString(), QStringLiteral("Picture.Resolution"), QStringLiteral("254"));
        // One card whose picture field and HTML field each name a file.
        PushCards(job, {Row{{QStringLiteral("BankNote.Image1"), picture, kTypePicture},
                            {QStringLiteral("BankNote.ItemDetail"), htmlFile, kTypeHtml}}});
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        if (target == kTargetPng) {
            const QImage img(out); // 10 pixels per mm
            ASSERT_EQ(img.width(), 1000);
            // Each pixel is 0.1 mm. The 2:1 picture, fitted into the 50 mm square, is 50 x 25 mm
            // and centred vertically, from 12.5 to 37.5 mm, that is 125 to 375 px. So 5 and 380
            // are white, while 140 and 250 are red.
            EXPECT_EQ(QColor(img.pixel(250, 5)), QColor(Qt::white)) << "above the picture";
            EXPECT_EQ(QColor(img.pixel(250, 140)), QColor(Qt::red)) << "the picture, 50 x 25 mm, centred";
            // x = 2 px is at the picture's left edge, because its full width fills the frame.
            EXPECT_EQ(QColor(img.pixel(2, 250)), QColor(Qt::red));
            EXPECT_EQ(QColor(img.pixel(250, 380)), QColor(Qt::white)) << "below the picture";
        } else {
            // PdfText extracts the text, so the tags are gone and the entity is decoded.
            const QString text = PdfText(out);
            EXPECT_TRUE(text.contains(QStringLiteral("From the file detail")));
            EXPECT_TRUE(text.contains(QStringLiteral("Inline markup & text")));
        }
    }
}

// A picture object whose path names a folder, a pipe or a device is not
// read (a pipe would stop the report): the report ends and the frame shows
// the error mark. A plain picture beside it is drawn as usual.
TEST_F(Outputs, APictureThatIsNoPlainFileIsMarkedAndTheReportEnds)
{
    // A named pipe with a picture's extension; opening it to read would block until a writer came.
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.png"));
    // A second case is a folder with a picture's name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_dir.filePath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A real picture written alongside them, as the control case.
    const QString plain = WritePicture(m_dir.path(), QStringLiteral("plain.png"), Qt::blue);
    CReportProject card;
    card.kind = ProjectKind::Card;
    card.page.paperWidth = 100000;
    card.page.paperHeight = 100000;
    ReportObject pic;
    pic.type = ReportObject::Type::Picture;
    pic.frame = QRect(0, 0, 50000, 50000);
    pic.contents = QStringLiteral("BankNote.Image1");
    card.objects = {pic};
    const QString path = m_dir.filePath(QStringLiteral("special.crd"));
    QString error;
    ASSERT_TRUE(card.Save(path, &error));
    // The four paths are a pipe, a device, a folder and a plain file, each used in turn for the
    // picture field.
    for (const QString& picture : {fifo, QStringLiteral("/dev/zero"), folder, plain}) {
        SCOPED_TRACE(picture.toStdString());
        // Every case writes over the same picture file, which is read back before the next case.
        const QString out = m_dir.filePath(QStringLiteral("special.png"));
        CReportJob job;
        StartJob(job, path, kTypeCard, QLatin1String(kTargetPng), out);
        ASSERT_FALSE(HasFatalFailure());
        job.SetExportOption(QString(), QStringLiteral("Picture.Resolution"), QStringLiteral("254"));
        PushCards(job, {Row{{QStringLiteral("BankNote.Image1"), picture, kTypePicture}}});
        // The job still ends with kJobOk; a path that is no file only marks the frame.
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        const QImage img(out); // 10 pixels per mm
        ASSERT_EQ(img.width(), 1000);
        // The mark's diagonals cross in the frame's middle.
        EXPECT_EQ(QColor(img.pixel(250, 250)), picture == plain ? QColor(Qt::blue) : QColor(220, 0, 0));
    }
}

// A project's HTML object shows its own text. It reads a file only when the
// text names an HTML file inside the reports folder, relative to it.
TEST_F(Outputs, AnHtmlObjectReadsOnlyHtmlFilesOfTheReportsFolder)
{
    // Each case's project is saved inside this folder, and relative paths in the HTML object are
    // taken from it.
    const QString reports = m_dir.filePath(QStringLiteral("Reports"));
    // Creates missing parent folders, then writes the bytes; an open failure stops the test
    // through the check after the writes.
    auto write = [](const QString& path, const QByteArray& data) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(data);
    };
    // Outside the reports folder, next to it in the temporary folder.
    const QString secret = m_dir.filePath(QStringLiteral("secret.htm"));
    write(secret, "<p>Secret from outside</p>");
    // A sibling folder whose name begins with the reports folder's.
    const QString sibling = m_dir.filePath(QStringLiteral("Reports2/sibling.htm"));
    write(sibling, "<p>Secret of the sibling</p>");
    // Two HTML files inside the folder, one of them in a subfolder, and a text file that is no
    // HTML.
    write(reports + QStringLiteral("/inside.htm"), "<p>Page of the folder</p>");
    write(reports + QStringLiteral("/sub/deeper.html"), "<p>Deeper page</p>");
    write(reports + QStringLiteral("/notes.txt"), "Plain notes of the folder");
    ASSERT_FALSE(HasFatalFailure());
    // A link inside the folder that points at the outside file.
    ASSERT_TRUE(QFile::link(secret, reports + QStringLiteral("/link.htm")));
    const struct
    {
        // The text between the quotes of the object's formula.
        QString contents;
        // Text that must appear in the PDF.
        QString shown;
        // Text that must never appear in the PDF.
        QString neverShown;
    } cases[] = {
        {QStringLiteral("/etc/passwd"), QStringLiteral("/etc/passwd"), QStringLiteral("root:")},
        {secret, QStringLiteral("secret.htm"), QStringLiteral("Secret from outside")},
        {QStringLiteral("../secret.htm"), QStringLiteral("../secret.htm"),
         QStringLiteral("Secret from outside")},
        {QStringLiteral("sub/../../secret.htm"), QStringLiteral("sub/../../secret.htm"),
         QStringLiteral("Secret from outside")},
        {QStringLiteral("../Reports2/sibling.htm"), QStringLiteral("../Reports2/sibling.htm"),
         QStringLiteral("Secret of the sibling")},
        {sibling, QStringLiteral("sibling.htm"), QStringLiteral("Secret of the sibling")},
        {QStringLiteral("link.htm"), QStringLiteral("link.htm"), QStringLiteral("Secret from outside")},
        {QStringLiteral("notes.txt"), QStringLiteral("notes.txt"), QStringLiteral("Plain notes")},
        {QStringLiteral("inside.htm"), QStringLiteral("Page of the folder"), QStringLiteral("inside.htm")},
        {QStringLiteral("sub/deeper.html"), QStringLiteral("Deeper page"), QStringLiteral("deeper.html")},
        {QStringLiteral("<p>Inline <b>markup</b></p>"), QStringLiteral("Inline markup"),
         QStringLiteral("<b>")},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents.toStdString());
        CReportProject card;
        card.kind = ProjectKind::Card;
        card.page.paperWidth = 150000;
        card.page.paperHeight = 60000;
        ReportObject html;
        html.type = ReportObject::Type::Html;
        // A wide 140 x 50 mm frame, so that a long path prints in full.
        html.frame = QRect(5000, 5000, 140000, 50000);
        // Quoted, so the case's text is a literal and no field is involved.
        html.contents = QLatin1Char('\'') + c.contents + QLatin1Char('\'');
        card.objects = {html};
        const QString path = QDir(reports).filePath(QStringLiteral("html%1.crd").arg(index));
        QString error;
        ASSERT_TRUE(card.Save(path, &error)) << error.toStdString();
        const QString pdf = m_dir.filePath(QStringLiteral("html%1.pdf").arg(index++));
        CReportJob job;
        StartJob(job, path, kTypeCard, QLatin1String(kTargetPdf), pdf);
        ASSERT_FALSE(HasFatalFailure());
        // One card with an empty row, because the contents come only from the literal.
        PushCards(job, {Row{}});
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(c.shown)) << text.toStdString();
        // The neverShown check catches a file whose contents were read even though its name also
        // printed.
        EXPECT_FALSE(text.contains(c.neverShown)) << text.toStdString();
    }
}

// The pictures a project's markup names load only from inside the reports
// folder; the program's own pages show the pictures they link to.
TEST_F(Outputs, HtmlPicturesLoadOnlyFromTheReportsFolder)
{
    // An img in a project's markup loads only inside the reports folder, while the program's own
    // HTML field may link to a picture anywhere.
    const QString reports = m_dir.filePath(QStringLiteral("Reports"));
    // Writes a 40 x 40 solid red picture, creating its folder first, and returns whether the save
    // worked.
    auto solid = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img.save(path);
    };
    const QString outside = m_dir.filePath(QStringLiteral("private/photo.png"));
    const QString inside = reports + QStringLiteral("/pictures/logo.png");
    // A sibling folder whose name begins with the reports folder's.
    const QString sibling = m_dir.filePath(QStringLiteral("Reports2/photo.png"));
    ASSERT_TRUE(solid(sibling));
    ASSERT_TRUE(solid(outside));
    ASSERT_TRUE(solid(inside));
    // The program's page lies outside the reports folder and links to the outside photo by a file
    // URL.
    const QString page = m_dir.filePath(QStringLiteral("private/detail.htm"));
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<img src=\"%1\" width=\"300\" height=\"300\">")
                    .arg(QUrl::fromLocalFile(outside).toString())
                    .toUtf8());
    }
    // Builds an img tag drawn 300 x 300 at the top left of the HTML frame.
    auto img = [](const QString& src) {
        return QStringLiteral("<img src=\"%1\" width=\"300\" height=\"300\">").arg(src);
    };
    const struct
    {
        const char* name;
        // Each case except the last is a quoted literal of markup.
        QString contents; // the object's formula
        // Set only in the last case, where the formula names the HTML field and the field holds
        // the page's path.
        QString field;    // the program's HTML field, when the formula names it
        // Whether the red picture must appear.
        bool drawn;
    } cases[] = {
        {"absolute path outside", QLatin1Char('\'') + img(outside) + QLatin1Char('\''), {}, false},
        {"file URL outside",
         QLatin1Char('\'') + img(QUrl::fromLocalFile(outside).toString()) + QLatin1Char('\''),
         {},
         false},
        {"escape from the folder",
         QLatin1Char('\'') + img(QStringLiteral("../private/photo.png")) + QLatin1Char('\''),
         {},
         false},
        {"escape into a sibling folder",
         QLatin1Char('\'') + img(QStringLiteral("../Reports2/photo.png")) + QLatin1Char('\''),
         {},
         false},
        {"absolute path in a sibling folder",
         QLatin1Char('\'') + img(sibling) + QLatin1Char('\''),
         {},
         false},
        {"relative inside",
         QLatin1Char('\'') + img(QStringLiteral("pictures/logo.png")) + QLatin1Char('\''),
         {},
         true},
        {"absolute inside", QLatin1Char('\'') + img(inside) + QLatin1Char('\''), {}, true},
        {"the program's page", QStringLiteral("BankNote.ItemDetail"), page, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReportProject card;
        card.kind = ProjectKind::Card;
        card.page.paperWidth = 100000;
        card.page.paperHeight = 60000;
        ReportObject html;
        html.type = ReportObject::Type::Html;
        // The HTML object fills the whole 100 x 60 mm card.
        html.frame = QRect(0, 0, 100000, 60000);
        html.contents = c.contents;
        card.objects = {html};
        // Saved inside the reports folder, which relative img sources resolve against.
        const QString path = QDir(reports).filePath(QStringLiteral("pictures%1.crd").arg(index));
        QString error;
        ASSERT_TRUE(card.Save(path, &error)) << error.toStdString();
        const QString png = m_dir.filePath(QStringLiteral("pictures%1.png").arg(index++));
        CReportJob job;
        StartJob(job, path, kTypeCard, QLatin1String(kTargetPng), png);
        ASSERT_FALSE(HasFatalFailure());
        job.SetExportOption(QString(), QStringLiteral("Picture.Resolution"), QStringLiteral("254"));
        Row row;
        // Only the last case fills the field; every other case pushes an empty row.
        if (!c.field.isEmpty())
            row.append({QStringLiteral("BankNote.ItemDetail"), c.field, kTypeHtml});
        PushCards(job, {row});
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        const QImage out(png);
        ASSERT_EQ(out.width(), 1000);
        // Pixel (60, 60) is 6 mm in from the top-left corner, inside where the img would be drawn;
        // it must be red exactly when the case expects the picture.
        EXPECT_EQ(QColor(out.pixel(60, 60)) == QColor(Qt::red), c.drawn);
    }
}

// "Notes by Type with Image" as a web page: each note shows its own picture
// (the variety's when it has none), carried inside the page, so that the
// page shows it on another computer; a picture that cannot be read leaves
// the cell empty and no local path is named anywhere.
TEST_F(Outputs, WebPagesCarryTheNotesOwnPictures)
{
    // The note's own picture is red and the variety's is blue, so the colour shows which one a row
    // carries.
    const QString own = WritePicture(m_dir.path(), QStringLiteral("own.png"), Qt::red);
    const QString variety = WritePicture(m_dir.path(), QStringLiteral("variety.png"), Qt::blue);
    const QString missing = m_dir.filePath(QStringLiteral("gone.jpg"));
    // Rows 0..4 get FR-1500..FR-1504, matched to this table by index.
    QList<Row> rows = NoteRows(5);
    const struct
    {
        QString image1;
        QString varietyFront;
        // The flag the program sends with a note; the rows below pair it with differing picture
        // paths.
        const char* hasImages; // as the program tells it: whether the first picture's file is there
    } pictures[] = {{own, variety, "Yes"},
                    {QString(), variety, "No"},
                    {missing, missing, "No"},
                    {m_dir.path(), QString(), "Yes"},
                    // The program gives every note its picture's path, there or not.
                    {missing, variety, "No"}};
    // Each note gets the flag and both picture paths as extra fields.
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].append(
            {QStringLiteral("BankNote.HasImages"), QLatin1String(pictures[i].hasImages), kTypeBool});
        rows[i].append({QStringLiteral("BankNote.Image1"), pictures[i].image1, kTypePicture});
        rows[i].append(
            {QStringLiteral("BankNote.VarietyImageFront"), pictures[i].varietyFront, kTypePicture});
    }
    const QString html = m_dir.filePath(QStringLiteral("pictures.htm"));
    CReportJob job;
    StartJob(job, Shipped("BankNotesByTypeImages.lst"), kTypeList, QLatin1String(kTargetHtml), html);
    ASSERT_FALSE(HasFatalFailure());
    PushTables(job, [&](const QString& t, const Row*) {
        return t == QLatin1String("BankNote") ? rows : QList<Row>();
    });
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    // Pictures must be carried in the page, so no file URL and no path under the temporary folder
    // may appear.
    EXPECT_FALSE(page.contains(QStringLiteral("file:")));
    EXPECT_FALSE(page.contains(m_dir.path()));
    // Each note's row (known by its catalogue number): the picture it carries.
    QMap<QString, QString> shown;
    // Non-greedy, so each match covers a single table row.
    static const QRegularExpression rowRe(QStringLiteral("<tr>(.*?)</tr>"));
    // Captures the base64 data of the first embedded img in a row.
    static const QRegularExpression img(
        QStringLiteral("<img src=\"data:image/[a-z]+;base64,([A-Za-z0-9+/=]+)\""));
    static const QRegularExpression catalogue(QStringLiteral(">(FR-\\d+)<"));
    // Each table row is matched in turn; a row without a catalogue number, such as a header or a
    // group heading, is skipped.
    for (auto r = rowRe.globalMatch(page); r.hasNext();) {
        const QString row = r.next().captured(1);
        const QString number = catalogue.match(row).captured(1);
        if (number.isEmpty())
            continue;
        const QRegularExpressionMatch m = img.match(row);
        // A row without an img is recorded as "none".
        if (!m.hasMatch()) {
            shown.insert(number, QStringLiteral("none"));
            continue;
        }
        // The embedded data must decode to a picture; the ASSERT ends the test on the first one
        // that doesn't.
        const QImage picture = QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()));
        ASSERT_FALSE(picture.isNull());
        // One pixel near the right edge, halfway down, is classed as red or blue, or else recorded
        // by its colour name so that a failure shows what was drawn.
        const QColor c(picture.pixel(picture.width() - 5, picture.height() / 2));
        shown.insert(number, c.red() > 200 && c.blue() < 60   ? QStringLiteral("red")
                             : c.blue() > 200 && c.red() < 60 ? QStringLiteral("blue")
                                                              : c.name());
    }
    // FR-1500 has its own picture. FR-1501 has none of its own and falls back to the variety's.
    // FR-1502's files are both missing. FR-1503's first picture is a folder and it has no variety
    // picture. FR-1504's own file is missing, so the variety's picture is used.
    const QMap<QString, QString> expected{{QStringLiteral("FR-1500"), QStringLiteral("red")},
                                          {QStringLiteral("FR-1501"), QStringLiteral("blue")},
                                          {QStringLiteral("FR-1502"), QStringLiteral("none")},
                                          {QStringLiteral("FR-1503"), QStringLiteral("none")},
                                          {QStringLiteral("FR-1504"), QStringLiteral("blue")}};
    EXPECT_EQ(shown, expected);
}

namespace {

// The texts of a workbook's cells, row by row, the cells apart by "|".
QStringList WorkbookLines(const QString& xlsx)
{
    // Same approach as the numeric check above, but it prints each cell's plain value without its
    // type.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys\n"
                             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for r in ws.iter_rows(values_only=True):\n"
                             "  print('|'.join('' if v is None else str(v) for v in r))\n"),
              xlsx});
    // A helper that does not finish within 60 s yields no lines, which fails the caller's contains
    // checks.
    if (!py.waitForFinished(60000))
        return {};
    return QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// A web page and a workbook have no pages: the report's "Page x of y" stays
// out of them, its title and other texts come.
TEST_F(Outputs, PagelessOutputsCarryNoPageNumbers)
{
    // BankNoteList with 80 notes fills two printed pages, so "Page 1 of" and "Page 2 of" would
    // appear in a paged output.
    for (const char* target : {kTargetHtml, kTargetXlsx}) {
        SCOPED_TRACE(target);
        const QString out = m_dir.filePath(target == kTargetHtml ? QStringLiteral("paged.htm")
                                                                 : QStringLiteral("paged.xlsx"));
        PrintList(Shipped("BankNoteList.lst"), QLatin1String(target), out, 80);
        ASSERT_FALSE(HasFatalFailure());
        QString text;
        if (target == kTargetHtml) {
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            text = QString::fromUtf8(f.readAll());
        } else {
            // The workbook's cells joined into one text, so the same contains checks serve both
            // targets.
            text = WorkbookLines(out).join(QLatin1Char('\n'));
        }
        // The first 2000 characters are shown on failure.
        EXPECT_FALSE(text.contains(QStringLiteral("Page 1 of"))) << text.left(2000).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Page 2 of")));
        EXPECT_TRUE(text.contains(QStringLiteral("List of Notes Owned"))) << text.left(2000).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("All Notes")));
        EXPECT_TRUE(text.contains(QStringLiteral("Grand total")));
    }
}

namespace {

// Files this process writes stop at a size while it lives, as on a full
// disk (the write fails with EFBIG, the signal is ignored).
class FileSizeLimit
{
public:
    // The signal is ignored before the limit is lowered, so a write past the limit fails with
    // EFBIG instead of killing the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        // The old limit is kept for the destructor, and only the soft limit is lowered.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        // Lowering the soft limit to at most the hard one should succeed; IsSet lets the test stop
        // if it doesn't.
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Raises the limit back first and only then restores the old handler, so no signal arrives
    // while the limit is still low.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    bool IsSet() const { return m_set; }

private:
    // The limits in force before the constructor ran.
    rlimit m_old{};
    // The SIGXFSZ handler in force before the constructor ran.
    void (*m_signal)(int) = nullptr;
    // Whether setrlimit accepted the lowered limit.
    bool m_set = false;
};

} // namespace

// An output that cannot be written names the file the user chose and the
// cause, not the project nor the hidden name it is written under; nothing
// is left in the folder.
TEST_F(Outputs, AnOutputThatCannotBeWrittenNamesItsFileAndTheCause)
{
    // A picture of noise: the page holding it is far larger than the limit.
    QImage noise(400, 200, QImage::Format_RGB32);
    // Noise compresses poorly, so the page that holds it is far larger than the 2048-byte limit in
    // every format.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * 31 + y * 17) % 256, (x ^ y) % 256));
    const QString picture = m_dir.filePath(QStringLiteral("noise.png"));
    ASSERT_TRUE(noise.save(picture));
    // The system's own text for EFBIG, expected inside the message.
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct
    {
        const char* target;
        const char* file;
        // All four cases expect the system's words; the branch below would instead check only that
        // some cause follows the file's name.
        bool osCause; // the system's words for the fault reach the message
    } kCases[] = {
        {kTargetPdf, "full.pdf", true},
        {kTargetHtml, "full.htm", true},
        {kTargetPng, "full.png", true},
        {kTargetXlsx, "full.xlsx", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.target);
        // One folder per target, so the empty-folder check sees only this case's leftovers.
        const QString folder = m_dir.filePath(QStringLiteral("out-") + QLatin1String(c.target));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString out = QDir(folder).filePath(QLatin1String(c.file));
        CReportJob job;
        StartJob(job, Shipped("BankNotesByTypeImages.lst"), kTypeList, QLatin1String(c.target), out);
        ASSERT_FALSE(HasFatalFailure());
        // One note whose picture is the noise.
        const QList<Row> rows = NoteRows(1, picture);
        PushTables(job, [&](const QString& t, const Row*) {
            return t == QLatin1String("BankNote") ? rows : QList<Row>();
        });
        int r = kJobOk;
        {
            // The limit covers only EndPrinting; it is lifted at the closing brace, before gtest
            // or the checks write anything.
            FileSizeLimit limit(2048);
            ASSERT_TRUE(limit.IsSet());
            r = job.EndPrinting(0);
        }
        EXPECT_EQ(r, kJobOutputFailed);
        const QString message = job.LastErrorText();
        // The message begins with the chosen file's native path.
        EXPECT_TRUE(message.startsWith(QStringLiteral("The report cannot be written to ") +
                                       QDir::toNativeSeparators(out)))
            << message.toStdString();
        // Neither the project's name nor the hidden stage's name may appear.
        EXPECT_FALSE(message.contains(QStringLiteral("BankNotesByTypeImages"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("marrowdale-output"))) << message.toStdString();
        if (c.osCause) {
            EXPECT_TRUE(message.contains(tooLarge)) << message.toStdString();
        } else {
            // 3 allows for a separator between the path and the cause.
            EXPECT_GT(message.size(),
                      QStringLiteral("The report cannot be written to ").size() + out.size() + 3)
                << "a cause follows the file: " << message.toStdString();
        }
        EXPECT_TRUE(job.OutputFiles().isEmpty());
        // Hidden entries are included, so a half-written stage or work file would show; the
        // listing is printed on failure.
        EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            << QDir(folder)
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   .join(' ')
                   .toStdString();
    }
}

// A folder whose path leaves no room for the hidden stage beside the file:
// the stage's name is longer than the file's, and its path would pass the
// longest one the system takes. The output fails and the file that was
// there stays as it was. (A read-only folder stops the stage too, but not
// for the superuser; this stops it for every user.)
TEST_F(Outputs, AnOutputWhoseStageCannotBeMadeLeavesTheFileThatWasThere)
{
    // The stage's folder, ".marrowdale-output-XXXXXX", takes 26 characters
    // after the folder's path; the files here take 7 at most.
    const qsizetype length = PATH_MAX - 24;
    // Grows the temporary folder's path one component at a time until it is exactly length
    // characters long.
    QString folder = m_dir.path();
    while (folder.size() < length) {
        // room leaves one character for the '/' that joins the next component.
        const qsizetype room = length - folder.size() - 1;
        // Components are 200 characters while more than 250 remain, then exactly the rest, so no
        // component gets too long for a name and the sum lands exactly on length.
        folder += u'/' + QString(room > 250 ? 200 : room, u'd');
    }
    // Worked sizes: the folder is PATH_MAX - 24 characters. A file of at most 7 characters, such
    // as "/r.xlsx", ends at PATH_MAX - 17 and fits. The 26-character stage ends at PATH_MAX + 2
    // and does not.
    ASSERT_EQ(folder.size(), length);
    ASSERT_TRUE(QDir().mkpath(folder));
    // An earlier report under the same name; after the failed run its bytes must be unchanged.
    const QByteArray old("the report printed last week");
    const struct
    {
        const char* target;
        const char* file;
    } kCases[] = {
        {kTargetPdf, "r.pdf"},
        {kTargetHtml, "r.htm"},
        {kTargetPng, "r.png"},
        {kTargetXlsx, "r.xlsx"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.target);
        const QString out = QDir(folder).filePath(QLatin1String(c.file));
        {
            QFile f(out);
            // Opening and writing both must succeed before the test goes on.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        CReportJob job;
        StartJob(job, Shipped("BankNoteList.lst"), kTypeList, QLatin1String(c.target), out);
        ASSERT_FALSE(HasFatalFailure());
        // Every table gets two notes.
        PushTables(job, [](const QString&, const Row*) { return NoteRows(2); });
        EXPECT_EQ(job.EndPrinting(0), kJobOutputFailed);
        EXPECT_TRUE(job.LastErrorText().startsWith(QStringLiteral("The report cannot be written to ") +
                                                   QDir::toNativeSeparators(out)))
            << job.LastErrorText().toStdString();
        EXPECT_TRUE(job.OutputFiles().isEmpty());
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Only the first 64 bytes are compared, which covers the whole 28-byte text.
        EXPECT_EQ(f.readAll().left(64).toStdString(), old.toStdString());
        // The file is removed so that the folder check sees only what the job left behind, and so
        // the next case starts with an empty folder.
        ASSERT_TRUE(QFile::remove(out));
        EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

namespace {

// The process acts as an ordinary user while this lives, when it runs as
// the superuser (who writes anywhere): the files' rights then count.
class AsOrdinaryUser
{
public:
    // Acts only when the effective user is the superuser; otherwise the object does nothing and
    // the process stays as it is.
    explicit AsOrdinaryUser(uid_t user = 65534, gid_t group = 65534)
    {
        if (::geteuid() != 0)
            return;
        // The group is changed first, because once the effective user is no longer the superuser
        // the process may not change its group.
        m_switched = ::setegid(group) == 0 && ::seteuid(user) == 0;
    }
    // Restores the reverse way: the superuser's user id comes back first, since only it may set
    // the group back to 0.
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
        }
    }
    // Checks the effective user id at call time, so a test run by an ordinary user passes without
    // any switch.
    bool Ordinary() const { return ::geteuid() != 0; }

private:
    // True only when both setegid and seteuid succeeded, which is when the destructor must undo
    // them.
    bool m_switched = false;
};

} // namespace

// A folder the user may not write in: the message says so, in the system's
// words, and names the file; the library's guess at a cause never shows.
TEST_F(Outputs, AnOutputInAReadOnlyFolderNamesItsFileAndTheCause)
{
    // The ordinary user reaches the folder through the test's own.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    // The locked folder gets read and enter rights but no write right for anyone.
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The system's own text for EACCES, expected inside the message.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const struct
    {
        const char* target;
        const char* file;
    } kCases[] = {{kTargetPdf, "list.pdf"},
                  {kTargetHtml, "list.htm"},
                  {kTargetPng, "list.png"},
                  {kTargetXlsx, "list.xlsx"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.target);
        const QString out = QDir(folder).filePath(QLatin1String(c.file));
        CReportJob job;
        StartJob(job, Shipped("BankNoteList.lst"), kTypeList, QLatin1String(c.target), out);
        ASSERT_FALSE(HasFatalFailure());
        PushTables(job, [](const QString&, const Row*) { return NoteRows(2); });
        int r = kJobOk;
        {
            // Only EndPrinting runs as the ordinary user; the checks and the cleanup after the
            // brace run with the original rights.
            const AsOrdinaryUser user;
            ASSERT_TRUE(user.Ordinary()) << "the test cannot act as an ordinary user";
            r = job.EndPrinting(0);
        }
        EXPECT_EQ(r, kJobOutputFailed);
        const QString message = job.LastErrorText();
        EXPECT_TRUE(message.startsWith(QStringLiteral("The report cannot be written to ") +
                                       QDir::toNativeSeparators(out)))
            << message.toStdString();
        // The system's cause must reach the message.
        EXPECT_TRUE(message.contains(denied)) << message.toStdString();
        // "Usually" would come from the library's own guess at a cause, which must not be shown.
        EXPECT_FALSE(message.contains(QStringLiteral("Usually"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("BankNoteList"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("marrowdale-output"))) << message.toStdString();
        // Listed again after the switch back, so the listing itself is not denied.
        EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// The bytes of file cards drawn to a PDF stay as they are: four notes (a
// comment far wider than its line, a dealer's name wider than its single
// line, the first note again last), their texts, bar codes and pictures;
// the file's creation date aside.
TEST_F(Outputs, FileCardPagesKeepTheirBytes)
{
    // The PDF writer orders its fonts by hash: one seed, one order.
    QHashSeed::setDeterministicGlobalSeed();
    // Three notes plus a copy of the first make four pages.
    const QString pdf = m_dir.filePath(QStringLiteral("cards.pdf"));
    CReportJob job;
    StartJob(job, Shipped("itemdetail.crd"), kTypeCard, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    QList<Row> rows = NoteRows(3, WritePicture(m_dir.path(), QStringLiteral("n.png"), Qt::blue));
    // The second note gets a comment many lines longer than its box.
    rows[1].append({QStringLiteral("BankNote.Comments"), QStringLiteral("A long comment ").repeated(20), 0});
    // A dealer's name wider than its single line: cut short with an ellipsis.
    for (Def& field : rows[1]) {
        // Every "BankNote.Dealer" field of the second note is replaced with a name far wider than
        // its single line.
        if (field.name == QStringLiteral("BankNote.Dealer"))
            field.text = QStringLiteral("A dealer of a long name ").repeated(8);
    }
    // The first note is appended again as a fourth card, so two pages draw the same note.
    rows.append(rows.first());
    PushCards(job, rows);
    const int ended = job.EndPrinting(0);
    // The global seed is reset before the result is checked, so a failed ASSERT doesn't leave
    // later tests with a fixed hash seed.
    QHashSeed::resetRandomGlobalSeed();
    ASSERT_EQ(ended, kJobOk);
    ASSERT_EQ(PdfPages(pdf), 4);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // The creation date differs on every run, so its digits are cut out before the bytes are
    // compared.
    const QByteArray date = "/CreationDate (D:";
    const qsizetype at = bytes.indexOf(date);
    ASSERT_GE(at, 0);
    const qsizetype end = bytes.indexOf(')', at);
    // Everything from the key up to the ')' is replaced by the key alone, so "/CreationDate
    // (D:...)" becomes "/CreationDate (D:)".
    bytes.replace(at, end - at, date);
    // Length and SHA-256 of the whole file after the date is removed; any change to the drawn
    // bytes changes both.
    EXPECT_EQ(bytes.size(), 31945);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
              "33dbc4102720540b1921435c05c0cfb19c10a2b70f4fa253f1be86c6c684a740");
}
