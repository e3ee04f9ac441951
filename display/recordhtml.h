// The plain text helpers of the record pages' markup: escaped text, link
// targets, header title colours and a text field of a row. The builders over
// a page look are in display/recordpage.h; these take no look.
//
// Link targets are percent-encoded: a target never carries a blank, a quote,
// a '<' or a non-ASCII character, and the program's own link schemes
// ("corvadinelink:", "notestatuslink:") carry the stored text encoded, to be
// read back with QUrl::fromPercentEncoding.
#pragma once

#include <QString>

class CDaoRecordset;
class COleVariant;

namespace recordhtml {

// The text of a text field of the set's current row; empty for a null or a
// value of any other type.
QString FieldText(CDaoRecordset& set, const char* name);
// The same of a field's value.
QString TextOf(const COleVariant& value);

// Text as HTML: '<', '>', '&' and '"' become entities.
QString Escape(const QString& text);

// An address or path as the value of a double-quoted href: characters
// outside the URL set are percent-encoded (UTF-8), a '%' that starts no
// escape becomes %25, and '&' is written as &amp;.
QString LinkTarget(const QString& address);

// The colour ("#FFFFFF" or "#000000") of a header's title on a header of
// that colour: the one that contrasts more with it (black for a colour that
// is not one).
QString HeaderTextColor(const QString& background);

} // namespace recordhtml
