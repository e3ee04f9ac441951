#include "data/session/appsettings.h"

#include "data/import/collectionimport.h"
#include "data/session/printfont.h"
#include "data/values/money.h"

#include <QFont>

CAppSettings::CAppSettings() = default;

CAppSettings::~CAppSettings() = default;

QString CAppSettings::GetNotePicturePath(qint32 noteId, int number) const
{
    return import::NotePicturePath(GetImagesDirectory(), noteId, number);
}

MoneySettings CAppSettings::GetMoneySettings() const
{
    return {m_dCurrencyConversion};
}
