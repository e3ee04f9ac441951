// The catalogue fixture with value tables: "Dealer's Prices" (number 2,
// storage MDVal~2, laid out like the template) priced for a few varieties,
// the fixture's "Prices" (number 1) whose storage lacks the layout, and the
// values manager loaded on them.
#pragma once

#include "catalog/valuesmgr.h"
#include "catalog_fixture.h"

#include <QString>
#include <memory>

namespace catalogtest {

constexpr qint32 kDealerTable = 2;
inline const QString kDealerStorage = QStringLiteral("MDVal~2");

class ValuesDb : public CatalogDb
{
protected:
    void SetUp() override;
    void TearDown() override;

    CValuesMgr& Mgr() { return *m_pValues; }
    CValueTable* Dealer() { return Mgr().FindTable(kDealerTable); }
    // Sets one price (text: a Jet literal, "NULL" for none).
    static void SetPrice(qint32 varietyId, const char* grade, const char* price);
    static QString PriceText(const QString& table, qint32 varietyId, const char* grade);
    static qint32 Count(const QString& sql) { return Scalar(sql); }

    std::unique_ptr<CValuesMgr> m_pValues;
};

} // namespace catalogtest
