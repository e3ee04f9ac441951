/*
 * Tests COleVariant, a value whose vt tag names which member holds the data. Checks cover
 * constructors and assignment, where VT_BOOL and VT_ERROR survive assigning an integer. They also
 * cover ChangeType coercion with its rounding, range refusals and unchanged input on failure, plus
 * equality and conversion to and from QVariant. A shared check asserts that every member other
 * than the one vt names keeps its zero value. The fixture pins the default locale to US English,
 * which the expected text such as "$1,234.50" and "3/1/2024 2:05:00 PM" follows, and restores it
 * afterwards.
 */
#include "platform/values/olevariant.h"

#include <QLocale>
#include <QPoint>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The fixture's null() gives a VT_NULL variant, which the tests keep distinct from the VT_EMPTY
// one a default constructor makes.
class OleVariant : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

    static COleVariant null()
    {
        COleVariant v;
        v.SetNull();
        return v;
    }

private:
    QLocale m_saved;
};

// Every member but the one vt names must stay at its zero value, so that a
// reader of the wrong member sees nothing stale.
void expectOnlyMember(const COleVariant& v)
{
    // The zero values come from a default-constructed variant rather than literals, so they hold
    // whatever the default constructor sets. Strings and byte arrays must be null, not just empty.
    const COleVariant blank;
    if (v.vt != VT_UI1) {
        EXPECT_EQ(v.bVal, blank.bVal);
    }
    if (v.vt != VT_I2) {
        EXPECT_EQ(v.iVal, blank.iVal);
    }
    // Error codes live in lVal like VT_I4 values, so both types exempt it.
    if (v.vt != VT_I4 && v.vt != VT_ERROR) {
        EXPECT_EQ(v.lVal, blank.lVal);
    }
    if (v.vt != VT_I8) {
        EXPECT_EQ(v.llVal, blank.llVal);
    }
    if (v.vt != VT_R4) {
        EXPECT_EQ(v.fltVal, blank.fltVal);
    }
    if (v.vt != VT_R8) {
        EXPECT_EQ(v.dblVal, blank.dblVal);
    }
    if (v.vt != VT_BOOL) {
        EXPECT_EQ(v.boolVal, blank.boolVal);
    }
    if (v.vt != VT_CY) {
        EXPECT_EQ(v.cyVal, blank.cyVal);
    }
    if (v.vt != VT_DATE) {
        EXPECT_EQ(v.date, blank.date);
    }
    if (v.vt != VT_BSTR) {
        EXPECT_TRUE(v.bstrVal.isNull());
    }
    if (v.vt != (VT_ARRAY | VT_UI1)) {
        EXPECT_TRUE(v.parray.isNull());
    }
}

