// The pages of the reference lists' records: customers, dealers and grading
// services, locations and sets, each with its own attachments.
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "display/referencepage.h"
#include "tests/data/referencefixture.h"

#include <functional>
#include <memory>

namespace {

using namespace reftest;

using MakeContact = std::function<std::unique_ptr<CContactSet>(CDaoDatabase*)>;
// Each factory takes the database, so every test builds a fresh set on the fixture's own Db();
// only the concrete contact type differs.
const MakeContact kCustomers = [](CDaoDatabase* db) {
    return std::make_unique<CCustomersSet>(theSession().Context(), db);
};
const MakeContact kDealers = [](CDaoDatabase* db) {
    return std::make_unique<CDealersSet>(theSession().Context(), db);
};
const MakeContact kGradingServices = [](CDaoDatabase* db) {
    return std::make_unique<CGradingServicesSet>(theSession().Context(), db);
};

// Named-list counterpart of the contact factories: a label for SCOPED_TRACE and a maker for one
// kind of list.
struct Kind
{
    const char* label;
    std::function<std::unique_ptr<CNamedListSet>(CDaoDatabase*)> make;
};

const Kind kLocations{"locations", [](CDaoDatabase* db) {
                          return std::make_unique<CLocationsSet>(theSession().Context(), db);
                      }};
const Kind kSets{"sets",
                 [](CDaoDatabase* db) { return std::make_unique<CSetsSet>(theSession().Context(), db); }};

// Builds the page in the default look and returns the HTML straight from BuildHtmlPage, with no
// view involved.
QString ContactPage(CContactSet& contact)
{
    return CContactPage(contact, PageLook()).BuildHtmlPage();
}

// Same as ContactPage, for locations and sets.
QString NamedPage(CNamedListSet& named)
{
    return CNamedListPage(named, PageLook()).BuildHtmlPage();
}

// An empty subclass of the reference fixture, which only gives the contact tests their own suite
// name.
class ContactPages : public ReferenceDb
{
};

class NamedListPages : public ReferenceDb
{
};

// Keeps only the last HTML shown and does not count calls.
class ShownPage : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override { page = html; }
    QString page;
};

// Customer 3 carries markup in its name and in another field. The exact header shows the title
// escaped and the charset declared, and no raw tag from either value survives anywhere on the
// page.
TEST_F(ContactPages, PageEscapesEveryValueAndTheTitle)
{
    CCustomersSet customers(theSession().Context(), Db());
    ASSERT_TRUE(customers.OpenByID(3));
    ShownPage view;
    CContactPage(customers, PageLook()).GetHtmlPage(&view);
    EXPECT_TRUE(view.page.startsWith(QStringLiteral(
        "<HTML><head><meta http-equiv=\"content-type\" content=\"text/html;charset=iso-8859-1\">"
        "<title>&lt;b&gt;Bold&lt;/b&gt;</title></head><BODY>")));
    EXPECT_FALSE(view.page.contains(QStringLiteral("<b>Bold</b>")));
    EXPECT_FALSE(view.page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(view.page.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt;")));
    EXPECT_TRUE(view.page.endsWith(QStringLiteral("</BODY></HTML>")));
}

TEST_F(ContactPages, PageListsOnlyTheRecordsOwnKindOfAttachments)
{
    const struct
    {
        const char* label;
        std::function<std::unique_ptr<CContactSet>(CDaoDatabase*)> make;
        // Heading of the attachments block; the grading service's heading is longer than the
        // others.
        const char* title;
        const char* ownAttachment;
        // Whether a <br> directly follows the header table: the customer's page has none, while
        // the dealer's and grading service's pages do.
        bool breakAfterHeader;
    } kCases[] = {
        {"customer", kCustomers, "Attachments", "Invoice &lt;1&gt;", false},
        {"dealer", kDealers, "Attachments", "dealer list", true},
        {"grading service", kGradingServices, "Related links and Attachments", "certificate", true},
    };
    // Every attachment description in the fixture, across all kinds. Each page must show exactly
    // the one that belongs to its own kind and none of the rest.
    const char* kAll[] = {"note file", "Invoice &lt;1&gt;", "dealer list",
                          "set scan",  "safe photo",        "certificate"};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        auto set = c.make(Db());
        ASSERT_TRUE(set->OpenByID(1));
        const QString page = ContactPage(*set);
        EXPECT_TRUE(page.contains(QStringLiteral("<b>%1</b>").arg(QLatin1String(c.title))));
        for (const char* description : kAll)
            EXPECT_EQ(page.contains(QLatin1String(description)), qstrcmp(description, c.ownAttachment) == 0)
                << description;
        // section takes the text between the first and second "</table></p>"; if that marker is
        // absent the result is empty, and startsWith gives false.
        const QString afterHeader = page.section(QStringLiteral("</table></p>"), 1, 1);
        EXPECT_EQ(afterHeader.startsWith(QStringLiteral("<br>")), c.breakAfterHeader);
        // The record has notes: a "Notes" block.
        EXPECT_TRUE(page.contains(QStringLiteral("<b>Notes</b>")));
    }
}

TEST_F(ContactPages, PageRowsLinksAndTheNotesBlock)
{
    CCustomersSet customers(theSession().Context(), Db());
    ASSERT_TRUE(customers.OpenByID(1));
    const QString page = ContactPage(customers);
    // Captions in their order, e-mail links with mailto:, the web site opening in a new window.
    qsizetype at = 0;
    for (const char* caption :
         {"Customer Name", "Company", "Contact Name", "Contact Title", "Email Address 1", "Email Address 2",
          "Address", "City", "State/Province", "Country", "ZIP/Postal Code", "Phone", "Fax", "Web Site"}) {
        const qsizetype next = page.indexOf(QLatin1String(caption), at);
        EXPECT_GT(next, at) << caption;
        at = next;
    }
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"mailto:ob@example.org\"")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("href=\"http://www.obrien.example\" target=\"_blank\">www.obrien.example</a>")));
    // The apostrophe may be written escaped or raw and either passes, but the ampersand must be
    // written as &amp;.
    EXPECT_TRUE(page.contains(QStringLiteral("O&#39;Brien &amp; Sons")) ||
                page.contains(QStringLiteral("O'Brien &amp; Sons")));

    // Without notes and attachments: no notes block, no attachments table.
    CCustomersSet plain(theSession().Context(), Db());
    // Customer 4 has neither notes nor attachments, so nothing after its header table starts with
    // a break.
    ASSERT_TRUE(plain.OpenByID(4));
    const QString short_ = ContactPage(plain);
    EXPECT_FALSE(short_.contains(QStringLiteral("<b>Notes</b>")));
    EXPECT_FALSE(short_.contains(QStringLiteral("Attachments")));
    EXPECT_FALSE(short_.section(QStringLiteral("</table></p>"), 1, 1).startsWith(QStringLiteral("<br>")));
    CDealersSet dealer(theSession().Context(), Db());
    ASSERT_TRUE(dealer.FindByID(3));
    const QString dealerPage = ContactPage(dealer);
    // Dealer 3's header table is followed by a break and then the attachments table with
    // cellpadding="1".
    EXPECT_TRUE(dealerPage.contains(QStringLiteral("</table></p><br><TABLE cellpadding=\"1\"")));
}

