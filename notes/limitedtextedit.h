// A multi-line text box that takes the Enter key and, when given a limit,
// refuses characters beyond it as a one-line box with a maximum length does.
#pragma once

#include <QPlainTextEdit>

class CLimitedTextEdit : public QPlainTextEdit
{
public:
    explicit CLimitedTextEdit(QWidget* parent = nullptr);

    // 0: no limit.
    void SetLimit(int maxLength);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);

private:
    void Enforce();

    int m_nLimit = 0;
    bool m_bEnforcing = false;
};
