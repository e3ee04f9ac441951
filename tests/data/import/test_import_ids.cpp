// The ids an import hands out: never past the largest id, and never one the
// open file handed out before (its marks only ever go up).
#include "data/file/collectionfile.h"
#include "data/file/idmarks.h"
#include "import_fixture.h"

#include <functional>
#include <limits>
#include <string>
#include <utility>

using namespace importtest;

namespace {

constexpr qint32 kLargest = std::numeric_limits<qint32>::max();

class ImportIdsTest : public ImportTest
{
};

// The message of what the import threw; empty when it threw nothing.
template <class F> std::string Thrown(F&& import)
{
    try {
        import();
    } catch (const import::ImportRefused& e) {
        return e.what();
    } catch (CDaoException* e) {
        const std::string text =
            "DAO error " + std::to_string(e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1);
        e->Delete();
        return text;
    } catch (const std::exception& e) {
        return std::string("other error: ") + e.what();
    }
    return std::string();
}

// The lines of the file's content that one of the two has and the other not.
std::string Changes(const QStringList& before, const QStringList& after)
{
    QStringList changes;
    for (const QString& line : before) {
        if (!after.contains(line))
            changes << QStringLiteral("- ") + line;
    }
    for (const QString& line : after) {
        if (!before.contains(line))
            changes << QStringLiteral("+ ") + line;
    }
    return changes.join(u'\n').toStdString();
}

TEST_F(ImportIdsTest, NewIdsPastTheLargestRefuseTheImportAndWriteNothing)
{
    // A set the open file lacks, so that every reference list gets a row.
    ASSERT_NO_FATAL_FAILURE(
        AddToOther({QStringLiteral("INSERT INTO [Sets] (NameId, Name) VALUES (3, 'Set Three')")}));
    // Each row puts the open file's highest id of one counter at the largest
    // id; the other file then needs a new id of that counter.
    struct Case
    {
        const char* table;
        const char* key;
        const char* row;
    };
    // In the reverse of the order the import hands ids out: a counter that
    // reached the largest id stays there (the file's own counters never go
    // back), so each row must be refused for its own table.
    const Case cases[] = {
        {"Attachments", "ItemID",
         "INSERT INTO [Attachments] (ItemID, ParentItemID, Path, AttachmentType) VALUES (%1, 1, 'top.pdf', "
         "0)"},
        {"NotebookItems", "ItemID",
         "INSERT INTO [NotebookItems] (ItemID, ParentItemID, Description) VALUES (%1, 1, 'Top')"},
        {"ValueTables", "TableID",
         "INSERT INTO [ValueTables] (TableID, Name, TableName) VALUES (%1, 'Top', 'Top')"},
        {"Varieties", "VarietyID",
         "INSERT INTO [Varieties] (VarietyID, TypeID, Variety) VALUES (%1, 9100001, 'Top variety')"},
        {"Types", "TypeID", "INSERT INTO [Types] (TypeID, Description) VALUES (%1, 'Top type')"},
        {"Locations", "LocationId",
         "INSERT INTO [Locations] (LocationId, LocationName) VALUES (%1, 'Top location')"},
        {"Sets", "NameId", "INSERT INTO [Sets] (NameId, Name) VALUES (%1, 'Top set')"},
        {"Customers", "CustomerID",
         "INSERT INTO [Customers] (CustomerID, CustomerName) VALUES (%1, 'Top customer')"},
        {"GradingServices", "GradingServiceID",
         "INSERT INTO [GradingServices] (GradingServiceID, GradingServiceName) VALUES (%1, 'Top grader')"},
        {"Dealers", "DealerId", "INSERT INTO [Dealers] (DealerId, DealerName) VALUES (%1, 'Top dealer')"},
        {"Collections", "CollectionID",
         "INSERT INTO [Collections] (CollectionID, Name, Type) VALUES (%1, 'Top', 0)"},
        {"My Collection", "ID", "INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (%1, 1, 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Exec(QString::fromUtf8(c.row).arg(kLargest));
        const QStringList before = FileContent(m_path);
        ASSERT_FALSE(before.isEmpty());
        const std::string thrown = Thrown([&] { Import(); });
        EXPECT_NE(thrown.find(std::string("ids in \"") + c.table + "\" past the largest"), std::string::npos)
            << thrown;
        EXPECT_EQ(Changes(before, FileContent(m_path)), std::string());
        EXPECT_TRUE(QDir(m_options.imagesFolder).isEmpty());
        Exec(QStringLiteral("DELETE * FROM [%1] WHERE [%2] = %3")
                 .arg(QLatin1String(c.table), QLatin1String(c.key))
                 .arg(kLargest));
    }
}

TEST_F(ImportIdsTest, AnOfferedKeyTheOpenFileHandedOutBeforeGetsANewId)
{
    ASSERT_TRUE(theSession().File().LoadIDSeeds());
    // The counters of the open file have handed out (and burnt) a few ids.
    struct Counter
    {
        const char* table;
        const char* key;
        const char* nameColumn;
        qint32 (CCollectionFile::*next)();
        // Rows of the other file with the key %1 and the name 'Arriving'.
        QStringList offer;
    };
    const Counter counters[] = {
        {"Types",
         "TypeID",
         "Description",
         &CCollectionFile::NextTypeID,
         {"INSERT INTO [Types] (TypeID, Description, Country) VALUES (%1, 'Arriving', 'USA')"}},
        {"Varieties",
         "VarietyID",
         "Variety",
         &CCollectionFile::NextVarietyID,
         {"INSERT INTO [Varieties] (VarietyID, TypeID, Variety) VALUES (%1, 9100001, 'Arriving')"}},
        {"ValueTables",
         "TableID",
         "Name",
         &CCollectionFile::NextValueTableNumber,
         {"INSERT INTO [ValueTables] (TableID, Name, TableName) VALUES (%1, 'Arriving', 'MDVal~%1')",
          "SELECT * INTO [MDVal~%1] FROM [ValueTemplate]"}},
    };
    enum class Offer {
        TheLastHandedOut, // handed out and deleted: only the mark knows it
        BelowTheMark,     // an id handed out before the last: lower than the mark
        MarkNotStored,    // handed out, but the mark kept in the file is lower
    };
    struct Case
    {
        const char* what;
        Offer offer;
    };
    const Case cases[] = {
        {"the last id handed out", Offer::TheLastHandedOut},
        {"a key below the mark", Offer::BelowTheMark},
        {"an id handed out whose mark was not stored", Offer::MarkNotStored},
    };
    // The merge of a collection file, and the catalogue update from one.
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"merge", [&] { Import(); }},
        {"update", [&] { ASSERT_TRUE(theSession().File().ImportUpdateDatabase(m_otherPath)); }},
    };
    for (const auto& [route, runImport] : routes)
        for (const Counter& counter : counters) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(route) + ", " + counter.table + ": " + c.what);
                const QString table = QLatin1String(counter.table);
                const QString key = QLatin1String(counter.key);
                // Two ids handed out, their rows gone again.
                (theSession().File().*counter.next)();
                const qint32 handedOut = (theSession().File().*counter.next)();
                qint32 offered = handedOut;
                if (c.offer == Offer::BelowTheMark)
                    offered = handedOut - 1;
                if (c.offer == Offer::MarkNotStored) {
                    Exec(QStringLiteral("UPDATE [%1] SET [LastId] = %2 WHERE [Name] = '%3'")
                             .arg(idmarks::CounterTableName())
                             .arg(handedOut - 2)
                             .arg(table));
                }
                const qint32 markBefore = idmarks::Read(*Db(), table);
                ASSERT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = %3")
                                   .arg(table, key)
                                   .arg(offered)),
                          0);
                QStringList rows;
                for (const QString& row : counter.offer)
                    rows << row.arg(offered);
                ASSERT_NO_FATAL_FAILURE(AddToOther(rows));

                ASSERT_NO_THROW(runImport());
                ASSERT_FALSE(HasFatalFailure());
                const qint32 arrived =
                    Long(QStringLiteral("SELECT MAX([%1]) FROM [%2] WHERE [%3] = 'Arriving'")
                             .arg(key, table, QLatin1String(counter.nameColumn)));
                EXPECT_GT(arrived, handedOut);
                // The mark never goes down, and counts the new id as handed out.
                const qint32 markAfter = idmarks::Read(*Db(), table);
                EXPECT_GE(markAfter, markBefore);
                EXPECT_GE(markAfter, arrived);
                // The counter goes on above it.
                ASSERT_TRUE(theSession().File().LoadIDSeeds());
                const qint32 next = (theSession().File().*counter.next)();
                EXPECT_GT(next, arrived);
                EXPECT_GT(next, handedOut);

                // The next case starts from a file without the arrived rows.
                const QString undo = QStringLiteral("DELETE * FROM [%1] WHERE [%2] = 'Arriving'")
                                         .arg(table, QLatin1String(counter.nameColumn));
                QStringList undoOther{undo};
                if (counter.offer.size() > 1)
                    undoOther << QStringLiteral("DROP TABLE [MDVal~%1]").arg(offered);
                ASSERT_NO_FATAL_FAILURE(AddToOther(undoOther));
                Exec(undo);
            }
        }
}

