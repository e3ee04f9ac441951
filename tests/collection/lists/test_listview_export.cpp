/*
 * Exports collections from the notes list into a file whose type follows the extension. For an
 * .mdb, a table per collection holds its note rows, read back here through the DAO classes. For an
 * .xlsx, a sheet per collection is read back by a Python process using openpyxl. Other extensions
 * get one message and no file. ExportFixture builds paths in the data folder and a choice naming
 * two collections, one with an apostrophe and a semicolon in its name. The other tests cover a
 * table that already exists (rename or cancel) and a collection file altered through sqlite3 to
 * hold a trigger.
 */
#include "data/file/tabledefs.h"
#include "platform/dao/daoexception.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/scriptedprompts.h"
#include "res/defaults.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <sqlite3.h>

using namespace listtest;

namespace {

class ExportFixture : public ListFixture
{
protected:
    // Exported files go into the home's data folder.
    QString ExportPath(const QString& name) { return QDir(home().dataDir()).filePath(name); }

    // The ids of a table in an exported collection file, sorted.
    static QList<qint32> TableIds(const QString& path, const QString& table)
    {
        QList<qint32> ids;
        CDaoDatabase db;
        try {
            db.Open(path, false, true,
                    QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
            CDaoRecordset rs(&db);
            // The name is quoted because the table names tested contain an apostrophe and a
            // semicolon.
            rs.Open(dbOpenSnapshot, QStringLiteral("SELECT [ID] FROM ") + jet::quoteName(table), dbReadOnly);
            while (!rs.IsEOF()) {
                ids.append(rs.GetFieldValue(0).toQVariant().toInt());
                rs.MoveNext();
            }
            rs.Close();
            db.Close();
        } catch (CDaoException* e) {
            QString message;
            e->GetErrorMessage(message);
            e->Delete();
            ADD_FAILURE() << "cannot read " << qPrintable(table) << " of " << qPrintable(path) << ": "
                          << qPrintable(message);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Collections 1 and 2 of the node fixture. The bulk collection 3 is not exported.
    static CCoinListView::ExportChoice Choice(const QString& path)
    {
        CCoinListView::ExportChoice choice;
        choice.path = path;
        choice.collections = {{1, QStringLiteral("My Collection")}, {2, QStringLiteral("O'Brien's; Notes")}};
        return choice;
    }
};

} // namespace

TEST_F(ExportFixture, CollectionFileTargetGetsOneTableOfNotesPerCollection)
{
    const QString path = ExportPath(QStringLiteral("export.mdb"));
    ASSERT_TRUE(view->ExportCollections(Choice(path)));
    ASSERT_TRUE(QFileInfo::exists(path));
    // The notes of collection 1 in the node fixture; the 300 bulk notes sit in collection 3.
    EXPECT_EQ(TableIds(path, QStringLiteral("My Collection")), (QList<qint32>{1, 2, 5, 6}));
    EXPECT_EQ(TableIds(path, QStringLiteral("O'Brien's; Notes")), QList<qint32>{3});
}

TEST_F(ExportFixture, ExistingTableAsksForAnotherNameAndCancelStopsBeforeTheNextCollection)
{
    const QString path = ExportPath(QStringLiteral("twice.mdb"));
    CCoinListView::ExportChoice first;
    first.path = path;
    first.collections = {{1, QStringLiteral("My Collection")}};
    // The first export creates "My Collection" in the file, so the second export meets an existing
    // table.
    ASSERT_TRUE(view->ExportCollections(first));

    // Renamed: the first collection goes in under the name given.
    QStringList asked;
    // The dialog gets the table name by reference, plus the file name. Returning true with a
    // changed name writes the collection under that name. Each ask is recorded as "table|file".
    view->SetTableNameDialog([&asked](QString& table, const QString& file) {
        asked.append(table + QLatin1Char('|') + file);
        table = QStringLiteral("Mine Again");
        return true;
    });
    CCoinListView::ExportChoice again = Choice(path);
    ASSERT_TRUE(view->ExportCollections(again));
    // Only the clashing table is asked about, and the dialog is given the file's name without its
    // folder.
    EXPECT_EQ(asked, QStringList{QStringLiteral("My Collection|twice.mdb")});
    EXPECT_EQ(TableIds(path, QStringLiteral("Mine Again")), (QList<qint32>{1, 2, 5, 6}));
    EXPECT_EQ(TableIds(path, QStringLiteral("O'Brien's; Notes")), QList<qint32>{3});

    // Cancelled: nothing of the second collection is written.
    const QString other = ExportPath(QStringLiteral("cancel.mdb"));
    first.path = other;
    ASSERT_TRUE(view->ExportCollections(first));
    int asks = 0;
    // Returning false cancels the export.
    view->SetTableNameDialog([&asks](QString&, const QString&) {
        ++asks;
        return false;
    });
    // The export fails after one ask, which means the first collection's clash stopped it before
    // the second collection was reached.
    EXPECT_FALSE(view->ExportCollections(Choice(other)));
    EXPECT_EQ(asks, 1);
    // The file is opened directly to show that no table of the second collection was made.
    CDaoDatabase db;
    db.Open(other, false, true, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
    EXPECT_FALSE(HasTable(&db, QStringLiteral("O'Brien's; Notes")));
    db.Close();
}

TEST_F(ExportFixture, WorkbookTargetWritesOneSheetPerCollectionReadBackWithOpenpyxl)
{
    // Note 5 gets a quantity and an amount paid so that its row's values can be checked in the
    // sheet.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = 4, [Amount Paid] = 12.5 WHERE [ID] = 5"));
    const QString path = ExportPath(QStringLiteral("export.xlsx"));
    ASSERT_TRUE(view->ExportCollections(Choice(path)));
    ASSERT_TRUE(QFileInfo::exists(path));

    // For each sheet, the script prints its title, its sorted IDs, and whether the Country and
    // PickNum headers exist. For note 5, it prints quantity, amount paid and country.
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "for ws in wb.worksheets:\n"
        "    rows = list(ws.iter_rows(values_only=True))\n"
        "    head = list(rows[0])\n"
        "    ids = sorted(r[head.index('ID')] for r in rows[1:])\n"
        "    print(ws.title, '|', ','.join(str(i) for i in ids), '|', 'Country' in head, 'PickNum' in head,"
        "          sep='')\n"
        "    for r in rows[1:]:\n"
        "        if r[head.index('ID')] == 5:\n"
        "            print('note5|', r[head.index('Quantity')], '|', r[head.index('Amount Paid')], '|',"
        "                  r[head.index('Country')], sep='')\n");
    QProcess python;
    // Python 3 with openpyxl is expected at /usr/bin/python3; the test waits up to 60 seconds.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(python.waitForFinished(60000));
    // Output is read as UTF-8 so the country's non-ASCII letter compares equal. The trailing
    // newline is trimmed so the split gives exactly the printed lines.
    const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    ASSERT_EQ(python.exitCode(), 0) << qPrintable(QString::fromUtf8(python.readAllStandardError()));
    EXPECT_EQ(out.split(QLatin1Char('\n')), (QStringList{QStringLiteral("My Collection|1,2,5,6|TrueTrue"),
                                                         QStringLiteral("note5|4|12.5|Côte d'Ivoire"),
                                                         QStringLiteral("O'Brien's; Notes|3|TrueTrue")}))
        << qPrintable(out);
}

TEST_F(ExportFixture, OtherFileTypesAreRefusedWithoutWritingAnything)
{
    // The prompts are scripted: the message is answered with IDOK, and Questions records each
    // prompt shown.
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK);
    const QString path = ExportPath(QStringLiteral("export.db"));
    EXPECT_FALSE(view->ExportCollections(Choice(path)));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(prompts.Questions().size(), 1);
}

// A file written before that holds what the program never makes (here a
// trigger that would run when its storage is brought up to date) is not
// written into: one message, the file unchanged.
TEST_F(ExportFixture, AnEarlierFileHoldingATriggerIsNotWrittenInto)
{
    const QString path = ExportPath(QStringLiteral("trapped.mdb"));
    CCoinListView::ExportChoice first;
    first.path = path;
    first.collections = {{1, QStringLiteral("My Collection")}};
    // The export writes an SQLite database, which is why sqlite3 can open the .mdb file below.
    ASSERT_TRUE(view->ExportCollections(first));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // Adds a table and a trigger that deletes from it after any update of the collection
        // table. Setting user_version back to 0 makes this the earlier file that the comment above
        // describes.
        const int rc = sqlite3_exec(db,
                                    "CREATE TABLE Log (Line TEXT); CREATE TRIGGER wipe AFTER UPDATE ON [My "
                                    "Collection] BEGIN DELETE FROM Log; END; PRAGMA user_version = 0",
                                    nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        // The return code is checked only after the handle is closed, so a failed statement does
        // not leave the file open.
        ASSERT_EQ(rc, SQLITE_OK);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes from before the export, compared with the bytes after it.
    const QByteArray before = file.readAll();
    file.close();

    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("Nothing was exported into"));
    CCoinListView::ExportChoice second;
    second.path = path;
    second.collections = {{2, QStringLiteral("O'Brien's; Notes")}};
    EXPECT_FALSE(view->ExportCollections(second));
    ASSERT_EQ(prompts.Questions().size(), 1);
    // The message names the file by its native path, and the trigger by its name in quotes.
    EXPECT_EQ(prompts.Questions()[0].text,
              QStringLiteral("Nothing was exported into %1. It holds a trigger \"wipe\".")
                  .arg(QDir::toNativeSeparators(path)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The refused export left the file byte for byte as it was.
    EXPECT_EQ(file.readAll(), before);
}
