// The notes record set's tests share this fixture: a fresh collection file
// with a fully filled note and a bare one, their type and variety, and three
// sets.
#pragma once

#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "support/collectionfile_access.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

namespace itemssettest {

// Fixed keys written straight into the rows below, so tests can name the type and variety without
// querying.
constexpr qint32 kTypeId = 9100001;
constexpr qint32 kVarietyId = 10100001;
constexpr qint32 kBareTypeId = 9100002;
constexpr qint32 kBareVarietyId = 10100002;
// Both notes belong to this collection.
constexpr qint32 kCollectionId = 4242;

class ItemsSetTest : public testsupport::TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        // The locale is saved before being set to US English so TearDown can restore it; formatted
        // numbers and dates then do not depend on the machine.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Starts from a fresh session before a database is opened in it.
        ResetTheSession();
        const QString path = testsupport::MakeTestDatabase(home().dataDir(), true);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(theSession().File(), path));
        // Borrowed from the session's file; it is not owned here and must not be used after
        // ResetTheSession in TearDown.
        m_db = theSession().File().GetDatabase();

        // A type and variety with a distinct text in every column, and a
        // bare pair that holds almost nothing.
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [YearsPrinted], [Description], [Series Letters], "
                            "[Group], [FaceDesign], "
                            "[BackDesign], [eBayID], [Imprint], [Denomination], [Country], [Keywords], "
                            "[SearchDescriptions], "
                            "[Designer], [TypeWeight]) VALUES (%1, 'T-Years', 'T-Description', "
                            "'T-SeriesLetters', 17, 'T-Face', "
                            "'T-Back', '3412', 'T-Imprint', '$10', 'Côte d''Ivoire', '', 0, 'T-Designer', 5)")
                 .arg(kTypeId));
        // Each text column holds its own value, so a test can tell which column a shown text came
        // from; doubled apostrophes are Jet's escape.
        Exec(QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [Date], [Variety], [QtyPrinted], "
                            "[SerialNumbers], [City], "
                            "[GovtSignatures], [BankSignatures], [Signatures], [Series], [KLNum], [FRNum], "
                            "[CharterNum], [Rarity], "
                            "[Bank], [Printer], [CatNum], [Seal], [Color], [VarietyDenomination], [PickNum], "
                            "[Type], [State], "
                            "[UseGraphic], [TypeID]) VALUES (%1, 'V-Date', 'V-Variety', 'V-Qty', "
                            "'V-Serials', 'V-City', 'V-Govt', "
                            "'V-BankSig', 'V-Sigs', '1934A', '123', '2000-A*', 'V-Charter', 'V-Rarity', "
                            "'Farmers'' Bank', "
                            "'V-Printer', 'V-CatNum', 'Blue', 'V-Color', 'V-VarDenom', 'P-12', 'V-Type', "
                            "'V-State', 'V-Graphic', %2)")
                 .arg(kVarietyId)
                 .arg(kTypeId));
        // The bare pair fills only the required keys and a few texts, for tests of empty fields.
        Exec(QStringLiteral(
                 "INSERT INTO [Types] ([TypeID], [Country], [Denomination]) VALUES (%1, 'Bareland', '')")
                 .arg(kBareTypeId));
        Exec(QStringLiteral(
                 "INSERT INTO [Varieties] ([VarietyID], [Series], [TypeID]) VALUES (%1, '1934', %2)")
                 .arg(kBareVarietyId)
                 .arg(kBareTypeId));
        // Sets are added without NameId; their keys are read back by name below.
        Exec(QStringLiteral("INSERT INTO [Sets] ([Name]) VALUES ('Star Notes')"));
        Exec(QStringLiteral("INSERT INTO [Sets] ([Name]) VALUES ('Fancy Serials')"));
        Exec(QStringLiteral("INSERT INTO [Sets] ([Name]) VALUES ('Errors')"));
        // Order matters: the full note stores these in SetId, SetId2 and SetId3 in this order.
        m_setIds = {SetId("Star Notes"), SetId("Fancy Serials"), SetId("Errors")};

        // Fills every column of the note; -1 is Jet's true, and #m/d/yyyy# are Jet date literals.
        m_fullNote = AddNote(
            QStringLiteral(
                "INSERT INTO [My Collection] ([Defects], [Quantity], [Comments], [Date Purchased], [Current "
                "Value], "
                "[Amount Paid], [Location], [Serial Number], [Grading Service], [Dealer], [Date Sold], [Sold "
                "To], "
                "[Sold For], [Want], [ImportOldID], [Profit], [AskingPrice], [CharterNumber], "
                "[CatalogNumber], [Grade], "
                "[UDF1], [UDF2], [Status], [Signature1], [Signature2], [BarCode], [SerialNumber2], [Sell], "
                "[Show Sell Info], [Show Buy Info], [VarietyID], [TypeID], [GradingServiceId], [SetId], "
                "[SetId2], "
                "[UserValue], [SetId3], [CustomerId], [LocationId], [DealerId], [CollectionId], [ShortDesc], "
                "[NationalCity], [NationalBank], [NationalState]) VALUES ('N-Defects', 3, 'N-Comments', "
                "#3/7/2024#, "
                "1234.5, 10.25, 'N-Location', 'A123', 'N-Grader', 'N-Dealer', #12/31/2025#, 'N-Buyer', "
                "99.99, -1, "
                "555, 89.74, 150, 'N-Charter', 'MC-7', 'VF', 'N-U1', 'N-U2', 'For sale', 'N-Sig1', 'N-Sig2', "
                "'BC-1', 'B456', -1, -1, 0, %1, %2, 11, %3, %4, -1, %5, 21, 31, 41, %6, 'N-Short', "
                "'N-NatCity', "
                "'N-NatBank', 'N-NatState')")
                .arg(kVarietyId)
                .arg(kTypeId)
                .arg(m_setIds[0])
                .arg(m_setIds[1])
                .arg(m_setIds[2])
                .arg(kCollectionId));
        // Only grade, keys and collection are given, so all other columns keep their defaults.
        m_bareNote = AddNote(QStringLiteral("INSERT INTO [My Collection] ([Grade], [VarietyID], [TypeID], "
                                            "[CollectionId]) VALUES ('VF', %1, %2, %3)")
                                 .arg(kBareVarietyId)
                                 .arg(kBareTypeId)
                                 .arg(kCollectionId));
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the session, and so m_db, goes first, then the locale, then the
        // temporary home.
        ResetTheSession();
        QLocale::setDefault(m_savedLocale);
        TempHome::TearDown();
    }

    // A FAIL inside a helper only returns from that helper; wrapping it here makes SetUp stop at
    // the first failed statement.
    void Exec(const QString& sql) { ASSERT_NO_FATAL_FAILURE(ExecChecked(sql)); }
    void ExecChecked(const QString& sql)
    {
        try {
            // With dbFailOnError a failing statement throws CDaoException instead of passing
            // unnoticed.
            m_db->Execute(sql, dbFailOnError);
        } catch (CDaoException* e) {
            QString message;
            e->GetErrorMessage(message);
            // The exception is a heap object the catcher must free with Delete.
            e->Delete();
            FAIL() << qPrintable(message) << "\n" << qPrintable(sql);
        }
    }

    // The value of the first column of the first row (VT_EMPTY when none).
    COleVariant Scalar(const QString& sql)
    {
        // A snapshot recordset reads the result once; it is closed before returning.
        CDaoRecordset rs(m_db);
        rs.Open(dbOpenSnapshot, sql);
        COleVariant value;
        // With no rows the value stays empty and lVal would not be set.
        if (!rs.IsEOF())
            value = rs.GetFieldValue(0);
        rs.Close();
        return value;
    }

    qint32 SetId(const char* name)
    {
        // quoteText makes the name into a Jet text literal.
        return Scalar(QStringLiteral("SELECT [NameId] FROM [Sets] WHERE [Name] = %1")
                          .arg(jet::quoteText(QString::fromUtf8(name))))
            .lVal;
    }

    qint32 AddNote(const QString& insert)
    {
        // Not wrapped like Exec, so after a failed insert this still reads MAX(ID).
        ExecChecked(insert);
        // The new note's ID is the highest one, since no row with a larger ID is added first.
        return Scalar(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]")).lVal;
    }

    // The first column of every row, as a 32-bit int, in the order the query returns.
    QList<qint32> Ids(const QString& sql)
    {
        QList<qint32> ids;
        CDaoRecordset rs(m_db);
        rs.Open(dbOpenSnapshot, sql);
        for (; !rs.IsEOF(); rs.MoveNext())
            ids.append(rs.GetFieldValue(0).lVal);
        rs.Close();
        return ids;
    }

    // Set in SetUp from the session's file; not owned.
    CDaoDatabase* m_db = nullptr;
    qint32 m_fullNote = 0;
    qint32 m_bareNote = 0;
    // Keys of Star Notes, Fancy Serials and Errors, in that order.
    QList<qint32> m_setIds;
    QLocale m_savedLocale;
};

} // namespace itemssettest
