/*
 * Checks how search words stored in query form become plain text, how auction, sale and
 * marketplace search addresses are built, and how they are opened. Built addresses are compared
 * byte for byte in encoded form. They are then parsed back with QUrlQuery to show that any text
 * lands only in its own query value or path segment. The Open functions are tested through a
 * ScopedUrlOpener that records each address instead of launching a browser. The opener in effect
 * is the scoped one installed last, and destroying it brings back the one before.
 */
#include "display/weblinks.h"

#include <QList>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <string>

namespace {

// The fully percent-encoded form, so expectations pin the exact escaping, such as %20 for a space
// and %2B for a plus.
std::string Encoded(const QUrl& url)
{
    return url.toEncoded().toStdString();
}

std::string Text(const QString& text)
{
    return text.toStdString();
}

// FullyDecoded gives back the original text, so a value that went in holding '&', '=' or '#' must
// come out equal for the comparisons below to pass.
QString Decoded(const QUrl& url, const char* key)
{
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

TEST(SearchWords, ReadsTheRecordsQueryForm)
{
    struct Case
    {
        const char* queryWords;
        const char* plain;
    };
    // A '+' stands for a space and "%2B" for a literal plus. A lone '%' with no hex digits after
    // it stays as it is. Trace: "star +1934" becomes "star  1934", with two spaces, because the
    // '+' turns into a second space.
    const Case cases[] = {
        {"Fr+2000-A star +1934", "Fr 2000-A star  1934"},       {"red seal %2B1500", "red seal +1500"},
        {"%22Big Head%22 %2B(10,20)", "\"Big Head\" +(10,20)"}, {"100% silk", "100% silk"},
        {"C\xc3\xb4te d'Ivoire", "C\xc3\xb4te d'Ivoire"},       {"", ""},
    };
    // Streaming the input names the failing case in the report.
    for (const Case& c : cases)
        EXPECT_EQ(Text(weblinks::PlainSearchWords(QString::fromUtf8(c.queryWords))), c.plain) << c.queryWords;
}

TEST(AuctionAddresses, ListingSearchKeepsKeyOrderAndEncodesTheWords)
{
    // The words arrive in query form, so "%2B1500" becomes a literal plus, re-encoded as %2B. The
    // same words fill both nkw and _nkw, and the keys keep the order they were added in.
    const QUrl url = weblinks::ListingSearchUrl(QStringLiteral("red seal %2B1500"), QStringLiteral("3412"));
    EXPECT_EQ(Encoded(url), "https://www.ebay.com/sch/i.html?nkw=red%20seal%20%2B1500&_from=R40"
                            "&_nkw=red%20seal%20%2B1500&_sacat=3412");
}

TEST(AuctionAddresses, CurrentAndCompletedSearch)
{
    // With false, current listings are searched. The words are first turned into plain text, so
    // "+1934" gives two spaces and then "%20%201934". The category 3412 becomes a path segment
    // under /dsc/.
    EXPECT_EQ(Encoded(weblinks::AuctionSearchUrl(QStringLiteral("3412"),
                                                 QStringLiteral("Fr+2000-A star +1934"), false)),
              "https://www.ebay.com/dsc/3412/i.html?LH_TitleDesc=1&_armrs=1&_from=R10&_ipg=&_sop=1"
              "&_nkw=Fr%202000-A%20star%20%201934");
    // With true, the only change is LH_Complete=1, appended as the last key.
    EXPECT_EQ(Encoded(weblinks::AuctionSearchUrl(QStringLiteral("3412"), QStringLiteral("x"), true)),
              "https://www.ebay.com/dsc/3412/i.html?LH_TitleDesc=1&_armrs=1&_from=R10&_ipg=&_sop=1"
              "&_nkw=x&LH_Complete=1");
}

// Text from the database must stay one value: no new keys, no fragment, no
// other path.
TEST(AuctionAddresses, HostileTextStaysInsideItsValue)
{
    struct Case
    {
        const char* words;
        const char* category;
    };
    // Each case puts query separators, quotes, angle brackets, a "..", a '/' or a '#' into the
    // words or the category.
    const Case cases[] = {
        {"A&B=1 #2", "3412"},
        {"\"Big\" 'Head' <b>", "34/../12"},
        {"C\xc3\xb4te d'Ivoire", "a b#c"},
        {"x&_sacat=999", "?q=1"},
    };
    for (const Case& c : cases) {
        const QString words = QString::fromUtf8(c.words);
        const QString category = QString::fromUtf8(c.category);
        // All three builders get the same two texts.
        for (const QUrl& url :
             {weblinks::ListingSearchUrl(words, category), weblinks::AuctionSearchUrl(category, words, true),
              weblinks::SaleSearchUrl(words, category, true)}) {
            SCOPED_TRACE(Encoded(url));
            ASSERT_TRUE(url.isValid());
            EXPECT_FALSE(url.hasFragment());
            EXPECT_TRUE(url.host().endsWith(QLatin1String("ebay.com")));
            const std::string encoded = Encoded(url);
            // None of these characters may appear raw in the encoded address.
            EXPECT_EQ(encoded.find_first_of("\"' <>"), std::string::npos);
            const QUrlQuery query(url);
            const auto items = query.queryItems();
            // Every key is one of the fixed ones: nothing was added.
            for (const auto& item : items) {
                // Static, so the list is built once for all iterations. The "x&_sacat=999" case
                // uses a key that is in this list, so it is caught by the value round-trips below
                // instead.
                static const QStringList known{QStringLiteral("nkw"),
                                               QStringLiteral("_from"),
                                               QStringLiteral("_nkw"),
                                               QStringLiteral("_sacat"),
                                               QStringLiteral("LH_TitleDesc"),
                                               QStringLiteral("_armrs"),
                                               QStringLiteral("_ipg"),
                                               QStringLiteral("_sop"),
                                               QStringLiteral("LH_Complete"),
                                               QStringLiteral("satitle"),
                                               QStringLiteral("sosortproperty"),
                                               QStringLiteral("ht"),
                                               QStringLiteral("from"),
                                               QStringLiteral("catref"),
                                               QStringLiteral("sacategory"),
                                               QStringLiteral("BasicSearch")};
                EXPECT_TRUE(known.contains(item.first)) << item.first.toStdString();
            }
            // Each builder emits only some of these keys, so a value is compared only when its key
            // is present.
            if (query.hasQueryItem(QStringLiteral("_nkw"))) {
                EXPECT_EQ(Text(Decoded(url, "_nkw")), Text(words));
            }
            if (query.hasQueryItem(QStringLiteral("satitle"))) {
                EXPECT_EQ(Text(Decoded(url, "satitle")), Text(words));
                EXPECT_EQ(Text(Decoded(url, "sacategory")), Text(category));
            }
            if (query.hasQueryItem(QStringLiteral("_sacat"))) {
                EXPECT_EQ(Text(Decoded(url, "_sacat")), Text(category));
            }
        }
        // The category of the auction search is a single path segment.
        const QUrl auction = weblinks::AuctionSearchUrl(category, words, false);
        // "/dsc/<category>/i.html" has exactly three slashes only if a '/' in the category, as in
        // "34/../12", is percent-encoded. That keeps the category a single segment.
        EXPECT_EQ(auction.path(QUrl::FullyEncoded).count(u'/'), 3)
            << auction.path(QUrl::FullyEncoded).toStdString();
        // Decoding the path gives back the category text unchanged.
        EXPECT_EQ(Text(auction.path(QUrl::FullyDecoded)), "/dsc/" + Text(category) + "/i.html");
    }
}

TEST(AuctionAddresses, SaleSearchSiteFollowsTheDescriptionsFlag)
{
    // The tail is shared by both sites. "Fr+1500" arrives in query form and appears as
    // "Fr%201500".
    const std::string tail = "/ws/search/SaleSearch?satitle=Fr%201500&sosortproperty=1&ht=1&from=R10"
                             "&catref=C3&sacategory=3412&BasicSearch=";
    // With true, the address starts with the AuctionSaleSearch site. With false, it starts with
    // AuctionDescriptionSearch.
    EXPECT_EQ(Encoded(weblinks::SaleSearchUrl(QStringLiteral("Fr+1500"), QStringLiteral("3412"), true)),
              Encoded(weblinks::SiteAddress(weblinks::Site::AuctionSaleSearch)) + tail);
    EXPECT_EQ(Encoded(weblinks::SaleSearchUrl(QStringLiteral("Fr+1500"), QStringLiteral("3412"), false)),
              Encoded(weblinks::SiteAddress(weblinks::Site::AuctionDescriptionSearch)) + tail);
    // The two site addresses must differ, or the flag above would have no visible effect.
    EXPECT_NE(weblinks::SiteAddress(weblinks::Site::AuctionSaleSearch),
              weblinks::SiteAddress(weblinks::Site::AuctionDescriptionSearch));
}

TEST(MarketplaceAddress, CarriesTheCatalogNumberAsOneValue)
{
    // The '*' is percent-encoded as %2A, and the path before the query is fixed.
    EXPECT_EQ(Encoded(weblinks::MarketplaceSearchUrl(QStringLiteral("2000-A*"))),
              Encoded(weblinks::SiteAddress(weblinks::Site::Marketplace)) +
                  "/currency/us-currency/-9999?frno=2000-A%2A");
    // '&', '=' and '#' stay inside frno. It remains the only query item, and no fragment is split
    // off.
    const QUrl hostile = weblinks::MarketplaceSearchUrl(QStringLiteral("12 & x=#3"));
    EXPECT_EQ(Text(Decoded(hostile, "frno")), "12 & x=#3");
    EXPECT_EQ(QUrlQuery(hostile).queryItems().size(), 1);
    EXPECT_FALSE(hostile.hasFragment());
}

TEST(SiteTable, EverySiteHasAnHttpsAddress)
{
    // Each address must have an empty path, because the builders append their own paths to it.
    for (auto site : {weblinks::Site::AuctionMain, weblinks::Site::AuctionSaleSearch,
                      weblinks::Site::AuctionDescriptionSearch, weblinks::Site::Marketplace}) {
        const QUrl url = weblinks::SiteAddress(site);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_FALSE(url.host().isEmpty());
        EXPECT_TRUE(url.path().isEmpty());
    }
}

// Each test gets its own opener, installed when the fixture is built and removed when it is
// destroyed. The opener records every address and reports success.
class RecordedOpens : public ::testing::Test
{
protected:
    QList<QUrl> opened;
    // Members are initialised in declaration order, so `opened` exists before this lambda can
    // append to it.
    weblinks::ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.append(url);
        return true;
    }};
};

