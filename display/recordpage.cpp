#include "display/recordpage.h"

#include "data/childrowstatements.h"
#include "data/collectionitemsset.h"
#include "data/contactsets.h"
#include "data/formatting.h"
#include "data/guarded.h"
#include "data/namedlistsets.h"
#include "data/querydisplayset.h"
#include "data/recordhtml.h"
#include "data/webaddresses.h"
#include "display/notepage.h"
#include "display/querypage.h"
#include "display/referencepage.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QUrl>

namespace {

// The button-shadow colour of the desktop theme; the classic grey without a
// GUI application (tools, tests without a screen).
QColor ButtonShadowColor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Dark);
    return QColor(160, 160, 160);
}

LogFont MakeFont(const QString& face, qint32 tenthsOfPoint, qint32 weight)
{
    LogFont font;
    font.lfFaceName = face;
    font.lfHeight = tenthsOfPoint;
    font.lfWeight = weight;
    return font;
}

} // namespace

PageLook::PageLook()
    // Face names are kept whole: the value face is longer than a font
    // record can hold, and the pages need all of it.
    : captionFont(MakeFont(QStringLiteral("Arial"), 120, 700)),
      valueFont(MakeFont(QStringLiteral("Arial, Verdana, Helvetica, sans-serif"), 100, 400)),
      captionText(255, 255, 255), captionBack(ButtonShadowColor()), valueText(0, 0, 0),
      valueBack(255, 255, 255)
{
}

QString PageLook::TableStartHtml() const
{
    return QString::asprintf(
        "<TABLE cellpadding=%d cellspacing=%d border=%d bordercolor=\"#999999\" width=\"100%%\">\r\n",
        ScaleTableMetric(cellPadding), ScaleTableMetric(cellSpacing), ScaleTableMetric(border));
}

CRecordPage::CRecordPage(CDisplayRecord& record, const PageLook& look) : m_record(record), m_look(look) {}

CRecordPage::~CRecordPage() = default;

CDaoDatabase* CRecordPage::Database() const
{
    return m_record.OwnOrContextDatabase();
}

namespace {

// The pages a set still writes itself, until each kind has its own page.
class CSetWrittenPage : public CRecordPage
{
public:
    using CRecordPage::CRecordPage;
    void GetHtmlPage(IHtmlView* pView) override { Record().GetHtmlPage(pView); }
    QString WriteHtmlFile(QString& html) override { return Record().WriteHtmlFile(html); }
    QString GetImagesHtml(int width, int unused, int maxPicture, bool bFileNamesOnly) override
    {
        return Record().GetImagesHtml(width, unused, maxPicture, bFileNamesOnly);
    }
};

} // namespace

std::unique_ptr<CRecordPage> MakeRecordPage(CDisplayRecord& record, const PageLook& look)
{
    if (auto* note = dynamic_cast<CCollectionItemsSet*>(&record))
        return std::make_unique<CNotePage>(*note, look);
    if (auto* contact = dynamic_cast<CContactSet*>(&record))
        return std::make_unique<CContactPage>(*contact, look);
    if (auto* named = dynamic_cast<CNamedListSet*>(&record))
        return std::make_unique<CNamedListPage>(*named, look);
    if (auto* query = dynamic_cast<CQueryDisplaySet*>(&record))
        return std::make_unique<CQueryPage>(*query, look);
    return std::make_unique<CSetWrittenPage>(record, look);
}
