// The catalogue statements (CCatalogStatements) over the session of a small
// fixture file, and the catalogue-number texts.

#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/session/appinterfaces.h"
#include "data/session/runstate.h"
#include "data/statements/catalogstatements.h"
#include "data/values/catalognumber.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoquerydef.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fakemodels.h"
#include "support/statementtrace.h"
#include "test_services_fixture.h"

#include <algorithm>
#include <functional>

namespace {

using namespace servicestest;

// Every text carries an apostrophe and markup: a value pasted into a
// statement or a page unquoted shows up as a failure.
const QString kIvory = QStringLiteral("Côte d'Ivoire <b>Nord</b>");
const QString kIvory500 = QStringLiteral("500 Francs d'<i>Or</i>");
const QString kIvory1000 = QStringLiteral("1000 Francs l'<i>Argent</i>");
const QString kUs = QStringLiteral("United States' <u>Treasury</u>");
const QString kUsDollar = QStringLiteral("$1 \"Silver\" <s>Note</s>");
// kIvoryType and kIvoryType2 share the country kIvory, so deleting that country reaches two types.
// kUsType is the type later tests expect to survive.
constexpr qint32 kIvoryType = 9100001;      // Côte d'Ivoire, 500 Francs
constexpr qint32 kIvoryType2 = 9100002;     // Côte d'Ivoire, 1000 Francs
constexpr qint32 kUsType = 9100003;         // United States, $1
// kIvoryVariety and kIvoryVariety2 both belong to kIvoryType, so deleting that type takes two of
// the four varieties.
constexpr qint32 kIvoryVariety = 10100001;  // of kIvoryType
constexpr qint32 kIvoryVariety2 = 10100002; // of kIvoryType
constexpr qint32 kUsVariety = 10100003;     // of kUsType
constexpr qint32 kIvory2Variety = 10100004; // of kIvoryType2

// Only kIvoryVariety and kUsVariety carry FR and KL numbers. The other two varieties have empty
// ones, which the look-up test relies on.
class Statements : public ServicesDb
{
protected:
    void SetUp() override
    {
        ServicesDb::SetUp();
        AddType(kIvoryType, kIvory, kIvory500);
        AddType(kIvoryType2, kIvory, kIvory1000);
        AddType(kUsType, kUs, kUsDollar);
        AddVariety(kIvoryVariety, kIvoryType, QStringLiteral("FR-10a"), QStringLiteral("KL 7"));
        AddVariety(kIvoryVariety2, kIvoryType);
        AddVariety(kUsVariety, kUsType, QStringLiteral("1600"), QStringLiteral("KL 9"));
        AddVariety(kIvory2Variety, kIvoryType2);
        // Two value tables with rows of every type.
        Exec("CREATE TABLE [MDVal~1] ([TypeID] LONG, [VarietyID] LONG, [VF] CURRENCY)");
        Exec("CREATE TABLE [MDVal~2] ([TypeID] LONG, [VarietyID] LONG, [VF] CURRENCY)");
        Exec("INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (1, 'One', 'MDVal~1')");
        Exec("INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (2, 'Two', 'MDVal~2')");
        // Each value table gets one VF row per variety: 4 rows per table, 2 of them kIvoryType's.
        // That is why later tests expect 2 rows after a type delete and 4 after a rollback.
        for (const char* table : {"[MDVal~1]", "[MDVal~2]"}) {
            for (auto [type, variety] :
                 {std::pair{kIvoryType, kIvoryVariety}, std::pair{kIvoryType, kIvoryVariety2},
                  std::pair{kUsType, kUsVariety}, std::pair{kIvoryType2, kIvory2Variety}}) {
                Exec(QStringLiteral("INSERT INTO %1 ([TypeID], [VarietyID], [VF]) VALUES (%2, %3, 5)")
                         .arg(QLatin1String(table))
                         .arg(type)
                         .arg(variety));
            }
        }
    }

