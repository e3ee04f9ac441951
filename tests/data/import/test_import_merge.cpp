// The import of another collection file, end to end over the fixture pair.
#include "data/file/collectionfile.h"
#include "data/file/idmarks.h"
#include "data/file/tabledefs.h"
#include "data/pictures/notepicturename.h"
#include "import_fixture.h"
#include "platform/dao/daoconnection.h"
#include "support/statementtrace.h"

#include <QFileInfo>

using namespace importtest;

namespace {

class ImportMergeTest : public ImportTest
{
};

TEST_F(ImportMergeTest, TheIdsAnImportComparesAndMovesAreBoundNotWritten)
{
    QStringList statements;
    {
        testsupport::StatementTrace trace(Db()->connection()->handle());
        ASSERT_NO_THROW(Import());
        statements = trace.Statements();
    }
    ASSERT_FALSE(statements.isEmpty());
    // The other file's own type and variety, and the bounds of the
    // catalogue and user key ranges.
    for (const QString& sql : std::as_const(statements)) {
        for (const char* value : {"9100001", "10100001", "100000", "5000000"})
            EXPECT_FALSE(sql.contains(QLatin1String(value))) << value << ": " << qPrintable(sql);
    }
    // And the import still found the same type in both files.
    EXPECT_EQ(Long(QStringLiteral("SELECT Count(*) FROM [Types] WHERE [TypeID] >= 9100000")), 2);
}

TEST_F(ImportMergeTest, NotesArriveWithTheirReferencesMovedToLocalRows)
{
    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    EXPECT_EQ(summary.notes, 4);
    EXPECT_EQ(summary.legacyNotes, 1);

    const qint32 n10 = NewId(10, QStringLiteral(" AND [Quantity] = 10"));
    const qint32 n11 = NewId(11);
    const qint32 n12 = NewId(12);
    const qint32 n13 = NewId(13);
    ASSERT_GT(n10, 1);
    const auto col = [](qint32 id, const char* column) {
        return Long(QStringLiteral("SELECT [%1] FROM [My Collection] WHERE [ID] = %2")
                        .arg(QLatin1String(column))
                        .arg(id));
    };
    const auto keyOf = [](const char* table, const char* key, const char* nameColumn, const char* name) {
        return Long(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = '%4'")
                        .arg(QLatin1String(key), QLatin1String(table), QLatin1String(nameColumn),
                             QLatin1String(name)));
    };

    // Swapped keys of collections, dealers, customers and sets.
    EXPECT_EQ(col(n10, "CollectionId"), 2);
    EXPECT_EQ(col(n11, "CollectionId"), 1);
    EXPECT_EQ(col(n10, "DealerId"), 2);
    EXPECT_EQ(col(n10, "SetId"), 2);
    EXPECT_EQ(col(n10, "SetId2"), 1);
    EXPECT_EQ(col(n11, "SetId"), 1);
    EXPECT_EQ(col(n11, "CustomerId"), 1);
    EXPECT_EQ(col(n10, "CustomerId"), keyOf("Customers", "CustomerID", "CustomerName", "Cust Y"));
    EXPECT_NE(col(n10, "CustomerId"), 1);
    // A dealer name known locally under another key; a new dealer keeps its details.
    EXPECT_EQ(col(n11, "DealerId"), 3);
    EXPECT_EQ(col(n12, "DealerId"), keyOf("Dealers", "DealerId", "DealerName", "New Dealer"));
    EXPECT_EQ(Text(QStringLiteral("SELECT [City] FROM [Dealers] WHERE [DealerName] = 'New Dealer'")),
              "Leeds");
    // A reference the other file cannot resolve is dropped, never guessed.
    EXPECT_EQ(col(n13, "DealerId"), 0);
    // The colliding location key and the grading services, merged by name.
    EXPECT_EQ(col(n10, "LocationId"), keyOf("Locations", "LocationId", "LocationName", "Drawer"));
    EXPECT_NE(col(n10, "LocationId"), 1);
    EXPECT_EQ(col(n11, "LocationId"), 1);
    EXPECT_EQ(col(n10, "GradingServiceId"),
              keyOf("GradingServices", "GradingServiceID", "GradingServiceName", "PCGS"));
    EXPECT_EQ(col(n11, "GradingServiceId"), 1);
    EXPECT_EQ(Count(QStringLiteral("GradingServices")), 2);

    // The user type at 9,100,001 with other content gets a fresh key, and its
    // note, variety and price row follow it; the local one is untouched.
    const qint32 theirType = col(n10, "TypeID");
    const qint32 theirVariety = col(n10, "VarietyID");
    EXPECT_GT(theirType, 9100001);
    EXPECT_GT(theirVariety, 10100001);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = %1").arg(theirType)),
              "Their own type");
    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 9100001")),
              "My own type");
    EXPECT_EQ(
        Long(QStringLiteral("SELECT [TypeID] FROM [Varieties] WHERE [VarietyID] = %1").arg(theirVariety)),
        theirType);
    EXPECT_EQ(Long(QStringLiteral("SELECT [TypeID] FROM [Varieties] WHERE [VarietyID] = 10100001")), 9100001);
    EXPECT_EQ(
        Text(QStringLiteral("SELECT [Attachments].[Description] FROM [Attachments] WHERE [ParentItemID] = %1 "
                            "AND [AttachmentType] = 10")
                 .arg(theirType)),
        "Type sheet");

    // Catalogue rows: overwritten by key above the base, left out below it.
    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 100001")),
              "Catalogue description");
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Types] WHERE [TypeID] = 99999")), 0);
    EXPECT_EQ(col(n11, "TypeID"), 100002);
    EXPECT_EQ(Text(QStringLiteral("SELECT [FRNum] FROM [Varieties] WHERE [VarietyID] = 5000001")), " ");
    EXPECT_EQ(Text(QStringLiteral("SELECT [CriswellNum] FROM [Varieties] WHERE [VarietyID] = 5000001")),
              "C-1");
    EXPECT_EQ(Text(QStringLiteral("SELECT [Variety] FROM [Varieties] WHERE [VarietyID] = 5000001")),
              "Catalogue variety");

    // Children of notes whose type arrived in the same import; a child
    // without a parent is left out.
    EXPECT_EQ(
        Long(QStringLiteral("SELECT [ParentItemID] FROM [NotebookItems] WHERE [Description] = 'Bought'")),
        n10);
    EXPECT_EQ(
        Long(QStringLiteral("SELECT [ParentItemID] FROM [NotebookItems] WHERE [Description] = 'Graded'")),
        n11);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [NotebookItems] WHERE [Description] = 'Stray'")), 0);
    EXPECT_EQ(
        Long(QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE [Description] = 'Receipt'")),
        n11);
    EXPECT_EQ(
        Long(QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE [Description] = 'Certificate'")),
        n10);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [NotebookItems] WHERE [Imported] <> 0")), 0);
    EXPECT_EQ(summary.childRowsSkipped, 1);

    // The want-flagged note lands in a Want List made for it.
    const qint32 want = Long(QStringLiteral("SELECT [CollectionID] FROM [Collections] WHERE [Type] = 7777"));
    EXPECT_GT(want, 0);
    EXPECT_EQ(col(n12, "CollectionId"), want);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Name] FROM [Collections] WHERE [CollectionID] = %1").arg(want)),
              "Want List");

    // The legacy table's note joins a collection named after its table; its
    // dealer follows the merge too, and children never attach to it.
    const qint32 legacy =
        Long(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [NationalCity] = 'Legacy City'"));
    EXPECT_EQ(Text(QStringLiteral("SELECT [Name] FROM [Collections] WHERE [CollectionID] = %1")
                       .arg(col(legacy, "CollectionId"))),
              "Old Coins");
    EXPECT_EQ(col(legacy, "DealerId"), 1);
    EXPECT_EQ(
        Long(QStringLiteral("SELECT COUNT(*) FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(legacy)),
        0);

    // A value table both files number 1100 but the user named differently.
    const qint32 theirs = Long(QStringLiteral("SELECT [TableID] FROM [ValueTables] WHERE [Name] = 'Theirs'"));
    EXPECT_GE(theirs, 1101);
    EXPECT_EQ(Text(QStringLiteral("SELECT [TableName] FROM [ValueTables] WHERE [TableID] = 1100")),
              "MDVal~1100");
    EXPECT_EQ(Long(QStringLiteral("SELECT CLng([F]) FROM [MDVal~1100] WHERE [VarietyID] = 10100001")), 5);
    EXPECT_EQ(Long(QStringLiteral("SELECT CLng([F]) FROM [MDVal~%1] WHERE [VarietyID] = %2")
                       .arg(theirs)
                       .arg(theirVariety)),
              7);

    // Saved queries: the read-only one comes over, the action query does not.
    EXPECT_EQ(summary.queriesImported, QStringList{QStringLiteral("Good Query")});
    EXPECT_EQ(summary.queriesSkipped, QStringList{QStringLiteral("Purge Types")});
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [Types]")), 4);

    // The work table is gone; the old local note is untouched.
    EXPECT_FALSE(HasTable(Db(), QStringLiteral("ImportKeyMap")));
    EXPECT_EQ(col(1, "DealerId"), 1);
    EXPECT_EQ(col(1, "CollectionId"), 1);
}

TEST_F(ImportMergeTest, ASavedQueryNestedTooDeepIsNamedAndTheImportGoesOn)
{
    // Written into the other file as a file from elsewhere holds it.
    const QString deep = QStringLiteral("SELECT * FROM [Types] WHERE ") + QString(1000, u'(') +
                         QStringLiteral("[TypeID] > 0") + QString(1000, u')');
    AddToOther({QStringLiteral("INSERT INTO MSysQueryDefs (Name, SQL, Id) VALUES ('Deep Query', '%1', 900)")
                    .arg(deep)});
    const import::ImportSummary summary = Import();
    EXPECT_EQ(summary.queriesImported, QStringList{QStringLiteral("Good Query")});
    EXPECT_EQ(summary.queriesSkipped, QStringList{QStringLiteral("Purge Types")});
    EXPECT_EQ(summary.queriesUnread, QStringList{QStringLiteral("Deep Query (Query is too complex.)")});
    EXPECT_TRUE(summary.Text().contains(QStringLiteral("Deep Query (Query is too complex.)")))
        << qPrintable(summary.Text());
    // The rest came over; the query did not.
    EXPECT_EQ(summary.notes + summary.legacyNotes, 5);
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM MSysQueryDefs WHERE Name = 'Deep Query'")), 0);
}

TEST_F(ImportMergeTest, CollidingUserIdsGoAboveIdsTheOpenFileHandedOutAndDeleted)
{
    // Each counter hands out the id one above the highest key of either
    // file; its record is deleted again, so only the file's mark knows it.
    ASSERT_TRUE(theSession().File().LoadIDSeeds());
    struct Case
    {
        const char* counter;
        qint32 (CCollectionFile::*next)();
        const char* create;
        const char* remove;
        const char* theirs; // the new id of the other file's colliding row
    };
    const Case cases[] = {
        {"Types", &CCollectionFile::NextTypeID,
         "INSERT INTO [Types] (TypeID, Description) VALUES (%1, 'Gone')",
         "DELETE * FROM [Types] WHERE [TypeID] = %1",
         "SELECT [TypeID] FROM [Types] WHERE [Description] = 'Their own type'"},
        {"Varieties", &CCollectionFile::NextVarietyID,
         "INSERT INTO [Varieties] (VarietyID, TypeID, Variety) VALUES (%1, 9100001, 'Gone')",
         "DELETE * FROM [Varieties] WHERE [VarietyID] = %1",
         "SELECT [VarietyID] FROM [Varieties] WHERE [Variety] = 'Their own variety'"},
        {"ValueTables", &CCollectionFile::NextValueTableNumber,
         "INSERT INTO [ValueTables] (TableID, Name, TableName) VALUES (%1, 'Gone', 'MDVal~%1')",
         "DELETE * FROM [ValueTables] WHERE [TableID] = %1",
         "SELECT [TableID] FROM [ValueTables] WHERE [Name] = 'Theirs'"},
    };
    QList<qint32> deleted;
    for (const Case& c : cases) {
        const qint32 id = (theSession().File().*c.next)();
        Exec(QString::fromUtf8(c.create).arg(id));
        Exec(QString::fromUtf8(c.remove).arg(id));
        deleted << id;
    }
    ASSERT_EQ(deleted, (QList<qint32>{9100002, 10100002, 1101}));

    ASSERT_NO_THROW(Import());
    QList<qint32> theirs;
    for (qsizetype i = 0; i < deleted.size(); ++i) {
        const Case& c = cases[i];
        theirs << Long(QString::fromUtf8(c.theirs));
        EXPECT_GT(theirs.last(), deleted.at(i)) << c.counter;
        EXPECT_GE(idmarks::Read(*Db(), QString::fromUtf8(c.counter)), theirs.last()) << c.counter;
    }
    // The imported ids count as handed out: deleted too, with the counters
    // started again, they are not handed out a second time.
    for (qsizetype i = 0; i < deleted.size(); ++i)
        Exec(QString::fromUtf8(cases[i].remove).arg(theirs.at(i)));
    ASSERT_TRUE(theSession().File().LoadIDSeeds());
    for (qsizetype i = 0; i < deleted.size(); ++i)
        EXPECT_GT((theSession().File().*cases[i].next)(), theirs.at(i)) << cases[i].counter;
}

// The open file deleted the notes of the highest ids it handed out: the new
// notes' ids start above them, and the summary counts the notes, not the
// distance between the highest ids.
TEST_F(ImportMergeTest, TheSummaryCountsTheNotesPastIdsHandedOutAndDeleted)
{
    const qint32 top = Long(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"));
    Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [CollectionId], [Quantity]) VALUES (%1, 1, 1)")
             .arg(top + 7));
    Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = %1").arg(top + 7));
    const qint32 notes = Count(QStringLiteral("My Collection"));

    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    EXPECT_EQ(Count(QStringLiteral("My Collection")), notes + 5);
    EXPECT_GT(Long(QStringLiteral("SELECT MIN([ID]) FROM [My Collection] WHERE [ImportOldID] > 0")), top + 7);
    EXPECT_EQ(summary.notes, 4);
    EXPECT_EQ(summary.legacyNotes, 1);
    EXPECT_TRUE(summary.Text().startsWith(QStringLiteral("Notes imported: 5\n")))
        << qPrintable(summary.Text());
}

TEST_F(ImportMergeTest, ASecondImportDoublesTheNotesButNotTheReferenceRows)
{
    ASSERT_NO_THROW(Import());
    const QStringList tables{
        QStringLiteral("Collections"), QStringLiteral("Dealers"),   QStringLiteral("Customers"),
        QStringLiteral("Sets"),        QStringLiteral("Locations"), QStringLiteral("GradingServices"),
        QStringLiteral("Types"),       QStringLiteral("Varieties"), QStringLiteral("ValueTables")};
    QList<qint32> before;
    for (const QString& t : tables)
        before << Count(t);
    const qint32 notes = Count(QStringLiteral("My Collection"));

    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    EXPECT_EQ(Count(QStringLiteral("My Collection")), notes + 5);
    for (qsizetype i = 0; i < tables.size(); ++i)
        EXPECT_EQ(Count(tables.at(i)), before.at(i)) << qPrintable(tables.at(i));
    // The second copies point at the same rows as the first.
    const qint32 again = NewId(10, QStringLiteral(" AND [Quantity] = 10"));
    const qint32 first = Long(QStringLiteral("SELECT MIN([ID]) FROM [My Collection] WHERE [Quantity] = 10"));
    for (const char* column : {"TypeID", "VarietyID", "CustomerId", "LocationId", "CollectionId"}) {
        const QString sql =
            QStringLiteral("SELECT [%1] FROM [My Collection] WHERE [ID] = %2").arg(QLatin1String(column));
        EXPECT_EQ(Long(sql.arg(again)), Long(sql.arg(first))) << column;
    }
    // Only the latest import's notes carry marks.
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ImportOldID] > 0")), 5);
}

