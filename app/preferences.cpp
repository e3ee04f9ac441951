/*
 * Builds the Preferences page and the setup sheet that holds it next to the Columns page. The
 * page's controls are made once in the constructor, filled from the application's settings and the
 * stored Internet backup account in OnInitDialog, checked in OnKillActive and written back in
 * OnOK. The browse buttons for the data, images and reports folders write their setting at once
 * instead. m_bInitializing marks the load so the interval's handler can tell it apart from user
 * edits. The sheet can be asked to open with the account's server field focused.
 */
#include "app/preferences.h"

#include "app/backup/internetaccount.h"
#include "app/collectapp.h"
#include "app/columnspage.h"
#include "app/helpguide.h"
#include "app/shell.h"
#include "catalog/valuesmgr.h"
#include "data/file/schemacompare.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "platform/core/settings.h"
#include "platform/keyring/passwordstore.h"
#include "platform/ui/prompt.h"
#include "res/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The placement keys of the resizeable windows (note sheet and the searches).
const char* const kResizeableWindows[] = {"AddNoteDlg", "SearchDlg", "SearchDlgData"};

// The button's width comes from the font's advance of four dots plus 16 pixels, so it stays narrow
// at any font size.
QPushButton* BrowseButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    return button;
}

// Returns the group and hands its new edit and button back through the two references; the
// button's accessible name drops the title's colon, so "Reports Directory:" gives "Choose the
// Reports Directory".
QGroupBox* FolderGroup(const QString& title, QLineEdit*& pEdit, QPushButton*& pButton, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    pEdit = new QLineEdit(group);
    pButton = BrowseButton(group);
    pButton->setAccessibleName(QStringLiteral("Choose the %1").arg(QString(title).remove(u':')));
    row->addWidget(pEdit, 1);
    row->addWidget(pButton);
    return group;
}

// A data folder whose collection file is not one the program can open is not
// taken: every later start would be refused on it. The user is told once.
bool RefusedDataFolder(const QString& folder, const QString& kept)
{
    // The collection file is looked for by this fixed name inside the chosen folder.
    const QString path = QDir(folder).filePath(QStringLiteral("QUILLDB.MDB"));
    // A folder, a pipe or a device of that name is refused as well: the
    // open would never read it.
    if (!QFileInfo::exists(path))
        return false;
    const QString why = schemacompare::RefusalOfFile(path);
    // An empty reason means the file can be opened, so the folder is taken.
    if (why.isEmpty())
        return false;
    // The message ends with the folder that stays in use, shown with native separators.
    AfxMessageBox(schemacompare::RefusalMessage(path, why) +
                      QStringLiteral("\n\nThe data folder stays %1.").arg(QDir::toNativeSeparators(kept)),
                  MB_OK | MB_ICONEXCLAMATION);
    return true;
}

} // namespace

CPreferencePage::CPreferencePage(QWidget* parent) : COVPropertyPage(QStringLiteral("Preferences"), parent)
{
    // The webcam box is set here only; OnInitDialog leaves it alone.
    BuildControls();
    m_pWebcam->setChecked(theApp().Settings().GetUseWebcam() != 0);
}

