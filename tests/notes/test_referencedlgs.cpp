// The dialogs that add and edit customers, dealers, grading services,
// locations and sets; the reference editor the record sets reach them
// through; and the View By entries built from their rows.
#include "collection/model/referencenodes.h"
#include "data/file/collectionfile.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "display/weblinks.h"
#include "notes/contactdlgs.h"
#include "notes/limitedtextedit.h"
#include "notes/namedlistdlgs.h"
#include "notes/referenceeditor.h"
#include "tests/data/referencefixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using Field = CContactSet::Field;

// Fixture for the dialog tests: it adds only Count to the database helpers of reftest::ReferenceDb
// (Db, Text, Ints, Exec, Messages, m_prompts). The row counts asserted below (4 customers, 3
// dealers, 3 locations, 3 sets before any add) are the starting rows these tests expect.
class ReferenceDialogs : public reftest::ReferenceDb
{
protected:
    // Row count of one table. The name goes into brackets unquoted, so it must be one of the fixed
    // table names the tests pass. value(0) falls back to 0 if Ints returns an empty list.
    qint32 Count(const char* table)
    {
        return Ints(QStringLiteral("SELECT Count(*) FROM [%1]").arg(QLatin1String(table))).value(0);
    }
};

// Each case builds its own dialog through a factory, so one loop runs the same checks on three
// classes through their CContactDlg base.
TEST_F(ReferenceDialogs, AddDialogsStartEmptyWithTheirCaptionsAndButtonsOff)
{
    const struct
    {
        const char* caption;
        // The factory returns a unique_ptr to the base, so each dialog is destroyed at the end of
        // its own iteration.
        std::function<std::unique_ptr<CContactDlg>()> make;
    } kCases[] = {
        {"Add Customer",
         [] {
             // A null CCoinCollObject pointer means there is no record to edit, and the test
             // expects adding mode from it (IsAdding). The cast gives nullptr a type, which
             // settles which constructor it matches.
             return std::make_unique<CCustomerDlg>(theSession().Context(), 176,
                                                   static_cast<CCoinCollObject*>(nullptr));
         }},
        {"Add Dealer",
         [] {
             return std::make_unique<CDealerDlg>(theSession().Context(), 174,
                                                 static_cast<CCoinCollObject*>(nullptr));
         }},
        {"Grading Service Properties",
         [] {
             // Unlike the other two, the grading service dialog opened for adding still has the
             // caption "Grading Service Properties".
             return std::make_unique<CGradingServiceDlg>(theSession().Context(), 184,
                                                         static_cast<CCoinCollObject*>(nullptr));
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.caption);
        auto dialog = c.make();
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(c.caption));
        EXPECT_TRUE(dialog->IsAdding());
        // At the start every box is empty, so OK, Go and both Send buttons must all be off.
        EXPECT_FALSE(dialog->GetOkButton()->isEnabled());
        EXPECT_FALSE(dialog->GetGoButton()->isEnabled());
        EXPECT_FALSE(dialog->GetSendButton(1)->isEnabled());
        EXPECT_FALSE(dialog->GetSendButton(2)->isEnabled());
        // keyClicks sends real key events, so the name box's change handling runs. One character
        // is enough to turn OK on.
        QTest::keyClicks(dialog->GetLineEdit(CContactSet::Name), QStringLiteral("N"));
        EXPECT_TRUE(dialog->GetOkButton()->isEnabled());
        // Clearing the name turns OK off again, so OK follows whether the name is empty.
        dialog->GetLineEdit(CContactSet::Name)->clear();
        EXPECT_FALSE(dialog->GetOkButton()->isEnabled());
        // Each button follows its own box. A web site turns Go on and the second e-mail turns Send
        // 2 on, while Send 1 stays off because Email1 is still empty.
        dialog->SetBoxText(CContactSet::WebSite, QStringLiteral("x.org"));
        dialog->SetBoxText(CContactSet::Email2, QStringLiteral("a@b.org"));
        EXPECT_TRUE(dialog->GetGoButton()->isEnabled());
        EXPECT_FALSE(dialog->GetSendButton(1)->isEnabled());
        EXPECT_TRUE(dialog->GetSendButton(2)->isEnabled());
        // Rejecting closes the dialog without OK, so the loop adds no rows.
        dialog->reject();
    }
}

