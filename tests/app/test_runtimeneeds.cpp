// The start-up check of what the program loads at run time: each missing
// piece is named once with its package, and the machine the tests run on
// (set up by tools/setup.sh) has them all.
#include "app/runtimeneeds.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

RuntimeFacts Complete()
{
    RuntimeFacts facts;
    facts.svgIconsDraw = true;
    facts.readableFormats = {"bmp", "jpeg", "jpg", "png", "svg", "tiff"};
    facts.writableFormats = {"bmp", "jpeg", "jpg", "png", "tiff"};
    facts.fontFamilies = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Liberation Serif")};
    facts.hasOpener = true;
    facts.hasScannerLibrary = true;
    return facts;
}

TEST(RuntimeNeeds, NothingIsNamedWhenEverythingIsThere)
{
    EXPECT_TRUE(RuntimeGaps(Complete()).isEmpty()) << qPrintable(RuntimeGaps(Complete()).join(u'\n'));
}

struct GapCase
{
    const char* what;
    std::function<void(RuntimeFacts&)> remove;
    const char* package;
    const char* loss;
};

TEST(RuntimeNeeds, EachMissingPieceIsNamedOnceWithItsPackage)
{
    const GapCase cases[] = {
        {"svg icons", [](RuntimeFacts& f) { f.svgIconsDraw = false; }, "libqt6svg6", "no icons"},
        {"jpeg reader", [](RuntimeFacts& f) { f.readableFormats.removeAll("jpeg"); }, "libqt6gui6",
         "cannot be shown"},
        {"jpeg writer", [](RuntimeFacts& f) { f.writableFormats.removeAll("jpeg"); }, "libqt6gui6",
         "cannot be saved"},
        {"tiff writer", [](RuntimeFacts& f) { f.writableFormats.removeAll("tiff"); },
         "qt6-image-formats-plugins", "TIFF"},
        {"sans font", [](RuntimeFacts& f) { f.fontFamilies.removeAll(QStringLiteral("Liberation Sans")); },
         "fonts-liberation2", "\"Liberation Sans\""},
        {"serif font", [](RuntimeFacts& f) { f.fontFamilies.removeAll(QStringLiteral("Liberation Serif")); },
         "fonts-liberation2", "\"Liberation Serif\""},
        {"opener", [](RuntimeFacts& f) { f.hasOpener = false; }, "xdg-utils", "user guide"},
        {"scanner", [](RuntimeFacts& f) { f.hasScannerLibrary = false; }, "libsane1", "scanned"},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.what);
        RuntimeFacts facts = Complete();
        c.remove(facts);
        const QStringList gaps = RuntimeGaps(facts);
        ASSERT_EQ(gaps.size(), 1) << qPrintable(gaps.join(u'\n'));
        EXPECT_TRUE(gaps.front().contains(QStringLiteral("package %1").arg(QString::fromLatin1(c.package))))
            << qPrintable(gaps.front());
        EXPECT_TRUE(gaps.front().contains(QString::fromLatin1(c.loss))) << qPrintable(gaps.front());
    }
}

TEST(RuntimeNeeds, EveryPieceMissingNamesEveryOne)
{
    EXPECT_EQ(RuntimeGaps(RuntimeFacts()).size(), 8);
}

// The test machine is set up as a user's is: its icons draw and nothing
// the program loads at run time is missing.
TEST(RuntimeNeeds, ThisMachineHasEverything)
{
    const RuntimeFacts facts = ProbeRuntime();
    EXPECT_TRUE(facts.svgIconsDraw);
    EXPECT_TRUE(RuntimeGaps(facts).isEmpty()) << qPrintable(RuntimeGaps(facts).join(u'\n'));
}

} // namespace
