/*
 * Picks, splits and orders catalogue number texts, and maps a charter number to a year.
 * CompareCatalogNumbers splits both texts with SplitCatalogNumber and compares the prefix, then
 * the number as an integer, then the suffix, so "FR-9" sorts before "FR-10". CharterNumberToYear
 * walks a table of each year's last number.
 */
#include "data/values/catalognumber.h"

#include <algorithm>
#include <array>
#include <limits>

QString CatalogNumberOf(const QString& frNum, const QString& pickNum, const QString& catNum)
{
    if (!frNum.isEmpty())
        return frNum;
    if (!pickNum.isEmpty())
        return pickNum;
    return catNum;
}

void SplitCatalogNumber(const QString& text, QString& prefix, qint32& number, QString& suffix)
{
    prefix.clear();
    suffix.clear();
    number = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // A text that starts with a digit gets an empty prefix.
    while (i < n && (text.at(i).isLetter() || text.at(i) == QLatin1Char('-')))
        prefix.append(text.at(i++));
    qint64 value = 0;
    // A text with no digits leaves number at 0: "FR" gives prefix "FR", number 0 and an empty
    // suffix.
    while (i < n && text.at(i).isDigit() && text.at(i).digitValue() >= 0) {
        // Saturates instead of wrapping: an over-long number still sorts last.
        value = std::min<qint64>(value * 10 + text.at(i).digitValue(), std::numeric_limits<qint32>::max());
        ++i;
    }
    number = qint32(value);
    // Only letters directly after the digits form the suffix; "12a-3" gives number 12 and suffix
    // "a", and the "-3" is dropped.
    while (i < n && text.at(i).isLetter())
        suffix.append(text.at(i++));
}

int CompareCatalogNumbers(const QString& first, const QString& second, bool bAscending)
{
    QString prefix1, suffix1, prefix2, suffix2;
    qint32 number1 = 0, number2 = 0;
    SplitCatalogNumber(first, prefix1, number1, suffix1);
    SplitCatalogNumber(second, prefix2, number2, suffix2);
    const auto sign = [](int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); };
    int result = 0;
    // In ascending order a text with no prefix comes before any text with one, whatever the
    // numbers: "123" before "FR-1".
    if (prefix1.isEmpty() && !prefix2.isEmpty())
        result = -1;
    else if (prefix2.isEmpty() && !prefix1.isEmpty())
        result = 1;
    else if (const int byPrefix = sign(QString::compare(prefix1, prefix2, Qt::CaseInsensitive));
             byPrefix != 0)
        result = byPrefix;
    else if (number1 != number2)
        result = number1 < number2 ? -1 : 1;
    else
        result = sign(QString::compare(suffix1, suffix2, Qt::CaseInsensitive));
    // Negating the whole result also sends texts with no prefix to the end when descending.
    return bAscending ? result : -result;
}

QString CharterNumberToYear(qint32 charterNumber)
{
    // Last charter number of each year from 1863 on; the ranges are contiguous from 1.
    static constexpr std::array<qint32, 73> kLastCharterOfYear = {
        179,   682,   1626,  1665,  1675,  1688,  1696,  1759,  1912,  2073,  2131,  2214,  2315,
        2344,  2375,  2405,  2445,  2498,  2606,  2849,  3101,  3281,  3427,  3612,  3832,  3954,
        4190,  4494,  4673,  4832,  4934,  4983,  5029,  5054,  5108,  5165,  5240,  5662,  6074,
        6566,  7081,  7541,  8027,  8489,  8979,  9302,  9622,  9913,  10119, 10305, 10472, 10672,
        10810, 10932, 11126, 11282, 11570, 11903, 12082, 12287, 12481, 12615, 12866, 13022, 13159,
        13269, 13412, 13516, 13586, 13654, 13920, 14317, 14348};
    if (charterNumber < 1)
        return {};
    // The ranges run on from each other, so 179 gives 1863 and 180 gives 1864; a number past the
    // last entry gives an empty text.
    for (std::size_t i = 0; i < kLastCharterOfYear.size(); ++i) {
        if (charterNumber <= kLastCharterOfYear[i])
            return QString::number(1863 + int(i));
    }
    return {};
}