// 49 characters where the form limits a box; the names of customers and
// grading services and every comments box take more.
TEST_F(ReferenceDialogs, BoxesTakeTheirLimits)
{
    // Fifty characters is one more than the 49 that limited boxes take. A limited box shows it as
    // 49, and a box that takes more keeps all 50.
    const QString fifty(50, QLatin1Char('x'));
    const struct
    {
        const char* label;
        std::function<std::unique_ptr<CContactDlg>()> make;
        Field field;
        // The length GetBoxText reports after the fifty key presses.
        int accepted;
    } kCases[] = {
        {"customer city",
         [] {
             return std::make_unique<CCustomerDlg>(theSession().Context(), 176,
                                                   static_cast<CCoinCollObject*>(nullptr));
         },
         CContactSet::City, 49},
        {"customer name",
         [] {
             return std::make_unique<CCustomerDlg>(theSession().Context(), 176,
                                                   static_cast<CCoinCollObject*>(nullptr));
         },
         CContactSet::Name, 50},
        {"customer company",
         [] {
             return std::make_unique<CCustomerDlg>(theSession().Context(), 176,
                                                   static_cast<CCoinCollObject*>(nullptr));
         },
         CContactSet::Company, 50},
        {"customer address",
         [] {
             return std::make_unique<CCustomerDlg>(theSession().Context(), 176,
                                                   static_cast<CCoinCollObject*>(nullptr));
         },
         CContactSet::Address, 49},
        {"customer comments",
         [] {
             return std::make_unique<CCustomerDlg>(theSession().Context(), 176,
                                                   static_cast<CCoinCollObject*>(nullptr));
         },
         CContactSet::Notes, 50},
        {"dealer name",
         [] {
             return std::make_unique<CDealerDlg>(theSession().Context(), 174,
                                                 static_cast<CCoinCollObject*>(nullptr));
         },
         CContactSet::Name, 49},
        {"dealer e-mail",
         [] {
             return std::make_unique<CDealerDlg>(theSession().Context(), 174,
                                                 static_cast<CCoinCollObject*>(nullptr));
         },
         CContactSet::Email1, 49},
        {"service name",
         [] {
             return std::make_unique<CGradingServiceDlg>(theSession().Context(), 184,
                                                         static_cast<CCoinCollObject*>(nullptr));
         },
         CContactSet::Name, 50},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        auto dialog = c.make();
        // GetLineEdit is null for a box that is not a line edit, such as the customer comments
        // box, so the keys go to its text edit instead.
        if (QLineEdit* edit = dialog->GetLineEdit(c.field))
            QTest::keyClicks(edit, fifty);
        else
            QTest::keyClicks(dialog->GetTextEdit(c.field), fifty);
        // For example, typing 50 x's into the customer city leaves 49, while the customer name
        // keeps 50.
        EXPECT_EQ(dialog->GetBoxText(c.field).size(), c.accepted);
        dialog->reject();
    }
}