void CPreferencePage::BuildControls()
{
    // Values and backup groups stack in the left column, the three folder groups and the webcam
    // row in the right, and the account group spans both columns below.
    auto* grid = new QGridLayout(this);

    auto* values = new QGroupBox(QStringLiteral("Values"), this);
    auto* valuesLayout = new QGridLayout(values);
    m_pManual = new QRadioButton(QStringLiteral("&Enter Values manually when adding a note."), values);
    m_pAutomatic = new QRadioButton(QStringLiteral("Automatically &insert values from:"), values);
    m_pTables = new QComboBox(values);
    m_pTables->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pRate = new QLineEdit(values);
    m_pRate->setMaximumWidth(120);
    // The group names every field in it: each gets a name of its own.
    m_pTables->setAccessibleName(QStringLiteral("Value table to insert values from"));
    m_pRate->setAccessibleName(QStringLiteral("Currency Conversion Rate"));
    valuesLayout->addWidget(m_pManual, 0, 0, 1, 2);
    valuesLayout->addWidget(m_pAutomatic, 1, 0);
    valuesLayout->addWidget(m_pTables, 1, 1);
    valuesLayout->addWidget(m_pRate, 2, 0);
    auto* rateLabel = new QLabel(
        QStringLiteral("Currency Conversion Rate - Pre-defined Values are based\non U.S. Dollars"), values);
    valuesLayout->addWidget(rateLabel, 2, 1);

    // The doubled ampersand shows a single one instead of marking a mnemonic.
    auto* backup = new QGroupBox(QStringLiteral("Backup Directory && Frequency"), this);
    auto* backupLayout = new QGridLayout(backup);
    m_pBackupFolder = new QLineEdit(backup);
    m_pBrowseBackup = BrowseButton(backup);
    m_pBackupManually = new QRadioButton(QStringLiteral("Backup Manually"), backup);
    m_pBackupEvery = new QRadioButton(QStringLiteral("Backup Every:"), backup);
    m_pInterval = new QSpinBox(backup);
    // A backup every 0 runs would be none: manual backups say that.
    m_pInterval->setRange(1, 9999);
    m_pBackupFolder->setAccessibleName(QStringLiteral("Backup Directory"));
    m_pBrowseBackup->setAccessibleName(QStringLiteral("Choose the Backup Directory"));
    m_pInterval->setAccessibleName(QStringLiteral("Runs of Marrowdale between backups"));
    auto* every = new QHBoxLayout;
    every->addWidget(m_pBackupEvery);
    every->addWidget(m_pInterval);
    every->addWidget(new QLabel(QStringLiteral("runs of Marrowdale"), backup));
    every->addStretch(1);
    backupLayout->addWidget(m_pBackupFolder, 0, 0);
    backupLayout->addWidget(m_pBrowseBackup, 0, 1);
    backupLayout->addWidget(m_pBackupManually, 1, 0, 1, 2);
    backupLayout->addLayout(every, 2, 0, 1, 2);

    QLineEdit* reportsEdit = nullptr;
    QLineEdit* dataEdit = nullptr;
    QLineEdit* imagesEdit = nullptr;
    auto* reports = FolderGroup(QStringLiteral("Reports Directory:"), reportsEdit, m_pBrowseReports, this);
    auto* data = FolderGroup(QStringLiteral("Database Directory:"), dataEdit, m_pBrowseData, this);
    auto* images =
        FolderGroup(QStringLiteral("Banknote Images Directory"), imagesEdit, m_pBrowseImages, this);
    // FolderGroup filled these locals through its references; from here the edits are kept in the
    // members.
    m_pReportsFolder = reportsEdit;
    m_pDataFolder = dataEdit;
    m_pImagesFolder = imagesEdit;

    m_pWebcam = new QCheckBox(QStringLiteral("Use Webcam"), this);
    m_pResetWindows = new QPushButton(QStringLiteral("Reset Resizeable Windows"), this);

    m_pAccount = new QGroupBox(QStringLiteral("Internet Backup Account"), this);
    auto* account = new QFormLayout(m_pAccount);
    m_pServer = new QLineEdit(m_pAccount);
    m_pServer->setPlaceholderText(QStringLiteral("ftp.example.com:21"));
    m_pUser = new QLineEdit(m_pAccount);
    m_pPassword = new QLineEdit(m_pAccount);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setPlaceholderText(QStringLiteral("unchanged when left empty"));
    m_pRemoteFolder = new QLineEdit(m_pAccount);
    m_pRemoteFolder->setPlaceholderText(QStringLiteral("the folder you log in to"));
    m_pRequireTls = new QCheckBox(QStringLiteral("&Require TLS (an encrypted connection)"), m_pAccount);
    account->addRow(QStringLiteral("&Server (host[:port]):"), m_pServer);
    account->addRow(QStringLiteral("&User name:"), m_pUser);
    account->addRow(QStringLiteral("Pass&word:"), m_pPassword);
    account->addRow(QStringLiteral("Remote &folder:"), m_pRemoteFolder);
    account->addRow(QString(), m_pRequireTls);
    m_pCertificateFile = new QLineEdit(m_pAccount);
    m_pCertificateFile->setPlaceholderText(QStringLiteral("none: the system's certificate authorities"));
    m_pBrowseCertificate = BrowseButton(m_pAccount);
    auto* certificateRow = new QHBoxLayout;
    certificateRow->addWidget(m_pCertificateFile, 1);
    certificateRow->addWidget(m_pBrowseCertificate);
    auto* certificateLabel = new QLabel(QStringLiteral("&Certificate file:"), m_pAccount);
    certificateLabel->setBuddy(m_pCertificateFile);
    account->addRow(certificateLabel, certificateRow);
    auto* note = new QLabel(
        QStringLiteral("Your own FTP account. The password is kept in the desktop keyring, never in the "
                       "settings. A server with a certificate of its own (self-signed) is trusted through "
                       "the certificate file: its certificate in PEM form."),
        m_pAccount);
    note->setWordWrap(true);
    account->addRow(note);

    auto* right = new QVBoxLayout;
    right->addWidget(reports);
    right->addWidget(data);
    right->addWidget(images);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(m_pWebcam);
    bottomRow->addStretch(1);
    bottomRow->addWidget(m_pResetWindows);
    right->addLayout(bottomRow);
    right->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(values);
    left->addWidget(backup);
    left->addStretch(1);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(m_pAccount, 1, 0, 1, 2);

    // Both radio buttons emit toggled when the choice moves; only the one turning on acts, so the
    // list's state follows the checked option.
    connect(m_pManual, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_pTables->setEnabled(false);
    });
    connect(m_pAutomatic, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_pTables->setEnabled(true);
    });
    // clicked fires only for the user, so loading the settings never moves the focus to the
    // interval.
    connect(m_pBackupEvery, &QRadioButton::clicked, this, [this] {
        m_pInterval->selectAll();
        m_pInterval->setFocus();
    });
    // setValue in OnInitDialog emits valueChanged too; the flag keeps that from checking Backup
    // Every when backups are manual.
    connect(m_pInterval, &QSpinBox::valueChanged, this, [this] {
        if (!m_bInitializing)
            m_pBackupEvery->setChecked(true);
    });
    connect(m_pBrowseData, &QPushButton::clicked, this,
            [this] { OnBrowse(m_pDataFolder, QStringLiteral("Choose Data Directory")); });
    connect(m_pBrowseImages, &QPushButton::clicked, this,
            [this] { OnBrowse(m_pImagesFolder, QStringLiteral("Choose Images Directory")); });
    connect(m_pBrowseReports, &QPushButton::clicked, this,
            [this] { OnBrowse(m_pReportsFolder, QStringLiteral("Choose Reports Directory")); });
    connect(m_pBrowseBackup, &QPushButton::clicked, this,
            [this] { OnBrowse(m_pBackupFolder, QStringLiteral("Marrowdale Backup Directory")); });
    connect(m_pResetWindows, &QPushButton::clicked, this, [this] { OnResetWindows(); });
    connect(m_pBrowseCertificate, &QPushButton::clicked, this, [this] { OnBrowseCertificate(); });
}

