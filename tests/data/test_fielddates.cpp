// A stored date in a date field and back: the field shows the dates a record
// keeps, and an OK that leaves the field as it showed keeps the stored date
// as it was, one the field cannot show included.
#include "data/values/fielddates.h"

#include <gtest/gtest.h>

namespace {

COleDateTime Null()
{
    COleDateTime value;
    value.SetStatus(COleDateTime::null);
    return value;
}

TEST(FieldDates, TheFieldTakesTheDatesARecordKeepsAndShows)
{
    const struct
    {
        QDate date;
        bool kept;
    } cases[] = {
        {QDate(1850, 6, 15), false},
        {QDate(1899, 1, 1), false},
        // Day 0 stands for no date.
        {QDate(1899, 12, 30), false},
        {QDate(1899, 12, 31), true},
        {QDate(2024, 3, 15), true},
        {QDate(9999, 12, 31), true},
        {QDate(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fielddates::IsKept(c.date), c.kept) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(FieldDates, AStoredDateStaysUntilTheFieldIsChanged)
{
    const QDateTime none;
    const QDateTime march15(QDate(2024, 3, 15), QTime(10, 30));
    const QDateTime jan2(QDate(2024, 1, 2), QTime(0, 0));
    const struct
    {
        const char* name;
        COleDateTime stored;
        QDateTime shown; // what the field shows for it
        QDateTime atOk;  // what the field shows at OK
        COleDateTime after;
    } cases[] = {
        // Dates the field cannot show: no date shown, kept by an OK.
        {"15 June 1850", COleDateTime(-18095.0), none, none, COleDateTime(-18095.0)},
        {"1 January 1899", COleDateTime(-363.0), none, none, COleDateTime(-363.0)},
        {"29 December 1899 06:00", COleDateTime(-1.25), none, none, COleDateTime(-1.25)},
        {"day 0", COleDateTime(0.0), none, none, COleDateTime(0.0)},
        {"noon of day 0", COleDateTime(0.5), none, none, COleDateTime(0.5)},
        {"null", Null(), none, none, Null()},
        // Dates it shows, kept to the second.
        {"the first day", COleDateTime(1.0), QDateTime(QDate(1899, 12, 31), QTime(0, 0)),
         QDateTime(QDate(1899, 12, 31), QTime(0, 0)), COleDateTime(1.0)},
        {"a date with a time", COleDateTime(2024, 3, 15, 10, 30, 0), march15, march15,
         COleDateTime(2024, 3, 15, 10, 30, 0)},
        // The collector's change is stored.
        {"15 June 1850, a date set", COleDateTime(-18095.0), none, jan2, COleDateTime(2024, 1, 2, 0, 0, 0)},
        {"null, a date set", Null(), none, jan2, COleDateTime(2024, 1, 2, 0, 0, 0)},
        {"a date changed", COleDateTime(2024, 3, 15, 10, 30, 0), march15, jan2,
         COleDateTime(2024, 1, 2, 0, 0, 0)},
        {"a date cleared", COleDateTime(2024, 3, 15, 10, 30, 0), march15, none, Null()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fielddates::Shown(c.stored), c.shown);
        COleDateTime stored = c.stored;
        fielddates::Take(c.atOk, stored);
        EXPECT_EQ(stored.GetStatus(), c.after.GetStatus());
        EXPECT_EQ(stored.m_dt, c.after.m_dt);
    }
}

} // namespace
