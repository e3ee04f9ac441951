// A small collection file for the data-service tests: the three special
// collections plus one more, and helpers to add rows and read values back.
#pragma once

#include "data/context/appcontext.h"
#include "data/statements/services_db.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"
#include "support/fixtures.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace servicestest {

// Collection ids of the fixture, in the order the rows are added.
constexpr qint32 kTrash = 1;
constexpr qint32 kWant = 2;
constexpr qint32 kMine = 3;
constexpr qint32 kOther = 4;

// Each test gets a fresh database in TempHome's data folder plus four collections. SetUp checks
// only that the row with Type 666 got kTrash's id. kWant, kMine and kOther rely on the same
// sequential numbering.
class ServicesDb : public testsupport::TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenFreshDatabase(m_app, home().dataDir(), false, &m_path));
        Exec("INSERT INTO [Collections] ([Name], [Type]) VALUES ('Deleted Items', 666)");
        Exec("INSERT INTO [Collections] ([Name], [Type]) VALUES ('Want List', 7777)");
        Exec("INSERT INTO [Collections] ([Name], [Type]) VALUES ('My Collection', 0)");
        // The doubled apostrophe is SQL quoting, so the stored name contains a single apostrophe.
        Exec("INSERT INTO [Collections] ([Name], [Type]) VALUES ('Farmers'' National Bank notes', 0)");
        ASSERT_EQ(Scalar("SELECT [CollectionID] FROM [Collections] WHERE [Type] = 666"),
                  QString::number(kTrash));
    }

    CDaoDatabase& Db() { return *m_app.File().GetDatabase(); }
    CReferenceLists& Lists() { return m_app.Context().ReferenceLists(); }

    void Exec(const QString& sql) { testsupport::ExecOrAddFailure(Db(), sql); }
    void Exec(const char* sql) { Exec(QString::fromUtf8(sql)); }

    // The first column of every row, as text ("" for null).
    QStringList Column(const QString& sql)
    {
        // Values are collected as they are read. When an exception interrupts the loop, the rows
        // read before it are still returned.
        QStringList values;
        try {
            CDaoRecordset set(&Db());
            // The recordset is opened as a read-only snapshot. A CDaoException from opening or
            // reading is deleted here and becomes a test failure that names the SQL.
            set.Open(dbOpenSnapshot, sql, dbReadOnly);
            for (; !set.IsEOF(); set.MoveNext())
                values.append(services::VarText(set.GetFieldValue(0)));
            set.Close();
        } catch (CDaoException* e) {
            QString message;
            e->GetErrorMessage(message);
            e->Delete();
            ADD_FAILURE() << qPrintable(sql) << ": " << qPrintable(message);
        }
        return values;
    }
    QStringList Column(const char* sql) { return Column(QString::fromUtf8(sql)); }

    // The first value of the first row; "<no row>" when there is none.
    QString Scalar(const QString& sql)
    {
        const QStringList values = Column(sql);
        // When there is no row, the "<no row>" text makes Count's toLongLong yield 0.
        return values.isEmpty() ? QStringLiteral("<no row>") : values.first();
    }
    QString Scalar(const char* sql) { return Scalar(QString::fromUtf8(sql)); }

    qint64 Count(const QString& fromWhere)
    {
        return Scalar(QStringLiteral("SELECT Count(*) FROM ") + fromWhere).toLongLong();
    }
    qint64 Count(const char* fromWhere) { return Count(QString::fromUtf8(fromWhere)); }

    // %1 appears twice, so the type id also serves as DenomWeight. Description becomes "Type
    // <id>'s <b>design</b>", which gives each type a distinct weight and a description with an
    // apostrophe and markup.
    void AddType(qint32 typeId, const QString& country, const QString& denomination)
    {
        Exec(QStringLiteral(
                 "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [DenomWeight]) "
                 "VALUES (%1, %2, %3, %4, %1)")
                 .arg(typeId)
                 .arg(jet::quoteText(country), jet::quoteText(denomination),
                      jet::quoteText(QStringLiteral("Type %1's <b>design</b>").arg(typeId))));
    }

    // Pick and catalogue numbers are built from the id: variety 10100003 gets 'P10100003' and
    // 'C10100003'.
    void AddVariety(qint32 varietyId, qint32 typeId, const QString& frNum = {}, const QString& klNum = {})
    {
        Exec(QStringLiteral(
                 "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [KLNum], [PickNum], [CatNum]) "
                 "VALUES (%1, %2, %3, %4, 'P%1', 'C%1')")
                 .arg(varietyId)
                 .arg(typeId)
                 .arg(jet::quoteText(frNum), jet::quoteText(klNum)));
    }

    // Returns the new note's ID.
    qint32 AddNote(qint32 collectionId, qint32 typeId, qint32 varietyId, qint32 quantity = 1,
                   const QString& grade = {})
    {
        // The new note's ID is read back as Max([ID]) right after the insert.
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([CollectionId], [TypeID], [VarietyID], [Quantity], [Grade]) "
                 "VALUES (%1, %2, %3, %4, %5)")
                 .arg(collectionId)
                 .arg(typeId)
                 .arg(varietyId)
                 .arg(quantity)
                 .arg(jet::quoteText(grade)));
        return Scalar("SELECT Max([ID]) FROM [My Collection]").toInt();
    }

    // m_app owns the opened file, and Db() and Lists() reach through it, so both are usable only
    // after SetUp. m_path receives the database path from OpenFreshDatabase.
    TestSession m_app;
    QString m_path;
};

} // namespace servicestest
