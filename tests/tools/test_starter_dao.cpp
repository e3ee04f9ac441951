// The starter file as the program sees it through the DAO layer: the Jet
// field types the declared types map to, the indexes, the password and the
// notes statement over the three tables.
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daotabledef.h"
#include "res/defaults.h"
#include "res/schema/storedfields.h"
#include "sqlitequery.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace toolstest;

namespace {

// Connect string for every Open in this file that is meant to succeed: the ";PWD=" key followed by
// the default database password.
const QString kConnect = QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword);

// Runs f and turns a thrown CDaoException pointer into its error code. It returns 0 when nothing
// is thrown, the code from m_pErrorInfo when there is one, and -1 when the exception carries no
// error info. Only CDaoException* is caught, so any other exception passes through to the test.
int DaoErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (CDaoException* e) {
        const int code = e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1;
        // The handler receives the exception as a pointer and releases it with Delete() before
        // returning the code.
        e->Delete();
        return code;
    }
    return 0;
}

// Each test gets its own temporary folder with a freshly made test database in it, so the notes
// test's insert cannot change what another test reads.
class StarterThroughDao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // An empty path means the database could not be made, and the ASSERT stops the test before
        // any Open runs.
        m_path = testsupport::MakeTestDatabase(m_dir.path(), true);
        ASSERT_FALSE(m_path.isEmpty());
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(StarterThroughDao, OpensWithTheDefaultPasswordOnly)
{
    // The database object lives inside the lambda, so it is closed when the lambda returns,
    // whether Open succeeds or throws.
    EXPECT_EQ(DaoErrorOf([&] {
                  CDaoDatabase db;
                  db.Open(m_path, false, false, kConnect);
                  EXPECT_TRUE(db.IsOpen());
              }),
              0);
    // Here Open must throw: a wrong password yields 3031 rather than 0, and the object is never
    // used afterwards.
    EXPECT_EQ(DaoErrorOf([&] {
                  CDaoDatabase db;
                  db.Open(m_path, false, false, QStringLiteral(";PWD=wrong"));
              }),
              3031);
}

// One expected field: its table and name, the Jet type constant it should read as, the size to
// compare when nonzero, and whether the auto-increment bit should be set.
struct FieldCase
{
    const char* table;
    const char* field;
    short type;
    qint32 size; // 0: not checked
    bool autoIncrement;
};

TEST_F(StarterThroughDao, DeclaredTypesReadAsJetFieldTypes)
{
    const FieldCase cases[] = {
        {"My Collection", "ID", dbLong, 0, true},
        {"My Collection", "Quantity", dbLong, 0, false},
        {"My Collection", "Want", dbBoolean, 0, false},
        {"My Collection", "Date Purchased", dbDate, 0, false},
        {"My Collection", "Current Value", dbCurrency, 0, false},
        {"My Collection", "Comments", dbMemo, 0, false},
        {"My Collection", "BarCode", dbText, 50, false},
        {"My Collection", "ShortDesc", dbText, 100, false},
        {"My Collection", "Bitmap", dbLongBinary, 0, false},
        {"Types", "TypeID", dbLong, 0, false},
        {"Types", "ColumnsToShow", dbLongBinary, 0, false},
        {"Varieties", "FRNum", dbText, 255, false},
        {"ValueTemplate", "GEM CU", dbCurrency, 0, false},
        {"NotebookItems", "ItemID", dbLong, 0, true},
        {"NotebookItems", "ItemDate", dbDate, 0, false},
        {"Attachments", "Path", dbMemo, 0, false},
    };
    // One open database serves every case, and each case opens its own table definition on it.
    CDaoDatabase db;
    ASSERT_EQ(DaoErrorOf([&] { db.Open(m_path, false, false, kConnect); }), 0);
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.table, c.field).toStdString());
        // Declared outside the lambda so the values GetFieldInfo filled in can still be checked
        // after the lambda returns.
        CDaoFieldInfo info;
        // ASSERT rather than EXPECT: if a table or field cannot be opened, info holds nothing
        // worth comparing, so the whole test stops at that case.
        ASSERT_EQ(DaoErrorOf([&] {
                      CDaoTableDef td(&db);
                      td.Open(QString::fromUtf8(c.table));
                      td.GetFieldInfo(QString::fromUtf8(c.field), info, AFX_DAO_ALL_INFO);
                  }),
                  0);
        EXPECT_EQ(info.m_nType, c.type);
        // Only the three text fields have their size checked: 50, 100 and 255.
        if (c.size) {
            EXPECT_EQ(info.m_lSize, c.size);
        }
        // Auto-increment is one bit of m_lAttributes, so only that bit is compared, and other
        // attribute bits may be set or not.
        EXPECT_EQ((info.m_lAttributes & dbAutoIncrField) != 0, c.autoIncrement);
    }
}

