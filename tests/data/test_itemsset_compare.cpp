// The notes record set: comparing rows by a column, and editing a note.
#include "data/records/collectionitemsset.h"
#include "data/session/appinterfaces.h"
#include "data/session/folders.h"
#include "data/session/referencetables.h"
#include "data/values/catalognumber.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "res/schema/storedfields.h"
#include "support/catalognumbercases.h"
#include "support/collectionfile_access.h"
#include "support/fakemodels.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/data/appsettings_access.h"
#include "tests/data/itemsset_fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace itemssettest;

// ---- comparison

TEST_F(ItemsSetTest, CompareByColumnTable)
{
    // Both sets share the fixture's database, so a column that has to look something up reads the
    // same tables for a and b.
    CCollectionItemsSet a(theSession().Context(), m_db);
    CCollectionItemsSet b(theSession().Context(), m_db);
    // The two countries differ only in letter case, so the table's first pair expects 0 in both
    // directions.
    a.m_Country = QStringLiteral("canada");
    b.m_Country = QStringLiteral("CANADA");
    a.m_Series = QStringLiteral("1934");
    b.m_Series = QStringLiteral("1950");
    a.m_Current_Value = COleCurrency(5, 0);
    b.m_Current_Value = COleCurrency(9, 0);
    a.m_Amount_Paid = COleCurrency(5, 0);
    // Here a null amount on b meets a valid one on a, and a null sale date on a meets a set one on
    // b; these feed the table's cases for an empty amount and an empty date.
    b.m_Amount_Paid.SetStatus(COleCurrency::null);
    a.m_Date_Purchased = COleDateTime(2024, 1, 1, 0, 0, 0);
    b.m_Date_Purchased = COleDateTime(2023, 1, 1, 0, 0, 0);
    a.m_Date_Sold.SetStatus(COleDateTime::null);
    b.m_Date_Sold = COleDateTime(2023, 1, 1, 0, 0, 0);
    a.m_Want = true;
    a.m_Quantity = 2;
    b.m_Quantity = 5;
    a.m_FRNum = QStringLiteral("150-A");
    b.m_FRNum = QStringLiteral("2000");
    // With its leading zeros dropped, a's digit run is 99999999999999999999 and b's is
    // 99999999999999999998. Both are twenty digits, more than a 64-bit integer holds, yet a must
    // still come after b.
    a.m_KLNum = QStringLiteral("0099999999999999999999x");
    b.m_KLNum = QStringLiteral("99999999999999999998");

    // Each case gives a column code, a direction and the exact result expected for a against b.
    // Direction 1 is ascending and any other non-zero direction flips the sign: {3, 1, -1} becomes
    // {3, -1, 1}, and {3, 2, 1}.
    struct Case
    {
        quint16 code;
        int direction;
        int expected;
    } const cases[] = {
        {0, 1, 0},  {0, -1, 0},                                         // case is ignored
        {3, 1, -1}, {3, -1, 1},  {3, 2, 1},                             // any non-zero but 1 is descending
        {7, 1, -1}, {7, -1, 1},  {9, 1, 0},                             // an empty amount compares equal
        {8, 1, 1},  {8, -1, -1}, {12, 1, -1}, {12, -1, 1},              // an empty date sorts first
        {11, 1, 1}, {18, 1, -1}, {18, -1, 1}, {23, 1, -1}, {23, -1, 1}, // 150 before 2000, not as text
        {24, 1, 1},                                                     // long digit runs compare exactly
        {99, 1, 1}, {95, -1, 1},                                        // codes without a comparison
    };
    // The streamed code and direction name the failing case, since one loop runs every row of the
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(a.CompareByColumn(&b, c.code, c.direction), c.expected)
            << "code " << c.code << " direction " << c.direction;

    // Not a notes set: nothing to compare.
    CDisplayRecord* other = nullptr;
    // A record that is not a notes set, here a null one, compares as 0 rather than being
    // dereferenced as one.
    EXPECT_EQ(a.CompareByColumn(other, 3, 1), 0);
}

TEST_F(ItemsSetTest, CompareByColumnSetNamesAndCatalogueNumbers)
{
    CCollectionItemsSet a(theSession().Context(), m_db);
    CCollectionItemsSet b(theSession().Context(), m_db);
    // Comparing the ids by index would put a after b, but the expected -1 puts "Errors" before
    // "Star Notes", so column 71 orders by the set's name.
    a.m_SetId = m_setIds[2]; // Errors
    b.m_SetId = m_setIds[0]; // Star Notes
    EXPECT_EQ(a.CompareByColumn(&b, 71, 1), -1);
    EXPECT_EQ(a.CompareByColumn(&b, 71, -1), 1);

    a.m_CatNum = QStringLiteral("A5");
    b.m_CatNum = QStringLiteral("a10");
    // Column 54 passes on CompareCatalogNumbers' result unchanged, with true as its third
    // argument, and descending flips its sign.
    EXPECT_EQ(a.CompareByColumn(&b, 54, 1), CompareCatalogNumbers(a.m_CatNum, b.m_CatNum, true));
    EXPECT_LT(a.CompareByColumn(&b, 54, 1), 0);
    EXPECT_GT(a.CompareByColumn(&b, 54, -1), 0);
    a.m_CatalogNumber = QStringLiteral("B1");
    b.m_CatalogNumber = QStringLiteral("100");
    // Column 84 compares a different member from column 54, and puts "B1" after "100" when
    // ascending.
    EXPECT_GT(a.CompareByColumn(&b, 84, 1), 0);
}

