// The pages of a value row: the "Values" block, the auction searches, the
// details page and the page file, and the row's catalogue picture. Every
// text from the file is escaped; the page file is UTF-8 and says so.
#include "catalog/catalogpictures.h"
#include "catalog/valueitemsset.h"
#include "catalog/varietyhtml.h"
#include "data/appcontext.h"
#include "data/appsettings.h"
#include "data/attachmentsset.h"
#include "data/document.h"
#include "data/folders.h"
#include "data/picturewrite.h"
#include "data/recordhtml.h"
#include "data/view.h"
#include "display/weblinks.h"
#include "platform/dao/dao.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

QString CValueItemsSet::GetGradeValuesHtml()
{
    QString cells;
    int count = 0;
    for (int i = 0; i < grades::kCount; ++i) {
        const COleCurrency& price = m_Prices[size_t(i)];
        if (price.GetStatus() != COleCurrency::valid || price.m_cur == 0)
            continue;
        AddValueCells(cells, grades::Name(i) + QLatin1Char('\t'), FormatPrice(price));
        if (++count % 4 == 0)
            cells += QStringLiteral("</tr><tr>");
    }
    if (count == 0)
        return QString();
    QString html = QString::asprintf(
        "<TABLE cellpadding=%d cellspacing=%d border=%d bordercolor=\"#999999\" width=\"100%%\">\r\n",
        ScaleTableMetric(m_nCellPadding), ScaleTableMetric(m_nCellSpacing), ScaleTableMetric(m_nBorder));
    const QString header = QStringLiteral("#000099");
    html += QStringLiteral("<tr valign=\"middle\">") +
            QStringLiteral("<td bgcolor=\"%1\" height=\"20\" colspan=\"8\" align=\"center\" width=\"100%\">")
                .arg(header) +
            QStringLiteral("<font color=\"%1\" face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"2\"><b>")
                .arg(recordhtml::HeaderTextColor(header)) +
            QStringLiteral("Values") + QStringLiteral("</b></font>") + QStringLiteral("</td>") +
            QStringLiteral("</tr>") + QStringLiteral("<tr>");
    html += cells;
    html += QStringLiteral("</tr>") + QStringLiteral("</TABLE>\r\n");
    return html + QStringLiteral("</br>");
}

QString CValueItemsSet::GetSearchLinksHtml()
{
    const QString category = GetSearchCategory();
    const QString words = GetSearchText(true);
    const QUrl current = weblinks::AuctionSearchUrl(category, words, false);
    const QUrl completed = weblinks::AuctionSearchUrl(category, words, true);
    return varietyhtml::SearchLinksHtml(current, completed);
}

QString CValueItemsSet::GetNoImageName(bool& bFound, const QString&, bool bReverse)
{
    // As a note of the variety: its own picture, else its type's.
    return catalogpictures::VarietyShownPicture(m_context, bFound, m_Country, m_UseGraphic, m_TypeID,
                                                bReverse ? 1 : 0);
}

QString CValueItemsSet::GetPictureHtml()
{
    bool found = false;
    return varietyhtml::PictureLink(GetNoImageName(found, QString(), false), QStringLiteral("25%"));
}

QString CValueItemsSet::GetImagesHtml(int width, int, int, bool)
{
    bool found = false;
    return varietyhtml::PictureLink(GetNoImageName(found, QString(), false), QString::number(width));
}

