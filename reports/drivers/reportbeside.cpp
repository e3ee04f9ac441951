#include "reports/drivers/reportbeside.h"

#include "display/notepage.h"

namespace reports {

CReportBeside::CReportBeside(CAppSettings& windowSettings)
{
    CNotePage::TakeSettingsValues(windowSettings, m_values);
}

CReportBeside::~CReportBeside() = default;

} // namespace reports
