// The details page of a variety: its picture, the auction searches, the
// type's and the variety's attachments and its catalogue data. The page is
// written as UTF-8 and says so; every text from the file is escaped.
#include "catalog/varietiesset.h"
#include "data/collectapp.h"
#include "data/guarded.h"
#include "data/recordhtml.h"
#include "data/weblinks.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr qint32 kVarietyAttachment = 9;
constexpr qint32 kTypeAttachment = 10;

QString PageFolder()
{
    return QDir(CCollectApp::GetDocumentsFolder()).filePath(QStringLiteral("Marrowdale/HTML"));
}

QString Link(const QUrl& url)
{
    return recordhtml::Escape(url.toString(QUrl::FullyEncoded));
}

} // namespace

QString CVarietiesSet::GetPictureHtml()
{
    bool found = false;
    const QString path = GetNoImageName(found, QString(), false);
    const QString target = recordhtml::LinkTarget(path);
    return QStringLiteral("<a href=\"") + target + QStringLiteral("\"><img border=\"0\" src=\"") + target +
           QStringLiteral("\" alt=\"") + QStringLiteral("\" width=\"25%\"></a>");
}

QString CVarietiesSet::GetImagesHtml(int, int unused, int, bool)
{
    const QString link = GetPictureHtml();
    return unused != 0 ? QStringLiteral("<td>") + link + QStringLiteral("</td>") : link;
}

QString CVarietiesSet::GetEbayLinksHtml()
{
    const QString words = GetSearchText(true);
    const QString category = GetSearchCategory();
    const QUrl current = weblinks::SaleSearchUrl(words, category, m_SearchDescriptions);
    const QUrl completed = weblinks::CompletedItemsSearchUrl(words, category);
    const QString cell = QStringLiteral("<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"50%\">");
    QString html = QStringLiteral("<p>") +
                   QStringLiteral("<font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"3\" "
                                  "color=\"#000000\">") +
                   QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" "
                                  "bordercolor=\"#999999\" bgcolor=\"#CCCCFF\">") +
                   QStringLiteral("<tr>");
    html += cell + QStringLiteral("<a href=\"") + Link(current) + QStringLiteral("\" target=\"_blank\">") +
            QStringLiteral("Search eBay(tm) for this variety") + QStringLiteral("</a>") +
            QStringLiteral("</td>");
    html += cell + QStringLiteral("<a href=\"") + Link(completed) + QStringLiteral("\" target=\"_blank\">") +
            QStringLiteral("Search Completed eBay(tm) items for this variety") + QStringLiteral("</a>") +
            QStringLiteral("</td>");
    html += QStringLiteral("</tr>") + QStringLiteral("</table>") + QStringLiteral("</font>") +
            QStringLiteral("</p>");
    return html;
}

QString CVarietiesSet::WriteHtmlFile(QString& html)
{
    const QString folder = PageFolder();
    // A fresh installation has no page folder yet.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::number(m_VarietyID) + QStringLiteral(".htm"));
    if (QFile::exists(path) && !QFile::remove(path))
        return path;

    return ReportFailures(DaoReport::Own, QString(), [&]() -> QString {
        const QString name = GetDisplayName();
        QString page = QStringLiteral("<HTML>") +
                       QStringLiteral("<head><meta http-equiv=\"content-type\" "
                                      "content=\"text/html;charset=utf-8\"><title>") +
                       recordhtml::Escape(name) + QStringLiteral("</title></head><BODY>");
        AddSectionHeader(QStringLiteral("#B2AD7F"), page, name, false);
        page += GetPictureHtml();
        page += GetEbayLinksHtml();
        page += QStringLiteral("<br/>");

        bool typeFound = false;
        const QString typeTable = GetAttachmentsTable(
            m_Country + u' ' + m_Description + QStringLiteral("-Related links & Attachments"),
            QStringLiteral("#000099"), typeFound, kTypeAttachment, m_TypeID, true);
        if (typeFound)
            page += typeTable + QStringLiteral("<br/>");
        bool varietyFound = false;
        const QString varietyTable = GetAttachmentsTable(
            name + QStringLiteral("-Related links & Attachments"), QStringLiteral("#000099"), varietyFound,
            kVarietyAttachment, m_VarietyID, true);
        if (varietyFound)
            page += varietyTable + QStringLiteral("<br/>");

        page += QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n");
        struct Row
        {
            const char* caption1;
            const QString& value1;
            const char* caption2;
            const QString& value2;
        };
        const Row rows[] = {
            {"Country", m_Country, "Denomination", m_Denomination},
            {"Type", m_Description, "Series", m_Series},
            {"Variety", m_Variety, "Seal", m_Seal},
            {"FR Num", m_FRNum, "Pick Num", m_PickNum},
            {"Signatures", m_Signatures, "Bank Sign.", m_BankSignatures},
            {"Govt. Sign.", m_GovtSignatures, "Year", m_Date},
            {"Charter Num.", m_CharterNum, "City", m_City},
            {"Bank", m_Bank, "State", m_State},
            {"Qty. Printed", m_QtyPrinted, "KL Num", m_KLNum},
            {"Rarity", m_Rarity, "Printer", m_Printer},
            {"Other Cat#", m_CatNum, "Color", m_Color},
        };
        for (const Row& row : rows) {
            page += QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
            AddValueRow(page, QString::fromLatin1(row.caption1), row.value1, false);
            AddValueRow(page, QString::fromLatin1(row.caption2), row.value2, false);
            page += QStringLiteral("</TR>");
        }
        page += QStringLiteral("</TABLE>\r\n") + QStringLiteral("<br>") + QStringLiteral("</BODY></HTML>");

        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        const QByteArray bytes = page.toUtf8();
        if (file.write(bytes) != bytes.size() || !file.commit())
            return QString();
        html = page;
        return path;
    });
}
