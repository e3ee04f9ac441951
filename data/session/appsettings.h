// The folders and settings of the run: the program's folders, the view
// switches, the money settings, the backup interval and start counter, the
// catalogue and note picture paths and the print font. One per application
// object, reached as CAppContext::Settings(). The shell reads the stored
// values at start-up (app/settingsfolders.cpp) and hands them over with the
// Use* members; the preferences and the backups store theirs with the Set*
// members.
//
// Where the members live:
//   data/session/appsettings.cpp     the object, the money settings, note pictures
//   data/session/folders.cpp         program folders and catalogue pictures
//   data/session/printfont.cpp       the print font file
//   app/settingsfolders.cpp  the stored writes, beside the shell's readers
//                            of the same keys (nothing below app/ calls them)
//
// This header stays free of GUI includes: the print font is named, never
// included.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QFont;
struct LogFont;
struct MoneySettings;

class CAppSettings
{
public:
    CAppSettings();
    ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // ---- view switches
    bool GetShowThumbnails() const { return m_bShowThumbnails; }
    void SetShowThumbnails(bool show) { m_bShowThumbnails = show; }
    quint32 GetUseWebcam() const { return m_bUseWebcam; }
    void SetUseWebcam(quint32 use) { m_bUseWebcam = use; }
    bool GetTwainEnabled() const { return m_bTwainEnabled; }
    // The main window turns scanning on once it has its scanner connection.
    void SetTwainEnabled(bool enabled) { m_bTwainEnabled = enabled; }

    // ---- money
    double GetCurrencyConversion() const { return m_dCurrencyConversion; }
    void SetCurrencyConversion(double factor) { m_dCurrencyConversion = factor; }
    void SaveCurrencyConversion();
    QString GetCurrencySymbol() const { return m_strCurrencySymbol; }
    // What shown amounts depend on (data/values/money.h).
    MoneySettings GetMoneySettings() const;
    qint32 GetValueMode() const { return m_nValueMode; }
    void SetValueMode(qint32 mode) { m_nValueMode = mode; }

    // ---- backups: the interval in starts and the starts counted
    quint32 GetStartCounter() const { return m_nStartCount; }
    quint32 GetBackupInterval() const { return m_nBackupInterval; }
    // Stores the interval and resets the stored start counter.
    void SetBackupInterval(quint32 starts);
    void ResetStartCounter();
    // For this run only, nothing is stored (the shell's start-up).
    void UseBackupInterval(quint32 starts) { m_nBackupInterval = starts; }
    void SetStartCounter(quint32 starts) { m_nStartCount = starts; }

    // ---- folders
    // Each stores the folder and uses it from now on.
    bool SetDataDirectory(const QString& folder);
    bool SetImagesDirectory(const QString& folder);
    bool SetReportsDirectory(const QString& folder);
    bool SetBackupDirectory(const QString& folder);
    // For this run only, nothing is stored (the shell's start-up and exit).
    void UseDataDirectory(const QString& folder) { m_strDataDir = folder; }
    void UseImagesDirectory(const QString& folder) { m_strImagesDir = folder; }
    void UseReportsDirectory(const QString& folder) { m_strReportsDir = folder; }
    void UseBackupDirectory(const QString& folder) { m_strBackupDir = folder; }
    void UseCatalogImagesDirectory(const QString& folder) { m_strCatalogImagesDir = folder; }
    QString GetDataDirectory() const { return m_strDataDir; }
    QString GetImagesDirectory() const { return m_strImagesDir; }
    QString GetReportsDirectory() const { return m_strReportsDir; }
    QString GetBackupDirectory() const { return m_strBackupDir; }
    // The data folder ending in a separator; the default folder (kept from
    // then on) when none is set.
    QString DataFolder();
    QString GetExportsFolder() const { return m_strExportsDir; }
    void SetExportsFolder(const QString& folder) { m_strExportsDir = folder; }
    // documents/Marrowdale Exports, created when missing.
    void InitExportsFolder();
    // The starter collection that comes with the program: local mode copies
    // it into the data folder when no collection file is there. Empty when
    // the program has none.
    void UseStarterCollection(const QString& path) { m_strStarterCollection = path; }
    QString GetStarterCollection() const { return m_strStarterCollection; }

    // ---- pictures
    QString GetCatalogImagesFolder();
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
    friend class CAppSettingsTestAccess;

    bool m_bShowThumbnails = true;
    quint32 m_bUseWebcam = 0;
    bool m_bTwainEnabled = false;
    double m_dCurrencyConversion = 1.0;
    QString m_strCurrencySymbol;
    qint32 m_nValueMode = 1195;
    quint32 m_nBackupInterval = 0;
    quint32 m_nStartCount = 0;

    QString m_strDataDir;
    QString m_strCatalogImagesDir;
    QString m_strImagesDir;
    QString m_strReportsDir;
    QString m_strBackupDir;
    QString m_strExportsDir;
    QString m_strStarterCollection;

    std::unique_ptr<QFont> m_pPrintFont;
    // The record the print font was read from, written back unchanged when
    // the font was not replaced (fields QFont cannot hold survive).
    std::unique_ptr<LogFont> m_printFontRecord;
};
