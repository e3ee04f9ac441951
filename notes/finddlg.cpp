/*
 * The helpers that both Find dialogs share: the field list, the form layout, placement and
 * printing. Also the notes Find dialog, whose search runs on a CFindWorker thread. OnSearch builds
 * the statement, opens the result set here to get its key query, and starts the worker with it.
 * The worker signals Changed with a serial; OnWorkerChanged then schedules TakeFound on a
 * single-shot timer, and TakeFound appends the new keys until the outcome is no longer Running.
 * m_pSearch is non-null only while a search runs. EndSearch sets the count, hides the progress
 * line and updates the buttons.
 */
#include "notes/finddlg.h"

#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/file/readerconnect.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "notes/findquery.h"
#include "notes/itemlst.h"
#include "platform/core/settings.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/waitcursor.h"
#include "reports/listctrlprint.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QButtonGroup>
#include <QDate>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kPlacementSection = "SearchDlg";
constexpr int kNotesListKind = 1;
// Found rows are listed at most this often while a search runs: each
// listing moves the rows and repaints them.
constexpr int kTakeEveryMs = 50;

// A sunken horizontal rule that separates the search line, the field choice and the results.
QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

void FillSearchFieldList(QListWidget* pList, bool bCatalog, const QStringList& remembered)
{
    pList->clear();
    // Items are sorted by caption, whatever the order of findquery::SearchFields. bCatalog keeps
    // only the catalogue fields. A field starts checked when its column is in remembered.
    pList->setSortingEnabled(true);
    for (const findquery::SearchField& field : findquery::SearchFields()) {
        if (bCatalog && !field.catalog)
            continue;
        auto* item = new QListWidgetItem(field.caption, pList);
        // The searches read back this column text, not the caption, to build the list of checked
        // fields.
        item->setData(Qt::UserRole, field.column);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(remembered.contains(field.column) ? Qt::Checked : Qt::Unchecked);
    }
    pList->sortItems();
}

void SaveDialogPlacement(QWidget* pDialog, const QString& section)
{
    Settings::WriteProfileBinary(section, QStringLiteral("WP"), pDialog->saveGeometry());
}

void RestoreDialogPlacement(QWidget* pDialog, const QString& section)
{
    QByteArray placement;
    // Only a stored placement is restored. On a first opening the dialog keeps the 640 by 520 size
    // that BuildFindForm gives it.
    if (Settings::GetProfileBinary(section, QStringLiteral("WP"), placement))
        pDialog->restoreGeometry(placement);
}

