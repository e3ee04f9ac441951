// Objects in the archive: class records, class tags, back-references, null
// slots, schema numbers and damaged data.
#include "platform/archive/archive.h"
#include "platform/ui/scriptedprompts.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Constructors of CColumnInfo and CNode raise this count and their destructors lower it. A nonzero
// value at teardown shows a leak or a double free.
int g_liveObjects = 0;

// A list column as the column-model file stores it.
class CColumnInfo : public CObject
{
    DECLARE_SERIAL(CColumnInfo)
public:
    CColumnInfo() { ++g_liveObjects; }
    ~CColumnInfo() override { --g_liveObjects; }

    // Storing and loading use the same fixed field order. Changing one list without the other
    // shifts every later field on load, and the byte-layout tests below depend on this order and
    // on each field's width.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_sql << m_title << m_width << m_code << m_sort << m_defaultSort << m_format
               << m_reserved[0] << m_reserved[1] << m_reserved[2] << m_report;
        } else {
            ar >> m_sql >> m_title >> m_width >> m_code >> m_sort >> m_defaultSort >> m_format >>
                m_reserved[0] >> m_reserved[1] >> m_reserved[2] >> m_report;
        }
    }

    QString m_sql;
    quint16 m_title = 0;
    quint16 m_width = 0;
    quint16 m_code = 0;
    quint16 m_sort = 0;
    // Defaults to 1 rather than 0; the round-trip test checks that this value comes back.
    quint16 m_defaultSort = 1;
    quint16 m_format = 0;
    // These three 32-bit words plus the six 16-bit fields give the 24 bytes of fixed-width data
    // per object used in the layout arithmetic below.
    quint32 m_reserved[3] = {0, 0, 0};
    QString m_report;
};
// Registers the class for creation by name with schema 2017. A stored record with another schema
// is refused with badSchema, as the damaged-data test shows.
IMPLEMENT_SERIAL(CColumnInfo, CObject, 2017)

// A tree node whose class is versionable and that holds child objects.
class CNode : public CObject
{
    DECLARE_SERIAL(CNode)
public:
    CNode() { ++g_liveObjects; }
    ~CNode() override { --g_liveObjects; }

    // Stores the name, then the children, then extra. On load the schema is read first, because
    // extra is present only from schema 3 on.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_name;
            SerializeObArray(ar, m_children);
            ar << m_extra;
        } else {
            // The schema is read twice to record what a second call gives back; the nested-objects
            // test expects -1 cast to unsigned.
            m_loadedSchema = ar.GetObjectSchema();
            m_secondSchemaCall = ar.GetObjectSchema();
            ar >> m_name;
            SerializeObArray(ar, m_children);
            // Schema 3 added the extra number.
            if (m_loadedSchema >= 3)
                ar >> m_extra;
        }
    }

    QString m_name;
    QList<CObject*> m_children;
    qint32 m_extra = 0;
    unsigned m_loadedSchema = 0;
    unsigned m_secondSchemaCall = 0;
};
// VERSIONABLE_SCHEMA lets an older stored schema load and be passed to Serialize instead of being
// refused. The class record stores only the 3.
IMPLEMENT_SERIAL(CNode, CObject, VERSIONABLE_SCHEMA | 3)

// A class that can be named but never written.
class CPlainObject : public CObject
{
    // Has a runtime class but no serial creation, so writing it or creating it from a stored name
    // fails with badClass.
    DECLARE_DYNAMIC(CPlainObject)
};
IMPLEMENT_DYNAMIC(CPlainObject, CObject)

QByteArray Hex(const char* hex)
{
    // Drops the spaces and turns the hex text into bytes, so layouts can be written in readable
    // groups.
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

QByteArray Ascii(const char* s)
{
    // Gives the hex text of a string, for splicing into a hex layout.
    return QByteArray(s).toHex();
}

QByteArray Store(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    write(ar);
    // The archive is closed before the bytes are returned, so the result holds everything the
    // callback wrote.
    ar.Close();
    return bytes;
}

// Loads, and frees whatever the load created, so that the live count shows
// leaks and double frees. Answers the cause, or -1 when loading succeeded.
int Load(const QByteArray& bytes, const std::function<void(CArchive&)>& read)
{
    // A local copy, because QBuffer needs a non-const array.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    int cause = -1;
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        // Only CArchiveException is caught; its cause becomes the return value.
        cause = e.m_cause;
    }
    // Deletes every object the archive created, including after an error. Mapped outside objects
    // are not in this list (a later test checks this), so nothing is freed twice.
    for (CObject* p : ar.LoadedObjects())
        delete p;
    return cause;
}

