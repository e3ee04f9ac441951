// Every kind of folder keeps what it selects out of the SQL text: names that
// hold a quote, "?", "%" and text that reads as SQL, and ids no statement
// holds by chance, are bound. Each folder lists exactly its notes (and its
// export copies them), and no statement run for it holds one of its values.
#include "collection/model/catalognodes.h"
#include "collection/model/collectionexport.h"
#include "collection/model/notesquery.h"
#include "collection/model/referencenodes.h"
#include "collection/model/seriesnodes.h"
#include "collection/model/viewbynodes.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetsql.h"
#include "res/defaults.h"
#include "support/fixtures.h"
#include "support/statementtrace.h"
#include "support/testsession.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A name as a user might type it, with what a statement would read as its own.
const QString kHostile = QStringLiteral("O'Brien ?% ' OR 1=1 --");
// A part of it that no statement holds unless the name was written in.
const QString kHostileMark = QStringLiteral("Brien");

// These ids sit far from any other row's ids, so finding one of them in a statement's text means
// the value was written in rather than bound; kTrash also becomes the session's trash can in
// SetUp.
constexpr qint32 kTrash = 7100001;
constexpr qint32 kMine = 7100002;
constexpr qint32 kOther = 7100003;
// Two types, so that a type or country folder has a note of another type to leave out.
constexpr qint32 kHostileType = 9100001;
constexpr qint32 kPlainType = 9100002;
// The dealer and the set are stored under the hostile name as well, yet folders for them select by
// these ids.
constexpr qint32 kDealer = 7200001;
constexpr qint32 kSet = 7200002;
// The notes.
constexpr qint32 kOne = 9300001;   // mine, the hostile type, status and series, dealer, wanted, March 2024
constexpr qint32 kTwo = 9300002;   // mine, the plain type, for sale, the set in its third column, April 2024
constexpr qint32 kThree = 9300003; // the other collection, the hostile type, dealer
constexpr qint32 kFour = 9300004;  // the trash can, as the first note in all else

