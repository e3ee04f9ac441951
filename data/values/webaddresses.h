// Web addresses of the auction site and the collectibles marketplace, and
// the checks an address or file passes before anything opens it.
//
// Records give their search words in the form the sites' query strings have
// always taken them: '+' for a blank, "%2B" for a plus sign, "%22" for a
// double quote. The builders read them back to plain words and encode them
// again as a whole, so no text from the database can add a query key, cut the
// address at a '#' or leave the site's host.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace weblinks {

// The sites' addresses (scheme and host, no trailing '/'). They live in one
// table in weblinks.cpp.
enum class Site {
    AuctionMain,              // listing and completed-listing searches
    AuctionSaleSearch,        // sale search over titles
    AuctionDescriptionSearch, // sale search over titles and descriptions
    AuctionCompletedSearch,   // search over completed items
    Marketplace,              // the marketplace that searches by Friedberg number
    // The maker's own addresses (Help menu, About box).
    ProductPage,   // the program's page on the maker's site
    SocialPage,    // the program's page on the social network
    Forum,         // the support forum
    Videos,        // the video channel
    PrintedManual, // the printed user guide at the shop
    Review,        // the review form
    SupportMail,   // mailto: technical support
    CommentsMail,  // mailto: general comments
};
QUrl SiteAddress(Site site);

// Plain words from the records' query form ('+' -> blank, %XX -> the
// character). A '%' that starts no escape stays a '%'.
QString PlainSearchWords(const QString& queryWords);

// Each search below also as its address's text: the bytes the address's
// toEncoded() gives, made without a QUrl (a run of pages writes thousands).
QByteArray ListingSearchAddress(const QString& words, const QString& category);
QByteArray AuctionSearchAddress(const QString& category, const QString& words, bool completed);
QByteArray SaleSearchAddress(const QString& words, const QString& category, bool searchDescriptions);

// Listing search: /sch/i.html?nkw=&_from=R40&_nkw=&_sacat= (words, words,
// category).
QUrl ListingSearchUrl(const QString& words, const QString& category);
// Current or completed auctions of a category:
// /dsc/<category>/i.html?LH_TitleDesc=1&_armrs=1&_from=R10&_ipg=&_sop=1&_nkw=<words>
// and, for completed ones, &LH_Complete=1.
QUrl AuctionSearchUrl(const QString& category, const QString& words, bool completed);
// Sale search: /ws/search/SaleSearch?satitle=&sosortproperty=1&ht=1&from=R10
// &catref=C3&sacategory=&BasicSearch= on the sale-search address, or on the
// description-search address when searchDescriptions is false (the record's
// [SearchDescriptions] flag chose the site this way round).
QUrl SaleSearchUrl(const QString& words, const QString& category, bool searchDescriptions);
// Completed items: /search/search.dll?GetResult&catref=C3&ht=1
// &sortproperty=metaendsort&query=&from=R10&category1=&completedonly=1 (words,
// category) on the completed-items address.
QUrl CompletedItemsSearchUrl(const QString& words, const QString& category);
// Marketplace search by catalogue number: /currency/us-currency/-9999?frno=<number>.
QUrl MarketplaceSearchUrl(const QString& catalogNumber);

// The address typed into a web-site box: a text without a scheme is taken
// as an http address ("www.x.org" -> http://www.x.org). An empty or
// unusable text gives an invalid address.
QUrl WebSiteUrl(const QString& text);
// Whether an address may be handed to the browser: http or https only.
bool IsWebUrl(const QUrl& url);
// A new mail message to the address. The address is one percent-encoded
// part of the "mailto:" address, so a '?' or '&' in it cannot add fields
// (a subject, an attachment). An empty address gives an empty one.
QUrl MailToUrl(const QString& address);
// Whether opening a file would run it: programs and scripts by their
// extension, and any file marked executable.
bool IsExecutableFile(const QString& path);

} // namespace weblinks