CColumnInfo* NameColumn()
{
    auto* c = new CColumnInfo;
    c->m_title = 754;
    c->m_width = 105;
    c->m_code = 68;
    return c;
}

// Resets the live count before each test, owns the objects tests write, and deletes them at
// teardown before checking that the count is back to zero.
class ArchiveObjects : public ::testing::Test
{
protected:
    void SetUp() override { g_liveObjects = 0; }
    void TearDown() override
    {
        qDeleteAll(m_owned);
        EXPECT_EQ(g_liveObjects, 0) << "objects leaked or freed twice";
    }
    template <class T> T* Own(T* p)
    {
        // Queued for deletion in TearDown; p is returned unchanged so Own can wrap a
        // new-expression inline.
        m_owned.append(p);
        return p;
    }
    QList<CObject*> m_owned;
};

// The contact column "Name" alone in a set, first object of the file.
const char* const kNameSetHex = "0100 ffff e107 0b00 %s fffeff00 f202 6900 4400 0000 0100 0000"
                                " 000000000000000000000000 fffeff00";

QByteArray NameSetBytes()
{
    // Fills the %s slot with the hex of the class name, so the expected layout uses the same name
    // the class registers under.
    return Hex(QByteArray(kNameSetHex).replace("%s", Ascii("CColumnInfo")).constData());
}

TEST_F(ArchiveObjects, OneColumnSetMatchesTheFileLayoutByteForByte)
{
    QList<CColumnInfo*> set{Own(NameColumn())};
    const QByteArray bytes = Store([&](CArchive& ar) { SerializeObArray(ar, set); });
    // Storing a one-column set must match the expected bytes exactly, not merely round-trip.
    EXPECT_EQ(bytes.toHex(), NameSetBytes().toHex());

    QList<CColumnInfo*> back;
    // -1 means the load succeeded. The lambda checks every field, including m_defaultSort coming
    // back as 1.
    EXPECT_EQ(Load(bytes,
                   [&](CArchive& ar) {
                       SerializeObArray(ar, back);
                       ASSERT_EQ(back.size(), 1);
                       const CColumnInfo* c = back[0];
                       EXPECT_EQ(c->m_sql, QString());
                       EXPECT_EQ(c->m_title, 754);
                       EXPECT_EQ(c->m_width, 105);
                       EXPECT_EQ(c->m_code, 68);
                       EXPECT_EQ(c->m_sort, 0);
                       EXPECT_EQ(c->m_defaultSort, 1);
                       EXPECT_EQ(c->m_report, QString());
                   }),
              -1);
}