TEST_F(StarterThroughDao, SchemaCheckCountsFortyNineNoteFields)
{
    CDaoDatabase db;
    ASSERT_EQ(DaoErrorOf([&] { db.Open(m_path, false, false, kConnect); }), 0);
    short notes = 0, types = 0;
    ASSERT_EQ(DaoErrorOf([&] {
                  CDaoTableDef td(&db);
                  // The bracketed table name must open here just as the bare names do in the field
                  // test.
                  td.Open(QStringLiteral("[My Collection]"));
                  notes = td.GetFieldCount();
                  CDaoTableDef tt(&db);
                  tt.Open(QStringLiteral("Types"));
                  types = tt.GetFieldCount();
              }),
              0);
    // The note table must have one field per entry of the stored field list, so adding a stored
    // field without changing the schema fails here.
    EXPECT_EQ(notes, int(storedfields::NoteFields().size()));
    EXPECT_EQ(types, 23);
}

// One expected index: the table, the index name, the single field it covers, and its primary and
// unique flags.
struct IndexCase
{
    const char* table;
    const char* index;
    const char* field;
    bool primary;
    bool unique;
};

TEST_F(StarterThroughDao, IndexesCarryTheirJetNames)
{
    const IndexCase cases[] = {
        {"Types", "PrimaryKey", "TypeID", true, true},
        {"Varieties", "PrimaryKey", "VarietyID", true, true},
        {"Varieties", "FRNum", "FRNum", false, false},
        {"Varieties", "KLNum", "KLNum", false, false},
        {"ValueTemplate", "PrimaryKey", "VarietyID", true, true},
        {"MDVal~1", "PrimaryKey", "VarietyID", true, true},
        {"Attachments", "PrimaryKey", "ItemID", true, true},
        {"NotebookItems", "PrimaryKey", "ItemID", true, true},
    };
    CDaoDatabase db;
    ASSERT_EQ(DaoErrorOf([&] { db.Open(m_path, false, false, kConnect); }), 0);
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.table, c.index).toStdString());
        CDaoIndexInfo info;
        // Counted afresh for each case, over every index of the table and not only the named one.
        int primaries = 0;
        ASSERT_EQ(DaoErrorOf([&] {
                      CDaoTableDef td(&db);
                      td.Open(QString::fromUtf8(c.table));
                      td.GetIndexInfo(QString::fromUtf8(c.index), info, AFX_DAO_ALL_INFO);
                      // Walks the indexes by position, which reaches all of them whatever their
                      // names.
                      for (short i = 0; i < td.GetIndexCount(); ++i) {
                          CDaoIndexInfo x;
                          td.GetIndexInfo(i, x, AFX_DAO_ALL_INFO);
                          primaries += x.m_bPrimary ? 1 : 0;
                      }
                  }),
                  0);
        EXPECT_EQ(info.m_bPrimary, c.primary);
        EXPECT_EQ(info.m_bUnique, c.unique);
        // Each listed index covers exactly one field, and the ASSERT guards the read of
        // m_pFieldInfos[0] on the next line.
        ASSERT_EQ(info.m_nFields, 1);
        EXPECT_EQ(info.m_pFieldInfos[0].m_strName, QString::fromUtf8(c.field));
        // One primary key per table, even where the key is also the rowid.
        EXPECT_EQ(primaries, 1);
    }
}

