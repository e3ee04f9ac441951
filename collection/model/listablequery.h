// Whether the notes list can show a saved query. It lists notes, each found
// by its [ID] and read with its type's and variety's fields, over the
// statement up to its first ";", opened without asking for values: a
// crosstab, a statement whose rows lack those fields and one that takes
// parameters are saved all the same, and the user is told why the list
// cannot show them when one is saved and when one is opened.
#pragma once

#include <QString>

class CDaoDatabase;

namespace listablequery {

// Why the notes list cannot show the rows of sql, ending a sentence ("it is
// a crosstab query ..."); empty when it can, and for a statement the layer
// does not read (opening it says why). Reads the statement's fields without
// running it (one that cannot be keyed: up to its first row), so that the
// list that opens it next runs it once; when they cannot be read, the
// layer's description says why.
QString WhyNotListed(CDaoDatabase& db, const QString& sql);

// The message that says so of the query named name.
QString NotListedText(const QString& name, const QString& why);

} // namespace listablequery