    // In the tests below, kinds 9 and 10 take variety and type ids as parent, and kinds 0 and 11
    // take note ids.
    void AddAttachment(qint32 parent, qint32 kind, const char* description)
    {
        Exec(QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], [AttachmentType], [Description]) "
                            "VALUES (%1, %2, %3)")
                 .arg(parent)
                 .arg(kind)
                 .arg(jet::quoteText(QString::fromUtf8(description))));
    }

    void AddNotebookItem(qint32 noteId, const char* description)
    {
        Exec(QStringLiteral("INSERT INTO [NotebookItems] ([ParentItemID], [Description], [Type]) "
                            "VALUES (%1, %2, 'Dealer''s <b>fee</b>')")
                 .arg(noteId)
                 .arg(jet::quoteText(QString::fromUtf8(description))));
    }

    CCatalogStatements m_catalog{m_app.Context()};

    // This returns the collection id as text, or "<no row>" once the note has been deleted.
    QString CollectionOf(qint32 noteId)
    {
        return Scalar(
            QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(noteId));
    }
};

// A table name that does not exist still returns true but leaves note a in kMine. With a real
// value table, every note of kIvoryVariety moves to kTrash whatever its collection (a from kMine,
// b from kOther). Note c, of the other variety, stays.
TEST_F(Statements, MovingAVarietyNeedsAnExistingTableAndThenMovesItFromEveryCollection)
{
    const qint32 a = AddNote(kMine, kIvoryType, kIvoryVariety);
    const qint32 b = AddNote(kOther, kIvoryType, kIvoryVariety);
    const qint32 c = AddNote(kMine, kIvoryType, kIvoryVariety2);
    ScopedScriptedPrompts prompts;
    EXPECT_TRUE(m_catalog.MoveVarietyToTrashCan(kIvoryVariety, QStringLiteral("No Such Table")));
    EXPECT_EQ(CollectionOf(a), QString::number(kMine));
    EXPECT_TRUE(m_catalog.MoveVarietyToTrashCan(kIvoryVariety, QStringLiteral("MDVal~1")));
    EXPECT_EQ(CollectionOf(a), QString::number(kTrash));
    EXPECT_EQ(CollectionOf(b), QString::number(kTrash));
    EXPECT_EQ(CollectionOf(c), QString::number(kMine));
}

// Only kIvoryType's rows leave [MDVal~1], which keeps 2 of its 4, while [MDVal~2] keeps all 4. The
// table of notes keeps its row, an unknown name raises nothing, and no case prompts.
TEST_F(Statements, DeleteTypeFromTableDeletesPriceRowsOnly)
{
    // An old-layout table named like a collection holds notes: never touched.
    Exec("CREATE TABLE [Farmers' Notes] ([TypeID] LONG, [Grade] TEXT(20))");
    Exec(
        QStringLiteral("INSERT INTO [Farmers' Notes] ([TypeID], [Grade]) VALUES (%1, 'VF')").arg(kIvoryType));
    ScopedScriptedPrompts prompts;
    const auto deleteFrom = [&](const char* table) {
        catalogstatements::DeleteTypeFromTable(Db(), m_app.File(), kIvoryType, QString::fromUtf8(table));
    };
    EXPECT_NO_THROW(deleteFrom("MDVal~1"));
    EXPECT_EQ(Count(QStringLiteral("[MDVal~1] WHERE [TypeID] = %1").arg(kIvoryType)), 0);
    EXPECT_EQ(Count("[MDVal~1]"), 2);
    EXPECT_EQ(Count("[MDVal~2]"), 4);
    EXPECT_NO_THROW(deleteFrom("Farmers' Notes"));
    EXPECT_EQ(Count("[Farmers' Notes]"), 1);
    EXPECT_NO_THROW(deleteFrom("Not a table"));
    EXPECT_TRUE(prompts.Questions().isEmpty());
}

// Renaming onto a taken name returns false and leaves [MDVal~1] with its 4 rows. A free name
// containing an apostrophe is accepted, and the old name stops existing.
TEST_F(Statements, RenameTableRefusesATakenNameSilently)
{
    ScopedScriptedPrompts prompts;
    EXPECT_FALSE(m_catalog.RenameTable(QStringLiteral("MDVal~1"), QStringLiteral("MDVal~2")));
    EXPECT_EQ(Count("[MDVal~1]"), 4);
    EXPECT_TRUE(m_catalog.RenameTable(QStringLiteral("MDVal~1"), QStringLiteral("Farmers' Values")));
    EXPECT_TRUE(m_app.File().TableExists(QStringLiteral("Farmers' Values")));
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("MDVal~1")));
    EXPECT_TRUE(prompts.Questions().isEmpty());
}