TEST_F(ReferenceDialogs, EditingTheCommentsWritesTheNotesOnly)
{
    CCustomersSet customers(theSession().Context(), Db());
    // OpenByID(1) places the set on customer 1, so the dialog opened on the set edits that row.
    ASSERT_TRUE(customers.OpenByID(1));
    // The five other fields are joined with '|' using the database's & operator. One string
    // comparison after OK then shows that none of them was rewritten.
    const QString before =
        Text(QStringLiteral("SELECT [CustomerName] & '|' & [CompanyName] & '|' & [Email] & '|' & "
                            "[WebSite] & '|' & [Region] FROM [Customers] WHERE [CustomerID] = 1"));
    {
        // The block ends the dialog's life before the table is read back.
        CCustomerDlg dialog(theSession().Context(), 175, &customers);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Customer Properties"));
        EXPECT_EQ(dialog.GetBoxText(CContactSet::Name), QStringLiteral("O'Brien"));
        EXPECT_EQ(dialog.GetBoxText(CContactSet::Region), QStringLiteral("IL"));
        // The ampersand and angle brackets must be stored exactly as typed (checked just below),
        // not escaped or turned into formatting.
        dialog.SetBoxText(CContactSet::Notes, QStringLiteral("Pays late & <b>often</b>"));
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Text(QStringLiteral("SELECT [Notes] FROM [Customers] WHERE [CustomerID] = 1")),
              QStringLiteral("Pays late & <b>often</b>"));
    EXPECT_EQ(
        Text(QStringLiteral("SELECT [CustomerName] & '|' & [CompanyName] & '|' & [Email] & '|' & [WebSite] & "
                            "'|' & [Region] FROM [Customers] WHERE [CustomerID] = 1")),
        before);
    // After OK the set is still on customer 1, and the count of 4 shows the edit updated the row
    // instead of adding one.
    EXPECT_EQ(customers.GetID(), 1);
    EXPECT_EQ(Count("Customers"), 4);
}

TEST_F(ReferenceDialogs, DealerBoxesShowRegionAndPostalCodeFromTheTreeNode)
{
    // The node carries only an id and a name, so the region and postal code the dialog shows come
    // from dealer 1's row.
    CDealer node(1, QStringLiteral("Joe's Notes"));
    CDealerDlg dialog(theSession().Context(), 167, &node);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dealer Properties"));
    EXPECT_EQ(dialog.GetBoxText(CContactSet::Region), QStringLiteral("DE"));
    EXPECT_EQ(dialog.GetBoxText(CContactSet::PostalCode), QStringLiteral("19901"));
    // The changed postal code must reach row 1 through OK.
    dialog.SetBoxText(CContactSet::PostalCode, QStringLiteral("19902"));
    dialog.OnOK();
    EXPECT_EQ(Text(QStringLiteral("SELECT [PostalCode] FROM [Dealers] WHERE [DealerId] = 1")),
              QStringLiteral("19902"));
}

