// The shared file writers: an HTML page written out a slice at a time is the
// page built whole; a workbook written row by row reads back as one kept in
// memory; a close on a worker is awaited, and a cancelled one leaves no file;
// a workbook's numbers keep the format's notation under a user's locale.
#include "platform/output/htmlpage.h"
#include "platform/output/workbookwriter.h"
#include "tests/platform/output/processlocale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using output::CHtmlPage;
using output::CWorkbookWriter;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of markup for a page: plain, escaped, accented, and characters
// outside the basic plane (two UTF-16 units each), long enough for rows
// lines to cross several slices.
void FillPage(CHtmlPage& page, int rows)
{
    for (int i = 0; i < rows; ++i) {
        page.Append(QStringLiteral("<tr>"));
        page.Line(QStringLiteral("<td>") + CHtmlPage::Escape(QStringLiteral("Banque <de> France & Cie")) +
                  QStringLiteral("</td><td>%1 Złoty \U0001F4B5 \u00E9</td></tr>").arg(i));
    }
}

// The cells of every sheet, as openpyxl reads them: "sheet!A1=type:value".
QStringList Cells(const QString& xlsx)
{
    QProcess py;
    py.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import openpyxl,sys\n"
                        "wb=openpyxl.load_workbook(sys.argv[1])\n"
                        "for ws in wb.worksheets:\n"
                        "  for row in ws.iter_rows():\n"
                        "    for c in row:\n"
                        "      if c.value is not None:\n"
                        "        print('%s!%s=%s:%s:%s:%s'%(ws.title,c.coordinate,type(c.value).__name__,"
                        "c.value,c.font.b,c.number_format))\n"),
         xlsx});
    if (!py.waitForFinished(120000))
        return {QStringLiteral("python did not finish")};
    QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (py.exitCode() != 0)
        lines << QString::fromUtf8(py.readAllStandardError());
    return lines;
}

// Two sheets of every kind of cell, rows in order.
void FillBook(CWorkbookWriter& book, int rows)
{
    using Look = CWorkbookWriter::Look;
    for (const char* label : {"Notes: all", "Notes: all"}) {
        ASSERT_TRUE(book.AddSheet(QLatin1String(label)));
        book.SetColumnWidth(0, 20);
        book.Text(0, 0, QStringLiteral("Country"), Look::Bold);
        book.Text(0, 1, QStringLiteral("Value"), Look::Bold);
        for (int r = 1; r <= rows; ++r) {
            book.Text(r, 0, QStringLiteral("Côte d'Ivoire %1").arg(r % 7));
            book.Number(r, 1, r * 1.5);
            book.Money(r, 2, r / 4.0);
            book.Bool(r, 3, r % 2 == 0);
            book.Date(r, 4, CWorkbookWriter::DateSerial(1990 + r % 30, 1 + r % 12, 1 + r % 28));
            book.Number(r, 5, r, Look::Bold);
        }
    }
}

class OutputFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(OutputFiles, APageWrittenAsItGrowsIsThePageBuiltWhole)
{
    // No row, fewer rows than a slice, and many slices.
    for (const int rows : {0, 3, 20000}) {
        SCOPED_TRACE(rows);
        CHtmlPage whole(QStringLiteral("Notes & <more>"), QStringLiteral("td{padding:2px}"));
        FillPage(whole, rows);
        CHtmlPage streamed(QStringLiteral("Notes & <more>"), QStringLiteral("td{padding:2px}"));
        QString error;
        ASSERT_TRUE(streamed.Open(Path("streamed.htm"), &error)) << error.toStdString();
        FillPage(streamed, rows);
        if (rows > 10000) {
            EXPECT_GT(QFileInfo(Path("streamed.htm")).size(), 0) << "nothing written before the end";
        }
        ASSERT_TRUE(streamed.Commit(&error)) << error.toStdString();
        const QByteArray expected = whole.Finished().toUtf8();
        const QByteArray written = ReadAll(Path("streamed.htm"));
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
        EXPECT_TRUE(written.endsWith("</body>\r\n</html>\r\n"));
    }
}