bool CPreferencePage::OnInitDialog()
{
    // Set for the whole load so the interval's handler ignores the setValue below.
    m_bInitializing = true;
    CCollectApp& app = theApp();
    // Shown in the user's locale with three decimals, so a rate of 1.5 reads "1.500", or "1,500"
    // where the comma is the decimal mark.
    m_pRate->setText(QLocale().toString(app.Settings().GetCurrencyConversion(), 'f', 3));

    const quint32 interval = app.Settings().GetBackupInterval();
    (interval != 0 ? m_pBackupEvery : m_pBackupManually)->setChecked(true);
    // A stored 0 means manual backups and shows kDefaultInterval (15); a stored 20000 is clamped
    // to the spin box's top of 9999.
    m_pInterval->setValue(interval != 0 ? int(qMin<quint32>(interval, 9999)) : kDefaultInterval);

    // Every value table, the default one selected; without the values
    // manager only the current table's name is known.
    m_pTables->clear();
    const IValueTables* pTables = app.Run().GetValueTables();
    const QString current = pTables ? pTables->GetCurrentTableName() : QString();
    // The manager fills the list only when it is the value-tables object the run uses; otherwise
    // the current table's name, if any, is the one entry.
    if (CValuesMgr* pMgr = CValuesMgr::Of(app.Context()); pMgr && pTables == pMgr)
        pMgr->FillComboBox(*m_pTables, true);
    else if (!current.isEmpty())
        m_pTables->addItem(current);
    const qint32 mode = app.Settings().GetValueMode();
    // A stored mode that is neither id, such as 0, picks automatic when a current table is known
    // and manual otherwise.
    if (mode == kManualValues || mode == kAutomaticValues)
        (mode == kManualValues ? m_pManual : m_pAutomatic)->setChecked(true);
    else
        (current.isEmpty() ? m_pManual : m_pAutomatic)->setChecked(true);
    // The list is there to choose from whatever the option.
    m_pTables->setEnabled(true);

    m_pReportsFolder->setText(app.Settings().GetReportsDirectory());
    m_pDataFolder->setText(app.Settings().GetDataDirectory());
    m_pImagesFolder->setText(app.Settings().GetImagesDirectory());
    m_pBackupFolder->setText(app.Settings().GetBackupDirectory());

    // The password is never loaded; its field stays empty, and OnOK keeps the stored one when it
    // is left so.
    const InternetBackupAccount account = InternetBackupAccount::Load();
    m_pServer->setText(account.server);
    m_pUser->setText(account.user);
    m_pRemoteFolder->setText(account.folder);
    m_pRequireTls->setChecked(account.requireTls);
    // Shown with native separators; OnOK turns them back with fromNativeSeparators before saving.
    m_pCertificateFile->setText(QDir::toNativeSeparators(account.certificateFile));
    m_bInitializing = false;
    return true;
}

