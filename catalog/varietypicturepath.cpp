// The catalogue picture of the variety a record set stands on, where the
// varieties set is known.
#include "catalog/varietiesset.h"
#include "data/collectapp.h"

QString CCollectApp::GetVarietyImagePath(bool& bFound, const QString& country, int side,
                                         const CVarietiesSet& variety)
{
    return GetVarietyImagePath(bFound, country, side, variety.m_UseGraphic, variety.m_TypeID);
}
