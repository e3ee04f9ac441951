// The statement the catalogue asks before a variety's picture file goes.
#include "catalog/picturestatements.h"
#include "tests/catalog/catalog_fixture.h"

using namespace catalogtest;

namespace {

class PictureStatementsTest : public CatalogDb
{
};

// A stem counts as shared only when some other variety of the same country names it in UseGraphic;
// the asking variety's own use and other countries' varieties never count, and the stem is matched
// as literal text.
TEST_F(PictureStatementsTest, AStemIsSharedOnlyByAnotherVarietyOfTheCountry)
{
    const QString ivory = QStringLiteral("Côte d'Ivoire");
    const QString us = QStringLiteral("United States");
    const QString stem = QStringLiteral("O'Neil");
    // The doubled quote in the SQL stores the single-quoted stem O'Neil on varieties 1000 and
    // 1003.
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("UPDATE [Varieties] SET [UseGraphic] = 'O''Neil' WHERE [VarietyID] IN (1000, 1003)")));
    // Variety 1100 stores a stem full of quotes, so a case passes only if the stem is compared as
    // text and not as part of the statement.
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("UPDATE [Varieties] SET [UseGraphic] = 'x'' OR ''1''=''1' WHERE [VarietyID] = 1100")));
    const struct
    {
        qint32 variety;
        QString country;
        QString stem;
        bool shared;
    } cases[] = {
        {kStar, ivory, stem, true},       // 1003 names it too
        {kApostrophe, ivory, stem, true}, // and 1000
        {kSlash, ivory, stem, true},      // a variety without it: still shared
        {kStar, us, stem, false},         // another country's varieties do not count
        {kStar, ivory, QStringLiteral("x' OR '1'='1"), false},
        {kDollar2, us, QStringLiteral("x' OR '1'='1"), true},
        {kDollar1, us, QStringLiteral("x' OR '1'='1"), false}, // its own use alone
        {kStar, ivory, QStringLiteral("O''Neil"), false},
    };
    // The pre-quoted "O''Neil" is expected false because it is matched as written, not unescaped
    // to O'Neil.
    for (const auto& c : cases) {
        // Names the variety and stem in any failure message, since all cases share one assertion.
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2").arg(c.variety).arg(c.stem)));
        EXPECT_EQ(picturestatements::StemSharedByAnotherVariety(*Db(), c.variety, c.country, c.stem),
                  c.shared);
    }
    // With 1003 cleared, no other variety of Côte d'Ivoire names the stem besides kStar itself, so
    // the same question now answers false.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [Varieties] SET [UseGraphic] = '' WHERE [VarietyID] = 1003")));
    EXPECT_FALSE(picturestatements::StemSharedByAnotherVariety(*Db(), kStar, ivory, stem));
}

} // namespace
