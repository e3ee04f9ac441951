/*
 * Shows the page of one record, remembered by its set's class and id, and opens a fresh set
 * through a class-keyed opener table whenever the page must be written again. OnUpdate sends hints
 * to ShowRecord, ClearRecord, RedrawRecord or ReadRecordAgain. The last two go through
 * AskForWrite, which posts a single event so that WritePendingPage writes the page once per event
 * turn; when no file read was asked for, it reuses the list's selection set if that set still
 * stands on the record. A note's variety prices come from a background reader matched by ticket,
 * and their arrival triggers a redraw. Program links, dropped files and the context menu are
 * handled here too.
 */
#include "app/detailsview.h"

#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "catalog/valuesmgr.h"
#include "collection/lists/mdlistview.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/readerconnect.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "data/session/guarded.h"
#include "display/notepage.h"
#include "display/weblinks.h"
#include "platform/dao/dao.h"
#include "platform/ui/icons.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <exception>

namespace {

// These prefixes are matched against the fully encoded address, ignoring case; whatever follows
// the prefix is the link's payload.
const QLatin1String kBuildDetailsScheme("builddetails:");
const QLatin1String kNoteStatusScheme("notestatuslink:");
const QLatin1String kAttachmentScheme("corvadinelink:");

// A function-local static built on first call and shared by every view, so RegisterRecordOpener
// changes it for all of them.
QHash<std::type_index, CDetailsView::RecordOpener>& Openers()
{
    static QHash<std::type_index, CDetailsView::RecordOpener> openers = [] {
        QHash<std::type_index, CDetailsView::RecordOpener> table;
        table.insert(std::type_index(typeid(CCollectionItemsSet)),
                     [](qint32 id) -> std::unique_ptr<CDisplayRecord> {
                         // Null when no file is open; also null when OpenByID fails or finds no
                         // row.
                         CDaoDatabase* pDatabase = theApp().File().GetDatabase();
                         if (!pDatabase)
                             return nullptr;
                         auto pSet = std::make_unique<CCollectionItemsSet>(theApp().Context(), pDatabase);
                         if (!pSet->OpenByID(id) || pSet->IsEOF())
                             return nullptr;
                         return pSet;
                     });
        // The reference lists of the View By page.
        const auto add = [&table]<class TSet>(TSet*) {
            table.insert(std::type_index(typeid(TSet)), [](qint32 id) -> std::unique_ptr<CDisplayRecord> {
                return TSet::OpenRecord(theApp().Context(), id);
            });
        };
        add(static_cast<CCustomersSet*>(nullptr));
        add(static_cast<CDealersSet*>(nullptr));
        add(static_cast<CGradingServicesSet*>(nullptr));
        add(static_cast<CLocationsSet*>(nullptr));
        add(static_cast<CSetsSet*>(nullptr));
        return table;
    }();
    return openers;
}

CDetailsView::UrlOpener& UrlOpenerHook()
{
    // Empty until SetUrlOpener gives it a function, so OpenUrl falls back to QDesktopServices.
    static CDetailsView::UrlOpener opener;
    return opener;
}

// The link as the page wrote it: percent escapes stay as they are.
QString AddressOf(const QUrl& url)
{
    // The scheme checks and the percent decoding in OpenAttachment both work on this encoded text.
    return url.toString(QUrl::FullyEncoded);
}

bool IsWebAddress(const QUrl& url)
{
    // Lowercased first, so "HTTP" and "Mailto" also count as web addresses.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}

} // namespace

CDetailsView::CDetailsView(AttachmentChooser chooseAttachment, OpenCollectionSource openCollection,
                           QWidget* parent)
    : QTextBrowser(parent), m_chooseAttachment(std::move(chooseAttachment)),
      m_openCollection(std::move(openCollection))
{
    // Every click comes to OnBeforeNavigate; the browser itself never
    // follows a link or loads anything from disk.
    setOpenLinks(false);
    // With links not followed, QTextBrowser still emits anchorClicked, which the connection below
    // relies on.
    setOpenExternalLinks(false);
    setReadOnly(true);
    // Files dropped on the page become the shown record's attachments.
    setAcceptDrops(true);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OnBeforeNavigate(url); });
    // highlighted is overloaded, and qOverload picks the QUrl version; leaving a link gives an
    // empty address, whose status text is empty.
    connect(this, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& url) { emit statusTextChanged(StatusTextFor(AddressOf(url))); });
}

