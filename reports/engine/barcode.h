// Bar-code encoders for the two symbologies the reports print: Code 39 and
// Code 128. The result is the run of module widths, bar first.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QList>
#include <QString>

namespace rpt {

// The longest texts the symbologies carry here, in characters. Longer
// symbols fit no label or table cell at a width a scanner reads.
constexpr int kMaxCode128Length = 80;
constexpr int kMaxCode39Length = 43;

// Bar and space widths in modules, starting with a bar; empty when the text
// cannot be encoded (characters outside the symbology, a text longer than
// it carries, empty text).
QList<int> EncodeBarcode(const QString& text, Symbology symbology);

// The widths of the 107 Code 128 patterns (values 0..105 and the stop).
const char* Code128Pattern(int value);

} // namespace rpt
