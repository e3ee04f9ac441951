// The scanner's dialogs: the list of sources to choose from, and the
// source's own window with its mode, resolution and scan area.
#pragma once

#include "images/saneapi.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QProgressBar;

class CSelectSourceDialog : public QDialog
{
    Q_OBJECT

public:
    CSelectSourceDialog(const QList<SaneDeviceInfo>& devices, int current, QWidget* parent = nullptr);
    int SelectedIndex() const;
    QListWidget* List() const { return m_pList; }

private:
    QListWidget* m_pList = nullptr;
};

class CScannerSourceDialog : public QDialog
{
    Q_OBJECT

public:
    CScannerSourceDialog(SaneDevice& device, const QString& title, QWidget* parent = nullptr);

    // Sets the device's options from the controls; false when one is refused.
    bool ApplySettings();
    QComboBox* ModeBox() const { return m_pMode; }
    // Shows the scan's progress (0 to 100; -1 hides the bar).
    void SetProgress(int percent);

    // The buttons' roads, public for the acquisition's own use.
    void Scan();

signals:
    void scanRequested();
    void closeRequested();

public:
    // Close: the source asks to be closed; the window goes when it is.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SaneDevice& m_device;
    QComboBox* m_pMode = nullptr;
    QDoubleSpinBox* m_pResolution = nullptr;
    QDoubleSpinBox* m_pArea[4] = {nullptr, nullptr, nullptr, nullptr};
    QProgressBar* m_pProgress = nullptr;
    bool m_bClosing = false;
};
