// The column choosers' lists (Preferences' Columns page): a list whose
// selected rows can be dragged out as text, a list whose rows can be
// dragged into a new order, and the text drop rule both accept.
#pragma once

#include <QListWidget>
#include <QPointer>

class QDragMoveEvent;
class QMimeData;

// Accepts plain text: copied with Ctrl held, moved otherwise. A drop is
// taken and changes nothing in the window.
class CTextOleDropTarget
{
public:
    static Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers);
    static bool OnDrop(const QMimeData* data);
    // A drag entering or moving over a window: accepted with the action
    // OnDragOver names, ignored when it names none.
    static void AnswerDrag(QDragMoveEvent* event);
};

// A sorted list with extended selection whose selected rows start a text
// drag (the text names the list) as soon as the mouse moves; a click that
// does not move stays a click.
class CTextList : public QListWidget
{
    Q_OBJECT
public:
    explicit CTextList(QWidget* parent = nullptr);

    // The dragged text: a number that identifies this list.
    QString DragText() const;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// A list whose rows are dragged into a new order. After a row is dropped it
// is selected, and the dialog's Move Up and Move Down buttons follow its
// place: Up for any row but the first, Down for any row but the last.
class COVWDragListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit COVWDragListBox(QWidget* parent = nullptr);

    void SetMoveButtons(QWidget* pUp, QWidget* pDown);
    // Lets text from other windows be dropped (and ignored).
    void RegisterDropTarget() { m_bTextDrops = true; }
    // A row now sits at index after a drag: select it, set the buttons.
    void OnRowDropped(int index);

signals:
    void rowDropped(int index);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A drag from another window: text when the list takes text drops.
    void AnswerOutsideDrag(QDragMoveEvent* event);

    QPointer<QWidget> m_pUp;
    QPointer<QWidget> m_pDown;
    bool m_bTextDrops = false;
};
