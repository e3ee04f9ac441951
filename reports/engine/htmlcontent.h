// What an HTML object or cell shows. Projects travel between users, so the
// text a project brings never opens a file outside the reports folder: its
// markup shows as markup, the name of an HTML file inside the folder
// (relative to it) as that file, anything else as plain text. A value the
// program gives for one of its HTML fields may name a page it wrote itself.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QString>

namespace rpt {

// The HTML to draw for value; reportsFolder empty: no file is read for the
// project's own text.
QString HtmlToShow(const Value& value, const QString& reportsFolder);

} // namespace rpt
