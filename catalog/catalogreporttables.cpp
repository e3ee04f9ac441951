// The catalogue's report tables: the varieties and the value rows, their
// statements for a print and their fields, each read from its record set's
// members; and the rows of a variety list.

#include "catalog/catalogreporttables.h"

#include "catalog/catalogpictures.h"
#include "catalog/valueitemsset.h"
#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/session/appsettings.h"
#include "data/session/reportcommands.h"
#include "data/statements/catalogstatements.h"
#include "data/values/money.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "reports/drivers/reportbeside.h"
#include "reports/drivers/reportfieldhelpers.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reporttables.h"
#include "reports/engine/reportvalue.h"
#include "res/grades.h"

#include <functional>
#include <optional>

namespace reports {

namespace {

// The picture folders a row's pictures are found in: beside the window the
// copy taken from it as the loop started, else the window's own.
CAppSettings& PictureFolders(IReportDefiner& out, CAppContext& context)
{
    // Beside is null when the loop runs in the window, and then the window's own settings are
    // used.
    CReportBeside* beside = out.Beside();
    return beside ? beside->Pictures() : context.Settings();
}

// A catalogue row's picture of a side: by its [UseGraphic] stem, else by
// its type.
QString CatalogPicture(CAppSettings& settings, const QString& country, const QString& graphic, qint32 typeId,
                       bool back)
{
    bool found = false;
    // No stem: the type's picture is the only candidate.
    if (graphic.isEmpty())
        return settings.GetCatalogImagePath(found, typeId, back, country);
    const QString path = settings.GetCatalogImagePathByName(found, country, graphic, back);
    // A name lookup that ends on the placeholder picture falls back to the type's own picture.
    if (path.contains(QLatin1String("ImageNotAvailable")))
        return settings.GetCatalogImagePath(found, typeId, back, country);
    return path;
}

// The front and back catalogue pictures, as pictures and as path texts;
// picture gives the file of a side (true: the back).
void CatalogPictures(IReportDefiner& out, const QString& table, const std::function<QString(bool)>& picture)
{
    // Side 0 is the front, side 1 the back; with table "Database", side 1 yields the fields
    // Database.ImageBack and Database.PathImageBack.
    for (int side = 0; side < 2; ++side) {
        const QString suffix = side ? QStringLiteral("Back") : QStringLiteral("Front");
        const QString image = table + QStringLiteral(".Image") + suffix;
        const QString path = table + QStringLiteral(".PathImage") + suffix;
        const bool imageUsed = out.IsUsed(image);
        const bool pathUsed = out.IsUsed(path);
        // The picture callback runs only when a field of that side is used.
        if (!imageUsed && !pathUsed)
            continue;
        // The file is looked up once for both the picture field and the path field.
        const QString file = picture(side == 1);
        if (imageUsed)
            out.DefineTyped(image, file, rpt::kTypePicture);
        if (pathUsed)
            out.Define(path, file);
    }
}

// What the collection holds of a row's variety, read at most once for the
// row's fields, on the row's own connection: the rows may be read beside
// the window, where the window's connection is not to be used. A row on no
// connection (a row of no variety) holds nothing.
class COwned
{
public:
    // pDb may be null; Quantity then answers 0 without a query.
    COwned(CAppContext& context, CDaoDatabase* pDb, qint32 varietyId)
        : m_context(context), m_pDb(pDb), m_varietyId(varietyId)
    {
    }
    qint32 Quantity()
    {
        // The quantity is cached in the optional, so every owned field of the row shares one
        // query; a null database caches 0.
        if (!m_quantity)
            m_quantity =
                m_pDb ? catalogstatements::QuantityOwnedOn(m_context.File(), *m_pDb, m_varietyId) : 0;
        return *m_quantity;
    }
    QString Grades()
    {
        // Grades are queried only when something is owned, so a null database is never
        // dereferenced here.
        return Quantity() > 0 ? catalogstatements::GradesOwnedOn(m_context.File(), *m_pDb, m_varietyId)
                              : QString();
    }

private:
    CAppContext& m_context;
    CDaoDatabase* m_pDb;
    qint32 m_varietyId;
    std::optional<qint32> m_quantity;
};

void OwnedQuantityText(IReportDefiner& out, COwned& owned, const QString& name)
{
    if (!out.IsUsed(name))
        return;
    const qint32 quantity = owned.Quantity();
    // A quantity of zero or less is shown as an empty text.
    out.Define(name, quantity > 0 ? QString::number(quantity) : QString());
}

void OwnedCheckbox(IReportDefiner& out, COwned& owned, const QString& name)
{
    if (!out.IsUsed(name))
        return;
    // The check box is a picture field whose file depends only on whether anything is owned.
    out.DefineTyped(name, GetCheckBitmapPath(owned.Quantity() > 0), rpt::kTypePicture);
}

} // namespace

void DefineVarietyFields(IReportDefiner& out, CVarietiesSet& set)
{
    // Each table maps report field names to text members; TextMembers defines only the fields the
    // report uses.
    static const TextMember<CVarietiesSet> kFirst[] = {
        {"Database.FriedbergNumber", &CVarietiesSet::m_FRNum},
        {"Database.PickNumber", &CVarietiesSet::m_PickNum},
        {"Database.KLNumber", &CVarietiesSet::m_KLNum},
        {"Database.Series", &CVarietiesSet::m_Series},
        {"Database.Variety", &CVarietiesSet::m_Variety},
    };
    TextMembers(out, set, kFirst);
    if (out.IsUsed(QStringLiteral("Database.Denomination")))
        out.Define(QStringLiteral("Database.Denomination"),
                   set.m_VarietyDenomination.isEmpty() ? set.m_Denomination : set.m_VarietyDenomination);
    static const TextMember<CVarietiesSet> kType[] = {
        {"Database.Type", &CVarietiesSet::m_Description},
        {"Database.Country", &CVarietiesSet::m_Country},
    };
    TextMembers(out, set, kType);
    // One COwned serves the quantity, quantity-as-integer, grades and check box fields, so the
    // collection is queried at most once per row.
    COwned owned(set.Context(), set.m_pDatabase, set.m_VarietyID);
    OwnedQuantityText(out, owned, QStringLiteral("Database.QuantityOwned"));
    if (out.IsUsed(QStringLiteral("Database.QuantityOwnedInt"))) {
        const qint32 quantity = owned.Quantity();
        out.DefineTyped(QStringLiteral("Database.QuantityOwnedInt"),
                        QString::number(quantity > 0 ? quantity : 0), rpt::kTypeInteger);
    }
    if (out.IsUsed(QStringLiteral("Database.GradesOwned")))
        out.Define(QStringLiteral("Database.GradesOwned"), owned.Grades());
    static const TextMember<CVarietiesSet> kRest[] = {
        {"Database.Seal", &CVarietiesSet::m_Seal},
        {"Database.Color", &CVarietiesSet::m_Color},
        {"Database.GovtSignatures", &CVarietiesSet::m_GovtSignatures},
        {"Database.BankSignatures", &CVarietiesSet::m_BankSignatures},
        {"Database.City", &CVarietiesSet::m_City},
        {"Database.QtyPrinted", &CVarietiesSet::m_QtyPrinted},
        {"Database.Rarity", &CVarietiesSet::m_Rarity},
        {"Database.Bank", &CVarietiesSet::m_Bank},
        {"Database.Printer", &CVarietiesSet::m_Printer},
    };
    TextMembers(out, set, kRest);
    if (out.IsUsed(QStringLiteral("Database.Signatures")))
        out.Define(QStringLiteral("Database.Signatures"),
                   set.m_Signatures.isEmpty() ? set.m_GovtSignatures : set.m_Signatures);
    static const TextMember<CVarietiesSet> kState[] = {{"Database.State", &CVarietiesSet::m_State}};
    TextMembers(out, set, kState);
    // The lambda holds references to out and set; it is called only within CatalogPictures, while
    // both are alive.
    CatalogPictures(out, QStringLiteral("Database"), [&out, &set](bool back) {
        return CatalogPicture(PictureFolders(out, set.Context()), set.m_Country, set.m_UseGraphic,
                              set.m_TypeID, back);
    });
    OwnedCheckbox(out, owned, QStringLiteral("Database.OwnedCheckbox"));
    if (out.IsUsed(QStringLiteral("Database.TypeID")))
        out.Define(QStringLiteral("Database.TypeID"), QString::number(set.m_TypeID));
}

void DefineValueFields(IReportDefiner& out, CValueItemsSet& set)
{
    using S = CValueItemsSet;
    static const TextMember<S> kFirst[] = {
        {"Values.FriedbergNumber", &S::m_FRNum}, {"Values.PickNumber", &S::m_PickNum},
        {"Values.KLNumber", &S::m_KLNum},        {"Values.Series", &S::m_Series},
        {"Values.Variety", &S::m_Variety},       {"Values.Denomination", &S::m_Denomination},
        {"Values.Type", &S::m_Description},
    };
    TextMembers(out, set, kFirst);
    if (out.IsUsed(QStringLiteral("Values.TypeID")))
        out.Define(QStringLiteral("Values.TypeID"), QString::number(set.m_TypeID));
    static const TextMember<S> kCountry[] = {{"Values.Country", &S::m_Country}};
    TextMembers(out, set, kCountry);
    // The value row carries its variety, so the owned quantity and the check
    // box come from it as they do for the catalogue rows.
    COwned owned(set.Context(), set.m_pDatabase, set.m_VarietyID);
    OwnedQuantityText(out, owned, QStringLiteral("Values.QuantityOwned"));
    static const TextMember<S> kRest[] = {
        {"Values.Bank", &S::m_Bank},
        {"Values.BankSignatures", &S::m_BankSignatures},
        {"Values.GovtSignatures", &S::m_GovtSignatures},
        {"Values.Signatures", &S::m_Signatures},
        {"Values.Seal", &S::m_Seal},
        {"Values.City", &S::m_City},
        {"Values.VarietyDenomination", &S::m_VarietyDenomination},
        {"Values.State", &S::m_State},
    };
    TextMembers(out, set, kRest);
    // As the row's own GetNoImageName, in the folders of the row.
    CatalogPictures(out, QStringLiteral("Values"), [&out, &set](bool back) {
        bool found = false;
        // The back maps to side 1; VarietyShownPicture gives the variety's own picture, else its
        // type's.
        return catalogpictures::VarietyShownPicture(PictureFolders(out, set.Context()), found, set.m_Country,
                                                    set.m_UseGraphic, set.m_TypeID, back ? 1 : 0);
    });
    OwnedCheckbox(out, owned, QStringLiteral("Values.OwnedCheckbox"));

    // The grade prices in grade order; a field name has a dash where the
    // grade has a blank ("CH CU").
    for (int grade = 0; grade < grades::kCount; ++grade) {
        const QString name =
            QStringLiteral("Values.") + grades::Name(grade).replace(QLatin1Char(' '), QLatin1Char('-'));
        if (!out.IsUsed(name))
            continue;
        // A null price is shown as dashes rather than as zero.
        out.Define(name, Money(set.GetPrice(grade)).Shown(Money::NullAsDashes));
    }
}

// ---- the loops' catalogue tables

std::unique_ptr<CDisplayRecord> CCatalogReportTables::MakeVarieties(CAppContext& context,
                                                                    CDaoDatabase* pDatabase) const
{
    // A new, unopened set on the given database; the loop opens it.
    return std::make_unique<CVarietiesSet>(context, pDatabase);
}

std::unique_ptr<CDisplayRecord> CCatalogReportTables::MakeValues(CAppContext& context,
                                                                 CDaoDatabase* pDatabase) const
{
    return std::make_unique<CValueItemsSet>(context, pDatabase);
}

bool CCatalogReportTables::VarietiesQuery(CDisplayRecord& set, CCoinCollObject* pNode,
                                          NotesQuery& query) const
{
    // Any other kind of record gives false and leaves the query untouched.
    auto* pVarieties = dynamic_cast<CVarietiesSet*>(&set);
    if (!pVarieties)
        return false;
    query = pVarieties->BuildNodeQuery(pNode, pVarieties, false, QString());
    return true;
}

bool CCatalogReportTables::ValuesQuery(CDisplayRecord& set, CCoinCollObject* pNode, NotesQuery& query) const
{
    auto* pValues = dynamic_cast<CValueItemsSet*>(&set);
    if (!pValues)
        return false;
    // A node with no value table leaves the query as it was, yet the call still reports success.
    const QString name = CCollectionModels::Of(pValues->Context()).ValueTableOfNode(pNode);
    if (!name.isEmpty()) {
        query = NotesQuery(CValueItemsSet::SelectList(name), CValueItemsSet::FromTables(name));
        // A series folder narrows the rows as the value list does.
        if (IsCatalogFolder(pNode))
            CValueItemsSet::AddNodeConditions(query, pNode);
    }
    return true;
}

bool CCatalogReportTables::DefineVarietyFields(IReportDefiner& out, CDisplayRecord& set) const
{
    auto* p = dynamic_cast<CVarietiesSet*>(&set);
    // The result tells whether the record was a variety set, whether or not any field was defined.
    if (p)
        reports::DefineVarietyFields(out, *p);
    return p != nullptr;
}

bool CCatalogReportTables::DefineValueFields(IReportDefiner& out, CDisplayRecord& set) const
{
    auto* p = dynamic_cast<CValueItemsSet*>(&set);
    if (p)
        reports::DefineValueFields(out, *p);
    return p != nullptr;
}

void CCatalogReportTables::DefineVarietyOf(IReportDefiner& out, CAppContext& context, CDaoDatabase* pDatabase,
                                           qint32 varietyId) const
{
    // Without a database given, the context's own database is used.
    CVarietiesSet variety(context, pDatabase ? pDatabase : context.Database());
    // A read-only snapshot of one row selected by parameter; a variety ID of zero or less leaves
    // the set unopened.
    if (varietyId > 0)
        variety.OpenWithValues(dbOpenSnapshot,
                               variety.GetSelectSQL() + QStringLiteral(" WHERE [Varieties].[VarietyID] = ?"),
                               {varietyId}, dbReadOnly);
    if (variety.IsOpen() && !variety.IsEOF()) {
        reports::DefineVarietyFields(out, variety);
        return;
    }
    // With no row, the fields are still defined from a set on no database, so a report never meets
    // an undefined variety field.
    CVarietiesSet none(context, nullptr);
    reports::DefineVarietyFields(out, none);
}

// ---- the rows of a variety list

CDisplayRecord* CVarietyListRows::RecordSet()
{
    // These rows read straight from the list, so they follow its current record set and selection.
    return m_list.GetRecordSet();
}

QList<int> CVarietyListRows::SelectedRows()
{
    return m_list.GetSelectedRows();
}

int CVarietyListRows::ItemCount()
{
    return m_list.GetItemCount();
}

QString CVarietyListRows::IdsOfKeysSql(int count)
{
    // The statement has room for count row keys.
    return catalogstatements::VarietyIdsOfRowsSql(count);
}

void CVarietyListRows::SetRedraw(bool on)
{
    // While off, the list stops repainting; turning it back on repaints the viewport at once.
    m_list.setUpdatesEnabled(on);
    if (on)
        m_list.viewport()->update();
}

} // namespace reports