bool CPreferencePage::ReadRate(double& rate) const
{
    // Surrounding spaces are dropped; text the user's locale rejects is read again with the C
    // locale's dot decimal, and empty text fails both readings.
    const QString text = m_pRate->text().trimmed();
    bool ok = false;
    rate = QLocale().toDouble(text, &ok);
    if (!ok)
        rate = QLocale::c().toDouble(text, &ok);
    return ok;
}

bool CPreferencePage::OnKillActive()
{
    double rate = 0;
    // Each check focuses the field at fault and returns false, keeping the page open; the first
    // failing check wins.
    if (!ReadRate(rate)) {
        AfxMessageBox(QStringLiteral("Please enter a number."), MB_OK | MB_ICONEXCLAMATION);
        m_pRate->setFocus();
        m_pRate->selectAll();
        return false;
    }
    InternetBackupAccount account;
    account.server = m_pServer->text().trimmed();
    account.user = m_pUser->text().trimmed();
    // Server and user both empty means no account and skips these checks; either one given asks
    // for a valid server and a user name.
    if (!account.server.isEmpty() || !account.user.isEmpty()) {
        QString host;
        int port = 0;
        // A false result from SplitServer refuses the server text as the message describes it.
        if (!account.SplitServer(host, port)) {
            AfxMessageBox(
                QStringLiteral("Enter the Internet backup server as a host name or address, followed by "
                               "a colon and the port when it is not 21 (for example "
                               "ftp.example.com:2121)."),
                MB_OK | MB_ICONEXCLAMATION);
            m_pServer->setFocus();
            return false;
        }
        if (account.user.isEmpty()) {
            AfxMessageBox(QStringLiteral("Enter the user name of your Internet backup account."),
                          MB_OK | MB_ICONEXCLAMATION);
            m_pUser->setFocus();
            return false;
        }
    }
    const QString certificate = m_pCertificateFile->text().trimmed();
    // An empty certificate field means no file and is not checked; a non-empty problem text names
    // why the file can't be used.
    if (!certificate.isEmpty()) {
        if (const QString problem = InternetBackupAccount::CertificateFileProblem(certificate);
            !problem.isEmpty()) {
            AfxMessageBox(QStringLiteral("The certificate file %1 can't be used: %2.")
                              .arg(QDir::toNativeSeparators(certificate), problem),
                          MB_OK | MB_ICONEXCLAMATION);
            m_pCertificateFile->setFocus();
            return false;
        }
    }
    return true;
}

