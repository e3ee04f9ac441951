// The notes set moved with its members filled on demand, as a list paints
// it, against the same set filled at every move.
#include "data/records/collectionitemsset.h"
#include "platform/dao/dao.h"
#include "platform/dao/daorowblock.h"
#include "support/collectionfile_access.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr qint32 kTypeId = 9200001;
constexpr qint32 kVarietyId = 10200001;
constexpr qint32 kCollectionId = 4343;

class ItemsOnDemand : public testsupport::TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetTheSession();
        const QString path = testsupport::MakeTestDatabase(home().dataDir(), true);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(theSession().File(), path));
        m_db = theSession().File().GetDatabase();
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Description], [Denomination], [Country]) "
                            "VALUES (%1, 'T-Description', '$10', 'Côte d''Ivoire')")
                 .arg(kTypeId));
        Exec(QStringLiteral(
                 "INSERT INTO [Varieties] ([VarietyID], [Series], [FRNum], [PickNum], [UseGraphic], "
                 "[TypeID]) VALUES (%1, '1934A', '2000-A*', 'P-12', 'V-Graphic', %2)")
                 .arg(kVarietyId)
                 .arg(kTypeId));
        // A note with a value in most columns, dates and amounts among them,
        // then one that holds almost nothing (NULLs).
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([Defects], [Quantity], [Comments], [Date Purchased], "
                 "[Current Value], [Amount Paid], [Location], [Serial Number], [Dealer], [Date Sold], "
                 "[Sold To], [Sold For], [Want], [Profit], [AskingPrice], [Grade], [UDF1], [Status], "
                 "[VarietyID], [TypeID], [CollectionId], [ShortDesc]) VALUES ('N-Defects', 3, 'N-Comments', "
                 "#3/7/2024#, 1234.5, 10.25, 'N-Location', 'A123', 'N-Dealer', #12/31/2025#, 'N-Buyer', "
                 "99.99, -1, 89.74, 150, 'VF', 'N-U1', 'For sale', %1, %2, %3, 'N-Short')")
                 .arg(kVarietyId)
                 .arg(kTypeId)
                 .arg(kCollectionId));
        Exec(QStringLiteral("INSERT INTO [My Collection] ([VarietyID], [TypeID], [CollectionId]) "
                            "VALUES (%1, %2, %3)")
                 .arg(kVarietyId)
                 .arg(kTypeId)
                 .arg(kCollectionId));
    }

    void TearDown() override
    {
        ResetTheSession();
        QLocale::setDefault(m_savedLocale);
        TempHome::TearDown();
    }

    void Exec(const QString& sql) { m_db->Execute(sql, dbFailOnError); }

    // Both notes, in the order they were added, read in blocks as a list
    // reads them.
    void OpenList(CCollectionItemsSet& set)
    {
        set.Open(
            dbOpenDynaset,
            set.GetSelectSQL() +
                QStringLiteral(" WHERE [My Collection].[CollectionId] = %1 ORDER BY [My Collection].[ID]")
                    .arg(kCollectionId),
            dbReadRowsInBlocks);
        ASSERT_EQ(set.GetRecordCount(), 2);
    }

    CDaoDatabase* m_db = nullptr;
    QLocale m_savedLocale;
};

constexpr int kLastCode = 98;

// Every value a list reads of a row on demand is the value of the full fill,
// moving either way between the full note and the empty one.
TEST_F(ItemsOnDemand, ValuesReadOnDemandEqualTheFullFill)
{
    CCollectionItemsSet full(theSession().Context(), m_db);
    CCollectionItemsSet lazy(theSession().Context(), m_db);
    OpenList(full);
    OpenList(lazy);
    ASSERT_TRUE(lazy.FillsOnDemand());
    // Rows in an order where every move leaves the other row's members behind.
    for (const qint32 row : {1, 0, 1}) {
        SCOPED_TRACE(row);
        full.SetAbsolutePosition(row);
        lazy.SetFillOnDemand(true);
        lazy.SetAbsolutePosition(row);
        lazy.SetFillOnDemand(false);
        bool fullFound = false;
        bool lazyFound = true;
        EXPECT_EQ(lazy.GetNoImageName(lazyFound, QString(), false),
                  full.GetNoImageName(fullFound, QString(), false));
        EXPECT_EQ(lazyFound, fullFound);
        EXPECT_EQ(lazy.GetID(), full.GetID());
        EXPECT_EQ(lazy.GetImagePath(1), full.GetImagePath(1));
        for (int code = 0; code <= kLastCode; ++code)
            EXPECT_EQ(lazy.GetFieldText(quint16(code)), full.GetFieldText(quint16(code))) << "code " << code;
        EXPECT_EQ(lazy.m_Date_Purchased, full.m_Date_Purchased);
        EXPECT_EQ(lazy.m_Current_Value, full.m_Current_Value);
        EXPECT_EQ(lazy.m_Defects, full.m_Defects);
    }
}