TEST_F(StarterThroughDao, NotesStatementJoinsANoteToItsCatalogueRows)
{
    {
        // The raw SQLite connection lives only inside this block, so it is closed before the DAO
        // layer opens the same file below.
        Db raw = OpenReadWrite(m_path);
        ASSERT_TRUE(raw);
        // INSERT ... SELECT takes TypeID and VarietyID from the variety whose FRNum is 1606, so
        // the new note joins to existing catalogue rows. The later expectation of exactly one row
        // needs this to be the only note with CollectionId 3.
        ASSERT_TRUE(Exec(raw.get(),
                         "INSERT INTO [My Collection] ([Quantity], [Grade], [TypeID], [VarietyID], "
                         "[CollectionId]) SELECT 2, 'VF', [TypeID], [VarietyID], 3 FROM [Varieties] WHERE "
                         "[FRNum] = '1606'"));
    }
    // Both joins are inner, so a note appears only when both its type and its variety exist. The
    // WHERE clause is appended to this text when the recordset opens.
    const QString sql = QStringLiteral(
        "SELECT [My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, "
        "[TYPES].Description, "
        "[TYPES].Designer, [TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, [TYPES].[Series Letters], "
        "[Varieties].Series, [TYPES].Keywords, [TYPES].SearchDescriptions, [TYPES].TypeWeight, "
        "[TYPES].YearsPrinted, "
        "[Types].eBayID,[Varieties].UseGraphic, [Varieties].Bank, [Varieties].BankSignatures, "
        "[Varieties].Color, "
        "[Varieties].GovtSignatures,[Varieties].Seal, [Varieties].SerialNumbers, [Varieties].Signatures, "
        "[Varieties].CatNum, [Varieties].CharterNum, [Varieties].City, [Varieties].Date, [Varieties].FRNum, "
        "[Varieties].KLNum, [Varieties].Printer, [Varieties].QtyPrinted, [Varieties].Rarity, "
        "[Varieties].Variety, "
        "[Varieties].VarietyDenomination, [Varieties].PickNum, [Varieties].State, [Varieties].Type FROM ([My "
        "Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) INNER JOIN [Varieties] ON "
        "[My "
        "Collection].[VarietyID] = [Varieties].[VarietyID]");
    CDaoDatabase db;
    ASSERT_EQ(DaoErrorOf([&] { db.Open(m_path, false, false, kConnect); }), 0);
    int fields = 0, rows = 0;
    QString country, series, grade, fr;
    ASSERT_EQ(DaoErrorOf([&] {
                  CDaoRecordset rs(&db);
                  // The filter narrows the result to the note inserted above.
                  rs.Open(dbOpenDynaset, sql + QStringLiteral(" WHERE [My Collection].[CollectionId] = 3"));
                  fields = rs.GetFieldCount();
                  rows = rs.GetRecordCount();
                  // GetFieldValue reads the current record, which is the first and only one here,
                  // and bstrVal takes each value as text. Series and FRNum come from Varieties,
                  // Country from Types and Grade from the note itself.
                  country = rs.GetFieldValue(QStringLiteral("Country")).bstrVal;
                  series = rs.GetFieldValue(QStringLiteral("Series")).bstrVal;
                  grade = rs.GetFieldValue(QStringLiteral("Grade")).bstrVal;
                  fr = rs.GetFieldValue(QStringLiteral("FRNum")).bstrVal;
              }),
              0);
    // The notes' columns, then the 37 of the types and varieties.
    EXPECT_EQ(fields, int(storedfields::NoteFields().size()) + 37);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(country, QStringLiteral("United States"));
    EXPECT_EQ(series, QStringLiteral("1934"));
    EXPECT_EQ(grade, QStringLiteral("VF"));
    EXPECT_EQ(fr, QStringLiteral("1606"));
}

} // namespace