FindForm BuildFindForm(QDialog* pDialog, const QString& searchCaption, const QString& findWhatCaption,
                       const std::function<QWidget*()>& makeResults)
{
    pDialog->setWindowIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    pDialog->setSizeGripEnabled(true);
    pDialog->setMinimumSize(CSearchDlg::kMinWidth, CSearchDlg::kMinHeight);

    FindForm form;
    form.edit = new QLineEdit(pDialog);
    form.edit->setPlaceholderText(QStringLiteral("Enter Search Text"));
    form.search = new QPushButton(searchCaption, pDialog);
    form.search->setDefault(true);
    form.search->setEnabled(false);
    auto* findWhat = new QLabel(findWhatCaption, pDialog);
    findWhat->setBuddy(form.edit);
    auto* top = new QHBoxLayout;
    top->addWidget(findWhat);
    top->addWidget(form.edit, 1);
    top->addWidget(form.search);

    form.all = new QRadioButton(QStringLiteral("Search &all Text Fields"), pDialog);
    form.chosen = new QRadioButton(QStringLiteral("Searc&h in:"), pDialog);
    auto* radios = new QButtonGroup(pDialog);
    radios->addButton(form.all);
    radios->addButton(form.chosen);
    form.fields = new QListWidget(pDialog);
    form.fields->setFlow(QListView::TopToBottom);
    form.fields->setWrapping(true);
    form.fields->setResizeMode(QListView::Adjust);
    form.fields->setMaximumHeight(130);
    // A list is named by its own name only, never by its label.
    form.fields->setAccessibleName(QStringLiteral("Fields to search in"));

    form.count = new QLabel(QStringLiteral("&Items Found:"), pDialog);
    // This is called after the count label exists, so the results can be its buddy, and before the
    // layout, where they take the stretch.
    QWidget* results = makeResults();
    // Its "&" marks the key that takes the focus to the results, not a character to show.
    form.count->setBuddy(results);
    results->setAccessibleName(QStringLiteral("Items Found"));
    form.go = new QPushButton(QStringLiteral("&Go to record"), pDialog);
    form.print = new QPushButton(QStringLiteral("&Print..."), pDialog);
    form.close = new QPushButton(QStringLiteral("Close"), pDialog);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(form.go);
    buttons->addWidget(form.print);
    buttons->addStretch(1);
    buttons->addWidget(form.close);

    auto* layout = new QVBoxLayout(pDialog);
    layout->addLayout(top);
    layout->addWidget(EtchedLine(pDialog));
    layout->addWidget(form.all);
    layout->addWidget(form.chosen);
    layout->addWidget(form.fields);
    layout->addWidget(EtchedLine(pDialog));
    layout->addWidget(form.count);
    layout->addWidget(results, 1);
    layout->addLayout(buttons);
    pDialog->resize(640, 520);

    // The button pointer is captured rather than form, which is a local returned by copy. With
    // search as the context object, the connection ends when the button is destroyed.
    QPushButton* search = form.search;
    QObject::connect(form.edit, &QLineEdit::textChanged, search,
                     [search](const QString& text) { search->setEnabled(!text.isEmpty()); });
    return form;
}

void PrintFindResults(const CAppContext& context, QDialog* pDialog, const QString& text,
                      QAbstractItemModel* pModel, QHeaderView* pHeader)
{
    CWaitCursor wait;
    CListCtrlPrint job;
    // Example: the title Search for Text in Collections and the text gold give the header: Search
    // for Text in Collections - "gold".
    job.m_strHeader = pDialog->windowTitle() + QStringLiteral(" - \"") + text + u'"';
    // The C locale keeps the day and month names in English, whatever the system locale.
    job.m_strFooter = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dddd, MMMM dd, yyyy"));
    job.m_strPageFormat = QStringLiteral("Page %d of %d");
    job.SetListCtrl(pModel, pHeader);
    if (const CDaoDatabase* db = context.Database())
        job.m_strOpenCollection = db->GetName();
    job.Print();
}