void CPreferencePage::OnOK()
{
    CCollectApp& app = theApp();
    const double oldRate = app.Settings().GetCurrencyConversion();

    // Manual backups are stored as interval 0, which OnInitDialog reads back as manual.
    app.Settings().SetBackupInterval(m_pBackupEvery->isChecked() ? quint32(m_pInterval->value()) : 0);

    // The chosen table becomes the default one.
    if (CValuesMgr* pMgr = CValuesMgr::Of(app.Context()); pMgr && app.Run().GetValueTables() == pMgr)
        pMgr->SelectFromCombo(*m_pTables);
    // With neither button checked the mode is stored as 0, which the next load resolves from the
    // current table.
    app.Settings().SetValueMode(m_pManual->isChecked()      ? kManualValues
                                : m_pAutomatic->isChecked() ? kAutomaticValues
                                                            : 0);

    double rate = oldRate;
    // An unreadable rate leaves the stored one untouched.
    if (ReadRate(rate)) {
        app.Settings().SetCurrencyConversion(rate);
        app.Settings().SaveCurrencyConversion();
        // The lists and pages show amounts converted with the rate.
        if (rate != oldRate) {
            if (CDocument* pDoc = app.Run().GetDocument())
                pDoc->UpdateAllViews(nullptr, kHintClear);
        }
    }

    app.Settings().SetReportsDirectory(m_pReportsFolder->text().trimmed());
    const QString dataFolder = m_pDataFolder->text().trimmed();
    // Only a changed data folder is checked; a refused one is put back in the field and the
    // setting keeps the current folder.
    if (dataFolder != app.Settings().GetDataDirectory() &&
        RefusedDataFolder(dataFolder, app.Settings().GetDataDirectory()))
        m_pDataFolder->setText(app.Settings().GetDataDirectory());
    else
        app.Settings().SetDataDirectory(dataFolder);
    app.Settings().SetImagesDirectory(m_pImagesFolder->text().trimmed());
    app.Settings().SetBackupDirectory(m_pBackupFolder->text().trimmed());
    app.Settings().SetUseWebcam(m_pWebcam->isChecked() ? 1 : 0);

    InternetBackupAccount account;
    account.server = m_pServer->text().trimmed();
    account.user = m_pUser->text().trimmed();
    account.folder = m_pRemoteFolder->text().trimmed();
    account.requireTls = m_pRequireTls->isChecked();
    // The certificate path is stored with forward slashes whatever the field showed.
    account.certificateFile = QDir::fromNativeSeparators(m_pCertificateFile->text().trimmed());
    account.Save();
    // Taken untrimmed; an empty field keeps the stored password, and none is written for an
    // account IsComplete rejects.
    const QString password = m_pPassword->text();
    if (!password.isEmpty() && account.IsComplete()) {
        QString error;
        // Any result besides Ok and NoKeyring reports the store's error text.
        switch (CPasswordStore::WritePassword(account.KeyringKey(), password, &error)) {
        case CPasswordStore::Result::Ok:
            break;
        case CPasswordStore::Result::NoKeyring:
            AfxMessageBox(
                QStringLiteral("No desktop keyring is available, so the password was not kept. It will "
                               "be asked for at each Internet backup and restore."),
                MB_OK | MB_ICONINFORMATION);
            break;
        default:
            AfxMessageBox(
                QStringLiteral("The password could not be kept in the desktop keyring (%1). It will "
                               "be asked for at each Internet backup and restore.")
                    .arg(error),
                MB_OK | MB_ICONEXCLAMATION);
            break;
        }
    }
    // Cleared on every path so the typed password does not stay in the field after OK.
    m_pPassword->clear();
}

void CPreferencePage::FocusAccount()
{
    m_pServer->setFocus();
}

