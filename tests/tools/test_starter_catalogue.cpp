// The starter catalogue: every type shows columns that tell its varieties
// apart, and a generated file keeps the starter's catalogue as the program
// leaves it at its first open and adds its own types, varieties and value
// table above it.
#include "platform/jetsql/jetsql.h"
#include "res/openupkeep.h"
#include "sqlitequery.h"
#include "support/buildpaths.h"
#include "tools/collectiongen.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace toolstest;

namespace {

// The variety columns a type may show, by column code.
const QMap<int, QString> kVarietyColumns = {
    {3, QStringLiteral("Series")},      {4, QStringLiteral("GovtSignatures")},
    {19, QStringLiteral("Variety")},    {20, QStringLiteral("PickNum")},
    {23, QStringLiteral("FRNum")},      {24, QStringLiteral("KLNum")},
    {26, QStringLiteral("Seal")},       {33, QStringLiteral("BankSignatures")},
    {40, QStringLiteral("Signatures")}, {41, QStringLiteral("VarietyDenomination")},
    {54, QStringLiteral("CatNum")},
};

// Rows as lines of text, for readable comparisons.
QStringList Lines(sqlite3* db, const QString& sql)
{
    // NULL becomes <null> so it stays distinct from empty text, and cells are joined with |, so
    // rows compare as readable lines.
    QStringList lines;
    for (const QVariantList& row : Rows(db, sql)) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        lines << cells.join(u'|');
    }
    return lines;
}

bool RunTool(const char* tool, const QStringList& args)
{
    // Tools are looked for under the build's binary directory, in tools/.
    const QString program = testsupport::BinaryDir() + QStringLiteral("/tools/") + QString::fromLatin1(tool);
    if (!QFileInfo(program).isExecutable()) {
        ADD_FAILURE() << qPrintable(program) << " is missing: build the " << tool << " target first";
        return false;
    }
    QProcess p;
    // Merged channels make readAll return stderr as well, so a failure shows the tool's full
    // output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits up to 240000 ms, four minutes. A timeout, a crash or a non-zero exit fails the test.
    if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool << ": " << p.readAll().constData();
        return false;
    }
    return true;
}

// Each test builds a fresh starter file with mkstarter in its own temporary directory and opens it
// read-only.
class StarterCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_starter = m_dir.filePath(QStringLiteral("starter.mdb"));
        ASSERT_TRUE(RunTool("mkstarter", {m_starter}));
        m_db = OpenReadOnly(m_starter);
        ASSERT_TRUE(m_db);
    }

    QTemporaryDir m_dir;
    QString m_starter;
    Db m_db;
};

} // namespace

TEST_F(StarterCatalogue, EveryTypeShowsColumnsThatTellItsVarietiesApart)
{
    const QList<QVariantList> types =
        Rows(m_db.get(), "SELECT [TypeID], [ColumnsToShow] FROM [Types] ORDER BY 1");
    ASSERT_FALSE(types.isEmpty());
    for (const QVariantList& type : types) {
        const qint64 typeId = type.value(0).toLongLong();
        SCOPED_TRACE(typeId);
        // ColumnsToShow is a byte list with one column code per byte.
        const QByteArray codes = type.value(1).toByteArray();
        // An empty list means the type shows the default columns, which this test does not allow.
        ASSERT_FALSE(codes.isEmpty()) << "the type shows the default columns";
        QStringList columns;
        for (char c : codes) {
            // quint8 keeps codes above 127 from going negative.
            const int code = int(quint8(c));
            ASSERT_TRUE(kVarietyColumns.contains(code)) << code;
            // NULLs become empty text so the concatenation never becomes NULL. With codes 3 and 23
            // this builds IFNULL([Series], '') || '|' || IFNULL([FRNum], '').
            columns << QStringLiteral("IFNULL([%1], '')").arg(kVarietyColumns.value(code));
        }
        const QStringList texts =
            Column(m_db.get(), QStringLiteral("SELECT %1 FROM [Varieties] WHERE [TypeID] = %2")
                                   .arg(columns.join(QStringLiteral(" || '|' || ")))
                                   .arg(typeId));
        ASSERT_FALSE(texts.isEmpty());
        // The set is smaller than the list only if two varieties show the same text, meaning the
        // shown columns cannot tell them apart.
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size())
            << texts.join(u';').toStdString();
    }
}