// A folder node's record: the dialog's own set opens on it and OK writes it;
// a node whose record is gone is reported and OK writes nothing.
TEST_F(ReferenceDialogs, TreeNodesEditTheirRecordOrReportItGone)
{
    // Each opens the dialog on the node of that key, types the name when the
    // record is there, presses OK and answers whether the record was missing.
    using Edit = std::function<bool(qint32 key, const QString& name)>;
    // Used for the named-list dialogs. It types only when the record exists, presses OK either
    // way, and returns IsRecordMissing so the caller can tell which path ran.
    const auto named = [](auto& dialog, const QString& name) {
        if (!dialog.IsRecordMissing())
            dialog.GetNameEdit()->setText(name);
        dialog.OnOK();
        return dialog.IsRecordMissing();
    };
    // The same steps for the contact dialogs, which are named through SetBoxText instead of a name
    // edit.
    const auto contact = [](CContactDlg& dialog, const QString& name) {
        if (!dialog.IsRecordMissing())
            dialog.SetBoxText(CContactSet::Name, name);
        dialog.OnOK();
        return dialog.IsRecordMissing();
    };
    // Each case names its table and its key and name columns, which make the query that reads a
    // name back, together with the call that edits through a node of that kind.
    const struct
    {
        const char* table;
        const char* keyColumn;
        const char* nameColumn;
        Edit edit;
    } kCases[] = {
        {"Sets", "NameId", "Name",
         [&](qint32 key, const QString& name) {
             CSet node(key, QStringLiteral("node"));
             CSetDlg dialog(theSession().Context(), 180, &node);
             return named(dialog, name);
         }},
        {"Locations", "LocationId", "LocationName",
         [&](qint32 key, const QString& name) {
             CLocation node(key, QStringLiteral("node"));
             CLocationDlg dialog(theSession().Context(), 183, &node);
             return named(dialog, name);
         }},
        {"Customers", "CustomerID", "CustomerName",
         [&](qint32 key, const QString& name) {
             CCustomer node(key, QStringLiteral("node"));
             CCustomerDlg dialog(theSession().Context(), 175, &node);
             return contact(dialog, name);
         }},
        {"Dealers", "DealerId", "DealerName",
         [&](qint32 key, const QString& name) {
             CDealer node(key, QStringLiteral("node"));
             CDealerDlg dialog(theSession().Context(), 167, &node);
             return contact(dialog, name);
         }},
        {"GradingServices", "GradingServiceID", "GradingServiceName",
         [&](qint32 key, const QString& name) {
             CGradingService node(key, QStringLiteral("node"));
             CGradingServiceDlg dialog(theSession().Context(), 185, &node);
             return contact(dialog, name);
         }},
    };
    // Each table gets the same two passes: key 2, which has a row, and key 42, which has none.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.table);
        const qint32 before = Count(c.table);
        // The three-argument arg fills %1 to %3 and leaves %4 for the key. For Sets this gives
        // "SELECT [Name] FROM [Sets] WHERE [NameId] = %4", which .arg(2) then completes.
        const QString nameOf =
            QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = %4")
                .arg(QLatin1String(c.nameColumn), QLatin1String(c.table), QLatin1String(c.keyColumn));
        // Key 2 exists, so the record is not missing and OK writes the new name to that row.
        EXPECT_FALSE(c.edit(2, QStringLiteral("Renamed")));
        EXPECT_EQ(Text(nameOf.arg(2)), QStringLiteral("Renamed"));
        // The answer is queued before the key-42 pass so the missing-record report is met with
        // this exact text.
        m_prompts.AnswerMessage(IDOK,
                                QStringLiteral("This record no longer exists; it may have been deleted. "
                                               "Nothing will be saved."));
        EXPECT_TRUE(c.edit(42, QStringLiteral("Ghost")));
        // With the record gone, OK adds no row, so the table keeps its count and key 42 still
        // reads back empty.
        EXPECT_EQ(Count(c.table), before);
        EXPECT_EQ(Text(nameOf.arg(42)), QString());
    }
}

// A record deleted meanwhile: the user is told, and OK writes nothing, not
// even a new row in its place.
TEST_F(ReferenceDialogs, ARecordGoneIsReportedAndNothingIsWritten)
{
    CDealersSet dealers(theSession().Context(), Db());
    // The set is placed on dealer 3 first, and the row is then deleted underneath it.
    ASSERT_TRUE(dealers.FindByID(3));
    Exec(QStringLiteral("DELETE FROM [Dealers] WHERE [DealerId] = 3"));
    // The answer is queued before the dialog is built, since IsRecordMissing already holds right
    // after construction.
    m_prompts.AnswerMessage(IDOK,
                            QStringLiteral("This record no longer exists; it may have been deleted. Nothing "
                                           "will be saved."));
    CDealerDlg dialog(theSession().Context(), 167, &dealers);
    EXPECT_TRUE(dialog.IsRecordMissing());
    // With the record gone OK is greyed. Calling OnOK anyway must not accept or re-create the row,
    // so only 2 dealers remain.
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Count("Dealers"), 2);

    // A location node whose key has no row. A name typed afterwards still adds nothing, and
    // Locations stays at 3.
    CLocation gone(42, QStringLiteral("Nowhere"));
    m_prompts.AnswerMessage(IDOK,
                            QStringLiteral("This record no longer exists; it may have been deleted. Nothing "
                                           "will be saved."));
    CLocationDlg location(theSession().Context(), 183, &gone);
    EXPECT_TRUE(location.IsRecordMissing());
    location.GetNameEdit()->setText(QStringLiteral("Filled in anyway"));
    location.OnOK();
    EXPECT_EQ(Count("Locations"), 3);
}