// After the answer No, all 3 types, all 4 varieties and the one note in kMine are still there.
TEST_F(Statements, DeleteTypeAnsweredNoChangesNothing)
{
    AddNote(kMine, kIvoryType, kIvoryVariety);
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDNO, QStringLiteral("\n1 note will be deleted with its notebook items"));
    EXPECT_FALSE(m_catalog.DeleteType(kIvoryType, true));
    EXPECT_TRUE(prompts.Satisfied());
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(
        prompts.Questions().at(0).text.startsWith(QStringLiteral("You are about to delete EVERY record")));
    EXPECT_EQ(Count("[Types]"), 3);
    EXPECT_EQ(Count("[Varieties]"), 4);
    EXPECT_EQ(Count(QStringLiteral("[My Collection] WHERE [CollectionId] = %1").arg(kMine)), 1);
}

// Three notes of kIvoryType sit in kMine, kWant and kTrash, and one note of kUsType must survive.
// Attachments go only where both the parent and the kind match a deleted item. The two rows whose
// parent only equals a deleted id under the wrong kind stay, leaving five.
TEST_F(Statements, DeleteTypeDeletesItsNotesWithTheirNotebooksAndEverythingOfTheType)
{
    const qint32 mine = AddNote(kMine, kIvoryType, kIvoryVariety);
    const qint32 wanted = AddNote(kWant, kIvoryType, kIvoryVariety2);
    const qint32 trashed = AddNote(kTrash, kIvoryType, kIvoryVariety);
    const qint32 us = AddNote(kMine, kUsType, kUsVariety);
    AddAttachment(kIvoryVariety, 9, "variety scan");
    AddAttachment(kIvoryType, 10, "type history");
    AddAttachment(kUsVariety, 9, "other variety");
    AddAttachment(kUsType, 10, "other type");
    AddAttachment(mine, 0, "note receipt");
    AddAttachment(wanted, 11, "purchase receipt");
    AddAttachment(us, 0, "other note's receipt");
    // The other note's number as the parent of a type attachment: not the note's own.
    AddAttachment(mine, 10, "type id that happens to equal the note id");
    AddAttachment(kIvoryType, 9, "variety id that happens to equal the type id");
    AddNotebookItem(mine, "grading");
    AddNotebookItem(trashed, "repair");
    AddNotebookItem(us, "other note's grading");
    Exec(QStringLiteral("INSERT INTO [TypesToExpand] ([TypeId], [CollectionId]) VALUES (%1, %2)")
             .arg(kIvoryType)
             .arg(kMine));

    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDYES, QStringLiteral("\n3 notes will be deleted with their notebook items"));
    // The scoped model records the types reported deleted, and exactly kIvoryType is expected.
    testsupport::ScopedCollectionModel deleted(m_app);
    ASSERT_TRUE(m_catalog.DeleteType(kIvoryType, true));
    EXPECT_TRUE(prompts.Satisfied());
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(
        prompts.Questions().at(0).text.startsWith(QStringLiteral("You are about to delete EVERY record")));
    EXPECT_EQ(deleted.deletedTypes, QList<qint32>{kIvoryType});

    EXPECT_EQ(Column("SELECT [TypeID] FROM [Types] ORDER BY [TypeID]"),
              (QStringList{QString::number(kIvoryType2), QString::number(kUsType)}));
    EXPECT_EQ(Count(QStringLiteral("[Varieties] WHERE [TypeID] = %1").arg(kIvoryType)), 0);
    // 4 varieties minus kIvoryType's two leaves 2, and each value table likewise keeps 4 − 2 = 2
    // rows.
    EXPECT_EQ(Count("[Varieties]"), 2);
    for (const char* table : {"[MDVal~1]", "[MDVal~2]"}) {
        EXPECT_EQ(Count(QStringLiteral("%1 WHERE [TypeID] = %2").arg(QLatin1String(table)).arg(kIvoryType)),
                  0);
        EXPECT_EQ(Count(QLatin1String(table)), 2);
    }
    EXPECT_EQ(Column("SELECT [Description] FROM [Attachments] ORDER BY [Description]"),
              (QStringList{QStringLiteral("other note's receipt"), QStringLiteral("other type"),
                           QStringLiteral("other variety"),
                           QStringLiteral("type id that happens to equal the note id"),
                           QStringLiteral("variety id that happens to equal the type id")}));
    // The notebook items of mine and trashed go with their notes. Only the kUsType note's item is
    // left.
    EXPECT_EQ(Column("SELECT [Description] FROM [NotebookItems]"),
              QStringList{QStringLiteral("other note's grading")});
    EXPECT_EQ(Count("[TypesToExpand]"), 0);
    // Every note of the type goes, those of the want list and the trash can included.
    EXPECT_EQ(Column("SELECT [ID] FROM [My Collection]"), QStringList{QString::number(us)});
}

