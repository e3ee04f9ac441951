/*
 * Implements tabbed sheets whose pages are created on first use and hand over control through
 * hooks. SetActivePage is the one path that changes the active page: it asks the page being left
 * through OnKillActive, creates the target if needed and calls OnSetActive. OnTabChanged routes
 * user tab clicks to it, and showEvent picks the start page. m_bSwitching marks tab changes the
 * sheet makes itself, so they are not taken for the user's.
 */
#include "platform/ui/propertysheet.h"

#include "platform/ui/buttontexts.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

COVPropertyPage::COVPropertyPage(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption)
{
}

void COVPropertyPage::EnsureCreated()
{
    if (m_bCreated)
        return;
    // The flag is set before OnInitDialog runs, so a re-entrant call from inside it returns at
    // once; OnInitDialog's result is not used.
    m_bCreated = true;
    OnInitDialog();
}

COVPropertySheet::COVPropertySheet(const QString& caption, QWidget* parent, int selectPage, bool showApply)
    : QDialog(parent), m_bShowApply(showApply), m_nSelectPage(selectPage)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    // A screen reader meets the page holder as a place of its own.
    m_pTabs->setAccessibleName(QStringLiteral("Pages"));
    QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    if (showApply)
        buttons |= QDialogButtonBox::Apply;
    m_pButtons = new QDialogButtonBox(buttons, this);
    UsePlainStandardButtonTexts(*m_pButtons);
    layout->addWidget(m_pTabs, 1);
    layout->addWidget(m_pButtons);

    // OK goes through DoOK, never straight to accept(): the pages save first.
    connect(m_pButtons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { DoOK(); });
    connect(m_pButtons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    if (QPushButton* apply = m_pButtons->button(QDialogButtonBox::Apply))
        connect(apply, &QPushButton::clicked, this, [this] { DoApply(); });
    m_pHelpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    m_pHelpKey->setContext(Qt::WindowShortcut);
    connect(m_pHelpKey, &QShortcut::activated, this, [this] { OnHelpKey(); });
    connect(m_pTabs, &QTabWidget::currentChanged, this, &COVPropertySheet::OnTabChanged);
}

COVPropertySheet::~COVPropertySheet() = default;

void COVPropertySheet::AddPage(COVPropertyPage* page)
{
    if (!page)
        return;
    // Adding the first tab moves the tab widget's current index, which emits currentChanged; the
    // flag keeps OnTabChanged out of it.
    m_bSwitching = true;
    m_pTabs->addTab(page, page->GetCaption());
    m_bSwitching = false;
    // A visible sheet with no active page, for example after all pages were removed, activates the
    // page the tab widget now shows.
    if (m_nCurrent < 0 && isVisible())
        SetActivePage(m_pTabs->currentIndex());
}

void COVPropertySheet::RemovePage(COVPropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index < 0)
        return;
    // The active page is held by pointer because removing a tab shifts the indices after it: with
    // pages 0..2 and page 2 active, removing page 0 leaves it at index 1.
    COVPropertyPage* active = GetPage(m_nCurrent);
    m_bSwitching = true;
    m_pTabs->removeTab(index);
    m_bSwitching = false;
    if (active == page) {
        // Clearing m_nCurrent first keeps SetActivePage from asking the removed page's
        // OnKillActive; a hidden sheet leaves the choice to showEvent.
        m_nCurrent = -1;
        if (GetPageCount() > 0 && isVisible())
            SetActivePage(m_pTabs->currentIndex());
    } else {
        m_nCurrent = active ? GetPageIndex(active) : -1;
    }
}

int COVPropertySheet::GetPageIndex(const COVPropertyPage* page) const
{
    return page ? m_pTabs->indexOf(const_cast<COVPropertyPage*>(page)) : -1;
}

void COVPropertySheet::EmbedAsChild()
{
    m_bEmbedded = true;
    setWindowFlags(Qt::Widget);
    m_pButtons->hide();
    layout()->setContentsMargins(0, 0, 0, 0);
    // Two F1 keys in one window would cancel each other out.
    m_pHelpKey->setEnabled(false);
}

