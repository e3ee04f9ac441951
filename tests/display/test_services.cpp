// Reference-list services, status list, delete confirmation, collection for
// new notes and the small look-ups of the session.

#include "../data/test_services_fixture.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/session/referencetables.h"
#include "data/session/services_combo.h"
#include "data/session/view.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/notestatements.h"
#include "data/values/catalognumber.h"
#include "display/services_qtcombo.h"
#include "platform/ui/scriptedprompts.h"
#include "res/schema/storedfields.h"
#include "res/stringids.h"
#include "support/fakemodels.h"

#include <QComboBox>
#include <limits>

namespace {

using namespace servicestest;

// One reference list as the tests address it: a label for the trace, its table, key column and
// name column, and the enum value the services take. The tests build their SQL from these names,
// so they must match the schema.
struct ListCase
{
    const char* label;
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
    ReferenceTable list;
};

// Five lists, each tested alike. The sorting test takes kLists[0] as the dealers, so that entry
// must stay first.
const ListCase kLists[] = {
    {"dealers", "Dealers", "DealerId", "DealerName", ReferenceTable::Dealers},
    {"customers", "Customers", "CustomerID", "CustomerName", ReferenceTable::Customers},
    {"sets", "Sets", "NameId", "Name", ReferenceTable::Sets},
    {"locations", "Locations", "LocationId", "LocationName", ReferenceTable::Locations},
    {"grading services", "GradingServices", "GradingServiceID", "GradingServiceName",
     ReferenceTable::GradingServices},
};

class ReferenceLists : public ServicesDb
{
protected:
    // Reads the key of the row with this name as text, so callers compare it with QString::number
    // of the combo's item data. jet::quoteText quotes the name, so names with an apostrophe such
    // as "Farmers' National Bank" still make valid SQL.
    QString KeyOf(const ListCase& list, const QString& name)
    {
        return Scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = %4")
                          .arg(QLatin1String(list.keyColumn), QLatin1String(list.table),
                               QLatin1String(list.nameColumn), jet::quoteText(name)));
    }
    // Fills in only the name column and leaves the key for the table to assign.
    void AddRow(const ListCase& list, const QString& name)
    {
        Exec(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                 .arg(QLatin1String(list.table), QLatin1String(list.nameColumn), jet::quoteText(name)));
    }
};

// Runs once per list. A stale item with data 999 is put in first; after Fill the combo must hold
// exactly the two table rows and nothing else.
TEST_F(ReferenceLists, FillPutsEveryRecordWithItsKeyAndDropsOldEntries)
{
    for (const ListCase& list : kLists) {
        SCOPED_TRACE(list.label);
        // An apostrophe here and an accented letter in the next name check both quoting and
        // non-ASCII text through Fill.
        AddRow(list, QStringLiteral("Farmers' National Bank"));
        AddRow(list, QStringLiteral("Côte d'Ivoire Dealers"));
        QComboBox widget;
        widget.addItem(QStringLiteral("stale entry"), 999);
        // Fill and GetItemData go through this wrapper. The assertions also read the raw widget.
        QComboBoxList combo(widget);
        ASSERT_TRUE(Lists().Fill(list.list, combo));
        ASSERT_EQ(widget.count(), 2);
        EXPECT_EQ(widget.findText(QStringLiteral("stale entry")), -1);
        // Each item's data is checked against the key of the row with the same text, so the
        // pairing of text and key is tested whatever order Fill uses.
        for (int i = 0; i < widget.count(); ++i)
            EXPECT_EQ(QString::number(combo.GetItemData(i)), KeyOf(list, widget.itemText(i)))
                << qPrintable(widget.itemText(i));
    }
}

// An empty table is not a failure: Fill must clear the leftover item and still return true.
TEST_F(ReferenceLists, FillFromAnEmptyTableLeavesTheComboEmptyAndSucceeds)
{
    for (const ListCase& list : kLists) {
        SCOPED_TRACE(list.label);
        QComboBox widget;
        widget.addItem(QStringLiteral("left over"));
        QComboBoxList combo(widget);
        EXPECT_TRUE(Lists().Fill(list.list, combo));
        EXPECT_EQ(widget.count(), 0);
    }
}

