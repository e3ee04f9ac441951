// The record pages' seam: the look every page shares, which page each kind
// of record gets, and that a page is made in the look its caller gives.
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "data/records/querydisplayset.h"
#include "display/recordpage.h"
#include "tests/data/referencefixture.h"

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

namespace {

using namespace reftest;

// Test view that keeps the last HTML it was given and counts the ShowHtml calls, so a test can
// tell a page shown once from a page never shown.
class PageView : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override
    {
        page = html;
        ++shown;
    }
    QString page;
    int shown = 0;
};

// A record of no kind with a page of its own.
class PlainRecord : public CDisplayRecord
{
public:
    // Gives the base a null pointer and answers every field number with the same text;
    // MakeRecordPage is expected to find no details page for this record.
    PlainRecord() : CDisplayRecord(nullptr) {}
    qint32 GetID() override { return 1; }
    QString GetFieldText(quint16) override { return QStringLiteral("plain text"); }
    QString GetDisplayName() override { return QStringLiteral("Plain Record"); }
};

// Pins the default look: the exact table start string and the caption and value fonts and colours
// that every page starts from.
TEST(PageLookTest, TheProgramsOwnLook)
{
    const PageLook look;
    EXPECT_EQ(look.TableStartHtml(),
              QStringLiteral(
                  "<TABLE cellpadding=2 cellspacing=0 border=1 bordercolor=\"#999999\" width=\"100%\">\r\n"));
    EXPECT_EQ(look.captionFont.lfFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(look.captionFont.lfHeight, 120);
    EXPECT_EQ(look.captionFont.lfWeight, 700);
    // The value face is kept whole, longer than a font record's 31 units.
    EXPECT_EQ(look.valueFont.lfFaceName, QStringLiteral("Arial, Verdana, Helvetica, sans-serif"));
    EXPECT_EQ(look.valueFont.lfHeight, 100);
    EXPECT_EQ(look.valueFont.lfWeight, 400);
    EXPECT_EQ(look.captionText, QColor(255, 255, 255));
    EXPECT_EQ(look.valueText, QColor(0, 0, 0));
    EXPECT_EQ(look.valueBack, QColor(255, 255, 255));
}

// Metrics set on the look are scaled when written. Here 20, 10 and 48 come out as 4, 2 and 10,
// which fits one fifth rounded to nearest, since 48 / 5 = 9.6 gives 10.
TEST(PageLookTest, TheTableStartScalesTheMetrics)
{
    PageLook look;
    look.cellPadding = 20;
    look.cellSpacing = 10;
    look.border = 48;
    EXPECT_EQ(
        look.TableStartHtml(),
        QStringLiteral(
            "<TABLE cellpadding=4 cellspacing=2 border=10 bordercolor=\"#999999\" width=\"100%\">\r\n"));
}

class RecordPages : public ReferenceDb
{
protected:
    // The details page MakeRecordPage gives the record, in that look.
    static QString DetailsPage(CDisplayRecord& record, const PageLook& look, int* pShown = nullptr)
    {
        // The page from MakeRecordPage is a temporary that is destroyed at the end of the
        // statement; only the view's copy of the HTML outlives it.
        PageView view;
        MakeRecordPage(record, look)->GetHtmlPage(&view);
        if (pShown)
            *pShown = view.shown;
        return view.page;
    }
};

struct KindCase
{
    // Names the case in SCOPED_TRACE and in failure messages.
    const char* label;
    // The record on its row; the holder keeps it alive.
    std::function<std::unique_ptr<CDisplayRecord>()> open;
    // What only this kind's page says.
    const char* own;
};

// Opens a collection item by ID on the session database. A failed open is recorded as a test
// failure, but the set is still returned, so the loop goes on to the other kinds.
std::unique_ptr<CDisplayRecord> Note(qint32 id)
{
    auto set =
        std::make_unique<CCollectionItemsSet>(theSession().Context(), theSession().File().GetDatabase());
    EXPECT_TRUE(set->OpenByID(id));
    return set;
}

// Reference list records are located with FindByID, not OpenByID as a note is.
template <class TSet> std::unique_ptr<CDisplayRecord> Reference(qint32 id)
{
    auto set = std::make_unique<TSet>(theSession().Context(), theSession().File().GetDatabase());
    EXPECT_TRUE(set->FindByID(id));
    return set;
}

std::unique_ptr<CDisplayRecord> Query()
{
    // A saved query needs no database here: its ID, name and SQL are set directly, and the SQL
    // text is what marks its page.
    auto query = std::make_unique<CQueryDisplaySet>(theSession().Context());
    query->SetQuery(5, QStringLiteral("Stars"), QStringLiteral("SELECT * FROM [Stars]"));
    return query;
}

// Order matters: the last test takes the note and the customer as entries 0 and 1. Each marker
// must appear on its own kind's page and on no other kind's page.
const KindCase kKinds[] = {
    {"note", [] { return Note(1); }, "Marrowdale ID"},
    {"customer", [] { return Reference<CCustomersSet>(1); }, "Customer Name"},
    {"dealer", [] { return Reference<CDealersSet>(1); }, "Dealer Name"},
    {"grading service", [] { return Reference<CGradingServicesSet>(1); }, "Service Name"},
    {"location", [] { return Reference<CLocationsSet>(1); }, "Box 12"},
    {"set", [] { return Reference<CSetsSet>(1); }, "Z run"},
    {"saved query", Query, "SELECT * FROM [Stars]"},
};

TEST_F(RecordPages, EachKindOfRecordGetsItsOwnPage)
{
    const PageLook look;
    QStringList pages;
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        const std::unique_ptr<CDisplayRecord> record = kind.open();
        int shown = 0;
        const QString page = DetailsPage(*record, look, &shown);
        // Each GetHtmlPage call must reach the view exactly once.
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(page.contains(QLatin1String(kind.own))) << qPrintable(page.left(300));
        EXPECT_TRUE(page.endsWith(QStringLiteral("</BODY></HTML>")));
        pages << page;
    }
    // No kind's page stands in for another's.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        for (qsizetype j = 0; j < qsizetype(std::size(kKinds)); ++j) {
            if (i != j) {
                EXPECT_FALSE(pages[i].contains(QLatin1String(kKinds[j].own)))
                    << kKinds[i].label << " shows " << kKinds[j].own;
            }
        }
    }
}

