// The statements the collection folders, the collection manager and the
// reference and series folders run, on a small fixture file: each finds
// exactly its rows, and a value that would change the statement if it were
// pasted into its text stays a value.
#include "collection/model/collectionsset.h"
#include "collection/model/collectionstatements.h"
#include "collection/model/seriesstatements.h"
#include "data/statements/referencestatements.h"
#include "data/statements/typestatements.h"
#include "data/test_services_fixture.h"
#include "platform/dao/daoconnection.h"
#include "support/statementtrace.h"

#include <algorithm>
#include <optional>

namespace {

using namespace servicestest;

// Countries that end a quoted literal, open a bracketed name or read as a
// condition when pasted, beside a plain one.
const QStringList kCountries{QStringLiteral("Plainland"), QStringLiteral("O'Brien' OR '1'='1"),
                             QStringLiteral("\" OR 1=1 OR \""), QStringLiteral("[Types"),
                             QStringLiteral("*'; DELETE * FROM [Types]; --")};

// Returns a sorted copy of the ids, so a test can compare what a statement yields without
// depending on the order the statement returns rows in.
QList<qint32> Sorted(QList<qint32> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The same for texts, sorted with QStringList's default case-sensitive order, so two lists compare
// equal exactly when they hold the same texts.
QStringList Sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

// Adds to the services file one type per entry of kCountries. The statements under test then run
// against country, denomination and series texts that hold quotes, brackets and SQL keywords.
class ModelStatements : public ServicesDb
{
protected:
    // Type 9300000 + i of country i, with two varieties whose series are
    // "<i>A ..." and "<i>B ..." (the series text carries the country too).
    void AddCountries()
    {
        // For i = 2, this adds type 9300002 with denomination "2 d'Or" and varieties 93000020 and
        // 93000021. The type ids are 9300000 to 9300004, so every variety id, at most 93000041,
        // fits in a qint32.
        for (qsizetype i = 0; i < kCountries.size(); ++i) {
            const qint32 typeId = TypeOf(i);
            AddType(typeId, kCountries[i], QStringLiteral("%1 d'Or").arg(i));
            for (const char* letter : {"A", "B"}) {
                // The letter's offset from 'A', 0 for "A" and 1 for "B", gives the last digit of
                // the variety id.
                const qint32 varietyId = typeId * 10 + (letter[0] - 'A');
                AddVariety(varietyId, typeId);
                // The series is written through jet::quoteText rather than pasted, because it
                // carries the country text with its quotes. The fixture's own rows therefore do
                // not depend on the statements being tested.
                Exec(QStringLiteral("UPDATE [Varieties] SET [Series] = %1 WHERE [VarietyID] = %2")
                         .arg(jet::quoteText(SeriesOf(i, letter)))
                         .arg(varietyId));
            }
        }
    }

    static qint32 TypeOf(qsizetype i) { return 9300000 + qint32(i); }
    static QString SeriesOf(qsizetype i, const char* letter)
    {
        // For i = 0 and "A" this gives "1A Plainland": the number is i + 1, then the letter and a
        // space, then the country.
        return QStringLiteral("%1%2 ").arg(i + 1).arg(QLatin1String(letter)) + kCountries[i];
    }
};

TEST_F(ModelStatements, TypeRowsKeepTheirTextsAndFindOnlyTheirType)
{
    ASSERT_NO_FATAL_FAILURE(AddCountries());
    // Only the type of country 1 gets a years-printed text with an apostrophe and a type weight.
    // The loop expects the other types to read back an empty text and 0.
    Exec(QStringLiteral("UPDATE [Types] SET [YearsPrinted] = '1862''s', [TypeWeight] = 7 WHERE [TypeID] = %1")
             .arg(TypeOf(1)));
    for (qsizetype i = 0; i < kCountries.size(); ++i) {
        SCOPED_TRACE(qPrintable(kCountries[i]));
        // Each type's place gives back its country and denomination exactly as stored, quotes and
        // brackets included.
        const std::optional<typestatements::Place> place = typestatements::PlaceOf(Db(), TypeOf(i));
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->country, kCountries[i]);
        EXPECT_EQ(place->denomination, QStringLiteral("%1 d'Or").arg(i));

        const std::optional<typestatements::TreeRow> row = typestatements::TreeRowOf(Db(), TypeOf(i));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->typeId, TypeOf(i));
        EXPECT_EQ(row->country, kCountries[i]);
        // The description and denomination weight compared here are the ones the services
        // fixture's AddType writes for each type id.
        EXPECT_EQ(row->description, QStringLiteral("Type %1's <b>design</b>").arg(TypeOf(i)));
        EXPECT_EQ(row->yearsPrinted, i == 1 ? QStringLiteral("1862's") : QString());
        EXPECT_EQ(row->typeWeight, i == 1 ? 7 : 0);
        EXPECT_EQ(row->denomWeight, TypeOf(i));
    }
    // 9399999 has no [Types] row, so both lookups answer with an empty optional rather than some
    // other type's row.
    EXPECT_FALSE(typestatements::PlaceOf(Db(), 9399999).has_value());
    EXPECT_FALSE(typestatements::TreeRowOf(Db(), 9399999).has_value());

