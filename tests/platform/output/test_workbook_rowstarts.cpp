// A workbook written row by row under a user's decimal comma: a row's cells
// go out when the next row starts, under whichever call starts it, so rows
// that begin with a text, a date or a truth value must still read back
// every number in the format's notation.
#include "platform/output/workbookwriter.h"
#include "tests/platform/output/processlocale.h"

#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using output::CWorkbookWriter;

namespace {

TEST(WorkbookRowStarts, RowsBeginningWithATextADateOrATruthKeepTheirNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        const ScopedProcessLocale locale(name);
        ASSERT_TRUE(locale.IsSet()) << name << " is not installed: tools/setup.sh test generates it";
        char probe[32];
        std::snprintf(probe, sizeof probe, "%.2f", 2500.75);
        ASSERT_STREQ(probe, "2500,75") << "the locale's decimal comma is not in effect";

        const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(QLatin1String(name)));
        CWorkbookWriter book(path);
        ASSERT_TRUE(book.IsOpen()) << book.ErrorText().toStdString();
        ASSERT_TRUE(book.AddSheet(QStringLiteral("Rows")));
        // Each row starts with a cell that is not a number; the last one
        // (a text) ends the row of numbers before it.
        book.Text(0, 0, QStringLiteral("Dealer"));
        book.Number(0, 1, 2500.75);
        book.Money(0, 2, 1234.5678);
        book.Date(1, 0, CWorkbookWriter::DateSerial(2023, 12, 24) + 0.5);
        book.Number(1, 1, -0.125);
        book.Money(1, 2, 12.5);
        book.Text(2, 0, QStringLiteral("Customer"));
        book.Number(2, 1, 1.5e-7);
        book.Bool(3, 0, true);
        book.Number(3, 1, 7.25);
        book.Text(4, 0, QStringLiteral("End"));
        ASSERT_TRUE(book.Close()) << book.ErrorText().toStdString();

        std::string read;
        ASSERT_NO_FATAL_FAILURE(
            RunPythonInLocale(name,
                              QStringLiteral("import openpyxl,sys\n"
                                             "ws=openpyxl.load_workbook(sys.argv[1])['Rows']\n"
                                             "for row in ws.iter_rows(min_row=1, max_row=5):\n"
                                             "  print(' '.join(repr(c.value) for c in row))\n"),
                              path, read));
        EXPECT_EQ(read, std::string("'Dealer' 2500.75 1234.5678\n"
                                    "datetime.datetime(2023, 12, 24, 12, 0) -0.125 12.5\n"
                                    "'Customer' 1.5e-07 None\n"
                                    "True 7.25 None\n"
                                    "'End' None None\n"));
    }
}

} // namespace