TEST_F(RecordPages, ARecordWithoutAPageShowsAndWritesNothing)
{
    PlainRecord record;
    // A record of no known kind still gets a page object, but every output of that page stays
    // empty.
    const std::unique_ptr<CRecordPage> page = MakeRecordPage(record, PageLook());
    PageView view;
    page->GetHtmlPage(&view);
    EXPECT_EQ(view.shown, 0);
    QString html = QStringLiteral("untouched");
    // WriteHtmlFile must return empty and leave its argument as it was.
    EXPECT_TRUE(page->WriteHtmlFile(html).isEmpty());
    EXPECT_EQ(html, QStringLiteral("untouched"));
    EXPECT_TRUE(page->GetImagesHtml(50, 0, 4, false).isEmpty());
}

TEST_F(RecordPages, EveryKindIsMadeInTheLookItsCallerGives)
{
    PageLook look;
    look.valueFont.lfFaceName = QStringLiteral("ProbeFace");
    look.captionBack = QColor(0x12, 0x34, 0x56);
    // The default look serves as a control. Its pages must not carry the probe face, which shows
    // the face seen above came from the look and not from the record's data.
    const PageLook standard;
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        const std::unique_ptr<CDisplayRecord> record = kind.open();
        const QString page = DetailsPage(*record, look);
        // Inside the style, the quotes around the face name are written as &quot;.
        EXPECT_TRUE(page.contains(QStringLiteral("font-family: &quot;ProbeFace&quot;")))
            << qPrintable(page.left(300));
        EXPECT_FALSE(DetailsPage(*record, standard).contains(QStringLiteral("ProbeFace")));
    }
    // The caption cells of a note and of a contact take the caption colour.
    for (const auto& open : {kKinds[0].open, kKinds[1].open}) {
        const std::unique_ptr<CDisplayRecord> record = open();
        // The colour 0x12, 0x34, 0x56 is written as the hex value #123456.
        EXPECT_TRUE(DetailsPage(*record, look).contains(QStringLiteral("bgcolor=\"#123456\"")));
    }
}

} // namespace