CSearchDlg::CSearchDlg(CAppContext& context, CCoinCollObject* pNode, QWidget* parent)
    : QDialog(parent), m_context(context), m_pNode(pNode)
{
    AddHelpKey(this, HelpContext::FindNotes);
    setWindowTitle(pNode ? LoadString(str::kSearchForText)
                         : QStringLiteral("Search for Text in Collections"));
    m_form = BuildFindForm(this, QStringLiteral("&Search"), QStringLiteral("Fi&nd What:"), [this] {
        m_pResults = new CItemLst(m_context, this);
        return m_pResults;
    });

    if (CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns())
        CListHeaders(*pColumns).BuildHeader(kNotesListKind, m_pResults->GetListModel(), true, false, 0, -1);
    const QStringList& remembered = findquery::NoteSearchFields();
    (remembered.isEmpty() ? m_form.all : m_form.chosen)->setChecked(true);
    FillSearchFieldList(m_form.fields, false, remembered);
    // The caption replaces the count at once, so the label shows its mnemonic caption until the
    // first search.
    SetCount(0);
    m_form.count->setText(QStringLiteral("&Items Found:"));

    // The count shares its line with the progress of a running search.
    m_pProgress = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy indicator, since the total is not known. Its height
    // is held to the label's, so the line does not grow when the bar shows.
    m_pProgress->setRange(0, 0);
    m_pProgress->setTextVisible(false);
    m_pProgress->setMaximumHeight(m_form.count->sizeHint().height());
    m_pProgress->hide();
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Not auto-default, so it does not become the default button when it takes the focus; Enter
    // stays with Search.
    m_pCancel->setAutoDefault(false);
    m_pCancel->hide();
    // The count label is replaced, at the same place, by a row holding it, the bar and Cancel.
    // With any other layout, the bar and Cancel stay out of it.
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) {
        const int at = layout->indexOf(m_form.count);
        layout->removeWidget(m_form.count);
        auto* countLine = new QHBoxLayout;
        countLine->addWidget(m_form.count, 1);
        countLine->addWidget(m_pProgress, 1);
        countLine->addWidget(m_pCancel);
        layout->insertLayout(at, countLine);
    }
    m_takeTimer.setSingleShot(true);
    connect(&m_takeTimer, &QTimer::timeout, this, [this] { TakeFound(); });

    UpdateButtons();
    RestorePlacement();

    connect(m_form.search, &QPushButton::clicked, this, &CSearchDlg::OnSearch);
    connect(m_form.go, &QPushButton::clicked, this, &CSearchDlg::OnGotoRecord);
    connect(m_form.print, &QPushButton::clicked, this, &CSearchDlg::OnPrint);
    connect(m_form.close, &QPushButton::clicked, this, &CSearchDlg::OnCloseButton);
    connect(m_pCancel, &QPushButton::clicked, this, &CSearchDlg::OnCancelSearch);
    connect(m_pResults, &QAbstractItemView::doubleClicked, this, [this] { OnGotoRecord(); });
    // A field the user picks chooses the fields; the current row the list
    // takes with the focus (tabbing through) does not.
    connect(m_form.fields, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_form.fields->selectedItems().isEmpty())
            m_form.chosen->setChecked(true);
    });
    connect(m_form.fields, &QListWidget::itemChanged, this, [this] { m_form.chosen->setChecked(true); });
}

CSearchDlg::~CSearchDlg() = default;

QString CSearchDlg::GetCountText() const
{
    return m_form.count->text();
}

void CSearchDlg::SetCount(int count)
{
    QString text;
    AfxFormatString1(text, str::kItemsFound, QString::number(count));
    m_form.count->setText(text);
}

void CSearchDlg::RestorePlacement()
{
    RestoreDialogPlacement(this, QString::fromLatin1(kPlacementSection));
}

void CSearchDlg::UpdateButtons()
{
    const bool bRows = m_pResults->GetResultCount() > 0;
    m_form.go->setEnabled(bRows);
    m_form.print->setEnabled(bRows);
}

CFindWorker& CSearchDlg::GetSearchWorker()
{
    // The worker is made on the first search and kept for the dialog's life. Each Changed carries
    // the serial of the search it concerns.
    if (!m_pWorker) {
        m_pWorker = std::make_unique<CFindWorker>();
        connect(m_pWorker.get(), &CFindWorker::Changed, this,
                [this](quint64 serial) { OnWorkerChanged(serial); });
    }
    return *m_pWorker;
}

bool CSearchDlg::OpenResultSet(QString* pKeySql, int* pKeyCount)
{
    // The set reads the rows on this thread, by the keys the worker finds.
    auto pSet = std::make_unique<CCollectionItemsSet>(m_context, m_context.Database());
    const bool bOpened = ReportFailures(DaoReport::Own, false, [&] {
        pSet->OpenWithValues(dbOpenDynaset, m_strLastSql, m_lastValues, dbKeysFromCaller);
        if (pKeySql)
            *pKeySql = pSet->GetKeySql();
        if (pKeyCount)
            *pKeyCount = pSet->GetKeyCount();
        return !pSet->GetKeySql().isEmpty();
    });
    if (!bOpened)
        return false;
    m_pResults->SetResult(std::move(pSet), 0);
    return true;
}

