// The one catalogue number a note or variety shows of the three it may carry.
#pragma once

#include <QString>

// The Friedberg number when there is one, else the Pick number, else the
// catalogue's own number (empty when all three are).
QString CatalogNumberOf(const QString& frNum, const QString& pickNum, const QString& catNum);
