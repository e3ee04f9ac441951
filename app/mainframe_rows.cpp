// The rows of the frame's client area: the list above, the details and
// picture views below; their heights are kept between runs.
#include "app/detailsview.h"
#include "app/mainframe.h"
#include "app/splitter.h"
#include "platform/core/settings.h"

#include <QEvent>
#include <QMetaObject>
#include <QStatusBar>
#include <optional>

namespace {

// The program's key (the empty section).
const QString kAppKey;

// Minimum height of a shown splitter row.
constexpr int kMinRowHeight = 10;

} // namespace

int CMainFrame::ClientHeight() const
{
    if (m_pOuterSplitter && m_pOuterSplitter->height() > 0)
        return m_pOuterSplitter->height();
    return centralWidget() ? centralWidget()->height() : height();
}

void CMainFrame::LoadSplitterSizes()
{
    const int h = ClientHeight();
    m_bDetailsShown = true;
    if (!Settings::KeyExists()) {
        m_nRow0Y = h / 3;
        m_nDetailSplitterY = h / 4;
        return;
    }
    const std::optional<int> detail = Settings::ReadInt(kAppKey, QStringLiteral("DetailSplitterY"));
    if (!detail || *detail < 1 || *detail > h)
        m_nDetailSplitterY = h / 4;
    else
        m_nDetailSplitterY = *detail;
    // Read for the old layouts that kept it; the details always start shown.
    (void)Settings::ReadInt(kAppKey, QStringLiteral("ShowDetails"));
    const std::optional<int> row0 = Settings::ReadInt(kAppKey, QStringLiteral("Row0Y"));
    if (!row0)
        m_nRow0Y = h / 3;
    else if (*row0 != 0)
        m_nRow0Y = *row0;
}

void CMainFrame::RestoreSplitterLayout()
{
    if (!m_pOuterSplitter)
        return;
    m_bRowsPending = false;
    LoadSplitterSizes();
    if (QWidget* lower = m_pOuterSplitter->GetPane(1))
        lower->show();
    m_pOuterSplitter->SetRowInfo(0, m_nRow0Y, kMinRowHeight);
    m_pOuterSplitter->SetRowInfo(1, m_nDetailSplitterY, kMinRowHeight);
    m_bDetailsShown = true;
    m_pOuterSplitter->RecalcLayout();
    statusBar()->update();
    if (m_pDetailsView)
        m_pDetailsView->OnInitialUpdate();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The client area is first laid out at its real size when it is shown (or
    // resized while shown): the rows are restored right after that, once the
    // splitter has laid itself out.
    const bool laidOut =
        watched == m_pOuterSplitter && m_pOuterSplitter &&
        (event->type() == QEvent::Show || (event->type() == QEvent::Resize && m_pOuterSplitter->isVisible()));
    if (m_bRowsPending && laidOut) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_bRowsPending || !m_pOuterSplitter->isVisible())
                    return;
                m_bRowsPending = false;
                RestoreSplitterLayout();
                const int w = qMax(2, m_pInnerSplitter->width());
                m_pInnerSplitter->setSizes({w / 2, w / 2});
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::SaveSplitterSizes()
{
    // Rows never laid out hold nothing worth keeping.
    if (!m_pOuterSplitter || m_bRowsPending)
        return;
    m_nDetailSplitterY = m_pOuterSplitter->GetRowSize(1);
    if (!m_bDetailsShown)
        return;
    // The upper row as the user left it, so a moved splitter comes back.
    const int upper = m_pOuterSplitter->GetRowSize(0);
    if (upper > 0)
        m_nRow0Y = upper;
    Settings::WriteProfileInt(kAppKey, QStringLiteral("Row0Y"), m_nRow0Y);
    Settings::WriteProfileInt(kAppKey, QStringLiteral("DetailSplitterY"), m_nDetailSplitterY);
}

void CMainFrame::ShowDetailsRow()
{
    if (!m_pOuterSplitter)
        return;
    SaveSplitterSizes();
    const int h = ClientHeight();
    m_pOuterSplitter->SetRowBarSize(1);
    m_pOuterSplitter->SetRowInfo(0, h + 1000, 0);
    m_pOuterSplitter->SetRowInfo(1, 0, 0);
    // Hiding the lower row gives the list the whole height without forcing a
    // minimum size on the window.
    if (QWidget* lower = m_pOuterSplitter->GetPane(1))
        lower->hide();
    m_bDetailsShown = false;
    m_pOuterSplitter->RecalcLayout();
    statusBar()->update();
}

void CMainFrame::OnToggleDetailsView()
{
    if (m_bDetailsShown)
        ShowDetailsRow();
    else
        RestoreSplitterLayout();
}
