/*
 * A navigation pane: a bold title above a QStackedWidget of pages, with a column of checkable
 * buttons below it, one per page. AddPage puts each page in the stack and its button in an
 * exclusive QButtonGroup under the same index, so the button id, the stack index and the position
 * in m_captions always match. A button click goes through OnButton to SetActivePage, which checks
 * the button, switches the stack and emits activePageChanged only when the index really changes.
 */
#include "app/navigationbar.h"

#include <QButtonGroup>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

CNavigationBar::CNavigationBar(const QString& caption, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_pTitle = new QLabel(caption, this);
    m_pTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    m_pTitle->setFont(bold);
    m_pStack = new QStackedWidget(this);
    // Made without a parent; the addLayout call below puts it into the main layout.
    m_pButtons = new QVBoxLayout();
    m_pButtons->setSpacing(1);
    m_pGroup = new QButtonGroup(this);
    m_pGroup->setExclusive(true);
    layout->addWidget(m_pTitle);
    // The stretch factor 1 gives the stack all spare height, so the title and the buttons keep
    // their own size.
    layout->addWidget(m_pStack, 1);
    layout->addLayout(m_pButtons);
    connect(m_pGroup, &QButtonGroup::idClicked, this, &CNavigationBar::OnButton);
}

int CNavigationBar::AddPage(QWidget* page, const QString& caption, const QIcon& icon)
{
    const int index = m_pStack->addWidget(page);
    m_captions.append(caption);
    auto* button = new QToolButton(this);
    button->setText(caption);
    button->setIcon(icon);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    m_pGroup->addButton(button, index);
    m_pButtons->addWidget(button);
    // QStackedWidget makes the first page added current (index 0 on an empty stack), so only that
    // page's button starts checked.
    if (index == m_pStack->currentIndex())
        button->setChecked(true);
    return index;
}

int CNavigationBar::GetPageCount() const
{
    return m_pStack->count();
}

QWidget* CNavigationBar::GetPage(int index) const
{
    return m_pStack->widget(index);
}

QString CNavigationBar::GetPageCaption(int index) const
{
    // QList::value answers an empty string for an index out of range instead of failing.
    return m_captions.value(index);
}

QAbstractButton* CNavigationBar::GetPageButton(int index) const
{
    return m_pGroup->button(index);
}

int CNavigationBar::GetActivePage() const
{
    return m_pStack->currentIndex();
}

bool CNavigationBar::SetActivePage(int index)
{
    if (index < 0 || index >= m_pStack->count())
        return false;
    // The button is checked before the early return, so a call with the page already shown still
    // brings the button in line.
    if (QAbstractButton* button = m_pGroup->button(index))
        button->setChecked(true);
    if (index == m_pStack->currentIndex())
        return true;
    m_pStack->setCurrentIndex(index);
    emit activePageChanged(index);
    return true;
}

QString CNavigationBar::GetCaption() const
{
    return m_pTitle->text();
}

void CNavigationBar::SetCaptionVisible(bool visible)
{
    m_pTitle->setVisible(visible);
}

void CNavigationBar::OnButton(int index)
{
    SetActivePage(index);
}
