// What an HTML object or cell shows. Projects travel between users, so the
// text a project brings never opens a file outside the reports folder: its
// markup shows as markup (its pictures only from inside the folder), the
// name of an HTML file inside the folder (relative to it) as that file,
// anything else as plain text. A value the program gives for one of its HTML
// fields may name a page it wrote itself, with the pictures it links.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QString>
#include <QTextDocument>

namespace rpt {

struct ReportHtml
{
    QString html;
    QString reportsFolder;    // where the markup may load pictures and style sheets
    bool programPage = false; // the program's own page: its resources load from anywhere
};

// The HTML to draw for value; reportsFolder empty: no file is read for the
// project's own text.
ReportHtml HtmlToShow(const Value& value, const QString& reportsFolder);

// A document that loads the resources of its markup only where the HTML may
// reach.
class CReportHtmlDocument : public QTextDocument
{
public:
    explicit CReportHtmlDocument(const ReportHtml& html);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_folder;
    bool m_anywhere;
};

} // namespace rpt
