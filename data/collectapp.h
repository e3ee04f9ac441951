// The application object: one instance for the whole run, reached through
// theApp(). It owns the open collection file (CCollectionFile,
// data/collectionfile.h: the database, the identifier counters, opening and
// compaction, imports), the run's context (data/appcontext.h, which holds the
// data services, data/dataservices.h) and the run state with the interfaces
// the shell installs (data/runstate.h), and keeps the folders and settings.
// The node model, the column model and the View By node belong to the
// context's collection part (CCollectionModels,
// collection/model/collectionmodels.h) and go with the context.
//
// Where the members live:
//   data/collectapp.cpp      the object and the context
//   data/collectapp_filehost.cpp   what the collection file asks of it
//                            (ICollectionFileHost): folders, the password
//                            prompt, the wait window
//   data/formatting.cpp, folders.cpp, printfont.cpp   money and date texts,
//                            program folders and pictures, the print font
//   app/settingsfolders.cpp  the settings the preferences and the backups
//                            write (nothing below app/ calls them); the
//                            shell (app/shell.h) reads them at start-up
//
// This header stays free of GUI includes because every folder includes it;
// the classes of higher folders it holds are named, never included.
#pragma once

#include "data/collectionfile.h"
#include "data/collectionfilehost.h"
#include "data/runstate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <memory>
#include <optional>

class CAppContext;
class CDaoDatabase;
class CDaoException;
class CDocument;
class CImage;
class CProgressDlg;
class COleCurrency;
class COleDateTime;
class IAppViews;
class ICollectionModel;
class IAttachmentsList;
class INoteSheet;
class INotebookItemsList;
class IReferenceEditor;
class IReportRoutines;
class CView;
class IValueTables;
class QByteArray;
class QColor;
class QFont;
class QFontMetrics;
class QImage;
class QPainter;
class QRect;
class QWidget;
struct LogFont;
struct MoneySettings;

class CCollectApp : private ICollectionFileHost
{
public:
    // The automatic backup made at exit once the start counter has reached
    // the backup interval; the backup code installs it (none: no backup).
    class IAutoBackup
    {
    public:
        virtual ~IAutoBackup() = default;
        // The database is already closed when this runs.
        virtual void BackupToZip(bool bShowProgress, bool bAsk) = 0;
    };

    CCollectApp();
    ~CCollectApp();
    CCollectApp(const CCollectApp&) = delete;
    CCollectApp& operator=(const CCollectApp&) = delete;

    // ---- the open collection file (data/collectionfile.h) and the context
    CCollectionFile& File() { return m_file; }
    const CCollectionFile& File() const { return m_file; }
    // The context the classes below the shell are made with; built once (by
    // CreateManagers at start-up, or on first use) and kept for the run.
    CAppContext& Context();

    // ---- the run's selection and what the shell installs (data/runstate.h)
    CRunState& Run() { return m_run; }
    const CRunState& Run() const { return m_run; }
    void SetAutoBackup(IAutoBackup* pBackup) { m_pAutoBackup = pBackup; }
    IAutoBackup* GetAutoBackup() const { return m_pAutoBackup; }

    // ---- state of the run
    bool GetShowThumbnails() const { return m_bShowThumbnails; }
    void SetShowThumbnails(bool show) { m_bShowThumbnails = show; }
    quint32 GetUseWebcam() const { return m_bUseWebcam; }
    void SetUseWebcam(quint32 use) { m_bUseWebcam = use; }
    bool GetTwainEnabled() const { return m_bTwainEnabled; }
    // The main window turns scanning on once it has its scanner connection.
    void SetTwainEnabled(bool enabled) { m_bTwainEnabled = enabled; }
    double GetCurrencyConversion() const { return m_dCurrencyConversion; }
    void SetCurrencyConversion(double factor) { m_dCurrencyConversion = factor; }
    QString GetCurrencySymbol() const { return m_strCurrencySymbol; }
    // What shown amounts depend on (data/money.h).
    MoneySettings GetMoneySettings() const;
    qint32 GetValueMode() const { return m_nValueMode; }
    void SetValueMode(qint32 mode) { m_nValueMode = mode; }
    quint32 GetStartCounter() const { return m_nStartCount; }
    quint32 GetBackupInterval() const { return m_nBackupInterval; }
    unsigned GetClipboardFormat() const { return m_cfDragFormat; }
    bool IsExiting() const { return m_bExiting; }
    bool IsInitialized() const { return m_bInitialized; }

    // ---- settings the preferences and the backups write (app/settingsfolders.cpp)
    void SaveCurrencyConversion();
    // Stores the interval and resets the stored start counter.
    void SetBackupInterval(quint32 starts);
    void ResetStartCounter();
    // Each stores the folder and uses it from now on.
    bool SetDataDirectory(const QString& folder);
    bool SetImagesDirectory(const QString& folder);
    bool SetReportsDirectory(const QString& folder);
    bool SetBackupDirectory(const QString& folder);