TEST_F(ReferenceDialogs, GoAndSendOpenOnlySafeAddresses)
{
    QList<QUrl> opened;
    // While the opener object lives, links go to this lambda, which records each URL and reports
    // it opened, so the test can count and inspect them.
    weblinks::ScopedUrlOpener opener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    CCustomerDlg dialog(theSession().Context(), 176, static_cast<CCoinCollObject*>(nullptr));
    // An address with no scheme is opened as http, as the first recorded URL shows.
    dialog.SetBoxText(CContactSet::WebSite, QStringLiteral("www.x.org"));
    dialog.GetGoButton()->click();
    // A javascript: address is refused with the queued message and never reaches the opener. That
    // is why three URLs are recorded, not four.
    dialog.SetBoxText(CContactSet::WebSite, QStringLiteral("javascript:alert(1)"));
    m_prompts.AnswerMessage(IDOK,
                            QStringLiteral("Only web addresses that start with http:// or https:// can be "
                                           "opened."));
    dialog.GetGoButton()->click();
    // The '?' and '=' stay part of the address and are encoded as %3F and %3D. The mailto URL
    // therefore has no query part and carries no extra header fields.
    dialog.SetBoxText(CContactSet::Email1, QStringLiteral("a@b.org?attach=x"));
    dialog.GetSendButton(1)->click();
    dialog.SetBoxText(CContactSet::Email2, QStringLiteral("help@b.org"));
    dialog.GetSendButton(2)->click();
    // Three opens: the web site, the first e-mail and the second e-mail.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(0), QUrl(QStringLiteral("http://www.x.org")));
    EXPECT_EQ(opened.at(1).scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.at(1).toString(QUrl::FullyEncoded), QStringLiteral("mailto:a@b.org%3Fattach%3Dx"));
    EXPECT_FALSE(opened.at(1).hasQuery());
    EXPECT_EQ(opened.at(2).toString(), QStringLiteral("mailto:help@b.org"));
    dialog.reject();
}

// The database refuses a name longer than its column; the dialog stays
// open with the input, and nothing is added.
TEST_F(ReferenceDialogs, ATooLongNameIsReportedWithTheDialogOpen)
{
    CCustomerDlg dialog(theSession().Context(), 176, static_cast<CCoinCollObject*>(nullptr));
    // SetBoxText puts all 300 characters in, unlike the key presses above that a box's limit cuts
    // short. The name is only refused when it is written.
    dialog.SetBoxText(CContactSet::Name, QString(300, QLatin1Char('n')));
    // An answer with no text meets whatever message comes. Messages() then shows exactly one was
    // shown.
    m_prompts.AnswerMessage(IDOK);
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Messages().size(), 1);
    // The refused name stays in the box at full length, so the user can shorten it and press OK
    // again.
    EXPECT_EQ(dialog.GetBoxText(CContactSet::Name).size(), 300);
    EXPECT_EQ(Count("Customers"), 4);
    dialog.reject();
}

TEST_F(ReferenceDialogs, NamedListDialogsTakeFiftyCharactersAndAddRows)
{
    const struct
    {
        const char* label;
        std::function<std::unique_ptr<CNamedListDlg>()> make;
        const char* caption;
        const char* table;
    } kCases[] = {
        {"location",
         [] {
             return std::make_unique<CLocationDlg>(theSession().Context(), 182,
                                                   static_cast<CCoinCollObject*>(nullptr));
         },
         "Add Location", "Locations"},
        {"set",
         [] {
             return std::make_unique<CSetDlg>(theSession().Context(), 179,
                                              static_cast<CCoinCollObject*>(nullptr));
         },
         "Add Set", "Sets"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const qint32 before = Count(c.table);
        auto dialog = c.make();
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(c.caption));
        // 51 characters is one over the 50 the dialog checks when OK is pressed. The refusal must
        // neither accept nor add a row.
        dialog->GetNameEdit()->setText(QString(51, QLatin1Char('L')));
        m_prompts.AnswerMessage(IDOK, QStringLiteral("Enter no more than 50 characters."));
        dialog->OnOK();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(Count(c.table), before);
        // Exactly 50 characters passes. The comments go in through the limited text edit.
        dialog->GetNameEdit()->setText(QString(50, QLatin1Char('L')));
        dialog->GetCommentsEdit()->SetText(QStringLiteral("it's here"));
        dialog->OnOK();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(Count(c.table), before + 1);
        // After OK the dialog's record set is on the new row, whose key is above the three rows
        // already there.
        EXPECT_GT(dialog->GetRecordSet()->GetID(), 3);
        EXPECT_EQ(dialog->GetRecordSet()->m_strDescription, QStringLiteral("it's here"));
    }
}

