// The note's HTML pages: the details page under the notes list, the page
// file the browser commands open, the picture strips of the list export and
// the one-link search pages of the report data. All of them are built from
// the record builders, so every text from the database reaches the page
// escaped and every link target encoded.
#include "data/notepage.h"

#include "data/appcontext.h"
#include "data/appinterfaces.h"
#include "data/appsettings.h"
#include "data/childrowstatements.h"
#include "data/collectionitemsset.h"
#include "data/folders.h"
#include "data/formatting.h"
#include "data/guarded.h"
#include "data/money.h"
#include "data/nullnumbers.h"
#include "data/pagefile.h"
#include "data/recordhtml.h"
#include "data/runstate.h"
#include "data/webaddresses.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"
#include "platform/values/olevariant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <new>

using recordhtml::Escape;
using recordhtml::LinkTarget;

namespace notepage {

// The trailing slash lets a file name be appended directly, as WriteHtmlFile does.
QString PageFolder()
{
    return GetDocumentsFolder() + QStringLiteral("/Marrowdale/HTML/");
}

// The name comes from the note's id alone: note 42 gives Coin_42.htm.
QString PageFileName(qint32 noteId)
{
    return QStringLiteral("Coin_") + QString::number(noteId) + QStringLiteral(".htm");
}

bool IsDatePresent(const COleDateTime& date)
{
    // Null, invalid, and valid dates at or before the zero point of the date scale all read as
    // absent.
    return date.GetStatus() == COleDateTime::valid && date.m_dt > 0;
}

bool IsAmountPresent(const COleCurrency& amount)
{
    // Only a valid amount can be present.
    if (amount.GetStatus() != COleCurrency::valid)
        return false;
    // Splits the 64-bit value into its low 32 bits and its signed high 32 bits; the amount is
    // present when the low half is nonzero or the high half is positive. A value of 1 has low half
    // 1 and counts; 0 has both halves 0 and does not.
    const auto raw = static_cast<quint64>(amount.m_cur);
    const auto low = static_cast<quint32>(raw & 0xFFFFFFFFu);
    const auto high = static_cast<qint32>(static_cast<quint32>(raw >> 32));
    return low != 0 || high > 0;
}

QString DateText(const COleDateTime& date)
{
    // Absent dates give empty text rather than a formatted zero; the date is formatted without a
    // time.
    return IsDatePresent(date) ? date.Format(VAR_DATEVALUEONLY) : QString();
}

} // namespace notepage

using namespace notepage;

namespace {

// Opens the field table; ClosingSections closes it.
constexpr const char* kFieldTableStart =
    "<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n";
constexpr const char* kHeadingFont =
    "<font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" color=\"#000000\"><b>";

// The heading row of the purchasing and selling tables.
QString InfoTableStart(const char* anchor, const QString& tableStart, const char* title)
{
    // The anchor is what the links of GetInfoLinksHtml jump to; the heading spans both columns and
    // closes the bold and font tags that kHeadingFont opens.
    return QStringLiteral("<a name=\"%1\"></a>").arg(QLatin1String(anchor)) + tableStart +
           QStringLiteral("<tr><td colspan=\"2\" align=\"center\" bgcolor=\"#CCCCFF\" width=\"100%\">") +
           QLatin1String(kHeadingFont) + QLatin1String(title) + QStringLiteral("</b></font></td></tr>");
}

QString PictureLink(const QString& path, const QString& alt, const QString& tail)
{
    // One encoded target serves both the link and the image, so clicking a picture opens the
    // picture itself; tail carries the remaining attributes, with %1 where alt goes.
    const QString target = LinkTarget(path);
    return QStringLiteral("<a href=\"") + target + QStringLiteral("\"><img border=\"0\" src=\"") + target +
           QStringLiteral("\"") + tail.arg(alt) + QStringLiteral("></a>");
}

// A value of a link address: the built address, escaped for the attribute.
QString Href(const QUrl& url)
{
    // The address is percent-encoded first, then escaped by LinkTarget for the attribute value.
    return LinkTarget(QString::fromLatin1(url.toEncoded()));
}

} // namespace

// ---- page sections

