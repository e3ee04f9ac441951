/*
 * Picks a record's page by its dynamic type: value rows and varieties get catalogue pages, and any
 * other record falls through to MakeRecordPage.
 */
#include "catalog/catalogpages.h"

#include "catalog/valueitemspage.h"
#include "catalog/valueitemsset.h"
#include "catalog/varietiesset.h"
#include "catalog/varietypage.h"

std::unique_ptr<CRecordPage> MakeCatalogRecordPage(CDisplayRecord& record, const PageLook& look)
{
    if (auto* row = dynamic_cast<CValueItemsSet*>(&record))
        return std::make_unique<CValueRowPage>(*row, look);
    if (auto* variety = dynamic_cast<CVarietiesSet*>(&record))
        return std::make_unique<CVarietyPage>(*variety, look);
    return MakeRecordPage(record, look);
}
