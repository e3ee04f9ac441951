/*
 * Builds the addresses the program opens in the browser or mail program, and checks addresses and
 * files before they are opened. Each search address is composed as encoded bytes by EncodedAddress
 * from three parts: a host taken from kSites, an already-encoded path, and key/value pairs whose
 * values are percent-encoded. The Url variants then parse those bytes into a QUrl through Build.
 * Search words arrive in the records' query form, so PlainSearchWords first turns them back into
 * plain text; encoding them once more then yields exactly one value per key.
 */
#include "data/values/webaddresses.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>
#include <cctype>

namespace weblinks {

namespace {

// Pairs each Site with its address text; kSites holds one entry per enumerator.
struct SiteEntry
{
    Site site;
    // Scheme and host, without a trailing '/', so a path can be appended directly.
    const char* address;
};

// Every host the program sends the user to, in one place.
constexpr SiteEntry kSites[] = {
    {Site::AuctionMain, "https://www.ebay.com"},
    {Site::AuctionSaleSearch, "https://search.ebay.com"},
    {Site::AuctionDescriptionSearch, "https://search-desc.ebay.com"},
    {Site::AuctionCompletedSearch, "https://search-completed.ebay.com"},
    {Site::Marketplace, "https://www.collectiblesmarket.com"},
    {Site::ProductPage, "https://www.orvantisworks.com/marrowdale"},
    {Site::SocialPage, "https://www.facebook.com/orvantisworks.marrowdale"},
    {Site::Forum, "https://forum.orvantisworks.com/c/marrowdale"},
    {Site::Videos, "https://www.youtube.com/@orvantisworks"},
    {Site::PrintedManual, "https://www.orvantisworks.com/marrowdale/printed-guide"},
    {Site::Review, "https://www.orvantisworks.com/marrowdale/review"},
    {Site::SupportMail, "mailto:support@orvantisworks.com"},
    {Site::CommentsMail, "mailto:comments@orvantisworks.com"},
};

// Percent-encodes everything but the unreserved characters, so '&', '=',
// '#', '+', '/', quotes and blanks inside a value stay inside it.
QString Encoded(const QString& plain)
{
    // toPercentEncoding keeps only letters, digits and "-._~", so "a/b c" becomes "a%2Fb%20c".
    return QString::fromLatin1(QUrl::toPercentEncoding(plain));
}

using QueryItems = QList<QPair<QLatin1String, QString>>;

// The site's address; empty for none.
const char* SiteText(Site site)
{
    // A linear scan over the table's entries; the first entry matching the site wins.
    for (const SiteEntry& entry : kSites) {
        if (entry.site == site)
            return entry.address;
    }
    // A site missing from the table gives an empty address rather than a null pointer, so callers
    // can still build text from it.
    return "";
}

// The address as QUrl's toEncoded writes it, composed as text: a page
// writes thousands of these, and building each through QUrl and QUrlQuery
// cost more than the rest of its links. Values are plain text; keys are the
// sites' own fixed names.
QByteArray EncodedAddress(Site site, const QString& encodedPath, const QueryItems& items)
{
    // The host bytes come straight from the table, which holds no characters that need encoding.
    QByteArray address(SiteText(site));
    // The path must already be encoded by the caller; only an interpolated segment such as a
    // category is passed through Encoded first.
    address += encodedPath.toLatin1();
    // The first pair is joined with '?' and every later one with '&'; with no pairs the address
    // gets no '?' at all.
    char separator = '?';
    for (const auto& [key, value] : items) {
        address += separator;
        // Keys are appended unencoded, because they are fixed literals chosen by this file.
        address += QByteArrayView(key.data(), key.size());
        address += '=';
        // The value is encoded as a whole, so a '&', '=' or '#' inside it cannot start another
        // pair or a fragment.
        address += QUrl::toPercentEncoding(value);
        separator = '&';
    }
    return address;
}

QUrl Build(const QByteArray& encoded)
{
    // The bytes are read as already encoded; strict mode does not repair stray characters.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

} // namespace

QUrl SiteAddress(Site site)
{
    // An unknown site yields an empty QUrl, because SiteText gives an empty address.
    return QUrl(QString::fromLatin1(SiteText(site)), QUrl::StrictMode);
}

QString PlainSearchWords(const QString& queryWords)
{
    // Working on UTF-8 bytes lets an escaped multibyte character such as "%C3%A9" be rebuilt byte
    // by byte and decoded once at the end.
    const QByteArray bytes = queryWords.toUtf8();
    QByteArray plain;
    plain.reserve(bytes.size());
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '+') {
            // Only a literal '+' means a blank; an escaped "%2B" becomes a real plus sign in the
            // branch below. For example, "a+b%2Bc" gives "a b+c".
            plain += ' ';
        } else if (c == '%' && i + 2 < bytes.size() && hex(bytes.at(i + 1)) && hex(bytes.at(i + 2))) {
            // Both following characters are hex digits, so the two-character slice always parses
            // as a value from 0 to 255.
            plain += static_cast<char>(QByteArray(bytes.constData() + i + 1, 2).toInt(nullptr, 16));
            // This skips the two hex digits; together with the loop's increment, the whole
            // three-byte escape is consumed.
            i += 2;
        } else {
            // Any other byte is kept, including a '%' followed by fewer than two hex digits, as in
            // "50%".
            plain += c;
        }
    }
    return QString::fromUtf8(plain);
}

