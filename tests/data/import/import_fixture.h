// Two collection files built in test code: the open one (theSession()) and
// another one to import, with the cases the import must hold: swapped keys,
// names under other keys, a colliding user type, children of notes whose
// type arrives with them, a want-flagged note, a legacy collection table and
// a saved action query.
#pragma once

#include "data/import/collectionimport.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoquerydef.h"
#include "res/defaults.h"
#include "support/fixtures.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/tools/sqlitequery.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>

namespace importtest {

// Runs the statements one by one, in the order given, through ExecOrFail. The order matters: a
// later statement may need a table or row made by an earlier one, such as the rows of
// [MDVal~1100], which need the SELECT INTO before them.
inline void ExecRows(CDaoDatabase& db, std::initializer_list<const char*> rows)
{
    for (const char* sql : rows)
        testsupport::ExecOrFail(db, QString::fromUtf8(sql));
}

// The rows of the open file before anything is imported.
inline void FillLocal(CDaoDatabase& db)
{
    // Three collections, one of them Type 666, and one note (ID 1) in Alpha with dealer 1. The
    // user type 9100001 has a variety and a row in its own value table [MDVal~1100], which is
    // copied empty from [ValueTemplate] before its row is inserted.
    ExecRows(
        db,
        {
            "INSERT INTO [Collections] (CollectionID, Name, Type) VALUES (1, 'Alpha', 0)",
            "INSERT INTO [Collections] (CollectionID, Name, Type) VALUES (2, 'Beta', 0)",
            "INSERT INTO [Collections] (CollectionID, Name, Type) VALUES (3, 'Deleted Items', 666)",
            "INSERT INTO [Dealers] (DealerId, DealerName) VALUES (1, 'Dealer A')",
            "INSERT INTO [Dealers] (DealerId, DealerName) VALUES (2, 'Dealer B')",
            "INSERT INTO [Dealers] (DealerId, DealerName) VALUES (3, 'Shared Dealer')",
            "INSERT INTO [Customers] (CustomerID, CustomerName) VALUES (1, 'Cust X')",
            "INSERT INTO [Sets] (NameId, Name) VALUES (1, 'Set One')",
            "INSERT INTO [Sets] (NameId, Name) VALUES (2, 'Set Two')",
            "INSERT INTO [Locations] (LocationId, LocationName) VALUES (1, 'Safe')",
            "INSERT INTO [GradingServices] (GradingServiceID, GradingServiceName) VALUES (1, 'PMG')",
            "INSERT INTO [Types] (TypeID, Description, Country) VALUES (100001, 'Local description', 'USA')",
            "INSERT INTO [Types] (TypeID, Description, Country) VALUES (9100001, 'My own type', 'USA')",
            "INSERT INTO [Varieties] (VarietyID, TypeID, FRNum, CriswellNum, Variety) VALUES (5000001, "
            "100001, 'FR1', 'C-1', 'Local variety')",
            "INSERT INTO [Varieties] (VarietyID, TypeID, Variety) VALUES (10100001, 9100001, 'My own "
            "variety')",
            "INSERT INTO [ValueTables] (TableID, Name, TableName) VALUES (1100, 'Mine', 'MDVal~1100')",
            "SELECT * INTO [MDVal~1100] FROM [ValueTemplate]",
            "INSERT INTO [MDVal~1100] (VarietyID, TypeID, F) VALUES (10100001, 9100001, 5)",
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId, TypeID, VarietyID) VALUES "
            "(1, 1, 1, 1, 100001, 5000001)",
        });
}