// The second constructor argument makes the wrapper sort by text. "alpha" comes before "Mid" and
// "Zeta", so the order ignores case; a plain code-point order would put "alpha" last.
TEST_F(ReferenceLists, SortingComboPlacesEntriesByTextAndKeepsTheirKeys)
{
    const ListCase& dealers = kLists[0];
    AddRow(dealers, QStringLiteral("Zeta"));
    AddRow(dealers, QStringLiteral("alpha"));
    AddRow(dealers, QStringLiteral("Mid"));
    QComboBox widget;
    QComboBoxList combo(widget, true);
    ASSERT_TRUE(Lists().Fill(ReferenceTable::Dealers, combo));
    ASSERT_EQ(widget.count(), 3);
    EXPECT_EQ(widget.itemText(0), QStringLiteral("alpha"));
    EXPECT_EQ(widget.itemText(2), QStringLiteral("Zeta"));
    // After sorting, each item's key still belongs to its own text, not to the position it was
    // inserted at.
    EXPECT_EQ(QString::number(combo.GetItemData(0)), KeyOf(dealers, QStringLiteral("alpha")));
    EXPECT_EQ(QString::number(combo.GetItemData(2)), KeyOf(dealers, QStringLiteral("Zeta")));
}

// For each list, FindOrAdd is called three ways: with a known name in other case, with a new name,
// and with an empty name.
TEST_F(ReferenceLists, FindOrAddFindsCaseInsensitivelyAddsNewNamesAndIgnoresEmptyOnes)
{
    for (const ListCase& list : kLists) {
        SCOPED_TRACE(list.label);
        AddRow(list, QStringLiteral("Farmers' National Bank"));
        QComboBox widget;
        QComboBoxList combo(widget);
        ASSERT_TRUE(Lists().Fill(list.list, combo));
        const QString table = QStringLiteral("[%1]").arg(QLatin1String(list.table));

        // The name in capitals still finds the stored row. The table keeps one row and the combo
        // keeps one item, so nothing was added.
        const qint32 existing = Lists().FindOrAdd(list.list, QStringLiteral("FARMERS' NATIONAL BANK"), combo);
        EXPECT_EQ(QString::number(existing), KeyOf(list, QStringLiteral("Farmers' National Bank")));
        EXPECT_EQ(Count(table), 1);
        EXPECT_EQ(widget.count(), 1);

        // A name with an apostrophe and an ampersand goes into both the table and the combo. The
        // returned key must be that new row's key.
        const qint32 added = Lists().FindOrAdd(list.list, QStringLiteral("O'Brien & Sons"), combo);
        EXPECT_GT(added, 0);
        EXPECT_NE(added, existing);
        EXPECT_EQ(QString::number(added), KeyOf(list, QStringLiteral("O'Brien & Sons")));
        ASSERT_EQ(widget.count(), 2);
        // A start of -1 searches the whole combo. The found item must carry the key FindOrAdd
        // returned.
        const int index = combo.FindStringExact(-1, QStringLiteral("O'Brien & Sons"));
        ASSERT_GE(index, 0);
        EXPECT_EQ(combo.GetItemData(index), added);

        // An empty name gives -1 and leaves the table and the combo as they were.
        EXPECT_EQ(Lists().FindOrAdd(list.list, QString(), combo), -1);
        EXPECT_EQ(Count(table), 2);
        EXPECT_EQ(widget.count(), 2);
    }
}

// A failed add is reported once. The combo still shows the typed text, but with -1 as its data,
// and no row is written.
TEST_F(ReferenceLists, FailedAddKeepsTheTypedNameWithMinusOneAndReportsTheError)
{
    ScopedScriptedPrompts prompts;
    // [DealerName] holds 50 characters: the add fails inside the layer.
    prompts.AnswerMessage(IDOK, QStringLiteral("(3163)"));
    QComboBox widget;
    QComboBoxList combo(widget);
    // 60 characters are more than the 50 the column holds.
    const QString longName(60, QLatin1Char('x'));
    EXPECT_EQ(Lists().FindOrAdd(ReferenceTable::Dealers, longName, combo), -1);
    ASSERT_EQ(widget.count(), 1);
    EXPECT_EQ(widget.itemText(0), longName);
    EXPECT_EQ(combo.GetItemData(0), -1);
    EXPECT_EQ(Count("[Dealers]"), 0);
    // Satisfied checks that the scripted answer was used.
    EXPECT_TRUE(prompts.Satisfied());
}

