/*
 * Gives the record pages their shared look and the base page's reads and file writes. A page runs
 * in one of two ways. On the window, failures are reported through RunReported or ReportFailures.
 * Once UseBesideValues has set m_pBeside, reads and builds run directly, so failures reach the
 * worker's caller. A page file is saved through the run when SaveThrough set one; otherwise it is
 * saved alone.
 */
#include "display/recordpage.h"

#include "data/pictures/picturepathcache.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "data/records/querydisplayset.h"
#include "data/session/appsettings.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "display/notechildrows.h"
#include "display/notepage.h"
#include "display/pagefile.h"
#include "display/querypage.h"
#include "display/referencepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

namespace {

// The button-shadow colour of the desktop theme; the classic grey without a
// GUI application (tools, tests without a screen).
QColor ButtonShadowColor()
{
    // The cast yields null for a plain QCoreApplication or when no application exists, and
    // QGuiApplication::palette is not called then.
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
    // With the defaults, padding 10 gives int(2.09973) = 2, spacing 0 gives 0, and border 5 gives
    // int(1.049865) = 1. The %% writes a literal percent sign.
    return QString::asprintf(
        "<TABLE cellpadding=%d cellspacing=%d border=%d bordercolor=\"#999999\" width=\"100%%\">\r\n",
        ScaleTableMetric(cellPadding), ScaleTableMetric(cellSpacing), ScaleTableMetric(border));
}

BesideValues::BesideValues() = default;

BesideValues::~BesideValues() = default;

// m_markup is built from the page's own copy m_look, which is declared before it and so is
// initialised first.
CRecordPage::CRecordPage(CDisplayRecord& record, const PageLook& look)
    : m_record(record), m_look(look), m_markup(m_look)
{
}

CRecordPage::~CRecordPage() = default;

CDaoDatabase* CRecordPage::Database() const
{
    return m_record.OwnOrContextDatabase();
}

bool CRecordPage::GuardedRead(const std::function<void()>& read) const
{
    // Nothing is caught beside the window, so a failure in read propagates to the worker.
    if (m_pBeside) {
        read();
        return true;
    }
    return RunReported(DaoReport::Own, read);
}

bool CRecordPage::SavePageFile(const QString& path, const QString& page) const
{
    return m_pRun ? m_pRun->Save(path, page) : pagefile::Save(path, page);
}

QString CRecordPage::RunFolder() const
{
    return m_pRun ? m_pRun->Folder() : QString();
}

QString CRecordPage::WritePageTo(const QString& path, const std::function<QString()>& build, QString& html)
{
    const auto write = [&]() -> QString {
        // A fresh installation has no page folder yet.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return QString();
        const QString page = build();
        if (!SavePageFile(path, page))
            return QString();
        html = page;
        return path;
    };
    if (m_pBeside)
        return write();
    return ReportFailures(DaoReport::Own, QString(), write);
}

std::unique_ptr<CRecordPage> MakeRecordPage(CDisplayRecord& record, const PageLook& look)
{
    // The first dynamic_cast that matches picks the page. A record of none of these kinds gets the
    // base page, whose page hooks do nothing.
    if (auto* note = dynamic_cast<CCollectionItemsSet*>(&record))
        return std::make_unique<CNotePage>(*note, look);
    if (auto* contact = dynamic_cast<CContactSet*>(&record))
        return std::make_unique<CContactPage>(*contact, look);
    if (auto* named = dynamic_cast<CNamedListSet*>(&record))
        return std::make_unique<CNamedListPage>(*named, look);
    if (auto* query = dynamic_cast<CQueryDisplaySet*>(&record))
        return std::make_unique<CQueryPage>(*query, look);
    return std::make_unique<CRecordPage>(record, look);
}