// The other file's rows.
inline void FillOther(CDaoDatabase& db)
{
    // Keys here are crossed against FillLocal. Collection 1 is Beta here but Alpha locally, and
    // dealers 1 and 2 are swapped the same way. 'Shared Dealer' is key 7 here but 3 locally, and
    // type 9100001 and value table 1100 take keys the open file already uses. Note 13 names dealer
    // 42, which has no row, and notebook item 3 hangs under note 99, which does not exist.
    ExecRows(
        db,
        {
            "INSERT INTO [Collections] (CollectionID, Name, Type) VALUES (1, 'Beta', 0)",
            "INSERT INTO [Collections] (CollectionID, Name, Type) VALUES (2, 'Alpha', 0)",
            "INSERT INTO [Collections] (CollectionID, Name, Type) VALUES (5, 'Gam*ma', 0)",
            "INSERT INTO [Collections] (CollectionID, Name, Type) VALUES (6, 'Want List', 7777)",
            "INSERT INTO [Dealers] (DealerId, DealerName) VALUES (1, 'Dealer B')",
            "INSERT INTO [Dealers] (DealerId, DealerName) VALUES (2, 'Dealer A')",
            "INSERT INTO [Dealers] (DealerId, DealerName) VALUES (7, 'Shared Dealer')",
            "INSERT INTO [Dealers] (DealerId, DealerName, City) VALUES (8, 'New Dealer', 'Leeds')",
            "INSERT INTO [Customers] (CustomerID, CustomerName) VALUES (1, 'Cust Y')",
            "INSERT INTO [Customers] (CustomerID, CustomerName) VALUES (2, 'Cust X')",
            "INSERT INTO [Sets] (NameId, Name) VALUES (1, 'Set Two')",
            "INSERT INTO [Sets] (NameId, Name) VALUES (2, 'Set One')",
            "INSERT INTO [Locations] (LocationId, LocationName) VALUES (1, 'Drawer')",
            "INSERT INTO [Locations] (LocationId, LocationName) VALUES (2, 'Safe')",
            "INSERT INTO [GradingServices] (GradingServiceID, GradingServiceName) VALUES (1, 'PCGS')",
            "INSERT INTO [GradingServices] (GradingServiceID, GradingServiceName) VALUES (2, 'PMG')",
            "INSERT INTO [Types] (TypeID, Description, Country) VALUES (100001, 'Catalogue description', "
            "'USA')",
            "INSERT INTO [Types] (TypeID, Description, Country) VALUES (100002, 'New catalogue type', 'USA')",
            "INSERT INTO [Types] (TypeID, Description, Country) VALUES (99999, 'Below the base', 'USA')",
            "INSERT INTO [Types] (TypeID, Description, Country) VALUES (9100001, 'Their own type', 'USA')",
            "INSERT INTO [Varieties] (VarietyID, TypeID, FRNum, CriswellNum, Variety) VALUES (5000001, "
            "100001, '', 'C-other', 'Catalogue variety')",
            "INSERT INTO [Varieties] (VarietyID, TypeID, FRNum, Variety) VALUES (5000002, 100002, 'FR2', "
            "'New variety')",
            "INSERT INTO [Varieties] (VarietyID, TypeID, Variety) VALUES (10100001, 9100001, 'Their own "
            "variety')",
            "INSERT INTO [ValueTables] (TableID, Name, TableName) VALUES (1100, 'Theirs', 'MDVal~1100')",
            "SELECT * INTO [MDVal~1100] FROM [ValueTemplate]",
            "INSERT INTO [MDVal~1100] (VarietyID, TypeID, F) VALUES (10100001, 9100001, 7)",
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId, CustomerId, SetId, SetId2, "
            "SetId3, LocationId, GradingServiceId, TypeID, VarietyID) VALUES (10, 10, 1, 1, 1, 1, 2, 0, 1, "
            "1, 9100001, 10100001)",
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId, CustomerId, SetId, "
            "LocationId, GradingServiceId, TypeID, VarietyID) VALUES (11, 11, 2, 7, 2, 2, 2, 2, 100002, "
            "5000002)",
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, Want, DealerId, TypeID, VarietyID) "
            "VALUES (12, 12, 5, -1, 8, 100001, 5000001)",
            "INSERT INTO [My Collection] (ID, Quantity, CollectionId, DealerId, TypeID, VarietyID) VALUES "
            "(13, 13, 2, 42, 100001, 5000001)",
            "INSERT INTO [NotebookItems] (ItemID, ParentItemID, Description, Cost) VALUES (1, 10, 'Bought', "
            "5)",
            "INSERT INTO [NotebookItems] (ItemID, ParentItemID, Description) VALUES (2, 11, 'Graded')",
            "INSERT INTO [NotebookItems] (ItemID, ParentItemID, Description) VALUES (3, 99, 'Stray')",
            "INSERT INTO [Attachments] (ItemID, Description, ParentItemID, Path, AttachmentType) VALUES (1, "
            "'Receipt', 11, 'r.pdf', 0)",
            "INSERT INTO [Attachments] (ItemID, Description, ParentItemID, Path, AttachmentType) VALUES (2, "
            "'Certificate', 10, 'c.pdf', 0)",
            "INSERT INTO [Attachments] (ItemID, Description, ParentItemID, Path, AttachmentType) VALUES (3, "
            "'Type sheet', 9100001, 't.pdf', 10)",
            "SELECT * INTO [Old Coins] FROM [CollectionTemplate]",
            "INSERT INTO [Old Coins] (ID, Quantity, NationalCity, DealerId, TypeID, VarietyID, CollectionId) "
            "VALUES (10, 7, 'Legacy City', 2, 100001, 5000001, 1)",
        });
    // Two saved queries, a plain SELECT and a DELETE of every type, each stored as its own query
    // definition on the other file.
    for (const auto& [name, sql] : {std::pair{"Good Query", "SELECT * FROM [Types] WHERE [Country] = 'USA'"},
                                    std::pair{"Purge Types", "DELETE * FROM [Types]"}}) {
        // A fresh definition for each pair: it is created, appended to the file's saved queries,
        // then closed.
        CDaoQueryDef query(&db);
        query.Create(QString::fromUtf8(name), QString::fromUtf8(sql));
        query.Append();
        query.Close();
    }
}

