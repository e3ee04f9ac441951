// The printer choice of the print dialogs (the installed printers and PDF
// output, copies, Properties... for the printer's own settings), and the
// Print Setup dialog that edits the application's printer settings.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CPrinterChooser : public QGroupBox
{
    Q_OBJECT
public:
    // The entry that writes a PDF file instead of printing.
    static constexpr const char* kPdfEntry = "PDF file";

    explicit CPrinterChooser(bool withCopies, QWidget* parent = nullptr);
    ~CPrinterChooser() override;

    // Shows the printer's settings; SaveTo writes the choice back.
    void LoadFrom(const QPrinter& printer);
    void SaveTo(QPrinter& printer) const;
    // The chosen printer's name; empty for PDF output.
    QString ChosenPrinter() const;

    QComboBox* m_pName = nullptr;
    QLabel* m_pWhere = nullptr;
    QSpinBox* m_pCopies = nullptr; // null without copies
    QPushButton* m_pProperties = nullptr;

private:
    void OnPrinterChanged();
    void OnProperties();

    // The settings being edited, Properties... included.
    std::unique_ptr<QPrinter> m_pSettings;
};

class CPrintSetupDlg : public QDialog
{
    Q_OBJECT
public:
    // Edits printer when confirmed.
    explicit CPrintSetupDlg(QPrinter& printer, QWidget* parent = nullptr);

    void accept() override;

    CPrinterChooser* m_pPrinter = nullptr;
    QComboBox* m_pPaper = nullptr;
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;

private:
    QPrinter& m_printer;
};

// Print Setup over the application's printer settings; true when confirmed.
bool DoPrintSetup(QWidget* parent = nullptr);
