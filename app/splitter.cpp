/*
 * Keeps an ideal and a minimum size per pane and lays the panes out from them: RecalcLayout gives
 * each shown pane but the last its ideal size and the last the remainder. Once RecalcLayout has
 * run, resizeEvent sends any change of the splitter's size to the last shown pane alone.
 * ReplaceView swaps the widget in a pane while keeping the pane sizes and the keyboard focus.
 * Sizes set with SetRowInfo take effect only at the next RecalcLayout.
 */
#include "app/splitter.h"

#include <QApplication>
#include <QResizeEvent>
#include <typeinfo>

CSplitter::CSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(kDefaultBarSize);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
}

void CSplitter::SetRowBarSize(int pixels)
{
    setHandleWidth(qMax(0, pixels));
}

void CSplitter::SetRowInfo(int pane, int ideal, int minimum)
{
    if (pane < 0)
        return;
    // Panes below this one that were never set get rows of 0 ideal and 0 minimum.
    while (m_rows.size() <= pane)
        m_rows.append(RowInfo{});
    m_rows[pane] = RowInfo{qMax(0, ideal), qMax(0, minimum)};
}

void CSplitter::GetRowInfo(int pane, int& ideal, int& minimum) const
{
    // A pane that was never set reads as 0 and 0, since value() returns a default row.
    const RowInfo info = m_rows.value(pane);
    ideal = info.ideal;
    minimum = info.minimum;
}

int CSplitter::GetRowSize(int pane) const
{
    const QList<int> list = sizes();
    return pane >= 0 && pane < list.size() ? list.at(pane) : 0;
}

void CSplitter::RecalcLayout()
{
    // Every pane but the last gets its ideal size (at least its minimum); the
    // last one takes what is left.
    const int n = count();
    if (n == 0)
        return;
    // Panes shown or hidden just now: let the splitter settle its handles first.
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    const bool vertical = orientation() == Qt::Vertical;
    int visible = 0;
    for (int i = 0; i < n; ++i) {
        const RowInfo info = m_rows.value(i);
        if (QWidget* w = widget(i)) {
            if (vertical)
                w->setMinimumHeight(info.minimum);
            else
                w->setMinimumWidth(info.minimum);
            if (!w->isHidden())
                ++visible;
        }
    }
    // For example, a vertical splitter 400 high with a 5-pixel bar and two shown panes leaves 395
    // pixels, so an ideal of 100 for the top pane leaves max(295, minimum) for the bottom one.
    const int total = (vertical ? height() : width()) - handleWidth() * qMax(0, visible - 1);
    int lastVisible = -1;
    for (int i = 0; i < n; ++i) {
        if (widget(i) && !widget(i)->isHidden())
            lastVisible = i;
    }
    QList<int> list;
    int used = 0;
    for (int i = 0; i < n; ++i) {
        const RowInfo info = m_rows.value(i);
        int size = qMax(info.ideal, info.minimum);
        // A hidden pane gets 0 so it uses none of the total; without a size yet (total 0), the
        // last pane keeps its ideal size.
        if (widget(i) && widget(i)->isHidden())
            size = 0;
        else if (i == lastVisible && total > 0)
            size = qMax(total - used, info.minimum);
        list.append(size);
        used += size;
    }
    setSizes(list);
    m_bLaidOut = true;
}

void CSplitter::resizeEvent(QResizeEvent* event)
{
    const QList<int> before = sizes();
    QSplitter::resizeEvent(event);
    const bool vertical = orientation() == Qt::Vertical;
    const QSize oldSize = event->oldSize();
    // Before the first layout, or on the first resize (no old size), the base class's share-out
    // stands.
    if (!m_bLaidOut || !oldSize.isValid())
        return;
    const int grown =
        vertical ? event->size().height() - oldSize.height() : event->size().width() - oldSize.width();
    int last = -1;
    for (int i = 0; i < count(); ++i) {
        if (widget(i) && !widget(i)->isHidden())
            last = i;
    }
    if (grown == 0 || last < 0 || last >= before.size())
        return;
    // A window maximized after the rows were restored (as a desktop does
    // right after showing it) would otherwise share the gain among the rows
    // and the upper one would come back taller at each start.
    QList<int> kept = before;
    kept[last] += grown;
    // A shrink that would push the last pane below its minimum keeps the base class's share-out.
    if (kept[last] < m_rows.value(last).minimum || kept[last] < 0)
        return;
    setSizes(kept);
}

bool CSplitter::ReplaceView(int pane, std::type_index viewClass, const std::function<QWidget*()>& create,
                            bool force)
{
    // A pane equal to count() is allowed and inserts a new view at the end.
    if (pane < 0 || pane > count())
        return false;
    QWidget* old = widget(pane);
    if (!force && old && std::type_index(typeid(*old)) == viewClass)
        return false;
    QWidget* view = create ? create() : nullptr;
    if (!view)
        return false;
    const QList<int> list = sizes();
    // Checked before the old view is hidden, since hiding it moves the focus away.
    const bool hadFocus = old && old->isAncestorOf(QApplication::focusWidget());
    if (old)
        replaceWidget(pane, view);
    else
        insertWidget(pane, view);
    if (old) {
        old->hide();
        old->setParent(nullptr);
        // The old view is deleted later so that its own handler, which may have asked for the
        // swap, can return safely.
        old->deleteLater();
    }
    setSizes(list);
    view->show();
    if (hadFocus)
        view->setFocus();
    return true;
}
