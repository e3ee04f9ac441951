// The value rows: cell texts and comparison, price editing, the statement of
// each Database-page node, the search words and the page file.
#include "catalog/valueitemspage.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuesmgr.h"
#include "catalog/varietiesset.h"
#include "collection/model/catalognodes.h"
#include "collection/model/seriesnodes.h"
#include "data/session/appsettings.h"
#include "data/statements/boundsql.h"
#include "data/values/money.h"
#include "platform/jetsql/jetsql.h"
#include "support/testsession.h"
#include "values_fixture.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

using namespace catalogtest;

namespace {

// Fixture helpers that open value rows from the database the values fixture provides and read back
// which varieties a query or a statement lists.
class ValueItems : public ValuesDb
{
protected:
    // The set on one variety's row of a table.
    std::unique_ptr<CValueItemsSet> Row(qint32 varietyId, const QString& table = kDealerStorage)
    {
        // The set's own select for the table is narrowed to one variety. If no row matches, the
        // set is still returned and the failed expectation names the variety.
        auto set = std::make_unique<CValueItemsSet>(theSession().Context(), Db());
        set->Open(dbOpenDynaset,
                  set->GetSelectSQL(table) +
                      QStringLiteral(" WHERE [%1].[VarietyID] = %2").arg(table).arg(varietyId));
        EXPECT_FALSE(set->IsEOF()) << varietyId;
        return set;
    }