// AddByName returns success and writes the new key into its out parameter.
TEST_F(ReferenceLists, AddByNameReturnsTheNewKeyAndLeavesItUnchangedOnFailure)
{
    qint32 first = 0;
    qint32 second = 0;
    ASSERT_TRUE(Lists().AddByName(ReferenceTable::Locations, QStringLiteral("Safe 'A'"), first));
    ASSERT_TRUE(Lists().AddByName(ReferenceTable::Locations, QStringLiteral("Safe 'B'"), second));
    // The expected keys are read back with the apostrophes doubled inside the SQL literal.
    EXPECT_EQ(QString::number(first),
              Scalar("SELECT [LocationId] FROM [Locations] WHERE [LocationName] = 'Safe ''A'''"));
    EXPECT_EQ(QString::number(second),
              Scalar("SELECT [LocationId] FROM [Locations] WHERE [LocationName] = 'Safe ''B'''"));
    // Two adds to the same list must get different keys.
    EXPECT_NE(first, second);

    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("(3163)"));
    qint32 untouched = 4242;
    // An 80-character grading-service name fails. The out parameter keeps its earlier value of
    // 4242, so callers cannot mistake it for a new key.
    EXPECT_FALSE(
        Lists().AddByName(ReferenceTable::GradingServices, QString(80, QLatin1Char('g')), untouched));
    EXPECT_EQ(untouched, 4242);
    EXPECT_TRUE(prompts.Satisfied());
}

// What each list's description must hold: table and column names, the note columns that refer to
// it, its attachment type, its branch name, the string ids of its add and edit captions, and the
// hint sent after an edit.
struct DescriptionCase
{
    ReferenceTable list;
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
    QStringList noteColumns;
    qint32 attachmentType;
    const char* branchName;
    int addCaptionId;
    int editCaptionId;
    int editHint;
};

// Checks each description against the expected values and against the stored schema. The size
// check first ensures no description exists that the cases leave untested.
TEST(ReferenceDescriptions, EachListNamesItsOwnTableColumnsDialogAndCaptions)
{
    const DescriptionCase cases[] = {
        {ReferenceTable::Dealers,
         "Dealers",
         "DealerId",
         "DealerName",
         {QStringLiteral("DealerId")},
         2,
         "Dealers",
         str::kAddDealer,
         str::kDealerProperties,
         kHintShowRecord},
        {ReferenceTable::Customers,
         "Customers",
         "CustomerID",
         "CustomerName",
         {QStringLiteral("CustomerId")},
         1,
         "Customers",
         str::kAddCustomer,
         str::kCustomerProperties,
         kHintRedrawDetails},
        {ReferenceTable::Sets,
         "Sets",
         "NameId",
         "Name",
         {QStringLiteral("SetId"), QStringLiteral("SetId2"), QStringLiteral("SetId3")},
         3,
         "Sets",
         str::kAddSet,
         str::kSetProperties,
         kHintRedrawDetails},
        {ReferenceTable::Locations,
         "Locations",
         "LocationId",
         "LocationName",
         {QStringLiteral("LocationId")},
         4,
         "Locations",
         str::kAddLocation,
         str::kLocationProperties,
         kHintRedrawDetails},
        {ReferenceTable::GradingServices,
         "GradingServices",
         "GradingServiceID",
         "GradingServiceName",
         {QStringLiteral("GradingServiceId")},
         5,
         "Grading Services",
         str::kAddGradingService,
         str::kGradingServiceProperties,
         kHintRedrawDetails},
    };
    ASSERT_EQ(ReferenceDescriptions().size(), std::size(cases));
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.table);
        const ReferenceDescription& d = Describe(c.list);
        EXPECT_EQ(d.id, c.list);
        EXPECT_STREQ(d.table, c.table);
        EXPECT_STREQ(d.keyColumn, c.keyColumn);
        EXPECT_STREQ(d.nameColumn, c.nameColumn);
        // Sets are referred to from three note columns, so a set can fill any of three slots on a
        // note. The customers' note column is spelled CustomerId while the table's key is
        // CustomerID.
        EXPECT_EQ(d.noteColumns, c.noteColumns);
        EXPECT_EQ(d.attachmentType, c.attachmentType);
        EXPECT_STREQ(d.branchName, c.branchName);
        EXPECT_EQ(d.addCaptionId, c.addCaptionId);
        EXPECT_EQ(d.editCaptionId, c.editCaptionId);
        EXPECT_EQ(d.editHint, c.editHint);

        // The names are the schema's: the key is the table's counter, the
        // name one of its texts, each note column one of the notes'.
        const auto kindOf = [](std::span<const storedfields::Field> fields, const char* column) {
            for (const storedfields::Field& field : fields) {
                if (QLatin1String(field.name) == QLatin1String(column))
                    return int(field.kind);
            }
            return -1;
        };
        // The key must be a Key field and the name a Text field of the list's own table.
        const auto columns = storedfields::FieldsOf(QLatin1String(c.table));
        EXPECT_EQ(kindOf(columns, c.keyColumn), int(storedfields::Kind::Key));
        EXPECT_EQ(kindOf(columns, c.nameColumn), int(storedfields::Kind::Text));
        // Each note column must be a Long among the note fields, the type the keys it stores must
        // fit in.
        for (const QString& column : c.noteColumns)
            EXPECT_EQ(kindOf(storedfields::NoteFields(), column.toLatin1().constData()),
                      int(storedfields::Kind::Long))
                << qPrintable(column);
    }
}

