// The output targets: every target the printing options offer shows its
// label, proposes its extension and browses with its filter; the targets the
// lists offer too are the very file types the lists use; each structured sink
// writes a small table as the engine always has; an id no target has is
// refused by name.
#include "platform/output/filetypes.h"
#include "platform/ui/scriptedprompts.h"
#include "report_fixture.h"
#include "reports/engine/engineui.h"
#include "reports/engine/outputtargets.h"
#include "reports/engine/shippedprojects.h"
#include "reports/engine/structuredsinks.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace rpt;
using namespace rtest;

namespace {

// What the user sees of each target, and whether the dialog offers it.
struct Expected
{
    // The registry's id, looked up with FindOutputTarget and stored as each combo item's data in
    // the printing options.
    const char* id;
    const char* label;
    const char* filter; // null: no file
    const char* ext;
    // Whether the target carries kTargetInDialog and so appears in the printing options' combo;
    // the multi-page TIFF and EMF rows are registered but not offered.
    bool inDialog;
};

// Kept in the registry's order. The dialog test compares the offered ids with this list filtered
// by inDialog, and the registry test demands the same count, so every registered target needs a
// row here in its place.
const Expected kExpected[] = {
    {"PRN", "Printer", nullptr, nullptr, true},
    {"PRV", "Preview", nullptr, nullptr, true},
    {"PDF", "PDF document", "PDF Files (*.pdf)|*.pdf||", "pdf", true},
    {"HTML", "Web page (HTML)", "HTML files (.htm,.html)|*.htm;*.html||", "htm", true},
    {"XLS", "Excel workbook (.xlsx)", "Microsoft Excel (*.xlsx)|*.xlsx||", "xlsx", true},
    {"PICTURE_JPEG", "JPEG pictures", "JPEG Pictures (*.jpg)|*.jpg||", "jpg", true},
    {"PICTURE_BMP", "BMP pictures", "Bitmaps (*.bmp)|*.bmp||", "bmp", true},
    {"PICTURE_PNG", "PNG pictures", "PNG Pictures (*.png)|*.png||", "png", true},
    {"PICTURE_TIFF", "TIFF pictures", "TIFF Pictures (*.tif)|*.tif||", "tif", true},
    {"PICTURE_MULTITIFF", "TIFF pictures", "TIFF Pictures (*.tif)|*.tif||", "tif", false},
    {"PICTURE_EMF", "EMF pictures", "Metafiles (*.emf)|*.emf||", "emf", false},
};

// Matches the caption exactly, mnemonic ampersand included; a renamed button gives null, which
// callers assert against before clicking.
QPushButton* BrowseButton(QDialog& dlg)
{
    for (auto* b : dlg.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("&Browse..."))
            return b;
    }
    return nullptr;
}

// A file that won't open records a failure but still returns an empty string, so the comparison
// that follows fails rather than the test stopping.
QString ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Alignment defaults to left and bold to off, which is why most expected cells show
// text-align:left and no bold mark.
RowCell Cell(const Value& v, qint32 width, HAlign align = HAlign::Left, bool bold = false)
{
    RowCell c;
    c.value = v;
    c.width = width;
    c.align = align;
    c.bold = bold;
    return c;
}