TEST_F(ItemsSetTest, DirectionZeroFollowsTheColumnModel)
{
    CCollectionItemsSet a(theSession().Context(), m_db);
    CCollectionItemsSet b(theSession().Context(), m_db);
    a.m_Series = QStringLiteral("1934");
    b.m_Series = QStringLiteral("1950");
    // With direction 0 and no collection model in the session, the comparison falls back to
    // ascending: "1934" before "1950" gives -1.
    EXPECT_EQ(a.CompareByColumn(&b, 3, 0), -1); // no node model: ascending
    testsupport::ScopedCollectionModel model(theSession());
    model.sortDirection = 2; // descending
    EXPECT_EQ(a.CompareByColumn(&b, 3, 0), 1);
    // A model sort direction of 0 gives 1 here, the same as the descending value 2.
    model.sortDirection = 0; // a kind without columns
    EXPECT_EQ(a.CompareByColumn(&b, 3, 0), 1);
    model.sortDirection = 1;
    EXPECT_EQ(a.CompareByColumn(&b, 3, 0), -1);
    // An explicit direction does not ask.
    model.sortDirection = 2;
    // A non-zero direction is used as given, even while the model says descending.
    EXPECT_EQ(a.CompareByColumn(&b, 3, 1), -1);
}

// ---- editing

class RecordingNoteSheet : public INoteSheet
{
public:
    // Each call is kept in order, so the test can check both how many calls arrived and which
    // record each one was for.
    void OpenForRecord(CDisplayRecord* record) override { edited.append(record); }
    QList<CDisplayRecord*> edited;
};

TEST_F(ItemsSetTest, EditRecordOpensTheNoteSheetOnThisSet)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    // With no note sheet in the session, EditRecord must return quietly.
    set.EditRecord(); // no note sheet: nothing happens

    RecordingNoteSheet sheet;
    theSession().Run().SetNoteSheet(&sheet);
    set.EditRecord();
    // The sheet lives on the stack, so it is unregistered before the test ends and the session
    // keeps no pointer to it.
    theSession().Run().SetNoteSheet(nullptr);
    // Exactly one call is expected, and it carries the set itself.
    EXPECT_EQ(sheet.edited, QList<CDisplayRecord*>{&set});
}

// A reference list's note columns read the note's members bound to them;
// the note keeps the record's name in the list's name column.
TEST_F(ItemsSetTest, AReferenceListsNoteColumnsReadTheNotesBoundNumbers)
{
    // Each bound member gets its own number from 11 to 17, so a number read back tells which
    // member a list column is bound to.
    CCollectionItemsSet set(theSession().Context(), m_db);
    set.m_DealerId = 11;
    set.m_CustomerId = 12;
    set.m_SetId = 13;
    set.m_SetId2 = 14;
    set.m_SetId3 = 15;
    set.m_LocationId = 16;
    set.m_GradingServiceId = 17;
    const struct
    {
        ReferenceTable table;
        QList<qint32> ids;
        const char* nameColumn;
    } kCases[] = {
        {ReferenceTable::Dealers, {11}, "Dealer"},
        {ReferenceTable::Customers, {12}, "Sold To"},
        {ReferenceTable::Sets, {13, 14, 15}, nullptr},
        {ReferenceTable::Locations, {16}, "Location"},
        {ReferenceTable::GradingServices, {17}, "Grading Service"},
    };
    for (const auto& c : kCases) {
        const ReferenceDescription& list = Describe(c.table);
        SCOPED_TRACE(list.table);
        QList<qint32> ids;
        for (const QString& column : list.noteColumns)
            ids << set.NoteNumber(column);
        EXPECT_EQ(ids, c.ids);
        if (c.nameColumn) {
            EXPECT_STREQ(list.noteNameColumn, c.nameColumn);
        } else {
            EXPECT_EQ(list.noteNameColumn, nullptr);
        }
    }
    // Case is ignored, as in the file; a text column or an unknown one is no number.
    EXPECT_EQ(set.NoteNumber(QStringLiteral("dealerid")), 11);
    // "Dealer" is the dealer list's name column, which holds text, so NoteNumber gives 0 for it,
    // just as for an unknown name.
    EXPECT_EQ(set.NoteNumber(QStringLiteral("Dealer")), 0);
    EXPECT_EQ(set.NoteNumber(QStringLiteral("NoSuchColumn")), 0);
}

} // namespace