// Name finds a row's text by its key, and gives an empty string for a key no row has.
TEST_F(ReferenceLists, NameLookUpsByKey)
{
    // The doubled quote in the literal is stored as a single apostrophe, which Name must return
    // unchanged.
    Exec("INSERT INTO [Sets] ([Name]) VALUES ('Farmers'' set')");
    Exec("INSERT INTO [Locations] ([LocationName]) VALUES ('Bank box')");
    const qint32 setKey = Scalar("SELECT [NameId] FROM [Sets]").toInt();
    const qint32 locationKey = Scalar("SELECT [LocationId] FROM [Locations]").toInt();
    EXPECT_EQ(Lists().Name(ReferenceTable::Sets, setKey), QStringLiteral("Farmers' set"));
    EXPECT_EQ(Lists().Name(ReferenceTable::Locations, locationKey), QStringLiteral("Bank box"));
    EXPECT_EQ(Lists().Name(ReferenceTable::Sets, setKey + 100), QString());
    EXPECT_EQ(Lists().Name(ReferenceTable::Locations, locationKey + 100), QString());
}

// One delete scenario. noteColumn is the note column pointed at the record. Sets appear twice so
// that a reference from the first slot and one from the third slot are both counted.
struct DeleteCase
{
    const char* label;
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
    const char* noteColumn;
    ReferenceTable list;
};

const DeleteCase kDeletes[] = {
    {"dealer", "Dealers", "DealerId", "DealerName", "DealerId", ReferenceTable::Dealers},
    {"customer", "Customers", "CustomerID", "CustomerName", "CustomerId", ReferenceTable::Customers},
    {"location", "Locations", "LocationId", "LocationName", "LocationId", ReferenceTable::Locations},
    {"grading service", "GradingServices", "GradingServiceID", "GradingServiceName", "GradingServiceId",
     ReferenceTable::GradingServices},
    {"set (first slot)", "Sets", "NameId", "Name", "SetId", ReferenceTable::Sets},
    {"set (third slot)", "Sets", "NameId", "Name", "SetId3", ReferenceTable::Sets},
};