void CValueItemsSet::GetHtmlPage(IHtmlView* pView)
{
    QString page = QStringLiteral("<HTML><BODY>");
    const QString name = GetDisplayName();
    AddSectionHeader(QStringLiteral("#CCCCFF"), page, name, true);
    page += GetGradeValuesHtml();
    page += GetSearchLinksHtml();
    bool found = false;
    const QString typeTable =
        GetAttachmentsTable(m_Description + QStringLiteral(" - ") + m_Denomination + QStringLiteral(" links"),
                            QStringLiteral("#0099FF"), found, CAttachmentsSet::kNoteTypeType, m_TypeID, true);
    if (found)
        page += typeTable + QStringLiteral("<br>");
    found = false;
    const QString varietyTable =
        GetAttachmentsTable(name + QStringLiteral(" links"), QStringLiteral("#CCCCCC"), found,
                            CAttachmentsSet::kVarietyType, m_VarietyID, true);
    if (found)
        page += varietyTable + QStringLiteral("<br>");
    page += QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n");
    int nPairs = 0;
    const std::pair<const char*, const QString*> pairs[] = {
        {"Country", &m_Country},
        {"Denomination", &m_VarietyDenomination},
        {"Friedberg #", &m_FRNum},
        {"Krause-Lemke#", &m_KLNum},
        {"Pick #", &m_PickNum},
        {"Cat Num.", &m_CatNum},
        {"Serial Numbers", &m_SerialNumbers},
        {"Type", &m_Type},
        {"Variety", &m_Variety},
        {"Rarity", &m_Rarity},
        {"Denomination", &m_Denomination},
        {"Years Printed", &m_YearsPrinted},
        {"Date", &m_Date},
        {"State", &m_State},
        {"Series", &m_Series},
        {"Printer", &m_Printer},
        {"City", &m_City},
        {"Description", &m_Description},
        {"Color", &m_Color},
        {"Seal", &m_Seal},
        {"Variety", &m_Variety},
        {"Bank", &m_Bank},
        {"Bank Signatures", &m_BankSignatures},
        {"Govt. Signatures", &m_GovtSignatures},
        {"Signatures", &m_Signatures},
    };
    for (const auto& [caption, value] : pairs)
        page += AddValuePair(nPairs, QString::fromLatin1(caption), *value);
    page += QStringLiteral("</TABLE>\r\n") + QStringLiteral("<br>") + QStringLiteral("</BODY></HTML>");
    if (pView)
        pView->ShowHtml(page);
}

QString CValueItemsSet::WriteHtmlFile(QString& html)
{
    const auto build = [&] {
        const QString name = GetDisplayName();
        QString page = varietyhtml::FileHead(name);
        AddSectionHeader(QStringLiteral("#FFFFCC"), page, name, false);
        page += GetPictureHtml() + QStringLiteral("<br/>");
        page += GetGradeValuesHtml();
        bool found = false;
        const QString typeTable = GetAttachmentsTable(
            m_Type + QLatin1Char(' ') + m_Denomination + QStringLiteral("- links"), QStringLiteral("#0099FF"),
            found, CAttachmentsSet::kNoteTypeType, m_TypeID, false);
        if (found)
            page += typeTable + QStringLiteral("<br>");
        found = false;
        const QString varietyTable =
            GetAttachmentsTable(name + QStringLiteral(" links"), QStringLiteral("#CCCCCC"), found,
                                CAttachmentsSet::kVarietyType, m_VarietyID, false);
        if (found)
            page += varietyTable + QStringLiteral("<br>");
        page += QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n");
        page += QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
        AddValueRow(page, QStringLiteral("Type"), m_Type, false);
        page += QStringLiteral("</TR>") + QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
        AddValueRow(page, QStringLiteral("Denomination"), m_Denomination, false);
        AddValueRow(page, QStringLiteral("Variety"), m_Variety, false);
        page += QStringLiteral("</TR>") + QStringLiteral("</TABLE>\r\n") + QStringLiteral("<br>") +
                QStringLiteral("</BODY></HTML>");
        return page;
    };
    return varietyhtml::WritePageFile(
        QStringLiteral("CV_") + QString::number(m_VarietyID) + QStringLiteral(".htm"), build, html);
}

QString CValueItemsSet::GetVarietyPicturePath(const QString& country, const QString& extension) const
{
    const QString folder =
        QDir(m_context.Settings().GetCatalogImagesFolder()).filePath(SafePathComponent(country));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("V") + QString::number(m_VarietyID) + extension);
}

bool CValueItemsSet::SetUseGraphic(const QString& name, qint32 varietyId)
{
    const bool written = varietyhtml::StoreUseGraphic(m_context.Database(), varietyId, name);
    if (written)
        m_UseGraphic = name;
    return written;
}

bool CValueItemsSet::PasteImageFromClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QImage image = clipboard->image();
    if (image.isNull())
        return false;
    const QString name = QStringLiteral("V") + QString::number(m_VarietyID);
    const QString path = GetVarietyPicturePath(m_Country, QStringLiteral(".jpg"));
    SetUseGraphic(name, m_VarietyID);
    const bool saved = picturewrite::WriteEncoded(image, path);
    // Notes without pictures of their own show this one in the lists.
    TellPictureChanged();
    if (!saved)
        return false;
    if (CDocument* pDoc = m_context.Document())
        pDoc->UpdateAllViews(nullptr, kHintRedrawDetails);
    return true;
}
