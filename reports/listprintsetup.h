// The setup dialog of the list printer: the header, footer and page-number
// texts with their fonts (first tab), and the page margins (second tab).
#pragma once

#include <QDialog>
#include <QWidget>

class CListCtrlPrint;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// "Headers and Fonts".
class CListPrintPage1 : public QWidget
{
    Q_OBJECT
public:
    explicit CListPrintPage1(QWidget* parent = nullptr);

    // Every installed font family, the face selected (added first when it
    // is not installed under that name, as metric-compatible faces are).
    static void FillFontCombo(QComboBox* combo, const QString& face);
    // The sizes 6 to 22 with the current size as the text.
    static void FillSizeCombo(QComboBox* combo, int size);

    QComboBox* m_pHeaderFace = nullptr;      // 1052
    QComboBox* m_pHeaderSize = nullptr;      // 1053
    QPlainTextEdit* m_pHeaderText = nullptr; // 1058
    QComboBox* m_pContentFace = nullptr;     // 1056
    QComboBox* m_pContentSize = nullptr;     // 1057
    QLineEdit* m_pPageFormat = nullptr;      // 1059
    QComboBox* m_pFooterFace = nullptr;      // 1054
    QComboBox* m_pFooterSize = nullptr;      // 1055
    QPlainTextEdit* m_pFooterText = nullptr; // 1050
};

// "Margins", in millimetres around a picture of a page.
class CListPrintPage2 : public QWidget
{
    Q_OBJECT
public:
    explicit CListPrintPage2(QWidget* parent = nullptr);

    QSpinBox* m_pTop = nullptr;    // 1030
    QSpinBox* m_pRight = nullptr;  // 1031
    QSpinBox* m_pLeft = nullptr;   // 1021
    QSpinBox* m_pBottom = nullptr; // 1027
};

class CListPrintSetup : public QDialog
{
    Q_OBJECT
public:
    explicit CListPrintSetup(QWidget* parent = nullptr);

    // Shows the printer's settings; Save takes the edited ones back (sizes
    // that are not numbers keep their value).
    void Load(const CListCtrlPrint& job);
    void Save(CListCtrlPrint& job) const;

    QTabWidget* m_pTabs = nullptr; // 1010
    CListPrintPage1* m_pPage1 = nullptr;
    CListPrintPage2* m_pPage2 = nullptr;
    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pPrinterSetup = nullptr; // 1013
    // The application's printer was changed with "printer setup".
    bool m_bPrinterChanged = false;

private:
    void OnPrinterSetup();
};
