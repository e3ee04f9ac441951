// The markup the record pages are built from: the builders of a page over a
// look, the attachment listings of a record and the link targets.
#include "data/records/displayrecord.h"
#include "display/recordhtml.h"
#include "display/recordpage.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/jetsql/jetsql.h"
#include "support/fixtures.h"
#include "support/testdb.h"

#include <QColor>
#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Converts to std::string so a mismatch prints as readable text in the test report.
std::string S(const QString& text)
{
    return text.toStdString();
}

// A record of the base class only: the builders read nothing of it but the
// database its attachments come from.
class PlainRecord : public CDisplayRecord
{
public:
    // The database may be null. The default BuilderPage passes nullptr, which serves every builder
    // except the attachment listings.
    explicit PlainRecord(CDaoDatabase* pDatabase) : CDisplayRecord(pDatabase) {}
    qint32 GetID() override { return 1; }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
};

// The program's look, but the caption background, which follows the
// desktop theme, fixed.
PageLook FixedLook()
{
    // All other fields keep their defaults. The fixed #808080 appears in the caption cells that
    // Own expects.
    PageLook look;
    look.captionBack = QColor(0x80, 0x80, 0x80);
    return look;
}

// Base classes are initialised in declaration order. Because RecordHolder is listed first,
// `record` is fully built before its reference is passed to CRecordPage's constructor.
struct RecordHolder
{
    explicit RecordHolder(CDaoDatabase* pDatabase) : record(pDatabase) {}
    PlainRecord record;
};

// A page of no kind over its own plain record: the builders alone.
class BuilderPage : private RecordHolder, public CRecordPage
{
public:
    // The holder is a private base, so callers see only the CRecordPage interface.
    explicit BuilderPage(CDaoDatabase* pDatabase = nullptr)
        : RecordHolder(pDatabase), CRecordPage(record, FixedLook())
    {
    }
};

using testsupport::pagehtml::C;
using testsupport::pagehtml::Half;
using testsupport::pagehtml::V;

// The expected markup of a row of its own: a 25% caption cell on the fixed caption colour, then a
// 75% value cell, then the end of the row, each with \r\n line ends.
QString Own(const QString& rowOpen, const QString& captionHtml, const QString& valueHtml)
{
    return rowOpen + QStringLiteral("<td align=\"left\" bgcolor=\"#808080\" width=\"25%\">") +
           C(captionHtml) + QStringLiteral("</td>\r\n<td width=\"75%\" BGCOLOR=\"#E3F0FF\">") + V(valueHtml) +
           QStringLiteral("</td>\r\n</tr>\r\n");
}

struct BuilderCase
{
    // Names the case in the failure output.
    const char* name;
    // Runs one builder on a fresh page and returns the text it produced.
    std::function<QString(CRecordPage&)> build;
    QString expected;
};