// A title, a header, a group, two data rows (markup, a number, a date, an
// empty cell) and a footer, with the header repeated on a second page.
void WriteSmallTable(IRenderSink& sink)
{
    const PageSetup page;
    // The larger title comes out as an h1 and the bold line as an h3 in the web page; in the
    // workbook only the bold one is marked with '!'.
    FontSpec title;
    title.pointSize = 16;
    FontSpec bold;
    bold.bold = true;
    const QList<RowCell> header = {Cell(Value::FromText(QStringLiteral("Country")), 40000),
                                   Cell(Value::FromText(QStringLiteral("Value")), 23000, HAlign::Right),
                                   Cell(Value::FromText(QStringLiteral("Issued")), 30000, HAlign::Center)};
    ASSERT_TRUE(sink.BeginPage(1, page));
    // Markup characters check escaping: the web page must show &amp; and &lt;co&gt;, while the
    // workbook keeps the text as it is.
    sink.FreeText(QStringLiteral("Notes & <co>"), title);
    sink.FreeText(QStringLiteral("Second line"), bold);
    sink.TableRow(RowKind::Header, header);
    // A non-ASCII name checks that its UTF-8 bytes reach both files unchanged; the group row is
    // classed group in the web page and bold in the workbook.
    sink.TableRow(RowKind::GroupHeader, {Cell(Value::FromText(QStringLiteral("Côte d'Ivoire")), 40000)});
    // Markup text, a fractional number and a date: under the locale fixed in SetUp the web page
    // shows 12.50 and 2/3/01, and the workbook keeps 12.5 and a real date.
    sink.TableRow(RowKind::Data, {Cell(Value::FromText(QStringLiteral("<b>x</b>")), 40000),
                                  Cell(Value::FromNumber(12.5), 23000, HAlign::Right),
                                  Cell(Value::FromDate(QDate(2001, 2, 3)), 30000, HAlign::Center)});
    sink.EndPage();
    ASSERT_TRUE(sink.BeginPage(2, page));
    // Neither this second page's free text nor its repeated header appears in either expected
    // output: each file holds one header row.
    sink.FreeText(QStringLiteral("Page 2"), FontSpec());
    sink.TableRow(RowKind::RepeatedHeader, header);
    // Bold on this one number shows as font-weight in its own cell only, and as int:3! in the
    // workbook; the null date leaves an empty cell in both.
    sink.TableRow(RowKind::Data, {Cell(Value::FromText(QStringLiteral("Canada")), 40000),
                                  Cell(Value::FromNumber(3), 23000, HAlign::Right, true),
                                  Cell(Value::Null(ValueType::Date), 30000, HAlign::Center)});
    // The footer has two cells, one fewer than the header, and its row ends after them in the web
    // page.
    sink.TableRow(RowKind::Footer, {Cell(Value::FromText(QStringLiteral("Total")), 40000),
                                    Cell(Value::FromNumber(15.5), 23000, HAlign::Right)});
    sink.EndPage();
}

class OutputTargetsTest : public ::testing::Test
{
protected:
    // Dates and numbers show in the user's way: one fixed locale here.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Fixes how numbers and dates are formatted in the expected texts below.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

    QTemporaryDir m_dir;
    // Constructed with the fixture, before SetUp changes the default, so it holds the locale
    // TearDown puts back for other tests.
    QLocale m_locale;
};

} // namespace

TEST_F(OutputTargetsTest, EveryTargetIsRegisteredAsTheUserSeesIt)
{
    // An exact count, so a target added to the registry without a row in kExpected fails here.
    ASSERT_EQ(OutputTargets().size(), std::size(kExpected));
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.id);
        const OutputTarget* t = FindOutputTarget(QLatin1String(e.id));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Label(), QLatin1String(e.label));
        // A null filter or extension in kExpected compares as empty, so targets that write no file
        // must report an empty filter and extension.
        EXPECT_EQ(t->Filter(), QLatin1String(e.filter));
        EXPECT_EQ(t->Extension(), QLatin1String(e.ext));
        EXPECT_EQ(t->WritesFile(), e.filter != nullptr);
        EXPECT_EQ((t->flags & kTargetInDialog) != 0, e.inDialog);
    }
    // The outputs the lists write are the lists' own file types.
    EXPECT_STREQ(FindOutputTarget(QStringLiteral("HTML"))->file.filter, output::kHtmlFile.filter);
    // EXPECT_STREQ compares the C strings by content, so the target and the list's file type only
    // need the same text.
    EXPECT_STREQ(FindOutputTarget(QStringLiteral("HTML"))->file.ext, output::kHtmlFile.ext);
    EXPECT_STREQ(FindOutputTarget(QStringLiteral("XLS"))->file.filter, output::kWorkbookFile.filter);
    EXPECT_STREQ(FindOutputTarget(QStringLiteral("XLS"))->file.ext, output::kWorkbookFile.ext);
}