void COVPropertySheet::ShowHelpButton()
{
    if (m_pButtons->button(QDialogButtonBox::Help))
        return;
    QPushButton* help = m_pButtons->addButton(QDialogButtonBox::Help);
    // Enter keeps pressing OK.
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { OnCommand(cmd::ID_HELP); });
}

void COVPropertySheet::DoHelp()
{
    if (m_helpContext)
        OpenHelp(*m_helpContext);
}

int COVPropertySheet::GetPageCount() const
{
    return m_pTabs->count();
}

COVPropertyPage* COVPropertySheet::GetPage(int index) const
{
    return qobject_cast<COVPropertyPage*>(m_pTabs->widget(index));
}

COVPropertyPage* COVPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

int COVPropertySheet::GetActiveIndex() const
{
    // Before any page has been activated, this falls back to the tab widget's current tab.
    return m_nCurrent >= 0 ? m_nCurrent : m_pTabs->currentIndex();
}

bool COVPropertySheet::SetActivePage(int index)
{
    COVPropertyPage* target = GetPage(index);
    if (!target)
        return false;
    if (index == m_nCurrent)
        return true;
    if (COVPropertyPage* current = GetPage(m_nCurrent)) {
        if (!current->OnKillActive()) {
            // The user's click has already moved the tab, so the refused change is undone without
            // going through OnTabChanged again.
            m_bSwitching = true;
            m_pTabs->setCurrentIndex(m_nCurrent);
            m_bSwitching = false;
            return false;
        }
    }
    // m_nCurrent changes before the hooks run, so OnInitDialog and OnSetActive already see the
    // target as the active page.
    m_nCurrent = index;
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(index);
    m_bSwitching = false;
    target->EnsureCreated();
    target->OnSetActive();
    return true;
}

void COVPropertySheet::OnTabChanged(int index)
{
    if (m_bSwitching)
        return;
    // The user picked a tab: the page being left may refuse.
    if (m_nCurrent < 0)
        return;
    SetActivePage(index);
}

void COVPropertySheet::keyPressEvent(QKeyEvent* event)
{
    // A dialog's Escape hides it: embedded, the page area would vanish from
    // the window around it. The key goes on to that window instead.
    if (m_bEmbedded && !event->modifiers() && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void COVPropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_nCurrent < 0 && GetPageCount() > 0) {
        // An out-of-range start page falls back to the first: selectPage 5 on a three-page sheet
        // opens page 0. Only the first show picks a page; later shows keep the active one.
        const int start = m_nSelectPage >= 0 && m_nSelectPage < GetPageCount() ? m_nSelectPage : 0;
        SetActivePage(start);
    }
}

bool COVPropertySheet::SavePages()
{
    COVPropertyPage* active = GetActivePage();
    if (active && !active->OnKillActive())
        return false;
    // Only created pages run OnOK, since pages the user never opened have nothing loaded to save.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        COVPropertyPage* page = GetPage(i);
        if (page && page->IsCreated())
            page->OnOK();
    }
    return true;
}

void COVPropertySheet::DoOK()
{
    // The short circuit runs CommitOK only after every page has saved; a refusal leaves the sheet
    // as it is.
    if (!SavePages() || !CommitOK())
        return;
    // IDOK is 1, the same value as QDialog::Accepted, so exec() callers see an accepted result.
    if (isModal())
        done(IDOK);
}

bool COVPropertySheet::DoApply()
{
    COVPropertyPage* active = GetActivePage();
    if (active && !active->OnKillActive())
        return false;
    // Unlike SavePages, every page runs OnOK here, created or not, and CommitOK is not called.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        if (COVPropertyPage* page = GetPage(i))
            page->OnOK();
    }
    return true;
}

void COVPropertySheet::OnHelpKey()
{
    // F1 answers where the focus is: a page's control asks for the page.
    COVPropertyPage* page = GetActivePage();
    QWidget* focus = QApplication::focusWidget();
    // Focus on the buttons or the tab bar counts as the sheet's own focus and gives the Help
    // command.
    if (page && focus && page->isAncestorOf(focus))
        DoPageHelp(GetActiveIndex());
    else
        OnCommand(cmd::ID_HELP);
}

bool COVPropertySheet::OnCommand(int id)
{
    if (id == IDOK) {
        DoOK();
        return true;
    }
    if (id == cmd::ID_HELP) {
        DoHelp();
        return true;
    }
    return false;
}