void CPreferencePage::OnBrowse(QLineEdit* pEdit, const QString& title)
{
    // The dialog starts at the saved setting for the three data folders, but at the field's text
    // for the backup folder, filled from its setting when empty.
    CCollectApp& app = theApp();
    QString folder;
    if (pEdit == m_pDataFolder)
        folder = app.Settings().GetDataDirectory();
    else if (pEdit == m_pImagesFolder)
        folder = app.Settings().GetImagesDirectory();
    else if (pEdit == m_pReportsFolder)
        folder = app.Settings().GetReportsDirectory();
    else {
        if (pEdit->text().isEmpty())
            pEdit->setText(app.Settings().GetBackupDirectory());
        folder = pEdit->text();
    }
    // A cancelled dialog or an empty choice changes nothing.
    if (!CShell::BrowseForFolder(folder, title) || folder.isEmpty())
        return;
    // A refused data folder leaves both field and setting as they were.
    if (pEdit == m_pDataFolder && RefusedDataFolder(folder, app.Settings().GetDataDirectory()))
        return;
    pEdit->setText(folder);
    // The three data folders take effect at once, whatever becomes of the
    // sheet; the backup folder only with OK.
    if (pEdit == m_pDataFolder)
        app.Settings().SetDataDirectory(folder);
    else if (pEdit == m_pImagesFolder)
        app.Settings().SetImagesDirectory(folder);
    else if (pEdit == m_pReportsFolder)
        app.Settings().SetReportsDirectory(folder);
}

void CPreferencePage::OnBrowseCertificate()
{
    // The filter pairs a description with its patterns, separated by bars and closed by a double
    // bar; the dialog opens in the current file's folder when one is set.
    FileDialogRequest request;
    request.title = QStringLiteral("Certificate of the Internet Backup Server");
    const QString current = m_pCertificateFile->text().trimmed();
    if (!current.isEmpty())
        request.initialDir = QFileInfo(current).absolutePath();
    request.filter =
        QStringLiteral("Certificates (*.pem;*.crt;*.cer)|*.pem;*.crt;*.cer|All files (*.*)|*.*||");
    request.help = HelpContext::Preferences;
    const FileDialogResult chosen = Prompts().GetOpenFileName(request);
    // Cancelling or choosing nothing keeps the field's text.
    if (chosen.accepted && !chosen.path.isEmpty())
        m_pCertificateFile->setText(QDir::toNativeSeparators(chosen.path));
}

void CPreferencePage::OnResetWindows()
{
    // Deletes each listed placement section at once, whether or not the sheet is later confirmed.
    for (const char* key : kResizeableWindows)
        Settings::DeleteSection(QString::fromLatin1(key));
}

// ----------------------------------------------------------------- sheet

CTarnelSetupSheet::CTarnelSetupSheet(int captionId, QWidget* parent, int firstPage)
    : COVPropertySheet(LoadString(captionId), parent, firstPage, false),
      m_pPreferences(new CPreferencePage(this)), m_pColumns(new CFieldHdrsPage(this))
{
    // The preferences page is added first, which SetActivePage(0) in showEvent relies on.
    AddPage(m_pPreferences);
    AddPage(m_pColumns);
    // The caption's "?" button asks for the page's help.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

void CTarnelSetupSheet::ShowAccountFields()
{
    // Only a flag: it takes effect at the next showEvent, so call it before the sheet is shown.
    m_bFocusAccount = true;
}

void CTarnelSetupSheet::showEvent(QShowEvent* event)
{
    COVPropertySheet::showEvent(event);
    if (m_bFocusAccount) {
        // Cleared first so later shows of the same sheet leave the focus alone.
        m_bFocusAccount = false;
        SetActivePage(0);
        // A zero-delay timer puts the focus after the sheet's own show handling is done; with the
        // page as context the call is dropped if the page goes first.
        QTimer::singleShot(0, m_pPreferences, [page = m_pPreferences] { page->FocusAccount(); });
    }
}

void CTarnelSetupSheet::DoHelp()
{
    // The Columns page gets its own topic; every other page falls back to the Preferences topic.
    helpguide::OpenTopic(GetActivePage() == m_pColumns ? helpguide::Topic::Columns
                                                       : helpguide::Topic::Preferences);
}