TEST_F(ArchiveObjects, LaterObjectsOfTheClassCarryTheClassTagAndNullSlotsAreZero)
{
    auto* a = Own(NameColumn());
    auto* b = Own(NameColumn());
    b->m_code = 1;
    b->m_sql = QStringLiteral("Denomination");
    auto* c = Own(NameColumn());
    c->m_code = 2;
    c->m_reserved[1] = 0xCAFEBABE;
    c->m_reserved[2] = 0x01020304;
    QList<CColumnInfo*> first{a, b};
    QList<CColumnInfo*> second{c, nullptr};
    const QByteArray bytes = Store([&](CArchive& ar) {
        SerializeObArray(ar, first);
        SerializeObArray(ar, second);
    });

    // Set 1: count, class record + a, tag 0x8001 + b. Set 2: count, 0x8001 + c, null.
    const qsizetype objectSize = 24 + 4 + 4; // fields of an object with empty texts
    // Skips the set's count, three 2-byte fields of the class record and the 11 letters of
    // "CColumnInfo", which lands on a's first field.
    qsizetype at = 2 + 2 + 2 + 2 + 11;
    at += objectSize;
    // The second object of the class carries only the 2-byte tag; the class record is not
    // repeated.
    EXPECT_EQ(bytes.mid(at, 2).toHex(), QByteArray("0180"));
    // Moves past b: its tag, its fixed fields, and the 12 characters of its text at 2 bytes each.
    at += 2 + objectSize + 2 * 12; // b's sort expression has 12 characters
    EXPECT_EQ(bytes.mid(at, 4).toHex(), QByteArray("02000180")) << "count 2, then tag 0x8001";
    at += 4 + objectSize;
    // The null slot of the second set is stored as two zero bytes, and it is the last thing in the
    // data.
    EXPECT_EQ(bytes.mid(at).toHex(), QByteArray("0000"));
    EXPECT_EQ(at + 2, bytes.size());

    EXPECT_EQ(Load(bytes,
                   [&](CArchive& ar) {
                       QList<CColumnInfo*> s1, s2;
                       SerializeObArray(ar, s1);
                       SerializeObArray(ar, s2);
                       ASSERT_EQ(s1.size(), 2);
                       ASSERT_EQ(s2.size(), 2);
                       EXPECT_EQ(s1[1]->m_sql, QStringLiteral("Denomination"));
                       EXPECT_EQ(s2[0]->m_reserved[1], 0xCAFEBABEu) << "reserved values come back as held";
                       EXPECT_EQ(s2[0]->m_reserved[2], 0x01020304u);
                       EXPECT_EQ(s2[1], nullptr);
                   }),
              -1);
}

// The second set holds the object already written as part of the first set, twice, so it is stored
// only as references.
TEST_F(ArchiveObjects, SharedObjectsAreWrittenOnceAndReadBackAsOneObject)
{
    auto* shared = Own(NameColumn());
    auto* other = Own(NameColumn());
    QList<CColumnInfo*> first{other, shared};
    QList<CColumnInfo*> second{shared, shared};
    const QByteArray bytes = Store([&](CArchive& ar) {
        SerializeObArray(ar, first);
        SerializeObArray(ar, second);
    });
    // Index 1 is the class, 2 'other', 3 'shared': the second set is two
    // back-references to 3.
    EXPECT_EQ(bytes.right(6).toHex(), QByteArray("020003000300"));

    EXPECT_EQ(Load(bytes,
                   [&](CArchive& ar) {
                       QList<CColumnInfo*> s1, s2;
                       SerializeObArray(ar, s1);
                       SerializeObArray(ar, s2);
                       ASSERT_EQ(s2.size(), 2);
                       // Both entries of the second set are the same object as s1[1]; a write
                       // through one pointer is seen through the others.
                       EXPECT_EQ(s2[0], s1[1]);
                       EXPECT_EQ(s2[1], s1[1]);
                       EXPECT_NE(s1[0], s1[1]);
                       s2[0]->m_width = 300;
                       EXPECT_EQ(s1[1]->m_width, 300);
                       // Only two objects were created, so Load's cleanup frees each of them once.
                       EXPECT_EQ(ar.LoadedObjects().size(), 2) << "each object once";
                   }),
              -1);
}

TEST_F(ArchiveObjects, IndexesFrom0x7FFFUseTheBigTagForms)
{
    // 0x7FFF objects take indexes 2 .. 0x8000; then a new class gets 0x8001.
    QList<CColumnInfo*> many;
    for (int i = 0; i < 0x7FFF; ++i)
        many.append(Own(new CColumnInfo));
    auto* n1 = Own(new CNode);
    auto* n2 = Own(new CNode);
    const QByteArray bytes = Store([&](CArchive& ar) {
        SerializeObArray(ar, many);
        // n1 adds CNode's class record, and n2 then needs a class tag above 0x7FFF. The two column
        // references exercise the big and the short back-reference forms.
        ar << n1 << n2 << many.last() << many.first();
    });
    // n2: big class tag 0x7FFF + (0x80000000 | 0x8001); its own fields follow.
    // Then the back-reference to object 0x8000 in the big form and to object 2
    // in the short form.
    const QByteArray nodeFields = Hex("fffeff00 0000 00000000");
    const QByteArray tail = Hex("ff7f 01800080") + nodeFields + Hex("ff7f 00800000 0200");
    EXPECT_EQ(bytes.right(tail.size()).toHex(), tail.toHex());

    EXPECT_EQ(Load(bytes,
                   [&](CArchive& ar) {
                       QList<CColumnInfo*> back;
                       SerializeObArray(ar, back);
                       CNode* r1 = nullptr;
                       CNode* r2 = nullptr;
                       CColumnInfo* last = nullptr;
                       CColumnInfo* firstAgain = nullptr;
                       // Reads back in the order written; last and firstAgain must resolve to
                       // objects already in back.
                       ar >> r1 >> r2 >> last >> firstAgain;
                       ASSERT_EQ(back.size(), 0x7FFF);
                       EXPECT_NE(r1, nullptr);
                       EXPECT_NE(r2, nullptr);
                       EXPECT_NE(r1, r2);
                       EXPECT_EQ(last, back.last());
                       EXPECT_EQ(firstAgain, back.first());
                   }),
              -1);
}

