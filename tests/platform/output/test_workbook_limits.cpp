// Excel's limits lose nothing: rows past a sheet's last continue on a sheet
// of their own under the header again, a text longer than a cell holds
// continues in the cells at the end of its row, and a cell that cannot be
// written at all fails the close, naming it, with no file left.
#include "platform/output/workbookwriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using output::CWorkbookWriter;

namespace {

// What the script prints reading the workbook at path with openpyxl.
std::string ReadBack(const QString& path, const QString& script, const QStringList& more = {})
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script, path} + more);
    if (!py.waitForFinished(600000))
        return "python did not finish";
    if (py.exitCode() != 0)
        return py.readAllStandardError().toStdString();
    return py.readAllStandardOutput().trimmed().toStdString();
}

class WorkbookLimits : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

TEST_F(WorkbookLimits, RowsPastASheetsLastContinueOnASheetUnderTheHeaderAgain)
{
    const QString path = Path("rows.xlsx");
    CWorkbookWriter book(path);
    ASSERT_TRUE(book.AddSheet(QStringLiteral("Notes")));
    book.SetColumnWidth(1, 30);
    book.SetHeaderRow(0);
    book.Text(0, 0, QStringLiteral("ID"), CWorkbookWriter::Look::Bold);
    book.Text(0, 1, QStringLiteral("Name"), CWorkbookWriter::Look::Bold);
    // The header and 1,048,577 rows: two past the sheet's last.
    const int last = CWorkbookWriter::kMaxRows + 1;
    for (int r = 1; r <= last; ++r) {
        book.Number(r, 0, r);
        if (r >= last - 1)
            book.Text(r, 1, r == last ? QStringLiteral("last") : QStringLiteral("last but one"));
    }
    ASSERT_TRUE(book.Close()) << book.ErrorText().toStdString();

    // The first sheet's last row is read from its part of the file: openpyxl
    // would parse every row before it.
    const QString script = QStringLiteral(
        "import openpyxl,re,sys,zipfile\n"
        "wb=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
        "print(wb.sheetnames, wb.worksheets[0].max_row)\n"
        "for r in wb.worksheets[1].iter_rows():\n"
        "  print([c.value for c in r], [c.font.b for c in r])\n"
        "parts=zipfile.ZipFile(sys.argv[1])\n"
        "one=parts.read('xl/worksheets/sheet1.xml').decode()\n"
        "print(re.findall(r'<row r=\"(\\d+)\"',one)[-1], re.findall(r'<v>(\\d+)</v>',one)[-1])\n"
        "two=parts.read('xl/worksheets/sheet2.xml').decode()\n"
        "print(re.findall(r'<col [^>]*width=\"([^\"]+)\"',two))\n");
    EXPECT_EQ(ReadBack(path, script), std::string("['Notes', 'Notes (continued)'] 1048576\n"
                                                  "['ID', 'Name'] [True, True]\n"
                                                  "[1048576, 'last but one'] [False, False]\n"
                                                  "[1048577, 'last'] [False, False]\n"
                                                  "1048576 1048575\n"
                                                  "['30.7109375']"));
}

TEST_F(WorkbookLimits, ATextLongerThanACellHoldsContinuesAtTheEndOfItsRow)
{
    const int max = CWorkbookWriter::kMaxCellText;
    // The first text's cut falls inside a character of two UTF-16 units:
    // the character goes whole into the next cell.
    const QString first = QString(max - 1, u'a') + QStringLiteral("\U0001F4B5") + QString(max + 5, u'b');
    const QString second = QString(max + 1, u'c');
    const QString path = Path("long.xlsx");
    CWorkbookWriter book(path);
    ASSERT_TRUE(book.AddSheet(QStringLiteral("Notes")));
    book.SetHeaderRow(0);
    for (int c = 0; c < 3; ++c)
        book.Text(0, c, QStringLiteral("H%1").arg(c));
    book.Text(1, 0, first);
    book.Text(1, 1, QStringLiteral("short"));
    book.Text(1, 2, second);
    book.Number(2, 0, 7);
    ASSERT_TRUE(book.Close()) << book.ErrorText().toStdString();
    EXPECT_EQ(book.ContinuedTexts().join(u' ').toStdString(), "Notes!A2 Notes!C2");

    // Each cell's length in characters, then whether the pieces rebuild the texts.
    EXPECT_EQ(ReadBack(path,
                       QStringLiteral("import openpyxl,sys\n"
                                      "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                      "rows=list(ws.iter_rows(values_only=True))\n"
                                      "print([len(v) if isinstance(v,str) else v for v in rows[1]])\n"
                                      "print(rows[2])\n"
                                      "r=rows[1]\n"
                                      "print(r[0]+r[3]+r[4]==sys.argv[2], r[2]+r[5]==sys.argv[3])\n"),
                       {first, second}),
              std::string("[32766, 5, 32767, 32766, 7, 1]\n"
                          "(7, None, None, None, None, None)\n"
                          "True True"));
}

TEST_F(WorkbookLimits, ACellThatCannotBeWrittenFailsTheCloseNamingIt)
{
    const struct
    {
        const char* name;
        int row;
        int col;
        const char* cell;
    } kCases[] = {
        {"passed.xlsx", 2, 0, "Notes!A3"},      // a row already passed
        {"wide.xlsx", 9, 16384, "Notes!XFE10"}, // past Excel's last column
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        CWorkbookWriter book(path);
        ASSERT_TRUE(book.AddSheet(QStringLiteral("Notes")));
        book.Text(5, 0, QStringLiteral("kept"));
        book.Text(c.row, c.col, QStringLiteral("lost"));
        book.Text(12, 0, QStringLiteral("after"));
        EXPECT_FALSE(book.Close());
        EXPECT_TRUE(book.ErrorText().startsWith(path)) << book.ErrorText().toStdString();
        EXPECT_TRUE(book.ErrorText().contains(QLatin1String(c.cell))) << book.ErrorText().toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

} // namespace

namespace {

int OpenFiles()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// A workbook let go unwritten (two sheets of rows, one of them continued)
// makes no file and keeps none of the files its rows went to open.
TEST_F(WorkbookLimits, AnAbandonedWorkbookMakesNoFileAndClosesItsRowFiles)
{
    const QString path = Path("abandoned.xlsx");
    const int before = OpenFiles();
    {
        CWorkbookWriter book(path);
        ASSERT_TRUE(book.IsOpen());
        for (const char* sheet : {"First", "Second"}) {
            ASSERT_TRUE(book.AddSheet(QLatin1String(sheet)));
            for (int row = 0; row < 1000; ++row)
                book.Number(row, 0, row);
        }
        EXPECT_GT(OpenFiles(), before);
        book.Abandon();
        EXPECT_FALSE(book.IsOpen());
        EXPECT_EQ(OpenFiles(), before);
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(OpenFiles(), before);
}

} // namespace