    // Each country comes back once, and none is split or merged by its punctuation.
    EXPECT_EQ(Sorted(typestatements::DistinctCountries(Db())), Sorted(kCountries));
    // The denominations "0 d'Or" to "4 d'Or" all differ, so there are as many distinct
    // denominations as countries.
    EXPECT_EQ(typestatements::DistinctDenominations(Db()).size(), kCountries.size());
    QList<qint32> all;
    typestatements::ForEachTreeRow(Db(), [&](const typestatements::TreeRow& row) { all << row.typeId; });
    EXPECT_EQ(all.size(), kCountries.size());
}

TEST_F(ModelStatements, TreeRowsOfACollectionAreThoseOfItsNotes)
{
    ASSERT_NO_FATAL_FAILURE(AddCountries());
    // Two notes of the same type, one for each of its varieties, must still give that type only
    // one tree row.
    AddNote(kMine, TypeOf(1), TypeOf(1) * 10);
    AddNote(kMine, TypeOf(1), TypeOf(1) * 10 + 1);
    AddNote(kMine, TypeOf(3), TypeOf(3) * 10);
    AddNote(kOther, TypeOf(2), TypeOf(2) * 10);
    // The Want List holds no notes here, so it gets no tree rows and no type ids.
    for (const auto& [collectionId, expected] :
         {std::pair{kMine, QList<qint32>{TypeOf(1), TypeOf(3)}}, std::pair{kOther, QList<qint32>{TypeOf(2)}},
          std::pair{kWant, QList<qint32>{}}}) {
        SCOPED_TRACE(collectionId);
        QList<qint32> ids;
        typestatements::ForEachTreeRowOfCollection(
            Db(), collectionId, [&](const typestatements::TreeRow& row) { ids << row.typeId; });
        EXPECT_EQ(Sorted(ids), expected);
        // The plain list of type ids agrees with the tree rows for each collection.
        EXPECT_EQ(Sorted(collectionstatements::TypeIdsOfNotes(Db(), collectionId)), expected);
    }
}

// The rows of the types named, across the chunks the ids are bound in; ids
// without a row are passed over and no other type comes.
TEST_F(ModelStatements, TreeRowsOfTypesAreThoseNamedAcrossChunks)
{
    ASSERT_NO_FATAL_FAILURE(AddCountries());
    QList<qint32> named;
    // There are 2500 ids, and none of 9500000 to 9500499 has a [Types] row. Assuming a thousand
    // ids per chunk, the three types placed below sit at the start of the first chunk, the start
    // of the second and the end of the third.
    for (qint32 i = 0; i < 2500; ++i)
        named << 9500000 + i;
    // The first id, one past the first thousand, the last id.
    named[0] = TypeOf(1);
    named[1000] = TypeOf(3);
    named[2499] = TypeOf(4);
    // The cases are the long list across chunks, a single id, and an empty list, which must read
    // nothing.
    for (const auto& [ids, expected] : {std::pair{named, QList<qint32>{TypeOf(1), TypeOf(3), TypeOf(4)}},
                                        std::pair{QList<qint32>{TypeOf(2)}, QList<qint32>{TypeOf(2)}},
                                        std::pair{QList<qint32>{}, QList<qint32>{}}}) {
        SCOPED_TRACE(ids.size());
        QList<qint32> read;
        typestatements::ForEachTreeRowOfTypes(Db(), ids, [&](const typestatements::TreeRow& row) {
            read << row.typeId;
            // Each row's description must belong to that row's own type, so rows and ids are not
            // mismatched across chunks.
            EXPECT_EQ(row.description, QStringLiteral("Type %1's <b>design</b>").arg(row.typeId));
        });
        EXPECT_EQ(Sorted(read), expected);
    }
}

