// The types record set: grade masks, the sort settings of a type's lists,
// its column list, titles and the identifier counters of new records.
#include "catalog/typesset.h"
#include "collection/columns/columninfo.h"
#include "collection/model/collectionmodels.h"
#include "data/file/collectionfile.h"
#include "data/file/idmarks.h"
#include "data/file/tabledefs.h"
#include "res/grades.h"
#include "tests/catalog/catalog_fixture.h"

#include <QListWidget>

using namespace catalogtest;

namespace {

// The mask is spliced into the SQL without escaping quotes, so callers pass only digit strings; it
// always writes row 100.
void SetMask(const QString& mask)
{
    testsupport::ExecOrFail(
        *theSession().File().GetDatabase(),
        QStringLiteral("UPDATE [Types] SET [GradesToShow] = '%1' WHERE [TypeID] = 100").arg(mask));
}

// Each byte becomes its unsigned value, joined by commas: bytes 0x13 and 0x17 give "19,23", and no
// bytes give an empty string.
QString Codes(const QByteArray& bytes)
{
    QStringList codes;
    for (char c : bytes)
        codes.append(QString::number(int(quint8(c))));
    return codes.join(u',');
}

} // namespace

class TypesSetTest : public CatalogDb
{
};

// An empty or short stored mask reads as the 12-character default, while m_GradesToShow gets the
// 11-character form; 11 ones read back with a 0 appended, and a 13-character mask is read
// unchanged.
TEST_F(TypesSetTest, GradeMasksReadAsTheListsReadThem)
{
    const struct
    {
        QString stored;
        QString read;
        QString member;
    } cases[] = {
        {QString(), QStringLiteral("001111101000"), QStringLiteral("00111110100")},
        {QStringLiteral("1111"), QStringLiteral("001111101000"), QStringLiteral("00111110100")},
        {QStringLiteral("11111111111"), QStringLiteral("111111111110"), QStringLiteral("11111111111")},
        {QStringLiteral("1010101010101"), QStringLiteral("1010101010101"), QStringLiteral("1010101010101")},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(SetMask(c.stored));
        CTypesSet set(theSession().Context(), Db());
        QString mask;
        ASSERT_TRUE(set.GetGradesToShow(kIvoryType, mask)) << qPrintable(c.stored);
        EXPECT_EQ(mask, c.read) << qPrintable(c.stored);
        EXPECT_EQ(set.m_GradesToShow, c.member) << qPrintable(c.stored);
        // The row itself keeps what was stored.
        EXPECT_EQ(Text(QStringLiteral("SELECT [GradesToShow] FROM [Types] WHERE [TypeID] = 100")), c.stored);
    }
    // For an id without a row the call fails and leaves the out-parameter as it was.
    CTypesSet missing(theSession().Context(), Db());
    QString mask = QStringLiteral("untouched");
    EXPECT_FALSE(missing.GetGradesToShow(4242, mask));
    EXPECT_EQ(mask, QStringLiteral("untouched"));
}

// Character i of the mask stands for grade 850 + i: in "00111110100", 852 is index 2 ('1', shown)
// and 860 is index 10 ('0'). 854 is past the end of "0011", and 849 lies below the mask, so both
// are hidden; an empty mask hides everything.
TEST_F(TypesSetTest, GradeInMaskHidesGradesPastTheEnd)
{
    const struct
    {
        const char* mask;
        int grade;
        bool shown;
    } cases[] = {{"00111110100", 852, true},
                 {"00111110100", 850, false},
                 {"00111110100", 858, true},
                 {"00111110100", 860, false},
                 {"0011", 853, true},
                 {"0011", 854, false},
                 {"", 850, false},
                 {"11111111111", 860, true},
                 {"11111111111", 861, false},
                 {"11111111111", 849, false}};
    for (const auto& c : cases)
        EXPECT_EQ(grades::GradeInMask(QString::fromLatin1(c.mask), c.grade), c.shown)
            << c.mask << " " << c.grade;
}

