/*
 * Builds the pieces shared by the variety page and the value table's row page: the page folder
 * under the user's documents, the block of the two auction search links, a picture link, the page
 * head, and a variety's stored [UseGraphic]. The functions keep no state and can be called in any
 * order. The URLs and the page title are escaped before they go into the HTML; the picture path
 * goes through recordhtml::LinkTarget. StoreUseGraphic alone touches the database, through a
 * table-type recordset positioned by primary key.
 */
#include "catalog/varietyhtml.h"

#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "display/recordhtml.h"
#include "platform/dao/dao.h"

#include <QDir>

namespace varietyhtml {

QString PageFolder()
{
    // QDir::filePath only joins the paths, so the folder is not created here.
    return QDir(GetDocumentsFolder()).filePath(QStringLiteral("Marrowdale/HTML"));
}

QString SearchLinksHtml(const QUrl& current, const QUrl& completed)
{
    // FullyEncoded percent-encodes the URL first, and Escape then makes it fit inside the quoted
    // href attribute.
    const auto link = [](const QUrl& url) { return recordhtml::Escape(url.toString(QUrl::FullyEncoded)); };
    // Each cell takes half of the full-width table, so the two links sit side by side.
    const QString cell = QStringLiteral("<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"50%\">");
    QString html = QStringLiteral("<p>") +
                   QStringLiteral("<font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"3\" "
                                  "color=\"#000000\">") +
                   QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" "
                                  "bordercolor=\"#999999\" bgcolor=\"#CCCCFF\">") +
                   QStringLiteral("<tr>");
    // target="_blank" opens the search in a new browser window instead of replacing the page.
    html += cell + QStringLiteral("<a href=\"") + link(current) + QStringLiteral("\" target=\"_blank\">") +
            QStringLiteral("Search eBay(tm) for this variety") + QStringLiteral("</a>") +
            QStringLiteral("</td>");
    html += cell + QStringLiteral("<a href=\"") + link(completed) + QStringLiteral("\" target=\"_blank\">") +
            QStringLiteral("Search Completed eBay(tm) items for this variety") + QStringLiteral("</a>") +
            QStringLiteral("</td>");
    html += QStringLiteral("</tr>") + QStringLiteral("</table>") + QStringLiteral("</font>") +
            QStringLiteral("</p>");
    return html;
}

QString PictureLink(const QString& path, const QString& width)
{
    // The same target serves as href and src, so clicking the picture opens the picture itself.
    const QString target = recordhtml::LinkTarget(path);
    return QStringLiteral("<a href=\"") + target + QStringLiteral("\"><img border=\"0\" src=\"") + target +
           QStringLiteral("\" alt=\"\" width=\"") + width + QStringLiteral("\"></a>");
}

QString FileHead(const QString& name)
{
    return QStringLiteral("<HTML>") +
           QStringLiteral(
               "<head><meta http-equiv=\"content-type\" content=\"text/html;charset=utf-8\"><title>") +
           recordhtml::Escape(name) + QStringLiteral("</title></head><BODY>");
}

// Errors raised inside the lambda are reported and the call returns false; otherwise the lambda's
// true is returned.
bool StoreUseGraphic(CDaoDatabase* pDatabase, qint32 varietyId, const QString& name)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoRecordset table(pDatabase);
        table.Open(dbOpenTable, QStringLiteral("Varieties"));
        table.SetCurrentIndex(QStringLiteral("PrimaryKey"));
        COleVariant key(varietyId);
        // A key with no row yet is passed over and the call still returns true; the name then
        // travels in the record itself.
        if (table.Seek(QStringLiteral("="), &key)) {
            table.Edit();
            table.SetFieldValue(QStringLiteral("UseGraphic"), COleVariant(name));
            table.Update();
        }
        // Closed on the success path as well, so the table is not left open between calls.
        table.Close();
        return true;
    });
}

} // namespace varietyhtml
