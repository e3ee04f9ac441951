// The lists' exports offer the file types the report engine's outputs
// name (platform/output/filetypes.h): the HTML export's chooser asks with
// the HTML type's filter and extension, the collections export with the
// workbook's, and a file named without the type's extension gets it.
#include "collection/lists/exporthtmldlg.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionexport.h"
#include "platform/output/filetypes.h"
#include "platform/output/workbookwriter.h"
#include "platform/ui/scriptedprompts.h"
#include "test_listview_fixture.h"
#include "tests/platform/output/processlocale.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

using namespace listtest;

namespace {

QString Text(const char* s)
{
    return QString::fromUtf8(s);
}

TEST_F(ListFixture, HtmlExportAsksWithTheSharedHtmlFileType)
{
    // The export folder is made under the fixture's home before any dialog points at it.
    const QString folder = QDir(home().home()).filePath(QStringLiteral("Exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The scripted prompts answer the save-file question with chosen.html and record every
    // question they are asked.
    ScopedScriptedPrompts prompts;
    prompts.AnswerSaveFile(QDir(folder).filePath(QStringLiteral("chosen.html")));
    CExportHTMLDlg dlg(theSession().Context(), CCoinCollObject::kKindCollection, QString());
    // A path that ends in a slash names only a folder, so accept() has to ask for the file; the
    // test expects exactly one question, whose filter and default extension come from the shared
    // HTML type.
    dlg.GetPathEdit()->setText(folder + u'/');
    dlg.accept();
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_EQ(prompts.Questions()[0].file.filter, Text(output::kHtmlFile.filter));
    EXPECT_EQ(prompts.Questions()[0].file.defaultExt, Text(output::kHtmlFile.ext));

    // A name typed without the extension gets the type's.
    CExportHTMLDlg typed(theSession().Context(), CCoinCollObject::kKindCollection, QString());
    // A second dialog is given a name with no extension; GetPathName adds a dot and the HTML
    // type's extension, so folder/list becomes folder/list.<ext>.
    typed.GetPathEdit()->setText(QDir(folder).filePath(QStringLiteral("list")));
    EXPECT_EQ(typed.GetPathName(),
              QDir(folder).filePath(QStringLiteral("list.")) + Text(output::kHtmlFile.ext));
}

TEST_F(ListFixture, CollectionsExportOffersTheSharedWorkbookFileType)
{
    // The collections export's chooser filter must end with the workbook type's filter.
    EXPECT_TRUE(CollectionExportFilter().endsWith(Text(output::kWorkbookFile.filter)))
        << CollectionExportFilter().toStdString();
    // A workbook asked for as .xls is written under the type's extension.
    const QString asked = QDir(home().dataDir()).filePath(QStringLiteral("notes.xls"));
    // The path asks for notes.xls, and the export is expected to write notes.<workbook ext>
    // instead, leaving no .xls file behind.
    CollectionExport choice;
    choice.path = asked;
    choice.collections = {{1, QStringLiteral("My Collection")}};
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, choice, {}));
    EXPECT_FALSE(QFileInfo::exists(asked));
    EXPECT_TRUE(QFileInfo::exists(QDir(home().dataDir()).filePath(QStringLiteral("notes.")) +
                                  Text(output::kWorkbookFile.ext)));
}

// The list's workbook cells keep their kinds and looks: a plain header, money
// as "#,##0.00", a date as "mmm dd yyyy", a count as a number, text as text.
TEST_F(ListFixture, CollectionsWorkbookKeepsKindsAndLooks)
{
    // Row 5 gets a count, a money amount and a #-delimited date, so that each kind of cell can be
    // checked in the written workbook.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = 4, [Amount Paid] = 12.5, "
                            "[Date Purchased] = #2001-02-03# WHERE [ID] = 5")));
    const QString path = QDir(home().dataDir()).filePath(QStringLiteral("kinds.xlsx"));
    CollectionExport choice;
    choice.path = path;
    choice.collections = {{1, QStringLiteral("My Collection")}};
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, choice, {}));
    // An external python3 run with openpyxl opens the workbook. It prints the sheet title and
    // whether any header cell is bold. Then, for the row whose ID is 5, it prints each named
    // column's Python type, value and number format.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys\n"
                             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "rows=list(ws.iter_rows())\n"
                             "head=[c.value for c in rows[0]]\n"
                             "print(ws.title, any(c.font.b for c in rows[0]))\n"
                             "for r in rows[1:]:\n"
                             "  if r[head.index('ID')].value != 5: continue\n"
                             "  for name in ('Quantity','Amount Paid','Date Purchased','Country'):\n"
                             "    c=r[head.index(name)]\n"
                             "    print(name, type(c.value).__name__, c.value, c.number_format, sep='|')\n"),
              path});
    // The script may take up to sixty seconds; a nonzero exit code reports the script's stderr.
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // The expected lines are: a plain header, the count as an int, money as a float with the
    // grouped two-decimal format, and the date as a datetime with the month-name format. The
    // country text is compared as UTF-8 bytes.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).toStdString(),
              std::string("My Collection False\n"
                          "Quantity|int|4|General\n"
                          "Amount Paid|float|12.5|#,##0.00\n"
                          "Date Purchased|datetime|2001-02-03 00:00:00|mmm dd yyyy\n"
                          "Country|str|C\xC3\xB4te d'Ivoire|General\n"));
}

