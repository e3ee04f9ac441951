// A note's dates through the sheet: a stored date the Additional Info page
// cannot show (one before 31 December 1899, day 0) shows no date, and an OK
// that leaves the page's date fields alone writes it back as it was.
#include "notes/coin2page.h"
#include "platform/ui/optionaldatectrl.h"
#include "tests/notes/notesheetfixture.h"

using namespace notesheettest;

namespace {

class NoteSheetDates : public NoteSheetDb
{
protected:
    // The sheet's Additional Info page, made the active one.
    static CCoin2Page* ShowAdditionalInfo(CCoinFormSheet& sheet)
    {
        for (int i = 0; sheet.GetPage(i); ++i) {
            if (auto* page = dynamic_cast<CCoin2Page*>(sheet.GetPage(i))) {
                EXPECT_TRUE(sheet.SetActivePage(i));
                return page;
            }
        }
        ADD_FAILURE() << "the sheet has no Additional Info page";
        return nullptr;
    }

    // A date column of note 1 in quarter days; nothing when it is NULL.
    static std::optional<qint32> QuarterDays(const char* column)
    {
        const QString name = QString::fromLatin1(column);
        const QString where = QStringLiteral(" FROM [My Collection] WHERE [ID] = 1");
        if (Count(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" AND %1 IS NULL").arg(name)) >
            0)
            return std::nullopt;
        return Count(QStringLiteral("SELECT %1 * 4").arg(name) + where);
    }
};

TEST_F(NoteSheetDates, AnOkLeavesAStoredDateThePageCannotShowAsItWas)
{
    const struct
    {
        const char* name;
        const char* stored; // the serial written to both dates
        std::optional<qint32> quarterDays;
    } cases[] = {
        {"15 June 1850", "-18095", -18095 * 4},
        {"1 January 1899", "-363", -363 * 4},
        {"29 December 1899 06:00", "-1.25", -5},
        {"day 0", "0", 0},
        {"noon of day 0", "0.5", 2},
        {"no date", "NULL", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral(
                 "UPDATE [My Collection] SET [Date Purchased] = %1, [Date Sold] = %1 WHERE [ID] = 1")
                 .arg(QString::fromLatin1(c.stored)));
        ASSERT_EQ(QuarterDays("[Date Purchased]"), c.quarterDays) << "the date as the file holds it";
        CCollectionItemsSet note(theSession().Context(), Db());
        ASSERT_TRUE(note.OpenByID(1));
        opener.OpenForRecord(&note);
        CCoinFormSheet* pSheet = opener.GetOpenSheet();
        ASSERT_NE(pSheet, nullptr);
        CCoin2Page* page = ShowAdditionalInfo(*pSheet);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->GetDateBought()->HasDate());
        EXPECT_FALSE(page->GetDateSold()->HasDate());
        pSheet->DoOK();
        Flush();
        ASSERT_EQ(opener.GetOpenSheet(), nullptr) << "the save went through";
        EXPECT_EQ(QuarterDays("[Date Purchased]"), c.quarterDays);
        EXPECT_EQ(QuarterDays("[Date Sold]"), c.quarterDays);
    }
}

} // namespace
