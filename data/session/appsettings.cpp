/*
 * Defines the settings object's lifetime out of line, where the font types its pointers hold are
 * complete.
 */
#include "data/session/appsettings.h"

#include "data/session/printfont.h"
#include "data/values/money.h"

#include <QFont>

CAppSettings::CAppSettings() = default;

CAppSettings::~CAppSettings() = default;

MoneySettings CAppSettings::GetMoneySettings() const
{
    return {m_dCurrencyConversion};
}