TEST_F(ModelStatements, SeriesOfACountryAreOnlyItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(AddCountries());
    for (qsizetype i = 0; i < kCountries.size(); ++i) {
        SCOPED_TRACE(qPrintable(kCountries[i]));
        EXPECT_EQ(Sorted(seriesstatements::SeriesOfCountry(Db(), kCountries[i])),
                  (QStringList{SeriesOf(i, "A"), SeriesOf(i, "B")}));
    }
    // A country with no [Types] row gives an empty list.
    EXPECT_TRUE(seriesstatements::SeriesOfCountry(Db(), QStringLiteral("Nowhere")).isEmpty());
    // Nothing ran but the reads.
    EXPECT_EQ(Count("[Types]"), kCountries.size());
}

TEST_F(ModelStatements, CollectionNotesAndRow)
{
    ASSERT_NO_FATAL_FAILURE(AddCountries());
    // Collection kMine gets two notes of type 0's country, one of type 4's and one without a type,
    // four notes in all. kOther gets only a note without a type, and the Want List gets one note
    // of type 2.
    const qint32 typed = AddNote(kMine, TypeOf(0), 0);
    AddNote(kMine, TypeOf(0), 0);
    AddNote(kMine, TypeOf(4), 0);
    AddNote(kMine, 0, 0);
    const qint32 untyped = AddNote(kOther, 0, 0);
    const qint32 elsewhere = AddNote(kWant, TypeOf(2), 0);

    // kOther holds only a note without a type, and the trash holds no note, so neither counts as
    // holding typed notes.
    EXPECT_TRUE(collectionstatements::HasNotesWithType(Db(), kMine));
    EXPECT_FALSE(collectionstatements::HasNotesWithType(Db(), kOther));
    EXPECT_FALSE(collectionstatements::HasNotesWithType(Db(), kTrash));
    // A note without a type adds none.
    EXPECT_EQ(Sorted(collectionstatements::TypeIdsOfNotes(Db(), kMine)),
              (QList<qint32>{TypeOf(0), TypeOf(4)}));
    EXPECT_TRUE(collectionstatements::TypeIdsOfNotes(Db(), kOther).isEmpty());
    // Which of the named types a collection holds notes of, found through
    // the types' notes (a collection may hold most of the file). 0 and an id
    // without a [Types] row count as not held: no branch shows them.
    QList<qint32> named;
    for (qint32 i = 0; i < 2500; ++i)
        named << 9500000 + i;
    // The first id, one past the first thousand, the last id.
    named[0] = TypeOf(0);
    named[1000] = TypeOf(2);
    named[2499] = TypeOf(4);
    // The 0 appended makes 2501 ids, still three chunks of at most a thousand ids: 1000, 1000 and
    // 501.
    named << 0;
    const struct
    {
        qint32 collection;
        QList<qint32> types;
        QList<qint32> held;
    } kTypesHeld[] = {
        {kMine, {TypeOf(0), TypeOf(2), TypeOf(4), 0}, {TypeOf(0), TypeOf(4)}},
        {kMine, named, {TypeOf(0), TypeOf(4)}},
        {kWant, named, {TypeOf(2)}},
        {kOther, named, {}},
        {kTrash, {TypeOf(0)}, {}},
        {kMine, {}, {}},
    };
    for (const auto& c : kTypesHeld) {
        SCOPED_TRACE(testing::Message() << c.collection << " " << c.types.size());
        const QSet<qint32> held = collectionstatements::TypesHeld(Db(), c.collection, c.types);
        // The held set is turned into a sorted list so it can be compared with the expected ids.
        EXPECT_EQ(Sorted(QList<qint32>(held.begin(), held.end())), c.held);
    }
    {
        // The trace records every statement run on this raw connection while TypesHeld works, so
        // their query plans can be checked below.
        testsupport::StatementTrace trace(Db().connection()->handle());
        collectionstatements::TypesHeld(Db(), kMine, named);
        QStringList plans;
        for (const QString& statement : trace.Statements()) {
            // The connection's own look at the schema aside.
            if (!statement.startsWith(QLatin1String("PRAGMA")))
                plans << trace.Plan(statement).join(QLatin1Char('|'));
        }
        // A thousand ids to a statement, each type's notes sought by its index.
        EXPECT_EQ(plans.size(), 3);
        for (const QString& plan : std::as_const(plans))
            EXPECT_TRUE(plan.contains(QLatin1String("INDEX My Collection.TypeID"))) << qPrintable(plan);
    }

    {
        // The row statement takes the collection id as a bound value and must yield exactly one
        // row, that of kOther.
        CCollectionsSet row(&Db());
        row.OpenWithValues(dbOpenDynaset, collectionstatements::RowSql(), {kOther});
        ASSERT_FALSE(row.IsEOF());
        EXPECT_EQ(row.m_CollectionID, kOther);
        EXPECT_EQ(row.m_Name, QStringLiteral("Farmers' National Bank notes"));
        row.MoveNext();
        EXPECT_TRUE(row.IsEOF());
        row.Close();
    }

    // All four notes of kMine go to the trash, the note without a type included. The notes of
    // other collections stay where they are, as checked below.
    EXPECT_EQ(collectionstatements::MoveAllNotes(Db(), kMine, kTrash), 4);
    EXPECT_EQ(Count(QStringLiteral("[My Collection] WHERE [CollectionId] = %1").arg(kMine)), 0);
    EXPECT_EQ(Count(QStringLiteral("[My Collection] WHERE [CollectionId] = %1").arg(kTrash)), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(typed)),
              QString::number(kTrash));
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(untyped)),
        QString::number(kOther));
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(elsewhere)),
        QString::number(kWant));

    // After the row of kMine is deleted, the rows of the trash, the Want List and kOther remain,
    // read in [CollectionID] order.
    collectionstatements::DeleteRow(Db(), kMine);
    EXPECT_EQ(Column("SELECT [CollectionID] FROM [Collections] ORDER BY [CollectionID]"),
              (QStringList{QString::number(kTrash), QString::number(kWant), QString::number(kOther)}));
}