// A name of nothing or of blanks would list as an empty entry: OK stays
// greyed, and OK pressed anyway (Enter) writes no row.
TEST_F(ReferenceDialogs, AnEmptyOrBlankNameAddsNoRecord)
{
    const struct
    {
        const char* label;
        std::function<std::unique_ptr<CReferenceDlg>()> make;
        // The name-edit accessor differs between CNamedListDlg and CContactDlg, so each case casts
        // the base to its own class to reach the name box.
        std::function<QLineEdit*(CReferenceDlg&)> name;
        const char* table;
    } kCases[] = {
        {"location",
         [] {
             return std::make_unique<CLocationDlg>(theSession().Context(), 182,
                                                   static_cast<CCoinCollObject*>(nullptr));
         },
         [](CReferenceDlg& d) { return static_cast<CNamedListDlg&>(d).GetNameEdit(); }, "Locations"},
        {"set",
         [] {
             return std::make_unique<CSetDlg>(theSession().Context(), 179,
                                              static_cast<CCoinCollObject*>(nullptr));
         },
         [](CReferenceDlg& d) { return static_cast<CNamedListDlg&>(d).GetNameEdit(); }, "Sets"},
        {"dealer",
         [] {
             return std::make_unique<CDealerDlg>(theSession().Context(), 174,
                                                 static_cast<CCoinCollObject*>(nullptr));
         },
         [](CReferenceDlg& d) { return static_cast<CContactDlg&>(d).GetLineEdit(CContactSet::Name); },
         "Dealers"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const qint32 before = Count(c.table);
        auto dialog = c.make();
        QLineEdit* pName = c.name(*dialog);
        // OnOK is called even while OK is greyed, as pressing Enter would, and it must not accept.
        EXPECT_FALSE(dialog->GetOkButton()->isEnabled());
        dialog->OnOK();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // Three spaces still leave OK off, so a name of blanks counts as empty. The Return key and
        // OnOK that follow add no row either.
        QTest::keyClicks(pName, QStringLiteral("   "));
        EXPECT_FALSE(dialog->GetOkButton()->isEnabled());
        QTest::keyClick(pName, Qt::Key_Return);
        dialog->OnOK();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(Count(c.table), before);
        // The box now holds "   Box". Having non-blank text turns OK on, and one row is added.
        QTest::keyClicks(pName, QStringLiteral("Box"));
        EXPECT_TRUE(dialog->GetOkButton()->isEnabled());
        dialog->OnOK();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(Count(c.table), before + 1);
    }
}

TEST_F(ReferenceDialogs, LocationPropertiesEditsInPlace)
{
    // FindByID(1) places the set on the location "Bank's Safe" with comments "Box 12", which the
    // dialog shows.
    CLocationsSet locations(theSession().Context(), Db());
    ASSERT_TRUE(locations.FindByID(1));
    CLocationDlg dialog(theSession().Context(), 183, &locations);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Location Properties"));
    EXPECT_EQ(dialog.GetNameEdit()->text(), QStringLiteral("Bank's Safe"));
    EXPECT_EQ(dialog.GetCommentsEdit()->Text(), QStringLiteral("Box 12"));
    // Only the comments change. OK writes them to row 1, and the count of 3 shows no row was
    // added.
    dialog.GetCommentsEdit()->SetText(QStringLiteral("Box 13"));
    dialog.OnOK();
    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Locations] WHERE [LocationId] = 1")),
              QStringLiteral("Box 13"));
    EXPECT_EQ(Count("Locations"), 3);
}

