// Headers.TND: byte layout, sharing, long texts, and what happens to a file
// that is cut, of another schema, of an unknown class or tampered with.
#include "collection/columns/columnsets.h"
#include "collection/columns/headermgr.h"
#include "platform/archive/archive.h"
#include "platform/ui/scriptedprompts.h"
#include "support/filesizelimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Little-endian byte builder for hand-made files.
struct Bytes
{
    // Bytes accumulated so far; every helper appends and returns *this so calls can be chained.
    QByteArray b;
    Bytes& u8(int v)
    {
        // Only the low 8 bits are kept; the caller shifts to reach the higher bytes.
        b.append(char(v & 0xFF));
        return *this;
    }
    // Low byte first, so u16(0x1234) appends 34 12.
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    Bytes& u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Bytes& raw(const QByteArray& r)
    {
        b.append(r);
        return *this;
    }
    // The wide-string form, with the short or the 2-byte length.
    Bytes& str(const QString& s)
    {
        // Every string starts with the 0xFF, 0xFFFE wide marker. Under 255 characters the length
        // takes one byte; otherwise 0xFF and a 16-bit length follow, so 300 characters give FF 2C
        // 01.
        u8(0xFF).u16(0xFFFE);
        if (s.size() < 255)
            u8(int(s.size()));
        else
            u8(0xFF).u16(int(s.size()));
        // Two bytes per UTF-16 unit, so the written length equals the number of units that follow.
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    // New-class record: the 0xFFFF tag, a schema word, the name length and the name bytes. Schema
    // and name are parameters so tests can forge a wrong one.
    Bytes& classRecord(const QByteArray& name = "CColumnInfo", int schema = 2017)
    {
        return u16(0xFFFF).u16(schema).u16(int(name.size())).raw(name);
    }
    Bytes& column(const QString& sql, int title, int width, int code, int sort = 0,
                  const QString& report = QString())
    {
        // Expression, then 24 fixed bytes (title id, width, code, sort state, the words 1 and 0,
        // three zero 32-bit words), then the report name. Walk skips the same 24 bytes.
        return str(sql).u16(title).u16(width).u16(code).u16(sort).u16(1).u16(0).u32(0).u32(0).u32(0).str(
            report);
    }
    // An empty set is only a zero count; the hand-made files pad the remaining sets out to 22 with
    // these.
    Bytes& emptySets(int n)
    {
        for (int i = 0; i < n; ++i)
            u16(0);
        return *this;
    }
};

// Same as the model test's helper, but the set must be non-null.
QList<int> Codes(const CColumnArray* set)
{
    QList<int> codes;
    for (const CColumnInfo* c : *set)
        codes.append(c ? int(c->GetCode()) : -1);
    return codes;
}

// Empties every kind that is written to the file, so Store then writes only what a test appends.
void ClearFileSets(CHeaderMgr& mgr)
{
    for (qint32 kind : FileKindOrder())
        mgr.GetColumnArray(kind)->clear();
}

// Serializes into an in-memory buffer in store mode and closes the archive before taking the
// buffer's bytes.
QByteArray Store(CHeaderMgr& mgr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    mgr.Serialize(ar);
    ar.Close();
    return buffer.data();
}

// Feeds the bytes through the same Serialize in load mode; a CArchiveException propagates to the
// caller.
void Restore(CHeaderMgr& mgr, const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    mgr.Serialize(ar);
    ar.Close();
}

// Loads into a throwaway manager and returns the exception's cause, or -1 when the bytes load
// without throwing.
int CauseOf(const QByteArray& data)
{
    CHeaderMgr mgr;
    try {
        Restore(mgr, data);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// An independent walk over a file: per set the element tags, in order.
struct FileWalk
{
    QList<QList<quint32>> tags; // raw tag per element (0xFFFF for a class record)
    QList<int> backRefs;        // indexes of back-references, in order
    QList<int> widths;          // width of every new object, in file order
    // Count of elements read as new objects, whether their tag is a class record or one with
    // 0x8000 set.
    int newObjects = 0;
    // Set only when all 22 sets were parsed and the walk ended exactly on the last byte.
    bool ok = false;
};

// Parses a stored file without the archive code. Each set is a count followed by tagged elements:
// 0 is an empty slot, 0xFFFF is a class record and then a new object, a tag with 0x8000 is a new
// object of a known class, and anything else is a back-reference index (0x7FFF escapes to a 32-bit
// index). Any truncation returns early with ok false.
FileWalk Walk(const QByteArray& d)
{
    FileWalk w;
    int p = 0;
    // True while n more bytes remain from the current position.
    auto need = [&](int n) { return p + n <= d.size(); };
    auto u16 = [&]() {
        int v = quint8(d[p]) | (quint8(d[p + 1]) << 8);
        p += 2;
        return v;
    };
    auto u32 = [&]() {
        quint32 lo = quint32(u16());
        return lo | (quint32(u16()) << 16);
    };
    // Skips the three marker bytes and reads the one-byte length, or the 16-bit length when that
    // byte is 0xFF, then skips two bytes per character.
    auto skipStr = [&]() -> bool {
        if (!need(4))
            return false;
        p += 3;
        int len = quint8(d[p++]);
        if (len == 0xFF) {
            if (!need(2))
                return false;
            len = u16();
        }
        if (!need(2 * len))
            return false;
        p += 2 * len;
        return true;
    };
    for (int set = 0; set < 22; ++set) {
        if (!need(2))
            return w;
        const int count = u16();
        QList<quint32> tags;
        for (int i = 0; i < count; ++i) {
            if (!need(2))
                return w;
            const int tag = u16();
            tags.append(quint32(tag));
            if (tag == 0)
                continue;
            // Class record: skip the schema word, read the name length, skip the name, then fall
            // through to read the object itself.
            if (tag == 0xFFFF) {
                p += 2;
                const int len = u16();
                p += len;
            } else if (!(tag & 0x8000)) {
                // A back-reference carries no object bytes, so nothing more is read for this
                // element.
                w.backRefs.append(tag == 0x7FFF ? int(u32()) : tag);
                continue;
            }
            ++w.newObjects;
            if (!skipStr() || !need(24))
                return w;
            // Width is the second 16-bit word of the fixed block, right after the title id.
            w.widths.append(quint8(d[p + 2]) | (quint8(d[p + 3]) << 8));
            p += 24;
            if (!skipStr())
                return w;
        }
        w.tags.append(tags);
    }
    // Trailing bytes after the 22nd set leave ok false.
    w.ok = p == d.size();
    return w;
}

// A temporary home: the documents folder (and so Headers.TND) lives in it.
struct HeadersFile : ::testing::Test
{
    // Temporary directory that serves as HOME, so the headers file lands inside it and is deleted
    // with it.
    QTemporaryDir home;
    // Environment values saved in SetUp and put back in TearDown.
    QByteArray oldHome, oldConfig, oldDocs;
    // Remembers whether the documents variable was set, since TearDown restores it only in that
    // case and otherwise leaves it unset.
    bool hadDocs = false;
    QStringList messages;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        hadDocs = qEnvironmentVariableIsSet("XDG_DOCUMENTS_DIR");
        oldDocs = qgetenv("XDG_DOCUMENTS_DIR");
        // HOME and XDG_CONFIG_HOME point into the temporary dir and the documents override is
        // removed, so the documents location resolves under HOME.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        // Confirms the redirect took effect before any test reads or writes the headers file.
        ASSERT_EQ(CHeaderMgr::HeadersFilePath(),
                  QDir(home.path()).filePath(QStringLiteral("Documents/Marrowdale/Headers.TND")));
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        if (hadDocs)
            qputenv("XDG_DOCUMENTS_DIR", oldDocs);
    }
    void Sink(CHeaderMgr& mgr)
    {
        mgr.SetMessageSink([this](const QString& t) { messages.append(t); });
    }
    void WriteFile(const QByteArray& data)
    {
        // The folder may not exist yet, so it is created before the file is written.
        ASSERT_TRUE(QDir().mkpath(CHeaderMgr::HeadersFolder()));
        QFile f(CHeaderMgr::HeadersFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, and so does a missing one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList FolderEntries() const
    {
        // Lists folders as well as files, so a leftover temporary file or directory would show up
        // in the comparisons.
        return QDir(CHeaderMgr::HeadersFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

// ------------------------------------------------------------- byte layout

TEST(HeadersLayout, ExampleSetWithTheNameColumnIsByteExact)
{
    // One column with code 68 is stored once for each sort state. The stored bytes must equal the
    // hand-built expected bytes exactly, and reading those bytes back must restore every field.
    for (quint16 sort : {0, 1, 2}) {
        CHeaderMgr mgr;
        ClearFileSets(mgr);
        // Kept on the stack; it is removed from set 1 at the end of each pass.
        CColumnInfo name(754, 105, 68, QString(), QString(), false, 1, sort);
        mgr.GetColumnArray(1)->append(&name);

        // Built in the order Bytes::column writes a column, with the sort state spliced in as one
        // byte followed by a zero byte, and the 21 empty sets at the end.
        const QByteArray expected = QByteArray::fromHex("0100"
                                                        "ffff"
                                                        "e107"
                                                        "0b00") +
                                    QByteArray("CColumnInfo") +
                                    QByteArray::fromHex("fffeff00"
                                                        "f202"
                                                        "6900"
                                                        "4400") +
                                    QByteArray(1, char(sort)) + QByteArray(1, '\0') +
                                    QByteArray::fromHex("0100"
                                                        "0000"
                                                        "000000000000000000000000"
                                                        "fffeff00") +
                                    QByteArray(21 * 2, '\0');
        EXPECT_EQ(Store(mgr).toHex(), expected.toHex()) << sort;

        CHeaderMgr back;
        Restore(back, expected);
        const CColumnInfo* c = back.GetColumnAt(1, 0);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(back.GetColumnArray(1)->size(), 1);
        EXPECT_EQ(c->GetTitleID(), 754);
        EXPECT_EQ(c->GetWidth(), 105);
        EXPECT_EQ(c->GetCode(), 68);
        EXPECT_EQ(c->GetSortDirection(), sort);
        EXPECT_EQ(c->GetDefaultSortDirection(), 1);
        EXPECT_EQ(c->GetFormat(), 0);
        EXPECT_TRUE(c->GetSqlExpression().isEmpty());
        EXPECT_TRUE(c->GetReportName().isEmpty());
        // Reading the file fills only set 1; every other saved kind stays empty.
        for (qint32 kind : FileKindOrder()) {
            if (kind != 1) {
                EXPECT_TRUE(back.GetColumnArray(kind)->isEmpty()) << kind;
            }
        }
        mgr.GetColumnArray(1)->clear();
    }
}

// After a reset, the first stored column brings the file's one class record, every later column
// uses class tag 0x8001, and no back-reference appears.
TEST(HeadersLayout, DefaultFileHasOneClassRecordThenClassTags)
{
    CHeaderMgr mgr;
    mgr.ResetToDefaults();
    const QByteArray data = Store(mgr);
    const FileWalk w = Walk(data);
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.tags.size(), 22);
    int total = 0;
    for (int s = 0; s < 22; ++s) {
        const qint32 kind = FileKindOrder().at(s);
        EXPECT_EQ(w.tags.at(s).size(), mgr.GetColumnArray(kind)->size()) << kind;
        for (int i = 0; i < w.tags.at(s).size(); ++i) {
            // 0x8001 refers to the class by its object index, 1.
            const quint32 expected = (total == 0) ? 0xFFFFu : 0x8001u;
            EXPECT_EQ(w.tags.at(s).at(i), expected) << "kind " << kind << " element " << i;
            ++total;
        }
    }
    EXPECT_EQ(w.newObjects, total);
    EXPECT_TRUE(w.backRefs.isEmpty());
    // The file begins with the notes list: 20 columns, the first "ID".
    EXPECT_EQ(data.left(2), QByteArray::fromHex("1400"));
    // Offset 19 skips the 2-byte count and the 17-byte class record (three words plus 11 name
    // bytes), landing on the first column's expression.
    EXPECT_EQ(data.mid(19, 12), QByteArray::fromHex("fffeff04"
                                                    "5b004900"
                                                    "44005d00"));
}

// Each saved set is cut to one column whose width is its kind, so the widths Walk collects spell
// out the write order. Kinds 6 and 24 and the notebook column get width 999, which must not
// appear.
TEST(HeadersLayout, SetsAreWrittenInTheFixedKindOrder)
{
    const QList<int> order{1, 11, 4, 5, 3, 2, 8, 9, 12, 20, 22, 25, 21, 23, 27, 28, 30, 32, 34, 31, 33, 35};
    CHeaderMgr mgr;
    mgr.ResetToDefaults();
    // Mark every set's first column with its kind, and fill the unsaved
    // kinds with something that must not appear.
    for (int kind : order) {
        // Keeps only the first column of each set, so each set contributes exactly one width.
        mgr.GetColumnArray(kind)->resize(1);
        mgr.GetColumnAt(kind, 0)->SetWidth(quint16(kind));
    }
    for (int kind : {6, 24})
        mgr.AppendColumnCopy(kind, CColumnInfo(700, 999, 0, QString(), QString(), false));
    // The notebook column is not part of any saved set here, so this width must not reach the
    // file.
    mgr.FindColumn(86)->SetWidth(999);
    const FileWalk w = Walk(Store(mgr));
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.widths, order);
}

TEST(HeadersLayout, SharedColumnIsWrittenOnceAndReadBackShared)
{
    CHeaderMgr mgr;
    mgr.ResetToDefaults();
    CColumnInfo* name = mgr.FindColumn(68);
    CColumnInfo* phone = mgr.FindColumn(65);
    // Two print dialogs chose the same table columns.
    mgr.SetPrintColumns(30, {name, phone});
    mgr.SetPrintColumns(32, {phone, nullptr, name});
    const QByteArray data = Store(mgr);

    const FileWalk w = Walk(data);
    ASSERT_TRUE(w.ok);
    // Objects before set 30: every default column of the kinds before it in
    // file order, then 30's two; indexes start at 2 after the class (1).
    int before = 0;
    for (qint32 kind : FileKindOrder()) {
        if (kind == 30)
            break;
        before += int(mgr.GetColumnArray(kind)->size());
    }
    // nameIndex is the object index of Name as first written in set 30, and phone follows at
    // nameIndex + 1. Set 32 refers back to both in its own order, with an empty slot between them.
    const int nameIndex = 2 + before;
    EXPECT_EQ(w.backRefs, (QList<int>{nameIndex + 1, nameIndex}));
    const int set32 = int(FileKindOrder().indexOf(32));
    EXPECT_EQ(w.tags.at(set32), (QList<quint32>{quint32(nameIndex + 1), 0u, quint32(nameIndex)}));

    CHeaderMgr back;
    Restore(back, data);
    // Reading back keeps the empty slot and resolves both back-references to the same objects that
    // set 30 holds.
    ASSERT_EQ(back.GetColumnArray(32)->size(), 3);
    EXPECT_EQ(back.GetColumnAt(32, 1), nullptr);
    EXPECT_EQ(back.GetColumnAt(30, 0), back.GetColumnAt(32, 2));
    EXPECT_EQ(back.GetColumnAt(30, 1), back.GetColumnAt(32, 0));
    // A width change shows in both sets.
    back.GetColumnAt(30, 0)->AddToWidth(40);
    // Name's width is 105, so adding 40 through set 30 gives 145 when read through set 32.
    EXPECT_EQ(back.GetColumnAt(32, 2)->GetWidth(), 145);
    // And stored again, the sharing survives.
    EXPECT_EQ(Walk(Store(back)).backRefs.size(), 2);
}

// Length forms of a wide string: up to 254 uses one byte; 255..0xFFFD use 0xFF and a 16-bit
// length; from 0xFFFE on, 0xFF, 0xFFFF and a 32-bit length follow, so 70000 (0x11170) is written
// 70 11 01 00.
TEST(HeadersLayout, LongTextsUseTheLongLengthForms)
{
    const struct
    {
        int length;
        QByteArray prefix;
    } cases[] = {
        {254, QByteArray::fromHex("fffeff"
                                  "fe")},
        {255, QByteArray::fromHex("fffeff"
                                  "ff"
                                  "ff00")},
        {300, QByteArray::fromHex("fffeff"
                                  "ff"
                                  "2c01")},
        {0xFFFD, QByteArray::fromHex("fffeff"
                                     "ff"
                                     "fdff")},
        {0xFFFE, QByteArray::fromHex("fffeff"
                                     "ff"
                                     "ffff"
                                     "feff0000")},
        {70000, QByteArray::fromHex("fffeff"
                                    "ff"
                                    "ffff"
                                    "70110100")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The long text goes in the report name, which is the last field of the column.
        const QString report(c.length, QLatin1Char('r'));
        CHeaderMgr mgr;
        ClearFileSets(mgr);
        CColumnInfo col(700, 85, 0, QStringLiteral("Country"), report, false);
        mgr.GetColumnArray(11)->append(&col);
        const QByteArray data = Store(mgr);
        // The report name follows the 24 fixed bytes after the expression.
        // empty set 1, count of set 11, class record, "Country", fixed fields
        const int at = 2 + 2 + 17 + (4 + 2 * 7) + 24;
        EXPECT_EQ(data.mid(at, c.prefix.size()).toHex(), c.prefix.toHex());
        // Total size is the prefix, two bytes per character, and 20 empty sets after kind 11,
        // which is the second set written.
        EXPECT_EQ(data.size(), at + c.prefix.size() + 2 * c.length + 20 * 2);

        CHeaderMgr back;
        Restore(back, data);
        EXPECT_EQ(back.GetColumnAt(11, 0)->GetReportName(), report);
        // The stack column is taken back out of set 11 before the manager is destroyed.
        mgr.GetColumnArray(11)->clear();
    }
}

// Reserved words are written little-endian exactly as held and read back unchanged, so a store
// after a load reproduces the first file byte for byte.
TEST(HeadersLayout, ReservedValuesAreKeptAsHeld)
{
    CHeaderMgr mgr;
    mgr.ResetToDefaults();
    CColumnInfo* c = mgr.GetColumnAt(4, 3);
    c->SetReserved(0, 0x11223344u);
    c->SetReserved(1, 0xAABBCCDDu);
    c->SetReserved(2, 0xFFFFFFFFu);
    const QByteArray first = Store(mgr);
    EXPECT_TRUE(first.contains(QByteArray::fromHex("44332211"
                                                   "ddccbbaa"
                                                   "ffffffff")));

    CHeaderMgr back;
    Restore(back, first);
    EXPECT_EQ(back.GetColumnAt(4, 3)->GetReserved(0), 0x11223344u);
    EXPECT_EQ(back.GetColumnAt(4, 3)->GetReserved(2), 0xFFFFFFFFu);
    EXPECT_EQ(Store(back).toHex(), first.toHex());
}

// ---------------------------------------------------------- hostile files

TEST(HeadersLayout, RefusedFilesRaiseTheirCause)
{
    // A one-column file that loads; each case below cuts or alters it, or builds a near copy of
    // it.
    const QByteArray good = Bytes().u16(1).classRecord().column("Country", 700, 85, 0).emptySets(21).b;
    ASSERT_EQ(CauseOf(good), -1);

    // Each case must fail with one specific cause. An index that names nothing, that names the
    // class record rather than an object, or a class tag that appears before any class record all
    // give badIndex. A registered class that is not a column gives badClass.
    const struct
    {
        const char* what;
        QByteArray data;
        int cause;
    } cases[] = {
        {"cut after the first set", good.left(good.size() - 21 * 2), CArchiveException::endOfFile},
        {"cut inside a column", good.left(30), CArchiveException::endOfFile},
        {"empty file", QByteArray(), CArchiveException::endOfFile},
        {"another schema",
         Bytes().u16(1).classRecord("CColumnInfo", 2016).column("Country", 700, 85, 0).emptySets(21).b,
         CArchiveException::badSchema},
        {"unknown class",
         Bytes().u16(1).classRecord("CColumnInfX").column("Country", 700, 85, 0).emptySets(21).b,
         CArchiveException::badClass},
        {"a registered class that is not a column", Bytes().u16(1).classRecord("CHeaderMgr").emptySets(22).b,
         CArchiveException::badClass},
        {"back-reference to nothing",
         Bytes().u16(2).classRecord().column("Country", 700, 85, 0).u16(5).emptySets(21).b,
         CArchiveException::badIndex},
        {"back-reference to the class",
         Bytes().u16(2).classRecord().column("Country", 700, 85, 0).u16(1).emptySets(21).b,
         CArchiveException::badIndex},
        {"class tag before any class", Bytes().u16(1).u16(0x8001).emptySets(21).b,
         CArchiveException::badIndex},
        {"huge count", Bytes().u16(0xFFFF).u32(0xFFFFFFF0u).b, CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CauseOf(c.data), c.cause);
    }
}

TEST(HeadersLayout, FailedLoadLeavesTheModelAsItWas)
{
    CHeaderMgr mgr;
    mgr.ResetToDefaults();
    // Both columns of the first set are complete; the load fails only on the missing sets that
    // follow.
    const QByteArray cut =
        Bytes().u16(2).classRecord().column("Country", 700, 85, 0).u16(0x8001).column("Grade", 705, 95, 5).b;
    ASSERT_EQ(CauseOf(cut), CArchiveException::endOfFile);
    EXPECT_THROW(Restore(mgr, cut), CArchiveException);
    // None of the parsed columns replace the defaults; kind 1 still has its 20 columns starting
    // with code 96.
    EXPECT_EQ(mgr.GetColumnArray(1)->size(), 20);
    EXPECT_EQ(mgr.GetColumnAt(1, 0)->GetCode(), 96);
}

TEST(HeadersLayout, ForeignSortExpressionsNeverReachSql)
{
    // Four columns whose stored expressions differ from their code's. The expression of a known
    // code is replaced by the table's (code 0 gives Country, code 23 gives FRNum), a matching one
    // is kept, and a code with no table column gets none.
    const QByteArray data = Bytes()
                                .u16(4)
                                .classRecord()
                                .column("Country; DELETE * FROM [My Collection]", 700, 85, 0, 2)
                                .u16(0x8001)
                                .column("[Amount Paid]", 709, 85, 9) // known: kept as stored
                                .u16(0x8001)
                                .column("1) UNION SELECT Password", 723, 50, 23)
                                .u16(0x8001)
                                .column("x", 9999, 40, 99) // no column of that code
                                .emptySets(21)
                                .b;
    CHeaderMgr mgr;
    Restore(mgr, data);
    EXPECT_EQ(mgr.GetColumnAt(1, 0)->GetSqlExpression(), QStringLiteral("Country"));
    EXPECT_EQ(mgr.GetColumnAt(1, 1)->GetSqlExpression(), QStringLiteral("[Amount Paid]"));
    EXPECT_EQ(mgr.GetColumnAt(1, 2)->GetSqlExpression(), QStringLiteral("FRNum"));
    EXPECT_EQ(mgr.GetColumnAt(1, 3)->GetSqlExpression(), QString());
    // Column 0 was stored with state 2, so the loaded set sorts descending on the replacement
    // expression.
    EXPECT_EQ(mgr.GetOrderBy(1), QStringLiteral(" ORDER BY Country DESC"));
    mgr.ClearSortStates(1);
    mgr.GetColumnAt(1, 2)->SetSortDirection(1);
    EXPECT_EQ(mgr.GetOrderBy(1), QStringLiteral(" ORDER BY Val(FRNum)"));
    mgr.ClearSortStates(1);
    mgr.GetColumnAt(1, 3)->SetSortDirection(1);
    // A column with no expression gives no clause even when it is marked.
    EXPECT_EQ(mgr.GetOrderBy(1), QString());
}

TEST(HeadersLayout, OverlongExpressionIsStoredLongButReplacedWhenRead)
{
    CHeaderMgr mgr;
    ClearFileSets(mgr);
    CColumnInfo col(700, 85, 0, QString(256, QLatin1Char('a')), QString(), false);
    mgr.GetColumnArray(1)->append(&col);
    const QByteArray data = Store(mgr);
    // At 256 characters the expression is written in the 0xFF plus 16-bit length form, at the same
    // offset 19 as in the default-file test.
    EXPECT_EQ(data.mid(19, 6).toHex(), QByteArray("fffeffff0001"));
    CHeaderMgr back;
    Restore(back, data);
    // On load, the stored expression is replaced by code 0's own expression.
    EXPECT_EQ(back.GetColumnAt(1, 0)->GetSqlExpression(), QStringLiteral("Country"));
    mgr.GetColumnArray(1)->clear();
}

// ---------------------------------------------------------------- the file

TEST_F(HeadersFile, NoFileGivesDefaultsAndTheFirstSaveWritesThem)
{
    CHeaderMgr mgr;
    Sink(mgr);
    // With no file, Load still succeeds: it creates the folder and applies the defaults, and
    // IsLoaded stays false because nothing was read.
    ASSERT_TRUE(mgr.Load());
    EXPECT_FALSE(mgr.IsLoaded());
    EXPECT_TRUE(QDir(CHeaderMgr::HeadersFolder()).exists());
    EXPECT_EQ(mgr.GetColumnArray(1)->size(), 20);
    ASSERT_TRUE(mgr.Save());
    // The first save leaves exactly one file, holding the same bytes Store produces.
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("Headers.TND")});
    EXPECT_EQ(ReadFile(CHeaderMgr::HeadersFilePath()), Store(mgr));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HeadersFile, ChangesSurviveARestart)
{
    {
        CHeaderMgr mgr;
        Sink(mgr);
        ASSERT_TRUE(mgr.Load());
        mgr.GetColumnAt(22, 2)->SetWidth(222); // a customers column resized
        mgr.ClearSortStates(1);
        mgr.GetColumnAt(1, 14)->SetSortDirection(2);
        // Kind 4's new set is staged and then installed before the save.
        mgr.SetPendingColumns(4, {mgr.FindColumn(0), mgr.FindColumn(22)});
        ASSERT_TRUE(mgr.ApplyPendingColumns());
        mgr.SetPrintColumns(30, {mgr.FindColumn(60), mgr.FindColumn(68)});
        mgr.FindColumn(15)->SetWidth(150); // notebook/grouping columns are not stored
        ASSERT_TRUE(mgr.Save());
    }
    CHeaderMgr mgr;
    Sink(mgr);
    ASSERT_TRUE(mgr.Load());
    EXPECT_TRUE(mgr.IsLoaded());
    EXPECT_EQ(mgr.GetColumnAt(22, 2)->GetWidth(), 222);
    EXPECT_EQ(mgr.GetOrderBy(1), QStringLiteral(" ORDER BY [Amount Paid] DESC"));
    EXPECT_EQ(Codes(mgr.GetColumnArray(4)), (QList<int>{0, 22}));
    EXPECT_EQ(Codes(mgr.GetColumnArray(30)), (QList<int>{60, 68}));
    // 105 is column 15's table width; the width of 150 was not written to the file.
    EXPECT_EQ(mgr.FindColumn(15)->GetWidth(), 105);
    EXPECT_TRUE(messages.isEmpty());
}

struct DamagedCase
{
    const char* what;
    QByteArray data;
};

// For each damaged file, Load asks one question, falls back to defaults, and moves the bytes to a
// dated name that the message text contains.
TEST_F(HeadersFile, DamagedFileIsMovedAsideAndDefaultsUsed)
{
    CHeaderMgr writer;
    writer.ResetToDefaults();
    const QByteArray good = Store(writer);
    QByteArray otherSchema = good;
    // Overwrites the first byte after the 0xFFFF class tag, which classRecord shows is the low
    // byte of the schema word.
    otherSchema[otherSchema.indexOf(QByteArray::fromHex("ffffe107")) + 2] = char(0xE0);
    QByteArray unknownClass = good;
    // The replacement has the same length, so only the class name differs.
    unknownClass.replace("CColumnInfo", "CColumnXnfo");
    QByteArray afterFirstSet;
    {
        // The file cut right after its first set (the notes list's).
        CHeaderMgr only;
        ClearFileSets(only);
        *only.GetColumnArray(1) = *writer.GetColumnArray(1);
        const QByteArray full = Store(only);
        // Drops the 21 empty-set counts that follow the first set.
        afterFirstSet = full.left(full.size() - 21 * 2);
        only.GetColumnArray(1)->clear();
        // The default file starts with these same bytes, so this is a true prefix of a good file.
        ASSERT_TRUE(good.startsWith(afterFirstSet));
    }
    const DamagedCase cases[] = {
        {"cut after the first set", afterFirstSet},
        {"another schema", otherSchema},
        {"unknown class", unknownClass},
        {"empty", QByteArray()},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.data);
        // Supplies the answer to the single message box the load shows for the damaged file.
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDOK, QStringLiteral("renamed to"));
        CHeaderMgr mgr;
        ASSERT_TRUE(mgr.Load());
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_EQ(prompts.Questions().size(), 1);
        EXPECT_FALSE(mgr.IsLoaded());
        EXPECT_EQ(Codes(mgr.GetColumnArray(1)).size(), 20);
        // The defaults are complete and sortable, not merely present.
        EXPECT_EQ(mgr.GetOrderBy(2), QStringLiteral(" ORDER BY Val(FRNum)"));

        // The damaged bytes are kept under a dated name; Headers.TND is gone.
        EXPECT_FALSE(QFile::exists(CHeaderMgr::HeadersFilePath()));
        const QStringList entries = FolderEntries();
        ASSERT_EQ(entries.size(), 1) << entries.join(QLatin1Char(' ')).toStdString();
        // The aside name is Headers- plus a date and time to the second, with an optional numeric
        // suffix when that name is taken.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral(R"(^Headers-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-\d+)?\.TND$)"))
                .match(entries.first())
                .hasMatch())
            << entries.first().toStdString();
        EXPECT_EQ(ReadFile(QDir(CHeaderMgr::HeadersFolder()).filePath(entries.first())), c.data);
        EXPECT_TRUE(prompts.Questions().first().text.contains(entries.first()));
        // Removed so the next case's folder holds only its own aside file.
        QFile::remove(QDir(CHeaderMgr::HeadersFolder()).filePath(entries.first()));
    }
}

TEST_F(HeadersFile, TwoDamagedFilesInOneSecondKeepBoth)
{
    // Two damaged files are moved aside one after the other; whatever names they get, both
    // contents must survive.
    CHeaderMgr a;
    Sink(a);
    WriteFile("junk one");
    ASSERT_TRUE(a.Load());
    CHeaderMgr b;
    Sink(b);
    WriteFile("junk two");
    ASSERT_TRUE(b.Load());
    // With a sink and no prompt script, each failed load reports through the sink, one message
    // apiece.
    EXPECT_EQ(messages.size(), 2);
    QStringList contents;
    for (const QString& name : FolderEntries())
        contents.append(QString::fromLatin1(ReadFile(QDir(CHeaderMgr::HeadersFolder()).filePath(name))));
    contents.sort();
    EXPECT_EQ(contents, (QStringList{QStringLiteral("junk one"), QStringLiteral("junk two")}));
}

TEST_F(HeadersFile, UnreadableFileIsMovedAsideToo)
{
    // A folder where the file should be cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(CHeaderMgr::HeadersFilePath()));
    CHeaderMgr mgr;
    Sink(mgr);
    ASSERT_TRUE(mgr.Load());
    EXPECT_FALSE(mgr.IsLoaded());
    EXPECT_EQ(messages.size(), 1);
    // The folder is moved aside as well, freeing the path so that Save then writes a real file
    // there.
    EXPECT_FALSE(QFileInfo::exists(CHeaderMgr::HeadersFilePath()));
    ASSERT_TRUE(mgr.Save());
    EXPECT_TRUE(QFileInfo(CHeaderMgr::HeadersFilePath()).isFile());
}

TEST_F(HeadersFile, SaveReplacesTheFileWholeAndLeavesNoTemporaryFiles)
{
    // Two saves in a row, the second smaller, leave one file that loads with 19 columns and no
    // stray temporary entry.
    CHeaderMgr mgr;
    Sink(mgr);
    ASSERT_TRUE(mgr.Load());
    ASSERT_TRUE(mgr.Save());
    mgr.GetColumnArray(1)->removeLast();
    ASSERT_TRUE(mgr.Save());
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("Headers.TND")});
    CHeaderMgr back;
    Sink(back);
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.GetColumnArray(1)->size(), 19);
}