// Each piece reaches the file as the UTF-8 of its text (escaped by Qt's own
// escaping where asked): characters outside the basic plane whole, a lone
// surrogate as toUtf8 writes it, a piece longer than a slice at once.
TEST_F(OutputFiles, EachPieceIsWrittenAsTheUtf8OfItsText)
{
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDCB5));
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("<a href=\"x\">&amp; 'y'</a>"),
        QStringLiteral("Z\u0142oty \u00E9<\u00E9> \u20AC"),
        QStringLiteral("\U0001F4B5\U0001F4B5&\U0001F4B5"),
        QString(high) + QStringLiteral("a<"),
        QStringLiteral(">") + QString(low) + QString(high),
        QStringLiteral("\u0080\u07FF\u0800\uFFFF"),
        QString(300000, QChar(u'\u00E9')) + QStringLiteral("&") + QString(100000, QChar(u'x')),
    };
    // The page's head and end as an empty page has them.
    {
        CHtmlPage empty(QStringLiteral("t"));
        ASSERT_TRUE(empty.Open(Path("empty.htm"), nullptr));
        ASSERT_TRUE(empty.Commit(nullptr));
    }
    const QByteArray emptyPage = ReadAll(Path("empty.htm"));
    const QByteArray end = "</body>\r\n</html>\r\n";
    ASSERT_TRUE(emptyPage.endsWith(end));
    const QByteArray head = emptyPage.chopped(end.size());
    enum class Piece { Markup, Escaped, Line };
    for (const QString& text : texts) {
        for (const Piece piece : {Piece::Markup, Piece::Escaped, Piece::Line}) {
            SCOPED_TRACE(text.left(12).toStdString() + " " + std::to_string(int(piece)));
            CHtmlPage page(QStringLiteral("t"));
            ASSERT_TRUE(page.OpenWhole(Path("piece.htm"), nullptr));
            QByteArray expected;
            switch (piece) {
            case Piece::Markup:
                page.Append(text);
                expected = text.toUtf8();
                break;
            case Piece::Escaped:
                page.AppendEscaped(text);
                expected = text.toHtmlEscaped().toUtf8();
                break;
            case Piece::Line:
                page.Line(text);
                expected = text.toUtf8() + "\r\n";
                break;
            }
            ASSERT_TRUE(page.Commit(nullptr));
            EXPECT_TRUE(ReadAll(Path("piece.htm")) == head + expected + end);
        }
    }
}

// Text appended escaped reads as the same text escaped whole, appended to
// what the target held.
TEST(HtmlEscaping, AppendedTextIsEscapedAfterWhatTheTargetHeld)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "<td>"},
        {"plain", "<td>plain"},
        {"Banque <de> France & Cie", "<td>Banque &lt;de&gt; France &amp; Cie"},
        {"\"quoted\" 'once'", "<td>&quot;quoted&quot; 'once'"},
        {"&&<<>>", "<td>&amp;&amp;&lt;&lt;&gt;&gt;"},
        {"<", "<td>&lt;"},
        {"Z\u0142oty \U0001F4B5 & \u00E9>", "<td>Z\u0142oty \U0001F4B5 &amp; \u00E9&gt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString target = QStringLiteral("<td>");
        CHtmlPage::AppendEscapedText(target, QString::fromUtf8(c.text));
        EXPECT_EQ(target, QString::fromUtf8(c.expected));
    }
}