CDetailsView::~CDetailsView()
{
    // Only clears the document's pointer while it still names this view, so another details view
    // set since is left in place.
    if (auto* pDoc = dynamic_cast<CCollectDoc*>(GetDocument()); pDoc && pDoc->GetDetailsView() == this)
        pDoc->SetDetailsView(nullptr);
}

void CDetailsView::ShowHtml(const QString& html)
{
    // Stored before setHtml, so GetPageText gives back exactly the string handed in.
    m_strPage = html;
    setHtml(html);
}

void CDetailsView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    switch (lHint) {
    case kHintShowRecord:
        // A tree node or nothing: keep showing the record that is shown.
        if (auto* pRecord = dynamic_cast<CDisplayRecord*>(hint.GetRecordset()))
            ShowRecord(pRecord);
        break;
    case kHintClear: {
        // Another list's set going: the record shown here stays.
        const auto* pRecord = dynamic_cast<CDisplayRecord*>(hint.GetRecordset());
        // Example: list A's record is shown and list B clears with its own set, so the page stays.
        // It clears when no set is named, nothing is shown, or the set is the one shown.
        if (pRecord && m_pShownRecord && pRecord != m_pShownRecord)
            break;
        ClearRecord();
        break;
    }
    case kHintRedrawDetails:
        // Prices are dropped so the redrawn note page asks the reader again.
        ForgetPrices();
        RedrawRecord();
        break;
    case kHintNotesChanged:
    case kHintTrashEmptied:
    case kHintTypeChanged:
    case kHintTypeRemoved:
    case kHintVarietyTrashed:
    case kHintValuesApplied:
    case kHintValueTableUpdated:
        // Hints that carry a command-UI object are skipped; every other hint reads the record
        // again.
        if (!hint.GetCmdUI())
            ReadRecordAgain();
        break;
    default:
        break;
    }
}

void CDetailsView::ReadRecordAgain()
{
    if (HasRecord())
        ForgetPrices();
    AskForWrite(true);
}

void CDetailsView::RedrawRecord()
{
    AskForWrite(false);
}

