// The details page of a variety: its picture, the auction searches, the
// type's and the variety's attachments and its catalogue data. The page is
// written as UTF-8 and says so; every text from the file is escaped.
#include "catalog/varietypage.h"

#include "catalog/catalogpictures.h"
#include "catalog/varietiesset.h"
#include "catalog/varietyhtml.h"
#include "data/context/appcontext.h"
#include "data/pictures/picturefoldercopy.h"
#include "data/records/attachmentsset.h"
#include "data/session/appsettings.h"
#include "display/weblinks.h"

#include <QDir>
#include <memory>

CVarietyPage::CVarietyPage(CVarietiesSet& variety, const PageLook& look)
    : CRecordPage(variety, look), m_variety(variety)
{
}

void CVarietyPage::TakeBesideValues(BesideValues& values)
{
    // The copy is kept in values, and GetPictureHtml reads it back through Beside().
    values.pictureSettings = picturefolders::CopyOf(m_variety.Context().Settings());
}

QString CVarietyPage::GetPictureHtml()
{
    bool found = false;
    // With copied folders the lookup runs in catalogpictures on side 0, the face; without them the
    // set answers for the front itself. found is filled by either path but is not read here.
    const QString path =
        Beside() && Beside()->pictureSettings
            ? catalogpictures::VarietyShownPicture(*Beside()->pictureSettings, found, m_variety.m_Country,
                                                   m_variety.m_UseGraphic, m_variety.m_TypeID, 0)
            : m_variety.GetNoImageName(found, QString(), false);
    // Shown at a quarter of the page's width.
    return varietyhtml::PictureLink(path, QStringLiteral("25%"));
}

QString CVarietyPage::GetImagesHtml(int, int unused, int, bool)
{
    const QString link = GetPictureHtml();
    // Of the four parameters only unused is read; the width, the picture limit and the file-names
    // flag change nothing.
    return unused != 0 ? QStringLiteral("<td>") + link + QStringLiteral("</td>") : link;
}

QString CVarietyPage::GetEbayLinksHtml()
{
    // Both URLs share these words and this category; only the search for items on sale also takes
    // the variety's description-search flag.
    const QString words = m_variety.GetSearchText(true);
    const QString category = m_variety.GetSearchCategory();
    const QUrl current = weblinks::SaleSearchUrl(words, category, m_variety.m_SearchDescriptions);
    const QUrl completed = weblinks::CompletedItemsSearchUrl(words, category);
    return varietyhtml::SearchLinksHtml(current, completed);
}

// The whole page is assembled by build, and WritePageTo receives that lambda, the target path and
// html.
QString CVarietyPage::WriteHtmlFile(QString& html)
{
    const auto build = [&] {
        const QString name = m_variety.GetDisplayName();
        QString page = varietyhtml::FileHead(name);
        // The name serves both as the file's title and as the first section header.
        AddSectionHeader(QStringLiteral("#B2AD7F"), page, name, false);
        page += GetPictureHtml();
        page += GetEbayLinksHtml();
        page += QStringLiteral("<br/>");

        bool typeFound = false;
        // The type's table is titled with country and type name and keyed by m_TypeID; it is added
        // only when typeFound is set, so a type without attachments leaves no empty table.
        const QString typeTable = GetAttachmentsTable(
            m_variety.m_Country + u' ' + m_variety.m_Description +
                QStringLiteral("-Related links & Attachments"),
            QStringLiteral("#000099"), typeFound, CAttachmentsSet::kNoteTypeType, m_variety.m_TypeID, true);
        if (typeFound)
            page += typeTable + QStringLiteral("<br/>");
        bool varietyFound = false;
        // Same pattern for the variety's own attachments, keyed by m_VarietyID.
        const QString varietyTable = GetAttachmentsTable(
            name + QStringLiteral("-Related links & Attachments"), QStringLiteral("#000099"), varietyFound,
            CAttachmentsSet::kVarietyType, m_variety.m_VarietyID, true);
        if (varietyFound)
            page += varietyTable + QStringLiteral("<br/>");

        page += QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n");
        // Row holds references to the set's members rather than copies; rows lives only inside
        // this call of build, so the references stay valid while it is read.
        struct Row
        {
            const char* caption1;
            const QString& value1;
            const char* caption2;
            const QString& value2;
        };
        // Eleven rows of two caption and value pairs, 22 fields in all; m_Description appears as
        // "Type" and m_CatNum as "Other Cat#".
        const Row rows[] = {
            {"Country", m_variety.m_Country, "Denomination", m_variety.m_Denomination},
            {"Type", m_variety.m_Description, "Series", m_variety.m_Series},
            {"Variety", m_variety.m_Variety, "Seal", m_variety.m_Seal},
            {"FR Num", m_variety.m_FRNum, "Pick Num", m_variety.m_PickNum},
            {"Signatures", m_variety.m_Signatures, "Bank Sign.", m_variety.m_BankSignatures},
            {"Govt. Sign.", m_variety.m_GovtSignatures, "Year", m_variety.m_Date},
            {"Charter Num.", m_variety.m_CharterNum, "City", m_variety.m_City},
            {"Bank", m_variety.m_Bank, "State", m_variety.m_State},
            {"Qty. Printed", m_variety.m_QtyPrinted, "KL Num", m_variety.m_KLNum},
            {"Rarity", m_variety.m_Rarity, "Printer", m_variety.m_Printer},
            {"Other Cat#", m_variety.m_CatNum, "Color", m_variety.m_Color},
        };
        for (const Row& row : rows) {
            page += QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
            // The captions are plain ASCII literals, so fromLatin1 converts them exactly.
            AddValueRow(page, QString::fromLatin1(row.caption1), row.value1, false);
            AddValueRow(page, QString::fromLatin1(row.caption2), row.value2, false);
            page += QStringLiteral("</TR>");
        }
        // Closes the data table and then the body and document opened by FileHead.
        page += QStringLiteral("</TABLE>\r\n") + QStringLiteral("<br>") + QStringLiteral("</BODY></HTML>");
        return page;
    };
    // The file is named by the variety id: variety 42 writes 42.htm into PageFolder.
    return WritePageTo(QDir(varietyhtml::PageFolder())
                           .filePath(QString::number(m_variety.m_VarietyID) + QStringLiteral(".htm")),
                       build, html);
}
