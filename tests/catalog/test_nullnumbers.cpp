// Number columns read as NULL: the type page and the variety list show
// nothing for them, never the value the layer keeps in place of a null.
#include "catalog/typepages.h"
#include "catalog/typesset.h"
#include "catalog/varietiesset.h"
#include "data/file/collectionfile.h"
#include "data/values/nullnumbers.h"
#include "tests/catalog/catalog_fixture.h"

#include <QLineEdit>

using namespace catalogtest;

namespace {

struct WeightCase
{
    // The literal is spliced into the UPDATE unquoted, so "NULL" becomes a real SQL null while the
    // digit strings become numbers.
    const char* denomWeight; // SQL value
    const char* typeWeight;
    const char* shownDenom;
    const char* shownOrder;
};

// The rows cover both weights null, only the denomination weight null, zeros (a real 0 must still
// print as "0"), and a negative order. shownOrder pairs with typeWeight, since the type order
// field and the [TypeWeight] column are checked against it.
const WeightCase kWeightCases[] = {
    {"NULL", "NULL", "", ""},
    {"NULL", "4", "", "4"},
    {"0", "0", "0", "0"},
    {"7", "-12", "7", "-12"},
};

} // namespace

class NullNumbersTest : public CatalogDb
{
protected:
    // This only touches the kDollarType row, so every test reads the weights from that one type.
    static void SetWeights(const WeightCase& c)
    {
        // The two-argument arg fills %1 and %2 in one pass, and the second arg then fills the
        // remaining %3 with the type id.
        Exec(QStringLiteral("UPDATE [Types] SET [DenomWeight] = %1, [TypeWeight] = %2 WHERE [TypeID] = %3")
                 .arg(QString::fromLatin1(c.denomWeight), QString::fromLatin1(c.typeWeight))
                 .arg(kDollarType));
    }
};

TEST(NullNumbers, TheMarkerIsNoNumber)
{
    // Both pseudo-null markers must print as empty text, while 0 and -5 print as numbers. ValueOr
    // returns its fallback 3 only for the marker and keeps a real value such as 9.
    EXPECT_EQ(nullnumbers::Text(AFX_RFX_LONG_PSEUDO_NULL), QString());
    EXPECT_EQ(nullnumbers::Text(AFX_RFX_SHORT_PSEUDO_NULL), QString());
    EXPECT_EQ(nullnumbers::Text(qint32(0)), QStringLiteral("0"));
    EXPECT_EQ(nullnumbers::Text(qint32(-5)), QStringLiteral("-5"));
    EXPECT_EQ(nullnumbers::ValueOr(AFX_RFX_LONG_PSEUDO_NULL, 3), 3);
    EXPECT_EQ(nullnumbers::ValueOr(9, 3), 9);
}

TEST_F(NullNumbersTest, TheTypePageShowsNothingForANullWeight)
{
    for (const WeightCase& c : kWeightCases) {
        SCOPED_TRACE(testing::Message() << c.denomWeight << " " << c.typeWeight);
        ASSERT_NO_FATAL_FAILURE(SetWeights(c));
        // A fresh set is opened for each case, so the page reads the row exactly as the UPDATE
        // just left it.
        CTypesSet set(theSession().Context(), theSession().File().GetDatabase());
        ASSERT_TRUE(set.OpenType(kDollarType, false));
        CAddTypePage page(theSession().Context());
        page.OnInitDialog();
        page.SetRecordset(&set);
        EXPECT_EQ(page.GetDenomWeightEdit()->text(), QString::fromLatin1(c.shownDenom));
        EXPECT_EQ(page.GetTypeOrderEdit()->text(), QString::fromLatin1(c.shownOrder));
        set.Close();
    }
}

TEST_F(NullNumbersTest, ANewTypeStartsWithEmptyWeights)
{
    CTypesSet set(theSession().Context(), theSession().File().GetDatabase());
    set.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Types]"));
    // A record added but not saved has no weights yet. The page must show empty fields for it, not
    // a marker turned into digits. CancelUpdate then discards the record, so no row is written.
    set.AddNew();
    CAddTypePage page(theSession().Context());
    page.OnInitDialog();
    page.SetRecordset(&set);
    EXPECT_EQ(page.GetDenomWeightEdit()->text(), QString());
    EXPECT_EQ(page.GetTypeOrderEdit()->text(), QString());
    set.CancelUpdate();
    set.Close();
}

TEST_F(NullNumbersTest, TheVarietyListShowsNothingForANullWeight)
{
    for (const WeightCase& c : kWeightCases) {
        SCOPED_TRACE(testing::Message() << c.denomWeight << " " << c.typeWeight);
        ASSERT_NO_FATAL_FAILURE(SetWeights(c));
        CVarietiesSet set(theSession().Context(), theSession().File().GetDatabase());
        // The set is narrowed to the one variety kDollar1. The expectations rely on it belonging
        // to kDollarType, so it shows that type's weights.
        set.Open(dbOpenDynaset, set.GetSelectSQL() + QStringLiteral(" WHERE [Varieties].[VarietyID] = ") +
                                    QString::number(kDollar1));
        ASSERT_FALSE(set.IsEOF());
        // The weight columns are named here in two spellings, qualified and bracketed; both must
        // give the same empty text for a null.
        EXPECT_EQ(set.GetListText(0xFFFF, QStringLiteral("Types.DenomWeight")),
                  QString::fromLatin1(c.shownDenom));
        EXPECT_EQ(set.GetListText(0xFFFF, QStringLiteral("[TypeWeight]")), QString::fromLatin1(c.shownOrder));
        set.Close();
    }
}