// An integer given with VT_BOOL stores VARIANT_TRUE for any nonzero value and VARIANT_FALSE for
// zero. VT_ERROR keeps the code in lVal. Currency is stored scaled by 10000: COleCurrency(12,
// 5000) is 12 * 10000 + 5000 = 125000.
TEST_F(OleVariant, ConstructorsSetTheTypeAndItsMember)
{
    const struct
    {
        const char* what;
        COleVariant v;
        VARTYPE vt;
    } cases[] = {
        {"default", COleVariant(), VT_EMPTY},
        {"i2", COleVariant(qint16(-5)), VT_I2},
        {"i2 as bool", COleVariant(qint16(5), VT_BOOL), VT_BOOL},
        {"i4", COleVariant(qint32(70000)), VT_I4},
        {"i4 as bool", COleVariant(qint32(0), VT_BOOL), VT_BOOL},
        {"i4 as error", COleVariant(qint32(3021), VT_ERROR), VT_ERROR},
        {"i8", COleVariant(qint64(1) << 40), VT_I8},
        {"ui1", COleVariant(quint8(200)), VT_UI1},
        {"bool", COleVariant(true), VT_BOOL},
        {"r4", COleVariant(1.5f), VT_R4},
        {"r8", COleVariant(2.25), VT_R8},
        {"text", COleVariant(QStringLiteral("Série")), VT_BSTR},
        {"literal", COleVariant("abc"), VT_BSTR},
        {"cy", COleVariant(COleCurrency(12, 5000)), VT_CY},
        {"date", COleVariant(COleDateTime(2024, 3, 1, 0, 0, 0)), VT_DATE},
        {"bytes", COleVariant(QByteArray("\x01\x02", 2)), VARTYPE(0x2011)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.v.vt, c.vt);
        expectOnlyMember(c.v);
    }
    // These checks index the table by position, so reordering its rows breaks them.
    EXPECT_EQ(cases[1].v.iVal, -5);
    EXPECT_EQ(cases[2].v.boolVal, VARIANT_TRUE);
    EXPECT_EQ(cases[3].v.lVal, 70000);
    EXPECT_EQ(cases[4].v.boolVal, VARIANT_FALSE);
    EXPECT_EQ(cases[5].v.lVal, 3021);
    EXPECT_EQ(cases[6].v.llVal, qint64(1) << 40);
    EXPECT_EQ(cases[7].v.bVal, 200);
    EXPECT_EQ(cases[8].v.boolVal, VARIANT_TRUE);
    EXPECT_EQ(cases[9].v.fltVal, 1.5f);
    EXPECT_EQ(cases[10].v.dblVal, 2.25);
    EXPECT_EQ(cases[11].v.bstrVal, QStringLiteral("Série"));
    EXPECT_EQ(cases[12].v.bstrVal, QStringLiteral("abc"));
    EXPECT_EQ(cases[13].v.cyVal, 125000);
    EXPECT_EQ(cases[14].v.date, 45352.0);
    EXPECT_EQ(cases[15].v.parray, QByteArray("\x01\x02", 2));
}

// A variant copies the amount or serial even when its status is null: 3 units are stored as 30000,
// and the type stays VT_CY or VT_DATE rather than VT_NULL.
TEST_F(OleVariant, CurrencyAndDateKeepTheirValueWhateverTheStatus)
{
    COleCurrency nullAmount(3, 0);
    nullAmount.SetStatus(COleCurrency::null);
    const COleVariant cy(nullAmount);
    EXPECT_EQ(cy.vt, VT_CY);
    EXPECT_EQ(cy.cyVal, 30000);

    COleDateTime nullDate(2.0);
    nullDate.SetStatus(COleDateTime::null);
    const COleVariant dt(nullDate);
    EXPECT_EQ(dt.vt, VT_DATE);
    EXPECT_EQ(dt.date, 2.0);
}

// Assigning an integer to a VT_BOOL variant keeps the type and maps nonzero to VARIANT_TRUE. A
// VT_ERROR variant keeps its type and takes the new code. Any other variant takes the assigned
// value's type, clearing the old member, e.g. its string. Clear gives VT_EMPTY and SetNull gives
// VT_NULL, both with all members zeroed.
TEST_F(OleVariant, AssignmentKeepsBooleanAndErrorTypes)
{
    COleVariant v(qint16(0), VT_BOOL);
    v = qint16(5);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    v = qint32(0);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_FALSE);

    COleVariant e(qint32(1), VT_ERROR);
    e = qint32(3022);
    EXPECT_EQ(e.vt, VT_ERROR);
    EXPECT_EQ(e.lVal, 3022);

    COleVariant w(QStringLiteral("text"));
    w = qint16(7);
    EXPECT_EQ(w.vt, VT_I2);
    EXPECT_EQ(w.iVal, 7);
    expectOnlyMember(w);
    w = qint32(8);
    EXPECT_EQ(w.vt, VT_I4);
    expectOnlyMember(w);
    w = QByteArray("z");
    EXPECT_EQ(w.vt, VT_ARRAY | VT_UI1);
    expectOnlyMember(w);

    w.Clear();
    EXPECT_TRUE(w.IsEmpty());
    expectOnlyMember(w);
    w.SetNull();
    EXPECT_TRUE(w.IsNull());
    expectOnlyMember(w);
}

