// The modeless "Printing" box a printer job shows while it prints: what is
// printed where, the page and the time left, a progress bar and Cancel.
// Cancel sets the abort flag that the job reads after each page.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class CPrintStatus : public QDialog
{
    Q_OBJECT
public:
    // Template texts of the three lines.
    static constexpr const char* kPercentTemplate = "100 %";
    static constexpr const char* kPrintingTemplate = "Printing %s on %s on %s  ..";
    static constexpr const char* kPageTemplate = "Page %d of %d, %s left to end ..";

    // Creates the box (not yet shown) and clears the abort flag.
    explicit CPrintStatus(QWidget* parent = nullptr);

    // The process-wide abort flag: cleared by a new status box, set by Cancel.
    static bool IsAborted();
    static void SetAborted(bool aborted);

    QLabel* m_pAnimation = nullptr;      // 1158
    QProgressBar* m_pProgress = nullptr; // 1009
    QLabel* m_pPercent = nullptr;        // 1037
    QLabel* m_pPrinting = nullptr;       // 1038
    QLabel* m_pPage = nullptr;           // 1039
    QPushButton* m_pCancel = nullptr;

    // Cancel, Esc and the close box: the job stops after its current page.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};