namespace {

// Posted ahead of the paint events, so the pane never paints a page that a
// hint of this turn has made out of date.
const QEvent::Type kWritePageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

void CDetailsView::AskForWrite(bool fromFile)
{
    if (!HasRecord())
        return;
    // The flags are ORed together. Example: ReadRecordAgain followed by RedrawRecord in one turn
    // still reads the file.
    m_bReadFromFile = m_bReadFromFile || fromFile;
    // Only one event is posted per turn; later calls can only widen the read-from-file flag.
    if (m_bWritePending)
        return;
    m_bWritePending = true;
    // High priority puts the event ahead of the ordinary paint events already queued.
    QCoreApplication::postEvent(this, new QEvent(kWritePageEvent), Qt::HighEventPriority);
}

bool CDetailsView::event(QEvent* event)
{
    if (event->type() == kWritePageEvent) {
        // The event is consumed here, and it does nothing if a command already made the write.
        WritePendingPage();
        return true;
    }
    return QTextBrowser::event(event);
}

const QString& CDetailsView::GetPageText()
{
    // Readers of the page make the pending write first, so they never see the page a hint has made
    // out of date.
    WritePendingPage();
    return m_strPage;
}

QString CDetailsView::toPlainText()
{
    WritePendingPage();
    return QTextBrowser::toPlainText();
}

void CDetailsView::WritePendingPage()
{
    if (!m_bWritePending)
        return;
    // The flags are cleared before the work, so a write asked for during ShowPageOf posts a new
    // event instead of being lost.
    const bool fromFile = m_bReadFromFile;
    m_bWritePending = false;
    m_bReadFromFile = false;
    if (!HasRecord())
        return;
    RunReported(DaoReport::Own, [&]() {
        // The list's selection set, when it still stands on the shown record
        // and nothing changed in the file since, saves opening another set.
        if (auto* pDoc = dynamic_cast<CCollectDoc*>(GetDocument()); pDoc && !fromFile) {
            if (CMDListView* pList = pDoc->GetListView()) {
                CDisplayRecord* pSel = pList->GetSelRecordSet();
                if (pSel && pSel->IsOpen() && !pSel->IsEOF() && !pSel->IsBOF() &&
                    std::type_index(typeid(*pSel)) == m_shownKind && pSel->GetID() == m_nShownId) {
                    ShowPageOf(*pSel);
                    return;
                }
            }
        }
        // Otherwise the view opens its own set through the opener table.
        if (std::unique_ptr<CDisplayRecord> pRecord = OpenShownRecord()) {
            ShowPageOf(*pRecord);
            return;
        }
        // Drawn again, a record gone keeps its page; but a change read from
        // the file, or a page of another record, may not stay.
        if (!fromFile && m_nPageId == m_nShownId && m_pageKind == m_shownKind)
            return;
        ClearRecord();
        // Sends kHintClear so the other panes drop the record too.
        if (CDocument* pDoc = GetDocument())
            pDoc->UpdateAllViews(this, kHintClear);
    });
}

void CDetailsView::ShowRecord(CDisplayRecord* pRecord)
{
    ForgetPrices();
    RunReported(DaoReport::Own, [&]() {
        const qint32 id = pRecord->GetID();
        // m_pShownRecord is kept only for the kHintClear comparison in OnUpdate.
        m_shownKind = std::type_index(typeid(*pRecord));
        m_nShownId = id;
        m_pShownRecord = pRecord;
        // A kind the view can open again is written at the end of the turn,
        // once with the other hints of the same change; the set given may be
        // gone by then, so it is not kept.
        if (Openers().contains(m_shownKind)) {
            AskForWrite(false);
            return;
        }
        // A kind without an opener is written now from the given set while it exists; the flags
        // are cleared so an event already queued does nothing.
        m_bWritePending = false;
        m_bReadFromFile = false;
        CWaitCursor wait;
        ShowPageOf(*pRecord);
    });
    // The main window is told on both paths, even when the write is only queued.
    if (CMainFrame* pFrame = CMainFrame::GetMainFrame())
        pFrame->OnRecordDisplayed(pRecord);
}

void CDetailsView::ClearRecord()
{
    CWaitCursor wait;
    ForgetPrices();
    m_bWritePending = false;
    m_bReadFromFile = false;
    // ShowHtml with an empty string also empties m_strPage.
    ShowHtml(QString());
    m_nPageId = -1;
    // typeid(void) marks "no kind"; it never equals a real set class, so no set can match an empty
    // view.
    m_pageKind = std::type_index(typeid(void));
    m_nShownId = -1;
    m_pShownRecord = nullptr;
    m_shownKind = std::type_index(typeid(void));
    if (CMainFrame* pFrame = CMainFrame::GetMainFrame())
        pFrame->OnRecordDisplayed(nullptr);
}

std::unique_ptr<CDisplayRecord> CDetailsView::OpenShownRecord() const
{
    if (!HasRecord())
        return nullptr;
    const auto it = Openers().constFind(m_shownKind);
    // Null when the table has no entry, or only an empty function, for the shown class.
    if (it == Openers().constEnd() || !*it)
        return nullptr;
    // ReportFailures gives back null, the default passed here, when the opener fails.
    return ReportFailures(DaoReport::Own, std::unique_ptr<CDisplayRecord>(),
                          [&] { return (*it)(m_nShownId); });
}

void CDetailsView::ShowPageOf(CDisplayRecord& record)
{
    // The counter rises even when the maker returns no page.
    ++m_nPageWrites;
    // The page's kind and id are set before making the page; WritePendingPage uses them to decide
    // whether a page may stay.
    m_nPageId = m_nShownId;
    m_pageKind = m_shownKind;
    const std::unique_ptr<CRecordPage> page = m_makePage(record, m_look);
    if (!page)
        return;
    if (auto* pNote = dynamic_cast<CNotePage*>(page.get()))
        GivePrices(*pNote, record);
    // The page hands its HTML back through ShowHtml.
    page->GetHtmlPage(this);
}

// ------------------------------------------------------- the note's prices

void CDetailsView::GivePrices(CNotePage& page, CDisplayRecord& note)
{
    // Without the program's value tables the page asks for them itself.
    CValuesMgr* pValues = CValuesMgr::Of(theApp().Context());
    // Only the notes set has m_VarietyID; other records get no prices.
    auto* pNote = dynamic_cast<CCollectionItemsSet*>(&note);
    if (!pValues || !pNote)
        return;
    const NotesQuery query = pValues->VarietyPricesQuery(pNote->m_VarietyID);
    if (query.IsEmpty()) {
        page.SetValuesBlock(QString());
        return;
    }
    const QString sql = query.ToSql();
    const QList<QVariant> values = query.GetValues();
    // A query counts as the same when its SQL text and bound values are both equal.
    const bool same = m_prices.sql == sql && m_prices.values == values;
    if (same && m_prices.known) {
        page.SetValuesBlock(m_prices.block);
        return;
    }
    // Shown without them until they come.
    page.SetValuesBlock(QString());
    // The same query is already in flight, so no second request is made; its answer triggers the
    // redraw.
    if (same && m_prices.asked)
        return;
    const CCollectionFile& file = theApp().File();
    const CDaoDatabase* pDatabase = file.GetDatabase();
    if (!pDatabase)
        return;
    if (!m_pPricesReader) {
        m_pPricesReader = std::make_unique<CValuePricesReader>(
            [this](quint64 ticket, CValuePricesReader::Outcome outcome,
                   const CValuePricesReader::Prices& prices) { OnPricesRead(ticket, outcome, prices); });
    }
    // The state becomes asked but not known, with no block yet.
    m_prices = ShownPrices{pNote->m_VarietyID, sql, values, true, false, QString()};
    // Only the answer carrying this ticket is used; a later Request replaces it.
    m_nPricesTicket = m_pPricesReader->Request(pDatabase->GetName(), ReaderConnect(file), sql, values);
}

void CDetailsView::OnPricesRead(quint64 ticket, CValuePricesReader::Outcome outcome,
                                const CValuePricesReader::Prices& prices)
{
    // An answer to an earlier request: a newer one stands.
    if (ticket == 0 || ticket != m_nPricesTicket)
        return;
    // Zero means nothing is outstanding, so a repeated answer is dropped.
    m_nPricesTicket = 0;
    CValuesMgr* pValues = CValuesMgr::Of(theApp().Context());
    if (!pValues)
        return;
    QString block;
    switch (outcome) {
    case CValuePricesReader::Outcome::Read:
        block = pValues->VarietyValuesHtml(prices);
        break;
    case CValuePricesReader::Outcome::NoRow:
        break;
    case CValuePricesReader::Outcome::Failed:
        // Read here then, as the page would (a failure is reported).
        pValues->AppendVarietyValuesHtml(m_prices.varietyId, block);
        break;
    }
    m_prices.asked = false;
    // Now known: the next GivePrices for the same query takes this block and asks the reader
    // nothing, so the redraw cannot start a loop.
    m_prices.known = true;
    m_prices.block = block;
    // Without prices the page shown is already the whole page.
    if (!block.isEmpty())
        RedrawRecord();
}

void CDetailsView::ForgetPrices()
{
    m_prices = ShownPrices();
    // A zeroed ticket makes any late answer to the cancelled request be ignored.
    m_nPricesTicket = 0;
    if (m_pPricesReader)
        m_pPricesReader->Cancel();
}

void CDetailsView::SetRecordPageMaker(RecordPageMaker maker)
{
    // An empty function brings back MakeCatalogRecordPage.
    m_makePage = maker ? std::move(maker) : RecordPageMaker(MakeCatalogRecordPage);
}

void CDetailsView::RegisterRecordOpener(std::type_index kind, RecordOpener opener)
{
    // An empty opener removes the class, so OpenShownRecord then gives null for it.
    if (opener)
        Openers().insert(kind, std::move(opener));
    else
        Openers().remove(kind);
}

void CDetailsView::SetUrlOpener(UrlOpener opener)
{
    UrlOpenerHook() = std::move(opener);
}

bool CDetailsView::OpenUrl(const QUrl& url)
{
    if (const UrlOpener& hook = UrlOpenerHook())
        return hook(url);
    return QDesktopServices::openUrl(url);
}

// ------------------------------------------------------------------- links

bool CDetailsView::OnBeforeNavigate(const QUrl& url)
{
    const QString address = AddressOf(url);
    // The prefixes are tested in order, and the first match wins.
    if (address.startsWith(kBuildDetailsScheme, Qt::CaseInsensitive)) {
        OpenBuiltPage();
        return true;
    }
    if (address.startsWith(kNoteStatusScheme, Qt::CaseInsensitive)) {
        // Leading decimal digits; anything else reads as 0.
        const QString rest = address.mid(kNoteStatusScheme.size());
        qsizetype digits = 0;
        while (digits < rest.size() && rest.at(digits).isDigit())
            ++digits;
        bool ok = false;
        const qint32 noteId = rest.left(digits).toInt(&ok);
        if (ok && noteId != 0)
            emit noteLinkActivated(noteId);
        return true;
    }
    if (address.startsWith(kAttachmentScheme, Qt::CaseInsensitive)) {
        OpenAttachment(address.mid(kAttachmentScheme.size()));
        return true;
    }
    // Web and mail addresses go to the user's own programs; any other
    // scheme (file:, a script) is not followed.
    if (IsWebAddress(url))
        OpenUrl(url);
    // Web addresses also answer false, even though they were handed to the desktop.
    return false;
}

void CDetailsView::OpenBuiltPage()
{
    if (!HasRecord())
        return;
    // A fresh set, so ReloadImages never touches the list's own set.
    std::unique_ptr<CDisplayRecord> pRecord = OpenShownRecord();
    if (!pRecord)
        return;
    const QString path = ReportFailures(DaoReport::Own, QString(), [&] {
        pRecord->ReloadImages();
        QString html;
        const std::unique_ptr<CRecordPage> page = m_makePage(*pRecord, m_look);
        // WriteHtmlFile returns the written file's path; an empty path means nothing is opened.
        return page ? page->WriteHtmlFile(html) : QString();
    });
    if (path.isEmpty())
        return;
    CWaitCursor wait;
    OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void CDetailsView::OpenAttachment(const QString& encodedPath)
{
    CWaitCursor wait;
    // Undoes the percent escapes that AddressOf kept.
    const QString path = QUrl::fromPercentEncoding(encodedPath.toUtf8());
    if (path.isEmpty())
        return;
    if (IsExecutableFile(path)) {
        // Opening it would run it: the user gets the path and decides.
        AfxMessageBox(QDir::toNativeSeparators(path), MB_OK | MB_ICONINFORMATION);
        return;
    }
    OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool CDetailsView::IsExecutableFile(const QString& path)
{
    return weblinks::IsExecutableFile(path);
}

QString CDetailsView::StatusTextFor(const QString& address)
{
    // about:blank shows nothing; attachment links show their decoded path; any other address is
    // shown as it is.
    if (address.contains(QLatin1String("about:blank"), Qt::CaseInsensitive))
        return {};
    if (address.contains(kAttachmentScheme, Qt::CaseInsensitive))
        return QUrl::fromPercentEncoding(address.mid(kAttachmentScheme.size()).toUtf8());
    return address;
}

// ---------------------------------------------------------------- commands

QString CDetailsView::GetSelectedText()
{
    WritePendingPage();
    QString text = textCursor().selectedText();
    // selectedText separates paragraphs and lines with Unicode separators; callers get plain
    // newlines instead.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void CDetailsView::OnEditCopy()
{
    WritePendingPage();
    copy();
}

void CDetailsView::OnEditSelectAll()
{
    WritePendingPage();
    selectAll();
}

QMenu* CDetailsView::CreateContextMenu()
{
    WritePendingPage();
    auto* pMenu = new QMenu(this);
    // Each action carries its command id in its data, for the switch in contextMenuEvent.
    const auto add = [&](const char* text, int id, const char* icon, bool enabled) {
        QAction* pAction = pMenu->addAction(ThemeIcon(icon), QString::fromUtf8(text));
        pAction->setData(id);
        pAction->setEnabled(enabled);
    };
    // Add an Attachment is offered only when a chooser was given at construction.
    add("Add an Attachment...", cmd::ID_ADD_ATTACHMENT, "mail-attachment", HasRecord() && m_chooseAttachment);
    pMenu->addSeparator();
    add("Copy to Clipboard", cmd::ID_EDIT_COPY, "edit-copy", HasRecord() && textCursor().hasSelection());
    add("Select All", cmd::ID_EDIT_SELECT_ALL, "edit-select-all", HasRecord());
    pMenu->addSeparator();
    add("&Print", cmd::ID_FILE_PRINT, "document-print", HasRecord());
    add("Print Preview", cmd::ID_FILE_PRINT_PREVIEW, "document-print-preview", HasRecord());
    return pMenu;
}

void CDetailsView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is deleted when exec returns, so none pile up as children of the view.
    std::unique_ptr<QMenu> pMenu(CreateContextMenu());
    QAction* pChosen = pMenu->exec(event->globalPos());
    if (!pChosen)
        return;
    switch (pChosen->data().toInt()) {
    case cmd::ID_ADD_ATTACHMENT:
        OnAddAttachment();
        break;
    case cmd::ID_EDIT_COPY:
        OnEditCopy();
        break;
    case cmd::ID_EDIT_SELECT_ALL:
        OnEditSelectAll();
        break;
    case cmd::ID_FILE_PRINT:
        OnFilePrint();
        break;
    case cmd::ID_FILE_PRINT_PREVIEW:
        OnFilePrintPreview();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ dropped files

namespace {

// Keeps only local files whose path is not empty.
QStringList LocalFiles(const QMimeData* pData)
{
    QStringList paths;
    if (!pData || !pData->hasUrls())
        return paths;
    for (const QUrl& url : pData->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

void CDetailsView::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag is accepted only when a drop would add something.
    if (HasRecord() && !LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CDetailsView::dragMoveEvent(QDragMoveEvent* event)
{
    if (HasRecord() && !LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CDetailsView::dropEvent(QDropEvent* event)
{
    // OnDropFiles filters the urls again, so a drop without local files is ignored.
    if (OnDropFiles(event->mimeData() ? event->mimeData()->urls() : QList<QUrl>()))
        event->acceptProposedAction();
    else
        event->ignore();
}

qint32 CDetailsView::ShownAttachmentType() const
{
    // A note's attachments are of type 0 (its page lists those), whatever
    // list shows it; other records take the kind of the list they were
    // picked in.
    if (m_shownKind == std::type_index(typeid(CCollectionItemsSet)))
        return CAttachmentsSet::kNoteType;
    // Another record takes the kind of the list view; the answer is 0 when there is no list view.
    if (auto* pDoc = dynamic_cast<CCollectDoc*>(GetDocument())) {
        if (CMDListView* pList = pDoc->GetListView())
            return pList->GetListKind();
    }
    return 0;
}

bool CDetailsView::OnDropFiles(const QList<QUrl>& urls)
{
    // The urls are wrapped in mime data so the same LocalFiles filter can be reused.
    QMimeData data;
    data.setUrls(urls);
    const QStringList paths = LocalFiles(&data);
    if (!HasRecord() || paths.isEmpty())
        return false;
    CWaitCursor wait;
    const bool added =
        theApp().Context().DataServices().AddDroppedAttachments(paths, m_nShownId, ShownAttachmentType());
    // The page is redrawn whether or not any attachment was added.
    RedrawRecord();
    return added;
}

bool CDetailsView::OnAddAttachment()
{
    const AttachmentChooser& choose = m_chooseAttachment;
    if (!HasRecord() || !choose)
        return false;
    // A record of a variety (a variety or value row) gives the attachment to
    // its variety, any other record keeps it.
    qint32 parentId = m_nShownId;
    if (const std::unique_ptr<CDisplayRecord> pRecord = OpenShownRecord()) {
        // A non-zero variety id replaces the record's own id as the parent.
        if (const qint32 varietyId = pRecord->GetVarietyID())
            parentId = varietyId;
    }
    // The chooser gets the top-level window as its parent; a null result means nothing was chosen.
    const std::unique_ptr<CAttachmentsSet> pChosen = choose(window());
    if (!pChosen)
        return false;
    CWaitCursor wait;
    // The answer is false when any step of the insert fails.
    const bool added = ReportFailures(DaoReport::Own, false, [&] {
        CAttachmentsSet attachment(theApp().File().GetDatabase());
        attachment.Open();
        attachment.AddNew();
        attachment.CopyFrom(*pChosen);
        attachment.m_ParentItemID = parentId;
        // The same attachment type is used as for dropped files.
        attachment.m_AttachmentType = ShownAttachmentType();
        attachment.Update();
        attachment.Close();
        return true;
    });
    RedrawRecord();
    return added;
}
