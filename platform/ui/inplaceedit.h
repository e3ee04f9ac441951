// CInPlaceEdit: the edit box placed over one cell of a report list to edit
// that cell. It asks for every key (a dialog takes neither Tab nor Enter from
// it), posts the cell-editor moves to the list it edits (a CCellEditEvent
// carrying the message number below), grows with its text up to the right
// edge of its parent, and when it loses the focus tells the end of the edit
// (endEdit) and deletes itself. The owner creates it with new and forgets it.
// A list that refuses some texts (ICellTextCheck) keeps the editor open on a
// refused text: no move, the focus back in the editor for a correction.
#pragma once

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QString>

// The moves the editor asks of its list, by the numbers the lists know them.
enum CellEditMessage : int {
    WM_CELLEDIT_UP = 1124,
    WM_CELLEDIT_DOWN = 1125,
    WM_CELLEDIT_NEXT = 1126,
    WM_CELLEDIT_PREV = 1127, // not sent by the editor
    WM_CELLEDIT_HOME = 1128,
    WM_CELLEDIT_END = 1129,
    WM_CELLEDIT_ENTER = 1130,
    WM_CELLEDIT_FILL = 1131, // wParam: the edited column
};

// Posted to the list: one move of the edit position.
class CCellEditEvent : public QEvent
{
public:
    CCellEditEvent(int message, int wParam) : QEvent(EventType()), m_nMessage(message), m_nWParam(wParam) {}
    static QEvent::Type EventType();
    int GetMessage() const { return m_nMessage; }
    int GetWParam() const { return m_nWParam; }

private:
    int m_nMessage;
    int m_nWParam;
};

// A list whose cells take only some texts: whether the text can go into the
// cell; refusing it, the list tells the user why unless quiet.
class ICellTextCheck
{
public:
    virtual bool AcceptsCellText(int row, int column, const QString& text, bool quiet) = 0;

protected:
    ~ICellTextCheck() = default;
};

class CInPlaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    // The control over cell (item, subItem) with its text; parent is the
    // widget it is placed on (the list's viewport), list the list that gets
    // the moves and the focus back (null: the parent).
    CInPlaceEdit(int item, int subItem, const QString& text, QWidget* parent, QWidget* list = nullptr);
    ~CInPlaceEdit() override;

    int GetItem() const { return m_iItem; }
    int GetSubItem() const { return m_iSubItem; }
    QString GetInitialText() const { return m_sInitText; }
    bool IsCancelled() const { return m_bESC; }
    // Whether the text differs from the one the editor opened with.
    bool IsTextChanged() const { return text() != m_sInitText; }

    // Widens the editor when its text no longer fits (5 pixels to spare),
    // never past the right edge of the parent.
    void GrowToText();

signals:
    // The edit ended (the focus went elsewhere). cancelled: Esc was pressed,
    // and text is then a null text.
    void endEdit(int item, int subItem, const QString& text, bool cancelled);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Whether a changed text may end the edit; a refused one leaves the
    // editor open with its text selected.
    bool Accepted(bool quiet = false);
    void PostMove(int message, int wParam = 0);
    void FocusList();
    QWidget* List() const;

    int m_iItem;
    int m_iSubItem;
    QString m_sInitText;
    bool m_bESC = false;
    bool m_bEnded = false;
    bool m_bChecking = false;
    QPointer<QWidget> m_pList;
};