// For each target the dialog offers: its label with its id, the project's
// file name proposed with its extension, and Browse with its filter.
TEST_F(OutputTargetsTest, PrintingOptionsShowEachTargetWithItsFileType)
{
    PrintOptions start;
    start.target = QStringLiteral("PRV");
    // The .prn name is no target's extension, so a notes.<ext> proposal shows the dialog rewrote
    // it.
    start.file = m_dir.filePath(QStringLiteral("notes.prn"));
    CPrintOptionsDialog dlg(nullptr, start);
    QComboBox* combo = dlg.TargetCombo();
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemData(i).toString();
    QStringList expectedIds;
    for (const Expected& e : kExpected) {
        if (e.inDialog)
            expectedIds << QLatin1String(e.id);
    }
    EXPECT_EQ(offered, expectedIds) << "in the registry's order";

    for (const OutputTarget& t : OutputTargets()) {
        SCOPED_TRACE(t.id);
        // findData gives -1 for a target the combo does not hold.
        const int index = combo->findData(t.Id());
        if (!(t.flags & kTargetInDialog)) {
            EXPECT_EQ(index, -1);
            continue;
        }
        ASSERT_GE(index, 0);
        EXPECT_EQ(combo->itemText(index), t.Label());
        // Reset before each switch so every proposal starts from the same name rather than the
        // previous target's extension.
        dlg.FileEdit()->setText(m_dir.filePath(QStringLiteral("notes.prn")));
        // Changing the index is what enables the file edit and proposes the name checked next.
        combo->setCurrentIndex(index);
        EXPECT_EQ(dlg.FileEdit()->isEnabled(), t.WritesFile());
        if (!t.WritesFile())
            continue;
        EXPECT_EQ(QFileInfo(dlg.FileEdit()->text()).fileName(), QStringLiteral("notes.") + t.Extension());
        // Answers the next save-file question with chosen.<ext> and records what was asked; a
        // fresh one per target keeps the count at one.
        ScopedScriptedPrompts prompts;
        prompts.AnswerSaveFile(m_dir.filePath(QStringLiteral("chosen.") + t.Extension()));
        ASSERT_NE(BrowseButton(dlg), nullptr);
        BrowseButton(dlg)->click();
        ASSERT_EQ(prompts.Questions().size(), 1);
        EXPECT_EQ(prompts.Questions()[0].file.filter, t.Filter());
        EXPECT_EQ(prompts.Questions()[0].file.defaultExt, t.Extension());
    }
}

// An id no target has, and the one the engine has no writer for, are
// refused by name; nothing is written.
TEST_F(OutputTargetsTest, UnknownTargetIsRefusedByName)
{
    QStringList written;
    QString error;
    const QString reports = m_dir.filePath(QStringLiteral("Reports"));
    // The list project used below is taken from the shipped projects, installed into the temporary
    // folder.
    ASSERT_TRUE(InstallShippedProjects(reports, &written, &error));
    // PICTURE_GIF and CSV have no registry entry; PICTURE_EMF is registered but is expected to be
    // refused in the same words.
    for (const char* id : {"PICTURE_GIF", "CSV", "PICTURE_EMF"}) {
        SCOPED_TRACE(id);
        const QString out = m_dir.filePath(QStringLiteral("refused.out"));
        CReportJob job;
        StartJob(job, QDir(reports).filePath(QStringLiteral("BankNoteList.lst")), kTypeList,
                 QLatin1String(id), out);
        // A fatal assertion inside StartJob returns only from that helper, so it is checked here
        // before any rows are pushed.
        ASSERT_FALSE(HasFatalFailure());
        const QList<Row> rows = NoteRows(3);
        // Three note rows go to the BankNote table and none to any other, so the refusal is not
        // for lack of data.
        PushTables(job, [&](const QString& t, const Row*) {
            return t == QLatin1String("BankNote") ? rows : QList<Row>();
        });
        // The refusal comes when printing ends, after the rows were pushed, as kJobOutputFailed
        // with the id quoted in the error text.
        EXPECT_EQ(job.EndPrinting(0), kJobOutputFailed);
        EXPECT_EQ(job.LastErrorText(),
                  QStringLiteral("The output \"%1\" is not offered").arg(QLatin1String(id)));
        EXPECT_TRUE(job.OutputFiles().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(out));
        // Nothing whose name begins with refused may be left, under any extension.
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("refused*")}, QDir::Files).isEmpty());
    }
}