TEST_F(ModelStatements, ReferringNotesCountEveryColumnAndLeaveOutTheTrash)
{
    const ReferenceDescription& sets = Describe(ReferenceTable::Sets);
    const ReferenceDescription& dealer = Describe(ReferenceTable::Dealers);
    // Adds a note with no type and sets one reference column to the given id, so each note refers
    // to the list through a single column.
    const auto note = [&](qint32 collectionId, const char* column, qint32 id) {
        const qint32 noteId = AddNote(collectionId, 0, 0);
        Exec(QStringLiteral("UPDATE [My Collection] SET [%1] = %2 WHERE [ID] = %3")
                 .arg(QLatin1String(column))
                 .arg(id)
                 .arg(noteId));
    };
    // Set 5 is used by [SetId] and [SetId3] in kMine and by [SetId2] in the trash: three notes, or
    // two with the trash left out. Dealer 5 is used once in kOther and once in the trash.
    note(kMine, "SetId", 5);
    note(kMine, "SetId3", 5);
    note(kTrash, "SetId2", 5);
    note(kMine, "SetId", 6);
    note(kOther, "DealerId", 5);
    note(kTrash, "DealerId", 5);

    struct Case
    {
        const char* label;
        const ReferenceDescription& list;
        qint32 id;
        std::optional<qint32> leaveOut;
        qint32 expected;
    };
    for (const Case& c :
         {Case{"sets, trash counted", sets, 5, std::nullopt, 3},
          Case{"sets, trash left out", sets, 5, kTrash, 2}, Case{"another set", sets, 6, kTrash, 1},
          Case{"dealer, trash counted", dealer, 5, std::nullopt, 2},
          Case{"dealer, trash left out", dealer, 5, kTrash, 1},
          Case{"no such dealer", dealer, 6, std::nullopt, 0}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(referencestatements::ReferringNoteCount(Db(), c.list, c.id, c.leaveOut), c.expected);
    }

    Exec("INSERT INTO [Sets] ([Name]) VALUES ('First')");
    Exec("INSERT INTO [Sets] ([Name]) VALUES ('Second')");
    const QString second = Scalar("SELECT [NameId] FROM [Sets] WHERE [Name] = 'Second'");
    // Delete takes the [NameId] read back for "Second", so only "First" is left in [Sets].
    referencestatements::Delete(Db(), Describe(ReferenceTable::Sets), {second.toInt()});
    EXPECT_EQ(Column("SELECT [Name] FROM [Sets]"), QStringList{QStringLiteral("First")});
}

} // namespace