// For each case, three notes refer to a fresh record: one in each of kMine, kOther and kTrash. The
// delete must be refused with a message giving the count.
TEST_F(ReferenceLists, DeleteIsRefusedWithTheCountWhileNotesReferToTheRecord)
{
    for (const DeleteCase& c : kDeletes) {
        SCOPED_TRACE(c.label);
        const QString table = QStringLiteral("[%1]").arg(QLatin1String(c.table));
        Exec(QStringLiteral("INSERT INTO %1 ([%2]) VALUES ('Farmers'' National Bank')")
                 .arg(table, QLatin1String(c.nameColumn)));
        // Max of the key is the row just inserted, because the key is the table's counter.
        const qint32 key =
            Scalar(QStringLiteral("SELECT Max([%1]) FROM %2").arg(QLatin1String(c.keyColumn), table)).toInt();
        // Two ordinary notes and one in the trash can: the trash counts too.
        for (qint32 collection : {kMine, kOther, kTrash}) {
            // A new note in the given collection. Its reference column is then pointed at the
            // record.
            const qint32 note = AddNote(collection, 1, 1);
            Exec(QStringLiteral("UPDATE [My Collection] SET [%1] = %2 WHERE [ID] = %3")
                     .arg(QLatin1String(c.noteColumn))
                     .arg(key)
                     .arg(note));
        }
        const qint64 before = Count(table);
        {
            ScopedScriptedPrompts prompts;
            // The count is 3, so the note in the trash can is counted along with the two others.
            prompts.AnswerMessage(
                IDOK,
                QStringLiteral(
                    "Farmers' National Bank cannot be deleted as it is referenced by 3 Coin record(s)"));
            EXPECT_FALSE(Lists().Delete(c.list, key, QStringLiteral("Farmers' National Bank")));
            EXPECT_TRUE(prompts.Satisfied());
        }
        // The refused delete must leave the table's row count unchanged.
        EXPECT_EQ(Count(table), before);
        // Notes are cleared so the next case starts with nothing that refers to its record.
        Exec("DELETE * FROM [My Collection]");
    }
}

TEST_F(ReferenceLists, UnreferencedRecordIsDeletedAlone)
{
    for (const DeleteCase& c : kDeletes) {
        SCOPED_TRACE(c.label);
        const QString table = QStringLiteral("[%1]").arg(QLatin1String(c.table));
        Exec(QStringLiteral("INSERT INTO %1 ([%2]) VALUES ('keep me')")
                 .arg(table, QLatin1String(c.nameColumn)));
        Exec(QStringLiteral("INSERT INTO %1 ([%2]) VALUES ('drop me')")
                 .arg(table, QLatin1String(c.nameColumn)));
        const qint32 keep = Scalar(QStringLiteral("SELECT [%1] FROM %2 WHERE [%3] = 'keep me'")
                                       .arg(QLatin1String(c.keyColumn), table, QLatin1String(c.nameColumn)))
                                .toInt();
        // This takes the counter to give the second insert the next key after the first.
        const qint32 drop = keep + 1;
        // A note refers to the other record only.
        const qint32 note = AddNote(kMine, 1, 1);
        Exec(QStringLiteral("UPDATE [My Collection] SET [%1] = %2 WHERE [ID] = %3")
                 .arg(QLatin1String(c.noteColumn))
                 .arg(keep)
                 .arg(note));
        // Questions() is checked later to prove Delete asked nothing itself when no note refers to
        // the record.
        ScopedScriptedPrompts prompts;
        EXPECT_TRUE(Lists().Delete(c.list, drop, QStringLiteral("drop me")));
        // Only the record being deleted goes. The row a note refers to stays.
        EXPECT_EQ(Column(QStringLiteral("SELECT [%1] FROM %2").arg(QLatin1String(c.nameColumn), table)),
                  QStringList{QStringLiteral("keep me")});
        EXPECT_TRUE(prompts.Questions().isEmpty());
        // Both tables are emptied so the next case starts from nothing.
        Exec(QStringLiteral("DELETE * FROM %1").arg(table));
        Exec("DELETE * FROM [My Collection]");
    }
}

