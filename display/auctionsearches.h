// Show Current/Completed eBay (tm) Auctions for a selection: the current
// auctions open at once, the completed ones after a pause, so the window is
// not held up; a second request replaces a pending one.
#pragma once

#include "display/recordselection.h"
#include "display/weblinks.h"

#include <QObject>
#include <QString>
#include <QTimer>

class CBothAuctionSearches
{
public:
    // The pause between the current and the completed auction searches.
    static constexpr int kDelayMs = 5000;

    CBothAuctionSearches()
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(kDelayMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer,
                         [this] { weblinks::OpenEbayCompletedSearch(m_category, m_query); });
    }
    CBothAuctionSearches(const CBothAuctionSearches&) = delete;
    CBothAuctionSearches& operator=(const CBothAuctionSearches&) = delete;

    void Open(const AuctionSearch& search)
    {
        weblinks::OpenEbaySearch(search.category, search.query);
        m_category = search.category;
        m_query = search.query;
        m_timer.start();
    }

    // The pending completed search, and its pause.
    const QTimer& GetTimer() const { return m_timer; }
    void SetDelay(int ms) { m_timer.setInterval(ms); }

private:
    QTimer m_timer;
    QString m_category;
    QString m_query;
};