TEST_F(OutputFiles, ADiscardedPageLeavesNoFileAndAnUnwritablePathIsRefused)
{
    {
        CHtmlPage page(QStringLiteral("t"));
        ASSERT_TRUE(page.Open(Path("gone.htm"), nullptr));
        FillPage(page, 20000);
        ASSERT_TRUE(QFile::exists(Path("gone.htm")));
        page.Discard();
        EXPECT_FALSE(QFile::exists(Path("gone.htm")));
    }
    {
        // Dropped unfinished: the same.
        CHtmlPage page(QStringLiteral("t"));
        ASSERT_TRUE(page.Open(Path("dropped.htm"), nullptr));
        FillPage(page, 10);
    }
    EXPECT_FALSE(QFile::exists(Path("dropped.htm")));
    CHtmlPage page(QStringLiteral("t"));
    QString error;
    EXPECT_FALSE(page.Open(Path("no/such/folder/page.htm"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(page.Commit(&error));
}

TEST_F(OutputFiles, AWorkbookWrittenRowByRowReadsBackAsOneKeptInMemory)
{
    CWorkbookWriter memory(Path("memory.xlsx"), CWorkbookWriter::Rows::AnyOrder);
    FillBook(memory, 300);
    ASSERT_TRUE(memory.Close()) << memory.ErrorText().toStdString();
    CWorkbookWriter rows(Path("rows.xlsx"));
    FillBook(rows, 300);
    int turns = 0;
    // On a worker, the window turning.
    ASSERT_EQ(rows.Close([&] { return ++turns > 0; }), CWorkbookWriter::Closed::Written);
    EXPECT_GE(turns, 1);
    const QStringList expected = Cells(Path("memory.xlsx"));
    ASSERT_EQ(expected.size(), 2 * (2 + 300 * 6)) << expected.join(u'\n').left(2000).toStdString();
    EXPECT_TRUE(expected.contains(QStringLiteral("Notes_ all (2)!A1=str:Country:True:General")));
    EXPECT_TRUE(
        expected.contains(QStringLiteral("Notes_ all!E3=datetime:1992-03-03 00:00:00:None:mmm dd yyyy")) ||
        expected.contains(QStringLiteral("Notes_ all!E3=datetime:1992-03-03 00:00:00:False:mmm dd yyyy")))
        << expected.mid(0, 20).join(u'\n').toStdString();
    EXPECT_EQ(Cells(Path("rows.xlsx")), expected);
}

TEST_F(OutputFiles, ACancelledCloseIsAwaitedAndLeavesNoFile)
{
    // Large enough that the pack is still running when the cancel comes.
    const QString path = Path("cancelled.xlsx");
    CWorkbookWriter book(path);
    FillBook(book, 20000);
    int turns = 0;
    EXPECT_EQ(book.Close([&] {
        ++turns;
        return false;
    }),
              CWorkbookWriter::Closed::Cancelled);
    EXPECT_EQ(turns, 1) << "turned again after the cancel";
    EXPECT_TRUE(book.ErrorText().isEmpty());
    // The worker had finished before the file went: nothing comes back.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(book.IsOpen());
}

TEST_F(OutputFiles, ACloseThatCannotWriteSaysWhy)
{
    CWorkbookWriter book(Path("no/such/folder/book.xlsx"));
    if (book.IsOpen()) {
        FillBook(book, 2);
        EXPECT_EQ(book.Close([] { return true; }), CWorkbookWriter::Closed::Failed);
    }
    EXPECT_FALSE(book.ErrorText().isEmpty());
    EXPECT_FALSE(QFile::exists(Path("no/such/folder/book.xlsx")));
}

// The cause is the system's, not the library's guess: a folder that is not
// there, or a name taken by a folder, each said as such. Both closes, on the
// caller's thread and on a worker.
TEST_F(OutputFiles, AWorkbookThatCannotBeWrittenNamesTheSystemsCause)
{
    ASSERT_TRUE(QDir().mkpath(Path("taken.xlsx")));
    const struct
    {
        const char* name;
        int cause;
        bool worker;
    } kCases[] = {
        {"no/such/folder/book.xlsx", ENOENT, false},
        {"no/such/folder/book.xlsx", ENOENT, true},
        {"taken.xlsx", EISDIR, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CWorkbookWriter book(Path(c.name));
        if (book.IsOpen()) {
            FillBook(book, 2);
            if (c.worker)
                EXPECT_EQ(book.Close([] { return true; }), CWorkbookWriter::Closed::Failed);
            else
                EXPECT_FALSE(book.Close());
        }
        const QString text = book.ErrorText();
        EXPECT_TRUE(text.startsWith(Path(c.name))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(c.cause)))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Usually"))) << text.toStdString();
    }
}

// A workbook's numbers are written in the format's notation whatever the
// user's locale says: under a German or French LC_NUMERIC, where the C
// library writes 2500,75, the cells, the date and the column width read
// back as written, in either order of rows and with the close on a worker.
TEST_F(OutputFiles, AWorkbookKeepsItsNumbersUnderAUsersDecimalComma)
{
    using Look = CWorkbookWriter::Look;
    enum class Close { InOrder, AnyOrder, AnyOrderOnAWorker };
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        const ScopedProcessLocale locale(name);
        ASSERT_TRUE(locale.IsSet()) << name << " is not installed: tools/setup.sh test generates it";
        char probe[32];
        std::snprintf(probe, sizeof probe, "%.2f", 2500.75);
        ASSERT_STREQ(probe, "2500,75") << "the locale's decimal comma is not in effect";
        for (const Close close : {Close::InOrder, Close::AnyOrder, Close::AnyOrderOnAWorker}) {
            SCOPED_TRACE(int(close));
            const QString path =
                m_dir.filePath(QStringLiteral("%1-%2.xlsx").arg(QLatin1String(name)).arg(int(close)));
            CWorkbookWriter book(path, close == Close::InOrder ? CWorkbookWriter::Rows::InOrder
                                                               : CWorkbookWriter::Rows::AnyOrder);
            ASSERT_TRUE(book.AddSheet(QStringLiteral("Amounts")));
            book.SetColumnWidth(0, 20.5);
            book.Number(0, 0, 2500.75);
            book.Money(0, 1, 1234.5678);
            book.Number(0, 2, -0.125, Look::Bold);
            book.Date(0, 3, CWorkbookWriter::DateSerial(2023, 12, 24) + 0.5);
            book.Number(1, 0, 1.5e-7);
            book.Money(1, 1, 922337203685477.5);
            if (close == Close::AnyOrderOnAWorker)
                ASSERT_EQ(book.Close([] { return true; }), CWorkbookWriter::Closed::Written);
            else
                ASSERT_TRUE(book.Close()) << book.ErrorText().toStdString();

            // Read back by openpyxl in the same locale.
            std::string read;
            ASSERT_NO_FATAL_FAILURE(
                RunPythonInLocale(name,
                                  QStringLiteral("import openpyxl,sys\n"
                                                 "ws=openpyxl.load_workbook(sys.argv[1])['Amounts']\n"
                                                 "for a in ('A1','B1','C1','D1','A2','B2'):\n"
                                                 "  print(a, repr(ws[a].value))\n"
                                                 "print('width', ws.column_dimensions['A'].width)\n"),
                                  path, read));
            EXPECT_EQ(read, std::string("A1 2500.75\n"
                                        "B1 1234.5678\n"
                                        "C1 -0.125\n"
                                        "D1 datetime.datetime(2023, 12, 24, 12, 0)\n"
                                        "A2 1.5e-07\n"
                                        "B2 922337203685477.5\n"
                                        "width 21.28515625\n"));
        }
    }
}