TEST(RecordBuilders, WriteTheirMarkupWithEscapedText)
{
    // Holds all four characters that markup reads, plus an apostrophe.
    const QString tricky = QString::fromUtf8("C\xc3\xb4te d'Ivoire <5> & \"Francs\"");
    // The same text as a page writes it. The four characters become entities, and the apostrophe
    // stays.
    const QString trickyHtml = QString::fromUtf8("C\xc3\xb4te d'Ivoire &lt;5&gt; &amp; &quot;Francs&quot;");
    // Wraps a builder that appends to a string. The "before|" prefix proves that the builders
    // append to the page text rather than replace it.
    const auto append = [](auto&& f) {
        return [f](CRecordPage& r) {
            QString page = QStringLiteral("before|");
            f(r, page);
            return page;
        };
    };
    const BuilderCase cases[] = {
        {"value row of its own", append([&](CRecordPage& r, QString& p) {
             // With true, the row stands alone, as in Own. The caption is escaped just like the
             // value.
             r.AddValueRow(p, QStringLiteral("Grade <b>"), tricky, true);
         }),
         QStringLiteral("before|") +
             Own(QStringLiteral("<tr>\r\n"), QStringLiteral("Grade &lt;b&gt;"), trickyHtml)},
        {"value row as half a row", append([&](CRecordPage& r, QString& p) {
             // With false, a half row is written. An empty value still writes its cells here,
             // unlike AddValuePair.
             r.AddValueRow(p, QStringLiteral("Grade"), QString(), false);
         }),
         QStringLiteral("before|") + Half(QStringLiteral("Grade"), QString())},
        {"e-mail row gets mailto:", append([](CRecordPage& r, QString& p) {
             // A plain address gets "mailto:". The apostrophe is %27 in the href, but the shown
             // text keeps it.
             r.AddEmailRow(p, QStringLiteral("E-mail"), QStringLiteral("o'neil@bank.example"), true);
         }),
         QStringLiteral("before|") +
             Own(QStringLiteral("<tr>\r\n"), QStringLiteral("E-mail"),
                 QStringLiteral("<a href=\"mailto:o%27neil@bank.example\">o'neil@bank.example</a>"))},
        {"e-mail row already a mailto: link", append([](CRecordPage& r, QString& p) {
             // An address that already starts with "mailto:" does not get a second one.
             r.AddEmailRow(p, QStringLiteral("E-mail"), QStringLiteral("mailto:a@b.example"), false);
         }),
         QStringLiteral("before|") +
             Half(QStringLiteral("E-mail"),
                  QStringLiteral("<a href=\"mailto:a@b.example\">mailto:a@b.example</a>"))},
        {"web link row opens without a line break", append([](CRecordPage& r, QString& p) {
             // This row opens with "<tr>" and no line break. In the href, the space and quotes are
             // percent-encoded and '&' becomes &amp;. In the shown text, the quotes become &quot;.
             r.AddLinkRow(p, QStringLiteral("Web"), QStringLiteral("https://x.example/a b?c=1&d=\"2\""),
                          true);
         }),
         QStringLiteral("before|") +
             Own(QStringLiteral("<tr>"), QStringLiteral("Web"),
                 QStringLiteral("<a href=\"https://x.example/a%20b?c=1&amp;d=%222%22\" target=\"_blank\">"
                                "https://x.example/a b?c=1&amp;d=&quot;2&quot;</a>"))},
        {"value cells", append([&](CRecordPage& r, QString& p) {
             // Value cells use 15% and 10% widths and neither open nor close a row, so several can
             // share one row.
             r.AddValueCells(p, QStringLiteral("VF"), QStringLiteral("<1>"));
         }),
         QStringLiteral("before|<td align=\"left\" bgcolor=\"#808080\" width=\"15%\">") +
             C(QStringLiteral("VF")) + QStringLiteral("</td>\r\n<td width=\"10%\" BGCOLOR=\"#E3F0FF\">") +
             V(QStringLiteral("&lt;1&gt;")) + QStringLiteral("</td>\r\n")},
        {"section header with the details link", append([&](CRecordPage& r, QString& p) {
             // With true, the title sits in a "builddetails:" link. The table keeps #CCCCFF while
             // the cell takes the given colour, and the text is black on this light colour.
             r.AddSectionHeader(QStringLiteral("#CCCCFF"), p, tricky, true);
         }),
         QStringLiteral(
             "before|<p><table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" "
             "bordercolor=\"#999999\" bgcolor=\"#CCCCFF\"><tr><td align=\"center\" bgcolor=\"#CCCCFF\" "
             "width=\"100%\"><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" "
             "color=\"#000000\"><a href=\"builddetails:\">") +
             trickyHtml + QStringLiteral("</a></font></td></tr></table></p>")},
        {"section header without the link", append([](CRecordPage& r, QString& p) {
             // On #000099 the text is white, and a bold title replaces the link.
             r.AddSectionHeader(QStringLiteral("#000099"), p, QStringLiteral("Title"), false);
         }),
         QStringLiteral(
             "before|<p><table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" "
             "bordercolor=\"#999999\" bgcolor=\"#CCCCFF\"><tr><td align=\"center\" bgcolor=\"#000099\" "
             "width=\"100%\"><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" "
             "color=\"#FFFFFF\"><b>Title</b></font></td></tr></table></p>")},
        {"section header with an empty title writes nothing", append([](CRecordPage& r, QString& p) {
             // An empty title appends nothing at all, not even the table.
             r.AddSectionHeader(QStringLiteral("#CCCCFF"), p, QString(), true);
         }),
         QStringLiteral("before|")},
        {"titled block",
         append([&](CRecordPage& r, QString& p) { r.AddTitledBlock(p, QStringLiteral("Notes"), tricky); }),
         QStringLiteral(
             "before|<table border=\"1\" rows=\"2\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" "
             "bordercolor=\"#999999\" bgcolor=\"#CCCCFF\"><tr><td align=\"center\" bgcolor=\"#CCCCFF\" "
             "width=\"100%\"><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" "
             "color=\"#000000\"><b>Notes</b></font></td></tr><tr><td bgcolor=\"#FFFFFF\">") +
             V(trickyHtml) + QStringLiteral("</td>\r\n</tr>\r\n</table>")},
        {"link cell ends the row", append([](CRecordPage& r, QString& p) {
             // Escapes the shown text and the href's '&', and closes the row.
             r.AddLinkCell(p, QStringLiteral("Bank & Trust"), QStringLiteral("https://b.example/?q=1&r=2"));
         }),
         QStringLiteral("before|<td bgcolor=\"#FFFFFF\">") +
             V(QStringLiteral(
                 "<a href=\"https://b.example/?q=1&amp;r=2\" target=\"_blank\">Bank &amp; Trust</a>")) +
             QStringLiteral("</td>\r\n</tr>\r\n")},
        {"status link", append([](CRecordPage& r, QString& p) {
             // With true, the href uses the "notestatuslink:" scheme with the number, and the text
             // also becomes the TITLE attribute. Note the two spaces before TITLE.
             r.AddStatusLink(p, QStringLiteral("Out for \"Grading\""), 42, true);
         }),
         QStringLiteral("before|") +
             V(QStringLiteral("<a  TITLE=\"Out for &quot;Grading&quot;\" href=\"notestatuslink:42\">"
                              "Out for &quot;Grading&quot;</a>"))},
        {"status link without title or scheme",
         append([](CRecordPage& r, QString& p) { r.AddStatusLink(p, QString(), 7, false); }),
         QStringLiteral("before|") + V(QStringLiteral("<a href=\"7\"></a>"))},
        {"attachment cell with notes", append([&](CRecordPage& r, QString& p) {
             // The path goes under the "corvadinelink:" scheme. A space becomes %20, '%' becomes
             // %25 and an apostrophe becomes %27. The notes become the TITLE attribute.
             r.AddAttachmentCell(p, tricky, QStringLiteral("/home/u/My Docs/100% d'Ivoire.pdf"),
                                 QStringLiteral("x&y"), true);
         }),
         QStringLiteral("before|<td>") +
             V(QStringLiteral("<a  TITLE=\"x&amp;y\" "
                              "href=\"corvadinelink:/home/u/My%20Docs/100%25%20d%27Ivoire.pdf\">") +
               trickyHtml + QStringLiteral("</a>")) +
             QStringLiteral("</td>")},
        {"attachment cells without notes or scheme", append([](CRecordPage& r, QString& p) {
             // Writes two cells, a link and the notes. Without the scheme, the href is the path
             // itself, and empty notes give an empty value cell.
             r.AddAttachmentCells(p, QStringLiteral("Scan"), QStringLiteral("/a/scan.jpg"), QString(), false);
         }),
         QStringLiteral("before|<td>") + V(QStringLiteral("<a href=\"/a/scan.jpg\">Scan</a>")) +
             QStringLiteral("</td><td>") + V(QString()) + QStringLiteral("</td>")},
    };
    // A fresh page for each case, so nothing written by one case can leak into the next.
    for (const BuilderCase& c : cases) {
        BuilderPage page;
        EXPECT_EQ(S(c.build(page)), S(c.expected)) << c.name;
    }
}