TEST_F(TypesSetTest, GradeListRoundTripsTheMask)
{
    // No database is needed to fill or read the list.
    CTypesSet set(theSession().Context(), nullptr);
    QListWidget list;
    // An empty mask shows the default grades checked and saves the default.
    set.FillGradesList(&list);
    ASSERT_EQ(list.count(), 11);
    QStringList checked;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->checkState() == Qt::Checked)
            checked.append(list.item(i)->text());
    }
    EXPECT_EQ(checked.join(u' '), QStringLiteral("G VG F VF EF UNC"));
    // The return value is the number of list rows read, one mask character per row.
    EXPECT_EQ(set.SetGradesToShowFromList(&list), 11);
    EXPECT_EQ(set.m_GradesToShow, QStringLiteral("00111110100"));

    // Each mask, including all zeros, must survive a fill followed by a read back.
    for (const char* mask : {"10000000001", "01010101010", "11111111111", "00000000000"}) {
        set.m_GradesToShow = QString::fromLatin1(mask);
        set.FillGradesList(&list);
        // Clearing the member first means a match can only come from reading the list.
        set.m_GradesToShow.clear();
        set.SetGradesToShowFromList(&list);
        EXPECT_EQ(set.m_GradesToShow, QString::fromLatin1(mask));
    }
}

// Setting the column already sorted on flips the direction, while a new column starts ascending.
// Steps 2, 2, 2, 3, 3, 0 give ascending, descending, ascending, ascending, descending, ascending,
// and both columns of the row follow each step.
TEST_F(TypesSetTest, SortColumnTogglesAndIsStored)
{
    CTypesSet set(theSession().Context(), Db());
    ASSERT_TRUE(set.OpenType(kIvoryType, false));
    // No sort column yet: the first column, ascending, and 0 is stored.
    qint32 column = -5;
    bool ascending = false;
    set.GetSort(column, ascending);
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(ascending);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [SortColumn] FROM [Types] WHERE [TypeID] = 100")), 0);

    const struct
    {
        qint32 column;
        bool descending;
    } steps[] = {{2, false}, {2, true}, {2, false}, {3, false}, {3, true}, {0, false}};
    for (const auto& step : steps) {
        ASSERT_TRUE(set.SetSortColumn(step.column));
        EXPECT_EQ(set.m_SortDescending, step.descending) << step.column;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT [SortColumn] FROM [Types] WHERE [TypeID] = 100")),
                  step.column);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT [SortDescending] FROM [Types] WHERE [TypeID] = 100")) != 0,
                  step.descending);
    }
    // After the last step (column 0, ascending), toggling gives descending.
    ASSERT_TRUE(set.ToggleSortOrder());
    EXPECT_TRUE(set.m_SortDescending);

    // A type that has no row writes nothing.
    CTypesSet ghost(theSession().Context(), nullptr);
    // With no database and no row for the id, writing fails.
    ghost.m_TypeID = 4242;
    EXPECT_FALSE(ghost.WriteColumnSettings());
}

// Sort indices below the own column count pick from m_ColumnsToShow, and the rest continue into
// the kind's column array. With two own columns, index 2 is kind3[0] and 1 + kind3Count is its
// last entry; 2 + kind3Count and 500 lie past both lists and give null.
TEST_F(TypesSetTest, SortColumnInfoStaysWithinTheColumnLists)
{
    CHeaderMgr* pColumns = CCollectionModels::Of(theSession().Context()).Columns();
    const CColumnArray* kind3 = pColumns->GetColumnArray(kKindType);
    ASSERT_NE(kind3, nullptr);
    const qint32 kind3Count = qint32(kind3->size());
    CTypesSet set(theSession().Context(), nullptr);
    set.m_ColumnsToShow = QByteArray("\x13\x17", 2); // 19, 23
    const struct
    {
        qint32 sortColumn;
        int code; // -1: null
    } cases[] = {{-1, 19},
                 {0, 19},
                 {1, 23},
                 {2, kind3->at(0) ? kind3->at(0)->GetCode() : -1},
                 {1 + kind3Count, kind3->last() ? kind3->last()->GetCode() : -1},
                 {2 + kind3Count, -1},
                 {500, -1}};
    for (const auto& c : cases) {
        set.m_SortColumn = c.sortColumn;
        const CColumnInfo* info = set.GetSortColumnInfo();
        if (c.code < 0)
            EXPECT_EQ(info, nullptr) << c.sortColumn;
        else
            EXPECT_TRUE(info && info->GetCode() == c.code) << c.sortColumn;
    }
    // A negative column becomes 0 in the member only.
    set.m_SortColumn = -1;
    // Called only for its side effect on m_SortColumn.
    set.GetSortColumnInfo();
    EXPECT_EQ(set.m_SortColumn, 0);
    // Without own columns there is no sort column at all.
    set.m_ColumnsToShow.clear();
    // The comma expression sets the member and then asks, so every index, negative included, gives
    // null here.
    for (qint32 sortColumn : {-1, 0, 3})
        EXPECT_EQ((set.m_SortColumn = sortColumn, set.GetSortColumnInfo()), nullptr);
}