TEST_F(StarterCatalogue, AGeneratedFileKeepsTheStarterCatalogueAndAddsItsOwnAboveIt)
{
    constexpr int kTypes = 12, kVarieties = 40;
    const QString generated = m_dir.filePath(QStringLiteral("gen.mdb"));
    // A fixed seed makes the generated file the same on every run.
    ASSERT_TRUE(RunTool("mkcollection", {"--notes", "200", "--types", QString::number(kTypes), "--varieties",
                                         QString::number(kVarieties), "--seed", "3", generated}));
    Db gen = OpenReadOnly(generated);
    ASSERT_TRUE(gen);
    // These starter figures are read before the upkeep below changes the starter file.
    const qint64 starterTypes = Count(m_db.get(), "SELECT COUNT(*) FROM [Types]");
    const qint64 starterVarieties = Count(m_db.get(), "SELECT COUNT(*) FROM [Varieties]");
    const qint64 lastStarterType = Count(m_db.get(), "SELECT MAX([TypeID]) FROM [Types]");
    const qint64 lastStarterVariety = Count(m_db.get(), "SELECT MAX([VarietyID]) FROM [Varieties]");
    ASSERT_GT(starterTypes, 0);
    // The starter's rows, as the program leaves them at its first open: the
    // catalogue numbers it blanks are blank.
    {
        // Applies the upkeep statement to the starter, so it is compared in the state the program
        // leaves at its first open. Functions are registered on this connection before the
        // translated SQL runs.
        Db opened = OpenReadWrite(m_starter);
        ASSERT_TRUE(opened);
        jet::registerFunctions(opened.get());
        QString error;
        ASSERT_TRUE(Exec(opened.get(),
                         jet::translate(QString::fromLatin1(openupkeep::kBlankFrNumbersWhere) +
                                        QString::fromLatin1(openupkeep::kFrNumbersToBlank))
                             .sql,
                         &error))
            << error.toStdString();
    }
    for (const char* sql :
         {"SELECT * FROM [Types] WHERE [TypeID] <= %1 ORDER BY [TypeID]",
          "SELECT * FROM [Varieties] WHERE [TypeID] <= %1 ORDER BY [VarietyID]",
          "SELECT * FROM [MDVal~1] ORDER BY [VarietyID]", "SELECT * FROM [ValueTables] WHERE [TableID] = 1",
          "SELECT [CollectionID], [Name], [Type] FROM [Collections] WHERE [CollectionID] <= 3"}) {
        SCOPED_TRACE(sql);
        // Queries without %1 come through arg() unchanged.
        const QString query = QString::fromLatin1(sql).arg(lastStarterType);
        const QStringList starterRows = Lines(m_db.get(), query);
        EXPECT_FALSE(starterRows.isEmpty());
        // The starter's rows must come back in the generated file line for line, in the same
        // order.
        EXPECT_EQ(Lines(gen.get(), query), starterRows);
    }
    // Its own, above the starter's ids.
    EXPECT_EQ(Count(gen.get(), "SELECT COUNT(*) FROM [Types]"), starterTypes + kTypes);
    EXPECT_EQ(Count(gen.get(), "SELECT COUNT(*) FROM [Varieties]"), starterVarieties + kVarieties);
    EXPECT_EQ(Count(gen.get(),
                    QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] > %1").arg(lastStarterType)),
              kTypes);
    EXPECT_EQ(Count(gen.get(), QStringLiteral("SELECT COUNT(*) FROM [Varieties] WHERE [VarietyID] > %1")
                                   .arg(lastStarterVariety)),
              kVarieties);
    // The generated value table holds one row per generated variety.
    EXPECT_EQ(
        Count(gen.get(),
              QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QString::fromLatin1(tools::kGenValueTable))),
        kVarieties);
    // The starter's value table comes first, then the generated one.
    EXPECT_EQ(Column(gen.get(), "SELECT [TableName] FROM [ValueTables] ORDER BY [TableID]"),
              (QStringList{QStringLiteral("MDVal~1"), QString::fromLatin1(tools::kGenValueTable)}));
    // Every note is of a generated variety.
    EXPECT_EQ(Count(gen.get(), QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [VarietyID] <= %1")
                                   .arg(lastStarterVariety)),
              0);
}