// Adds to the base database the collections, catalogue rows, dealer, set, notes and a value table
// that every folder case below reads.
class ConditionsBound : public testsupport::AppDatabaseTest
{
protected:
    // The trash can id is set before any row goes in, so every folder built later leaves out the
    // notes of collection kTrash.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        theSession().File().SetTrashCanID(kTrash);
        // The setup's own inserts write the hostile text into the SQL on purpose, quoted by
        // jet::quoteText; only the statements of the folders under test must bind their values.
        const QString h = jet::quoteText(kHostile);
        // Rows go in parent first: collections, types, varieties, the dealer and set, then the
        // notes that point at them, then the Vals table and its rows.
        const QStringList rows{
            QStringLiteral(
                "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (%1, 'Mine', 0)")
                .arg(kMine),
            QStringLiteral(
                "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (%1, 'Other', 0)")
                .arg(kOther),
            QStringLiteral(
                "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (%1, 'Deleted', 666)")
                .arg(kTrash),
            QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
                           "VALUES (%1, %2, %2, 'x')")
                .arg(kHostileType)
                .arg(h),
            QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
                           "VALUES (%1, 'Plainland', '$1', 'y')")
                .arg(kPlainType),
            QStringLiteral(
                "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (9200001, %1, %2)")
                .arg(kHostileType)
                .arg(h),
            QStringLiteral(
                "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (9200002, %1, '1934')")
                .arg(kPlainType),
            QStringLiteral(
                "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (9200003, %1, '1934')")
                .arg(kHostileType),
            QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (%1, %2)")
                .arg(kDealer)
                .arg(h),
            QStringLiteral("INSERT INTO [Sets] ([NameId], [Name]) VALUES (%1, %2)").arg(kSet).arg(h),
            Note(kOne, kMine, kHostileType, 9200001, h, kDealer, 0, 0, true, false,
                 QStringLiteral("#3/15/2024#")),
            Note(kTwo, kMine, kPlainType, 9200002, QStringLiteral("'plain'"), 0, 0, kSet, false, true,
                 QStringLiteral("#4/1/2024#")),
            Note(kThree, kOther, kHostileType, 9200003, QStringLiteral("Null"), kDealer, 0, 0, false, false,
                 QStringLiteral("Null")),
            Note(kFour, kTrash, kHostileType, 9200001, h, kDealer, kSet, 0, true, true,
                 QStringLiteral("#3/15/2024#")),
            QStringLiteral("CREATE TABLE [Vals] ([TypeID] LONG, [VarietyID] LONG, [VF] CURRENCY)"),
            QStringLiteral("INSERT INTO [Vals] ([TypeID], [VarietyID]) VALUES (%1, 9200001)")
                .arg(kHostileType),
            QStringLiteral("INSERT INTO [Vals] ([TypeID], [VarietyID]) VALUES (%1, 9200002)").arg(kPlainType),
            QStringLiteral("INSERT INTO [Vals] ([TypeID], [VarietyID]) VALUES (%1, 9200003)")
                .arg(kHostileType),
        };
        // The first insert that fails stops SetUp, so no case runs on a half-filled database.
        for (const QString& sql : rows)
            ASSERT_NO_FATAL_FAILURE(Exec(sql));
    }

    // Builds one note's INSERT; status and purchased arrive as SQL literals already (quoted text,
    // Null or a #date#), and want and sell become True or False.
    static QString Note(qint32 id, qint32 collection, qint32 type, qint32 variety, const QString& status,
                        qint32 dealer, qint32 set, qint32 set3, bool want, bool sell,
                        const QString& purchased)
    {
        // The eleven arguments fill %1 to %11 in order; Qt reads %10 and %11 as two-digit markers,
        // not as %1 followed by a digit.
        return QStringLiteral("INSERT INTO [My Collection] ([ID], [CollectionId], [TypeID], [VarietyID], "
                              "[Quantity], [Status], [DealerId], [SetId], [SetId3], [Want], [Sell], "
                              "[Date Purchased]) VALUES (%1, %2, %3, %4, 1, %5, %6, %7, %8, %9, %10, %11)")
            .arg(id)
            .arg(collection)
            .arg(type)
            .arg(variety)
            .arg(status)
            .arg(dealer)
            .arg(set)
            .arg(set3)
            .arg(want ? QStringLiteral("True") : QStringLiteral("False"))
            .arg(sell ? QStringLiteral("True") : QStringLiteral("False"))
            .arg(purchased);
    }

    // The ids the query lists, sorted, and the statements run to list them.
    static QList<qint32> Listed(const NotesQuery& query, QStringList& statements)
    {
        // Field 0 is whatever the query selects first: the note id for folder queries, the variety
        // id for the series year.
        QList<qint32> ids;
        // Only statements run on the window's connection while this trace lives are recorded,
        // which covers opening the query and stepping through its rows.
        testsupport::StatementTrace trace(Db()->connection()->handle());
        CDaoRecordset set(Db());
        query.Open(set, dbOpenDynaset);
        for (; !set.IsEOF(); set.MoveNext())
            ids << set.GetFieldValue(0).lVal;
        // The recordset is closed before the trace is read, so statements run while stepping
        // through the rows are already recorded.
        set.Close();
        statements = trace.Statements();
        // Sorted, so each case lists its expected ids in ascending order whatever order the rows
        // came back in.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(ConditionsBound, EveryFolderListsItsNotesWithItsValuesOutOfTheText)
{
    // One notes set on the window's database serves both the list queries and the View By queries.
    CCollectionItemsSet notes(theSession().Context(), Db());
    // The catalogue folders of my collection.
    CCountry country(kHostile);
    // Adds the hostile type under a country and a denomination that both carry the hostile name;
    // the finds below must then reach the same denomination and type.
    ASSERT_TRUE(country.AddCatalogType(kHostileType, kHostile, QStringLiteral("x"), 1, 1));
    CDenomination* denomination = country.FindDenomination(kHostile);
    ASSERT_NE(denomination, nullptr);
    CType* type = denomination->FindType(kHostileType);
    ASSERT_NE(type, nullptr);
    // A series folder of the Database page.
    CDataCountrySeries root(QStringLiteral("Vals"));
    root.AddCountry(kHostile);
    CDataYear year(1934, root.FindCountry(kHostile));

    // The ids as decimal text, the form in which they would show if written into a statement.
    const QString mine = QString::number(kMine);
    const QString trash = QString::number(kTrash);
    const QString typeId = QString::number(kHostileType);
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<CCoinCollObject>()> make; // a View By folder, or none
        std::function<NotesQuery()> query;                      // else its list's query
        QList<qint32> listed;
        QStringList absent; // never in a statement's text
    };
    // Narrows any query's select list to the note id, which is what Listed reads as field 0.
    const auto ids = [](const NotesQuery& query) {
        return query.WithSelectList(QStringLiteral("[My Collection].[ID]"));
    };
    // A View By node gets the session's context before its query or export is built from it.
    const auto viewBy = [&](std::unique_ptr<CCoinCollObject> node) {
        node->SetContext(&theSession().Context());
        return node;
    };
    // Worked example: "a dealer" lists kOne and kThree from both collections, while kFour has the
    // same dealer but sits in the trash; "a set" finds kTwo only through its third set column.
    const Case cases[] = {
        {"a collection",
         {},
         [&] { return ids(CollectionFolderQuery(nullptr, notes, kMine)); },
         {kOne, kTwo},
         {mine}},
        {"the trash can",
         {},
         [&] { return ids(CollectionFolderQuery(nullptr, notes, kTrash)); },
         {kFour},
         {trash}},
        {"a country",
         {},
         [&] { return ids(CollectionFolderQuery(&country, notes, kMine)); },
         {kOne},
         {kHostileMark, mine}},
        {"a denomination",
         {},
         [&] { return ids(CollectionFolderQuery(denomination, notes, kMine)); },
         {kOne},
         {kHostileMark, mine}},
        {"a type",
         {},
         [&] { return ids(CollectionFolderQuery(type, notes, kMine)); },
         {kOne},
         {typeId, mine}},
        {"a series year",
         {},
         [&] {
             // Starts from Vals joined to Types and Varieties and selects the variety id; the
             // year's conditions keep 9200003 (hostile type, series 1934) and drop 9200002 (plain
             // type) and 9200001 (series not 1934).
             return NotesQuery(
                        QStringLiteral("[Vals].[VarietyID]"),
                        QStringLiteral("(([Vals] INNER JOIN Types ON [Vals].TypeID = Types.TypeID) INNER "
                                       "JOIN [Varieties] ON [Vals].[VarietyID] = [Varieties].[VarietyID])"))
                 .AddConditions(year.GetNotesConditions());
         },
         {9200003},
         {kHostileMark, QStringLiteral("1934")}},
        {"a status",
         [&] { return viewBy(std::make_unique<CViewStatus>(kHostile)); },
         {},
         {kOne},
         {kHostileMark, trash}},
        {"a series",
         [&] { return viewBy(std::make_unique<CSeries>(kHostile)); },
         {},
         {kOne},
         {kHostileMark, trash}},
        {"the want list", [&] { return viewBy(std::make_unique<CWantList>()); }, {}, {kOne}, {trash}},
        {"the sell list", [&] { return viewBy(std::make_unique<CSellList>()); }, {}, {kTwo}, {trash}},
        {"a dealer",
         [&] { return viewBy(std::make_unique<CDealer>(kDealer, kHostile)); },
         {},
         {kOne, kThree},
         {QString::number(kDealer), trash}},
        {"a set in any of its columns",
         [&] { return viewBy(std::make_unique<CSet>(kSet, kHostile)); },
         {},
         {kTwo},
         {QString::number(kSet), trash}},
        {"a purchase month",
         [&] { return viewBy(std::make_unique<CViewPurchases>(QStringLiteral("March, 2024"))); },
         {},
         {kOne},
         {QStringLiteral("2024"), QStringLiteral("45352"), trash}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases with no make function leave node null and use their own list query instead.
        std::unique_ptr<CCoinCollObject> node = c.make ? c.make() : nullptr;
        // View By folders are given kTrash so that their queries, like the lists, leave out the
        // trash can's notes.
        const NotesQuery query = node ? ids(ViewByFolderQuery(*node, notes, kTrash)) : c.query();
        QStringList statements;
        // On a mismatch the query's SQL is printed next to the ids.
        EXPECT_EQ(Listed(query, statements), c.listed) << qPrintable(query.ToSql());
        // With no traced statement the check for absent values below would pass without testing
        // anything.
        ASSERT_FALSE(statements.isEmpty());
        // Every traced statement is searched for every absent value; for "a type" that means both
        // the type id and the collection id.
        for (const QString& sql : std::as_const(statements)) {
            for (const QString& value : c.absent)
                EXPECT_FALSE(sql.contains(value)) << qPrintable(sql);
        }
        // Only View By folders have an export query, so list-only cases end here.
        if (!node)
            continue;
        // The View By list's export copies the same notes, by a statement
        // that holds none of the values either.
        const QString path = QDir(home().dataDir()).filePath(QStringLiteral("export.mdb"));
        // Any file from an earlier case is removed first, so this case's export writes a new file
        // and its ids alone are counted.
        QFile::remove(path);
        {
            // The export is traced on the same connection, so its statements face the same
            // absent-value test as the list's.
            testsupport::StatementTrace trace(Db()->connection()->handle());
            // The node's export query is copied into a table named Rows of a new collection file.
            ASSERT_TRUE(ExportIntoCollectionFile({theSession().File(), *Db()}, path, QStringLiteral("Rows"),
                                                 node->GetExportQuery(), {}));
            for (const QString& sql : trace.Statements()) {
                for (const QString& value : c.absent)
                    EXPECT_FALSE(sql.contains(value)) << qPrintable(sql);
            }
        }
        CDaoDatabase written;
        // The written file is opened with the default database password, in the same way the
        // export made it.
        written.Open(path, false, true,
                     QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        QList<qint32> exported = testsupport::IntColumn(written, QStringLiteral("SELECT [ID] FROM [Rows]"));
        written.Close();
        // Sorted like Listed's result, so the exported ids must equal the listed ids exactly, no
        // note more or fewer.
        std::sort(exported.begin(), exported.end());
        EXPECT_EQ(exported, c.listed);
    }
}

} // namespace