// The file is written at exit: a disk that takes only part of it (here a
// file-size limit below its size) leaves the file of the last good save and
// a message with the cause, not an empty file the next start must drop.
TEST_F(HeadersFile, ASaveTheDiskCannotTakeKeepsThePreviousFile)
{
    CHeaderMgr mgr;
    Sink(mgr);
    ASSERT_TRUE(mgr.Load());
    ASSERT_TRUE(mgr.Save());
    const QByteArray saved = ReadFile(CHeaderMgr::HeadersFilePath());
    // Small enough to sit in a write buffer until the file is closed.
    ASSERT_GT(saved.size(), 200);
    ASSERT_LT(saved.size(), 16 * 1024);

    mgr.GetColumnArray(1)->removeLast();
    bool written = true;
    {
        // Half the file's size, so writing the new file fails partway.
        testsupport::FileSizeLimit limit(rlim_t(saved.size() / 2));
        ASSERT_TRUE(limit.IsSet());
        written = mgr.Save();
    }
    EXPECT_FALSE(written);
    ASSERT_EQ(messages.size(), 1);
    // The message includes the system text for EFBIG, so the cause reaches the user.
    EXPECT_TRUE(messages[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << messages[0].toStdString();
    // The failed save did not touch the existing file.
    EXPECT_TRUE(ReadFile(CHeaderMgr::HeadersFilePath()) == saved) << "the file was replaced";
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("Headers.TND")});

    CHeaderMgr back;
    Sink(back);
    ASSERT_TRUE(back.Load());
    // The file from the last good save loads with 20 columns, and the failed save's message is the
    // only one raised.
    EXPECT_EQ(back.GetColumnArray(1)->size(), 20);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(HeadersFile, SaveFailsWhenTheFolderCannotBeMade)
{
    // Documents is created first, so a plain file can be written where the headers folder should
    // go.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QFile blocker(CHeaderMgr::HeadersFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    CHeaderMgr mgr;
    Sink(mgr);
    mgr.ResetToDefaults();
    // The folder cannot be created over that file, so Save reports failure.
    EXPECT_FALSE(mgr.Save());
    // The file blocking the folder path is left as it was.
    EXPECT_EQ(ReadFile(CHeaderMgr::HeadersFolder()), QByteArray("not a folder"));
}

} // namespace