TEST_F(ArchiveObjects, NestedObjectsAndTheVersionableSchema)
{
    auto* root = Own(new CNode);
    root->m_name = QStringLiteral("root");
    root->m_extra = 42;
    auto* child = Own(new CNode);
    child->m_name = QStringLiteral("child");
    auto* column = Own(NameColumn());
    // child appears twice, so the third entry is stored as a back-reference and read back as the
    // same pointer.
    root->m_children = {child, column, child};
    const QByteArray bytes = Store([&](CArchive& ar) { ar << root; });
    // The class record writes the schema number without the versionable mark.
    EXPECT_EQ(bytes.left(11).toHex(), (Hex("ffff 0300 0500") + QByteArray("CNode")).toHex());

    EXPECT_EQ(Load(bytes,
                   [&](CArchive& ar) {
                       CNode* r = nullptr;
                       ar >> r;
                       ASSERT_NE(r, nullptr);
                       EXPECT_EQ(r->m_name, QStringLiteral("root"));
                       EXPECT_EQ(r->m_extra, 42);
                       EXPECT_EQ(r->m_loadedSchema, 3u);
                       // Any other value here would mean the schema was handed out more than once.
                       EXPECT_EQ(r->m_secondSchemaCall, static_cast<unsigned>(-1))
                           << "the schema is told once";
                       ASSERT_EQ(r->m_children.size(), 3);
                       auto* c = dynamic_cast<CNode*>(r->m_children[0]);
                       ASSERT_NE(c, nullptr);
                       EXPECT_EQ(c->m_name, QStringLiteral("child"));
                       EXPECT_EQ(c->m_loadedSchema, 3u) << "a known class keeps its stored schema";
                       EXPECT_EQ(r->m_children[2], r->m_children[0]);
                       EXPECT_TRUE(r->m_children[1]->IsKindOf(RUNTIME_CLASS(CColumnInfo)));
                   }),
              -1);

    // The same tree stored by schema 2, which had no extra number.
    QByteArray older = bytes;
    // Index 2 is the low byte of the schema in the class record checked above, and it is set to 2.
    // chop(4) removes root's 4-byte m_extra, which root's Serialize writes last.
    older[2] = 2;
    older.chop(4);
    EXPECT_EQ(Load(older,
                   [&](CArchive& ar) {
                       CNode* r = nullptr;
                       ar >> r;
                       ASSERT_NE(r, nullptr);
                       EXPECT_EQ(r->m_loadedSchema, 2u);
                       // Under schema 2, extra is never read, so it keeps its default of 0.
                       EXPECT_EQ(r->m_extra, 0);
                   }),
              -1);
}