TEST_F(Statements, DeleteTypeRollsEverythingBackWhenAStepFails)
{
    // A listed value table without a [TypeID] column makes one DELETE fail
    // after the notes were moved and the first table was cleaned.
    Exec("CREATE TABLE [MDVal~3] ([VarietyID] LONG)");
    Exec("INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (3, 'Broken', 'MDVal~3')");
    const qint32 note = AddNote(kMine, kIvoryType, kIvoryVariety);
    AddAttachment(kIvoryType, 10, "type history");

    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK); // the error report
    testsupport::ScopedCollectionModel deleted(m_app);
    EXPECT_FALSE(m_catalog.DeleteType(kIvoryType, false));
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_TRUE(deleted.deletedTypes.isEmpty());
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(prompts.Questions().at(0).text.endsWith(QStringLiteral(")\n\n")))
        << qPrintable(prompts.Questions().at(0).text);

    // Every count equals its SetUp value. No type reaches the model's deleted list, and the single
    // error report is the only prompt.
    EXPECT_EQ(CollectionOf(note), QString::number(kMine));
    EXPECT_EQ(Count("[Types]"), 3);
    EXPECT_EQ(Count("[Varieties]"), 4);
    EXPECT_EQ(Count("[MDVal~1]"), 4);
    EXPECT_EQ(Count("[MDVal~2]"), 4);
    EXPECT_EQ(Count("[Attachments]"), 1);
    // The file is usable afterwards: the same delete goes through once the table is mended.
    Exec("DELETE * FROM [ValueTables] WHERE [TableID] = 3");
    EXPECT_TRUE(m_catalog.DeleteType(kIvoryType, false));
    EXPECT_EQ(Count("[My Collection]"), 0);
}

// Value tables installed for the data side, asked for a type's rows.
class PlantedValueTables : public IValueTables
{
public:
    explicit PlantedValueTables(ITestSession& app) : m_app(app) { app.Run().SetValueTables(this); }
    ~PlantedValueTables() override { m_app.Run().SetValueTables(nullptr); }
    PlantedValueTables(const PlantedValueTables&) = delete;
    PlantedValueTables& operator=(const PlantedValueTables&) = delete;

    QString GetCurrentTableName() const override { return {}; }
    // Every type asked for is recorded. With fail set the call throws a DAO error. Otherwise it
    // returns false, after which the test expects the file's own value tables to lose the type's
    // rows.
    bool DeleteTypeFromTables(qint32 typeId) override
    {
        asked.append(typeId);
        if (fail)
            dao::ThrowDaoError(3000, QStringLiteral("planted"));
        return false;
    }

    QList<qint32> asked;
    bool fail = false;

private:
    ITestSession& m_app;
};