// The Add commands: each dialog's new row, copied out for the list.
TEST_F(ReferenceDialogs, AddCommandsCopyTheNewRecordOut)
{
    const struct
    {
        ReferenceTable kind;
        const char* table;
    } kCases[] = {
        {ReferenceTable::Customers, "Customers"},
        {ReferenceTable::Dealers, "Dealers"},
        {ReferenceTable::GradingServices, "GradingServices"},
        {ReferenceTable::Locations, "Locations"},
        {ReferenceTable::Sets, "Sets"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.table);
        const qint32 before = Count(c.table);
        // AddReferenceRecord shows the dialog modally and returns only when it closes. This
        // zero-delay timer runs inside that modal loop, fills whichever kind of dialog is active
        // and clicks OK.
        QTimer::singleShot(0, [] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            if (auto* contact = qobject_cast<CContactDlg*>(modal)) {
                contact->SetBoxText(CContactSet::Name, QStringLiteral("Added's"));
                contact->SetBoxText(CContactSet::Notes, QStringLiteral("note"));
                contact->GetOkButton()->click();
            } else if (auto* named = qobject_cast<CNamedListDlg*>(modal)) {
                named->GetNameEdit()->setText(QStringLiteral("Added's"));
                named->GetOkButton()->click();
            }
        });
        // The returned record holds the new row's name and a positive id, but is no longer open,
        // so it is a copy and not a live set.
        std::unique_ptr<CDisplayRecord> added = AddReferenceRecord(theSession().Context(), c.kind, nullptr);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetDisplayName(), QStringLiteral("Added's"));
        EXPECT_GT(added->GetID(), 0);
        EXPECT_FALSE(added->IsOpen());
        EXPECT_EQ(Count(c.table), before + 1);
        // Only contact records carry Notes. For locations and sets only the name is checked.
        if (auto* contact = dynamic_cast<CContactSet*>(added.get())) {
            EXPECT_EQ(contact->Text(CContactSet::Notes), QStringLiteral("note"));
        }
    }
    // Cancel adds nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(AddReferenceRecord(theSession().Context(), ReferenceTable::Sets, nullptr), nullptr);
    EXPECT_EQ(Count("Sets"), 4);
}

// Two sessions keep two collection files: the add commands and
// a folder node's dialog write to the file of the context they are given.
TEST_F(ReferenceDialogs, DialogsWriteToTheirContextsCollection)
{
    // A second session with its own fresh collection file under a separate directory of the data
    // dir.
    TestSession other;
    const QString otherDir = home().dataDir() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(otherDir));
    ASSERT_NO_FATAL_FAILURE(testsupport::OpenFreshDatabase(other, otherDir, false));
    // Counts rows in the second session's file, while Count still reads the fixture's file.
    const auto otherCount = [&other](const char* table) {
        return testsupport::IntColumn(*other.File().GetDatabase(),
                                      QStringLiteral("SELECT Count(*) FROM [%1]").arg(QLatin1String(table)))
            .value(0);
    };
    // Names whichever dialog is active and clicks OK through the CReferenceDlg base, which both
    // dialog kinds share.
    const auto nameAndOk = [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (auto* contact = qobject_cast<CContactDlg*>(modal))
            contact->SetBoxText(CContactSet::Name, QStringLiteral("Elsewhere"));
        else if (auto* named = qobject_cast<CNamedListDlg*>(modal))
            named->GetNameEdit()->setText(QStringLiteral("Elsewhere"));
        qobject_cast<CReferenceDlg*>(modal)->GetOkButton()->click();
    };
    const struct
    {
        ReferenceTable kind;
        const char* table;
    } kCases[] = {
        {ReferenceTable::Customers, "Customers"},
        {ReferenceTable::Dealers, "Dealers"},
        {ReferenceTable::GradingServices, "GradingServices"},
        {ReferenceTable::Locations, "Locations"},
        {ReferenceTable::Sets, "Sets"},
    };
    // Sets is the last case, so after the loop this holds the id of the set added to the other
    // file.
    qint32 setId = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.table);
        const qint32 here = Count(c.table);
        const qint32 there = otherCount(c.table);
        QTimer::singleShot(0, nameAndOk);
        const std::unique_ptr<CDisplayRecord> added = AddReferenceRecord(other.Context(), c.kind, nullptr);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(otherCount(c.table), there + 1);
        // The fixture's own file must be left unchanged by an add made under the other context.
        EXPECT_EQ(Count(c.table), here);
        setId = added->GetID();
    }

    // The node of the set just added exists only in the other file.
    CSet node(setId, QStringLiteral("node"));
    // The dialog must read the name "Elsewhere" from the other file. Renaming it shows the write
    // also goes there.
    QTimer::singleShot(0, [] {
        auto* named = qobject_cast<CNamedListDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->GetNameEdit()->text(), QStringLiteral("Elsewhere"));
        named->GetNameEdit()->setText(QStringLiteral("Renamed"));
        named->GetOkButton()->click();
    });
    // EditReferenceNode returns true when OK was clicked, and the rename is read back from the
    // other file.
    EXPECT_TRUE(EditReferenceNode(other.Context(), &node, nullptr));
    EXPECT_EQ(
        testsupport::QueryText(*other.File().GetDatabase(),
                               QStringLiteral("SELECT [Name] FROM [Sets] WHERE [NameId] = %1").arg(setId)),
        QStringLiteral("Renamed"));
}