// expected is only compared when ok is true; failing rows leave it default.
struct ChangeCase
{
    const char* what;
    COleVariant src;
    VARTYPE to;
    bool ok;
    COleVariant expected; // when ok
};

// Doubles and currency round half to even, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text to
// number allows blanks, thousands separators, a currency sign and parentheses for negatives.
// Out-of-range results fail, and true converts to -1. Doubles print with up to 15 significant
// digits. Null converts only to VT_NULL, and byte arrays and errors do not convert.
TEST_F(OleVariant, ChangeTypeCoercesAndRefusesWhatDoesNotFit)
{
    const ChangeCase cases[] = {
        {"i4 to text", COleVariant(qint32(-42)), VT_BSTR, true, COleVariant("-42")},
        {"text to i4", COleVariant(" 1,234 "), VT_I4, true, COleVariant(qint32(1234))},
        {"text with decimals to i4", COleVariant("2.5"), VT_I4, true, COleVariant(qint32(2))},
        {"money text to i2", COleVariant("($7)"), VT_I2, true, COleVariant(qint16(-7))},
        {"not a number", COleVariant("abc"), VT_I4, false, {}},
        {"empty text", COleVariant(""), VT_I4, false, {}},
        {"r8 2.5 to i4", COleVariant(2.5), VT_I4, true, COleVariant(qint32(2))},
        {"r8 3.5 to i4", COleVariant(3.5), VT_I4, true, COleVariant(qint32(4))},
        {"r8 -2.5 to i4", COleVariant(-2.5), VT_I4, true, COleVariant(qint32(-2))},
        {"r8 2.6 to i2", COleVariant(2.6), VT_I2, true, COleVariant(qint16(3))},
        {"i4 to i2 overflow", COleVariant(qint32(70000)), VT_I2, false, {}},
        {"i4 to ui1", COleVariant(qint32(255)), VT_UI1, true, COleVariant(quint8(255))},
        {"i4 to ui1 overflow", COleVariant(qint32(256)), VT_UI1, false, {}},
        {"negative to ui1", COleVariant(qint32(-1)), VT_UI1, false, {}},
        {"i8 to i4 overflow", COleVariant(qint64(1) << 31), VT_I4, false, {}},
        {"r8 huge to i8", COleVariant(1e19), VT_I8, false, {}},
        {"i4 to r4", COleVariant(qint32(3)), VT_R4, true, COleVariant(3.0f)},
        {"r8 to r4 overflow", COleVariant(1e39), VT_R4, false, {}},
        {"true to i4", COleVariant(true), VT_I4, true, COleVariant(qint32(-1))},
        {"false to r8", COleVariant(false), VT_R8, true, COleVariant(0.0)},
        {"i4 to bool", COleVariant(qint32(5)), VT_BOOL, true, COleVariant(true)},
        {"zero to bool", COleVariant(qint32(0)), VT_BOOL, true, COleVariant(false)},
        {"True text", COleVariant("true"), VT_BOOL, true, COleVariant(true)},
        {"No text", COleVariant("No"), VT_BOOL, true, COleVariant(false)},
        {"-1 text", COleVariant("-1"), VT_BOOL, true, COleVariant(true)},
        {"maybe", COleVariant("maybe"), VT_BOOL, false, {}},
        {"bool to text", COleVariant(true), VT_BSTR, true, COleVariant("-1")},
        {"cy to r8", COleVariant(COleCurrency(12, 5000)), VT_R8, true, COleVariant(12.5)},
        {"cy 2.5 to i4", COleVariant(COleCurrency(2, 5000)), VT_I4, true, COleVariant(qint32(2))},
        {"cy 3.5 to i4", COleVariant(COleCurrency(3, 5000)), VT_I4, true, COleVariant(qint32(4))},
        {"cy -3.5 to i4", COleVariant(COleCurrency(-3, 5000)), VT_I4, true, COleVariant(qint32(-4))},
        {"cy to text", COleVariant(COleCurrency(1234, 5000)), VT_BSTR, true, COleVariant("1234.5")},
        {"r8 to cy", COleVariant(0.1), VT_CY, true, COleVariant(COleCurrency(0, 1000))},
        {"text to cy", COleVariant("$1,234.50"), VT_CY, true, COleVariant(COleCurrency(1234, 5000))},
        {"i4 to cy", COleVariant(qint32(3)), VT_CY, true, COleVariant(COleCurrency(3, 0))},
        {"i8 to cy overflow", COleVariant(qint64(1) << 62), VT_CY, false, {}},
        {"text to date", COleVariant("3/1/2024"), VT_DATE, true,
         COleVariant(COleDateTime(2024, 3, 1, 0, 0, 0))},
        {"bad text to date", COleVariant("3/32/2024"), VT_DATE, false, {}},
        {"date to text", COleVariant(COleDateTime(2024, 3, 1, 14, 5, 0)), VT_BSTR, true,
         COleVariant("3/1/2024 2:05:00 PM")},
        {"date to i4", COleVariant(COleDateTime(45352.5)), VT_I4, true, COleVariant(qint32(45352))},
        {"i4 to date", COleVariant(qint32(45352)), VT_DATE, true, COleVariant(COleDateTime(45352.0))},
        {"r8 to date overflow", COleVariant(1e10), VT_DATE, false, {}},
        {"r8 to text", COleVariant(0.1), VT_BSTR, true, COleVariant("0.1")},
        {"third to text", COleVariant(1.0 / 3.0), VT_BSTR, true, COleVariant("0.333333333333333")},
        {"r4 to text", COleVariant(0.1f), VT_BSTR, true, COleVariant("0.1")},
        {"text to r8", COleVariant("1.5e3"), VT_R8, true, COleVariant(1500.0)},
        {"empty to i4", COleVariant(), VT_I4, true, COleVariant(qint32(0))},
        {"empty to text", COleVariant(), VT_BSTR, true, COleVariant(QString())},
        {"null to i4", null(), VT_I4, false, {}},
        {"null to text", null(), VT_BSTR, false, {}},
        {"null to null", null(), VT_NULL, true, null()},
        {"i4 to null", COleVariant(qint32(1)), VT_NULL, true, null()},
        {"text to empty", COleVariant("x"), VT_EMPTY, true, COleVariant()},
        {"bytes to text", COleVariant(QByteArray("x")), VT_BSTR, false, {}},
        {"text to bytes", COleVariant("x"), VT_ARRAY | VT_UI1, false, {}},
        {"error to i4", COleVariant(qint32(5), VT_ERROR), VT_I4, false, {}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy so that c.src stays available for the failure check and the two-argument
        // form.
        COleVariant v = c.src;
        EXPECT_EQ(v.ChangeType(c.to), c.ok);
        if (c.ok) {
            EXPECT_EQ(v.vt, c.to);
            EXPECT_EQ(v, c.expected);
            EXPECT_EQ(v.bstrVal, c.expected.bstrVal);
            expectOnlyMember(v);
        } else {
            // A failed conversion must leave the variant exactly as it was.
            EXPECT_EQ(v, c.src);
        }

        // The two-argument form converts into the target, leaving pSrc alone.
        COleVariant target(qint32(99));
        EXPECT_EQ(target.ChangeType(c.to, &c.src), c.ok);
        EXPECT_EQ(target, c.ok ? c.expected : COleVariant(qint32(99)));
    }
}

// Equality needs both the same vt and value: i2 5 differs from i4 5, strings compare
// case-sensitively, and null differs from empty. qint32(7) as VT_BOOL equals true because both
// store VARIANT_TRUE.
TEST_F(OleVariant, EqualityNeedsTheSameTypeAndValue)
{
    EXPECT_EQ(COleVariant(qint32(5)), COleVariant(qint32(5)));
    EXPECT_NE(COleVariant(qint32(5)), COleVariant(qint32(6)));
    EXPECT_NE(COleVariant(qint16(5)), COleVariant(qint32(5)));
    EXPECT_EQ(COleVariant("Abc"), COleVariant(QStringLiteral("Abc")));
    EXPECT_NE(COleVariant("Abc"), COleVariant("abc"));
    EXPECT_EQ(null(), null());
    EXPECT_NE(null(), COleVariant());
    EXPECT_NE(COleVariant(QByteArray("a")), COleVariant(QByteArray("b")));
    EXPECT_EQ(COleVariant(true), COleVariant(qint32(7), VT_BOOL));
}

// Every type must survive toQVariant then fromQVariant, and dates must also match within 1e-9 day.
// VT_EMPTY maps to an invalid QVariant and VT_NULL to a null one; i4 becomes int and a date
// becomes QDateTime.
TEST_F(OleVariant, QVariantRoundTrip)
{
    const COleVariant values[] = {
        COleVariant(),
        null(),
        COleVariant(quint8(7)),
        COleVariant(qint16(-7)),
        COleVariant(qint32(-70000)),
        COleVariant(qint64(1) << 40),
        COleVariant(1.5f),
        COleVariant(0.1),
        COleVariant(true),
        COleVariant(false),
        COleVariant(COleCurrency(-12, 3456)),
        COleVariant(COleDateTime(2024, 3, 1, 14, 5, 9)),
        COleVariant("text"),
        COleVariant(QByteArray("\x00\xff", 2)),
    };
    for (const COleVariant& v : values) {
        SCOPED_TRACE(v.vt);
        const QVariant q = v.toQVariant();
        const COleVariant back = COleVariant::fromQVariant(q);
        EXPECT_EQ(back, v);
        if (v.vt == VT_DATE) {
            EXPECT_NEAR(back.date, v.date, 1e-9);
        }
    }
    EXPECT_FALSE(COleVariant().toQVariant().isValid());
    EXPECT_TRUE(null().toQVariant().isNull());
    EXPECT_EQ(COleVariant(qint32(4)).toQVariant(), QVariant(4));
    EXPECT_EQ(COleVariant(COleDateTime(2024, 3, 1, 14, 5, 9)).toQVariant(),
              QVariant(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9))));
}