// In each case the planted tables throw on the first type asked for. The country delete covers two
// types, so it must stop after asking about one of them, whichever it visits first, and still undo
// everything.
TEST_F(Statements, TheInstalledValueTablesDeleteATypesRowsInsideItsTransaction)
{
    const qint32 note = AddNote(kMine, kIvoryType, kIvoryVariety);
    const qint32 note2 = AddNote(kMine, kIvoryType2, kIvory2Variety);
    const struct
    {
        const char* label;
        std::function<bool()> remove;
        QList<qint32> types;
    } kCases[] = {
        {"a type", [&] { return m_catalog.DeleteType(kIvoryType, false); }, {kIvoryType}},
        {"a country", [&] { return m_catalog.DeleteCountry(kIvory, false); }, {kIvoryType, kIvoryType2}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        PlantedValueTables tables(m_app);
        tables.fail = true;
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDOK); // the error report
        EXPECT_FALSE(c.remove());
        EXPECT_TRUE(prompts.Satisfied());
        // Asked once, for the first type deleted, and its failure undid everything.
        ASSERT_EQ(tables.asked.size(), 1);
        EXPECT_TRUE(c.types.contains(tables.asked.first()));
        EXPECT_EQ(Count("[Types]"), 3);
        EXPECT_EQ(Count("[Varieties]"), 4);
        EXPECT_EQ(CollectionOf(note), QString::number(kMine));
        EXPECT_EQ(CollectionOf(note2), QString::number(kMine));
        EXPECT_EQ(Count("[MDVal~1]"), 4);
        EXPECT_EQ(Count("[MDVal~2]"), 4);
    }
    // Tables that keep none of their own: the file's value tables lose the rows.
    PlantedValueTables tables(m_app);
    ScopedScriptedPrompts prompts;
    EXPECT_TRUE(kCases[1].remove());
    // The list is sorted because the test does not fix the order in which the two Ivory types are
    // asked for.
    std::sort(tables.asked.begin(), tables.asked.end());
    EXPECT_EQ(tables.asked, kCases[1].types);
    EXPECT_EQ(Column("SELECT [TypeID] FROM [Types]"), QStringList{QString::number(kUsType)});
    for (const char* table : {"[MDVal~1]", "[MDVal~2]"})
        EXPECT_EQ(Column(QStringLiteral("SELECT [TypeID] FROM %1").arg(QLatin1String(table))),
                  QStringList{QString::number(kUsType)});
}

// The denomination delete runs first. The later country delete therefore finds only kIvoryType
// under kIvory, prompts about a single note, and records just that type.
TEST_F(Statements, DeleteCountryAndDenominationDeleteTheirTypesWithTheirNotes)
{
    const qint32 fiveHundred = AddNote(kMine, kIvoryType, kIvoryVariety);
    const qint32 thousand = AddNote(kOther, kIvoryType2, kIvory2Variety);
    AddNote(kWant, kIvoryType2, kIvory2Variety);
    const qint32 us = AddNote(kMine, kUsType, kUsVariety);
    AddNotebookItem(thousand, "grading");
    {
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDNO, QStringLiteral("Denomination.If you click Yes"));
        // After the refusal, all 3 types and 4 notes remain.
        EXPECT_FALSE(m_catalog.DeleteDenomination(kIvory, kIvory1000, true));
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_EQ(Count("[Types]"), 3);
        EXPECT_EQ(Count("[My Collection]"), 4);
    }
    {
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDYES, QStringLiteral("\n2 notes will be deleted"));
        // Deleting kIvoryType2 takes both its notes, from kOther and kWant, along with the
        // notebook item of the kOther one.
        EXPECT_TRUE(m_catalog.DeleteDenomination(kIvory, kIvory1000, true));
        EXPECT_TRUE(prompts.Satisfied());
    }
    EXPECT_EQ(Count(QStringLiteral("[Types] WHERE [TypeID] = %1").arg(kIvoryType2)), 0);
    EXPECT_EQ(Count(QStringLiteral("[Varieties] WHERE [TypeID] = %1").arg(kIvoryType2)), 0);
    EXPECT_EQ(Count(QStringLiteral("[My Collection] WHERE [TypeID] = %1").arg(kIvoryType2)), 0);
    EXPECT_EQ(Count("[NotebookItems]"), 0);
    EXPECT_EQ(CollectionOf(fiveHundred), QString::number(kMine));
    {
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDYES, QStringLiteral("Country.If you click Yes"));
        testsupport::ScopedCollectionModel deleted(m_app);
        EXPECT_TRUE(m_catalog.DeleteCountry(kIvory, true));
        EXPECT_TRUE(prompts.Satisfied());
        ASSERT_EQ(prompts.Questions().size(), 1);
        EXPECT_TRUE(prompts.Questions().at(0).text.endsWith(
            QStringLiteral("\n1 note will be deleted with its notebook items and attachments.")));
        EXPECT_EQ(deleted.deletedTypes,
                  QList<qint32>{kIvoryType}); // the other one went with its denomination
    }
    // After both deletes, only the US type is left, with its one variety, one row per value table
    // and its single note.
    EXPECT_EQ(Column("SELECT [Country] FROM [Types]"), QStringList{kUs});
    EXPECT_EQ(Count("[Varieties]"), 1);
    EXPECT_EQ(Count("[MDVal~1]"), 1);
    EXPECT_EQ(Column("SELECT [ID] FROM [My Collection]"), QStringList{QString::number(us)});
}