TEST(RecordBuilders, ValuePairsFillStripedRowsOfTwo)
{
    // The counter decides the layout. An even count opens a striped row with the first half, and
    // an odd count closes that row with the second half.
    BuilderPage page;
    int pairs = 0;
    // Trace: pairs 0 opens the row, and the counter becomes 1.
    EXPECT_EQ(S(page.AddValuePair(pairs, QStringLiteral("A"), QStringLiteral("1"))),
              S(QStringLiteral("<TR BGCOLOR=\"#D3DFED\">") + Half(QStringLiteral("A"), QStringLiteral("1"))));
    EXPECT_EQ(pairs, 1);
    // With pairs at 1, the pair closes the row and becomes 2. Its value is escaped.
    EXPECT_EQ(S(page.AddValuePair(pairs, QStringLiteral("B"), QStringLiteral("<2>"))),
              S(Half(QStringLiteral("B"), QStringLiteral("&lt;2&gt;")) + QStringLiteral("</TR>")));
    EXPECT_EQ(pairs, 2);
    // Back to even, so the pair opens a new row and the counter becomes 3.
    EXPECT_EQ(S(page.AddValuePair(pairs, QStringLiteral("C"), QStringLiteral("3"))),
              S(QStringLiteral("<TR BGCOLOR=\"#D3DFED\">") + Half(QStringLiteral("C"), QStringLiteral("3"))));
    EXPECT_EQ(pairs, 3);
    // An empty value adds nothing and leaves the counter.
    EXPECT_TRUE(page.AddValuePair(pairs, QStringLiteral("D"), QString()).isEmpty());
    // A skipped value does not shift which pairs open and close rows.
    EXPECT_EQ(pairs, 3);
}