QString CCollectionItemsSet::GetPurchasingInfoHtml(bool& bFound)
{
    // The heading is always built; bFound is only ever set to true here, so the caller starts it
    // false and shows the table only when some row was added.
    QString table = InfoTableStart("PurchasingInfo", GetTableStartHtml(), "Purchasing Info");
    if (IsDatePresent(m_Date_Purchased)) {
        AddValueRow(table, QStringLiteral("Date Purchased"), notepage::DateText(m_Date_Purchased), true);
        bFound = true;
    }
    if (!m_Dealer.isEmpty()) {
        AddValueRow(table, QStringLiteral("Dealer"), m_Dealer, true);
        bFound = true;
    }
    if (IsAmountPresent(m_Amount_Paid)) {
        AddValueRow(table, QStringLiteral("Cost"), Money(m_Amount_Paid).Shown(Money::NullAsDashes), true);
        bFound = true;
    }
    table += QLatin1String("</TABLE>\r\n");
    return table;
}

QString CCollectionItemsSet::GetSellingInfoHtml(bool& bFound)
{
    // Built the same way as the purchasing table.
    QString table = InfoTableStart("SellingInfo", GetTableStartHtml(), "Selling Info");
    if (IsDatePresent(m_Date_Sold)) {
        AddValueRow(table, QStringLiteral("Date Sold"), notepage::DateText(m_Date_Sold), true);
        bFound = true;
    }
    if (!m_Sold_To.isEmpty()) {
        AddValueRow(table, QStringLiteral("Sold To"), m_Sold_To, true);
        bFound = true;
    }
    if (IsAmountPresent(m_Sold_For)) {
        AddValueRow(table, QStringLiteral("Sold For"), Money(m_Sold_For).Shown(Money::NullAsDashes), true);
        bFound = true;
        // Profit rows come only with a sold-for amount and a valid stored profit; Money::Profit
        // works the percentage out from the amount paid and the amount sold for.
        if (m_Profit.GetStatus() == COleCurrency::valid) {
            AddValueRow(table, QStringLiteral("Profit"), Money(m_Profit).Shown(Money::NullAsDashes), true);
            // Showing a page never changes the record: the profit the
            // percentage comes with is a local.
            COleCurrency profit = m_Profit;
            QString percentage;
            Money::Profit(Money(m_Amount_Paid), Money(m_Sold_For), profit, percentage);
            AddValueRow(table, QStringLiteral("Profit %"), percentage, true);
        }
    }
    table += QLatin1String("</TABLE>\r\n");
    return table;
}

QString CCollectionItemsSet::GetNotebookRowHtml(const COleDateTime& itemDate, const QString& description,
                                                const QString& type, const COleCurrency& cost)
{
    QString row = QStringLiteral("<tr>\r\n");
    // Only the date cell takes the value background colour.
    row += QStringLiteral("<td bgcolor=\"%1\">").arg(HtmlColor(m_crValueBk));
    const QString date =
        itemDate.GetStatus() == COleDateTime::valid ? itemDate.Format(VAR_DATEVALUEONLY) : QString();
    row += recordhtml::ValueRun(*this, Escape(date)) + QStringLiteral("</td>\r\n");
    row += QStringLiteral("<td>") + recordhtml::ValueRun(*this, Escape(description)) +
           QStringLiteral("</td>\r\n");
    row += QStringLiteral("<td>") + recordhtml::ValueRun(*this, Escape(type)) + QStringLiteral("</td>\r\n");
    // The cost is converted with the context's money settings, nulls shown as dashes.
    row += QStringLiteral("<td>") +
           recordhtml::ValueRun(*this, Escape(Money(cost).ShownConverted(
                                           m_context.Settings().GetMoneySettings(), Money::NullAsDashes))) +
           QStringLiteral("</td>\r\n");
    row += QLatin1String("</tr>\r\n");
    return row;
}