// Writes a one-colour picture and answers its bytes.
inline QByteArray WritePicture(const QString& path, const QColor& colour)
{
    // Makes the parent folder first, so the save can reach a nested path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    // These are EXPECT_ rather than ASSERT_, because gtest's ASSERT_ macros return from the
    // function and so only work in void functions. A failed save or open is recorded, and the
    // function returns what could be read, possibly empty.
    EXPECT_TRUE(image.save(path, "JPG")) << qPrintable(path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Answers the bytes of the file as saved, that is the encoded JPEG and not the raw pixels, so
    // they can be compared with a copy of the file made elsewhere.
    return file.readAll();
}

// An empty array both for a file that cannot be opened and for an empty file; callers cannot tell
// the two apart.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything a file holds: its schema and every row of every table.
inline QStringList FileContent(const QString& path)
{
    QStringList content;
    // Answers an empty list when the file cannot be opened read-only.
    toolstest::Db db = toolstest::OpenReadOnly(path);
    if (!db)
        return content;
    const QStringList tables = toolstest::Column(
        db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    // The schema comes first, one line per object, such as "table Dealers CREATE TABLE ...",
    // ordered by type and then name. A change to any definition therefore changes the list even
    // when no row changed.
    content << toolstest::Column(db.get(),
                                 QStringLiteral("SELECT type || ' ' || name || ' ' || IFNULL(sql, '') "
                                                "FROM sqlite_master ORDER BY type, name"));
    for (const QString& table : tables) {
        QString quoted = table;
        // Doubles any double quote in the name so it stays inside the quoted identifier below.
        quoted.replace(u'"', QStringLiteral("\"\""));
        // Each row becomes "table: cell|cell|...", in rowid order. For example a dealer row (1,
        // 'Dealer A', NULL) becomes "Dealers: 1|Dealer A|<null>", so a NULL stays distinct from an
        // empty text.
        for (const QVariantList& row :
             toolstest::Rows(db.get(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted))) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            content << table + QStringLiteral(": ") + cells.join(u'|');
        }
    }
    return content;
}

// A progress that stops the import at a given step, by answering false or
// by throwing (a fault between two tables).
class ScriptedProgress : public import::IImportProgress
{
public:
    // Go never stops the import. Cancel makes Step answer false at the chosen status, and Throw
    // raises std::runtime_error there.
    enum class Action { Go, Cancel, Throw };
    ScriptedProgress(QString stopAt = QString(), Action action = Action::Go)
        : m_stopAt(std::move(stopAt)), m_action(action)
    {
    }
    // Records every status before deciding, so m_seen also holds the one it stopped at. Only an
    // exact match stops: with stopAt "X" and Cancel, Step answers true for every other status and
    // false at "X".
    bool Step(const QString& status) override
    {
        m_seen << status;
        if (status != m_stopAt || m_action == Action::Go)
            return true;
        if (m_action == Action::Throw)
            throw std::runtime_error("injected fault");
        return false;
    }
    // Public, so a test can check which steps were reached and in what order.
    QStringList m_seen;

private:
    QString m_stopAt;
    Action m_action;
};

// theSession() over a fresh local file filled as above, and the other file
// beside it (OTHER.MDB) with its pictures folder.
class ImportTest : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first, because FillLocal writes through Db().
        AppDatabaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(FillLocal(*Db()));
        m_otherDir = home().home() + QStringLiteral("/other");
        // The other file is made without starter rows, as OTHER.MDB in its own folder under home,
        // with the same default password as the open one. It is filled and closed here, so Import
        // later opens it from a closed file.
        m_otherPath = testsupport::MakeTestDatabase(
            m_otherDir, false, QString::fromLatin1(kDefaultDatabasePassword), QStringLiteral("OTHER.MDB"));
        // An empty path means the file could not be made, and SetUp stops here.
        ASSERT_FALSE(m_otherPath.isEmpty());
        CDaoDatabase other;
        other.Open(m_otherPath, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        ASSERT_NO_FATAL_FAILURE(FillOther(other));
        other.Close();
        // Pictures the import brings along go into their own folder under home, made before any
        // test runs.
        m_options.imagesFolder = home().home() + QStringLiteral("/images");
        QDir().mkpath(m_options.imagesFolder);
    }

    // Rows added to the other file before it is imported.
    void AddToOther(const QStringList& rows)
    {
        // Opens and closes the other file on each call. It has to be called before Import to
        // affect what is imported.
        CDaoDatabase other;
        other.Open(m_otherPath, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        for (const QString& sql : rows)
            testsupport::ExecOrFail(other, sql);
        other.Close();
    }

    import::ImportSummary Import(import::IImportProgress* progress = nullptr) {
        // Reads m_otherPath at call time, so a test that points it elsewhere, such as at a link,
        // imports that path. progress may be null.
        return import::ImportCollectionFile(theSession().File(), m_otherPath, m_options, progress);
} static qint32 Long(const QString& sql)
{
    // -1 when the query yields no value, which keeps "no answer" apart from a real count of 0.
    return testsupport::QueryLong(*Db(), sql).value_or(-1);
}
static QString Text(const QString& sql)
{
    return testsupport::QueryText(*Db(), sql);
}
// The new id of the note the other file had as oldId (the latest import).
static qint32 NewId(qint32 oldId, const QString& extra = QString())
{
    // MAX picks the newest row, since each import of the same note adds another row with the same
    // ImportOldID. extra is appended as it stands, so it needs its own leading space: NewId(12, "
    // AND [Want] = -1") asks "... = 12 AND [Want] = -1".
    return Long(QStringLiteral("SELECT MAX([ID]) FROM [My Collection] WHERE [ImportOldID] = %1%2")
                    .arg(oldId)
                    .arg(extra));
}
static qint32 Count(const QString& table)
{
    // The brackets let names with spaces, such as "My Collection", be counted.
    return Long(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table));
}

// The folder of the other file, kept apart from m_otherPath so folder state can still be compared
// after a test repoints the path.
QString m_otherDir;
QString m_otherPath;
import::ImportOptions m_options;
}; // namespace importtest

} // namespace importtest