TEST_F(ArchiveObjects, DamagedDataRaisesTheMatchingCause)
{
    const QByteArray classRecord = Hex("ffff e107 0b00") + QByteArray("CColumnInfo");
    // The bytes of NameSetBytes after the set count (2), the class record's fixed fields (6) and
    // the 11-letter name, which is just the column's own fields.
    const QByteArray columnFields = NameSetBytes().mid(2 + 6 + 11);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int cause;
    };
    // Each case is a one-set file damaged in one way. Because the set holds CColumnInfo, a
    // well-formed CNode record is also refused with badClass.
    const Case cases[] = {
        {"other schema", Hex("0100 ffff e007 0b00") + QByteArray("CColumnInfo") + columnFields,
         CArchiveException::badSchema},
        {"unknown class", Hex("0100 ffff e107 0b00") + QByteArray("CColumnInfX") + columnFields,
         CArchiveException::badClass},
        {"class not creatable", Hex("0100 ffff ffff 0c00") + QByteArray("CPlainObject"),
         CArchiveException::badClass},
        {"empty class name", Hex("0100 ffff e107 0000"), CArchiveException::badClass},
        {"class name too long", Hex("0100 ffff e107 4100") + QByteArray(65, 'C'),
         CArchiveException::badClass},
        {"back-reference ahead", Hex("0200") + classRecord + columnFields + Hex("0300"),
         CArchiveException::badIndex},
        {"back-reference to the class", Hex("0200") + classRecord + columnFields + Hex("0100"),
         CArchiveException::badIndex},
        {"class tag to an object", Hex("0200") + classRecord + columnFields + Hex("0280") + columnFields,
         CArchiveException::badIndex},
        {"class tag zero", Hex("0100 0080"), CArchiveException::badIndex},
        {"class tag to nothing", Hex("0100 0580"), CArchiveException::badIndex},
        {"big object tag to nothing", Hex("0100 ff7f 10000000"), CArchiveException::badIndex},
        {"big class tag to nothing", Hex("0100 ff7f 10000080"), CArchiveException::badIndex},
        {"wrong class in a typed set",
         Hex("0100 ffff 0300 0500") + QByteArray("CNode") + Hex("fffeff00 0000 00000000"),
         CArchiveException::badClass},
        {"count beyond the data", Hex("0900") + classRecord + columnFields, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.bytes,
                       [](CArchive& ar) {
                           QList<CColumnInfo*> set;
                           SerializeObArray(ar, set);
                       }),
                  c.cause);
    }
}

TEST_F(ArchiveObjects, EveryCutOfAFileIsEndOfFile)
{
    auto* a = Own(NameColumn());
    a->m_sql = QStringLiteral("[Amount Paid]");
    a->m_report = QStringLiteral("BankNote.Cost");
    auto* b = Own(NameColumn());
    QList<CColumnInfo*> first{a, b, nullptr};
    QList<CColumnInfo*> second{b};
    const QByteArray bytes = Store([&](CArchive& ar) {
        SerializeObArray(ar, first);
        SerializeObArray(ar, second);
    });
    // Every strict prefix of a valid file, including the empty one, must fail with endOfFile
    // rather than any other cause, and leave no leak.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(Load(bytes.left(cut),
                       [](CArchive& ar) {
                           QList<CColumnInfo*> s1, s2;
                           SerializeObArray(ar, s1);
                           SerializeObArray(ar, s2);
                       }),
                  CArchiveException::endOfFile);
    }
}

TEST_F(ArchiveObjects, AHalfReadObjectIsFreedAndCannotBeReferredToLater)
{
    // Node 2 fails inside its own fields (its child names an unknown class).
    // A caller that goes on after the error and meets a reference to node 2
    // gets an error, never the freed object.
    const QByteArray bytes = Hex("ffff 0300 0500") + QByteArray("CNode") + Hex("fffeff00 0100") +
                             Hex("ffff 0100 0300") + QByteArray("Bad") + Hex("0200");
    EXPECT_EQ(Load(bytes,
                   [](CArchive& ar) {
                       try {
                           // The child's class name is unknown, so loading the node throws
                           // badClass and the half-read node is freed.
                           ar.ReadObject(RUNTIME_CLASS(CNode));
                           ADD_FAILURE() << "a node with an unknown child was read";
                       } catch (const CArchiveException& e) {
                           EXPECT_EQ(e.m_cause, CArchiveException::badClass);
                       }
                       EXPECT_EQ(g_liveObjects, 0) << "the half-read node is freed";
                       EXPECT_TRUE(ar.LoadedObjects().isEmpty());
                       // The data's last reference points to the index the freed node had; it must
                       // raise badIndex, which is the cause Load returns.
                       ar.ReadObject(nullptr);
                   }),
              CArchiveException::badIndex);
}