QString CCollectionItemsSet::GetNotebookHtml(bool& bFound)
{
    QString table = QStringLiteral("<a name=\"PurchasingInfo\"></a>") + GetTableStartHtml();
    // The headings match the four cells GetNotebookRowHtml writes for each item.
    table += QStringLiteral("<tr><td colspan=\"4\" align=\"center\" bgcolor=\"#CCCCFF\" width=\"100%\">") +
             QLatin1String(kHeadingFont) + QStringLiteral("Item Notebook</b></font></td></tr>");
    table += QStringLiteral("<tr>") + QLatin1String(kHeadingFont) +
             QStringLiteral("<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"15%\">Date</td>"
                            "<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"50%\">Description</td>"
                            "<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"20%\">Type</td>"
                            "<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"15%\">Cost</td>"
                            "</b></font></tr>");
    // The page goes on without its notebook after a reported failure.
    const bool bRead = RunReported(DaoReport::Own, [&] {
        // The set's own database when it has one, else the context's.
        CDaoRecordset items(m_pDatabase ? m_pDatabase : m_context.Database());
        // The statement takes one value, this note's id, so only this note's items are read.
        items.OpenWithValues(dbOpenDynaset, childrowstatements::NotebookItemsOfSql(), {m_ID});
        // Any row at all marks the notebook as having data.
        if (!items.IsEOF())
            bFound = true;
        for (; !items.IsEOF(); items.MoveNext()) {
            table += GetNotebookRowHtml(COleDateTime(items.GetFieldValue(QStringLiteral("ItemDate"))),
                                        recordhtml::FieldText(items, "Description"),
                                        recordhtml::FieldText(items, "Type"),
                                        COleCurrency(items.GetFieldValue(QStringLiteral("Cost"))));
        }
        items.Close();
    });
    // On failure the partial table is dropped and bFound reset, so ClosingSections leaves the
    // notebook out.
    if (!bRead) {
        bFound = false;
        return QString();
    }
    table += QLatin1String("</TABLE>\r\n");
    return table;
}

QString CCollectionItemsSet::GetImagesHtml(int width, int unused, int maxPicture, bool bFileNamesOnly)
{
    // With bFileNamesOnly each link names only the file, without its folder.
    const auto shown = [bFileNamesOnly](const QString& path) {
        return bFileNamesOnly ? QFileInfo(path).fileName() : path;
    };
    // A note without pictures gets the no-image picture at a fixed width of 50.
    if (GetImageCount() == 0) {
        bool found = false;
        const QString path = shown(GetNoImageName(found, QString(), false));
        return PictureLink(path, QString(), QStringLiteral(" TARGET=\"_new\" alt=\"%1\" width=\"50\""));
    }
    QString strip;
    for (int n = 1; n <= kImageSlots; ++n) {
        // Slot 1 shows whenever it holds a picture, later slots only up to maxPicture: with
        // pictures in slots 1, 2 and 4 and maxPicture 2, slots 1 and 2 are linked; a maxPicture of
        // 0 or 1 keeps only the first.
        if (!GetImage(n) || (n != 1 && n > maxPicture))
            continue;
        strip += PictureLink(shown(GetImagePath(n)), QStringLiteral("Image ") + QString::number(n),
                             QStringLiteral(" TARGET=\"_new\" alt=\"%1\" width=\"") + QString::number(width) +
                                 QStringLiteral("\""));
    }
    return strip;
}

QString CCollectionItemsSet::GetPictureStripHtml()
{
    // Each picture takes a quarter of the width; unlike GetImagesHtml, every slot with a picture
    // is shown, and the links carry no TARGET attribute.
    const QString tail = QStringLiteral(" alt=\"%1\" width=\"25%\"");
    if (GetImageCount() == 0) {
        bool found = false;
        return PictureLink(GetNoImageName(found, QString(), false), QString(), tail);
    }
    QString strip;
    for (int n = 1; n <= kImageSlots; ++n) {
        if (GetImage(n))
            strip += PictureLink(GetImagePath(n), QStringLiteral("Image ") + QString::number(n), tail);
    }
    return strip;
}

QString CCollectionItemsSet::GetMarketplaceLinksHtml()
{
    // Both links search the same words and category; the two URL builders take them in different
    // orders.
    const QString words = GetSearchText(true);
    const QString category = GetSearchCategory();
    const QString cell = QStringLiteral("<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"50%\">");
    QString html = QStringLiteral("<p><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"3\" "
                                  "color=\"#000000\"><table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" "
                                  "width=\"100%\" bordercolor=\"#999999\" bgcolor=\"#CCCCFF\"><tr>");
    html += cell + QStringLiteral("<a href=\"") + Href(weblinks::ListingSearchUrl(words, category)) +
            QStringLiteral("\" target=\"_blank\">Search eBay(tm) for this variety</a></td>");
    html += cell + QStringLiteral("<a href=\"") + Href(weblinks::AuctionSearchUrl(category, words, true)) +
            QStringLiteral("\" target=\"_blank\">Search Completed eBay(tm) items for this variety</a></td>");
    html += QLatin1String("</tr></table></font></p>");
    return html;
}

