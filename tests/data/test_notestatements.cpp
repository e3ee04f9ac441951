// The statements on notes and the rows hanging off them, on a small fixture
// file.

#include "data/statements/childrowstatements.h"
#include "data/statements/notestatements.h"
#include "test_services_fixture.h"

namespace {

using namespace servicestest;
using childrowstatements::ChildTable;

// The type and variety that SetUp adds and that every note in these tests uses.
constexpr qint32 kType = 9300001;
constexpr qint32 kVariety = 10300001;

class NoteStatements : public ServicesDb
{
protected:
    void SetUp() override
    {
        ServicesDb::SetUp();
        // The names hold a non-ASCII letter and an apostrophe.
        AddType(kType, QStringLiteral("Côte d'Ivoire"), QStringLiteral("5 d'Or"));
        AddVariety(kVariety, kType);
    }

    // Adds a child row of the table under parent; its item id.
    qint32 AddChild(ChildTable table, qint32 parent)
    {
        const QString name = table == ChildTable::NotebookItems ? QStringLiteral("[NotebookItems]")
                                                                : QStringLiteral("[Attachments]");
        // The doubled quote is the SQL escape for the apostrophe in the description.
        Exec(QStringLiteral("INSERT INTO %1 ([ParentItemID], [Description]) VALUES (%2, 'it''s mine')")
                 .arg(name)
                 .arg(parent));
        // The largest ItemID is taken as the new row's id, which holds while ids only grow.
        return Scalar(QStringLiteral("SELECT Max([ItemID]) FROM ") + name).toInt();
    }
    QString ParentOf(ChildTable table, qint32 item)
    {
        const QString name = table == ChildTable::NotebookItems ? QStringLiteral("[NotebookItems]")
                                                                : QStringLiteral("[Attachments]");
        // Returns the parent as text, which the Delete checks expect to read "<no row>" once the
        // row is gone.
        return Scalar(
            QStringLiteral("SELECT [ParentItemID] FROM %1 WHERE [ItemID] = %2").arg(name).arg(item));
    }
};

TEST_F(NoteStatements, LastNoteIdFollowsTheNewestNote)
{
    // An empty notes table gives 0.
    EXPECT_EQ(notestatements::LastNoteId(Db()), 0);
    AddNote(kMine, kType, kVariety);
    const qint32 second = AddNote(kMine, kType, kVariety);
    EXPECT_EQ(notestatements::LastNoteId(Db()), second);
}

TEST_F(NoteStatements, MoveToCollectionMovesOnlyTheListedNotes)
{
    const qint32 a = AddNote(kMine, kType, kVariety);
    const qint32 b = AddNote(kOther, kType, kVariety);
    const qint32 c = AddNote(kMine, kType, kVariety);
    struct Case
    {
        qint32 collection;
        QList<qint32> notes;
        int changed;
        const char* collections; // of a, b, c afterwards
    };
    // The steps run on the same three notes, so each collections string is cumulative. An empty
    // list changes nothing and returns 0, and the unknown id 999999 is not counted, so only b
    // changes in the third step.
    for (const Case& k : {Case{kTrash, {a, c}, 2, "1,4,1"}, Case{kMine, {}, 0, "1,4,1"},
                          Case{kWant, {b, 999999}, 1, "1,2,1"}, Case{kMine, {a, b, c}, 3, "3,3,3"}}) {
        SCOPED_TRACE(k.collections);
        EXPECT_EQ(notestatements::MoveToCollection(Db(), k.collection, k.notes), k.changed);
        EXPECT_EQ(
            Column(QStringLiteral("SELECT [CollectionId] FROM [My Collection] ORDER BY [ID]")).join(u','),
            QLatin1String(k.collections));
    }
}

TEST_F(NoteStatements, NotesAreFoundByBarCodeOrId)
{
    const qint32 a = AddNote(kOther, kType, kVariety);
    const qint32 b = AddNote(kMine, kType, kVariety);
    const qint32 c = AddNote(kWant, kType, kVariety);
    Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = 'o''brien 7' WHERE [ID] = %1").arg(b));
    // Notes b and c have bar codes that differ only in case.
    Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = 'O''Brien 7' WHERE [ID] = %1").arg(c));
    Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = '123' WHERE [ID] = %1").arg(a));
    struct Case
    {
        QString code;
        qint32 note; // 0: none
        qint32 collection;
    };
    for (const Case& k :
         {Case{QStringLiteral("O'BRIEN 7"), b, kMine}, Case{QStringLiteral("123"), a, kOther},
          Case{QStringLiteral("x' OR '1'='1"), 0, 0}, Case{QStringLiteral("O'Brien"), 0, 0}}) {
        SCOPED_TRACE(qPrintable(k.code));
        const std::optional<notestatements::NotePlace> place = notestatements::FirstWithBarCode(Db(), k.code);
        ASSERT_EQ(place.has_value(), k.note != 0);
        if (place) {
            EXPECT_EQ(place->noteId, k.note);
            EXPECT_EQ(place->collectionId, k.collection);
            EXPECT_EQ(place->typeId, kType);
        }
    }
    const std::optional<notestatements::NotePlace> byId = notestatements::WithId(Db(), c);
    ASSERT_TRUE(byId.has_value());
    EXPECT_EQ(byId->noteId, c);
    EXPECT_EQ(byId->collectionId, kWant);
    // An id with no note gives nothing.
    EXPECT_FALSE(notestatements::WithId(Db(), c + 100).has_value());
    // A note whose type row is gone is not offered.
    const qint32 orphan = AddNote(kMine, kType + 1, kVariety);
    EXPECT_FALSE(notestatements::WithId(Db(), orphan).has_value());
}

TEST_F(NoteStatements, AssignmentsReachOnlyTheListedNotes)
{
    const qint32 a = AddNote(kMine, kType, kVariety);
    const qint32 b = AddNote(kMine, kType, kVariety);
    const qint32 c = AddNote(kMine, kType, kVariety);
    // The Chosen table lists only a and c, so only those two notes may be changed.
    Exec("CREATE TABLE [Chosen] ([ID] LONG)");
    Exec(QStringLiteral("INSERT INTO [Chosen] ([ID]) VALUES (%1)").arg(a));
    Exec(QStringLiteral("INSERT INTO [Chosen] ([ID]) VALUES (%1)").arg(c));
    Exec(QStringLiteral("UPDATE [My Collection] SET [UDF1] = 'kept' WHERE [ID] = %1").arg(a));
    const double newYearsEve = 45657; // 12/31/2024
    // The Comments text holds quotes and SQL but must be stored word for word. A null QVariant
    // clears UDF1 to Null, removing 'kept'; -1 on Sell reads back as True; and the number for Date
    // Sold is stored as a date.
    const QList<notestatements::Assignment> assignments = {
        {QStringLiteral("Comments"), QStringLiteral("O'Hara's', [Quantity] = 99")},
        {QStringLiteral("DealerId"), 7},
        {QStringLiteral("Sell"), -1},
        {QStringLiteral("Date Sold"), newYearsEve},
        {QStringLiteral("UDF1"), QVariant()},
    };
    EXPECT_EQ(notestatements::AssignToNotesListedIn(Db(), assignments, QStringLiteral("Chosen")), 2);
    const auto values = [&](qint32 id) {
        return Column(QStringLiteral("SELECT [Comments] & '|' & [DealerId] & '|' & CLng([Sell]) & '|' & "
                                     "Format([Date Sold], 'mm/dd/yyyy') & '|' & IIf(IsNull([UDF1]), 'null', "
                                     "[UDF1]) & '|' & "
                                     "[Quantity] FROM [My Collection] WHERE [ID] = %1")
                          .arg(id))
            .join(u';');
    };
    for (qint32 id : {a, c}) {
        SCOPED_TRACE(id);
        // Quantity stays 1, which shows the text in Comments did not become a second assignment.
        EXPECT_EQ(values(id), QStringLiteral("O'Hara's', [Quantity] = 99|7|-1|12/31/2024|null|1"));
        EXPECT_EQ(Count(QStringLiteral("[My Collection] WHERE [ID] = %1 AND [Date Sold] = #12/31/2024# AND "
                                       "[Sell] = True")
                            .arg(id)),
                  1);
    }
    // Note b was not listed and keeps its empty fields.
    EXPECT_EQ(values(b), QStringLiteral("||0||null|1"));
    // An empty assignment list changes nothing and returns 0 even with notes listed.
    EXPECT_EQ(notestatements::AssignToNotesListedIn(Db(), {}, QStringLiteral("Chosen")), 0);
}

TEST_F(NoteStatements, ChildRowsAreReparentedAndDeletedByItemId)
{
    for (ChildTable table : {ChildTable::NotebookItems, ChildTable::Attachments}) {
        SCOPED_TRACE(int(table));
        const qint32 first = AddChild(table, 0);
        const qint32 second = AddChild(table, 0);
        const qint32 other = AddChild(table, 77);

        // Reparent returns the number of rows moved and leaves rows under other parents alone.
        EXPECT_EQ(childrowstatements::Reparent(Db(), table, 42, {first, second}), 2);
        EXPECT_EQ(ParentOf(table, first), "42");
        EXPECT_EQ(ParentOf(table, second), "42");
        EXPECT_EQ(ParentOf(table, other), "77");
        EXPECT_EQ(childrowstatements::Reparent(Db(), table, 43, {}), 0);

        // Delete removes rows by item id only, whatever their parent.
        EXPECT_EQ(childrowstatements::Delete(Db(), table, {second}), 1);
        EXPECT_EQ(ParentOf(table, second), "<no row>");
        EXPECT_EQ(ParentOf(table, first), "42");
        EXPECT_EQ(ParentOf(table, other), "77");
        EXPECT_EQ(childrowstatements::Delete(Db(), table, {}), 0);
        // Removing the remaining rows leaves each table empty for the counts below.
        EXPECT_EQ(childrowstatements::Delete(Db(), table, {first, other}), 2);
    }
    // The notebook rows and the attachments are kept apart.
    EXPECT_EQ(Count("[NotebookItems]"), 0);
    EXPECT_EQ(Count("[Attachments]"), 0);
}

} // namespace
