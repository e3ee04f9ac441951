// Find (cmd::ID_FIND) over notes: the text typed is searched in every text
// field, or in the fields checked, of the notes of the folder the dialog was
// opened on (every note without one). The matches are listed; "Go to record"
// shows the chosen note in the main window's notes list.
#pragma once

#include "notes/findworker.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class CAppContext;
class CCoinCollObject;
class CItemLst;
class QAbstractItemModel;
class QHeaderView;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The check list of searchable fields both Find dialogs show: sorted, one
// entry per field, the column text as item data.
void FillSearchFieldList(QListWidget* pList, bool bCatalog, const QStringList& remembered);

// The parts both Find dialogs lay out alike around their own result list.
struct FindForm
{
    QLineEdit* edit = nullptr;
    QPushButton* search = nullptr;
    QRadioButton* all = nullptr;
    QRadioButton* chosen = nullptr;
    QListWidget* fields = nullptr;
    QLabel* count = nullptr;
    QPushButton* go = nullptr;
    QPushButton* print = nullptr;
    QPushButton* close = nullptr;
};

// Lays out a Find dialog: the text with its search button (on while there
// is text), the two radio buttons over the list of fields, the count over
// the result list makeResults creates, and Go to record, Print and Close.
FindForm BuildFindForm(QDialog* pDialog, const QString& searchCaption, const QString& findWhatCaption,
                       const std::function<QWidget*()>& makeResults);

// Prints a Find dialog's result list: its title and the searched text at the
// top, today's date at the bottom. A PDF is never printed into the
// context's open collection file.
void PrintFindResults(const CAppContext& context, QDialog* pDialog, const QString& text,
                      QAbstractItemModel* pModel, QHeaderView* pHeader);

class CSearchDlg : public QDialog
{
    Q_OBJECT
public:
    // Shows a note in the main window; false when its folder is not there
    // (the dialog then stays open). The main window gives its own to the
    // dialog it opens; without one Go To Record does nothing.
    using NoteShower = std::function<bool(qint32 noteId)>;
    void SetNoteShower(NoteShower shower) { m_shower = std::move(shower); }

    static constexpr int kMinWidth = 500;
    static constexpr int kMinHeight = 400;

    // pNode (may be null) is the folder the search is kept in; not owned.
    CSearchDlg(CAppContext& context, CCoinCollObject* pNode, QWidget* parent = nullptr);
    ~CSearchDlg() override;

    // ---- the dialog's parts (tests and screenshots reach them)
    QLineEdit* GetSearchEdit() const { return m_form.edit; }
    QPushButton* GetSearchButton() const { return m_form.search; }
    QPushButton* GetGotoButton() const { return m_form.go; }
    QPushButton* GetPrintButton() const { return m_form.print; }
    QRadioButton* GetAllFieldsRadio() const { return m_form.all; }
    QRadioButton* GetChosenFieldsRadio() const { return m_form.chosen; }
    QListWidget* GetFieldList() const { return m_form.fields; }
    CItemLst* GetResultList() const { return m_pResults; }
    QString GetCountText() const;
    // The statement of the last search (empty when nothing was searched)
    // and the values of its '?'.
    QString GetLastStatement() const { return m_strLastSql; }
    const QList<QVariant>& GetLastValues() const { return m_lastValues; }
    // The bar and the button shown while a search runs.
    QProgressBar* GetProgressBar() const { return m_pProgress; }
    QPushButton* GetCancelButton() const { return m_pCancel; }
    // The thread that reads the matches (made on the first search).
    CFindWorker& GetSearchWorker();

    // Starts a search (one running stops): the matches are listed as the
    // search finds them, and the count follows.
    void OnSearch();
    // True from a search's start until its last rows are listed.
    bool IsSearching() const { return m_pSearch != nullptr; }
    // Stops the search: the rows found so far stay, and the count says how
    // many they are.
    void OnCancelSearch();
    void OnGotoRecord();
    void OnPrint();
    void OnCloseButton();
    void UpdateButtons();

    void done(int result) override;

protected:
    void reject() override;

private:
    void SetCount(int count);
    void RestorePlacement();
    // Lists what the search found since last time; ends it when it is over.
    void TakeFound();
    void OnWorkerChanged(quint64 serial);
    // The search is over: the count, the buttons, a failure reported.
    void EndSearch();
    // Drops the running search without touching the list.
    void DropSearch();
    // Opens the result set of m_strLastSql for keys read elsewhere and
    // answers its key query; false (reported) when it cannot be opened.
    bool OpenResultSet(QString* pKeySql = nullptr, int* pKeyCount = nullptr);

    CAppContext& m_context;
    NoteShower m_shower;
    CCoinCollObject* m_pNode = nullptr;
    FindForm m_form;
    CItemLst* m_pResults = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pCancel = nullptr;
    QString m_strLastSql;
    QList<QVariant> m_lastValues;
    std::unique_ptr<CFindWorker> m_pWorker;
    std::shared_ptr<CFindWorker::Search> m_pSearch;
    // Found rows are listed at most this often while a search runs.
    QTimer m_takeTimer;
    QElapsedTimer m_sinceTake;
    bool m_bFirstRows = false;
};

// Stores and restores a dialog's size and place in a settings section.
void SaveDialogPlacement(QWidget* pDialog, const QString& section);
void RestoreDialogPlacement(QWidget* pDialog, const QString& section);
