// The base of the program's tabbed editing sheets. OK validates the active
// page, then every page that was opened saves its own data, last page first,
// and only then does a modal sheet close.
#pragma once

#include "platform/ui/dialoghelp.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QDialogButtonBox;
class QPushButton;
class QShortcut;
class QTabWidget;

// A page of a sheet. A page counts as created from the first time it is
// shown; pages the user never opened are skipped by OK.
class COVPropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit COVPropertyPage(const QString& caption, QWidget* parent = nullptr);

    QString GetCaption() const { return m_caption; }
    bool IsCreated() const { return m_bCreated; }

    // Once, before the page is shown for the first time: fill the controls.
    virtual bool OnInitDialog() { return true; }
    // Each time the page becomes the active page.
    virtual bool OnSetActive() { return true; }
    // The page is being left (or OK/Apply pressed): false refuses its data
    // and keeps the page active.
    virtual bool OnKillActive() { return true; }
    // Save the page's data. Under Apply it may run before the page was
    // created.
    virtual void OnOK() {}
    virtual void OnCancel() {}

private:
    friend class COVPropertySheet;
    void EnsureCreated();

    QString m_caption;
    bool m_bCreated = false;
};

class COVPropertySheet : public QDialog
{
    Q_OBJECT
public:
    COVPropertySheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0,
                     bool showApply = false);
    ~COVPropertySheet() override;

    // The sheet does not own its pages' lifetime beyond Qt's parenting: a
    // page added here becomes a child of the tab widget.
    void AddPage(COVPropertyPage* page);
    // Takes a page out of the sheet (it keeps its data and its parent); when
    // it was the active page the page now shown becomes active.
    void RemovePage(COVPropertyPage* page);
    int GetPageIndex(const COVPropertyPage* page) const;
    // A sheet placed inside another window: no buttons, no window frame, and
    // F1 left to the window that holds it.
    void EmbedAsChild();
    // A Help button beside OK and Cancel that runs the Help command.
    void ShowHelpButton();
    int GetPageCount() const;
    COVPropertyPage* GetPage(int index) const;
    COVPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Leaves the active page (its OnKillActive may refuse) and shows another;
    // answers whether the page changed.
    bool SetActivePage(int index);
    bool HasApplyButton() const { return m_bShowApply; }
    QDialogButtonBox* GetButtonBox() const { return m_pButtons; }
    QTabWidget* GetTabWidget() const { return m_pTabs; }

    // The OK rule: validate the active page, save the created pages last to
    // first, let the sheet store its record (CommitOK), then end a modal
    // sheet with IDOK (accept). A modeless sheet stays open. A refused page
    // or a failed commit keeps the sheet open with what it shows.
    virtual void DoOK();
    // The Apply rule: validate the active page, save every page last to
    // first, stay open. False when the active page refused.
    virtual bool DoApply();
    // The pages' part of OK: the active page validates, then every created
    // page saves, last to first. False when the active page refused.
    bool SavePages();
    // Stores the sheet's record after the pages saved; false keeps the
    // sheet open. Nothing to store in the base.
    virtual bool CommitOK() { return true; }
    // The guide's page that F1 and the Help command open in the base.
    void SetHelpContext(HelpContext context) { m_helpContext = context; }
    // Help for the sheet (F1, the Help command): the help context's page in
    // the base, nothing without one.
    virtual void DoHelp();
    // F1 inside a page: that page's help; the sheet's help in the base.
    virtual void DoPageHelp(int pageIndex)
    {
        Q_UNUSED(pageIndex);
        DoHelp();
    }

    // The sheet's commands: IDOK runs DoOK, ID_HELP runs DoHelp; false for
    // any other id.
    bool OnCommand(int id);

protected:
    // Opens the start page the first time the sheet is shown.
    void showEvent(QShowEvent* event) override;
    // An embedded sheet leaves Escape to the window it is in.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTabChanged(int index);
    void OnHelpKey();

    QTabWidget* m_pTabs = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    QShortcut* m_pHelpKey = nullptr;
    bool m_bShowApply = false;
    int m_nSelectPage = 0;
    int m_nCurrent = -1;
    bool m_bSwitching = false;
    std::optional<HelpContext> m_helpContext;
    bool m_bEmbedded = false;
};
