// An imported file is refused whole, with nothing written, when it holds a
// schema object the program never makes or a key the open file cannot hold;
// files the program made, of any storage, still import.
#include "data/pictures/notepicturename.h"
#include "import_fixture.h"
#include "support/boundedchild.h"
#include "tests/data/import/crafted_files.h"

#include <QFile>
#include <string>
#include <sys/stat.h>

using namespace importtest;

namespace {

// Fixture that adds two helpers to ImportTest: Raw changes the other file (m_otherPath) from
// outside the program, and Refusal runs the import into the open file (m_path).
class ImportUntrustedTest : public ImportTest
{
protected:
    // Runs a script on the other file outside the program, as another tool
    // could (with the program's text collation, which its tables name).
    void Raw(const char* sql) { testsupport::RunScriptOutside(m_otherPath, sql); }
    // What the import refused with; empty when it imported.
    std::string Refusal()
    {
        // The open file is read before every import so that, when the import is refused, a refusal
        // that changed the file is caught; after a successful import the snapshot goes unused.
        const QStringList before = FileContent(m_path);
        try {
            // Only ImportRefused is caught here, so any other exception leaves this helper and
            // fails the test as an error rather than being read as a refusal.
            Import();
        } catch (const import::ImportRefused& e) {
            // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions
            // returning void; the refusal text is still returned when this check fails.
            EXPECT_EQ(FileContent(m_path), before) << "a refused import wrote nothing";
            return e.what();
        }
        // Callers take the empty string to mean that the file imported.
        return std::string();
    }
};

// One row of kKeyCases: a script that adds a single row to the other file, and what the import
// must then say.
struct KeyCase
{
    // Handed to SCOPED_TRACE so a failure names its case, since the generated test names only
    // carry an index.
    const char* what;
    const char* sql;     // run on the other file before the import
    const char* refusal; // part of the refusal; empty: imported
};

// Parameterised form of the fixture; each instance gets one KeyCase from kKeyCases through
// GetParam.
class ImportKeysTest : public ImportUntrustedTest, public ::testing::WithParamInterface<KeyCase>
{
};

// Each case runs its script, then imports; the file must either import untouched or be refused
// naming the column and table.
TEST_P(ImportKeysTest, KeysTheOpenFileCannotHoldRefuseTheFile)
{
    const KeyCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // ASSERT_NO_FATAL_FAILURE ends the case if the script itself failed, so a broken setup is not
    // taken for an accepted import.
    ASSERT_NO_FATAL_FAILURE(Raw(c.sql));
    const std::string refusal = Refusal();
    // An empty refusal field marks a row that must import, for example TypeID 2147483647 or 0, the
    // two ends of the allowed range.
    if (*c.refusal == '\0') {
        EXPECT_EQ(refusal, std::string());
    } else {
        // The refusal must name the offending column and table.
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        // Every refused case also carries the shared range sentence; 2147483648 is 2^31, one past
        // the top of the range, so it fails where 2147483647 passes.
        EXPECT_NE(refusal.find("not a whole number from 0 to 2147483647"), std::string::npos) << refusal;
    }
}

// Keys at and around the 32-bit bounds, in text and fractional form, in several tables; 4304067297
// − 4294967296 = 9100001, the type key the price row case also uses, so a key cut to 32 bits would
// land on an existing type and the test demands a refusal instead.
const KeyCase kKeyCases[] = {
    {"a note's type at the largest key",
     "INSERT INTO [My Collection] (ID, Quantity, CollectionId, TypeID) VALUES (20, 1, 1, 2147483647)", ""},
    {"a note's type one past the largest key",
     "INSERT INTO [My Collection] (ID, Quantity, CollectionId, TypeID) VALUES (20, 1, 1, 2147483648)",
     "the column \"TypeID\" of its table \"My Collection\""},
    {"a note's type that wraps to a type of the open file",
     "INSERT INTO [My Collection] (ID, Quantity, CollectionId, TypeID) VALUES (20, 1, 1, 4304067297)",
     "the column \"TypeID\" of its table \"My Collection\""},
    {"a user type past the largest key",
     "INSERT INTO [Types] (TypeID, Description) VALUES (3000000000, 'Far')",
     "the column \"TypeID\" of its table \"Types\""},
    {"a note's type of zero",
     "INSERT INTO [My Collection] (ID, Quantity, CollectionId, TypeID) VALUES (20, 1, 1, 0)", ""},
    {"a negative type",
     "INSERT INTO [My Collection] (ID, Quantity, CollectionId, TypeID) VALUES (20, 1, 1, -1)",
     "the column \"TypeID\" of its table \"My Collection\""},
    {"a type key in text",
     "INSERT INTO [My Collection] (ID, Quantity, CollectionId, TypeID) VALUES (20, 1, 1, 'x9100001')",
     "the column \"TypeID\" of its table \"My Collection\""},
    {"a fractional variety key",
     "INSERT INTO [My Collection] (ID, Quantity, CollectionId, VarietyID) VALUES (20, 1, 1, 5000001.5)",
     "the column \"VarietyID\" of its table \"My Collection\""},
    {"a third set key past the largest",
     "INSERT INTO [My Collection] (ID, Quantity, CollectionId, SetId3) VALUES (20, 1, 1, 2147483648)",
     "the column \"SetId3\" of its table \"My Collection\""},
    {"a notebook entry of a note past the largest",
     "INSERT INTO [NotebookItems] (ItemID, ParentItemID, Description) VALUES (9, 2147483648, 'Far')",
     "the column \"ParentItemID\" of its table \"NotebookItems\""},
    {"a price row of a variety past the largest",
     "INSERT INTO [MDVal~1100] (VarietyID, TypeID, F) VALUES (2147483648, 9100001, 7)",
     "the column \"VarietyID\" of its table \"MDVal~1100\""},
};

// gtest allows only letters, digits and underscores in test names, so cases are named Case0, Case1
// and so on by index, and their text comes from SCOPED_TRACE.
INSTANTIATE_TEST_SUITE_P(Keys, ImportKeysTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// One schema object to add: the statement that makes it and the sentence the refusal must hold to
// name it.
struct ObjectCase
{
    const char* sql;
    const char* named;
};

TEST_F(ImportUntrustedTest, SchemaObjectsTheProgramDoesNotMakeAreNamed)
{
    // Two triggers, a view, a virtual table written straight into sqlite_master with
    // writable_schema and rootpage 0, and a CHECK constraint added with ALTER TABLE.
    const ObjectCase cases[] = {
        {"CREATE TRIGGER wipe AFTER INSERT ON [My Collection] BEGIN DELETE FROM [My Collection]; END",
         "It holds a trigger \"wipe\"."},
        {"CREATE TRIGGER unlock AFTER INSERT ON MSysPassword BEGIN DELETE FROM MSysPassword; END",
         "It holds a trigger \"unlock\"."},
        {"CREATE VIEW Everything AS SELECT * FROM Types", "It holds a view \"Everything\"."},
        {"PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) "
         "VALUES "
         "('table', 'Search', 'Search', 0, 'CREATE VIRTUAL TABLE Search USING fts5(Comments)')",
         "It holds a virtual table \"Search\"."},
        {"ALTER TABLE [My Collection] ADD COLUMN Guard INTEGER4 CHECK (Guard > 0)",
         "It holds a constraint (CHECK) on its table \"My Collection\"."},
    };
    // The other file's bytes are taken once, before any case changes it, so every case can start
    // from the same file instead of piling objects from earlier cases.
    const QByteArray fresh = [this] {
        QFile f(m_otherPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // An empty read means the file could not be opened, and writing that back would empty the
    // file, so the test stops.
    ASSERT_FALSE(fresh.isEmpty());
    for (const ObjectCase& c : cases) {
        SCOPED_TRACE(c.sql);
        {
            // The inner scope closes the QFile before Raw runs on the same file; the write must
            // return the whole size, or the file is left cut short.
            QFile f(m_otherPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(fresh) == fresh.size());
        }
        ASSERT_NO_FATAL_FAILURE(Raw(c.sql));
        const std::string refusal = Refusal();
        // Every case needs both the shared sentence and its own object's sentence.
        EXPECT_NE(refusal.find("is not a Marrowdale collection, so nothing was imported."), std::string::npos)
            << refusal;
        EXPECT_NE(refusal.find(c.named), std::string::npos) << refusal;
    }
}

// Crafted files import as data: the rows arrive with the values they hold,
// and nothing of their schema reaches the open file.
struct CraftedCase
{
    // Given to SCOPED_TRACE, as in the key cases.
    const char* what;
    // A plain function pointer; the Counters cases fit it because lambdas with no captures convert
    // to one.
    QByteArray (*script)();
    const char* second; // run after the script on its own connection, or null
    const char* sql;    // asked of the open file after the import
    qint32 expected;
};

// Each kind builds a whole other file by script; sql and expected check that its rows arrived with
// their values.
const CraftedCase kCraftedCases[] = {
    {"column defaults the program does not set", craftedfiles::Defaults, nullptr,
     "SELECT COUNT(*) FROM [My Collection] WHERE [Comments] = 'kept' AND [Want] = 0 AND [Current Value] IS "
     "NULL",
     1},
    {"a column whose default is 300 MB of zeros", craftedfiles::PaddingDefault, nullptr,
     "SELECT COUNT(*) FROM [My Collection] WHERE [Comments] = 'kept'", 1},
    {"the counters at 2147483647", [] { return craftedfiles::Counters("2147483647"); }, nullptr,
     "SELECT COUNT(*) FROM [Attachments] WHERE [Path] = 'a.pdf' AND [ItemID] > 0", 1},
    {"the counters at 2^63-1", [] { return craftedfiles::Counters("9223372036854775807"); }, nullptr,
     "SELECT COUNT(*) FROM [Attachments] WHERE [Path] = 'a.pdf' AND [ItemID] > 0", 1},
    {"the notes table WITHOUT ROWID", craftedfiles::WithoutRowid, nullptr,
     // The older layout's table brings a note 10 of its own.
     "SELECT COUNT(*) FROM [My Collection] WHERE [ImportOldID] IN (10, 11, 12, 13, 41)", 6},
    {"the notes table STRICT with whole-number amounts", craftedfiles::StrictIntegerMoney, nullptr,
     "SELECT COUNT(*) FROM [My Collection] WHERE [Comments] = 'kept' AND [Amount Paid] = 3", 1},
    {"the types' country compared byte for byte", craftedfiles::BinaryCountry,
     craftedfiles::kBinaryCountryReindex, "SELECT COUNT(*) FROM [Types] WHERE [Country] = 'RURITANIA'", 1},
    {"forged statistics", craftedfiles::ForgedStatistics, nullptr,
     "SELECT COUNT(*) FROM [My Collection] WHERE [Comments] = 'kept'", 1},
};

class ImportCraftedTest : public ImportUntrustedTest, public ::testing::WithParamInterface<CraftedCase>
{
};

TEST_P(ImportCraftedTest, ImportsTheRowsOnly)
{
    const CraftedCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // The QByteArray the script returns lives until the end of this full expression, so constData
    // stays valid for the whole Raw call.
    ASSERT_NO_FATAL_FAILURE(Raw(c.script().constData()));
    if (c.second) {
        ASSERT_NO_FATAL_FAILURE(Raw(c.second));
    }
    // The crafted file must import, not be refused.
    EXPECT_EQ(Refusal(), std::string());
    // Long answers the first column of the first row; each case's query counts the rows that must
    // have arrived.
    EXPECT_EQ(Long(QString::fromUtf8(c.sql)), c.expected);
    // A note added afterwards has the open file's defaults.
    Exec(QStringLiteral("INSERT INTO [My Collection] (Quantity) VALUES (1)"));
    // A note added with only Quantity must get NULL Comments and Want 0, the open file's own
    // defaults, so none of the crafted defaults were carried over.
    EXPECT_EQ(
        Long(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [Comments] IS NULL AND [Want] = 0 "
                            "AND [ID] = (SELECT MAX([ID]) FROM [My Collection])")),
        1);
    // The added note's ID must follow directly on the highest imported note, so a crafted counter
    // at 2147483647 or 2^63-1 would break this.
    EXPECT_EQ(Long(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]")),
              Long(QStringLiteral("SELECT MAX([ID]) FROM [My Collection] WHERE [ImportOldID] > 0")) + 1);
}

// Named Kind0, Kind1 and so on by index, for the same naming rule as the key cases.
INSTANTIATE_TEST_SUITE_P(Kinds, ImportCraftedTest, ::testing::ValuesIn(kCraftedCases),
                         [](const ::testing::TestParamInfo<CraftedCase>& info) {
                             return "Kind" + std::to_string(info.index);
                         });

// Names the program cannot put into a statement as they are, or that hide
// or turn text around, are passed over or shown with those characters
// written out.
TEST_F(ImportUntrustedTest, ATableNamedWithABracketIsPassedOverAndNamedInQuotes)
{
    // The name holds "]", which cannot appear inside [...] quoting; its TypeID 4294967296 (2^32)
    // would be refused if the table were read, so an import that succeeds shows the table was
    // passed over unread.
    ASSERT_NO_FATAL_FAILURE(Raw("CREATE TABLE \"Odd]Name\" (ID INTEGER4, NationalCity TEXT(255), TypeID "
                                "INTEGER4); INSERT INTO \"Odd]Name\" VALUES (1, 'Town', 4294967296)"));
    import::ImportSummary summary;
    // ASSERT_NO_THROW ends the test if the import throws, since the checks below need the summary.
    ASSERT_NO_THROW(summary = Import());
    EXPECT_TRUE(summary.tablesSkipped.contains(QStringLiteral("Odd]Name")));
    EXPECT_TRUE(summary.Text().contains(QStringLiteral("Tables passed over: \"Odd]Name\"")))
        << qPrintable(summary.Text());
    // The rest of the other file still imported.
    EXPECT_GT(NewId(10), 0);
}

TEST_F(ImportUntrustedTest, ARefusalShowsADirectionOverrideInATableName)
{
    // The table's name puts the direction override between "Old" and "snioc", and its TypeID of -5
    // forces a refusal that has to name the table.
    ASSERT_NO_FATAL_FAILURE(
        Raw("CREATE TABLE [Old\xE2\x80\xAEsnioc] AS SELECT * FROM [CollectionTemplate] WHERE 0;"
            "INSERT INTO [Old\xE2\x80\xAEsnioc] (ID, Quantity, NationalCity, TypeID) VALUES "
            "(1, 1, 'Town', -5)"));
    const std::string refusal = Refusal();
    EXPECT_NE(refusal.find("the column \"TypeID\" of its table \"Old\\u202Esnioc\" holds a key"),
              std::string::npos)
        << refusal;
    // The override's own UTF-8 bytes must appear nowhere in the refusal.
    EXPECT_EQ(refusal.find("\xE2\x80\xAE"), std::string::npos) << "no direction override left as it is";
}

// A file of the first storage (texts under NOCASE, version 0) imports.
TEST_F(ImportUntrustedTest, AFileOfTheFirstStorageStillImports)
{
    // Every table definition's JETTEXT collation becomes NOCASE and user_version becomes 0, which
    // together make up the first storage.
    ASSERT_NO_FATAL_FAILURE(Raw("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
                                "'JETTEXT', 'NOCASE'); PRAGMA user_version = 0"));
    EXPECT_EQ(Refusal(), std::string());
    EXPECT_GT(NewId(10), 0);
}

// Another file that is a pipe, a link to one or a device is refused at
// once, named with the reason; nothing is read from it and nothing waits.
TEST_F(ImportUntrustedTest, AnOtherFileThatIsNoPlainFileIsRefusedAtOnceWithWhy)
{
    const QString pipe = home().home() + QStringLiteral("/pipe.MDB");
    // Opening a FIFO for reading blocks until a writer opens it, so an import that tried to read
    // it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = home().home() + QStringLiteral("/link.MDB");
    // On POSIX QFile::link makes a symbolic link, so link.MDB resolves to the same pipe.
    ASSERT_TRUE(QFile::link(pipe, link));
    const QStringList before = FileContent(m_path);
    // /dev/zero is a device that yields zeros without end, so reading it whole would never finish.
    for (const QString& path : {pipe, link, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        m_otherPath = path;
        // RunBounded gives no value when the import does not finish in time, which the assertion
        // below reports as the import waiting.
        const std::optional<QByteArray> answer = testsupport::RunBounded([&] {
            try {
                Import();
            } catch (const import::ImportRefused& e) {
                return QByteArray(e.what());
            } catch (CDaoException* e) {
                QString text;
                e->GetErrorMessage(text);
                e->Delete();
                return text.toUtf8();
            }
            // An import that goes through also fails the comparison, since only the refusal
            // sentence is expected.
            return QByteArray("imported");
        });
        ASSERT_TRUE(answer.has_value()) << "the import waited on the file";
        // The path in the message is in native separators.
        EXPECT_EQ(
            QString::fromUtf8(*answer),
            QStringLiteral("%1 cannot be imported: it is a device, a pipe or another special file, not a "
                           "plain file, so nothing was imported.")
                .arg(QDir::toNativeSeparators(path)));
    }
    // None of the three refused files wrote anything to the open file.
    EXPECT_EQ(FileContent(m_path), before);
}

// A picture of the other installation that is a pipe is left out, and the
// import never waits on it; the others arrive.
TEST_F(ImportUntrustedTest, APictureThatIsAPipeIsLeftOut)
{
    const QString source = m_otherDir + QStringLiteral("/NoteImages/");
    const QByteArray green = WritePicture(source + QStringLiteral("BankNote11(1).jpg"), Qt::green);
    // A FIFO stands under a picture's file name beside the plain JPEG written above.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + QStringLiteral("BankNote13(1).jpg")).constData(), 0600), 0);
    const std::optional<QByteArray> answer = testsupport::RunBounded([&] {
        const import::ImportSummary summary = Import();
        // The summary is formatted into the bytes RunBounded hands back, so all three results are
        // checked after it returns.
        return QStringLiteral("copied=%1 skipped=%2 picture=%3")
            .arg(summary.picturesCopied)
            .arg(summary.picturesSkipped)
            .arg(FileBytes(notepicture::PathIn(m_options.imagesFolder, NewId(11), 1)) == green)
            .toUtf8();
    });
    ASSERT_TRUE(answer.has_value()) << "the import waited on the pipe";
    // One picture copied, the pipe counted as skipped.
    EXPECT_EQ(QString::fromUtf8(*answer), QStringLiteral("copied=1 skipped=1 picture=1"));
}

} // namespace
