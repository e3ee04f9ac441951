// The data layer's statements keep their values out of the SQL text: every
// id and text a command runs with is bound, so a hostile text stays text
// and each statement reaches exactly its rows.

#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/context/referencedeletion.h"
#include "data/file/collectionfile.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/statements/childrowstatements.h"
#include "data/statements/notestatements.h"
#include "platform/dao/daoconnection.h"
#include "platform/ui/scriptedprompts.h"
#include "support/statementtrace.h"
#include "test_services_fixture.h"

#include <functional>

namespace {

using namespace servicestest;

// Runs a table of data-layer commands under a StatementTrace on the connection. Each case checks
// the command's answer, and checks that no traced SQL text contains the ids or the hostile text
// the command was given. SetUp adds a type, a variety, two notes that each have one notebook item
// and one attachment, three sets, a location, a collection and an attachment item. It puts
// kHostile into several names and paths. The cases run in array order on one fixture, so later
// cases see the rows that earlier ones changed or deleted.
const QString kHostile = QStringLiteral("O'Brien's \" OR 1=1 [x]");

// Distinct numbers that no statement holds by chance.
constexpr qint32 kType = 9400001;
constexpr qint32 kVariety = 10400001;
constexpr qint32 kGone = 7600001; // a note deleted for good
constexpr qint32 kKept = 7600002; // a note that stays
constexpr qint32 kParent = 7400001;
constexpr qint32 kSet = 7800001;
constexpr qint32 kFreeSet = 7800002;
constexpr qint32 kLocation = 7800003;
constexpr qint32 kFreeSet2 = 7800004;
// SetUp adds one [Collections] row of this type, and CollectionIdOfType is expected to answer
// kOther + 1 for it.
constexpr qint32 kCollectionType = 9876543;
constexpr qint32 kItem = 7900001;  // an attachment
constexpr qint32 kClone = 7600003; // a note the kept note's rows are copied to

// SetUp builds its rows by string formatting, with jet::quoteText around kHostile, so only the
// code under test has to bind.
class ValuesBound : public ServicesDb
{
protected:
    void SetUp() override
    {
        ServicesDb::SetUp();
        AddType(kType, kHostile, QStringLiteral("5 d'Or"));
        AddVariety(kVariety, kType);
        // kGone goes to kMine and kKept to kWant. Both name kType, kVariety and kSet, so kSet is
        // referenced by two notes in the deletion case.
        for (qint32 note : {kGone, kKept})
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [CollectionId], [TypeID], [VarietyID], "
                                "[Quantity], [SetId2]) VALUES (%1, %2, %3, %4, 1, %5)")
                     .arg(note)
                     .arg(note == kGone ? kMine : kWant)
                     .arg(kType)
                     .arg(kVariety)
                     .arg(kSet));
        // Each note gets one notebook item "x" and one type-0 attachment "scan". kGone's rows are
        // later deleted, and kKept's rows are copied to kClone.
        for (qint32 note : {kGone, kKept}) {
            Exec(
                QStringLiteral("INSERT INTO [NotebookItems] ([ParentItemID], [Description]) VALUES (%1, 'x')")
                    .arg(note));
            Exec(QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], [AttachmentType], [Description]) "
                                "VALUES (%1, 0, 'scan')")
                     .arg(note));
        }
        Exec(QStringLiteral("INSERT INTO [Sets] ([NameId], [Name]) VALUES (%1, %2)")
                 .arg(kSet)
                 .arg(jet::quoteText(kHostile)));
        // Two sets that no note names, so the delete cases can remove them.
        for (qint32 set : {kFreeSet, kFreeSet2})
            Exec(QStringLiteral("INSERT INTO [Sets] ([NameId], [Name]) VALUES (%1, 'free')").arg(set));
        Exec(QStringLiteral("INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (%1, %2)")
                 .arg(kLocation)
                 .arg(jet::quoteText(kHostile)));
        Exec(QStringLiteral("INSERT INTO [Collections] ([Name], [Type]) VALUES ('Odd', %1)")
                 .arg(kCollectionType));
        // kItem's path is kHostile, which FindItem must return when it looks the row up by its id.
        Exec(QStringLiteral("INSERT INTO [Attachments] ([ItemID], [ParentItemID], [AttachmentType], [Path]) "
                            "VALUES (%1, 1, 10, %2)")
                 .arg(kItem)
                 .arg(jet::quoteText(kHostile)));
    }
};