// The bytes 0x45, 0x46 and 0x4c are dropped wherever they sit, and the rest keep their order:
// 4c,13,46,17,45 stores 19,23, and a list of only those bytes stores nothing.
TEST_F(TypesSetTest, NationalBankColumnsAreStrippedWhenWritten)
{
    const struct
    {
        QByteArray columns;
        QString stored;
    } cases[] = {
        {QByteArray("\x13\x45\x14", 3), QStringLiteral("19,20")},
        {QByteArray("\x45\x46\x4c", 3), QString()},
        {QByteArray("\x4c\x13\x46\x17\x45", 5), QStringLiteral("19,23")},
        {QByteArray("\x17", 1), QStringLiteral("23")},
    };
    for (const auto& c : cases) {
        CTypesSet set(theSession().Context(), Db());
        ASSERT_TRUE(set.OpenType(kIvoryType, false));
        set.m_ColumnsToShow = c.columns;
        ASSERT_TRUE(set.WriteColumnSettings());
        EXPECT_EQ(Codes(set.m_ColumnsToShow), c.stored);
        // A fresh set reads the row back, proving that the stripped list was written and not only
        // kept in memory.
        CTypesSet reread(theSession().Context(), Db());
        ASSERT_TRUE(reread.OpenType(kIvoryType, false));
        EXPECT_EQ(Codes(reread.m_ColumnsToShow), c.stored);
    }
}

