// The locations and sets record sets: cells and column names, sorting,
// look-ups, copies, deleting with the reference check and editing; and the
// grade masks.
#include "data/records/namedlistsets.h"
#include "data/session/appinterfaces.h"
#include "data/session/folders.h"
#include "data/values/grades.h"
#include "platform/archive/archive.h"
#include "support/fakemodels.h"
#include "support/testdatadocument.h"
#include "tests/data/referencefixture.h"

#include <QBuffer>
#include <QDir>
#include <QListWidget>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace reftest;

// Describes one of the two record set classes so each test can run the same checks over both: a
// label for the trace, a factory that builds the set on the session context and a given database,
// and the column names expected for the name and key fields.
struct Kind
{
    const char* label;
    std::function<std::unique_ptr<CNamedListSet>(CDaoDatabase*)> make;
    const char* nameColumn;
    const char* keyColumn;
};

const Kind kLocations{
    "locations", [](CDaoDatabase* db) { return std::make_unique<CLocationsSet>(theSession().Context(), db); },
    "LocationName", "LocationId"};
const Kind kSets{"sets",
                 [](CDaoDatabase* db) { return std::make_unique<CSetsSet>(theSession().Context(), db); },
                 "Name", "NameId"};

// The fixture adds nothing of its own; Db(), Messages(), Ints and the scripted m_prompts used
// below all come from ReferenceDb.
class NamedListSets : public ReferenceDb
{
};

TEST_F(NamedListSets, CellsAndColumnNamesByCode)
{
    for (const Kind* kind : {&kLocations, &kSets}) {
        SCOPED_TRACE(kind->label);
        auto set = kind->make(Db());
        // Record 1 must exist in both tables, because every check that follows reads the fields
        // FindByID loaded into the set.
        ASSERT_TRUE(set->FindByID(1));
        EXPECT_EQ(set->GetFieldText(68), set->m_strName);
        EXPECT_EQ(set->GetFieldText(22), set->m_strDescription);
        // The description must not be empty, so that matching code 22 against m_strDescription
        // cannot pass on two empty strings.
        EXPECT_FALSE(set->m_strDescription.isEmpty());
        EXPECT_EQ(set->GetDisplayName(), set->m_strName);
        EXPECT_EQ(set->GetID(), 1);
        // Codes 0, 56 and 69 have no cell text for either set, and each of them yields the literal
        // "NYI" rather than an empty string.
        for (quint16 code : {quint16(0), quint16(56), quint16(69)})
            EXPECT_EQ(set->GetFieldText(code), QStringLiteral("NYI")) << code;
        EXPECT_EQ(set->GetFieldName(68), QLatin1String(kind->nameColumn));
        EXPECT_EQ(set->GetFieldName(22), QStringLiteral("Description"));
        // Codes -1 and -2 both name the key column, while code 0 names nothing.
        EXPECT_EQ(set->GetFieldName(-1), QLatin1String(kind->keyColumn));
        EXPECT_EQ(set->GetFieldName(-2), QLatin1String(kind->keyColumn));
        EXPECT_EQ(set->GetFieldName(0), QString());
    }
    // Pins the fixture's real values for location 1, so the loop above cannot pass on data that is
    // wrong but consistent with itself.
    CLocationsSet location(theSession().Context(), Db());
    ASSERT_TRUE(location.FindByID(1));
    EXPECT_EQ(location.m_strName, QStringLiteral("Bank's Safe"));
    EXPECT_EQ(location.m_strDescription, QStringLiteral("Box 12"));
}