// A type and a variety keyed 0 come over like any other user key, with the
// notes and varieties that name them.
TEST_F(ImportIdsTest, ATypeAndAVarietyKeyedZeroImportWithTheirLinks)
{
    ASSERT_NO_FATAL_FAILURE(AddToOther({
        QStringLiteral("INSERT INTO [Types] (TypeID, Description, Country) VALUES (0, 'Zero type', 'Oz')"),
        QStringLiteral("INSERT INTO [Varieties] (VarietyID, TypeID, Variety) VALUES (0, 0, 'Zero variety')"),
        QStringLiteral("INSERT INTO [My Collection] (ID, Quantity, CollectionId, TypeID, VarietyID) VALUES "
                       "(20, 1, 1, 0, 0)"),
    }));
    import::ImportSummary summary;
    ASSERT_EQ(Thrown([&] { summary = Import(); }), std::string());
    // The plain file adds two types and two varieties.
    EXPECT_EQ(summary.typesAdded, 3);
    EXPECT_EQ(summary.varietiesAdded, 3);
    const QString note = QStringLiteral("(SELECT MAX([ID]) FROM [My Collection] WHERE [ImportOldID] = 20)");
    EXPECT_EQ(
        Text(QStringLiteral("SELECT t.[Description] FROM [My Collection] AS n INNER JOIN [Types] AS t ON "
                            "t.[TypeID] = n.[TypeID] WHERE n.[ID] = ") +
             note),
        QStringLiteral("Zero type"));
    EXPECT_EQ(
        Text(QStringLiteral("SELECT v.[Variety] FROM [My Collection] AS n INNER JOIN [Varieties] AS v ON "
                            "v.[VarietyID] = n.[VarietyID] WHERE n.[ID] = ") +
             note),
        QStringLiteral("Zero variety"));
    EXPECT_EQ(Text(QStringLiteral("SELECT t.[Description] FROM [Varieties] AS v INNER JOIN [Types] AS t ON "
                                  "t.[TypeID] = v.[TypeID] WHERE v.[Variety] = 'Zero variety'")),
              QStringLiteral("Zero type"));
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] = 0")), 0);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Varieties] WHERE [VarietyID] = 0")), 0);
}

} // namespace