void CSearchDlg::OnSearch()
{
    // A running search is dropped first, so its late rows cannot land in the new list.
    DropSearch();
    m_pResults->Clear();
    m_strLastSql.clear();
    m_lastValues.clear();
    const QString text = m_form.edit->text();
    QStringList& remembered = findquery::NoteSearchFields();
    remembered.clear();
    QStringList columns;
    bool bNotebook = false;
    if (m_form.all->isChecked()) {
        columns = findquery::AllNoteColumns();
        bNotebook = true;
    } else {
        for (int i = 0; i < m_form.fields->count(); ++i) {
            const QListWidgetItem* item = m_form.fields->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            const QString column = item->data(Qt::UserRole).toString();
            // The notebook field goes in as bNotebook, not as a column. It is not remembered, so
            // it starts unchecked on the next opening; All always includes it.
            if (column == QLatin1String(findquery::kNotebookColumn))
                bNotebook = true;
            else
                remembered << column;
        }
        columns = remembered;
    }

    CDaoDatabase* pDatabase = m_context.Database();
    // With no text, no open database or an empty query, no search starts, and EndSearch shows the
    // empty result.
    if (!text.isEmpty() && pDatabase) {
        CCollectionItemsSet statement(m_context, pDatabase);
        const NotesQuery query = findquery::NotesSearchQuery(statement, m_pNode, columns, bNotebook, text);
        if (!query.IsEmpty()) {
            m_strLastSql = query.ToSql();
            m_lastValues = query.GetValues();
            QString keySql;
            int keyCount = 0;
            if (OpenResultSet(&keySql, &keyCount)) {
                m_pSearch = GetSearchWorker().Start(pDatabase->GetName(), ReaderConnect(m_context.File()),
                                                    keySql, keyCount, m_lastValues);
                // m_bFirstRows makes the first batch list at once and select its first row. The
                // bar and Cancel show until EndSearch hides them.
                m_bFirstRows = true;
                m_sinceTake.start();
                m_pProgress->show();
                m_pCancel->show();
                SetCount(0);
                UpdateButtons();
                return;
            }
        }
    }
    EndSearch();
}

void CSearchDlg::OnWorkerChanged(quint64 serial)
{
    // Late news of a search given up.
    if (!m_pSearch || m_pSearch->Serial() != serial)
        return;
    // A finished search is taken at once, and any pending take is cancelled. While the search
    // runs, a take is scheduled unless one is pending: at once for the first rows, otherwise when
    // kTakeEveryMs has passed since the last take. For example, 20 ms after a take the timer gets
    // 30; after 70 ms qMax makes it 0.
    if (m_pSearch->GetOutcome() != CFindWorker::Running) {
        m_takeTimer.stop();
        TakeFound();
        return;
    }
    // The first rows at once; the rest at most every kTakeEveryMs.
    if (!m_takeTimer.isActive())
        m_takeTimer.start(m_bFirstRows ? 0 : int(qMax<qint64>(0, kTakeEveryMs - m_sinceTake.elapsed())));
}

