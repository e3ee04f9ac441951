/*
 * Hands addresses to the desktop through one replaceable opener, which by default is
 * QDesktopServices::openUrl. Each public function checks or builds its address first and returns
 * false without calling the opener when the check fails. ScopedUrlOpener swaps the opener for a
 * scope and restores the previous one afterwards.
 */
#include "display/weblinks.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace weblinks {

namespace {

std::function<bool(const QUrl&)>& Opener()
{
    // A single static function object is shared by every call and by ScopedUrlOpener.
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

} // namespace

bool OpenUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return false;
    const auto& opener = Opener();
    // An empty opener, such as one installed by a ScopedUrlOpener given an empty function, makes
    // every open return false.
    return opener ? opener(url) : false;
}

bool OpenWebSite(const QUrl& url)
{
    if (!IsWebUrl(url))
        return false;
    const auto& opener = Opener();
    return opener ? opener(url) : false;
}

bool OpenMailAddress(const QString& address)
{
    const QUrl url = MailToUrl(address);
    if (!url.isValid() || url.isEmpty())
        return false;
    const auto& opener = Opener();
    return opener ? opener(url) : false;
}

bool OpenLocalPath(const QString& path, const QString& fragment)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // The path is made absolute, so the file: address does not depend on the working directory.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    const auto& opener = Opener();
    return opener ? opener(url) : false;
}

bool OpenLocalFile(const QString& path)
{
    // A file that would run is refused before the opener is ever reached.
    if (path.isEmpty() || IsExecutableFile(path))
        return false;
    const auto& opener = Opener();
    return opener ? opener(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) : false;
}

// The current opener is saved and the new one installed. The destructor puts the saved one back,
// so nested scopes unwind in reverse order.
ScopedUrlOpener::ScopedUrlOpener(std::function<bool(const QUrl&)> opener) : m_previous(std::move(Opener()))
{
    Opener() = std::move(opener);
}

ScopedUrlOpener::~ScopedUrlOpener()
{
    Opener() = std::move(m_previous);
}

// A selection's titles-only flag never changed the address: the site takes
// it from the search page's own settings.
void OpenEbaySearch(const QString& category, const QString& query)
{
    // The third argument picks completed listings; OpenEbayCompletedSearch passes true. OpenUrl's
    // result is not reported to the caller.
    OpenUrl(AuctionSearchUrl(category, query, false));
}

void OpenEbayCompletedSearch(const QString& category, const QString& query)
{
    OpenUrl(AuctionSearchUrl(category, query, true));
}

void OpenMarketplaceSearch(const QString& catalogNumber)
{
    OpenUrl(MarketplaceSearchUrl(catalogNumber));
}

} // namespace weblinks
