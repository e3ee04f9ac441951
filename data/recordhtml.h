// The markup every record page is built from. The CDisplayRecord
// builders take plain text (from the database or the program) and escape it;
// the functions here take HTML that is already safe, for the few places that
// put one built fragment inside another (a status link inside a value pair).
//
// Link targets are percent-encoded: a target never carries a blank, a quote,
// a '<' or a non-ASCII character, and the program's own link schemes
// ("corvadinelink:", "notestatuslink:") carry the stored text encoded, to be
// read back with QUrl::fromPercentEncoding.
//
// TODO: the CDisplayRecord-based builders repeat display/recordpage_builders.cpp
// (the same markup over a PageLook); they go with CDisplayRecord's HTML members.
#pragma once

#include <QString>
#include <QtGlobal>

class CDaoRecordset;

class CDisplayRecord;

namespace recordhtml {

// The text of a text field of the set's current row; empty for a null or a
// value of any other type.
QString FieldText(CDaoRecordset& set, const char* name);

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

// The text wrapped in the record's caption (value) font and colour.
QString CaptionRun(const CDisplayRecord& record, const QString& html);
QString ValueRun(const CDisplayRecord& record, const QString& html);

// One caption/value pair as a row of its own (25 % / 75 %) or as half of a
// two-pair row (20 % / 30 %).
void AppendValueRow(const CDisplayRecord& record, QString& page, const QString& captionHtml,
                    const QString& valueHtml, bool bOwnRow);

// The same with a link as the value; its own row opens without a line break.
void AppendLinkRow(const CDisplayRecord& record, QString& page, const QString& captionHtml,
                   const QString& linkHtml, bool bOwnRow);

// A pair of a striped two-pair table; nothing (and nPairs unchanged) for an
// empty value.
QString ValuePair(const CDisplayRecord& record, int& nPairs, const QString& captionHtml,
                  const QString& valueHtml);

// The value run of a link titled title to number (through "notestatuslink:"
// when bLink is set).
QString StatusLink(const CDisplayRecord& record, const QString& title, qint32 number, bool bLink);

} // namespace recordhtml
