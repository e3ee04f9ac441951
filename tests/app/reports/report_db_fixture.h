// A small collection for the report tests: notes with the values the report
// fields turn into "(NULL)", fall-backs and products; catalogue varieties,
// owned and not; a value table; notebook entries, attachments, contacts and
// the national bank directory.
#pragma once

#include "app/collectapp.h"
#include "catalog/valueitemsset.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appinterfaces.h"
#include "reports/drivers/reportdrivers.h"
#include "support/fixtures.h"

#include <QDir>
#include <QLocale>

namespace reporttest {

constexpr qint32 kNoteA = 1234; // empty short description, bar code and cost; value 12.50 x 3
constexpr qint32 kNoteB = 2;    // sold, with notebook entries and an attachment
constexpr qint32 kNoteTrash = 3;

class ValueTables : public IValueTables
{
public:
    QString GetCurrentTableName() const override { return name; }
    QString name = QStringLiteral("MDVal~1100");
};

// A list over a record set of its own, with the rows a test selects.
template <class Set> class SetRows : public reports::IReportRows
{
public:
    explicit SetRows(CDaoDatabase* pDb) : set(theApp().Context(), pDb) {}
    CDisplayRecord* RecordSet() override { return &set; }
    QList<int> SelectedRows() override { return selected; }
    int ItemCount() override { return set.GetRecordCount(); }
    bool IsNotesList() override { return notes; }
    bool IsValuesList() override { return values; }
    void SetRedraw(bool on) override { redraw.append(on); }

    Set set;
    QList<int> selected;
    QList<bool> redraw;
    bool notes = false;
    bool values = false;
};

// The notes list: every note outside the trash can, by key.
class NoteRows : public SetRows<CCollectionItemsSet>
{
public:
    explicit NoteRows(CDaoDatabase* pDb) : SetRows(pDb)
    {
        notes = true;
        NodeNotesQuery(nullptr, set, nullptr)
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"))
            .Open(set, dbOpenDynaset, 0);
    }
};

// A notes list that gives the keys of its notes, as the program's lists do.
class KeyedRows : public NoteRows
{
public:
    using NoteRows::NoteRows;
    bool NoteIds(bool selectedOnly, QList<qint32>& out) override
    {
        Q_UNUSED(selectedOnly);
        out = ids;
        return true;
    }
    QList<qint32> ids;
};

// The value list: the rows of the current value table by variety; a list
// of neither kind when values is false.
class ValueRows : public SetRows<CValueItemsSet>
{
public:
    ValueRows(CDaoDatabase* pDb, bool valueList) : SetRows(pDb)
    {
        values = valueList;
        const QString table = theApp().Run().GetValueTables()->GetCurrentTableName();
        set.Open(dbOpenDynaset,
                 QStringLiteral("SELECT ") + CValueItemsSet::SelectList(table) + QStringLiteral(" FROM ") +
                     CValueItemsSet::FromTables(table) + QStringLiteral(" ORDER BY [Varieties].[VarietyID]"),
                 0);
    }
};

class ReportDbTest : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        const char* rows[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'My Collection', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (98, 'Want List', 7777)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (99, 'Deleted Items', 666)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [DenomWeight]) "
            "VALUES (1, 'Canada', '$1', 'Dominion Note', 10)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [DenomWeight]) "
            "VALUES (2, 'United States', '$5', 'Silver Certificate', 50)",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [VarietyDenomination], [Signatures], "
            "[GovtSignatures], [FRNum]) VALUES (11, 1, '1923', '', '', 'Campbell-Sweatman', 'DC-25')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [VarietyDenomination], [Signatures], "
            "[GovtSignatures], [FRNum]) VALUES (12, 2, '1934', 'Five Dollars', 'Julian-Morgenthau', 'X', "
            "'1650')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [FRNum]) VALUES (13, 2, '1953', "
            "'1655')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Current Value], [Amount Paid], [ShortDesc], [BarCode], [Sell], [Date Purchased], [Grade], "
            "[Comments], [SetId]) VALUES (1234, 1, 11, 1, 3, 12.5, 0, '', '', True, #3/3/2024#, 'VF', "
            "'Small tear', 0)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Current Value], [Amount Paid], [ShortDesc], [BarCode], [Sell], [Date Sold], [Grade], [Sold "
            "For], "
            "[SetId]) VALUES (2, 2, 12, 1, 1, 0, 4.25, 'Star note', 'A10000000B', False, #4/9/2024#, 'UNC', "
            "9.5, 0)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Current Value], [SetId]) VALUES (3, 2, 13, 99, 1, 100, 0)",
            "INSERT INTO [Attachments] ([ItemID], [Description], [ParentItemID], [Path], [AttachmentType], "
            "[Notes]) VALUES (1, '<b>Receipt</b>', 2, '/tmp/receipt.pdf', 0, 'Paid cash')",
            // A variety's attachment whose parent key equals a note's.
            "INSERT INTO [Attachments] ([ItemID], [Description], [ParentItemID], [Path], [AttachmentType], "
            "[Notes]) VALUES (2, 'Variety scan', 1234, '/tmp/scan.jpg', 1, '')",
            "INSERT INTO [NotebookItems] ([ItemID], [Description], [Cost], [ParentItemID], [Type]) "
            "VALUES (1, 'Grading fee', 0, 2, 'Fee')",
            "INSERT INTO [NotebookItems] ([ItemID], [ItemDate], [Description], [Cost], [ParentItemID], "
            "[Type]) "
            "VALUES (2, #5/1/2024#, 'Shipping', 15.5, 2, 'Post')",
            "INSERT INTO [NationalData] ([CharterNumber], [City], [Bank], [State]) "
            "VALUES (1, 'Philadelphia', 'First National Bank', 'PA')",
            "INSERT INTO [Dealers] ([DealerId], [DealerName], [City]) VALUES (7, 'Paper Trail', 'Ottawa')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName], [Email]) VALUES (5, 'Ann Lee', "
            "'ann@x.test')",
            "INSERT INTO [MDVal~1100] ([TypeID], [VarietyID], [VF], [UNC]) VALUES (1, 11, 25, 60)",
            "INSERT INTO [MDVal~1100] ([TypeID], [VarietyID], [VF]) VALUES (2, 12, NULL)",
        };
        // The value table is laid out as every value table is.
        ASSERT_TRUE(theApp().File().CopyTable(QStringLiteral("ValueTemplate"), m_values.name));
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        theApp().File().SetTrashCanID(99);
        theApp().File().SetWantListId(98);
        theApp().Run().SetValueTables(&m_values);
        ASSERT_TRUE(
            theApp().Settings().SetImagesDirectory(QDir(home().home()).filePath(QStringLiteral("Pictures"))));
    }
    void TearDown() override
    {
        theApp().Run().SetValueTables(nullptr);
        AppDatabaseTest::TearDown();
    }

    ValueTables m_values;
};

} // namespace reporttest