// A typed but null QVariant becomes VT_NULL, and unsigned integers widen to VT_I8. A QDate becomes
// VT_DATE at midnight, and a wrapped COleDateTime becomes a date. A null currency becomes VT_NULL,
// while an invalid date and an unmapped type such as QPoint become VT_ERROR with code 0. An empty
// but non-null string stays a string.
TEST_F(OleVariant, FromQVariantMapsQtTypes)
{
    COleCurrency nullAmount;
    nullAmount.SetStatus(COleCurrency::null);
    COleDateTime badDate;
    badDate.SetStatus(COleDateTime::invalid);
    const struct
    {
        const char* what;
        QVariant q;
        COleVariant expected;
    } cases[] = {
        {"typed null", QVariant(QMetaType::fromType<int>()), null()},
        {"null text", QVariant(QMetaType::fromType<QString>()), null()},
        {"uint", QVariant(3u), COleVariant(qint64(3))},
        {"ulonglong", QVariant(qulonglong(5)), COleVariant(qint64(5))},
        {"date", QVariant(QDate(2024, 3, 1)), COleVariant(COleDateTime(45352.0))},
        {"ole date", QVariant::fromValue(COleDateTime(1.5)), COleVariant(COleDateTime(1.5))},
        {"null amount", QVariant::fromValue(nullAmount), null()},
        {"invalid date", QVariant::fromValue(badDate), COleVariant(qint32(0), VT_ERROR)},
        {"empty string", QVariant(QStringLiteral("")), COleVariant(QStringLiteral(""))},
        {"point", QVariant(QPoint(1, 2)), COleVariant(qint32(0), VT_ERROR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(COleVariant::fromQVariant(c.q), c.expected);
    }
}

} // namespace