// The status list gathers the notes' statuses, leaving out notes in the trash can, then adds the
// built-in statuses.
TEST_F(ServicesDb, StatusListHoldsTheNotesStatusesOutsideTheTrashThenTheBuiltInOnes)
{
    const qint32 a = AddNote(kMine, 1, 1);
    const qint32 b = AddNote(kOther, 1, 1);
    const qint32 c = AddNote(kTrash, 1, 1);
    const qint32 d = AddNote(kMine, 1, 1);
    // "Framed" here and "framed" on note d differ only in case. "Thrown away" is on the trashed
    // note c.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Framed' WHERE [ID] = %1").arg(a));
    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Needs Grading' WHERE [ID] = %1").arg(b));
    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Thrown away' WHERE [ID] = %1").arg(c));
    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'framed' WHERE [ID] = %1").arg(d));

    QComboBox widget;
    widget.addItem(QStringLiteral("old"));
    QComboBoxList combo(widget);
    // FillStatusCombo replaces the leftover "old" item.
    EXPECT_TRUE(Lists().FillStatusCombo(combo));
    QStringList shown;
    for (int i = 0; i < widget.count(); ++i)
        shown << widget.itemText(i);
    // Four items: "Framed" and "framed" show once, "Needs Grading" once, and "Thrown away" not at
    // all, which makes two from the notes. The two built-ins follow.
    ASSERT_EQ(shown.size(), 4) << qPrintable(shown.join(QLatin1Char('|')));
    // The notes' statuses come first (in the engine's order), each once
    // whatever its case; the built-in ones follow unless already there.
    QStringList fromNotes{shown.at(0).toLower(), shown.at(1).toLower()};
    fromNotes.sort();
    EXPECT_EQ(fromNotes, (QStringList{QStringLiteral("framed"), QStringLiteral("needs grading")}));
    EXPECT_EQ(shown.mid(2),
              (QStringList{QStringLiteral("Out for Grading"), QStringLiteral("Waiting for Delivery")}));
    // StatusList must hold the same texts in the same order as the combo.
    EXPECT_EQ(Lists().StatusList(), shown);

    // A new text joins the list only when the combo does not show it already.
    Lists().AddNewStatus(QStringLiteral("out for grading"), combo);
    Lists().AddNewStatus(QString(), combo);
    EXPECT_EQ(Lists().StatusList().size(), 4);
    Lists().AddNewStatus(QStringLiteral("Lent to museum"), combo);
    // A text the combo lacks is appended to the end of the list.
    EXPECT_EQ(Lists().StatusList().last(), QStringLiteral("Lent to museum"));
    EXPECT_EQ(widget.count(), 4); // the combo itself is left as it was
}

// ConfirmDelete asks a yes/no question naming the record in quotes. Yes gives true and no gives
// false.
TEST_F(ServicesDb, ConfirmDeleteAsksWithTheNameAndAnswersYes)
{
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDYES, QStringLiteral("Are you sure you want to delete 'Farmers' National Bank'?"));
    prompts.AnswerMessage(IDNO);
    EXPECT_TRUE(Lists().ConfirmDelete(QStringLiteral("Farmers' National Bank")));
    EXPECT_FALSE(Lists().ConfirmDelete(QStringLiteral("x")));
    ASSERT_EQ(prompts.Questions().size(), 2);
    // The type bits of the first question's flags must be exactly MB_YESNO.
    EXPECT_EQ(prompts.Questions().at(0).flags & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_TRUE(prompts.Satisfied());
}

// Installs a current collection for one test and removes it afterwards.
class ScopedCurrentCollection : public testsupport::ScopedCollectionModel
{
public:
    ScopedCurrentCollection(ITestSession& app, qint32 id) : ScopedCollectionModel(app)
    {
        // The base class installs the model and removes it at scope end. This only sets which
        // collection counts as current.
        currentCollectionId = id;
    }
};

