// The print preview window of the views. Its pages are drawn when they are
// shown, never all at once: a job of ten thousand pages opens on its first
// page and holds a few pages in memory. The toolbar opens with the keyboard
// focus on its Print button.
#pragma once

#include <QDialog>
#include <QPicture>
#include <functional>
#include <list>
#include <memory>
#include <utility>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class CPreviewPageArea;

// One page as the printer would take it, kept as drawing commands: the
// picture answers the printer's size and resolution, so that the page is
// laid out exactly as printed, and is shown scaled to the screen.
class CPreviewPage : public QPicture
{
public:
    explicit CPreviewPage(const QPrinter& printer);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width = 0;
    int m_height = 0;
    int m_dpiX = 0;
    int m_dpiY = 0;
};

class CPhonePreviewView : public QDialog
{
    Q_OBJECT
public:
    // Draws a page (1 = the first) on a painter over a CPreviewPage; false
    // when the page could not be drawn.
    using PageDrawer = std::function<bool(int page, CPreviewPage& picture)>;

    explicit CPhonePreviewView(QPrinter* printer, QWidget* parent = nullptr);
    ~CPhonePreviewView() override;

    // The pages of the job and how each is drawn; shows the first.
    void SetPages(int count, PageDrawer drawer);
    int PageCount() const { return m_pageCount; }
    int CurrentPage() const { return m_current; }
    void ShowPage(int page);
    // How many times a page was drawn since the window opened (pages are
    // drawn when shown, and again once they left the few kept).
    int PagesDrawn() const { return m_drawn; }
    // How many drawn pages are kept at most.
    static constexpr int kPagesKept = 8;

    // Gives the Print button the focus unless the focus is on the toolbar
    // already (the page number, the zoom); on opening it always does.
    void OnActivateView();
    // The toolbar button that prints, or null.
    QWidget* PrintButton() const;
    // What the Print button does.
    void SetPrintHandler(std::function<void()> print);
    // The page shown, as drawn (null when it could not be drawn).
    const CPreviewPage* ShownPage();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CPreviewPageArea;
    // The drawn page, drawn now when it is not kept.
    const CPreviewPage* Page(int page);
    void Zoom(double factor);
    void FitWidth();
    void UpdateControls();
    void FocusPrintButton();

    QPrinter* m_pPrinter;
    PageDrawer m_drawer;
    int m_pageCount = 0;
    int m_current = 0;
    int m_drawn = 0;
    // The last pages drawn, the newest first.
    std::list<std::pair<int, std::unique_ptr<CPreviewPage>>> m_kept;
    double m_zoom = 1.0;
    bool m_bFitWidth = true;
    std::function<void()> m_print;

    QAction* m_pPrint = nullptr;
    QAction* m_pFirst = nullptr;
    QAction* m_pPrevious = nullptr;
    QAction* m_pNext = nullptr;
    QAction* m_pLast = nullptr;
    QSpinBox* m_pPageNumber = nullptr;
    QLabel* m_pPageTotal = nullptr;
    QScrollArea* m_pScroll = nullptr;
    CPreviewPageArea* m_pArea = nullptr;
};