void CSearchDlg::TakeFound()
{
    if (!m_pSearch)
        return;
    // Take hands over the keys found since the last take, with the outcome at that moment.
    // m_sinceTake restarts so the next interval counts from here.
    const CFindWorker::Search::Taken taken = m_pSearch->Take();
    const CFindWorker::Outcome outcome = taken.outcome;
    const std::vector<qint64>& keys = taken.keys;
    m_sinceTake.restart();
    if (taken.restarted) {
        // The search began again: the rows listed before are void.
        if (!OpenResultSet()) {
            // If the set cannot be reopened, the search is given up and ended with whatever the
            // list holds.
            DropSearch();
            EndSearch();
            return;
        }
        m_bFirstRows = true;
    }
    RunReported(DaoReport::Own, [&] { m_pResults->AppendResultKeys(keys); });
    const int count = m_pResults->GetResultCount();
    // Only the first batch with rows moves the selection and focus; later batches leave the user's
    // place alone.
    if (m_bFirstRows && count > 0) {
        m_bFirstRows = false;
        m_pResults->selectRow(0);
        m_pResults->setFocus(Qt::OtherFocusReason);
    }
    if (outcome == CFindWorker::Running) {
        SetCount(count);
        UpdateButtons();
        return;
    }
    // m_pSearch is cleared before the failure is rethrown and reported. IsSearching is then false,
    // and a later Changed for this serial is ignored.
    std::shared_ptr<CFindWorker::Search> pSearch = std::exchange(m_pSearch, nullptr);
    if (outcome == CFindWorker::Failed)
        RunReported(DaoReport::Own, [&] { pSearch->RethrowFailure(); });
    EndSearch();
}

void CSearchDlg::EndSearch()
{
    m_takeTimer.stop();
    m_pProgress->hide();
    m_pCancel->hide();
    const int count = m_pResults->GetResultCount();
    // Nothing found: the list says so, after a cancel too (nothing was).
    if (count == 0)
        m_pResults->SetNoResult();
    else if (m_bFirstRows) {
        // Rows that OnCancelSearch appended have not been selected yet; m_bFirstRows still being
        // set shows this.
        m_pResults->selectRow(0);
        m_pResults->setFocus(Qt::OtherFocusReason);
    }
    m_bFirstRows = false;
    SetCount(count);
    UpdateButtons();
}

void CSearchDlg::DropSearch()
{
    m_takeTimer.stop();
    if (!m_pSearch)
        return;
    // The pointer is cleared before Cancel, so Changed signals still arriving for this serial fail
    // the check in OnWorkerChanged.
    m_pSearch.reset();
    if (m_pWorker)
        m_pWorker->Cancel();
}

void CSearchDlg::OnCancelSearch()
{
    if (!m_pSearch)
        return;
    if (m_pWorker)
        m_pWorker->Cancel();
    // What has come is listed; what comes after the click is not.
    std::shared_ptr<CFindWorker::Search> pSearch = m_pSearch;
    // The keys already found are listed. Keys from a restarted search belong to a set that was
    // never reopened, so they are dropped.
    const CFindWorker::Search::Taken taken = pSearch->Take();
    if (!taken.restarted)
        RunReported(DaoReport::Own, [&] { m_pResults->AppendResultKeys(taken.keys); });
    m_pSearch.reset();
    EndSearch();
}

void CSearchDlg::done(int result)
{
    // A search running stops with the dialog.
    DropSearch();
    QDialog::done(result);
}

void CSearchDlg::OnGotoRecord()
{
    const int row = m_pResults->GetFirstSelectedRow();
    qint32 noteId = 0;
    // No selection, or a row without a record, reads nothing, and the dialog stays open.
    const bool bRead = ReportFailures(DaoReport::Own, false, [&] {
        CDisplayRecord* pSet = m_pResults->RecordAt(row);
        if (!pSet)
            return false;
        noteId = pSet->GetID();
        return true;
    });
    if (!bRead || !m_shower)
        return;
    // The dialog closes only when the shower found the note's folder.
    if (m_shower(noteId))
        done(QDialog::Rejected);
}

void CSearchDlg::OnPrint()
{
    PrintFindResults(m_context, this, m_form.edit->text(), m_pResults->GetListModel(),
                     m_pResults->horizontalHeader());
}

void CSearchDlg::OnCloseButton()
{
    // Close and Esc save the size and place. Go to record closes through done without saving them.
    SaveDialogPlacement(this, QString::fromLatin1(kPlacementSection));
    done(QDialog::Rejected);
}

void CSearchDlg::reject()
{
    // Esc closes as the Close button does.
    OnCloseButton();
}
