// What the program hands to the desktop: web and mail addresses only, the
// maker's addresses from their one table, and local files that exist.
#include "display/weblinks.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture whose tests check what would reach the desktop: the opener's callback records each
// address and reports success.
class Opened : public ::testing::Test
{
protected:
    QList<QUrl> opened;
    // The callback appends each address it is handed and answers true, so a false result from the
    // code under test means the address was refused before reaching the opener.
    weblinks::ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.append(url);
        return true;
    }};
};

TEST_F(Opened, OnlyHttpsAndMailAddressesOpen)
{
    const struct
    {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://www.example.com/a?b=c", true},
        {"mailto:someone@example.com", true},
        {"http://www.example.com/", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"www.example.com", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the size check below counts only this case's address.
        opened.clear();
        EXPECT_EQ(weblinks::OpenUrl(QUrl(QString::fromLatin1(c.address))), c.opens) << c.address;
        // A refused address must not reach the opener at all; returning false while still handing
        // it over would fail here.
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
    }
}

// A site typed into a record may be plain http; nothing else opens from it.
TEST_F(Opened, AUsersWebSiteOpensOverHttpOrHttpsOnly)
{
    const struct
    {
        const char* text;
        const char* opened; // null: refused
    } cases[] = {
        {"http://dealer.example/", "http://dealer.example/"},
        {"https://dealer.example/a", "https://dealer.example/a"},
        {"www.dealer.example", "http://www.dealer.example"},
        {"mailto:a@b.org", nullptr},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://dealer.example/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        opened.clear();
        const bool ok = weblinks::OpenWebSite(weblinks::WebSiteUrl(QString::fromLatin1(c.text)));
        EXPECT_EQ(ok, c.opened != nullptr) << c.text;
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1) << c.text;
            EXPECT_EQ(opened.at(0), QUrl(QString::fromLatin1(c.opened))) << c.text;
        } else {
            // Refused text leaves the opener untouched.
            EXPECT_TRUE(opened.isEmpty()) << c.text;
        }
    }
}

TEST_F(Opened, TheMakersAddressesAreWebOrMailAddressesAndOpen)
{
    const weblinks::Site sites[] = {
        weblinks::Site::ProductPage, weblinks::Site::SocialPage,    weblinks::Site::Forum,
        weblinks::Site::Videos,      weblinks::Site::PrintedManual, weblinks::Site::Review,
        weblinks::Site::SupportMail, weblinks::Site::CommentsMail,
    };
    // Addresses are collected as strings, so a set smaller than the list means two sites share an
    // address.
    QSet<QString> distinct;
    for (const weblinks::Site site : sites) {
        const QUrl url = weblinks::SiteAddress(site);
        ASSERT_TRUE(url.isValid()) << int(site);
        EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("mailto"))
            << url.toString().toStdString();
        // Each address must also pass the same check that refuses plain http and other schemes.
        EXPECT_TRUE(weblinks::OpenUrl(url));
        distinct.insert(url.toString());
    }
    // Forum and the other pages are all different addresses, mail included.
    EXPECT_EQ(distinct.size(), int(std::size(sites)));
}

TEST_F(Opened, LocalFilesAndFoldersOpenAsFileAddressesWhenTheyExist)
{
    QTemporaryDir dir;
    // The space in the file name checks that the local path survives the trip into a file address
    // and back through toLocalFile.
    const QString page = dir.filePath(QStringLiteral("guide page.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(weblinks::OpenLocalPath(page, QStringLiteral("columns")));
    EXPECT_TRUE(weblinks::OpenLocalPath(dir.path()));
    // A missing file and an empty path both return false and record nothing, which is why exactly
    // two addresses are expected.
    EXPECT_FALSE(weblinks::OpenLocalPath(dir.filePath(QStringLiteral("missing.html"))));
    EXPECT_FALSE(weblinks::OpenLocalPath(QString()));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toLocalFile(), page);
    // The second argument travels as the fragment of the file address.
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("columns"));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(dir.path()));
}

} // namespace