// Only web addresses become links; an e-mail address cannot add fields to
// the message it opens.
TEST_F(ContactPages, PageLinksOnlyWebAddressesAndEncodesMailRecipients)
{
    // Dealer 8 stores a script address as its web site, a recipient with a query part, and a
    // recipient that already starts with mailto: and carries a fragment.
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName], [WebSite], [SalesEmail], "
                        "[TechSupportEmail]) VALUES (8, 'Tricky', 'javascript:alert(1)', 'a@b.org?attach=x', "
                        "'mailto:c@d.org#x')"));
    CDealersSet dealer(theSession().Context(), Db());
    ASSERT_TRUE(dealer.FindByID(8));
    const QString page = ContactPage(dealer);
    // The script address still appears as text, but it never becomes an href.
    EXPECT_FALSE(page.contains(QStringLiteral("href=\"javascript")));
    EXPECT_TRUE(page.contains(QStringLiteral("javascript:alert(1)")));
    // In the link, '?' is percent-encoded to %3F so it cannot start a query; the visible text
    // stays as stored.
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"mailto:a@b.org%3Fattach=x\">a@b.org?attach=x</a>")));
    // The stored mailto: prefix is not repeated in the link, and '#' becomes %23.
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"mailto:c@d.org%23x\">")));

    CDealersSet joe(theSession().Context(), Db());
    ASSERT_TRUE(joe.FindByID(1));
    // An https address keeps its scheme and opens in a new window.
    EXPECT_TRUE(ContactPage(joe).contains(QStringLiteral("href=\"https://joe.example\" target=\"_blank\"")));
}

TEST_F(NamedListPages, PagesListTheirOwnAttachmentsAndTheDescription)
{
    // Same fixture-wide attachment list as in the contact test; each named-list page must show
    // only its own entry.
    const char* kAll[] = {"note file", "Invoice &lt;1&gt;", "dealer list",
                          "set scan",  "safe photo",        "certificate"};
    const struct
    {
        const Kind* kind;
        const char* title;
        const char* own;
        const char* description;
    } kCases[] = {
        {&kLocations, "Related links and Attachments", "safe photo", "Box 12"},
        {&kSets, "Attachments", "set scan", "Z run"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind->label);
        auto set = c.kind->make(Db());
        ASSERT_TRUE(set->FindByID(1));
        const QString page = NamedPage(*set);
        EXPECT_TRUE(page.startsWith(QStringLiteral("<HTML><head>")));
        EXPECT_TRUE(page.contains(QStringLiteral("<b>%1</b>").arg(QLatin1String(c.title))));
        for (const char* description : kAll)
            EXPECT_EQ(page.contains(QLatin1String(description)), qstrcmp(description, c.own) == 0)
                << description;
        EXPECT_TRUE(page.contains(QStringLiteral("<b>Description</b>")));
        EXPECT_TRUE(page.contains(QLatin1String(c.description)));
        EXPECT_TRUE(page.endsWith(QStringLiteral("</BODY></HTML>")));
    }
    // No description, no attachments: neither block.
    CSetsSet free(theSession().Context(), Db());
    // Set 3 has no description and no attachments, so neither heading appears; the check is strict
    // enough that the bare words must be absent too.
    ASSERT_TRUE(free.FindByID(3));
    const QString page = NamedPage(free);
    EXPECT_FALSE(page.contains(QStringLiteral("Description")));
    EXPECT_FALSE(page.contains(QStringLiteral("Attachments")));

    // Markup in a name or a description is shown, never run.
    Exec(QStringLiteral("INSERT INTO [Locations] ([LocationId], [LocationName], [Description]) "
                        "VALUES (7, '<i>Box</i>', '<script>x</script>')"));
    CLocationsSet marked(theSession().Context(), Db());
    ASSERT_TRUE(marked.FindByID(7));
    const QString escaped = NamedPage(marked);
    EXPECT_TRUE(escaped.contains(QStringLiteral("<title>&lt;i&gt;Box&lt;/i&gt;</title>")));
    EXPECT_FALSE(escaped.contains(QStringLiteral("<i>Box")));
    EXPECT_FALSE(escaped.contains(QStringLiteral("<script>")));
}

} // namespace
