// The one road by which the program hands an address to the desktop's
// browser, mail program or file viewer; the addresses themselves are built
// and checked in data/values/webaddresses.h.
#pragma once

#include "data/values/webaddresses.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace weblinks {

// The sites' searches, opened in the browser; query is in the records'
// search-word form ('+' blank, "%2B" plus).
void OpenEbaySearch(const QString& category, const QString& query);
void OpenEbayCompletedSearch(const QString& category, const QString& query);
void OpenMarketplaceSearch(const QString& catalogNumber);

// Opens the address with the desktop's browser or mail program (never
// through a command line). Only https and mailto addresses are opened;
// false for any other and when nothing could open it.
bool OpenUrl(const QUrl& url);
// Opens an existing local file or folder (a file: address, with the
// fragment when given: a section of a page) with the desktop's program for
// it; false when it does not exist or nothing could open it.
bool OpenLocalPath(const QString& path, const QString& fragment = QString());

// Opens a web site a user typed into a record (a dealer's site, a web
// attachment): http and https, as IsWebUrl says; the program's own addresses
// go through OpenUrl.
bool OpenWebSite(const QUrl& url);

// A new mail message to the address (MailToUrl). False for an empty
// address or when nothing could open it.
bool OpenMailAddress(const QString& address);

// Opens a local file in the program the desktop associates with it; never a
// file that would run (IsExecutableFile). False when refused or nothing
// could open it.
bool OpenLocalFile(const QString& path);

// Replaces the opener for the object's lifetime (tests record the addresses
// instead of starting a browser).
class ScopedUrlOpener
{
public:
    explicit ScopedUrlOpener(std::function<bool(const QUrl&)> opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    std::function<bool(const QUrl&)> m_previous;
};

} // namespace weblinks
