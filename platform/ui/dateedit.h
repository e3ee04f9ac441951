// CDateEdit: the date field of every dialog that edits a date. It shows the
// locale's short date with the year in full ("24.12.2023", "12/24/2023")
// and takes a date typed as text: once a digit or a letter is typed, the
// field is a plain text from the start of the part under the cursor on (a
// deletion, a cut or a paste makes it one as it stands, by its key or from
// the context menu), so that the
// date typed in the locale's order, its separators included, is the date
// typed at any pace (the spin box's own sections move on by themselves
// once a part is full, and a separator typed then would skip the next
// part). The text is read when the field loses the focus or on Enter: the
// ISO form (2023-12-24) in every locale, else the locale's order; a year of
// two digits follows the program's window (1930-2029) and a part not typed
// keeps what the field showed. A text that is no date (a word, an emptied
// field) or a date outside FirstDate..LastDate is refused with a message
// naming it, the text and the focus kept for a correction; Escape drops it
// and shows the date as it was.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QLocale>
#include <QString>

class CDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit CDateEdit(const QDate& date, QWidget* parent = nullptr);
    ~CDateEdit() override;

    // The dates a field takes: those a record keeps and shows. A stored date
    // is a day count from 30 December 1899, day 0 and the days before it
    // standing for no date: the first is the day after, the last the last
    // day the count holds.
    static QDate FirstDate();
    static QDate LastDate();

    // The locale's short date format with a year of four digits.
    static QString FullYearFormat(const QLocale& locale);
    // The date text stands for: the ISO form, or the parts in the order of
    // the field's format (the locale's, reversed in a right-to-left
    // window), a day and a month of one or two digits and a year of two or
    // four; the numbers left out at its end are shown's. Invalid when it is
    // no date.
    static QDate TypedDate(const QString& text, const QString& shown, const QString& format);
    // What the refusal of a typed text says: the text (or that none is
    // given), and the field's format and the ISO form to type instead.
    static QString RefusalText(const QString& text, const QLocale& locale, const QString& format);
    // What the refusal of a text read as a date outside FirstDate..LastDate
    // says: the text, and the dates to type instead in the field's format.
    static QString OutOfRangeText(const QString& text, const QLocale& locale, const QString& format);

    // Reads a date being typed, as leaving the field does; false, the text
    // refused with its message and the focus in the field, when it is no
    // date. A dialog's OK asks it first: the typed text is never dropped.
    bool TakeTypedDate();

    void stepBy(int steps) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    // fromPart: the text from the start of the part under the cursor on is
    // selected, to be typed over.
    void StartTyping(bool fromPart);
    // Reads the typed text (or, cancelled, drops it) and shows the date.
    // False, the typing going on, when the text is no date.
    bool FinishTyping(bool cancelled = false);
    // Says why the typed text is no date, or no date the field takes; the
    // focus stays in the field.
    void Refuse();
    // The format in the order the field shows its parts.
    QString ShownFormat() const;

    bool m_typing = false;
    bool m_refusing = false;
    // The context menu is open.
    bool m_inMenu = false;
    // The text shown when the typing began.
    QString m_shown;
};
