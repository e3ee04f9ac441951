// The report tables besides "BankNote": catalogue varieties, value-table
// rows, customers, dealers, attachments, notebook entries and the national
// bank directory. Each row is read from its record set by column name.

#include "app/reportfields.h"
#include "app/reporttables.h"
#include "data/collectapp.h"
#include "data/displayrecord.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/olecurrency.h"
#include "platform/dao/oledatetime.h"
#include "reports/engine/reportvalue.h"

#include <QDir>

namespace reports {

namespace {

QString Col(CDaoRecordset& set, const QString& column)
{
    return VariantToText(set.GetFieldValue(column));
}

// Plain-text fields: report name and column, in declaration order.
struct TextColumn
{
    const char* field;
    const char* column;
};

template <std::size_t N>
void TextColumns(IReportDefiner& out, CDaoRecordset& set, const TextColumn (&table)[N])
{
    for (const TextColumn& row : table) {
        const QString name = QLatin1String(row.field);
        if (out.IsUsed(name))
            out.Define(name, Col(set, QLatin1String(row.column)));
    }
}

QString CatalogPicture(CDaoRecordset& set, bool back)
{
    CCollectApp& app = theApp();
    bool found = false;
    const QString country = Col(set, QLatin1String(kColCountry));
    const QString graphic = Col(set, QStringLiteral("UseGraphic"));
    const qint32 typeId = Col(set, QLatin1String(kColTypeId)).toInt();
    if (graphic.isEmpty())
        return app.GetCatalogImagePath(found, typeId, back, country);
    const QString path = app.GetCatalogImagePathByName(found, country, graphic, back);
    if (path.contains(QLatin1String("ImageNotAvailable")))
        return app.GetCatalogImagePath(found, typeId, back, country);
    return path;
}

// The front and back catalogue pictures, as pictures and as path texts.
void CatalogPictures(IReportDefiner& out, CDaoRecordset& set, const QString& table)
{
    for (int side = 0; side < 2; ++side) {
        const QString suffix = side ? QStringLiteral("Back") : QStringLiteral("Front");
        const QString image = table + QStringLiteral(".Image") + suffix;
        const QString path = table + QStringLiteral(".PathImage") + suffix;
        const bool imageUsed = out.IsUsed(image);
        const bool pathUsed = out.IsUsed(path);
        if (!imageUsed && !pathUsed)
            continue;
        const QString file = CatalogPicture(set, side == 1);
        if (imageUsed)
            out.DefineTyped(image, file, rpt::kTypePicture);
        if (pathUsed)
            out.Define(path, file);
    }
}

qint32 VarietyIdOf(CDaoRecordset& set)
{
    return Col(set, QLatin1String(kColVarietyId)).toInt();
}

void OwnedQuantityText(IReportDefiner& out, CDaoRecordset& set, const QString& name)
{
    if (!out.IsUsed(name))
        return;
    const qint32 owned = theApp().GetQuantityOwned(VarietyIdOf(set));
    out.Define(name, owned > 0 ? QString::number(owned) : QString());
}

void OwnedCheckbox(IReportDefiner& out, CDaoRecordset& set, const QString& name)
{
    if (!out.IsUsed(name))
        return;
    const qint32 owned = theApp().GetQuantityOwned(VarietyIdOf(set));
    out.DefineTyped(name, CCollectApp::GetCheckBitmapPath(owned > 0), rpt::kTypePicture);
}

// A contact's picture n: the images folder, the kind, the key and "(n).jpg".
void ContactPictures(IReportDefiner& out, CDaoRecordset& set, const QString& table, const QString& keyColumn)
{
    for (int n = 1; n <= 4; ++n) {
        const QString name = table + QStringLiteral(".Image%1").arg(n);
        if (!out.IsUsed(name))
            continue;
        CCollectApp& app = theApp();
        QString folder = app.GetImagesDirectory();
        if (folder.isEmpty())
            folder = app.GetProductFolder(QStringLiteral("NoteImages"));
        const QString file =
            QStringLiteral("%1%2(%3).jpg").arg(table).arg(Col(set, keyColumn).toInt()).arg(n);
        out.DefineTyped(name, QDir(folder).filePath(file), rpt::kTypePicture);
    }
}

} // namespace

void DefineVarietyFields(IReportDefiner& out, CDaoRecordset& set)
{
    static const TextColumn kFirst[] = {
        {"Database.FriedbergNumber", "FRNum"}, {"Database.PickNumber", "PickNum"},
        {"Database.KLNumber", "KLNum"},        {"Database.Series", "Series"},
        {"Database.Variety", "Variety"},
    };
    TextColumns(out, set, kFirst);
    if (out.IsUsed(QStringLiteral("Database.Denomination"))) {
        QString denomination = Col(set, QStringLiteral("VarietyDenomination"));
        if (denomination.isEmpty())
            denomination = Col(set, QLatin1String(kColTypeDenomination));
        out.Define(QStringLiteral("Database.Denomination"), denomination);
    }
    static const TextColumn kType[] = {
        {"Database.Type", kColTypeDescription},
        {"Database.Country", kColCountry},
    };
    TextColumns(out, set, kType);
    OwnedQuantityText(out, set, QStringLiteral("Database.QuantityOwned"));
    if (out.IsUsed(QStringLiteral("Database.QuantityOwnedInt"))) {
        const qint32 owned = theApp().GetQuantityOwned(VarietyIdOf(set));
        out.DefineTyped(QStringLiteral("Database.QuantityOwnedInt"), QString::number(owned > 0 ? owned : 0),
                        rpt::kTypeInteger);
    }
    if (out.IsUsed(QStringLiteral("Database.GradesOwned"))) {
        CCollectApp& app = theApp();
        const qint32 id = VarietyIdOf(set);
        QString grades;
        if (app.GetQuantityOwned(id) > 0)
            app.GetGradesOwned(id, grades);
        out.Define(QStringLiteral("Database.GradesOwned"), grades);
    }
    static const TextColumn kRest[] = {
        {"Database.Seal", "Seal"},
        {"Database.Color", "Color"},
        {"Database.GovtSignatures", "GovtSignatures"},
        {"Database.BankSignatures", "BankSignatures"},
        {"Database.City", "City"},
        {"Database.QtyPrinted", "QtyPrinted"},
        {"Database.Rarity", "Rarity"},
        {"Database.Bank", "Bank"},
        {"Database.Printer", "Printer"},
    };
    TextColumns(out, set, kRest);
    if (out.IsUsed(QStringLiteral("Database.Signatures"))) {
        QString signatures = Col(set, QStringLiteral("Signatures"));
        if (signatures.isEmpty())
            signatures = Col(set, QStringLiteral("GovtSignatures"));
        out.Define(QStringLiteral("Database.Signatures"), signatures);
    }
    static const TextColumn kState[] = {{"Database.State", "State"}};
    TextColumns(out, set, kState);
    CatalogPictures(out, set, QStringLiteral("Database"));
    OwnedCheckbox(out, set, QStringLiteral("Database.OwnedCheckbox"));
    if (out.IsUsed(QStringLiteral("Database.TypeID")))
        out.Define(QStringLiteral("Database.TypeID"),
                   QString::number(Col(set, QLatin1String(kColTypeId)).toInt()));
}

void DefineValueFields(IReportDefiner& out, CDaoRecordset& set)
{
    static const TextColumn kFirst[] = {
        {"Values.FriedbergNumber", "FRNum"},  {"Values.PickNumber", "PickNum"},
        {"Values.KLNumber", "KLNum"},         {"Values.Series", "Series"},
        {"Values.Variety", "Variety"},        {"Values.Denomination", kColTypeDenomination},
        {"Values.Type", kColTypeDescription},
    };
    TextColumns(out, set, kFirst);
    if (out.IsUsed(QStringLiteral("Values.TypeID")))
        out.Define(QStringLiteral("Values.TypeID"),
                   QString::number(Col(set, QLatin1String(kColTypeId)).toInt()));
    static const TextColumn kCountry[] = {{"Values.Country", kColCountry}};
    TextColumns(out, set, kCountry);
    // The value row carries its variety, so the owned quantity and the check
    // box come from it as they do for the catalogue rows.
    OwnedQuantityText(out, set, QStringLiteral("Values.QuantityOwned"));
    static const TextColumn kRest[] = {
        {"Values.Bank", "Bank"},
        {"Values.BankSignatures", "BankSignatures"},
        {"Values.GovtSignatures", "GovtSignatures"},
        {"Values.Signatures", "Signatures"},
        {"Values.Seal", "Seal"},
        {"Values.City", "City"},
        {"Values.VarietyDenomination", "VarietyDenomination"},
        {"Values.State", "State"},
    };
    TextColumns(out, set, kRest);
    CatalogPictures(out, set, QStringLiteral("Values"));
    OwnedCheckbox(out, set, QStringLiteral("Values.OwnedCheckbox"));

    static const TextColumn kGrades[] = {
        {"Values.POOR", "POOR"}, {"Values.FAIR", "FAIR"},   {"Values.G", "G"},           {"Values.VG", "VG"},
        {"Values.F", "F"},       {"Values.VF", "VF"},       {"Values.EF", "EF"},         {"Values.AU", "AU"},
        {"Values.UNC", "UNC"},   {"Values.CH-CU", "CH CU"}, {"Values.GEM-CU", "GEM CU"},
    };
    for (const TextColumn& row : kGrades) {
        const QString name = QLatin1String(row.field);
        if (!out.IsUsed(name))
            continue;
        const COleCurrency price(set.GetFieldValue(QLatin1String(row.column)));
        QString text;
        theApp().FormatCurrency(price, text, false, CCollectApp::NullAsDashes);
        out.Define(name, text);
    }
}

void DefineCustomerFields(IReportDefiner& out, CDaoRecordset& set)
{
    static const TextColumn kText[] = {
        {"Customer.Name", "CustomerName"},
        {"Customer.WebSite", "WebSite"},
        {"Customer.Email", "Email"},
        {"Customer.Email2", "Email2"},
        {"Customer.Phone", "Phone"},
        {"Customer.ContactName", "ContactName"},
        {"Customer.ContactTitle", "ContactTitle"},
        {"Customer.Address", "Address"},
        {"Customer.City", "City"},
        {"Customer.Region", "Region"},
        {"Customer.PostalCode", "PostalCode"},
        {"Customer.Country", "Country"},
        {"Customer.Fax", "Fax"},
        {"Customer.Notes", "Notes"},
    };
    TextColumns(out, set, kText);
    ContactPictures(out, set, QStringLiteral("Customer"), QStringLiteral("CustomerID"));
}

void DefineDealerFields(IReportDefiner& out, CDaoRecordset& set)
{
    static const TextColumn kText[] = {
        {"Dealer.Name", "DealerName"},
        {"Dealer.WebSite", "WebSite"},
        {"Dealer.SalesEmail", "SalesEmail"},
        {"Dealer.SupportEmail", "TechSupportEmail"},
        {"Dealer.Phone", "Phone"},
        {"Dealer.ContactName", "ContactName"},
        {"Dealer.ContactTitle", "ContactTitle"},
        {"Dealer.Address", "Address"},
        {"Dealer.City", "City"},
        {"Dealer.Region", "Region"},
        {"Dealer.PostalCode", "PostalCode"},
        {"Dealer.Country", "Country"},
        {"Dealer.Fax", "Fax"},
        {"Dealer.Notes", "Notes"},
    };
    TextColumns(out, set, kText);
    ContactPictures(out, set, QStringLiteral("Dealer"), QStringLiteral("DealerId"));
}

void DefineAttachmentFields(IReportDefiner& out, CDaoRecordset& set)
{
    static const TextColumn kText[] = {
        {"Attachment.Description", "Description"},
        {"Attachment.Notes", "Notes"},
        {"Attachment.Path", "Path"},
    };
    TextColumns(out, set, kText);
}

void DefineNotebookItemFields(IReportDefiner& out, CDaoRecordset& set)
{
    if (out.IsUsed(QStringLiteral("NotebookItem.Cost"))) {
        const COleCurrency cost(set.GetFieldValue(QStringLiteral("Cost")));
        if (IsZeroAmount(cost))
            out.Define(QStringLiteral("NotebookItem.Cost"), QStringLiteral("(NULL)"));
        else
            out.DefineTyped(QStringLiteral("NotebookItem.Cost"), CurrencyText(cost), rpt::kTypeNumber);
    }
    if (out.IsUsed(QStringLiteral("NotebookItem.ItemDate"))) {
        const COleVariant value = set.GetFieldValue(QStringLiteral("ItemDate"));
        const QString text =
            value.IsNull() || value.IsEmpty() ? QString() : ReportDateText(COleDateTime(value));
        if (text.isEmpty())
            out.DefineTyped(QStringLiteral("NotebookItem.ItemDate"), QStringLiteral("(NULL)"),
                            rpt::kTypeDateNull);
        else
            out.DefineTyped(QStringLiteral("NotebookItem.ItemDate"), text, rpt::kTypeDate);
    }
    static const TextColumn kText[] = {
        {"NotebookItem.Type", "Type"},
        {"NotebookItem.Description", "Description"},
    };
    TextColumns(out, set, kText);
}

void DefineNationalNoteFields(IReportDefiner& out, CDaoRecordset& set)
{
    static const TextColumn kText[] = {
        {"NationalNote.City", "City"},
        {"NationalNote.Bank", "Bank"},
        {"NationalNote.State", "State"},
    };
    TextColumns(out, set, kText);
    if (out.IsUsed(QStringLiteral("NationalNote.CharterNumber")))
        out.DefineTyped(QStringLiteral("NationalNote.CharterNumber"),
                        QString::number(Col(set, QStringLiteral("CharterNumber")).toInt()), rpt::kTypeNumber);
    if (out.IsUsed(QStringLiteral("NationalNote.Checkbox")))
        out.DefineTyped(QStringLiteral("NationalNote.Checkbox"), CCollectApp::GetCheckBitmapPath(false),
                        rpt::kTypePicture);
}

} // namespace reports