QByteArray ListingSearchAddress(const QString& words, const QString& category)
{
    const QString plain = PlainSearchWords(words);
    // The plain words fill two keys, and both are encoded in the same way.
    return EncodedAddress(Site::AuctionMain, QStringLiteral("/sch/i.html"),
                          {{QLatin1String("nkw"), plain},
                           {QLatin1String("_from"), QStringLiteral("R40")},
                           {QLatin1String("_nkw"), plain},
                           {QLatin1String("_sacat"), category}});
}

QUrl ListingSearchUrl(const QString& words, const QString& category)
{
    return Build(ListingSearchAddress(words, category));
}

QByteArray AuctionSearchAddress(const QString& category, const QString& words, bool completed)
{
    // An empty value still writes its key with '=', as in "_ipg=".
    QueryItems items{{QLatin1String("LH_TitleDesc"), QStringLiteral("1")},
                     {QLatin1String("_armrs"), QStringLiteral("1")},
                     {QLatin1String("_from"), QStringLiteral("R10")},
                     {QLatin1String("_ipg"), QString()},
                     {QLatin1String("_sop"), QStringLiteral("1")},
                     {QLatin1String("_nkw"), PlainSearchWords(words)}};
    // The completed-listing flag goes last, after the words.
    if (completed)
        items.append({QLatin1String("LH_Complete"), QStringLiteral("1")});
    // The category is one path segment: encoding keeps a '/' or ".." in it
    // from reaching another path.
    return EncodedAddress(Site::AuctionMain,
                          QStringLiteral("/dsc/") + Encoded(category) + QStringLiteral("/i.html"), items);
}

QUrl AuctionSearchUrl(const QString& category, const QString& words, bool completed)
{
    return Build(AuctionSearchAddress(category, words, completed));
}

QByteArray SaleSearchAddress(const QString& words, const QString& category, bool searchDescriptions)
{
    return EncodedAddress(searchDescriptions ? Site::AuctionSaleSearch : Site::AuctionDescriptionSearch,
                          QStringLiteral("/ws/search/SaleSearch"),
                          {{QLatin1String("satitle"), PlainSearchWords(words)},
                           {QLatin1String("sosortproperty"), QStringLiteral("1")},
                           {QLatin1String("ht"), QStringLiteral("1")},
                           {QLatin1String("from"), QStringLiteral("R10")},
                           {QLatin1String("catref"), QStringLiteral("C3")},
                           {QLatin1String("sacategory"), category},
                           {QLatin1String("BasicSearch"), QString()}});
}

QUrl SaleSearchUrl(const QString& words, const QString& category, bool searchDescriptions)
{
    return Build(SaleSearchAddress(words, category, searchDescriptions));
}

QUrl CompletedItemsSearchUrl(const QString& words, const QString& category)
{
    // The command word is added after building, because EncodedAddress writes only key=value
    // pairs.
    QUrl url = Build(EncodedAddress(Site::AuctionCompletedSearch, QStringLiteral("/search/search.dll"),
                                    {{QLatin1String("catref"), QStringLiteral("C3")},
                                     {QLatin1String("ht"), QStringLiteral("1")},
                                     {QLatin1String("sortproperty"), QStringLiteral("metaendsort")},
                                     {QLatin1String("query"), PlainSearchWords(words)},
                                     {QLatin1String("from"), QStringLiteral("R10")},
                                     {QLatin1String("category1"), category},
                                     {QLatin1String("completedonly"), QStringLiteral("1")}}));
    // The page's command word leads the query, without a value.
    url.setQuery(QStringLiteral("GetResult&") + url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    // Example query: "?GetResult&catref=C3&ht=1&...".
    return url;
}

QUrl MarketplaceSearchUrl(const QString& catalogNumber)
{
    // The catalogue number is encoded like any other value, so it cannot add keys or change the
    // path.
    return Build(EncodedAddress(Site::Marketplace, QStringLiteral("/currency/us-currency/-9999"),
                                {{QLatin1String("frno"), catalogNumber}}));
}

QUrl WebSiteUrl(const QString& text)
{
    // Surrounding blanks would otherwise become part of the address.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    return QUrl::fromUserInput(trimmed);
}

bool IsWebUrl(const QUrl& url)
{
    // The scheme is lowered before comparison, so "HTTPS" passes as well.
    const QString scheme = url.scheme().toLower();
    // A valid address that has no host, such as "http:" alone, is refused.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl MailToUrl(const QString& address)
{
    QString plain = address.trimmed();
    // A typed "mailto:" prefix is dropped so that it is not encoded into the path; 7 is its
    // length.
    if (plain.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        plain = plain.mid(7);
    if (plain.isEmpty())
        return QUrl();
    // The whole address is one path: '?', '&', '#' and blanks are encoded.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(plain, "@")), QUrl::StrictMode);
    return url;
}

bool IsExecutableFile(const QString& path)
{
    // Built once, on the first call.
    static const QStringList kRunnableSuffixes = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),      QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"),      QStringLiteral("vbs"),
        QStringLiteral("ps1"), QStringLiteral("sh"),  QStringLiteral("bash"),     QStringLiteral("run"),
        QStringLiteral("bin"), QStringLiteral("jar"), QStringLiteral("appimage"), QStringLiteral("desktop"),
        QStringLiteral("py"),  QStringLiteral("pl"),  QStringLiteral("rb"),       QStringLiteral("lnk"),
    };
    const QFileInfo info(path);
    // Only the text after the last '.' counts, so "notes.pdf.exe" matches "exe"; this check does
    // not need the file to exist.
    if (kRunnableSuffixes.contains(info.suffix(), Qt::CaseInsensitive))
        return true;
    // A suffix that is not in the list still counts when an existing regular file carries the
    // executable permission.
    return info.isFile() && info.isExecutable();
}

} // namespace weblinks