TEST_F(ArchiveObjects, ARequestedClassRefusesOtherClassesAndBackReferences)
{
    auto* node = Own(new CNode);
    // The second node is written as a back-reference to the first.
    const QByteArray bytes = Store([&](CArchive& ar) { ar << node << node; });
    // Asking for CColumnInfo when the first stored object is a CNode fails at once.
    EXPECT_EQ(Load(bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CColumnInfo)); }),
              CArchiveException::badClass);
    EXPECT_EQ(Load(bytes,
                   [](CArchive& ar) {
                       CObject* any = ar.ReadObject(nullptr);
                       EXPECT_NE(any, nullptr);
                       // The second read is a back-reference to the CNode, and it must still match
                       // the requested class.
                       ar.ReadObject(RUNTIME_CLASS(CColumnInfo));
                   }),
              CArchiveException::badClass);
}

TEST_F(ArchiveObjects, WritingAnObjectWithoutSerialisationIsRefused)
{
    CPlainObject plain;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A local archive is used here, not Store, so the exception can be caught right where the
    // object is written.
    CArchive ar(&buffer, CArchive::store);
    try {
        ar << &plain;
        FAIL() << "a class without schema was written";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST_F(ArchiveObjects, MappedObjectsBecomeBackReferences)
{
    auto* column = Own(NameColumn());
    const QByteArray bytes = Store([&](CArchive& ar) {
        // Mapping gives column an index without writing it, so the << that follows emits only a
        // back-reference, and that is the whole output.
        ar.MapObject(column); // index 1
        ar << column;
    });
    EXPECT_EQ(bytes.toHex(), QByteArray("0100"));
    CColumnInfo outside;
    EXPECT_EQ(Load(bytes,
                   [&](CArchive& ar) {
                       // The load must map the same object first, so that index 1 resolves to
                       // outside. Because mapped objects are not in LoadedObjects, Load does not
                       // delete this stack object.
                       ar.MapObject(&outside);
                       CColumnInfo* p = nullptr;
                       ar >> p;
                       EXPECT_EQ(p, &outside);
                       EXPECT_TRUE(ar.LoadedObjects().isEmpty()) << "a mapped object is not the archive's";
                   }),
              -1);
}

TEST(ArchiveRegistry, FindsRegisteredClassesByNameAndKnowsTheirLineage)
{
    // Lookup works with both a char pointer and a QString; an unregistered name gives null.
    EXPECT_EQ(CRuntimeClass::FromName("CColumnInfo"), RUNTIME_CLASS(CColumnInfo));
    EXPECT_EQ(CRuntimeClass::FromName(QStringLiteral("CNode")), RUNTIME_CLASS(CNode));
    EXPECT_EQ(CRuntimeClass::FromName("CNothing"), nullptr);
    EXPECT_TRUE(RUNTIME_CLASS(CNode)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CNode)->IsDerivedFrom(RUNTIME_CLASS(CColumnInfo)));
    EXPECT_TRUE(RUNTIME_CLASS(CNode)->IsVersionable());
    EXPECT_EQ(RUNTIME_CLASS(CNode)->SchemaNumber(), 3u);
    EXPECT_FALSE(RUNTIME_CLASS(CColumnInfo)->IsVersionable());
    EXPECT_FALSE(RUNTIME_CLASS(CPlainObject)->IsSerializable());
    // A second class under a taken name does not replace the first.
    static const CRuntimeClass impostor = {"CColumnInfo", 2017, nullptr, RUNTIME_CLASS(CObject), nullptr};
    // Registering a second class under a taken name returns false, and lookup still gives the
    // first class.
    EXPECT_FALSE(AfxRegisterClass(&impostor));
    EXPECT_EQ(CRuntimeClass::FromName("CColumnInfo"), RUNTIME_CLASS(CColumnInfo));
}

TEST(ArchiveReport, ShowsTheErrorThroughThePromptService)
{
    // Scripts one IDOK answer; Satisfied later confirms that the scripted answer was used.
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("Headers.TND"));
    const CArchiveException e(CArchiveException::endOfFile, QStringLiteral("/home/u/Headers.TND"));
    // ReportError shows its message through the prompt service and returns the answer it got.
    EXPECT_EQ(e.ReportError(), IDOK);
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_EQ(prompts.Questions()[0].text, e.GetErrorMessage());
    EXPECT_TRUE(prompts.Satisfied());
}

} // namespace