QString CCollectionItemsSet::GetEbaySearchHtml()
{
    // Only the sale search is given m_SearchDescriptions; the completed search is not.
    const QUrl url = weblinks::SaleSearchUrl(GetSearchText(true), GetSearchCategory(), m_SearchDescriptions);
    return QStringLiteral("<html><body><a href=\"") + Href(url) +
           QStringLiteral("\" target=\"_blank\">Search eBay\u2122 for this bank note</a></body></html>");
}

QString CCollectionItemsSet::GetEbayCompletedHtml()
{
    const QUrl url = weblinks::AuctionSearchUrl(GetSearchCategory(), GetSearchText(true), true);
    return QStringLiteral("<html><body><a href=\"") + Href(url) +
           QStringLiteral(
               "\" target=\"_blank\">Search eBay\u2122 Completed for this bank note</a></body></html>");
}

QString CCollectionItemsSet::GetInfoLinksHtml()
{
    // One cell for each link to an anchor on the same page.
    QString html = GetTableStartHtml() + QStringLiteral("<tr>");
    const char* const links[][2] = {{"#PurchasingInfo", "Purchasing Info"},
                                    {"#SellingInfo", "Selling Info"},
                                    {"#DepreciationInfo", "Depreciation Info"}};
    for (const auto& link : links) {
        html +=
            QStringLiteral("<td align=\"center\" bgcolor=\"#CCCCFF\">") +
            recordhtml::ValueRun(
                *this,
                QStringLiteral("<a href=\"%1\">%2</a>").arg(QLatin1String(link[0]), QLatin1String(link[1]))) +
            QStringLiteral("</td>");
    }
    html += QLatin1String("</tr></TABLE>\r\n");
    return html;
}

// ---- whole pages

namespace {

// The sections after the field table, shared by the details page and the
// page file: the tables that have data, the notes, the notebook.
QString ClosingSections(CCollectionItemsSet& set, const QString& purchasing, bool bPurchasing,
                        const QString& selling, bool bSelling)
{
    // Closes the field table the caller opened, so callers must not close it themselves.
    QString html = QStringLiteral("</TABLE>\r\n<br>");
    // Tables without data are left out, their breaks with them.
    if (bPurchasing)
        html += purchasing + QStringLiteral("<br>");
    if (bSelling)
        html += selling + QStringLiteral("<br>");
    if (!set.m_Comments.isEmpty())
        set.AddTitledBlock(html, QStringLiteral("Notes"), set.m_Comments);
    bool bNotebook = false;
    // The notebook is read from the database each time a page is built; a read failure is reported
    // inside and only the notebook is dropped.
    const QString notebook = set.GetNotebookHtml(bNotebook);
    if (bNotebook)
        html += notebook + QStringLiteral("<br>");
    return html;
}

QString AttachmentsSection(CCollectionItemsSet& set)
{
    bool found = false;
    const QString table = set.GetAttachmentsTable(QStringLiteral("Related links and Attachments"),
                                                  QStringLiteral("#000099"), found, 0, set.m_ID, true);
    // Without attachments, both the section and its break are left out.
    return found ? table + QStringLiteral("<br>") : QString();
}

} // namespace

