#include "data/values/webaddresses.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrlQuery>
#include <cctype>

namespace weblinks {

namespace {

struct SiteEntry
{
    Site site;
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
// '#', '+', quotes and blanks inside a value stay inside it.
QString Encoded(const QString& plain)
{
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(plain));
    // An empty value keeps its '=' ("_ipg="): the query drops it for a null text.
    if (encoded.isNull())
        encoded = QStringLiteral("");
    return encoded;
}

using QueryItems = QList<QPair<QString, QString>>;

// Values are plain text; keys are the sites' own fixed names.
QUrl Build(Site site, const QString& encodedPath, const QueryItems& items)
{
    QUrl url = SiteAddress(site);
    url.setPath(encodedPath, QUrl::StrictMode);
    QUrlQuery query;
    for (const auto& [key, value] : items)
        query.addQueryItem(key, Encoded(value));
    url.setQuery(query);
    return url;
}

} // namespace

QUrl SiteAddress(Site site)
{
    for (const SiteEntry& entry : kSites) {
        if (entry.site == site)
            return QUrl(QString::fromLatin1(entry.address), QUrl::StrictMode);
    }
    return QUrl();
}

QString PlainSearchWords(const QString& queryWords)
{
    const QByteArray bytes = queryWords.toUtf8();
    QByteArray plain;
    plain.reserve(bytes.size());
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '+') {
            plain += ' ';
        } else if (c == '%' && i + 2 < bytes.size() && hex(bytes.at(i + 1)) && hex(bytes.at(i + 2))) {
            plain += static_cast<char>(QByteArray(bytes.constData() + i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            plain += c;
        }
    }
    return QString::fromUtf8(plain);
}

QUrl ListingSearchUrl(const QString& words, const QString& category)
{
    const QString plain = PlainSearchWords(words);
    return Build(Site::AuctionMain, QStringLiteral("/sch/i.html"),
                 {{QStringLiteral("nkw"), plain},
                  {QStringLiteral("_from"), QStringLiteral("R40")},
                  {QStringLiteral("_nkw"), plain},
                  {QStringLiteral("_sacat"), category}});
}

QUrl AuctionSearchUrl(const QString& category, const QString& words, bool completed)
{
    QueryItems items{{QStringLiteral("LH_TitleDesc"), QStringLiteral("1")},
                     {QStringLiteral("_armrs"), QStringLiteral("1")},
                     {QStringLiteral("_from"), QStringLiteral("R10")},
                     {QStringLiteral("_ipg"), QString()},
                     {QStringLiteral("_sop"), QStringLiteral("1")},
                     {QStringLiteral("_nkw"), PlainSearchWords(words)}};
    if (completed)
        items.append({QStringLiteral("LH_Complete"), QStringLiteral("1")});
    // The category is one path segment: encoding keeps a '/' or ".." in it
    // from reaching another path.
    return Build(Site::AuctionMain, QStringLiteral("/dsc/") + Encoded(category) + QStringLiteral("/i.html"),
                 items);
}

QUrl SaleSearchUrl(const QString& words, const QString& category, bool searchDescriptions)
{
    return Build(searchDescriptions ? Site::AuctionSaleSearch : Site::AuctionDescriptionSearch,
                 QStringLiteral("/ws/search/SaleSearch"),
                 {{QStringLiteral("satitle"), PlainSearchWords(words)},
                  {QStringLiteral("sosortproperty"), QStringLiteral("1")},
                  {QStringLiteral("ht"), QStringLiteral("1")},
                  {QStringLiteral("from"), QStringLiteral("R10")},
                  {QStringLiteral("catref"), QStringLiteral("C3")},
                  {QStringLiteral("sacategory"), category},
                  {QStringLiteral("BasicSearch"), QString()}});
}

QUrl CompletedItemsSearchUrl(const QString& words, const QString& category)
{
    QUrl url = Build(Site::AuctionCompletedSearch, QStringLiteral("/search/search.dll"),
                     {{QStringLiteral("catref"), QStringLiteral("C3")},
                      {QStringLiteral("ht"), QStringLiteral("1")},
                      {QStringLiteral("sortproperty"), QStringLiteral("metaendsort")},
                      {QStringLiteral("query"), PlainSearchWords(words)},
                      {QStringLiteral("from"), QStringLiteral("R10")},
                      {QStringLiteral("category1"), category},
                      {QStringLiteral("completedonly"), QStringLiteral("1")}});
    // The page's command word leads the query, without a value.
    url.setQuery(QStringLiteral("GetResult&") + url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QUrl MarketplaceSearchUrl(const QString& catalogNumber)
{
    return Build(Site::Marketplace, QStringLiteral("/currency/us-currency/-9999"),
                 {{QStringLiteral("frno"), catalogNumber}});
}

QUrl WebSiteUrl(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    return QUrl::fromUserInput(trimmed);
}

bool IsWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl MailToUrl(const QString& address)
{
    QString plain = address.trimmed();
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
    static const QStringList kRunnableSuffixes = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),      QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"),      QStringLiteral("vbs"),
        QStringLiteral("ps1"), QStringLiteral("sh"),  QStringLiteral("bash"),     QStringLiteral("run"),
        QStringLiteral("bin"), QStringLiteral("jar"), QStringLiteral("appimage"), QStringLiteral("desktop"),
        QStringLiteral("py"),  QStringLiteral("pl"),  QStringLiteral("rb"),       QStringLiteral("lnk"),
    };
    const QFileInfo info(path);
    if (kRunnableSuffixes.contains(info.suffix(), Qt::CaseInsensitive))
        return true;
    return info.isFile() && info.isExecutable();
}

} // namespace weblinks