TEST_F(ReferenceDialogs, ReferenceEditorOpensTheRecordsOwnDialog)
{
    CSetsSet sets(theSession().Context(), Db());
    ASSERT_TRUE(sets.FindByID(1));
    QString caption;
    // The title is copied out while the dialog is up, so the caption can be checked after it
    // closes.
    QTimer::singleShot(0, [&caption] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        caption = modal->windowTitle();
        auto* named = qobject_cast<CNamedListDlg*>(modal);
        ASSERT_NE(named, nullptr);
        named->GetNameEdit()->setText(QStringLiteral("Star Notes!"));
        named->GetOkButton()->click();
    });
    CReferenceEditor editor(theSession().Context());
    // The editor is registered with the session so EditRecord reaches it. It is removed
    // afterwards, so the session keeps no pointer to this local editor once it is destroyed.
    theSession().Run().SetReferenceEditor(&editor);
    sets.EditRecord();
    theSession().Run().SetReferenceEditor(nullptr);
    EXPECT_EQ(caption, QStringLiteral("Set Properties"));
    EXPECT_EQ(Text(QStringLiteral("SELECT [Name] FROM [Sets] WHERE [NameId] = 1")),
              QStringLiteral("Star Notes!"));
}

// The View By page's entries made from the rows of the lists.
TEST_F(ReferenceDialogs, ViewByNodesFromRows)
{
    // Each View By entry is built from a set placed on one row and takes that row's id and name,
    // including names with % and an apostrophe.
    CDealersSet dealers(theSession().Context(), Db());
    ASSERT_TRUE(dealers.FindByID(2));
    const CDealer dealer(dealers);
    EXPECT_EQ(dealer.GetID(), 2);
    EXPECT_EQ(dealer.GetName(), QStringLiteral("50% Off"));
    CCustomersSet customers(theSession().Context(), Db());
    ASSERT_TRUE(customers.OpenByID(1));
    EXPECT_EQ(CCustomer(customers).GetName(), QStringLiteral("O'Brien"));
    CGradingServicesSet services(theSession().Context(), Db());
    ASSERT_TRUE(services.FindByID(1));
    EXPECT_EQ(CGradingService(services).GetID(), 1);
    CLocationsSet locations(theSession().Context(), Db());
    ASSERT_TRUE(locations.FindByID(3));
    EXPECT_EQ(CLocation(locations).GetName(), QStringLiteral("Attic"));
    CSetsSet sets(theSession().Context(), Db());
    ASSERT_TRUE(sets.FindByID(1));
    EXPECT_EQ(CSet(sets).GetName(), QStringLiteral("Star Notes"));
}

} // namespace