TEST_F(ValuesBound, EveryCommandReachesItsRowsWithItsValuesOutOfTheText)
{
    // The hostile text sits inside the path, and the dropped-file case expects the path stored
    // whole in [Path].
    const QString dropped = QStringLiteral("/tmp/") + kHostile + QStringLiteral(".png");
    struct Case
    {
        const char* what;
        std::function<QString()> run;  // the command (traced), what it answered as text
        std::function<QString()> read; // then what it left, read untraced
        QString expected;
        QStringList absent; // never in a statement's text
    };
    // The text of kGone, which the attachment and deletion cases must keep out of their SQL.
    const QString id = QString::number(kGone);
    const Case cases[] = {
        {"a dropped file",
         [&] {
             // Answers the number of paths added, so "1" followed by the path read back makes the
             // expected text.
             return QString::number(
                 m_app.Context().DataServices().AddDroppedAttachments({dropped}, kParent, 11));
         },
         [&] {
             // This query runs after the trace ends, so its own literal kParent is never checked
             // against absent.
             return Column(QStringLiteral("SELECT [Path] FROM [Attachments] WHERE [ParentItemID] = %1 AND "
                                          "[AttachmentType] = 11")
                               .arg(kParent))
                 .join(u',');
         },
         QStringLiteral("1") + dropped,
         {QStringLiteral("OR 1=1"), QString::number(kParent)}},
        {"an attachment found by its item id",
         [&] {
             CAttachmentsSet set(&Db());
             set.m_ItemID = kItem;
             // FindItem fills m_Path from the row whose [ItemID] is m_ItemID.
             return set.FindItem() ? set.m_Path : QStringLiteral("<not found>");
         },
         {},
         kHostile,
         {QString::number(kItem)}},
        {"a parent's attachments of a kind",
         [&] {
             CDaoRecordset set(&Db());
             // Binds kGone and attachment type 0; this case runs before kGone is deleted, so its
             // one "scan" row is still there.
             set.OpenWithValues(dbOpenDynaset, childrowstatements::AttachmentsOfSql(), {kGone, 0});
             QStringList seen;
             for (; !set.IsEOF(); set.MoveNext())
                 seen << services::VarText(set.GetFieldValue(QStringLiteral("Description")));
             return seen.join(u',');
         },
         {},
         QStringLiteral("scan"),
         {id}},
        {"a note read by its id",
         [&] { return QString::number(m_app.File().NoteExists(kKept)); },
         {},
         QStringLiteral("1"),
         {QString::number(kKept)}},
        {"a variety in the want list",
         [&] { return QString::number(m_app.Context().DataServices().IsVarietyInWantList(kVariety)); },
         {},
         QStringLiteral("1"),
         {QString::number(kVariety)}},
        {"a set's name",
         [&] { return Lists().Name(ReferenceTable::Sets, kSet); },
         {},
         kHostile,
         {QString::number(kSet)}},
        {"a location's name",
         [&] { return Lists().Name(ReferenceTable::Locations, kLocation); },
         {},
         kHostile,
         {QString::number(kLocation)}},
        {"a type's country",
         [&] {
             QString country;
             m_app.Context().DataServices().GetTypeCountry(country, kType);
             return country;
         },
         {},
         kHostile,
         {QString::number(kType)}},
        {"a collection of a type",
         [&] { return QString::number(services::CollectionIdOfType(Db(), kCollectionType)); },
         {},
         QString::number(kOther + 1),
         {QString::number(kCollectionType)}},
        {"a set no note names, deleted",
         [&] {
             // kFreeSet is named by no note, so Delete answers 1. The count of 12 covers the rows
             // left in [Sets] after it.
             return QString::number(Lists().Delete(ReferenceTable::Sets, kFreeSet, QStringLiteral("free")));
         },
         [&] { return Scalar("SELECT Count(*) FROM [Sets]"); },
         QStringLiteral("12"),
         {QString::number(kFreeSet)}},
        {"sets deleted unless a note names them",
         [&] {
             // The statements the list's Delete runs beside the window, here
             // on the traced connection.
             const referencedeletion::Outcome outcome = referencedeletion::RunSteps(
                 Db(), Describe(ReferenceTable::Sets), {kSet, kFreeSet2}, [](qint32) { return true; });
             // Joins the deleted count with each refusal text: kFreeSet2 goes (1), and kSet is
             // refused because the two notes name it.
             return QString::number(outcome.deleted) + outcome.refused.join(u'\n');
         },
         [&] { return Column("SELECT [NameId] FROM [Sets]").join(u','); },
         QStringLiteral("1") + kHostile +
             QStringLiteral(" cannot be deleted as it is referenced by 2 Coin record(s)") +
             QString::number(kSet),
         {QString::number(kSet), QString::number(kFreeSet2)}},
        {"notes deleted with their children",
         [&] {
             // Only kGone is deleted. The counts of 1 each are what kKept leaves: its note, its
             // notebook item and its type-0 attachment.
             notestatements::DeleteWithChildren(Db(), {kGone});
             return QString();
         },
         [&] {
             return QStringList{Scalar("SELECT Count(*) FROM [My Collection]"),
                                Scalar("SELECT Count(*) FROM [NotebookItems]"),
                                Scalar(QStringLiteral("SELECT Count(*) FROM [Attachments] WHERE "
                                                      "[AttachmentType] = 0"))}
                 .join(u',');
         },
         QStringLiteral("1,1,1"),
         {id}},
        {"a note's notebook and attachments copied to another note",
         [&] {
             CCollectionItemsSet set(m_app.Context(), &Db());
             // OpenByID positions the set on kKept. Each Clone call then copies that note's rows
             // to kClone and answers a count, here 1 and 1.
             if (!set.OpenByID(kKept))
                 return QStringLiteral("<not found>");
             return QString::number(set.CloneNotebookItems(kClone)) +
                    QString::number(set.CloneAttachments(kClone));
         },
         [&] {
             const QString of = QStringLiteral(" WHERE [ParentItemID] = %1").arg(kClone);
             // The copied descriptions "x" and "scan" follow the two counts, giving "11xscan".
             return Column(QStringLiteral("SELECT [Description] FROM [NotebookItems]") + of).join(u',') +
                    Column(QStringLiteral("SELECT [Description] FROM [Attachments]") + of).join(u',');
         },
         QStringLiteral("11xscan"),
         {QString::number(kKept), QString::number(kClone)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList statements;
        QString answer;
        {
            // Statements are recorded only inside this block, so the read lambda and the checks
            // after it are not traced.
            testsupport::StatementTrace trace(Db().connection()->handle());
            answer = c.run();
            statements = trace.Statements();
        }
        if (c.read)
            answer += c.read();
        EXPECT_EQ(answer, c.expected);
        // An empty trace would let the absent checks pass without looking at anything, so each
        // command must have run at least one statement.
        ASSERT_FALSE(statements.isEmpty());
        for (const QString& sql : std::as_const(statements)) {
            for (const QString& value : c.absent)
                EXPECT_FALSE(sql.contains(value)) << qPrintable(sql);
        }
    }
    // The note that stays keeps its own rows.
    EXPECT_EQ(Count(QStringLiteral("[NotebookItems] WHERE [ParentItemID] = %1").arg(kKept)), 1);
}

} // namespace
