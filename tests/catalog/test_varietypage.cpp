// The details page of a variety: written as UTF-8 under Documents/Marrowdale/
// HTML (the folder is made), its texts escaped, its auction links https
// addresses, and the type's and the variety's attachments listed.
#include "catalog/varietiesset.h"
#include "catalog/varietypage.h"
#include "tests/catalog/catalog_fixture.h"

#include <QFile>
#include <QFileInfo>

using namespace catalogtest;

class VarietyPageTest : public CatalogDb
{
protected:
    // Appends a VarietyID filter to the set's own select SQL, so the recordset holds only that
    // variety.
    std::unique_ptr<CVarietiesSet> Open(qint32 varietyId)
    {
        auto set = std::make_unique<CVarietiesSet>(theSession().Context(), Db());
        set->Open(dbOpenDynaset,
                  set->GetSelectSQL() + QStringLiteral(" WHERE [Varieties].[VarietyID] = %1").arg(varietyId));
        return set;
    }
    // Returns an empty string when the file cannot be opened. Decoding as UTF-8 makes the
    // comparison with html also check the encoding.
    static QString FileText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(VarietyPageTest, ThePageIsUtf8WithItsTextsEscaped)
{
    // The value holds markup, an ampersand and double quotes, so the title and the body show
    // whether each of them is escaped.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [Varieties] SET [Seal] = '<b>&\"Red\"' WHERE [VarietyID] = 1000")));
    const auto set = Open(kStar);
    ASSERT_FALSE(set->IsEOF());
    QString html;
    const QString path = CVarietyPage(*set, PageLook()).WriteHtmlFile(html);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Marrowdale/HTML/1000.htm"))) << qPrintable(path);
    // The returned html must match the file's decoded content exactly.
    EXPECT_EQ(FileText(path), html);

    const struct
    {
        const char* piece;
    } golden[] = {
        {"<HTML><head><meta http-equiv=\"content-type\" "
         "content=\"text/html;charset=utf-8\"><title>&lt;b&gt;&amp;"
         "&quot;Red&quot;</title></head><BODY>"},
        {"<b>&lt;b&gt;&amp;&quot;Red&quot;</b>"},
        {"Côte d'Ivoire"},
        {"<a href=\"https://search-completed.ebay.com/search/search.dll?GetResult&amp;catref=C3&amp;ht=1&amp;"
         "sortproperty=metaendsort&amp;query="},
        {"\" target=\"_blank\">Search Completed eBay(tm) items for this variety</a>"},
        {"Côte d'Ivoire Bank Note-Related links &amp; Attachments"},
        {"type history"},
        {"-Related links &amp; Attachments"},
        {"star certificate"},
        {"</TABLE>\r\n<br></BODY></HTML>"},
    };
    // Each golden piece is looked for anywhere in the page, not at a fixed position.
    for (const auto& g : golden)
        EXPECT_TRUE(html.contains(QString::fromUtf8(g.piece))) << g.piece;
    EXPECT_FALSE(html.contains(QStringLiteral("<b>&\""))) << "raw text from the file";
    EXPECT_FALSE(html.contains(QStringLiteral("dollar certificate"))) << "another variety's attachment";
    // No link may use the plain http scheme.
    EXPECT_FALSE(html.contains(QStringLiteral("http://")));

    // Asked again, the page is written again.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [Varieties] SET [Seal] = 'Blue' WHERE [VarietyID] = 1000")));
    const auto again = Open(kStar);
    QString second;
    // Writing again returns the same path and overwrites the file with the new Seal value.
    EXPECT_EQ(CVarietyPage(*again, PageLook()).WriteHtmlFile(second), path);
    EXPECT_TRUE(FileText(path).contains(QStringLiteral("<title>Blue</title>")));
}