TEST_F(OutputTargetsTest, HtmlSinkWritesTheSmallTable)
{
    const QString path = m_dir.filePath(QStringLiteral("small.htm"));
    SinkRequest request;
    request.file = path;
    request.title = QStringLiteral("A & \"B\"");
    QString error;
    // The sink is made through the registry entry, so its factory is checked together with the
    // writer.
    const auto sink = FindOutputTarget(QStringLiteral("HTML"))->makeSink(request, &error);
    ASSERT_NE(sink, nullptr);
    // WriteSmallTable asserts that each page begins; ASSERT_NO_FATAL_FAILURE stops here if one did
    // not.
    ASSERT_NO_FATAL_FAILURE(WriteSmallTable(*sink));
    ASSERT_TRUE(sink->Finish()) << sink->ErrorText().toStdString();
    EXPECT_EQ(sink->WrittenFiles(), QStringList{path});
    // The header once, texts escaped, each kind of row marked; the page's
    // head and line ends are the lists' pages' (the page writer is theirs).
    EXPECT_EQ(
        ReadAll(path).toStdString(),
        std::string(
            "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
            "<title>A &amp; &quot;B&quot;</title>\r\n"
            "<style>body{font-family:sans-serif}table{border-collapse:collapse}td,th{padding:2px 6px;"
            "vertical-align:top}th{text-align:left;background:#ccf}.group td{font-weight:bold;"
            "padding-top:8px}.footer td{font-weight:bold;border-top:1px solid #000}.record{border:1px "
            "solid #999;margin:8px;padding:8px}</style>\r\n</head>\r\n<body>\r\n"
            "<h1>Notes &amp; &lt;co&gt;</h1>\r\n"
            "<h3>Second line</h3>\r\n"
            "<table>\r\n"
            "<tr><th style=\"width:40mm;text-align:left\">Country</th><th style=\"width:23mm;"
            "text-align:right\">Value</th><th style=\"width:30mm;text-align:center\">Issued</th></tr>\r\n"
            "<tr class=\"group\"><td style=\"width:40mm;text-align:left\">C\xC3\xB4te d'Ivoire</td>"
            "</tr>\r\n"
            "<tr><td style=\"width:40mm;text-align:left\">&lt;b&gt;x&lt;/b&gt;</td><td style=\"width:23mm;"
            "text-align:right\">12.50</td><td style=\"width:30mm;text-align:center\">2/3/01</td></tr>\r\n"
            "<tr><td style=\"width:40mm;text-align:left\">Canada</td><td style=\"width:23mm;"
            "text-align:right;font-weight:bold\">3</td><td style=\"width:30mm;text-align:center\"></td>"
            "</tr>\r\n"
            "<tr class=\"footer\"><td style=\"width:40mm;text-align:left\">Total</td><td style=\""
            "width:23mm;text-align:right\">15.50</td></tr>\r\n"
            "</table>\r\n"
            "</body>\r\n</html>\r\n"));
}

TEST_F(OutputTargetsTest, WorkbookSinkWritesTheSmallTable)
{
    const QString path = m_dir.filePath(QStringLiteral("small.xlsx"));
    SinkRequest request;
    request.file = path;
    request.title = QStringLiteral("Notes: a/b");
    QString error;
    const auto sink = FindOutputTarget(QStringLiteral("XLS"))->makeSink(request, &error);
    ASSERT_NE(sink, nullptr);
    ASSERT_NO_FATAL_FAILURE(WriteSmallTable(*sink));
    ASSERT_TRUE(sink->Finish()) << sink->ErrorText().toStdString();
    EXPECT_EQ(sink->WrittenFiles(), QStringList{path});
    // Each cell as kind:value, bold marked "!", with the date's number
    // format, the column widths and the sheet's name. The sheet is named and
    // the date shown as the lists' workbooks have them (the writer is theirs).
    QProcess py;
    // Reads the workbook back with openpyxl in a Python process: the sheet title, the widths of
    // columns A to C, then each row's cells as type:value, with '!' when bold and '@format' for
    // dates; empty cells print as nothing.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral(
                  "import openpyxl,sys\n"
                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                  "print(ws.title)\n"
                  "print(','.join('%s=%.2f' % (k, ws.column_dimensions[k].width) for k in 'ABC'))\n"
                  "for r in ws.iter_rows():\n"
                  "  print('|'.join('' if c.value is None else (type(c.value).__name__+':'+str(c.value)"
                  "+('!' if c.font.b else '')+('@'+c.number_format if c.is_date else '')) for c in r))\n"),
              path});
    // A process that fails to start, or runs past sixty seconds, fails the test here.
    ASSERT_TRUE(py.waitForFinished(60000));
    const QString out = QString::fromUtf8(py.readAllStandardOutput());
    // A missing module or unreadable workbook gives a nonzero exit, and its error output is shown.
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // The two free texts, a blank row, the header once, then group, data and footer rows; the
    // title's colon and slash come out as underscores in the sheet name.
    EXPECT_EQ(out.toStdString(),
              std::string("Notes_ a_b\n"
                          "A=18.14,B=10.71,C=13.71\n"
                          "str:Notes & <co>||\n"
                          "str:Second line!||\n"
                          "||\n"
                          "str:Country!|str:Value!|str:Issued!\n"
                          "str:C\xC3\xB4te d'Ivoire!||\n"
                          "str:<b>x</b>|float:12.5|datetime:2001-02-03 00:00:00@mmm dd yyyy\n"
                          "str:Canada|int:3!|\n"
                          "str:Total!|float:15.5!|\n"));
}