// New notes skip the trash can and the want list, but the target collection keeps the want list.
TEST_F(ServicesDb, CollectionForNewNotesPassesOverTrashAndWantListButTheTargetKeepsTheWantList)
{
    ScopedScriptedPrompts prompts;
    {
        ScopedCurrentCollection current(m_app, kOther);
        // An ordinary current collection serves as both the new-note collection and the target.
        EXPECT_EQ(m_app.Context().DataServices().GetCollectionForNewNotes(), kOther);
        EXPECT_EQ(m_app.Context().DataServices().GetTargetCollectionID(), kOther);
    }
    {
        ScopedCurrentCollection current(m_app, kWant);
        // With the want list current, new notes go to kMine while the target stays the want list.
        EXPECT_EQ(m_app.Context().DataServices().GetCollectionForNewNotes(), kMine);
        EXPECT_EQ(m_app.Context().DataServices().GetTargetCollectionID(), kWant);
    }
    {
        ScopedCurrentCollection current(m_app, kTrash);
        EXPECT_EQ(m_app.Context().DataServices().GetCollectionForNewNotes(), kMine);
        EXPECT_EQ(m_app.Context().DataServices().GetTargetCollectionID(),
                  kWant); // the first collection that is not the trash can
    }
    // No manager at all: the first ordinary collection.
    EXPECT_EQ(m_app.Context().DataServices().GetCollectionForNewNotes(), kMine);
    EXPECT_TRUE(prompts.Questions().isEmpty());
}

TEST_F(ServicesDb, OnlyTheTrashCanLeftGivesItsIdWithTheMessage)
{
    // Removes every collection but those of one type. Afterwards both look-ups must answer kTrash.
    Exec("DELETE * FROM [Collections] WHERE [Type] <> 666");
    ScopedScriptedPrompts prompts;
    const QString message = QStringLiteral("Items will be added to the 'Deleted Items' folder as no other "
                                           "collections are defined.  Create A New Collection");
    // Each look-up shows the message once, so two answers are scripted.
    prompts.AnswerMessage(IDOK, message).AnswerMessage(IDOK, message);
    EXPECT_EQ(m_app.Context().DataServices().GetCollectionForNewNotes(), kTrash);
    EXPECT_EQ(m_app.Context().DataServices().GetTargetCollectionID(), kTrash);
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(ServicesDb, FirstOrdinaryCollectionPassesOverTrashAndWantList)
{
    // The changes add up: each case builds on the tables the earlier cases left.
    const struct
    {
        const char* change;
        qint32 first;
    } kCases[] = {
        {"", kMine},
        {"DELETE * FROM [Collections] WHERE [CollectionID] = 3", kOther},
        {"DELETE * FROM [Collections] WHERE [CollectionID] = 4", kTrash},
        {"INSERT INTO [Collections] ([Name], [Type]) VALUES ('Box', 0)", 5},
    };
    ScopedScriptedPrompts prompts;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.change);
        // The first case has an empty change and checks the fixture's collections as they are.
        if (*c.change)
            Exec(c.change);
        EXPECT_EQ(m_app.Context().DataServices().FindFirstOrdinaryCollection(), c.first);
    }
    EXPECT_TRUE(prompts.Questions().isEmpty());

    // A table that cannot be read: reported, and the trash can's id.
    m_app.File().SetTrashCanID(kTrash);
    Exec("DROP TABLE [Collections]");
    // The read failure is reported with a single message.
    prompts.AnswerMessage(IDOK);
    EXPECT_EQ(m_app.Context().DataServices().FindFirstOrdinaryCollection(), kTrash);
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(ServicesDb, TypeCountryWithAnApostrophe)
{
    AddType(9100001, QStringLiteral("Côte d'Ivoire"), QStringLiteral("500 Francs"));
    QString country = QStringLiteral("stale");
    // The country is written into the out argument. The apostrophe must survive the query.
    m_app.Context().DataServices().GetTypeCountry(country, 9100001);
    EXPECT_EQ(country, QStringLiteral("Côte d'Ivoire"));
    // An unknown type id clears the out argument rather than leaving the previous country there.
    m_app.Context().DataServices().GetTypeCountry(country, 9100002);
    EXPECT_EQ(country, QString());
}

