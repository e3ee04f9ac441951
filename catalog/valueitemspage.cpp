// The pages of a value row: the "Values" block, the auction searches, the
// details page and the page file, and the row's catalogue picture. Every
// text from the file is escaped; the page file is UTF-8 and says so.
#include "catalog/valueitemspage.h"

#include "catalog/catalogpictures.h"
#include "catalog/valueitemsset.h"
#include "catalog/varietyhtml.h"
#include "data/context/appcontext.h"
#include "data/pictures/picturefoldercopy.h"
#include "data/records/attachmentsset.h"
#include "data/session/appsettings.h"
#include "display/recordhtml.h"
#include "display/weblinks.h"
#include "platform/dao/dao.h"

#include <QDir>

// Keeps a reference to the row, so the row must outlive the page; every section reads the row's
// current fields when it is built.
CValueRowPage::CValueRowPage(CValueItemsSet& row, const PageLook& look) : CRecordPage(row, look), m_row(row)
{
}

QString CValueRowPage::GetGradeValuesHtml()
{
    QString cells;
    int count = 0;
    // Only valid, nonzero prices become cells; count rises per shown grade and closes a table row
    // after the fourth, eighth and so on, so five prices give four cells in the first row and one
    // in the second.
    for (int i = 0; i < grades::kCount; ++i) {
        const COleCurrency& price = m_row.m_Prices[size_t(i)];
        if (price.GetStatus() != COleCurrency::valid || price.m_cur == 0)
            continue;
        AddValueCells(cells, grades::Name(i) + QLatin1Char('\t'), m_row.FormatPrice(price));
        if (++count % 4 == 0)
            cells += QStringLiteral("</tr><tr>");
    }
    // With no shown price the whole block, header included, is left out rather than drawn empty.
    if (count == 0)
        return QString();
    QString html = GetTableStartHtml();
    // The title's text colour is chosen from this background by HeaderTextColor, so both follow
    // this one constant.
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

QString CValueRowPage::GetSearchLinksHtml()
{
    // Both links use one category and one word set; GetSearchText(true) also rewrites quotes in
    // the row's stored keywords as %22.
    const QString category = m_row.GetSearchCategory();
    const QString words = m_row.GetSearchText(true);
    const QUrl current = weblinks::AuctionSearchUrl(category, words, false);
    const QUrl completed = weblinks::AuctionSearchUrl(category, words, true);
    return varietyhtml::SearchLinksHtml(current, completed);
}

void CValueRowPage::TakeBesideValues(BesideValues& values)
{
    // Takes a copy of the context's picture folder settings, which ShownPicture then prefers over
    // the row's context.
    values.pictureSettings = picturefolders::CopyOf(m_row.Context().Settings());
}

QString CValueRowPage::ShownPicture()
{
    // found is required by both calls but not read here; the beside path asks for picture index 0,
    // like the non-reversed fallback.
    bool found = false;
    return Beside() && Beside()->pictureSettings
               ? catalogpictures::VarietyShownPicture(*Beside()->pictureSettings, found, m_row.m_Country,
                                                      m_row.m_UseGraphic, m_row.m_TypeID, 0)
               : m_row.GetNoImageName(found, QString(), false);
}

QString CValueRowPage::GetPictureHtml()
{
    return varietyhtml::PictureLink(ShownPicture(), QStringLiteral("25%"));
}

QString CValueRowPage::GetImagesHtml(int width, int, int, bool)
{
    // Only width is used, passed to the link as its decimal text; the other three parameters are
    // ignored.
    return varietyhtml::PictureLink(ShownPicture(), QString::number(width));
}

void CValueRowPage::GetHtmlPage(IHtmlView* pView)
{
    // Builds the window page in order: header with the display name, prices, auction links, type
    // and variety link tables when present, then a table of captioned row fields.
    QString page = QStringLiteral("<HTML><BODY>");
    const QString name = m_row.GetDisplayName();
    AddSectionHeader(QStringLiteral("#CCCCFF"), page, name, true);
    page += GetGradeValuesHtml();
    page += GetSearchLinksHtml();
    bool found = false;
    const QString typeTable = GetAttachmentsTable(
        m_row.m_Description + QStringLiteral(" - ") + m_row.m_Denomination + QStringLiteral(" links"),
        QStringLiteral("#0099FF"), found, CAttachmentsSet::kNoteTypeType, m_row.m_TypeID, true);
    if (found)
        page += typeTable + QStringLiteral("<br>");
    // Reset so the variety table's presence is judged by its own call, not carried over from the
    // type table.
    found = false;
    const QString varietyTable =
        GetAttachmentsTable(name + QStringLiteral(" links"), QStringLiteral("#CCCCCC"), found,
                            CAttachmentsSet::kVarietyType, m_row.m_VarietyID, true);
    if (found)
        page += varietyTable + QStringLiteral("<br>");
    page += QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n");
    int nPairs = 0;
    // Captions point at the row's members, so the values are read as the loop runs; captions may
    // repeat, as Denomination shows both the variety's and the type's denomination.
    const std::pair<const char*, const QString*> pairs[] = {
        {"Country", &m_row.m_Country},
        {"Denomination", &m_row.m_VarietyDenomination},
        {"Friedberg #", &m_row.m_FRNum},
        {"Krause-Lemke#", &m_row.m_KLNum},
        {"Pick #", &m_row.m_PickNum},
        {"Cat Num.", &m_row.m_CatNum},
        {"Serial Numbers", &m_row.m_SerialNumbers},
        {"Type", &m_row.m_Type},
        {"Variety", &m_row.m_Variety},
        {"Rarity", &m_row.m_Rarity},
        {"Denomination", &m_row.m_Denomination},
        {"Years Printed", &m_row.m_YearsPrinted},
        {"Date", &m_row.m_Date},
        {"State", &m_row.m_State},
        {"Series", &m_row.m_Series},
        {"Printer", &m_row.m_Printer},
        {"City", &m_row.m_City},
        {"Description", &m_row.m_Description},
        {"Color", &m_row.m_Color},
        {"Seal", &m_row.m_Seal},
        {"Variety", &m_row.m_Variety},
        {"Bank", &m_row.m_Bank},
        {"Bank Signatures", &m_row.m_BankSignatures},
        {"Govt. Signatures", &m_row.m_GovtSignatures},
        {"Signatures", &m_row.m_Signatures},
    };
    for (const auto& [caption, value] : pairs)
        page += AddValuePair(nPairs, QString::fromLatin1(caption), *value);
    page += QStringLiteral("</TABLE>\r\n") + QStringLiteral("<br>") + QStringLiteral("</BODY></HTML>");
    // The page is built even without a view; a null view only skips showing it.
    if (pView)
        pView->ShowHtml(page);
}

QString CValueRowPage::WriteHtmlFile(QString& html)
{
    // The builder lambda is handed to WritePageTo with the file path and html; variety 57 maps to
    // CV_57.htm in the page folder.
    const auto build = [&] {
        const QString name = m_row.GetDisplayName();
        QString page = varietyhtml::FileHead(name);
        AddSectionHeader(QStringLiteral("#FFFFCC"), page, name, false);
        page += GetPictureHtml() + QStringLiteral("<br/>");
        page += GetGradeValuesHtml();
        bool found = false;
        // Unlike the window page, the type caption uses the type name, not the description, and
        // the last argument is false.
        const QString typeTable = GetAttachmentsTable(
            m_row.m_Type + QLatin1Char(' ') + m_row.m_Denomination + QStringLiteral("- links"),
            QStringLiteral("#0099FF"), found, CAttachmentsSet::kNoteTypeType, m_row.m_TypeID, false);
        if (found)
            page += typeTable + QStringLiteral("<br>");
        found = false;
        const QString varietyTable =
            GetAttachmentsTable(name + QStringLiteral(" links"), QStringLiteral("#CCCCCC"), found,
                                CAttachmentsSet::kVarietyType, m_row.m_VarietyID, false);
        if (found)
            page += varietyTable + QStringLiteral("<br>");
        // The file lists only Type in one shaded row, then Denomination and Variety together in a
        // second.
        page += QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n");
        page += QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
        AddValueRow(page, QStringLiteral("Type"), m_row.m_Type, false);
        page += QStringLiteral("</TR>") + QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
        AddValueRow(page, QStringLiteral("Denomination"), m_row.m_Denomination, false);
        AddValueRow(page, QStringLiteral("Variety"), m_row.m_Variety, false);
        page += QStringLiteral("</TR>") + QStringLiteral("</TABLE>\r\n") + QStringLiteral("<br>") +
                QStringLiteral("</BODY></HTML>");
        return page;
    };
    return WritePageTo(
        QDir(varietyhtml::PageFolder())
            .filePath(QStringLiteral("CV_") + QString::number(m_row.m_VarietyID) + QStringLiteral(".htm")),
        build, html);
}