TEST(RecordBuilders, RunsFollowTheLooksFontsAndColours)
{
    PageLook look;
    // For this look, weight 700 gives <strong>, italic gives <em>, height 160 gives size 5, and
    // the colour is written as #FF8000. The font names inside the style attribute are quoted as
    // &quot;.
    look.valueFont.lfWeight = 700;
    look.valueFont.lfItalic = 1;
    look.valueFont.lfHeight = 160;
    look.valueText = QColor(255, 128, 0);
    EXPECT_EQ(S(recordhtml::ValueRun(look, QStringLiteral("x"))),
              "<strong><em><font style=\"font-family: &quot;Arial&quot;, &quot;Verdana&quot;, "
              "&quot;Helvetica&quot;, sans-serif\" "
              "size=\"5\" "
              "color=\"#FF8000\">x</font></em></strong>");
}

// Text as a page writes it: the four characters markup reads become
// entities wherever they stand, everything else (an entity already written,
// a single quote, non-ASCII and characters outside the BMP) stays as it is.
TEST(RecordText, EscapeWritesTheFourEntitiesAndLeavesTheRestAsItIs)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    // Trace of the entity case: "&amp;" is escaped again to "&amp;amp;", because its '&' is
    // escaped like any other.
    const Case cases[] = {
        {"", ""},
        {"Plain text, no markup", "Plain text, no markup"},
        {"C\xc3\xb4te d'Ivoire \xf0\x9f\x98\x80", "C\xc3\xb4te d'Ivoire \xf0\x9f\x98\x80"},
        {"<b>", "&lt;b&gt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"a > b", "a &gt; b"},
        {"Smith & \"Sons\"", "Smith &amp; &quot;Sons&quot;"},
        {"&amp; stays text", "&amp;amp; stays text"},
        {"tail <", "tail &lt;"},
        {"\xf0\x9f\x98\x80<\xc3\xa9>&", "\xf0\x9f\x98\x80&lt;\xc3\xa9&gt;&amp;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(recordhtml::Escape(QString::fromUtf8(c.text))), c.escaped) << c.text;
}

TEST(LinkTargets, EncodeWhatCannotStandInAnAttribute)
{
    struct Case
    {
        const char* address;
        const char* target;
    };
    // A backslash gives %5C and a space %20. In a web address the '&' becomes &amp; for the
    // attribute, while an existing %20 and the '#' are kept. Quotes and angle brackets are
    // encoded, and '/' is kept. Each non-ASCII UTF-8 byte becomes a %XX escape. A '%' not followed
    // by two hex digits becomes %25, so "%4" gives "%254".
    const Case cases[] = {
        {"C:\\Docs\\a b.pdf", "C:%5CDocs%5Ca%20b.pdf"},
        {"https://e.example/q?a=1&b=%20x#top", "https://e.example/q?a=1&amp;b=%20x#top"},
        {"\"><script>x</script>", "%22%3E%3Cscript%3Ex%3C/script%3E"},
        {"/pics/\xc3\xa9t\xc3\xa9.jpg", "/pics/%C3%A9t%C3%A9.jpg"},
        {"50% off", "50%25%20off"},
        {"%4", "%254"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString target = recordhtml::LinkTarget(QString::fromUtf8(c.address));
        EXPECT_EQ(S(target), c.target) << c.address;
        // The program's link handlers read the stored text back.
        QString attribute = target;
        attribute.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QString stored = QString::fromUtf8(c.address);
        // Skipped when the stored text already holds a valid %XX escape. Such an escape is kept as
        // it is, so decoding would change it, for example "%20" into a space in the second case.
        if (!stored.contains(QRegularExpression(QStringLiteral("%[0-9A-Fa-f]{2}")))) {
            EXPECT_EQ(S(QUrl::fromPercentEncoding(attribute.toLatin1())), S(stored)) << c.address;
        }
    }
}

// The attachment listings read [Attachments] of the page's record's database.
class AttachmentListings : public testsupport::TempHome
{
protected:
    void SetUp() override
    {
        // Each test gets its own home and a fresh test database, opened with the default password.
        TempHome::SetUp();
        const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
        ASSERT_FALSE(path.isEmpty());
        m_db = std::make_unique<CDaoDatabase>();
        m_db->Open(path, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        // Database errors are collected instead of being shown. Returning 1 lets the operation
        // carry on, and the previous reporter is saved for TearDown.
        m_previousReporter = SetDaoErrorReporter([this](const QString& message, unsigned) {
            m_reported.append(message);
            return 1;
        });
    }
    void TearDown() override
    {
        // Restore the reporter first, then close the database before the home that holds its file
        // is removed.
        SetDaoErrorReporter(m_previousReporter);
        m_db.reset();
        TempHome::TearDown();
    }

    void AddAttachment(qint32 parent, qint32 type, const QString& description, const QString& path,
                       const QString& notes)
    {
        // The numbers go into the statement as they are. The three texts go through
        // jet::quoteText, so quotes or markup in them cannot end the literal.
        m_db->Execute(
            QStringLiteral("INSERT INTO [Attachments] (ParentItemID, AttachmentType, Description, Path, "
                           "Notes) VALUES (%1, %2, %3, %4, %5)")
                .arg(parent)
                .arg(type)
                .arg(jet::quoteText(description), jet::quoteText(path), jet::quoteText(notes)));
    }

    // Builds the expected cell with the same builder the table uses, so the table tests check
    // order and layout rather than the cell markup again.
    QString Cell(const QString& description, const QString& path, const QString& notes, bool bLink)
    {
        BuilderPage page;
        QString cell;
        page.AddAttachmentCell(cell, description, path, notes, bLink);
        return cell;
    }

    std::unique_ptr<CDaoDatabase> m_db;
    QStringList m_reported;
    DaoErrorReporter m_previousReporter;
};

const QString kTableStart =
    QStringLiteral("<TABLE cellpadding=2 cellspacing=0 border=1 bordercolor=\"#999999\" width=\"100%\">\r\n");

// The header of a navy ("#000099") listing: white on the colour.
QString TableHeader(const QString& colour, const QString& titleHtml)
{
    // The header cell spans the table's four columns.
    return QStringLiteral("<tr valign=\"middle\"><td bgcolor=\"") + colour +
           QStringLiteral("\" height=\"20\" colspan=\"4\" align=\"center\" width=\"100%\"><font "
                          "face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"2\" color=\"#FFFFFF\"><b>") +
           titleHtml + QStringLiteral("</b></font></td></tr>");
}

TEST_F(AttachmentListings, TableListsTheRecordsAttachmentsFourToARow)
{
    // Inserted out of order: the table sorts by description.
    for (const char* d : {"E <five>", "B", "D", "A", "C"})
        AddAttachment(7, 0, QString::fromUtf8(d), QStringLiteral("/docs/") + QString::fromUtf8(d) + ".pdf",
                      QStringLiteral("note ") + QString::fromUtf8(d));
    // The wrong attachment type (1) and the wrong parent (8) must both be left out. The table call
    // below asks for type 0 and parent 7.
    AddAttachment(7, 1, QStringLiteral("other kind"), QStringLiteral("/x"), QString());
    AddAttachment(8, 0, QStringLiteral("other parent"), QStringLiteral("/y"), QString());

    BuilderPage page(m_db.get());
    bool found = false;
    const QString table = page.GetAttachmentsTable(QStringLiteral("Related & links"),
                                                   QStringLiteral("#000099"), found, 0, 7, true);
    EXPECT_TRUE(found);
    QString expected = kTableStart +
                       TableHeader(QStringLiteral("#000099"), QStringLiteral("Related &amp; links")) +
                       QStringLiteral("<tr>");
    int n = 0;
    for (const char* d : {"A", "B", "C", "D", "E <five>"}) {
        // True on the fifth attachment, so a new row starts after four cells.
        if (n++ == 4)
            expected += QStringLiteral("</tr><tr>");
        expected += Cell(QString::fromUtf8(d), QStringLiteral("/docs/") + QString::fromUtf8(d) + ".pdf",
                         QStringLiteral("note ") + QString::fromUtf8(d), true);
    }
    // The half-filled last row is closed without padding cells.
    expected += QStringLiteral("</tr></TABLE>\r\n");
    EXPECT_EQ(S(table), S(expected));
    EXPECT_TRUE(m_reported.isEmpty());
}

TEST_F(AttachmentListings, ExactlyFourMakeOneRow)
{
    // Exactly four attachments fill one row with no row break.
    for (const char* d : {"A", "B", "C", "D"})
        AddAttachment(3, 2, QString::fromUtf8(d), QStringLiteral("/p"), QString());
    BuilderPage page(m_db.get());
    bool found = false;
    const QString table =
        page.GetAttachmentsTable(QStringLiteral("T"), QStringLiteral("#000099"), found, 2, 3, false);
    EXPECT_TRUE(found);
    const QString headerEnd = QStringLiteral("</b></font></td></tr>");
    // Everything after the header, that is, only the attachment rows.
    const QString rows = table.mid(table.indexOf(headerEnd) + headerEnd.size());
    EXPECT_TRUE(rows.startsWith(QStringLiteral("<tr><td>")));
    EXPECT_FALSE(rows.contains(QStringLiteral("</tr><tr>")));
    EXPECT_TRUE(table.endsWith(QStringLiteral("</td></tr></TABLE>\r\n")));
    EXPECT_EQ(table.count(QStringLiteral("<a ")), 4);
    // The false link flag leaves out the "corvadinelink:" scheme.
    EXPECT_FALSE(table.contains(QStringLiteral("corvadinelink:")));
}

TEST_F(AttachmentListings, WithoutAttachmentsOnlyTheHeaderAndTheFlagUntouched)
{
    BuilderPage page(m_db.get());
    // Both starting values must survive, which proves the flag is only ever set to true and never
    // cleared.
    for (bool initial : {false, true}) {
        bool found = initial;
        EXPECT_EQ(
            S(page.GetAttachmentsTable(QStringLiteral("T"), QStringLiteral("#000099"), found, 0, 99, true)),
            S(kTableStart + TableHeader(QStringLiteral("#000099"), QStringLiteral("T")) +
              QStringLiteral("</TABLE>\r\n")));
        EXPECT_EQ(found, initial);
        found = initial;
        // The page form has no header and wraps its table in html and body tags.
        EXPECT_EQ(S(page.GetAttachmentsPage(found, 0, 99)),
                  S(QStringLiteral("<html><body>") + kTableStart + QStringLiteral("</TABLE></body></html>")));
        EXPECT_EQ(found, initial);
    }
}

TEST_F(AttachmentListings, PageListsLinksAndNotesWithoutTheScheme)
{
    AddAttachment(5, 0, QStringLiteral("Receipt"), QStringLiteral("/r/receipt 1.pdf"),
                  QStringLiteral("paid <cash>"));
    BuilderPage page(m_db.get());
    bool found = false;
    QString cells;
    // The page form uses AddAttachmentCells with no scheme, so its expected cells are built the
    // same way.
    page.AddAttachmentCells(cells, QStringLiteral("Receipt"), QStringLiteral("/r/receipt 1.pdf"),
                            QStringLiteral("paid <cash>"), false);
    EXPECT_EQ(S(page.GetAttachmentsPage(found, 0, 5)),
              S(QStringLiteral("<html><body>") + kTableStart + QStringLiteral("<tr>") + cells +
                QStringLiteral("</tr></TABLE></body></html>")));
    EXPECT_TRUE(found);
    // The href holds the encoded path, with its space as %20.
    EXPECT_TRUE(cells.contains(QStringLiteral("href=\"/r/receipt%201.pdf\"")));
    EXPECT_TRUE(cells.contains(QStringLiteral("paid &lt;cash&gt;")));
}

// The title as a rich-text view shows it: the colour of its first letter
// (black when the title is not there).
QColor ShownTitleColour(const QString& html, const QString& title)
{
    // Lays the markup out the way a rich-text view does, and then looks up the title text in it.
    QTextDocument document;
    document.setHtml(html);
    const QTextCursor found = document.find(title);
    EXPECT_FALSE(found.isNull()) << S(html);
    QTextCursor first(&document);
    // charFormat gives the format of the character just before the cursor, so one past the match
    // start reads the title's first letter.
    first.setPosition(found.selectionStart() + 1);
    return first.charFormat().foreground().color();
}

TEST_F(AttachmentListings, HeaderTitlesAreShownInOneColourReadableOnTheHeader)
{
    AddAttachment(7, 0, QStringLiteral("Receipt"), QStringLiteral("/r.pdf"), QString());
    const QString title = QStringLiteral("Related links and Attachments");
    const auto attachments = [&](const QString& colour) {
        BuilderPage page(m_db.get());
        bool found = false;
        return page.GetAttachmentsTable(title, colour, found, 0, 7, true);
    };
    const auto section = [&](const QString& colour) {
        BuilderPage page(m_db.get());
        QString html;
        page.AddSectionHeader(colour, html, title, false);
        return html;
    };
    struct Case
    {
        const char* header;
        std::function<QString(const QString&)> build;
        QString colour;
        QColor text;
    };
    // Only the navy #000099 gets white text. Each lighter colour gets black.
    const Case cases[] = {
        {"attachments", attachments, QStringLiteral("#000099"), Qt::white},
        {"attachments", attachments, QStringLiteral("#0099FF"), Qt::black},
        {"attachments", attachments, QStringLiteral("#CCCCCC"), Qt::black},
        {"section", section, QStringLiteral("#000099"), Qt::white},
        {"section", section, QStringLiteral("#CCCCFF"), Qt::black},
        {"section", section, QStringLiteral("#B2AD7F"), Qt::black},
        {"section", section, QStringLiteral("#FFFFCC"), Qt::black},
    };
    // Static, so each pattern is compiled once for all cases.
    static const QRegularExpression fontTag(QStringLiteral("<font [^>]*>"));
    // \b keeps "bgcolor=" from being counted, since no word boundary falls between its "g" and
    // "c". The case is ignored because the markup mixes letter cases in its attributes.
    static const QRegularExpression colourAttribute(QStringLiteral("\\bcolor="),
                                                    QRegularExpression::CaseInsensitiveOption);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " on " + S(c.colour));
        const QString html = c.build(c.colour);
        const QRegularExpressionMatch tag = fontTag.match(html);
        ASSERT_TRUE(tag.hasMatch()) << S(html);
        // Each header must have exactly one colour on its font tag, so nothing else can override
        // the title colour.
        EXPECT_EQ(tag.captured().count(colourAttribute), 1) << S(tag.captured());
        EXPECT_EQ(S(ShownTitleColour(html, title).name()), S(c.text.name()));
    }
}

TEST_F(AttachmentListings, DatabaseErrorIsReportedAndGivesEmptyText)
{
    // Dropping the table makes every later query fail.
    m_db->Execute(QStringLiteral("DROP TABLE [Attachments]"));
    BuilderPage page(m_db.get());
    bool found = false;
    // A failing query returns empty text, not a partial table.
    EXPECT_TRUE(page.GetAttachmentsTable(QStringLiteral("T"), QStringLiteral("#000099"), found, 0, 1, true)
                    .isEmpty());
    EXPECT_TRUE(page.GetAttachmentsPage(found, 0, 1).isEmpty());
    EXPECT_FALSE(found);
    // Each of the two calls reported its own error once, and `found` was not set.
    EXPECT_EQ(m_reported.size(), 2);
}

} // namespace
