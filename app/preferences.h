// The Preferences sheet ("Marrowdale Setup"): how values are filled in when
// a note is added, the currency conversion rate, the four data folders, how
// often a backup is made, the Internet backup account, the webcam, and (on
// the Columns page) which columns the lists show. The pages write their
// results into the application object and the column model.
#pragma once

#include "platform/ui/propertysheet.h"
#include "res/stringids.h"

class CFieldHdrsPage;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CPreferencePage : public COVPropertyPage
{
    Q_OBJECT
public:
    // Value modes as stored: the ids of the two options.
    static constexpr int kManualValues = 1194;
    static constexpr int kAutomaticValues = 1195;
    // The interval shown while backups are made by hand.
    static constexpr int kDefaultInterval = 15;

    explicit CPreferencePage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Refuses a rate that is no number and an account the transfer could
    // not use; the page stays open.
    bool OnKillActive() override;
    void OnOK() override;

    // Puts the focus on the Internet backup account's server field.
    void FocusAccount();

    // The controls, for the sheet's tests and pictures.
    QRadioButton* GetManualValues() const { return m_pManual; }
    QRadioButton* GetAutomaticValues() const { return m_pAutomatic; }
    QComboBox* GetValueTables() const { return m_pTables; }
    QLineEdit* GetRate() const { return m_pRate; }
    QLineEdit* GetDataFolder() const { return m_pDataFolder; }
    QLineEdit* GetImagesFolder() const { return m_pImagesFolder; }
    QLineEdit* GetReportsFolder() const { return m_pReportsFolder; }
    QLineEdit* GetBackupFolder() const { return m_pBackupFolder; }
    QPushButton* GetBrowseData() const { return m_pBrowseData; }
    QPushButton* GetBrowseReports() const { return m_pBrowseReports; }
    QPushButton* GetBrowseBackup() const { return m_pBrowseBackup; }
    QRadioButton* GetBackupManually() const { return m_pBackupManually; }
    QRadioButton* GetBackupEvery() const { return m_pBackupEvery; }
    QSpinBox* GetInterval() const { return m_pInterval; }
    QCheckBox* GetUseWebcam() const { return m_pWebcam; }
    QPushButton* GetResetWindows() const { return m_pResetWindows; }
    QGroupBox* GetAccountGroup() const { return m_pAccount; }
    QLineEdit* GetServer() const { return m_pServer; }
    QLineEdit* GetUser() const { return m_pUser; }
    QLineEdit* GetPassword() const { return m_pPassword; }
    QLineEdit* GetRemoteFolder() const { return m_pRemoteFolder; }
    QCheckBox* GetRequireTls() const { return m_pRequireTls; }
    QLineEdit* GetCertificateFile() const { return m_pCertificateFile; }
    QPushButton* GetBrowseCertificate() const { return m_pBrowseCertificate; }

private:
    void BuildControls();
    void OnBrowse(QLineEdit* pEdit, const QString& title);
    void OnResetWindows();
    void OnBrowseCertificate();
    // The rate typed, read as the user's locale or as plain digits.
    bool ReadRate(double& rate) const;

    bool m_bInitializing = false;
    QRadioButton* m_pManual = nullptr;
    QRadioButton* m_pAutomatic = nullptr;
    QComboBox* m_pTables = nullptr;
    QLineEdit* m_pRate = nullptr;
    QLineEdit* m_pDataFolder = nullptr;
    QLineEdit* m_pImagesFolder = nullptr;
    QLineEdit* m_pReportsFolder = nullptr;
    QLineEdit* m_pBackupFolder = nullptr;
    QPushButton* m_pBrowseData = nullptr;
    QPushButton* m_pBrowseImages = nullptr;
    QPushButton* m_pBrowseReports = nullptr;
    QPushButton* m_pBrowseBackup = nullptr;
    QRadioButton* m_pBackupManually = nullptr;
    QRadioButton* m_pBackupEvery = nullptr;
    QSpinBox* m_pInterval = nullptr;
    QCheckBox* m_pWebcam = nullptr;
    QPushButton* m_pResetWindows = nullptr;
    QGroupBox* m_pAccount = nullptr;
    QLineEdit* m_pServer = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pRemoteFolder = nullptr;
    QCheckBox* m_pRequireTls = nullptr;
    QLineEdit* m_pCertificateFile = nullptr;
    QPushButton* m_pBrowseCertificate = nullptr;
};

class CTarnelSetupSheet : public COVPropertySheet
{
    Q_OBJECT
public:
    // "Marrowdale Setup"
    static constexpr int kCaptionId = str::kSetup;

    CTarnelSetupSheet(int captionId, QWidget* parent, int firstPage);

    CPreferencePage* GetPreferencePage() const { return m_pPreferences; }
    CFieldHdrsPage* GetColumnsPage() const { return m_pColumns; }
    // Opens on the first page with the account's fields in view.
    void ShowAccountFields();

    // F1: the guide's page of the page shown.
    void DoHelp() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CPreferencePage* m_pPreferences;
    CFieldHdrsPage* m_pColumns;
    bool m_bFocusAccount = false;
};
