// The notes record set: copying a note's values and cloning it with its
// notebook and attachments.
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

// ---- copying a note

// The texts of the full note kept beside its reference ids, and its own
// charter and catalogue numbers.
void ExpectTheFullNotesOwnTexts(const CCollectionItemsSet& set)
{
    // Each pair links a stored member to the text the full note must hold in it.
    const std::pair<const QString*, const char*> texts[] = {
        {&set.m_Location, "N-Location"},      {&set.m_Dealer, "N-Dealer"},
        {&set.m_Grading_Service, "N-Grader"}, {&set.m_Sold_To, "N-Buyer"},
        {&set.m_CharterNumber, "N-Charter"},  {&set.m_CatalogNumber, "MC-7"},
    };
    // The expected text is streamed into the failure message to name the member that differs.
    for (const auto& [stored, expected] : texts)
        EXPECT_EQ(*stored, QString::fromUtf8(expected)) << expected;
}

TEST_F(ItemsSetTest, CopyValuesTakesTheNotesOwnValuesOnly)
{
    // The source is the fully filled note, so every member that copies has a known value.
    CCollectionItemsSet source(theSession().Context(), m_db);
    ASSERT_TRUE(source.OpenByID(m_fullNote));
    CCollectionItemsSet target(theSession().Context(), m_db);
    // The target is filled with "keep-" texts first. Any of them that survive show a member that
    // CopyValues leaves alone.
    target.m_Location = QStringLiteral("keep-location");
    target.m_Dealer = QStringLiteral("keep-dealer");
    target.m_Grading_Service = QStringLiteral("keep-grader");
    target.m_Sold_To = QStringLiteral("keep-buyer");
    target.m_CharterNumber = QStringLiteral("keep-charter");
    target.m_CatalogNumber = QStringLiteral("keep-cat");
    target.m_ImportOldID = 9;
    target.m_Country = QStringLiteral("keep-country");
    target.m_FRNum = QStringLiteral("keep-fr");
    target.m_Bitmap = QByteArray("keep");
    // The date starts null, so the check below shows that the source's status is copied along with
    // the value.
    target.m_Date_Purchased.SetStatus(COleDateTime::null);

    // CopyValues copies members only. It does not read or write the database.
    target.CopyValues(source);

    // The id is copied as well, so a caller adding a new row must put its own id back afterwards.
    EXPECT_EQ(target.m_ID, source.m_ID);
    EXPECT_EQ(target.m_VarietyID, kVarietyId);
    EXPECT_EQ(target.m_TypeID, kTypeId);
    EXPECT_EQ(target.m_NationalBank, QStringLiteral("N-NatBank"));
    EXPECT_EQ(target.m_NationalCity, QStringLiteral("N-NatCity"));
    EXPECT_EQ(target.m_NationalState, QStringLiteral("N-NatState"));
    EXPECT_EQ(target.m_State, QStringLiteral("V-State"));
    EXPECT_EQ(target.m_Defects, QStringLiteral("N-Defects"));
    EXPECT_EQ(target.m_Quantity, 3);
    EXPECT_EQ(target.m_Comments, QStringLiteral("N-Comments"));
    EXPECT_EQ(target.m_Date_Purchased, source.m_Date_Purchased);
    EXPECT_EQ(target.m_Current_Value, source.m_Current_Value);
    EXPECT_EQ(target.m_Amount_Paid, source.m_Amount_Paid);
    EXPECT_EQ(target.m_Serial_Number, QStringLiteral("A123"));
    EXPECT_EQ(target.m_BarCode, QStringLiteral("BC-1"));
    EXPECT_EQ(target.m_ShortDesc, QStringLiteral("N-Short"));
    EXPECT_EQ(target.m_AskingPrice, source.m_AskingPrice);
    EXPECT_TRUE(target.m_UserValue);
    EXPECT_EQ(target.m_UseGraphic, QStringLiteral("V-Graphic"));
    EXPECT_EQ(target.m_Date_Sold, source.m_Date_Sold);
    EXPECT_EQ(target.m_Sold_For, source.m_Sold_For);
    EXPECT_TRUE(target.m_Want);
    EXPECT_EQ(target.m_Profit, source.m_Profit);
    EXPECT_EQ(target.m_Grade, QStringLiteral("VF"));
    EXPECT_TRUE(target.m_Sell);
    EXPECT_TRUE(target.m_Show_Sell_Info);
    EXPECT_FALSE(target.m_Show_Buy_Info);
    EXPECT_EQ(target.m_Status, QStringLiteral("For sale"));
    // The three set ids are the fixture's, in order.
    EXPECT_EQ(target.m_SetId, m_setIds[0]);
    EXPECT_EQ(target.m_SetId2, m_setIds[1]);
    EXPECT_EQ(target.m_SetId3, m_setIds[2]);
    EXPECT_EQ(target.m_UDF1, QStringLiteral("N-U1"));
    EXPECT_EQ(target.m_UDF2, QStringLiteral("N-U2"));
    EXPECT_EQ(target.m_Signature1, QStringLiteral("N-Sig1"));
    EXPECT_EQ(target.m_Signature2, QStringLiteral("N-Sig2"));
    EXPECT_EQ(target.m_SerialNumber2, QStringLiteral("B456"));
    EXPECT_EQ(target.m_DealerId, 41);
    EXPECT_EQ(target.m_GradingServiceId, 11);
    EXPECT_EQ(target.m_LocationId, 31);
    EXPECT_EQ(target.m_CustomerId, 21);
    EXPECT_EQ(target.m_CollectionId, kCollectionId);

    // The texts beside the reference ids and the user's own numbers are
    // the note's: a copy that left them behind would lose them.
    ExpectTheFullNotesOwnTexts(target);

    // The key of an imported file, the type and variety columns and the
    // legacy picture blocks are not the note's values.
    EXPECT_EQ(target.m_ImportOldID, 9);
    // The country is a type column, so the target keeps its own.
    EXPECT_EQ(target.m_Country, QStringLiteral("keep-country"));
    EXPECT_EQ(target.m_FRNum, QStringLiteral("keep-fr"));
    // The legacy picture block is not copied.
    EXPECT_EQ(target.m_Bitmap, QByteArray("keep"));
}

