// Bar-code encoders for the two symbologies the reports print: Code 39 and
// Code 128. The result is the run of module widths, bar first.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QList>
#include <QString>

namespace rpt {

// Bar and space widths in modules, starting with a bar; empty when the text
// cannot be encoded (characters outside the symbology, empty text).
QList<int> EncodeBarcode(const QString& text, Symbology symbology);

// The widths of the 107 Code 128 patterns (values 0..105 and the stop).
const char* Code128Pattern(int value);

} // namespace rpt