// File > Export... to a workbook under a German or French user's locale
// (the C library's decimal comma): openpyxl, run in that locale, reads the
// money, the count and the date as stored.
TEST_F(ListFixture, CollectionsWorkbookKeepsItsNumbersUnderAUsersLocale)
{
    // 2500.75 has both a thousands place and a fraction, so either would show in the repr if a
    // decimal comma altered it.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = 4, [Amount Paid] = 2500.75, "
                            "[Date Purchased] = #2023-12-24# WHERE [ID] = 5")));
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        // The process locale holds only for this pass of the loop; IsSet is false when the locale
        // is not installed.
        const ScopedProcessLocale locale(name);
        ASSERT_TRUE(locale.IsSet()) << name << " is not installed: tools/setup.sh test generates it";
        const QString path =
            QDir(home().dataDir()).filePath(QStringLiteral("%1.xlsx").arg(QLatin1String(name)));
        CollectionExport choice;
        choice.path = path;
        choice.collections = {{1, QStringLiteral("My Collection")}};
        ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, choice, {}));
        std::string read;
        // The reader runs under the same locale, and repr prints the stored value exactly, so
        // 2500.75 must come back as written.
        ASSERT_NO_FATAL_FAILURE(
            RunPythonInLocale(name,
                              QStringLiteral("import openpyxl,sys\n"
                                             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                             "rows=list(ws.iter_rows())\n"
                                             "head=[c.value for c in rows[0]]\n"
                                             "for r in rows[1:]:\n"
                                             "  if r[head.index('ID')].value != 5: continue\n"
                                             "  for name in ('Quantity','Amount Paid','Date Purchased'):\n"
                                             "    print(name, repr(r[head.index(name)].value), sep='|')\n"),
                              path, read));
        EXPECT_EQ(read, std::string("Quantity|4\n"
                                    "Amount Paid|2500.75\n"
                                    "Date Purchased|datetime.datetime(2023, 12, 24, 0, 0)\n"));
    }
}

TEST(WorkbookSheetNames, AreNamesExcelAccepts)
{
    const struct
    {
        const char* label;
        const char* name;
    } cases[] = {
        {"My Collection", "My Collection"},
        {"a/b:c[d]*?\\", "a_b_c_d____"},
        {"   ", "Sheet"},
        {"  padded  ", "padded"},
        {"A name much longer than thirty-one characters", "A name much longer than thirty-"},
        {"my collection", "my collection (2)"},
        {"MY COLLECTION", "MY COLLECTION (3)"},
        {"A name much longer than thirty-one characters again", "A name much longer than thi (2)"},
    };
    // The list used gathers every name handed out. A later name that matches an earlier one
    // case-insensitively gets a " (n)" suffix; "my collection" becomes (2), then "MY COLLECTION"
    // becomes (3). A long name keeps 27 characters so that " (2)" still fits in 31.
    QStringList used;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = output::CWorkbookWriter::SheetName(Text(c.label), used);
        EXPECT_EQ(name.toStdString(), std::string(c.name));
        EXPECT_LE(name.size(), 31);
    }
    // Each of the eight calls adds one name to used.
    EXPECT_EQ(used.size(), qsizetype(std::size(cases)));
}

} // namespace