TEST_F(TypesSetTest, TitlesAndNames)
{
    CTypesSet set(theSession().Context(), Db());
    // With true the title gets the years in parentheses; with false it is the description alone.
    EXPECT_EQ(set.LookupTypeTitle(kIvoryType, true), QStringLiteral("Bank Note (1980-1990)"));
    EXPECT_EQ(set.LookupTypeTitle(kIvoryType, false), QStringLiteral("Bank Note"));
    EXPECT_EQ(set.LookupTypeTitle(kFiveType, true), QStringLiteral("Federal Reserve Note <i>Farmers'</i>"));
    // An id without a row has an empty title.
    EXPECT_EQ(set.LookupTypeTitle(4242, true), QString());
    QString country, denomination, description;
    ASSERT_TRUE(set.GetTypeNames(kIvoryType, country, denomination, description));
    EXPECT_EQ(country, QStringLiteral("Côte d'Ivoire"));
    EXPECT_EQ(denomination, QStringLiteral("500 Francs"));
    EXPECT_EQ(description, QStringLiteral("Bank Note"));
    EXPECT_FALSE(set.GetTypeNames(4242, country, denomination, description));
    // Lookups by id leave the set itself closed.
    EXPECT_FALSE(set.IsOpen());

    ASSERT_TRUE(set.OpenType(kIvoryType, false));
    // A copy of an open set is not open but carries its fields, title and country.
    const CTypesSet copy(set);
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_EQ(copy.GetTypeTitle(), QStringLiteral("Bank Note (1980-1990)"));
    EXPECT_EQ(copy.m_Country, set.m_Country);
    // The picture path names the type's id in the country's safe folder.
    const QString path = set.GetPicturePath(set.m_Country, QStringLiteral("(2).jpg"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("100(2).jpg"));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    EXPECT_TRUE(path.startsWith(PicturesFolder()));
}

TEST_F(TypesSetTest, FieldsListsOfferTheTypeColumns)
{
    CTypesSet set(theSession().Context(), Db());
    ASSERT_TRUE(set.OpenType(kIvoryType, false));
    QListWidget available;
    QListWidget order;
    ASSERT_TRUE(set.FillAvailableColumns(&available));
    // One available row per offered column code.
    EXPECT_EQ(available.count(), CTypesSet::OfferedColumnCodes().size());
    // An empty column list takes the catalogue list's columns.
    ASSERT_TRUE(set.FillShownColumns(&order, &available));
    QByteArray catalogCodes;
    CCollectionModels::Of(theSession().Context()).Columns()->CopyCatalogCodesToRecord(catalogCodes);
    EXPECT_EQ(set.m_ColumnsToShow, catalogCodes);
    ASSERT_GT(order.count(), 0);
    for (int i = 0; i < order.count(); ++i) {
        const QList<QListWidgetItem*> found = available.findItems(order.item(i)->text(), Qt::MatchExactly);
        for (QListWidgetItem* item : found)
            EXPECT_EQ(item->checkState(), Qt::Checked) << qPrintable(item->text());
    }
    // Reading the order list back stores one code byte per row and returns the row count.
    EXPECT_EQ(set.SetColumnsFromList(&order), order.count());
    EXPECT_EQ(set.m_ColumnsToShow.size(), order.count());
}

// ------------------------------------------------------------ id counters

class IdCountersTest : public CatalogDb
{
};

// The first ids handed out equal the floors; after their rows are deleted and the file is
// reopened, the next ids are one higher, so a deleted id is not handed out again. The value table
// counter, never used, stays at its floor.
TEST_F(IdCountersTest, DeletedNewestIdsAreNotHandedOutAgainAfterReopening)
{
    const qint32 type = theSession().File().NextTypeID();
    const qint32 variety = theSession().File().NextVarietyID();
    EXPECT_EQ(type, idmarks::kTypeIdFloor);
    EXPECT_EQ(variety, idmarks::kVarietyIdFloor);
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Country]) VALUES (%1, 'X')").arg(type)));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [TypeID]) VALUES (%1, %2)")
                 .arg(variety)
                 .arg(type)));
    // The newest rows go, and the file is opened again.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("DELETE * FROM [Varieties] WHERE [VarietyID] = %1").arg(variety)));
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("DELETE * FROM [Types] WHERE [TypeID] = %1").arg(type)));
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(theSession().File().NextTypeID(), type + 1);
    EXPECT_EQ(theSession().File().NextVarietyID(), variety + 1);
    EXPECT_EQ(theSession().File().NextValueTableNumber(), idmarks::kTableIdFloor);
}

// An id handed out but never stored is not reused after reopening.
TEST_F(IdCountersTest, ABurntIdStaysBurntAndImportedIdsRaiseTheSeed)
{
    const qint32 first = theSession().File().NextVarietyID();
    // Nothing stored under it (a cancelled entry).
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(theSession().File().NextVarietyID(), first + 1);

    // Rows arrive with higher ids than the marks (an import): the seed follows them.
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("INSERT INTO [Types] ([TypeID]) VALUES (9500000)")));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [TypeID]) VALUES (12000000, 9500000)")));
    // Rows carrying ids above the marks raise the seeds to the highest id plus one.
    ASSERT_TRUE(theSession().File().LoadIDSeeds());
    EXPECT_EQ(theSession().File().NextTypeID(), 9500001);
    EXPECT_EQ(theSession().File().NextVarietyID(), 12000001);

    // A file whose counter table was lost gets a new one at open.
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("DROP TABLE [%1]").arg(idmarks::CounterTableName())));
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_TRUE(HasTable(Db(), idmarks::CounterTableName()));
    EXPECT_EQ(theSession().File().NextVarietyID(), 12000001);
}