TEST_F(ItemsSetTest, CopyValuesKeepsTheStatusOfEmptyDatesAndAmounts)
{
    CCollectionItemsSet source(theSession().Context(), m_db);
    // The bare note leaves its date and amounts null.
    ASSERT_TRUE(source.OpenByID(m_bareNote));
    CCollectionItemsSet target(theSession().Context(), m_db);
    target.CopyValues(source);
    // Null status carries over, so the copy shows empty cells and not zero dates or zero amounts.
    EXPECT_EQ(target.m_Date_Purchased.GetStatus(), COleDateTime::null);
    EXPECT_EQ(target.m_Current_Value.GetStatus(), COleCurrency::null);
    EXPECT_EQ(target.m_Profit.GetStatus(), COleCurrency::null);
}

TEST_F(ItemsSetTest, CloneRoadAddsANewRowWithTheCopiedValues)
{
    CCollectionItemsSet source(theSession().Context(), m_db);
    ASSERT_TRUE(source.OpenByID(m_fullNote));
    qint32 newId = 0;
    {
        CCollectionItemsSet copy(theSession().Context(), m_db);
        // The whole joined statement is opened as a dynaset so a row can be added.
        copy.Open(dbOpenDynaset, copy.GetSelectSQL());
        copy.AddNew();
        // The new row's id is read right after AddNew, before CopyValues replaces m_ID with the
        // source's id.
        newId = copy.m_ID;
        copy.CopyValues(source);
        // CopyValues set m_ID to the source's id, so the new row's own id is put back before
        // Update.
        copy.m_ID = newId;
        copy.Update();
    }
    // The new row has an id of its own, not the source's.
    ASSERT_NE(newId, m_fullNote);
    ASSERT_GT(newId, 0);
    CCollectionItemsSet reread(theSession().Context(), m_db);
    ASSERT_TRUE(reread.OpenByID(newId));
    ASSERT_FALSE(reread.IsEOF());
    EXPECT_EQ(reread.m_Comments, QStringLiteral("N-Comments"));
    EXPECT_EQ(reread.m_Current_Value, COleCurrency(1234, 5000));
    EXPECT_EQ(reread.m_SetId3, m_setIds[2]);
    // The country is not copied, yet it reads back because the copied TypeID joins the new row to
    // the same type.
    EXPECT_EQ(reread.m_Country, QStringLiteral("Côte d'Ivoire"));
    // Every stored text of the note reaches the new row.
    ExpectTheFullNotesOwnTexts(reread);
    // The imported key is not among the copied values, so the new row cannot share it.
    EXPECT_NE(reread.m_ImportOldID, 555); // the imported key stays with the source
}

