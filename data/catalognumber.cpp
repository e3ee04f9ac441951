/*
 * Returns the first non-empty number, in Friedberg, Pick, catalogue order.
 */
#include "data/catalognumber.h"

QString CatalogNumberOf(const QString& frNum, const QString& pickNum, const QString& catNum)
{
    if (!frNum.isEmpty())
        return frNum;
    if (!pickNum.isEmpty())
        return pickNum;
    return catNum;
}
