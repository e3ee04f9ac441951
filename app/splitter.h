// The splitter of the main window: the program's bar sizes, rows kept by
// ideal and minimum size, and the operation that swaps the view in a pane.
#pragma once

#include <QList>
#include <QSplitter>
#include <functional>
#include <typeindex>

class CSplitter : public QSplitter
{
    Q_OBJECT
public:
    static constexpr int kDefaultBarSize = 5;

    explicit CSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Height (or width) of the bar between panes.
    void SetRowBarSize(int pixels);
    int GetRowBarSize() const { return handleWidth(); }

    // Ideal and minimum size of a pane (a row of a vertical splitter, a
    // column of a horizontal one); RecalcLayout applies them.
    void SetRowInfo(int pane, int ideal, int minimum);
    void GetRowInfo(int pane, int& ideal, int& minimum) const;
    // Current size of a pane in pixels (0 for a pane that does not exist).
    int GetRowSize(int pane) const;
    void RecalcLayout();

    // Puts a new view into the pane. Answers false without change when the
    // pane already holds a view of that class and force is false. The old
    // view is removed from the splitter and deleted later, so a view may ask
    // for its own replacement from one of its handlers. The caller runs the
    // new view's initial update.
    bool ReplaceView(int pane, std::type_index viewClass, const std::function<QWidget*()>& create,
                     bool force);
    template <class View> bool ReplaceView(int pane, bool force)
    {
        return ReplaceView(
            pane, typeid(View), [] { return static_cast<QWidget*>(new View()); }, force);
    }

    QWidget* GetPane(int pane) const { return widget(pane); }

protected:
    // Once the rows are laid out, a new size of the splitter goes to its last
    // shown pane: the others keep the size they were given or dragged to.
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RowInfo
    {
        int ideal = 0;
        int minimum = 0;
    };
    QList<RowInfo> m_rows;
    bool m_bLaidOut = false;
};