// StatementTrace captures the SQL text each run sends, and no value in absent may appear in it.
// For kIvory only the apostrophe-free fragment "Ivoire" is checked, so the check catches the value
// whether or not it was quoted.
TEST_F(Statements, CountriesDenominationsAndIdsGoBoundNotIntoTheText)
{
    AddNote(kMine, kIvoryType, kIvoryVariety);
    const qint32 usMine = AddNote(kMine, kUsType, kUsVariety);
    struct Case
    {
        const char* what;
        std::function<bool()> run;
        QStringList absent;
    };
    const Case cases[] = {
        {"owned", [&] { return m_catalog.GetQuantityOwned(kUsVariety) >= 0; }, {QString::number(kUsVariety)}},
        {"delete a denomination",
         [&] { return m_catalog.DeleteDenomination(kIvory, kIvory1000, false); },
         {QStringLiteral("Ivoire"), QString::number(kIvoryType2)}},
        {"delete a type", [&] { return m_catalog.DeleteType(kUsType, false); }, {QString::number(kUsType)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedScriptedPrompts prompts;
        testsupport::StatementTrace trace(Db().connection()->handle());
        ASSERT_TRUE(c.run());
        ASSERT_FALSE(trace.Statements().isEmpty());
        for (const QString& sql : trace.Statements()) {
            for (const QString& value : c.absent)
                EXPECT_FALSE(sql.contains(value)) << qPrintable(sql);
        }
    }
    // And they did what they say, the texts read as typed.
    EXPECT_EQ(Count("[My Collection]"), 1);
    EXPECT_EQ(Column("SELECT [Country] FROM [Types]"), QStringList{kIvory});
    EXPECT_EQ(Count(QStringLiteral("[My Collection] WHERE [ID] = %1").arg(usMine)), 0);
}

TEST_F(Statements, DeleteQueryDefRemovesTheSavedQueryAndReportsAnUnknownOne)
{
    {
        // The query definition is created in its own block, so it is closed before the delete.
        CDaoQueryDef query(&Db());
        query.Create(QStringLiteral("Farmers' notes"), QStringLiteral("SELECT * FROM [My Collection]"));
        query.Append();
        query.Close();
    }
    ASSERT_EQ(Db().GetQueryDefCount(), 1);
    ScopedScriptedPrompts prompts;
    EXPECT_TRUE(m_catalog.DeleteQueryDef(QStringLiteral("Farmers' notes")));
    EXPECT_EQ(Db().GetQueryDefCount(), 0);
    prompts.AnswerMessage(IDOK, QStringLiteral("(3265)"));
    // Deleting the same name a second time fails and raises one error message, answered OK.
    EXPECT_FALSE(m_catalog.DeleteQueryDef(QStringLiteral("Farmers' notes")));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(Statements, QuickAddPutsOneNoteIntoTheCollectionForNewNotes)
{
    ScopedScriptedPrompts prompts;
    ASSERT_TRUE(m_catalog.QuickAddNote(kUsType, kUsVariety));
    // The & operator concatenates the four fields into one text, so a single Column call checks
    // quantity 1, kMine, the type and the variety of the only row.
    EXPECT_EQ(Column("SELECT [Quantity] & '/' & [CollectionId] & '/' & [TypeID] & '/' & [VarietyID] FROM [My "
                     "Collection]"),
              QStringList{QStringLiteral("1/%1/%2/%3").arg(kMine).arg(kUsType).arg(kUsVariety)});
}

// AddCollection rewrites the name in place, removing the apostrophe and asterisks. A later name
// differing only in case returns the existing id without adding a row. A name with nothing left
// after stripping fails and leaves the id at 77.
TEST_F(Statements, AddCollectionStripsTheNameAndFindsAnExistingOne)
{
    ScopedScriptedPrompts prompts;
    QString name = QStringLiteral("John's *Best*");
    qint32 id = 0;
    ASSERT_TRUE(m_catalog.AddCollection(name, id));
    EXPECT_EQ(name, QStringLiteral("Johns Best"));
    EXPECT_EQ(QString::number(id),
              Scalar("SELECT [CollectionID] FROM [Collections] WHERE [Name] = 'Johns Best'"));
    const qint64 rows = Count("[Collections]");

    QString again = QStringLiteral("johns best");
    qint32 sameId = 0;
    ASSERT_TRUE(m_catalog.AddCollection(again, sameId));
    EXPECT_EQ(sameId, id);
    EXPECT_EQ(Count("[Collections]"), rows);

    QString nothingLeft = QStringLiteral("'**'");
    qint32 untouched = 77;
    EXPECT_FALSE(m_catalog.AddCollection(nothingLeft, untouched));
    EXPECT_EQ(untouched, 77);
    EXPECT_EQ(Count("[Collections]"), rows);
}

TEST_F(Statements, SaveTypesToExpandReplacesTheRows)
{
    // This leftover (1, 1) row must disappear.
    Exec("INSERT INTO [TypesToExpand] ([TypeId], [CollectionId]) VALUES (1, 1)");
    ScopedScriptedPrompts prompts;
    // The two lists are paired index by index, giving one row per pair.
    ASSERT_TRUE(m_catalog.SaveTypesToExpand({quint32(kIvoryType), quint32(kUsType)},
                                            {quint32(kMine), quint32(kOther)}));
    EXPECT_EQ(Column("SELECT [TypeId] & ':' & [CollectionId] FROM [TypesToExpand] ORDER BY [TypeId]"),
              (QStringList{QStringLiteral("%1:%2").arg(kIvoryType).arg(kMine),
                           QStringLiteral("%1:%2").arg(kUsType).arg(kOther)}));
    ASSERT_TRUE(m_catalog.SaveTypesToExpand({}, {}));
    EXPECT_EQ(Count("[TypesToExpand]"), 0);
}

// Only the kMine and kOther rows of the variety count, 2 + 5 = 7. The trash 40, the want list 300
// and the other variety's 1000 are left out, and a variety without notes gives 0.
TEST_F(Statements, QuantityOwnedSumsTheRowsOutsideTrashAndWantList)
{
    AddNote(kMine, kIvoryType, kIvoryVariety, 2);
    AddNote(kOther, kIvoryType, kIvoryVariety, 5);
    AddNote(kTrash, kIvoryType, kIvoryVariety, 40);
    AddNote(kWant, kIvoryType, kIvoryVariety, 300);
    AddNote(kMine, kIvoryType, kIvoryVariety2, 1000);
    ScopedScriptedPrompts prompts;
    EXPECT_EQ(m_catalog.GetQuantityOwned(kIvoryVariety), 7);
    EXPECT_EQ(m_catalog.GetQuantityOwned(kUsVariety), 0);
}

// Grades of owned notes are appended to the given text, joined by ", ". Empty grades and the trash
// note's "G" are skipped. With nothing to add, the text stays empty.
TEST_F(Statements, GradesOwnedAreAppendedWithoutEmptyOnes)
{
    AddNote(kMine, kIvoryType, kIvoryVariety, 1, QStringLiteral("VF"));
    AddNote(kMine, kIvoryType, kIvoryVariety, 1, QString());
    AddNote(kOther, kIvoryType, kIvoryVariety, 1, QStringLiteral("EF"));
    AddNote(kTrash, kIvoryType, kIvoryVariety, 1, QStringLiteral("G"));
    AddNote(kMine, kIvoryType, kIvoryVariety, 1, QString());
    ScopedScriptedPrompts prompts;
    QString text = QStringLiteral("Owned: ");
    m_catalog.GetGradesOwned(kIvoryVariety, text);
    EXPECT_EQ(text, QStringLiteral("Owned: VF, EF"));
    QString none;
    m_catalog.GetGradesOwned(kUsVariety, none);
    EXPECT_EQ(none, QString());
}

TEST_F(Statements, VarietyLookUpsByIdFrAndKlNumber)
{
    ScopedScriptedPrompts prompts;
    QString fr, kl, pick, cat;
    ASSERT_TRUE(m_catalog.GetVarietyCatalogNumbers(kUsVariety, fr, kl, pick, cat));
    EXPECT_EQ((QStringList{fr, kl, pick, cat}),
              (QStringList{QStringLiteral("1600"), QStringLiteral("KL 9"),
                           QStringLiteral("P%1").arg(kUsVariety), QStringLiteral("C%1").arg(kUsVariety)}));
    QString keep = QStringLiteral("unchanged");
    // An unknown id returns false and leaves the first output as it was.
    EXPECT_FALSE(m_catalog.GetVarietyCatalogNumbers(42, keep, kl, pick, cat));
    EXPECT_EQ(keep, QStringLiteral("unchanged"));

    qint32 variety = 0, type = 0;
    QString other;
    // Each look-up returns the variety, its type and the other number: FR finds "KL 7", and KL
    // finds "1600".
    ASSERT_TRUE(m_catalog.FindVarietyByFRNum(QStringLiteral("FR-10a"), variety, type, other));
    EXPECT_EQ(variety, kIvoryVariety);
    EXPECT_EQ(type, kIvoryType);
    EXPECT_EQ(other, QStringLiteral("KL 7"));
    ASSERT_TRUE(m_catalog.FindVarietyByKLNum(QStringLiteral("KL 9"), variety, type, other));
    EXPECT_EQ(variety, kUsVariety);
    EXPECT_EQ(type, kUsType);
    EXPECT_EQ(other, QStringLiteral("1600"));
    EXPECT_FALSE(m_catalog.FindVarietyByFRNum(QStringLiteral("9999"), variety, type, other));
    // Two varieties have no numbers at all: an empty text finds neither.
    EXPECT_FALSE(m_catalog.FindVarietyByFRNum(QString(), variety, type, other));
    EXPECT_FALSE(m_catalog.FindVarietyByKLNum(QString(), variety, type, other));
    EXPECT_TRUE(prompts.Questions().isEmpty());
}

// The list is in ascending order, so for indices i and j the expected result is the sign of i − j,
// and passing false expects the inverse. Traced: "100" has no prefix and comes first; "A5"
// precedes "a10" because 5 < 10 as numbers; "a10" precedes "A10b" by the suffix.
TEST(CatalogNumbers, CompareOrdersPrefixNumberSuffix)
{
    const QStringList ordered{QStringLiteral("100"), QStringLiteral("A5"), QStringLiteral("a10"),
                              QStringLiteral("A10b"), QStringLiteral("B1")};
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        for (qsizetype j = 0; j < ordered.size(); ++j) {
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            SCOPED_TRACE(qPrintable(ordered[i] + QStringLiteral(" vs ") + ordered[j]));
            EXPECT_EQ(CompareCatalogNumbers(ordered[i], ordered[j], true), expected);
            EXPECT_EQ(CompareCatalogNumbers(ordered[i], ordered[j], false), -expected);
        }
    }
    // A difference only in case compares equal, and "FR-9" sorts before "FR-10" by number rather
    // than by text.
    EXPECT_EQ(CompareCatalogNumbers(QStringLiteral("a10"), QStringLiteral("A10"), true), 0);
    EXPECT_EQ(CompareCatalogNumbers(QStringLiteral("FR-9"), QStringLiteral("FR-10"), true), -1);
}

TEST(CatalogNumbers, CharterNumberToYearAtTheRangeEdges)
{
    // Each year change is tested on both sides of its boundary, for example 179 and 180. 0, a
    // negative number and 14349, just past the last range, give an empty string.
    const std::pair<qint32, const char*> cases[] = {
        {1, "1863"},     {179, "1863"},  {180, "1864"},   {1626, "1865"},  {1627, "1866"},
        {5240, "1899"},  {5241, "1900"}, {10305, "1912"}, {13920, "1933"}, {13921, "1934"},
        {14348, "1935"}, {0, ""},        {-5, ""},        {14349, ""},
    };
    for (const auto& [charter, year] : cases)
        EXPECT_EQ(CharterNumberToYear(charter), QString::fromLatin1(year)) << charter;
}

} // namespace
