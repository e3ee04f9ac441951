/*
 * Checks the string table and its helpers. Entries come with strictly rising ids and non-empty
 * texts, chosen ids and named constants load their exact texts, and unknown ids load empty. The
 * format helpers replace numbered markers. Both forms of LoadString are checked: the one that
 * returns the text and the one that fills an out parameter and reports success.
 */
#include "res/stringids.h"
#include "res/strings.h"

#include <gtest/gtest.h>
#include <iterator>

namespace {

TEST(StringTable, IdsAreUniqueAndAscendingAndNoTextIsEmpty)
{
    const auto table = StringTableEntries();
    ASSERT_FALSE(table.empty());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_NE(table[i].text, nullptr);
        EXPECT_FALSE(QString::fromUtf8(table[i].text).isEmpty()) << table[i].id;
        if (i > 0) {
            // Each id must be strictly less than the next, so one check covers both order and
            // duplicates.
            EXPECT_LT(table[i - 1].id, table[i].id) << "ids out of order or repeated at " << table[i].id;
        }
    }
}

TEST(StringTable, HoldsTheProgramsTextsToTheLetter)
{
    struct Case
    {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {850, "POOR"},
        {851, "FAIR"},
        {852, "G"},
        {853, "VG"},
        {854, "F"},
        {855, "VF"},
        {856, "EF"},
        {857, "AU"},
        {858, "UNC"},
        {859, "CH CU"},
        {860, "GEM CU"},
        {831, "00111110100"},
        {769,
         "Cannot find the the Marrowdale database file: \n\n%1 \n\nIf the location of the database file is "
         "incorrect, click the 'Yes' button to run Marrowdale in local mode,\nthen change the location of "
         "the data file in the Preferences dialog.  Continue?"},
        {106,
         "The HEADERS.TND file is corrupt, please delete this file and run Marrowdale again. This file "
         "contains user define column information.  Deleting the file will return the column settings to "
         "the program defaults. "},
        {123, "Compact the Marrowdale Database"},
        {151, "A Collection with this name already exists."},
        {171, "Marrowdale Import"},
        {172, "Importing Table '%1'"},
        {5031, "Repairing the Marrowdale Database"},
        {754, "Name"},
        {57608, "Notes"},
        {501, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Text is compared after UTF-8 decoding, so spacing and line breaks must match exactly, as
        // the single-space text of 501 shows.
        EXPECT_EQ(LoadString(c.id), QString::fromUtf8(c.text));
        QString out;
        EXPECT_TRUE(LoadString(out, c.id));
        EXPECT_EQ(out, QString::fromUtf8(c.text));
    }
    // The default grade mask has one character per grade.
    EXPECT_EQ(LoadString(831).size(), 860 - 850 + 1);
}

TEST(StringTable, UnknownIdsGiveEmptyText)
{
    // 851 + 100 is 951, an id that has no entry.
    for (const int id : {0, -1, 1, 851 + 100, 65535, 99999}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(LoadString(id).isEmpty());
        // Prefilled so the test sees that a failed load clears the out parameter instead of
        // leaving the old text.
        QString out = QStringLiteral("stale");
        EXPECT_FALSE(LoadString(out, id));
        EXPECT_TRUE(out.isEmpty());
    }
}

TEST(StringIds, EveryNamedIdHasItsTextAndNoTwoNamesShareAnId)
{
    // An empty name list would let the loop pass without checking anything.
    ASSERT_GT(std::size(str::kNamedIds), size_t(0));
    for (size_t i = 0; i < std::size(str::kNamedIds); ++i) {
        const int id = str::kNamedIds[i];
        SCOPED_TRACE(id);
        QString text;
        EXPECT_TRUE(LoadString(text, id));
        EXPECT_FALSE(text.isEmpty());
        if (i > 0) {
            // Named ids must follow table order, which also rules out two names sharing one id.
            EXPECT_LT(int(str::kNamedIds[i - 1]), id) << "names out of table order or sharing an id";
        }
    }
}

TEST(StringIds, NamesLeadToTheirTexts)
{
    struct Case
    {
        str::Id id;
        const char* text;
    };
    const Case cases[] = {
        {str::kTypesManager, "Types and Varieties Manager"},
        {str::kCollectionExists, "A Collection with this name already exists."},
        {str::kDeleteQuestion, "Are you sure you want to delete '%1'?"},
        {str::kClose, "Close"},
        {str::kItemsFound, "Items Found: %1"},
        {str::kPageOfPages, "Page %u of %u"},
        {str::kDateLiteral, "#%d/%d/%d#"},
        {str::kSelectedItemsFrom, "%1 Selected Items from: %2"},
        {str::kCopyingRecord, "Copying record %1 of %2"},
        {str::kMovingRecord, "Moving record %1 of %2"},
        {str::kTitleSerialNumber1, "Serial Number 1"},
        {str::kTitleContactCity, "City"},
        {str::kTitleNotes, "Notes"},
        {str::kGradePoor, "POOR"},
        {str::kGradeGemCu, "GEM CU"},
        {str::kShortcuts, "Shortcuts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        EXPECT_EQ(LoadString(c.id).toStdString(), c.text);
    }
    // The grade names run without a gap, one per grade.
    EXPECT_EQ(str::kGradeGemCu - str::kGradePoor + 1, LoadString(str::kDefaultGradeMask).size());
}

TEST(FormatStrings, SubstitutesNumberedMarkersOnce)
{
    struct Case
    {
        const char* format;
        QStringList args;
        const char* expected;
    };
    // Each marker in the format is replaced once, and text brought in by an argument is not
    // scanned again, so "%1" with "carries %2 and %1" stays as given. Markers with no argument, %0
    // and a lone % stay as they are. "%10" reads only the digit 1 and keeps the 0, giving "a0".
    const Case cases[] = {
        {"%1", {"x"}, "x"},
        {"a%1b%2c", {"1", "2"}, "a1b2c"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1 and %1", {"twice"}, "twice and twice"},
        {"%1", {"carries %2 and %1"}, "carries %2 and %1"},
        {"%1-%2", {"%2", "b"}, "%2-b"},
        {"missing %2", {"a"}, "missing %2"},
        {"%0 stays", {"a"}, "%0 stays"},
        {"100%", {"a"}, "100%"},
        {"%%1", {"a"}, "%a"},
        {"no markers", {"a"}, "no markers"},
        {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
        {"%10", {"a"}, "a0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(AfxFormatStrings(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
}

TEST(FormatStrings, FormatStringHelpersLoadTheIdFirst)
{
    QString out;
    const QString path = QStringLiteral("/home/u/Documents/Marrowdale/Data/QUILLDB.MDB");
    // Loads id 769 and puts the path where its %1 was; only the start is compared, since the text
    // runs on after the path.
    AfxFormatString1(out, 769, path);
    EXPECT_TRUE(
        out.startsWith(QStringLiteral("Cannot find the the Marrowdale database file: \n\n") + path + u' '));
    EXPECT_FALSE(out.contains(QLatin1String("%1")));

    AfxFormatString2(out, 425, QStringLiteral("3"), QStringLiteral("10"));
    EXPECT_EQ(out, QStringLiteral("Record 3 of 10"));

    // An argument holding %1 is inserted as it stands, not expanded again.
    AfxFormatString1(out, 172, QStringLiteral("100%1"));
    EXPECT_EQ(out, QStringLiteral("Importing Table '100%1'"));

    out = QStringLiteral("stale");
    // An id with no text leaves out empty, replacing the stale value.
    AfxFormatString1(out, 424242, QStringLiteral("x"));
    EXPECT_TRUE(out.isEmpty());
}

// One item is an item, never "1 Items".
TEST(ItemCount, OneItemAndManyItems)
{
    // Only a count of exactly 1 takes the singular; 0 takes the plural.
    const struct
    {
        qint64 count;
        const char* text;
    } cases[] = {{0, "0 Items"}, {1, "1 Item"}, {2, "2 Items"}, {16384, "16384 Items"}};
    for (const auto& c : cases)
        EXPECT_EQ(ItemCountText(c.count), QString::fromLatin1(c.text)) << c.count;
}

} // namespace
