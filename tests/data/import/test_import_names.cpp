// The names of the reference rows an import merges: kept as the other file
// spells them, found again under those spellings, and the notes pointing at
// them.
#include "import_fixture.h"
#include "platform/jetsql/jetsql.h"

using namespace importtest;

namespace {

class ImportNamesTest : public ImportTest
{
};

struct NameCase
{
    const char* table;
    const char* key;
    const char* nameColumn;
    const char* noteColumn;
    const char* name;
    bool local; // the open file has the name already
};

const NameCase kNameCases[] = {
    {"Dealers", "DealerId", "DealerName", "DealerId", "O'Neill & Sons", false},
    {"Collections", "CollectionID", "Name", "CollectionId", "Collector's Box", false},
    {"GradingServices", "GradingServiceID", "GradingServiceName", "GradingServiceId", "Grader's Guild",
     false},
    {"Sets", "NameId", "Name", "SetId", "Father's Set", false},
    {"Locations", "LocationId", "LocationName", "LocationId", "Aunt's 'Safe'", false},
    {"Customers", "CustomerID", "CustomerName", "CustomerId", "O'Hara", false},
    // Met under the same spelling (letters in other case) in the open file.
    {"Dealers", "DealerId", "DealerName", "DealerId", "d'Artagnan Notes", true},
    {"Sets", "NameId", "Name", "SetId2", "Mother's Set", true},
    {"Collections", "CollectionID", "Name", "CollectionId", "Sister's Box", true},
};

TEST_F(ImportNamesTest, ApostrophesStayInTheNamesAndTheNotesPointAtThoseRows)
{
    // One note of the other file per name, each under its own old key.
    QStringList rows;
    qint32 key = 50;
    qint32 note = 40;
    for (const NameCase& c : kNameCases) {
        const QString name = QString::fromUtf8(c.name);
        rows << QStringLiteral("INSERT INTO [%1] ([%2], [%3]) VALUES (%4, %5)")
                    .arg(QLatin1String(c.table), QLatin1String(c.key), QLatin1String(c.nameColumn))
                    .arg(key)
                    .arg(jet::quoteText(name));
        rows << QStringLiteral("INSERT INTO [My Collection] ([ID], [Quantity], [CollectionId], [%1]) VALUES "
                               "(%2, 1, %3, %4)")
                    .arg(QLatin1String(c.noteColumn))
                    .arg(note)
                    .arg(QLatin1String(c.noteColumn) == QLatin1String("CollectionId") ? key : 1)
                    .arg(key);
        if (c.local) {
            Exec(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                     .arg(QLatin1String(c.table), QLatin1String(c.nameColumn),
                          jet::quoteText(name.toUpper())));
        }
        ++key;
        ++note;
    }
    ASSERT_NO_FATAL_FAILURE(AddToOther(rows));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_THROW(Import());
        note = 40;
        for (const NameCase& c : kNameCases) {
            SCOPED_TRACE(c.name);
            const QString name = QString::fromUtf8(c.name);
            const QString table = QLatin1String(c.table);
            const QString stored = c.local ? name.toUpper() : name;
            // One row of the name, spelt as it came (or as the open file had it).
            EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = %3")
                               .arg(table, QLatin1String(c.nameColumn), jet::quoteText(name))),
                      1);
            const qint32 row = Long(
                QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = %4")
                    .arg(QLatin1String(c.key), table, QLatin1String(c.nameColumn), jet::quoteText(name)));
            EXPECT_EQ(Text(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = %4")
                               .arg(QLatin1String(c.nameColumn), table, QLatin1String(c.key))
                               .arg(row)),
                      stored);
            // The note of this import points at it.
            EXPECT_EQ(Long(QStringLiteral("SELECT [%1] FROM [My Collection] WHERE [ID] = %2")
                               .arg(QLatin1String(c.noteColumn))
                               .arg(NewId(note))),
                      row);
            // No stripped twin.
            QString stripped = name;
            stripped.remove(u'\'');
            EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = %3")
                               .arg(table, QLatin1String(c.nameColumn), jet::quoteText(stripped))),
                      0);
            ++note;
        }
    }
}

} // namespace
