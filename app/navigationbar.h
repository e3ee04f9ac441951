// The navigation pane of the main window: one page visible at a time, chosen
// by a column of page buttons below it.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class CNavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit CNavigationBar(const QString& caption, QWidget* parent = nullptr);

    // Adds a page with its button; answers the page's tab index.
    int AddPage(QWidget* page, const QString& caption, const QIcon& icon = QIcon());
    int GetPageCount() const;
    QWidget* GetPage(int index) const;
    QString GetPageCaption(int index) const;
    QAbstractButton* GetPageButton(int index) const;
    // -1 without pages.
    int GetActivePage() const;
    // Shows the page; a change emits activePageChanged (also when the user
    // presses a page button). Answers false for an index out of range.
    bool SetActivePage(int index);
    QString GetCaption() const;
    // The caption line above the pages; a host that shows the caption
    // itself (a dock's title) hides it.
    void SetCaptionVisible(bool visible);

signals:
    void activePageChanged(int index);

private:
    void OnButton(int index);

    QLabel* m_pTitle = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QVBoxLayout* m_pButtons = nullptr;
    QButtonGroup* m_pGroup = nullptr;
    QStringList m_captions;
};
