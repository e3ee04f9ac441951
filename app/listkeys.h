// The keys the frame binds for the list of notes only. Del deletes what has
// the focus: in the list its selected notes, through the frame's command;
// anywhere else the key is the focused control's own (a tree deletes its
// folder, an editor a character, a control with nothing to delete does
// nothing). Installed on the frame, it claims such a key for the focused
// control before the frame's shortcut can take it.
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <functional>

class QWidget;

class CListOnlyKeys : public QObject
{
public:
    // list gives the list the keys belong to (null: none).
    CListOnlyKeys(QList<QKeyCombination> keys, std::function<QWidget*()> list, QObject* parent);

    // Whether the focus is in the list, or nowhere: the frame's command runs.
    bool ListHasFocus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QKeyCombination> m_keys;
    std::function<QWidget*()> m_list;
};
