// The catalogue's page maker: a value table's row and a variety get their own
// pages, every other record the page of its kind, each in the caller's look.
#include "catalog/catalogpages.h"
#include "catalog/valueitemsset.h"
#include "catalog/varietiesset.h"
#include "data/records/collectionitemsset.h"
#include "tests/catalog/values_fixture.h"

#include <QFileInfo>
#include <functional>
#include <memory>

using namespace catalogtest;

namespace {

// Runs on the value-table database that ValuesDb prepares.
class CatalogPages : public ValuesDb
{
};

struct KindCase
{
    const char* label;
    // Opens a fresh record of the kind for each use, because both tests open it again for every
    // page they make.
    std::function<std::unique_ptr<CDisplayRecord>()> open;
    // The name of the page file the kind writes.
    const char* file;
    // What its details page shows; nothing for a kind without one.
    const char* details;
};

// Opens the dealer value table restricted to a single variety. An empty result is recorded as a
// failure, but the set is still returned.
std::unique_ptr<CDisplayRecord> ValueRow(qint32 varietyId)
{
    auto set = std::make_unique<CValueItemsSet>(theSession().Context(), theSession().File().GetDatabase());
    set->Open(dbOpenDynaset,
              set->GetSelectSQL(kDealerStorage) +
                  QStringLiteral(" WHERE [%1].[VarietyID] = %2").arg(kDealerStorage).arg(varietyId));
    EXPECT_FALSE(set->IsEOF());
    return set;
}

// Same as ValueRow, for the Varieties row of a single variety.
std::unique_ptr<CDisplayRecord> Variety(qint32 varietyId)
{
    auto set = std::make_unique<CVarietiesSet>(theSession().Context(), theSession().File().GetDatabase());
    set->Open(dbOpenDynaset,
              set->GetSelectSQL() + QStringLiteral(" WHERE [Varieties].[VarietyID] = %1").arg(varietyId));
    EXPECT_FALSE(set->IsEOF());
    return set;
}

std::unique_ptr<CDisplayRecord> Note(qint32 id)
{
    auto set =
        std::make_unique<CCollectionItemsSet>(theSession().Context(), theSession().File().GetDatabase());
    EXPECT_TRUE(set->OpenByID(id));
    return set;
}

// Keeps the last HTML the page hands over, so the test can look inside the details page.
class PageView : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override { page = html; }
    QString page;
};

// For kStar (1000), the value row writes CV_1000.htm and the variety writes 1000.htm; note 1
// writes Coin_1.htm. The variety has no details text, so its view must stay empty.
const KindCase kKinds[] = {
    {"value row", [] { return ValueRow(kStar); }, "CV_1000.htm", "items for this variety"},
    {"variety", [] { return Variety(kStar); }, "1000.htm", nullptr},
    {"note", [] { return Note(1); }, "Coin_1.htm", "Marrowdale ID"},
};

TEST_F(CatalogPages, EachKindWritesItsOwnPage)
{
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        const std::unique_ptr<CDisplayRecord> record = kind.open();
        const std::unique_ptr<CRecordPage> page = MakeCatalogRecordPage(*record, PageLook());
        QString html;
        const QString path = page->WriteHtmlFile(html);
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(kind.file));
        EXPECT_FALSE(html.isEmpty());
        PageView view;
        page->GetHtmlPage(&view);
        // A kind without details must hand over nothing at all; on failure the first 300
        // characters of the page are printed.
        if (kind.details) {
            EXPECT_TRUE(view.page.contains(QLatin1String(kind.details))) << qPrintable(view.page.left(300));
        } else {
            EXPECT_TRUE(view.page.isEmpty());
        }
    }
}

TEST_F(CatalogPages, TheCallersLookIsTheOneUsed)
{
    PageLook look;
    // A face name that no standard look uses, so finding it in the HTML proves the caller's look
    // was applied.
    look.valueFont.lfFaceName = QStringLiteral("ProbeFace");
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        const std::unique_ptr<CDisplayRecord> record = kind.open();
        QString probed;
        MakeCatalogRecordPage(*record, look)->WriteHtmlFile(probed);
        QString standard;
        MakeCatalogRecordPage(*record, PageLook())->WriteHtmlFile(standard);
        // The quotes around the face name come out as &quot; entities in the written HTML.
        EXPECT_TRUE(probed.contains(QStringLiteral("font-family: &quot;ProbeFace&quot;")));
        EXPECT_FALSE(standard.contains(QStringLiteral("ProbeFace")));
    }
}

} // namespace