    // An empty query returns an empty list without opening the set. The ids are sorted so cases
    // can compare against a fixed list whatever order the database returns.
    QList<qint32> Varieties(const NotesQuery& query)
    {
        QList<qint32> ids;
        if (query.IsEmpty())
            return ids;
        CValueItemsSet set(theSession().Context(), Db());
        query.Open(set, dbOpenDynaset);
        for (; !set.IsEOF(); set.MoveNext())
            ids << set.m_VarietyID;
        set.Close();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Same as the query overload, but for a plain SQL text. An empty text lists nothing.
    QList<qint32> Varieties(const QString& sql)
    {
        QList<qint32> ids;
        if (sql.isEmpty())
            return ids;
        CValueItemsSet set(theSession().Context(), Db());
        set.Open(dbOpenDynaset, sql);
        for (; !set.IsEOF(); set.MoveNext())
            ids << set.m_VarietyID;
        set.Close();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // COleCurrency keeps amounts scaled by 10,000, so cents are multiplied by 100: 1250 cents
    // becomes 125000, which is 12.50. The text is formatted with the session's money settings, so
    // expected cells match however the settings show money.
    static QString Money(qint64 cents)
    {
        COleCurrency value;
        value.m_cur = cents * 100;
        value.SetStatus(COleCurrency::valid);
        return ::Money(value).ShownConverted(theSession().Settings().GetMoneySettings(),
                                             ::Money::NullAsDashes);
    }
};

} // namespace

// Maps each column code to the text the row shows. Codes 42 and 83 show dashes for variety 1000,
// and the unknown code 99 gives an empty string.
TEST_F(ValueItems, CellTextsPerCode)
{
    auto row = Row(1000);
    struct Case
    {
        quint16 code;
        QString text;
    };
    const Case cases[] = {
        {23, QStringLiteral("1234*")},
        {3, QStringLiteral("1934*")},
        {19, QStringLiteral("Star")},
        {47, Money(1250)},
        {46, Money(800)},
        {42, QStringLiteral("----")},
        {83, QStringLiteral("----")},
        {99, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row->GetColumnText(c.code), c.text) << c.code;
    // Variety 1001 holds a zero price under 47 and a NULL under 46. A zero must show as an amount
    // and only a NULL as dashes.
    auto zero = Row(1001);
    EXPECT_EQ(zero->GetColumnText(47), Money(0));
    EXPECT_NE(zero->GetColumnText(47), QStringLiteral("----"));
    EXPECT_EQ(zero->GetColumnText(46), QStringLiteral("----"));
}

// CompareColumn returns the sign of a against b for a code, and descending flips it. The codes 51,
// 52 and 99 still return 1 rather than 0, so rows keep a fixed order without being compared.
TEST_F(ValueItems, ComparisonPerCode)
{
    auto a = Row(1000); // VF 12.50, FR 1234*
    auto b = Row(1001); // VF 0, F NULL, FR A/B
    struct Case
    {
        quint16 code;
        bool ascending;
        int expected;
    };
    const Case cases[] = {
        {47, true, 1}, {47, false, -1}, // 12.50 against 0.00
        {46, true, 1}, {46, false, -1}, // 8.00 against NULL: NULL sorts low
        {19, true, 1},                  // "Star" against "Slash"
        {51, true, 1}, {52, true, 1},   // codes that are not compared
        {99, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a->CompareColumn(*b, c.code, c.ascending), c.expected) << c.code << ' ' << c.ascending;
    // A row compared with itself on a price code gives 0.
    EXPECT_EQ(a->CompareColumn(*a, 47, true), 0);
}

// Each case edits the VF price (code 47) from text parsed in the case's default locale, then reads
// back the stored cell text.
TEST_F(ValueItems, EditingAPriceWritesTheCell)
{
    struct Case
    {
        const char* locale;
        const char* text;
        bool written;
        const char* stored; // the cell afterwards
    };
    const Case cases[] = {
        {"en_US", "12.50", true, "12.5"},
        {"en_US", "", true, ""},
        {"en_US", "abc", false, "12.5"},
        {"de_DE", "12,50", true, "12.5"},
        {"en_US", "1,234.5", true, "1234.5"},
        // Blanks inside the amount, as grouping in some locales.
        {"en_US", "1 234.5", true, "1234.5"},
        {"de_DE", "1 234,50 €", true, "1234.5"},
    };
    // Resetting the price to 12.5 first means a refused edit such as "abc" can be seen to leave
    // the old value untouched.
    for (const Case& c : cases) {
        SetPrice(1000, "VF", "12.5");
        // The default locale decides the decimal and grouping marks that SetGradeCell accepts:
        // "12,50" under de_DE stores 12.5. An empty text is accepted and clears the cell.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        auto row = Row(1000);
        EXPECT_EQ(row->SetGradeCell(kDealerStorage, 47, QString::fromUtf8(c.text)), c.written) << c.text;
        // The C locale is restored before the read-back, so the stored text is compared in one
        // fixed form whatever the case used.
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(PriceText(kDealerStorage, 1000, "VF"), QString::fromLatin1(c.stored)) << c.text;
    }
    // No grade column, or a variety without a row: nothing is written.
    auto row = Row(1000);
    // Code 23 shows the catalogue number, not a grade price, so it is refused.
    EXPECT_FALSE(row->SetGradeCell(kDealerStorage, 23, QStringLiteral("5")));
    // Variety 1002 has no row in the dealer table. Count then proves that the refused edit did not
    // insert one.
    row->m_VarietyID = 1002;
    EXPECT_FALSE(row->SetGradeCell(kDealerStorage, 47, QStringLiteral("5")));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [MDVal~2] WHERE [VarietyID] = 1002")), 0);
}

// Each node of the dealer table's tree yields a statement and a kind. The statement must list
// exactly the varieties under that node.
TEST_F(ValueItems, NodeStatementsListExactlyTheirRows)
{
    Mgr().SetCurrentTable(Dealer());
    ASSERT_TRUE(Dealer()->BuildTypeNodes());
    CCountry* pIvory = nullptr;
    CCountry* pUs = nullptr;
    for (CCountry* p : Dealer()->GetCountries())
        (p->GetCountryName() == QStringLiteral("United States") ? pUs : pIvory) = p;
    ASSERT_TRUE(pIvory && pUs);
    ASSERT_EQ(pIvory->GetDenominations().size(), 1);
    CDenomination* pFrancs = pIvory->GetDenominations().first();
    CType* pDollar = pUs->GetDenominations().first()->GetTypes().first();

    CValueItemsSet set(theSession().Context(), Db());
    struct Case
    {
        CCoinCollObject* node;
        QList<qint32> ids;
        qint32 kind;
    };
    const Case cases[] = {
        {Dealer(), {1000, 1001, 1003, 1100}, 7},
        {pIvory, {1000, 1001, 1003}, CCoinCollObject::kKindValueCountry},
        {pFrancs, {1000, 1001, 1003}, CCoinCollObject::kKindValueDenomination},
        {pDollar, {1100}, CCoinCollObject::kKindValueType},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows whether BuildNodeQuery wrote the kind at all. The table node itself
        // is expected to report kind 7.
        qint32 kind = -1;
        const NotesQuery query = set.BuildNodeQuery(c.node, &kind);
        // On failure the generated SQL is printed next to the mismatched ids.
        EXPECT_EQ(Varieties(query), c.ids) << query.ToSql().toStdString();
        EXPECT_EQ(kind, c.kind);
    }
}

namespace {

// Countries and denominations that would end or widen a quoted literal, open
// a bracketed name, or pass for a placeholder: type 200 + i is the i-th, in
// both its country and its denomination, with variety (200 + i) * 10 priced
// in the dealer's table.
const QString kHostile[] = {QStringLiteral("O'Brien"), QStringLiteral("\" OR 1=1"), QStringLiteral("["),
                            QStringLiteral("x' OR '1'='1"), QStringLiteral("Who?")};

// Adds one type, one variety and one dealer-table row per hostile text. The inserts bind their
// values, so each text is stored exactly as written, as both the country and the denomination.
void AddHostileTypes(CDaoDatabase& db)
{
    qint32 id = 200;
    for (const QString& text : kHostile) {
        boundsql::Execute(
            db,
            QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], "
                           "[Description], [TypeWeight], [DenomWeight]) VALUES (?, ?, ?, 'T', 1, 1)"),
            {id, text, text});
        boundsql::Execute(db, QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [TypeID]) VALUES (?, ?)"),
                          {id * 10, id});
        boundsql::Execute(db, QStringLiteral("INSERT INTO [MDVal~2] ([TypeID], [VarietyID]) VALUES (?, ?)"),
                          {id, id * 10});
        ++id;
    }
}

} // namespace

// For each hostile folder, the node query must bind its names rather than inline them, and must
// still find exactly the one variety stored under that name.
TEST_F(ValueItems, FolderValuesAreBoundAndFindExactlyTheirRows)
{
    AddHostileTypes(*Db());
    Mgr().SetCurrentTable(Dealer());
    ASSERT_TRUE(Dealer()->BuildTypeNodes());
    CValueItemsSet set(theSession().Context(), Db());
    qint32 id = 200;
    for (const QString& text : kHostile) {
        CCountry* pCountry = nullptr;
        // Country names are unique here. If several matched, the last one would be kept.
        for (CCountry* p : Dealer()->GetCountries())
            if (p->GetCountryName() == text)
                pCountry = p;
        ASSERT_NE(pCountry, nullptr) << text.toStdString();
        ASSERT_EQ(pCountry->GetDenominations().size(), 1);
        CDenomination* pDenomination = pCountry->GetDenominations().first();
        ASSERT_EQ(pDenomination->GetTypes().size(), 1);
        struct Case
        {
            CCoinCollObject* node;
            QList<QVariant> values;
        };
        const Case cases[] = {
            {pCountry, {text}},
            {pDenomination, {text, text}},
            {pDenomination->GetTypes().first(), {id}},
        };
        for (const Case& c : cases) {
            const NotesQuery query = set.BuildNodeQuery(c.node);
            // jet::quoteText gives the text as an inline SQL literal, so its absence shows the
            // value reaches the database only as a bound parameter.
            EXPECT_FALSE(query.ToSql().contains(jet::quoteText(text))) << query.ToSql().toStdString();
            EXPECT_EQ(query.GetValues(), c.values) << text.toStdString();
            EXPECT_EQ(Varieties(query), QList<qint32>{id * 10}) << text.toStdString();
        }
        ++id;
    }
}

// Runs the same binding checks against the varieties query, using a folder tree built in memory
// with AddCatalogType instead of one read from a value table.
TEST_F(ValueItems, CatalogueFoldersBindTheirValuesInTheVarietiesQuery)
{
    AddHostileTypes(*Db());
    CVarietiesSet set(theSession().Context(), Db());
    qint32 id = 200;
    for (const QString& text : kHostile) {
        CCountry country(text);
        ASSERT_TRUE(country.AddCatalogType(id, text, QStringLiteral("T"), 1, 1));
        CDenomination* pDenomination = country.GetDenominations().first();
        struct Case
        {
            CCoinCollObject* node;
            QList<QVariant> values;
        };
        const Case cases[] = {
            {&country, {text}},
            {pDenomination, {text, text}},
            {pDenomination->GetTypes().first(), {id}},
        };
        // One set is reused for every case, so it is closed after each read before the next query
        // opens it.
        for (const Case& c : cases) {
            const NotesQuery query = set.BuildNodeQuery(c.node, &set, false, QString());
            EXPECT_FALSE(query.ToSql().contains(jet::quoteText(text))) << query.ToSql().toStdString();
            EXPECT_EQ(query.GetValues(), c.values) << text.toStdString();
            QList<qint32> ids;
            query.Open(set, dbOpenDynaset);
            for (; !set.IsEOF(); set.MoveNext())
                ids << set.m_VarietyID;
            set.Close();
            EXPECT_EQ(ids, QList<qint32>{id * 10}) << text.toStdString();
        }
        ++id;
    }
}

// Series folders have no value table of their own, so their statements are built against whichever
// table is current when they are queried.
TEST_F(ValueItems, SeriesFoldersFollowTheCurrentTable)
{
    CDataCountrySeries root{QString()};
    root.SetContext(&theSession().Context());
    root.AddCountry(QStringLiteral("United States"));
    CCountry* pUs = root.FindCountry(QStringLiteral("United States"));
    ASSERT_NE(pUs, nullptr);
    CDataYear year(1928, pUs);
    CValueItemsSet set(theSession().Context(), Db());

    // No value table: nothing is listed, and no error is shown.
    Mgr().SetCurrentTable(nullptr);
    // With no current table the query comes back empty, and Varieties then returns an empty list
    // without opening anything.
    EXPECT_TRUE(set.BuildNodeQuery(&year).IsEmpty());

    Mgr().SetCurrentTable(Dealer());
    EXPECT_EQ(Varieties(set.BuildNodeQuery(&year)), QList<qint32>{1100});
    EXPECT_EQ(Varieties(set.BuildNodeQuery(pUs)), QList<qint32>{1100});

    // Another table becomes current: the same folder lists its rows.
    CValueTable* pEmpty =
        Mgr().CreateTableFrom(theSession().File().NextValueTableNumber(), QStringLiteral("Fresh"), QString(),
                              QStringLiteral("ValueTemplate"));
    ASSERT_NE(pEmpty, nullptr);
    // Removing 1100 from the new table leaves the 1928 folder with nothing to list there. Its
    // empty result therefore proves the statement reads the new table, while the country folder
    // still finds 1101.
    Exec(QStringLiteral("DELETE * FROM %1 WHERE [VarietyID] = 1100")
             .arg(jet::quoteName(pEmpty->GetTableName())));
    Mgr().SetCurrentTable(pEmpty);
    const NotesQuery query = set.BuildNodeQuery(&year);
    EXPECT_TRUE(query.ToSql().contains(jet::quoteName(pEmpty->GetTableName())));
    EXPECT_FALSE(query.ToSql().contains(QStringLiteral("[MDVal~2]")));
    EXPECT_TRUE(Varieties(query).isEmpty());
    EXPECT_EQ(Varieties(set.BuildNodeQuery(pUs)), QList<qint32>{1101});
}

// Runs without the fixture's database, because the words come only from the row's members.
TEST(ValueItemsWords, SearchWordsAndCatalogueNumber)
{
    CValueItemsSet row(theSession().Context(), nullptr);
    row.m_FRNum = QStringLiteral("1234*");
    row.m_Series = QStringLiteral("1934");
    // With no keywords the words are built from the catalogue number and series: "1234*" becomes
    // "Fr+1234 star" followed by the series.
    EXPECT_EQ(row.GetSearchText(true), QStringLiteral("Fr+1234 star  1934"));
    row.m_Keywords = QStringLiteral("ivory \"coast\"");
    // With keywords set, they are used instead, with quotes encoded as %22 and the number appended
    // as %2B1234*. The encoding is also written back into m_Keywords.
    EXPECT_EQ(row.GetSearchText(true), QStringLiteral("ivory %22coast%22 %2B1234*"));
    EXPECT_EQ(row.m_Keywords, QStringLiteral("ivory %22coast%22"));

    struct Case
    {
        const char* fr;
        const char* pick;
        const char* cat;
        const char* expected;
    };
    // The catalogue number prefers the Fr number, then the Pick number, then the catalogue number.
    // The first non-empty one wins.
    const Case cases[] = {{"", "P-12", "C1", "P-12"}, {"", "", "C1", "C1"}, {"F9", "P-12", "C1", "F9"}};
    for (const Case& c : cases) {
        row.m_FRNum = QString::fromLatin1(c.fr);
        row.m_PickNum = QString::fromLatin1(c.pick);
        row.m_CatNum = QString::fromLatin1(c.cat);
        EXPECT_EQ(row.GetCatalogNumber(), QString::fromLatin1(c.expected));
    }
    row.m_Country = QStringLiteral("Peru");
    row.m_Series = QStringLiteral("1934");
    row.m_Denomination = QStringLiteral("5 Soles");
    row.m_Bank.clear();
    // The display name joins country, series, denomination and bank with three spaces each. An
    // empty bank still leaves its trailing separator.
    EXPECT_EQ(row.GetDisplayName(), QStringLiteral("Peru   1934   5 Soles   "));
}

// A row's picture name goes into its own variety's row only; a variety not
// stored yet changes no row, and the set keeps the name either way.
TEST_F(ValueItems, SetUseGraphicStoresTheNameInTheVarietysRow)
{
    // The cases run in order and build on each other, so each case's expected values include the
    // earlier writes.
    auto row = Row(1001);
    const QString nameOf = QStringLiteral("SELECT [UseGraphic] FROM [Varieties] WHERE [VarietyID] = %1");
    const struct
    {
        qint32 variety;
        const char* name;
        const char* stored1000;
        const char* stored1001;
    } kCases[] = {
        {1001, "V1001", "", "V1001"},
        {1000, "Shared", "Shared", "V1001"},
        {999999, "Unsaved", "Shared", "V1001"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // For the unsaved variety 999999 the call still returns true and updates the member, but
        // both stored rows keep their earlier names.
        EXPECT_TRUE(row->SetUseGraphic(QString::fromLatin1(c.name), c.variety));
        EXPECT_EQ(row->m_UseGraphic, QString::fromLatin1(c.name));
        EXPECT_EQ(Text(nameOf.arg(1000)), QString::fromLatin1(c.stored1000));
        EXPECT_EQ(Text(nameOf.arg(1001)), QString::fromLatin1(c.stored1001));
    }
}

// A value row's page written beside the window finds its picture through
// the folders taken on the window at the start, whatever they are later.
TEST_F(ValueItems, APageBesideTheWindowFindsItsPictureInTheFoldersTakenAtTheStart)
{
    auto row = Row(1000);
    CAppSettings& settings = theSession().Settings();
    const QString was = settings.GetCatalogImagesFolder();
    QTemporaryDir before;
    QTemporaryDir after;
    ASSERT_TRUE(before.isValid() && after.isValid());
    // Pictures are looked up in the folder set before the page takes its beside values. Switching
    // to the second folder afterwards must not change the paths the page emits.
    settings.UseCatalogImagesDirectory(before.path() + QStringLiteral("/"));
    CValueRowPage page(*row, PageLook());
    BesideValues values;
    page.TakeBesideValues(values);
    page.UseBesideValues(values);
    settings.UseCatalogImagesDirectory(after.path() + QStringLiteral("/"));
    const QString strip = page.GetImagesHtml(50, 0, 0, false);
    const QString picture = page.GetPictureHtml();
    // The session setting is restored before the checks, so a failing expectation still leaves the
    // folder as it was for later tests.
    settings.UseCatalogImagesDirectory(was);
    for (const QString& html : {strip, picture}) {
        // The temporary folder holds no picture, so both outputs fall back to the
        // ImageNotAvailable picture inside the first folder.
        EXPECT_TRUE(html.contains(before.path() + QStringLiteral("/ImageNotAvailable.jpg")))
            << qPrintable(html);
        EXPECT_FALSE(html.contains(after.path())) << qPrintable(html);
    }
}

TEST_F(ValueItems, PageFileIsEscapedAndItsLinksEncoded)
{
    // The variety text is given markup and an ampersand, so the written page shows whether the
    // text is escaped.
    Exec(QStringLiteral("UPDATE [Varieties] SET [Variety] = '<b>bold</b> & co' WHERE [VarietyID] = 1000"));
    auto row = Row(1000);
    QString html;
    // WriteHtmlFile returns the written file's path and hands the same HTML back through its
    // argument. The comparison below checks that the two agree.
    const QString path = CValueRowPage(*row, PageLook()).WriteHtmlFile(html);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QStringLiteral("Marrowdale/HTML/CV_1000.htm")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_EQ(written, html);
    EXPECT_TRUE(written.contains(QStringLiteral("charset=utf-8")));
    // The fixture's accented country name must survive in the UTF-8 file.
    EXPECT_TRUE(written.contains(QStringLiteral("C\u00f4te d")));
    EXPECT_TRUE(written.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; co")));
    EXPECT_FALSE(written.contains(QStringLiteral("<b>bold</b>")));

    // The details page: search links carry the keywords encoded.
    struct Page : IHtmlView
    {
        QString html;
        void ShowHtml(const QString& text) override { html = text; }
    } page;
    CValueRowPage(*row, PageLook()).GetHtmlPage(&page);
    EXPECT_TRUE(page.html.contains(QStringLiteral("<b>Values</b>")));
    const qsizetype href = page.html.indexOf(QStringLiteral("<a href=\"https://"));
    ASSERT_GE(href, 0);
    // Skipping 9 characters passes over `<a href="`, and the link runs up to the next double
    // quote.
    const QString link = page.html.mid(href + 9, page.html.indexOf(QLatin1Char('"'), href + 9) - href - 9);
    EXPECT_TRUE(link.contains(QStringLiteral("/dsc/3412/i.html")));
    EXPECT_TRUE(link.contains(QStringLiteral("%22coast%22")));
    // The keywords' quotes appear as %22 and no raw space remains in the link.
    EXPECT_FALSE(link.contains(QLatin1Char(' ')));
    // A second request writes the file afresh.
    EXPECT_EQ(CValueRowPage(*row, PageLook()).WriteHtmlFile(html), path);
}