// The prefix is everything before the first digit, then the number, then the letters that follow
// it at once. For example, "FR-1234A" splits into "FR-", 1234 and "A", and "-12" puts the minus
// sign in the prefix and 12 in the number.
TEST(SplitCatalogNumber, PrefixNumberSuffix)
{
    struct Case
    {
        const char* text;
        const char* prefix;
        qint32 number;
        const char* suffix;
    };
    // Every output starts with a marker value ("old" or -7), so each case shows that all three
    // outputs are written. "Pick" has no digit and goes wholly into the prefix with 0. In "B1*x"
    // the "*" ends the suffix, which is therefore empty. An eleven-digit number clamps to the
    // qint32 maximum.
    const Case cases[] = {
        {"A10b", "A", 10, "b"},
        {"100", "", 100, ""},
        {"FR-1234A", "FR-", 1234, "A"},
        {"-12", "-", 12, ""},
        {"", "", 0, ""},
        {"Pick", "Pick", 0, ""},
        {"12 A", "", 12, ""}, // only letters directly after the digits
        {"B1*x", "B", 1, ""},
        {"99999999999", "", std::numeric_limits<qint32>::max(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString prefix = QStringLiteral("old");
        QString suffix = QStringLiteral("old");
        qint32 number = -7;
        SplitCatalogNumber(QString::fromUtf8(c.text), prefix, number, suffix);
        EXPECT_EQ(prefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(suffix, QString::fromUtf8(c.suffix));
    }
}

TEST_F(ServicesDb, DeletingNotesTakesTheirChildrenOrNothing)
{
    const qint32 gone = AddNote(kMine, 1, 1);
    const qint32 kept = AddNote(kMine, 1, 1);
    // Each note gets one notebook item and two attachments, of types 0 and 9.
    for (qint32 note : {gone, kept}) {
        Exec(QStringLiteral(
                 "INSERT INTO [NotebookItems] ([ParentItemID], [Description]) VALUES (%1, 'bought')")
                 .arg(note));
        // A variety attachment may carry the same number as a note.
        for (int type : {0, 9})
            Exec(QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], [AttachmentType], [Description]) "
                                "VALUES (%1, %2, 'scan')")
                     .arg(note)
                     .arg(type));
    }
    const auto counts = [this](qint32 note) {
        return QStringList{
            Scalar(
                QStringLiteral("SELECT Count(*) FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(note)),
            Scalar(QStringLiteral("SELECT Count(*) FROM [Attachments] WHERE [ParentItemID] = %1").arg(note))};
    };

    // Deleting the note removes its notebook item and its type-0 attachment, but keeps the type-9
    // attachment with the same parent number. The other note keeps all three children.
    notestatements::DeleteWithChildren(Db(), {gone});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [ID] FROM [My Collection] ORDER BY [ID]")),
              QString::number(kept));
    EXPECT_EQ(Scalar("SELECT Count(*) FROM [My Collection]"), QStringLiteral("1"));
    EXPECT_EQ(counts(gone), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(counts(kept), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // The notes' own table is the last statement: when it fails, the
    // children deleted before it come back.
    Exec("DROP TABLE [My Collection]");
    bool thrown = false;
    // The statement layer throws a heap CDaoException pointer, which the catch must free with
    // Delete().
    try {
        notestatements::DeleteWithChildren(Db(), {kept});
    } catch (CDaoException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    // The kept note's children are back at 1 and 2, so the failed delete changed nothing.
    EXPECT_EQ(counts(kept), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// With no database open, each operation reports once and returns an empty or false result instead
// of throwing.
TEST(DataServicesWithoutDatabase, ReportTheErrorAndAnswerEmpty)
{
    testsupport::ScopedTempHome home;
    TestSession app;
    ScopedScriptedPrompts prompts;
    // The no-op failure handler lets prompts that were not scripted pass, so only their count is
    // checked at the end.
    prompts.SetFailureHandler([](const QString&) {});
    QComboBox widget;
    QComboBoxList combo(widget);
    EXPECT_FALSE(app.Context().ReferenceLists().Fill(ReferenceTable::Dealers, combo));
    EXPECT_EQ(app.Context().ReferenceLists().Name(ReferenceTable::Locations, 1), QString());
    // Catalogue statements built on the same context give 0 for the quantity owned and false for a
    // type delete.
    EXPECT_EQ(CCatalogStatements(app.Context()).GetQuantityOwned(1), 0);
    EXPECT_FALSE(CCatalogStatements(app.Context()).DeleteType(1, false));
    // Each operation told the user once; nothing escaped.
    EXPECT_EQ(prompts.Questions().size(), 4);
}

} // namespace
