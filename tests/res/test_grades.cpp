/*
 * Checks the grade scale against the string table. Each of the kCount grades from kFirstId takes
 * its string as its name and has a column code that maps back to its index. Indexes or codes out
 * of range give an empty name or -1. A second test reads stored masks in three ways.
 */
#include "res/grades.h"
#include "res/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(GradeScale, NamesCodesAndTheStringTableAgree)
{
    const int codes[] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 82, 83};
    ASSERT_EQ(grades::Names().size(), grades::kCount);
    for (int i = 0; i < grades::kCount; ++i) {
        SCOPED_TRACE(i);
        // The scale's names are the texts of the grade strings.
        EXPECT_EQ(grades::Name(i), LoadString(grades::kFirstId + i));
        EXPECT_EQ(grades::Names().at(i), grades::Name(i));
        EXPECT_TRUE(grades::IsName(grades::Name(i)));
        EXPECT_EQ(grades::ColumnCode(i), codes[i]);
        EXPECT_EQ(grades::ColumnCodeOfId(grades::kFirstId + i), codes[i]);
        EXPECT_EQ(grades::IndexOfColumnCode(codes[i]), i);
    }
    // Characters 2 to 6 and 8 are 1, which are the grades 852 to 856 and 858 that the defaults
    // list below expects.
    EXPECT_EQ(grades::DefaultMask(), QStringLiteral("00111110100"));
    for (int outside : {-1, grades::kCount}) {
        EXPECT_EQ(grades::Name(outside), QString());
        EXPECT_EQ(grades::ColumnCode(outside), -1);
        EXPECT_EQ(grades::ColumnCodeOfId(grades::kFirstId + outside), -1);
    }
    for (int code : {0, 41, 51, 81, 84})
        EXPECT_EQ(grades::IndexOfColumnCode(code), -1) << code;
    for (const char* text : {"vf", "VF ", "", "CH  CU", "Poor"})
        EXPECT_FALSE(grades::IsName(QString::fromLatin1(text))) << text;
}

// A stored mask is read one of two ways before the test of each grade; the
// test itself hides a grade the mask does not reach.
TEST(GradeScale, StoredMasksReadWhenEmptyOrWhenShort)
{
    const QList<int> defaults{852, 853, 854, 855, 856, 858};
    const struct
    {
        const char* stored;
        QList<int> whenEmpty;
        QList<int> whenShort;
        QList<int> asStored;
    } cases[] = {
        {"", defaults, defaults, {}},          {"1111", {850, 851, 852, 853}, defaults, {850, 851, 852, 853}},
        {"0000000000", {}, defaults, {}},      {"00000000001", {860}, {860}, {860}},
        {"100000000001", {850}, {850}, {850}}, {"0000000000x", {}, {}, {}},
    };
    // Traced: "1111" is kept when only an empty mask is replaced (850 to 853), but it counts as
    // short against eleven grades. Of "100000000001" only the first eleven characters are read,
    // which gives 850.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromLatin1(c.stored);
        EXPECT_EQ(grades::ShownGrades(grades::MaskOrDefaultWhenEmpty(stored)), c.whenEmpty);
        EXPECT_EQ(grades::ShownGrades(grades::MaskOrDefaultWhenShort(stored)), c.whenShort);
        EXPECT_EQ(grades::ShownGrades(stored), c.asStored);
    }
    // An id below the first grade is outside the mask even when every character is 1.
    EXPECT_FALSE(grades::GradeInMask(QStringLiteral("11111111111"), grades::kFirstId - 1));
}

} // namespace