    // ---- what the shell's start-up and exit set: for this run only,
    // nothing is stored
    void UseDataDirectory(const QString& folder) { m_strDataDir = folder; }
    void UseImagesDirectory(const QString& folder) { m_strImagesDir = folder; }
    void UseReportsDirectory(const QString& folder) { m_strReportsDir = folder; }
    void UseBackupDirectory(const QString& folder) { m_strBackupDir = folder; }
    void UseBackupInterval(quint32 starts) { m_nBackupInterval = starts; }
    void SetStartCounter(quint32 starts) { m_nStartCount = starts; }
    void SetClipboardFormat(unsigned format) { m_cfDragFormat = format; }
    void SetInitialized(bool initialized) { m_bInitialized = initialized; }
    void SetExiting(bool exiting) { m_bExiting = exiting; }
    // The starter collection that comes with the program: local mode copies
    // it into the data folder when no collection file is there. Empty when
    // the program has none.
    void UseStarterCollection(const QString& path) { m_strStarterCollection = path; }
    QString GetStarterCollection() const { return m_strStarterCollection; }

    // ---- folders (the stored values)
    QString GetDataDirectory() const { return m_strDataDir; }
    QString GetImagesDirectory() const { return m_strImagesDir; }
    QString GetReportsDirectory() const { return m_strReportsDir; }
    QString GetBackupDirectory() const { return m_strBackupDir; }
    QString GetExportsFolder() const { return m_strExportsDir; }
    void SetExportsFolder(const QString& folder) { m_strExportsDir = folder; }

    // images folder/BankNote<id>(<number>).jpg
    QString GetNotePicturePath(qint32 noteId, int number) const;

    // ---- report sorts and projects

    // ---- program folders and catalogue pictures
    QString GetCatalogImagesFolder();
    void InitExportsFolder();
    QString GetImageNotAvailablePath();
    // The picture of a catalogue side: folder/<stem>.jpg (back: <stem>(2).jpg),
    // then <stem>.bmp, then the folder's own .jpg, else the placeholder with
    // bFound false. Names from the database are made safe to use as one path
    // component and every candidate stays inside the catalogue pictures folder.
    QString GetCatalogImagePathByName(bool& bFound, const QString& folderName, const QString& stem,
                                      bool bReverse);
    QString GetCatalogImagePath(bool& bFound, qint32 number, bool bReverse, const QString& folderName);
    // The picture of a variety's side (0 face, 1 back) in its type's country
    // folder: <stem>.jpg (back <stem>(2).jpg), <stem>.bmp, the country's own
    // .jpg, else the placeholder with bFound false. The stem is the variety's
    // [UseGraphic], or its type id when that is empty.
    QString GetVarietyImagePath(bool& bFound, const QString& country, int side, const QString& useGraphic,
                                qint32 typeId);

    // ---- print font
    QFont* GetPrintFont() const { return m_pPrintFont.get(); }
    // Stores a copy of the font (null: none).
    void SetPrintFont(const QFont* pFont);
    bool LoadPrintFont();
    bool SavePrintFont();

private:
    friend class CCollectAppTestAccess;

    // ---- what the open collection file asks of the program
    // (data/collectapp_filehost.cpp)
    QString DataFolder() override;
    QString ImagesFolder() const override;
    QString BackupFolder() const override;
    QString StarterCollection() const override;
    void ForgetPicturePaths() override;
    std::optional<QString> AskDatabasePassword() override;
    std::unique_ptr<IWaitWindow> ShowWaitWindow(int captionId) override;

    // ---- the run and the open collection file
    CRunState m_run;
    CCollectionFile m_file{*this, m_run};
    IAutoBackup* m_pAutoBackup = nullptr;

    // ---- state of the run
    bool m_bInitialized = false;
    bool m_bExiting = false;
    unsigned m_cfDragFormat = 0;
    bool m_bShowThumbnails = true;
    quint32 m_bUseWebcam = 0;
    bool m_bTwainEnabled = false;
    double m_dCurrencyConversion = 1.0;
    QString m_strCurrencySymbol;
    qint32 m_nValueMode = 1195;
    quint32 m_nBackupInterval = 0;
    quint32 m_nStartCount = 0;

    // ---- folders
    QString m_strDataDir;
    QString m_strCatalogImagesDir;
    QString m_strImagesDir;
    QString m_strReportsDir;
    QString m_strBackupDir;
    QString m_strExportsDir;
    QString m_strStarterCollection;

    // ---- print font
    std::unique_ptr<QFont> m_pPrintFont;
    // The record the print font was read from, written back unchanged when
    // the font was not replaced (fields QFont cannot hold survive).
    std::unique_ptr<LogFont> m_printFontRecord;

    // Last: it goes first, while the rest of the session is still whole.
    std::unique_ptr<CAppContext> m_pContext;
};

// The one application object, made on first use.
CCollectApp& theApp();
// Replaces the application object with a fresh one (tests; the old one's
// database is closed).
void ResetTheApp();