TEST_F(NamedListSets, CompareKeepsCaseAndSetsAloneSortByComments)
{
    CLocationsSet lower(theSession().Context(), nullptr);
    CLocationsSet upper(theSession().Context(), nullptr);
    lower.m_strName = QStringLiteral("attic");
    upper.m_strName = QStringLiteral("Attic");
    lower.m_strDescription = QStringLiteral("a");
    upper.m_strDescription = QStringLiteral("b");
    // Under mode 1, "attic" sorts after "Attic" (result 1), and mode 2 flips that to -1. So the
    // name comparison keeps case, and the third argument picks the direction; a record compared
    // with itself gives 0.
    EXPECT_EQ(lower.CompareByColumn(&upper, 68, 1), 1);
    EXPECT_EQ(lower.CompareByColumn(&upper, 68, 2), -1);
    EXPECT_EQ(lower.CompareByColumn(&lower, 68, 1), 0);
    // Locations have no comments order; unknown codes give none either.
    EXPECT_EQ(lower.CompareByColumn(&upper, 22, 1), 0);
    EXPECT_EQ(lower.CompareByColumn(&upper, 99, 1), 0);

    // Both sets are built without a database, because CompareByColumn only reads the member
    // strings.
    CSetsSet first(theSession().Context(), nullptr);
    CSetsSet second(theSession().Context(), nullptr);
    first.m_strDescription = QStringLiteral("Z run");
    second.m_strDescription = QStringLiteral("a run");
    // For sets, code 22 compares descriptions with the same case-keeping order: "Z run" comes
    // before "a run" (-1) under mode 1 and after it under mode 2.
    EXPECT_EQ(first.CompareByColumn(&second, 22, 1), -1);
    EXPECT_EQ(first.CompareByColumn(&second, 22, 2), 1);
    // Code 0 is no sort column for sets, so it gives 0 in either direction.
    EXPECT_EQ(first.CompareByColumn(&second, 0, 2), 0);

    // With direction 0, the comparison takes its direction from the collection model.
    // sortDirection 2 gives the same result as mode 2, and 1 the same as mode 1.
    testsupport::ScopedCollectionModel model(theSession());
    model.sortDirection = 2;
    EXPECT_EQ(first.CompareByColumn(&second, 22, 0), 1);
    model.sortDirection = 1;
    EXPECT_EQ(first.CompareByColumn(&second, 22, 0), -1);
}