// A move on demand fills nothing until a member is asked for, and then only
// what was asked for.
TEST_F(ItemsOnDemand, AMoveOnDemandFillsOnlyWhatIsRead)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    OpenList(set);
    set.MoveFirst();
    const qint32 firstId = set.m_ID;
    ASSERT_EQ(set.m_Defects, QStringLiteral("N-Defects"));
    set.SetFillOnDemand(true);
    set.MoveNext();
    EXPECT_EQ(set.m_ID, firstId);
    EXPECT_EQ(set.m_Defects, QStringLiteral("N-Defects"));
    EXPECT_EQ(set.GetID(), firstId + 1);
    EXPECT_EQ(set.m_Defects, QStringLiteral("N-Defects"));
    // The row's values are there without any member filled.
    EXPECT_TRUE(set.GetFieldValue(QStringLiteral("Defects")).IsNull());
    set.FillFields();
    EXPECT_TRUE(set.m_Defects.isEmpty());
    EXPECT_EQ(set.m_Current_Value.GetStatus(), COleCurrency::null);
}

// Whatever else uses the members after a move on demand finds them filled
// for the row the set is on.
TEST_F(ItemsOnDemand, OtherUsesOfTheMembersFillThemFirst)
{
    const struct
    {
        const char* use;
        std::function<void(CCollectionItemsSet&)> run;
    } uses[] = {
        {"null query", [](CCollectionItemsSet& s) { EXPECT_TRUE(s.IsFieldNull(&s.m_Defects)); }},
        {"edit", [](CCollectionItemsSet& s) { s.Edit(); }},
        {"dirty mark", [](CCollectionItemsSet& s) { s.SetFieldDirty(&s.m_Comments, false); }},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.use);
        CCollectionItemsSet set(theSession().Context(), m_db);
        OpenList(set);
        set.MoveFirst();
        set.SetFillOnDemand(true);
        set.MoveNext();
        set.SetFillOnDemand(false);
        u.run(set);
        EXPECT_TRUE(set.m_Defects.isEmpty());
        EXPECT_EQ(set.m_Date_Sold.GetStatus(), COleDateTime::null);
        if (set.GetEditMode() != dbEditNone)
            set.CancelUpdate();
        set.Close();
    }
}

// An edit after a move on demand writes the row it is on, and only what the
// caller changed.
TEST_F(ItemsOnDemand, AnEditAfterAMoveOnDemandChangesOnlyItsRow)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    OpenList(set);
    set.MoveFirst();
    set.SetFillOnDemand(true);
    set.MoveNext();
    set.SetFillOnDemand(false);
    set.Edit();
    set.m_Comments = QStringLiteral("Edited");
    set.Update();
    set.Close();

    CCollectionItemsSet check(theSession().Context(), m_db);
    OpenList(check);
    check.MoveFirst();
    EXPECT_EQ(check.m_Comments, QStringLiteral("N-Comments"));
    EXPECT_EQ(check.m_Defects, QStringLiteral("N-Defects"));
    check.MoveNext();
    EXPECT_EQ(check.m_Comments, QStringLiteral("Edited"));
    EXPECT_TRUE(check.m_Defects.isEmpty());
    EXPECT_TRUE(check.IsFieldNull(&check.m_Current_Value));
}

} // namespace
