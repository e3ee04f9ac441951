// Catalogue numbers as texts: the one a note or variety shows of the three it
// may carry, their parts and their order, and the year of a charter number.
#pragma once

#include <QString>
#include <QtGlobal>

// The Friedberg number when there is one, else the Pick number, else the
// catalogue's own number (empty when all three are).
QString CatalogNumberOf(const QString& frNum, const QString& pickNum, const QString& catNum);

// Splits "FR-123a" into its letters and dashes ("FR-"), its number (123,
// saturating at the largest qint32) and the letters after it ("a").
void SplitCatalogNumber(const QString& text, QString& prefix, qint32& number, QString& suffix);
// Orders two catalogue numbers: no prefix first, then by prefix (case
// ignored), number and suffix; -1, 0 or 1, turned round when descending.
int CompareCatalogNumbers(const QString& first, const QString& second, bool bAscending);
// The year a national bank charter number was granted (1863 on); empty for
// a number outside the table.
QString CharterNumberToYear(qint32 charterNumber);
