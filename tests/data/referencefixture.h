// A collection file for the reference-list tests: customers, dealers,
// grading services, locations and sets whose names carry an apostrophe, a
// "%" and markup, notes that refer to most of them (one only from the trash
// can), and attachments of several kinds under the same parent number.
// Database errors are shown as message boxes, and every question is
// scripted; an answer left unused fails the test.
#pragma once

#include "platform/dao/dao.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testsession.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace reftest {

// Matches the CollectionID of the 'Deleted Items' row, so note 4 counts as in the trash can.
constexpr qint32 kTrash = 99;

class ReferenceDb : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up before the reporter and rows, since they need its
        // session and database.
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        // Database errors go to AfxMessageBox and so reach the scripted prompts, where an
        // unscripted box fails the test; the old reporter is kept for TearDown.
        m_previousReporter =
            SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
        testsupport::FailOnUnscripted(m_prompts);
        // Set before the rows, so the file already knows collection 99 as its trash can.
        theSession().File().SetTrashCanID(kTrash);
        // Each row has a fixed key; customer 4, dealer 3, grading service 2, locations 2 and 3 and
        // set 3 are used by no note, set 2 only by the trashed note, and locations 2 and 3 differ
        // in name only by case.
        const char* rows[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'My Collection', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (99, 'Deleted Items', 666)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (1, 'United States', '$1 <b>Ace''s</b>', 'Silver Certificate <i>O''Hara</i>')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (10, 1, '1934')",
            // Customers: 1 apostrophe, 2 percent, 3 markup, 4 referred to by nobody.
            "INSERT INTO [Customers] ([CustomerID], [CustomerName], [CompanyName], [Email], [Email2], "
            "[WebSite], [Address], [City], [Region], [PostalCode], [Country], [ContactName], [ContactTitle], "
            "[Phone], [Fax], [Notes]) VALUES (1, 'O''Brien', 'O''Brien & Sons', 'ob@example.org', "
            "'sales@example.org', 'www.obrien.example', '1 Main St', 'Springfield', 'IL', '62701', 'USA', "
            "'Pat', 'Owner', '555-0100', '555-0101', 'Pays on time')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (2, '100% Notes')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName], [Notes]) VALUES (3, '<b>Bold</b>', "
            "'<script>x</script>')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (4, 'nobody')",
            "INSERT INTO [Dealers] ([DealerId], [DealerName], [SalesEmail], [TechSupportEmail], [WebSite], "
            "[Address], [City], [Region], [PostalCode], [Country], [ContactName], [ContactTitle], [Phone], "
            "[Fax], [Notes]) VALUES (1, 'Joe''s Notes', 'sales@joe.example', 'help@joe.example', "
            "'https://joe.example', '2 Elm St', 'Dover', 'DE', '19901', 'USA', 'Joe', 'Boss', '555-0200', "
            "'555-0201', 'Fair prices')",
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (2, '50% Off')",
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (3, 'Quiet Dealer')",
            "INSERT INTO [GradingServices] ([GradingServiceID], [GradingServiceName], [WebSite], "
            "[SalesEmail], [TechSupportEmail], [Region], [PostalCode], [Notes]) VALUES (1, 'PMG', "
            "'pmg.example', 'a@pmg.example', 'b@pmg.example', 'FL', '33101', 'Slow in summer')",
            "INSERT INTO [GradingServices] ([GradingServiceID], [GradingServiceName]) VALUES (2, 'Unused')",
            "INSERT INTO [Locations] ([LocationId], [LocationName], [Description]) "
            "VALUES (1, 'Bank''s Safe', 'Box 12')",
            "INSERT INTO [Locations] ([LocationId], [LocationName], [Description]) VALUES (2, 'attic', '')",
            "INSERT INTO [Locations] ([LocationId], [LocationName], [Description]) VALUES (3, 'Attic', 'b')",
            "INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (1, 'Star Notes', 'Z run')",
            "INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (2, 'Trash Only', 'a run')",
            "INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (3, 'Free Set', '')",
            // Notes: 1 customer 1, dealer 1 (twice), grading 1, location 1, set 1 in the third column.
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[CustomerId], [DealerId], [GradingServiceId], [LocationId], [SetId], [SetId3]) "
            "VALUES (1, 1, 10, 1, 1, 1, 1, 1, 1, 0, 1)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[CustomerId], [DealerId], [SetId], [SetId2]) VALUES (2, 1, 10, 1, 1, 2, 1, 1, 1)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[CustomerId], [DealerId], [SetId]) VALUES (3, 1, 10, 1, 1, 3, 2, 0)",
            // In the trash can: still refers to set 2 and dealer 2.
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[DealerId], [SetId]) VALUES (4, 1, 10, 99, 1, 2, 2)",
            // Attachments under the number 1 for every kind, in description order b, a.
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('note file', 1, '/tmp/note.pdf', 0, '')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('Invoice <1>', 1, '/tmp/cust 1.pdf', 1, 'paid & filed')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('dealer list', 1, 'https://joe.example/list?a=1&b=2', 2, '')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('set scan', 1, '/tmp/set.png', 3, '')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('safe photo', 1, '/tmp/safe.jpg', 4, '')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('certificate', 1, '/tmp/pmg.pdf', 5, '')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('another note file', 1, '/tmp/note2.pdf', 0, 'second')",
        };
        // The fixture stops at the first failing row.
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    }

    void TearDown() override
    {
        // The reporter is restored before the base TearDown closes the database.
        SetDaoErrorReporter(m_previousReporter);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0) << "scripted answers left unused";
        AppDatabaseTest::TearDown();
    }

    // Static, since they need only the database from Db().
    static QList<qint32> Ints(const QString& sql) { return testsupport::IntColumn(*Db(), sql); }
    static QString Text(const QString& sql) { return testsupport::QueryText(*Db(), sql); }
    // Texts of the questions the scripted prompts were asked.
    QStringList Messages() const { return testsupport::MessageTexts(m_prompts); }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
};

} // namespace reftest