void CCollectionItemsSet::GetHtmlPage(IHtmlView* pView)
{
    QString page = QStringLiteral("<HTML><BODY>");
    AddSectionHeader(QStringLiteral("#CCCCFF"), page, GetDisplayName(), true);
    page += AttachmentsSection(*this);

    bool bPurchasing = false;
    bool bSelling = false;
    // Both info tables are built before the field table but placed after it by ClosingSections.
    const QString purchasing = GetPurchasingInfoHtml(bPurchasing);
    const QString selling = GetSellingInfoHtml(bSelling);

    page += QLatin1String(kFieldTableStart);
    int nPairs = 0;
    // Each pair goes through AddValuePair with the shared counter nPairs.
    const auto pair = [&](const char* caption, const QString& value) {
        page += AddValuePair(nPairs, QString::fromUtf8(caption), value);
    };
    CRunState& run = m_context.Run();
    pair("Country", m_Country);
    pair("Denomination", m_Denomination);
    pair("Friedberg #", m_FRNum);
    pair("Krause-Lemke#", m_KLNum);
    pair("Pick #", m_PickNum);
    pair("Cat Num.", m_CatNum);
    pair("Serial #", m_Serial_Number);
    pair("Note Type", m_Description);
    pair("Bar Code", m_BarCode);
    pair("Series Letters", m_Series_Letters);
    pair("Grading Service", m_Grading_Service);
    pair("Back Design", m_BackDesign);
    pair("Qty. Printed", m_QtyPrinted);
    pair("Rarity", m_Rarity);
    pair("Years Printed", m_YearsPrinted);
    pair("Date", m_Date);
    pair("Quantity", nullnumbers::Text(m_Quantity));
    pair("Charter Num.", m_CharterNumber);
    pair("My Cat#", m_CatalogNumber);
    pair("State", m_State);
    pair("National City", m_NationalCity);
    pair("National State", m_NationalState);
    pair("National Bank", m_NationalBank);
    pair("Series", m_Series);
    pair("Issue Date", m_IssueDate);
    // A location id of 0 gives no Location row; the name comes from the reference lists.
    if (m_LocationId != 0)
        pair("Location", m_context.ReferenceLists().Name(ReferenceTable::Locations, m_LocationId));
    pair("Marrowdale ID", QString::number(m_ID));
    pair("Face Design", m_FaceDesign);
    pair("Imprint", m_Imprint);
    pair("Printer", m_Printer);
    pair("City", m_City);
    // Status is a link rather than plain text, so it goes through ValuePair directly, and only
    // when the note has one.
    if (!m_Status.isEmpty())
        page += recordhtml::ValuePair(*this, nPairs, QStringLiteral("Status"),
                                      recordhtml::StatusLink(*this, m_Status, m_ID, true));
    pair("Designer", m_Designer);
    pair("Defects", m_Defects);
    pair("Color", m_Color);
    pair("Grade", m_Grade);
    pair("Var. Denomination", m_VarietyDenomination);
    pair("Seal", m_Seal);
    pair("Variety", m_Variety);
    pair("Bank", m_Bank);
    pair("Bank Signatures", m_BankSignatures);
    pair("Govt. Signatures", m_GovtSignatures);
    pair("Signatures", m_Signatures);
    pair("Variety ID", QString::number(m_VarietyID));
    // Empty unless IsAmountPresent holds for the current value.
    pair("Current Value",
         IsAmountPresent(m_Current_Value) ? Money(m_Current_Value).Shown(Money::NullAsZero) : QString());
    pair("Serial #2", m_SerialNumber2);
    pair("Signature 1", m_Signature1);
    pair("Signature 2", m_Signature2);
    pair("User Field 1", m_UDF1);
    pair("User Field 2", m_UDF2);
    // Set rows appear only for the sets the note has.
    if (HasSet1())
        pair("Set 1", m_context.ReferenceLists().Name(ReferenceTable::Sets, m_SetId));
    if (HasSet2())
        pair("Set 2", m_context.ReferenceLists().Name(ReferenceTable::Sets, m_SetId2));
    if (HasSet3())
        pair("Set 3", m_context.ReferenceLists().Name(ReferenceTable::Sets, m_SetId3));

    page += ClosingSections(*this, purchasing, bPurchasing, selling, bSelling);
    // The prices of the note's variety in the current value table.
    if (IValueTables* pTables = run.GetValueTables()) {
        QString values;
        // The values are added only when the tables report success.
        if (pTables->AppendVarietyValuesHtml(m_VarietyID, values))
            page += values;
    }
    page += QLatin1String("</BODY></HTML>");

    // Without a view the page is built and then dropped.
    if (pView)
        pView->ShowHtml(page);
}