class CloneTest : public ItemsSetTest
{
protected:
    // Every clone test has notebook items and an attachment on the full note, plus an empty note
    // to clone them onto.
    void SetUp() override
    {
        ItemsSetTest::SetUp();
        // If the fixture's own set-up failed, no rows are added.
        if (HasFatalFailure())
            return;
        const QString parent = QString::number(m_fullNote);
        // Doubled apostrophes are SQL escapes, and #...# is a Jet date literal. The first item
        // keeps its time of day.
        Exec(QStringLiteral(
                 "INSERT INTO [NotebookItems] ([ItemDate], [Description], [Cost], [ParentItemID], [Type]) "
                 "VALUES (#2/1/2024 10:30:00#, 'Bought at the Farmers'' fair', 12.34, ") +
             parent + QStringLiteral(", 'Purchase''s')"));
        // A semicolon, a percent sign and double quotes in the text test how the clone quotes its
        // values.
        Exec(QStringLiteral(
                 "INSERT INTO [NotebookItems] ([ItemDate], [Description], [Cost], [ParentItemID], [Type]) "
                 "VALUES (#5/20/2024#, 'Graded; 100% \"original\"', 40, ") +
             parent + QStringLiteral(", 'Grading')"));
        // The parts are joined with + rather than arg, so the "%2" in the path stays literal.
        Exec(QStringLiteral(
                 "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], "
                 "[Notes]) VALUES ('O''Brien''s receipt', ") +
             parent + QStringLiteral(", '/docs/O''Brien/receipt %2.pdf', 0, 'Paid \"cash\"; see p. 2')"));
        // The target note has the same type and variety, but no items or attachments of its own.
        m_newNote =
            AddNote(QStringLiteral("INSERT INTO [My Collection] ([VarietyID], [TypeID], [CollectionId]) "
                                   "VALUES (%1, %2, %3)")
                        .arg(kVarietyId)
                        .arg(kTypeId)
                        .arg(kCollectionId));
    }
    // The id of the clone target, set in SetUp.
    qint32 m_newNote = 0;
};

TEST_F(CloneTest, NotebookItemsAreCopiedWithApostrophesAndCost)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    // CloneNotebookItems takes the id of the note that receives the copies.
    ASSERT_TRUE(set.CloneNotebookItems(m_newNote));

    CDaoRecordset copies(m_db);
    // Ordering by date gives a fixed order for the two copies.
    copies.Open(dbOpenSnapshot,
                QStringLiteral("SELECT * FROM [NotebookItems] WHERE [ParentItemID] = %1 ORDER BY [ItemDate]")
                    .arg(m_newNote));
    ASSERT_EQ(copies.GetRecordCount(), 2);
    copies.MoveFirst();
    // The time of day survives the copy.
    EXPECT_EQ(COleDateTime(copies.GetFieldValue(QStringLiteral("ItemDate"))),
              COleDateTime(2024, 2, 1, 10, 30, 0));
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Description")).bstrVal,
              QStringLiteral("Bought at the Farmers' fair"));
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Type")).bstrVal, QStringLiteral("Purchase's"));
    // A cost of 12.34 reads back as 12 units and 3400 ten-thousandths.
    EXPECT_EQ(COleCurrency(copies.GetFieldValue(QStringLiteral("Cost"))), COleCurrency(12, 3400));
    copies.MoveNext();
    EXPECT_EQ(COleDateTime(copies.GetFieldValue(QStringLiteral("ItemDate"))),
              COleDateTime(2024, 5, 20, 0, 0, 0));
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Description")).bstrVal,
              QStringLiteral("Graded; 100% \"original\""));
    EXPECT_EQ(COleCurrency(copies.GetFieldValue(QStringLiteral("Cost"))), COleCurrency(40, 0));
    copies.Close();

    // The originals stay where they were.
    EXPECT_EQ(
        Ids(QStringLiteral("SELECT [ItemID] FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(m_fullNote))
            .size(),
        2);
}

TEST_F(CloneTest, AttachmentsPointToTheSameFiles)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    // CloneAttachments copies the rows for the new note.
    ASSERT_TRUE(set.CloneAttachments(m_newNote));

    CDaoRecordset copies(m_db);
    copies.Open(dbOpenSnapshot,
                QStringLiteral("SELECT * FROM [Attachments] WHERE [ParentItemID] = %1").arg(m_newNote));
    ASSERT_EQ(copies.GetRecordCount(), 1);
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Description")).bstrVal,
              QStringLiteral("O'Brien's receipt"));
    // The path is copied as it stands, so both notes refer to the same file on disk.
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Path")).bstrVal,
              QStringLiteral("/docs/O'Brien/receipt %2.pdf"));
    // The attachment type reads back as a long.
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("AttachmentType")).lVal, 0);
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Notes")).bstrVal,
              QStringLiteral("Paid \"cash\"; see p. 2"));
    copies.Close();
}

TEST_F(CloneTest, NoteWithoutItemsClonesNothingAndSucceeds)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_bareNote));
    // A note with nothing to clone still reports success.
    EXPECT_TRUE(set.CloneNotebookItems(m_newNote));
    EXPECT_TRUE(set.CloneAttachments(m_newNote));
    // No rows were added for the new note in either table.
    EXPECT_TRUE(
        Ids(QStringLiteral("SELECT [ItemID] FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(m_newNote))
            .isEmpty());
    EXPECT_TRUE(
        Ids(QStringLiteral("SELECT [ItemID] FROM [Attachments] WHERE [ParentItemID] = %1").arg(m_newNote))
            .isEmpty());
}

} // namespace