TEST_F(ImportMergeTest, AnImportStoppedMidwayLeavesTheOpenFileAsItWas)
{
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());
    struct Case
    {
        const char* stopAt;
        ScriptedProgress::Action action;
    };
    for (const Case& c : {Case{"Importing Table 'NotebookItems'", ScriptedProgress::Action::Throw},
                          Case{"Importing Table 'Types'", ScriptedProgress::Action::Cancel},
                          Case{"", ScriptedProgress::Action::Throw}}) {
        ScriptedProgress progress(QString::fromUtf8(c.stopAt), c.action);
        EXPECT_ANY_THROW(Import(&progress)) << c.stopAt;
        EXPECT_TRUE(progress.m_seen.contains(QString::fromUtf8(c.stopAt)));
        EXPECT_EQ(FileContent(m_path), before) << c.stopAt;
        EXPECT_TRUE(QDir(m_options.imagesFolder).isEmpty());
    }
    // The open file still works and a full import still runs afterwards.
    ASSERT_NO_THROW(Import());
    EXPECT_EQ(Count(QStringLiteral("My Collection")), 6);
}

TEST_F(ImportMergeTest, TheOtherFileIsNeverChanged)
{
    const QByteArray before = FileBytes(m_otherPath);
    ASSERT_NO_THROW(Import());
    EXPECT_EQ(FileBytes(m_otherPath), before);
}