QString CCollectionItemsSet::WriteHtmlFile(QString& html)
{
    // A failure reported by ReportFailures gives the empty path, as the other failures below do,
    // so the caller reads an empty result as no file written.
    return ReportFailures(DaoReport::Own, QString(), [&]() -> QString {
        const QString folder = PageFolder();
        // The folder is made on first use: a fresh installation has none.
        if (!QDir().mkpath(folder))
            return QString();
        const QString path = folder + PageFileName(m_ID);

        QString page = QLatin1String(kPageFileStart);
        AddSectionHeader(QStringLiteral("#CCCCFF"), page, GetDisplayName(), true);
        page += GetPictureStripHtml();
        page += GetMarketplaceLinksHtml();
        page += AttachmentsSection(*this);

        bool bPurchasing = false;
        bool bSelling = false;
        const QString purchasing = GetPurchasingInfoHtml(bPurchasing);
        const QString selling = GetSellingInfoHtml(bSelling);

        CReferenceLists& lists = m_context.ReferenceLists();
        // Unlike GetHtmlPage, every row is written, empty values included, with two caption and
        // value pairs per table row; the money text and set names are worked out first so that the
        // rows can hold them.
        const QString currentValue =
            IsAmountPresent(m_Current_Value) ? Money(m_Current_Value).Shown(Money::NullAsZero) : QString();
        const QString set1 = HasSet1() ? lists.Name(ReferenceTable::Sets, m_SetId) : QString();
        const QString set2 = HasSet2() ? lists.Name(ReferenceTable::Sets, m_SetId2) : QString();
        const QString set3 = HasSet3() ? lists.Name(ReferenceTable::Sets, m_SetId3) : QString();
        struct Row
        {
            const char* caption1;
            QString value1;
            const char* caption2;
            QString value2;
        };
        // Location here is the note's own text field, not a name from the reference lists.
        const Row rows[] = {
            {"Country", m_Country, "Denomination", m_Denomination},
            {"Friedberg #", m_FRNum, "Krause-Lemke#", m_KLNum},
            {"Pick #", m_PickNum, "Cat Num.", m_CatNum},
            {"Serial #", m_Serial_Number, "Note Type", m_Description},
            {"Bar Code", m_BarCode, "Series Letters", m_Series_Letters},
            {"Grading Service", m_Grading_Service, "Back Design", m_BackDesign},
            {"Qty Printed", m_QtyPrinted, "Rarity", m_Rarity},
            {"Years Printed", m_YearsPrinted, "Date", m_Date},
            {"Quantity", nullnumbers::Text(m_Quantity), "Charter Num.", m_CharterNumber},
            {"Catalog #", m_CatalogNumber, "State", m_State},
            {"National City", m_NationalCity, "National State", m_NationalState},
            {"National Bank", m_NationalBank, "Series", m_Series},
            {"Issue Date", m_IssueDate, "Location", m_Location},
            {"Face Design", m_FaceDesign, "Imprint", m_Imprint},
            {"Printer", m_Printer, "City", m_City},
            {"Designer", m_Designer, "Defects", m_Defects},
            {"Description", m_Description, "Color", m_Color},
            {"Grade", m_Grade, "Var. Denomination", m_VarietyDenomination},
            {"Seal", m_Seal, "Variety", m_Variety},
            {"Bank", m_Bank, "Bank Signatures", m_BankSignatures},
            {"Govt. Signatures", m_GovtSignatures, "Signatures", m_Signatures},
            {"Current Value", currentValue, "Serial #2", m_SerialNumber2},
            {"Signature 1", m_Signature1, "Signature 2", m_Signature2},
            {"User Field 1", m_UDF1, "User Field 2", m_UDF2},
            {"Set1", set1, "Series", m_Series},
            {"Set 2", set2, "Set 3", set3},
        };
        page += QLatin1String(kFieldTableStart);
        for (const Row& row : rows) {
            page += QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
            AddValueRow(page, QString::fromUtf8(row.caption1), row.value1, false);
            AddValueRow(page, QString::fromUtf8(row.caption2), row.value2, false);
            page += QStringLiteral("</TR>");
        }
        // An empty row ends the field table before ClosingSections closes it.
        page += QStringLiteral("<TR BGCOLOR=\"#D3DFED\"></TR>");
        page += ClosingSections(*this, purchasing, bPurchasing, selling, bSelling);
        page += QLatin1String("</BODY></HTML>");

        // html is set only after a successful save; on failure it keeps what it held.
        if (!pagefile::Save(path, page))
            return QString();
        html = page;
        return path;
    });
}