TEST_F(RecordedOpens, SiteSearchesOpenTheBuiltAddresses)
{
    // The Open functions must open exactly the addresses the builders make, and in call order.
    weblinks::OpenEbaySearch(QStringLiteral("3412"), QStringLiteral("a b"));
    weblinks::OpenEbayCompletedSearch(QStringLiteral("3412"), QStringLiteral("a b"));
    weblinks::OpenMarketplaceSearch(QStringLiteral("1500"));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], weblinks::AuctionSearchUrl(QStringLiteral("3412"), QStringLiteral("a b"), false));
    EXPECT_EQ(opened[1], weblinks::AuctionSearchUrl(QStringLiteral("3412"), QStringLiteral("a b"), true));
    EXPECT_EQ(opened[2], weblinks::MarketplaceSearchUrl(QStringLiteral("1500")));
}

TEST_F(RecordedOpens, OnlyWebAddressesAreOpened)
{
    // A file address, the "builddetails:" scheme used by section headers, and an empty URL are
    // each refused without reaching the opener.
    EXPECT_FALSE(weblinks::OpenUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(weblinks::OpenUrl(QUrl(QStringLiteral("builddetails:"))));
    EXPECT_FALSE(weblinks::OpenUrl(QUrl()));
    EXPECT_TRUE(opened.isEmpty());
    // An https address reaches the opener, and the opener's true is returned.
    EXPECT_TRUE(weblinks::OpenUrl(QUrl(QStringLiteral("https://www.ebay.com/x"))));
    EXPECT_EQ(opened.size(), 1);
}

TEST(ScopedOpener, RestoresThePreviousOpener)
{
    int outer = 0;
    int inner = 0;
    // The outer opener counts its calls and reports success.
    weblinks::ScopedUrlOpener first([&](const QUrl&) {
        ++outer;
        return true;
    });
    {
        // The inner opener replaces the outer one for this block and reports failure.
        weblinks::ScopedUrlOpener second([&](const QUrl&) {
            ++inner;
            return false;
        });
        // OpenUrl passes on the inner opener's false.
        EXPECT_FALSE(weblinks::OpenUrl(QUrl(QStringLiteral("https://a.example/"))));
    }
    // After the inner opener is destroyed, the outer one answers again. Each opener was called
    // exactly once.
    EXPECT_TRUE(weblinks::OpenUrl(QUrl(QStringLiteral("https://a.example/"))));
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

} // namespace