TEST_F(ImportMergeTest, FilesThatAreNotCollectionsAreRefusedWithNothingChanged)
{
    const QStringList before = FileContent(m_path);
    const QString notDb = m_otherDir + QStringLiteral("/notes.txt");
    {
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just text");
    }
    const QString bare = m_otherDir + QStringLiteral("/bare.MDB");
    {
        CDaoDatabase db;
        db.Create(bare, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        db.Close();
    }
    for (const QString& path : {notDb, bare, m_path, m_otherDir + QStringLiteral("/missing.MDB")}) {
        bool failed = false;
        try {
            import::ImportCollectionFile(theSession().File(), path, m_options, nullptr);
        } catch (CDaoException* e) {
            e->Delete();
            failed = true;
        } catch (const std::exception&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << qPrintable(path);
    }
    EXPECT_EQ(FileContent(m_path), before);
}

TEST_F(ImportMergeTest, PicturesComeFromTheOtherFolderUnderTheNewIds)
{
    const QString source = m_otherDir + QStringLiteral("/NoteImages");
    const QByteArray p10 = WritePicture(notepicture::PathIn(source, 10, 1), Qt::red);
    const QByteArray p11 = WritePicture(notepicture::PathIn(source, 11, 2), Qt::blue);
    // A local picture under a name an imported note will get stays as it is.
    const qint32 n11Expected = 3; // local note 1, then the other file's 10, 11 ...
    const QByteArray local =
        WritePicture(notepicture::PathIn(m_options.imagesFolder, n11Expected, 2), Qt::green);

    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    const qint32 n10 = NewId(10, QStringLiteral(" AND [Quantity] = 10"));
    const qint32 n11 = NewId(11);
    ASSERT_EQ(n11, n11Expected);
    EXPECT_EQ(FileBytes(notepicture::PathIn(m_options.imagesFolder, n10, 1)), p10);
    EXPECT_EQ(FileBytes(notepicture::PathIn(m_options.imagesFolder, n11, 2)), local);
    EXPECT_EQ(summary.picturesCopied, 1);
    EXPECT_EQ(summary.picturesSkipped, 1);
    // The other installation's files stay where they were.
    EXPECT_EQ(FileBytes(notepicture::PathIn(source, 11, 2)), p11);
}

TEST_F(ImportMergeTest, PicturesInTheSameFolderFollowAChainOfIds)
{
    // The other installation's pictures were put into the local folder. Its
    // notes 3, 5, 10, 11 ... become 2, 3, 4, 5 ... here: note 5's picture
    // must reach 3 although 3's own file is read there, and nothing may be
    // left under 5 for note 11, which has no picture.
    {
        CDaoDatabase other;
        other.Open(m_otherPath, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        ExecRows(other, {"INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (3, 103, 1)",
                         "INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (5, 105, 1)"});
        other.Close();
    }
    m_options.pictureSourceFolder = m_options.imagesFolder;
    const auto path = [this](qint32 id) { return notepicture::PathIn(m_options.imagesFolder, id, 1); };
    const QByteArray p3 = WritePicture(path(3), Qt::red);
    const QByteArray p5 = WritePicture(path(5), Qt::blue);
    const QByteArray p10 = WritePicture(path(10), Qt::green);
    const QByteArray p1 = WritePicture(path(1), Qt::yellow);
    ASSERT_NO_THROW(Import());
    ASSERT_EQ(NewId(3), 2);
    ASSERT_EQ(NewId(5), 3);
    ASSERT_EQ(NewId(10, QStringLiteral(" AND [Quantity] = 10")), 4);
    ASSERT_EQ(NewId(11), 5);
    EXPECT_EQ(FileBytes(path(2)), p3);
    EXPECT_EQ(FileBytes(path(3)), p5);
    EXPECT_EQ(FileBytes(path(4)), p10);
    EXPECT_FALSE(QFileInfo::exists(path(5)));
    EXPECT_FALSE(QFileInfo::exists(path(10)));
    // The local note's own picture is never touched.
    EXPECT_EQ(FileBytes(path(1)), p1);
}

} // namespace