TEST_F(NamedListSets, FindByNameAndById)
{
    // Name look-ups ignore case ("BANK'S SAFE", "star notes"), and an unknown name gives key 0.
    // "Free%" also gives 0, so the percent sign does not act as a wildcard for "Free Set".
    const struct
    {
        const Kind* kind;
        const char* name;
        qint32 key;
    } kCases[] = {
        {&kLocations, "Bank's Safe", 1}, {&kLocations, "BANK'S SAFE", 1}, {&kLocations, "Cellar", 0},
        {&kSets, "star notes", 1},       {&kSets, "Free Set", 3},         {&kSets, "Free%", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto set = c.kind->make(Db());
        EXPECT_EQ(set->FindByName(QString::fromUtf8(c.name)), c.key);
        // The set is left open only when the look-up found a record.
        EXPECT_EQ(set->IsOpen(), c.key != 0);
    }
    CSetsSet sets(theSession().Context(), Db());
    // A missing key leaves the set closed, and a later FindByID on the same object still succeeds.
    EXPECT_FALSE(sets.FindByID(42));
    EXPECT_FALSE(sets.IsOpen());
    EXPECT_TRUE(sets.FindByID(2));
    EXPECT_EQ(sets.m_strName, QStringLiteral("Trash Only"));
    // OpenRecord yields a set standing on the key, or nullptr when the key (77 here) is absent.
    EXPECT_EQ(CLocationsSet::OpenRecord(theSession().Context(), 3)->m_strName, QStringLiteral("Attic"));
    EXPECT_EQ(CSetsSet::OpenRecord(theSession().Context(), 77), nullptr);
    // None of these look-ups may raise a user message, even when the record is missing.
    EXPECT_TRUE(Messages().isEmpty());
}

// A list's open set moves to a record by key and stays open when the key is
// gone; a closed set finds nothing and stays closed.
TEST_F(NamedListSets, LocateRecordMovesAnOpenSetOnly)
{
    for (const Kind* kind : {&kLocations, &kSets}) {
        SCOPED_TRACE(kind->label);
        auto set = kind->make(Db());
        // Before Open, LocateRecord fails even for the existing key 1, and it does not open the
        // set itself.
        EXPECT_FALSE(set->LocateRecord(1));
        EXPECT_FALSE(set->IsOpen());
        set->Open();
        // Keys are visited as 3 and then 1, so the set must be able to move backwards as well as
        // forwards.
        for (const qint32 key : {3, 1}) {
            EXPECT_TRUE(set->LocateRecord(key));
            EXPECT_EQ(set->GetID(), key);
        }
        // A failed locate keeps the set open.
        EXPECT_FALSE(set->LocateRecord(42));
        EXPECT_TRUE(set->IsOpen());
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(NamedListSets, CopyFromAndPicturePaths)
{
    CSetsSet source(theSession().Context(), Db());
    ASSERT_TRUE(source.FindByID(1));
    CSetsSet copy(theSession().Context(), nullptr);
    // CopyFrom returns the target itself and copies the id, name and description into a set that
    // has no database.
    EXPECT_EQ(&copy.CopyFrom(source), &copy);
    EXPECT_EQ(copy.m_lId, 1);
    EXPECT_EQ(copy.m_strName, QStringLiteral("Star Notes"));
    EXPECT_EQ(copy.m_strDescription, QStringLiteral("Z run"));

    copy.m_lId = 5;
    // The expected folder is the configured images directory when one is set, and otherwise the
    // product folder NoteImages.
    const QString images = theSession().Settings().GetImagesDirectory().isEmpty()
                               ? GetProductFolder(QStringLiteral("NoteImages"))
                               : theSession().Settings().GetImagesDirectory();
    // Id 5 with picture 2 gives Set5(2).jpg in that folder.
    EXPECT_EQ(copy.GetImagePath(2), QDir(images).filePath(QStringLiteral("Set5(2).jpg")));
    // Picture number 0 gives an empty path. Locations have no picture path at all, even for number
    // 1.
    EXPECT_EQ(copy.GetImagePath(0), QString());
    CLocationsSet location(theSession().Context(), nullptr);
    location.m_lId = 5;
    EXPECT_EQ(location.GetImagePath(1), QString());
}

// Sets referred to in any of a note's three set columns stay (a note naming
// one set twice counts once); the trash can counts too.
TEST_F(NamedListSets, DeleteRecordsRefusesReferencedRecordsInOneMessage)
{
    // The scripted prompt must receive exactly this text with answer IDOK. Every refused record
    // appears on its own line of a single message.
    m_prompts.AnswerMessage(
        IDOK, QStringLiteral("Star Notes cannot be deleted as it is referenced by 2 Coin record(s)\n"
                             "Trash Only cannot be deleted as it is referenced by 1 Coin record(s)"));
    CSetsSet sets(theSession().Context(), Db());
    // Of keys 1, 2 and 3 only 3 is unreferenced and removed, yet DeleteRecords still returns true
    // although two records were refused.
    EXPECT_TRUE(sets.DeleteRecords({1, 2, 3}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [NameId] FROM [Sets] ORDER BY [NameId]")), (QList<qint32>{1, 2}));

    CLocationsSet locations(theSession().Context(), Db());
    m_prompts.AnswerMessage(
        IDOK, QStringLiteral("Bank's Safe cannot be deleted as it is referenced by 1 Coin record(s)"));
    // The repeated key 3 deletes location 3 once without error, and location 1 is refused.
    EXPECT_TRUE(locations.DeleteRecords({1, 3, 3}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [LocationId] FROM [Locations] ORDER BY [LocationId]")),
              (QList<qint32>{1, 2}));

    // Nothing referenced: deleted without a word.
    EXPECT_TRUE(locations.DeleteRecords({2}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [LocationId] FROM [Locations]")), QList<qint32>{1});
    // Only two messages were shown in all, one per refusing call; the last deletion added none.
    EXPECT_EQ(Messages().size(), 2);
}

TEST_F(NamedListSets, CanDeleteSelectionChecksTheCurrentRecord)
{
    CSetsSet sets(theSession().Context(), Db());
    // CanDeleteSelection checks the record the set stands on. Set 2 is referenced, so it shows the
    // refusal and returns false.
    ASSERT_TRUE(sets.FindByID(2));
    m_prompts.AnswerMessage(
        IDOK, QStringLiteral("Trash Only cannot be deleted as it is referenced by 1 Coin record(s)"));
    EXPECT_FALSE(sets.CanDeleteSelection());
    CLocationsSet locations(theSession().Context(), Db());
    ASSERT_TRUE(locations.FindByID(3));
    // An unreferenced current record is not only allowed but actually deleted, as the count of
    // zero rows below shows.
    EXPECT_TRUE(locations.CanDeleteSelection());
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [Locations] WHERE [LocationId] = 3")),
              QList<qint32>{0});
}

// Keeps every record handed to the editor and always returns false, as if the dialog had changed
// nothing.
class RecordingEditor : public IReferenceEditor
{
public:
    bool EditReference(CDisplayRecord& record) override
    {
        edited.append(&record);
        return false;
    }
    QList<CDisplayRecord*> edited;
};

// Collects the hint of every update the document sends to its views.
class RecordingView : public CView
{
public:
    void OnUpdate(CView*, int lHint, const CHintObject&) override { hints.append(lHint); }
    QList<int> hints;
};

TEST_F(NamedListSets, EditRecordRedrawsTheDetailsWhateverTheDialogSays)
{
    TestDataDocument doc;
    RecordingView view;
    doc.AddView(&view);
    RecordingEditor editor;
    // The editor is reset to nullptr afterwards so the session does not keep a pointer to this
    // local object once it is destroyed.
    theSession().Run().SetReferenceEditor(&editor);
    CLocationsSet locations(theSession().Context(), Db());
    CSetsSet sets(theSession().Context(), Db());
    locations.EditRecord();
    sets.EditRecord();
    theSession().Run().SetReferenceEditor(nullptr);
    EXPECT_EQ(editor.edited, (QList<CDisplayRecord*>{&locations, &sets}));
    // Although the editor returned false, each EditRecord still sent kHintRedrawDetails to the
    // document's views.
    EXPECT_EQ(view.hints, (QList<int>{kHintRedrawDetails, kHintRedrawDetails}));
    // The view is detached before it goes out of scope.
    doc.RemoveView(&view);
}

// ---- grade masks

TEST(GradeMasks, GradeInMaskFollowsTheMaskWithinTheScale)
{
    // The mask character at index i decides grade id 850 + i, and only '1' shows a grade. For
    // example, "00111110100" has ones at 2 to 6 and 8, giving 852 to 856 and 858. Ids past the
    // mask's length, every id for an empty mask, and a character such as 'x' all show nothing.
    const struct
    {
        const char* mask;
        QList<int> shown;
    } kCases[] = {
        {"00111110100", {852, 853, 854, 855, 856, 858}},
        {"001", {852}},
        {"", {}},
        {"11111111111", {850, 851, 852, 853, 854, 855, 856, 857, 858, 859, 860}},
        {"0000000000x", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.mask);
        const QString mask = QString::fromLatin1(c.mask);
        // Ids 840 to 870 cover values below, inside and above the eleven-place scale.
        for (int id = 840; id <= 870; ++id) {
            EXPECT_EQ(grades::GradeInMask(mask, id), c.shown.contains(id)) << id;
            // The free function and the CGrades member must agree on every id.
            EXPECT_EQ(CGrades(mask).IsGradeShown(id), c.shown.contains(id)) << id;
        }
    }
}

QByteArray StoreGrades(const CGrades& grades)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    // Writing through a CObject pointer makes the archive store the class tag and schema ahead of
    // the object's data.
    ar << static_cast<const CObject*>(&grades);
    // Close flushes the archive into the buffer before the bytes are returned.
    ar.Close();
    return bytes;
}

// The loaded mask, or nothing when the archive refused the bytes.
std::optional<QString> LoadGrades(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    std::optional<QString> mask;
    try {
        CObject* pObject = nullptr;
        // Reading into an object pointer makes the archive build the object from the stored class.
        // Any CArchiveException, or an object that is not a CGrades, leaves mask unset.
        ar >> pObject;
        if (auto* pGrades = dynamic_cast<CGrades*>(pObject))
            mask = pGrades->m_strMask;
    } catch (const CArchiveException&) {
    }
    // Every object the archive created is deleted, even after an exception, since only a copy of
    // the mask string is kept.
    for (CObject* p : ar.LoadedObjects())
        delete p;
    return mask;
}

TEST(GradeMasks, CGradesRoundTripsAndLoadsItsOwnSchemaOnly)
{
    // The round trip covers an empty mask and a mask that starts with a letter.
    for (const char* mask : {"", "00111110100", "a0101"}) {
        const QByteArray bytes = StoreGrades(CGrades(QString::fromLatin1(mask)));
        EXPECT_EQ(LoadGrades(bytes), QString::fromLatin1(mask)) << mask;
    }
    // A new class tag, the schema, the name: the schema is the word after the tag.
    QByteArray bytes = StoreGrades(CGrades(QStringLiteral("001")));
    ASSERT_TRUE(bytes.startsWith(QByteArray("\xFF\xFF\x06\x00\x07\x00"
                                            "CGrades",
                                            13)));
    // Changing the schema word makes it differ from the class's own schema, and loading must then
    // refuse the bytes.
    bytes[2] = 5;
    EXPECT_EQ(LoadGrades(bytes), std::nullopt);
}

TEST(GradeMasks, FillGradeListByTheMasksFirstCharacter)
{
    QListWidget list;
    // A leading 'a' gives POOR first and GEM CU last, and the list always holds eleven grades even
    // when the mask is shorter.
    CGrades ascending(QStringLiteral("a1"));
    ascending.FillGradeList(&list);
    ASSERT_EQ(list.count(), 11);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("POOR"));
    EXPECT_EQ(list.item(10)->text(), QStringLiteral("GEM CU"));
    // The mask's first character is the order mark and also the place of POOR.
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(2)->checkState(), Qt::Unchecked);

    list.clear();
    // A leading 'd' reverses the list. GEM CU, now item 0, is checked from the mask's last
    // character, so each check follows its grade rather than its row.
    CGrades(QStringLiteral("d0000000001")).FillGradeList(&list);
    ASSERT_EQ(list.count(), 11);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("GEM CU"));
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(10)->text(), QStringLiteral("POOR"));
}

} // namespace
