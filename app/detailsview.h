// The lower-left pane: the page of the record selected in the active list.
// The record's page (display/recordpage.h), in the view's look, hands it
// back through ShowHtml; the view only shows it, follows the program's own links and offers copy and
// select-all. It keeps no pointer to a record set: the list that owns the
// sets may replace them at any time, so the view remembers which record it
// shows (its kind and id) and opens a set of its own when it must write the
// page again.
#pragma once

#include "app/detailsview_values.h"
#include "catalog/catalogpages.h"
#include "data/records/displayrecord.h"
#include "data/session/view.h"
#include "display/printing.h"
#include "display/recordpage.h"
#include "display/recordprinter.h"

#include <QList>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <typeindex>

class CAttachmentsSet;
class CNotePage;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QMenu;

class CDetailsView : public QTextBrowser, public CView, public IHtmlView, public IPrintView
{
    Q_OBJECT
public:
    // Opens a record of one kind by its id; null when it cannot be read.
    using RecordOpener = std::function<std::unique_ptr<CDisplayRecord>(qint32 id)>;
    // Hands an address to the desktop; false when nothing took it.
    using UrlOpener = std::function<bool(const QUrl& url)>;

    // Add an Attachment asks chooseAttachment for the attachment (none: not
    // offered).
    using AttachmentChooser = std::function<std::unique_ptr<CAttachmentsSet>(QWidget* parent)>;
    // The collection file the program has open, which a PDF is never printed into.
    using OpenCollectionSource = std::function<QString()>;
    explicit CDetailsView(AttachmentChooser chooseAttachment = {}, OpenCollectionSource openCollection = {},
                          QWidget* parent = nullptr);
    ~CDetailsView() override;

    // ---- IHtmlView
    void ShowHtml(const QString& html) override;

    // ---- CView: kHintShowRecord (a record set positioned on the record) shows that
    // record's page, kHintClear clears, kHintRedrawDetails writes the shown record's page again;
    // the hints of a change to the file (notes, types, values, the trash emptied) read the shown
    // record again, and a record that is gone is cleared here and in the other panes.
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override;

    // Which record is shown: its set's class and its id; id -1 when none.
    bool HasRecord() const { return m_nShownId >= 0; }
    qint32 GetShownId() const { return m_nShownId; }
    // A fresh set of the shown record's kind opened on it; null when nothing
    // is shown, the kind has no opener or the record is gone.
    std::unique_ptr<CDisplayRecord> OpenShownRecord() const;

    // The record kinds the view can open again by id. The notes set is known
    // from the start; the other record sets register theirs.
    static void RegisterRecordOpener(std::type_index kind, RecordOpener opener);
    template <class TSet> static void RegisterRecordOpener(RecordOpener opener)
    {
        RegisterRecordOpener(std::type_index(typeid(TSet)), std::move(opener));
    }
    // Who makes the page of the record shown (MakeCatalogRecordPage unless
    // set; an empty function restores it), and the look its pages are made
    // in.
    void SetRecordPageMaker(RecordPageMaker maker);
    void SetPageLook(const PageLook& look) { m_look = look; }
    const PageLook& GetPageLook() const { return m_look; }

    // Replaces QDesktopServices::openUrl (tests record the calls); an empty
    // function restores it.
    static void SetUrlOpener(UrlOpener opener);

    // ---- links
    // The view's handling of a link; answers true when the link was one of
    // the program's own (the browser does not follow it).
    bool OnBeforeNavigate(const QUrl& url);
    // The status bar's text for a hovered address.
    static QString StatusTextFor(const QString& address);
    // Whether a file must not be handed to the desktop: opening it would run it.
    static bool IsExecutableFile(const QString& path);
    // The last page handed over, as given; a write still asked for is made first.
    const QString& GetPageText();
    // The page's text as shown; a write still asked for is made first.
    QString toPlainText();
    // How many pages the view has written since it was made.
    int GetPageWrites() const { return m_nPageWrites; }
    // Writes the page asked for in this turn of the event loop, if any; the
    // view posts this itself ahead of the paint.
    void WritePendingPage();

    // ---- commands: each on the page written
    QString GetSelectedText();
    void OnEditCopy();
    void OnEditSelectAll();
    // The context menu as it would be shown now (caller owns it): Add an
    // Attachment, Copy, Select All, Print and Print Preview.
    QMenu* CreateContextMenu();
    // Files dropped on the page become attachments of the shown record;
    // false (nothing added) when no record is shown or no file is local.
    bool OnDropFiles(const QList<QUrl>& urls);
    // Add an Attachment: the attachment the shell's dialog describes joins
    // the shown record (its variety, for a record of a variety); false when
    // nothing was added.
    bool OnAddAttachment();

    // ---- printing (detailsview_print.cpp): the shown record's own page;
    // an empty page when nothing is shown
    void OnFilePrint();
    void OnFilePrintPreview();
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

signals:
    // A "notestatuslink:" link with a note id other than 0 was followed: the
    // main window goes to that note.
    void noteLinkActivated(qint32 noteId);
    // The text the main window shows in its status bar.
    void statusTextChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowRecord(CDisplayRecord* pRecord);
    // The record's page handed to the view.
    void ShowPageOf(CDisplayRecord& record);
    void ClearRecord();
    // Both ask for one write at the end of the event turn: however many
    // hints one change sends, the page is written once. ReadRecordAgain reads
    // the record from the file (a list's set may still hold the row as it
    // was), RedrawRecord may take the list's set that stands on it.
    void RedrawRecord();
    void ReadRecordAgain();
    void AskForWrite(bool fromFile);
    // A note's page gets the prices of its variety read off the window's
    // thread: the ones read for it, or none until they come (the page is
    // written again then).
    void GivePrices(CNotePage& page, CDisplayRecord& note);
    void OnPricesRead(quint64 ticket, CValuePricesReader::Outcome outcome,
                      const CValuePricesReader::Prices& prices);
    // The prices read so far belong to a row as it was: the next page reads them again.
    void ForgetPrices();
    void OpenBuiltPage();
    void OpenAttachment(const QString& encodedPath);
    // The attachment type of what is added to the shown record.
    qint32 ShownAttachmentType() const;
    static bool OpenUrl(const QUrl& url);

    AttachmentChooser m_chooseAttachment;
    OpenCollectionSource m_openCollection;
    RecordPageMaker m_makePage = MakeCatalogRecordPage;
    PageLook m_look;
    // The shown record, opened for the print job that runs.
    std::unique_ptr<CDisplayRecord> m_pPrintRecord;
    // Its printer; goes before the record.
    std::unique_ptr<CRecordPrinter> m_pRecordPrinter;
    qint32 m_nShownId = -1;
    // The record set the page was written from (compared only, never read).
    const CDisplayRecord* m_pShownRecord = nullptr;
    std::type_index m_shownKind = std::type_index(typeid(void));
    // The last page handed over; kept so the view shows the same text after
    // the document was replaced (and for the tests).
    QString m_strPage;
    int m_nPageWrites = 0;
    // The record the page was written of, kind and id (ids of two kinds
    // meet: a note and a dealer may both be 1); -1 for none.
    qint32 m_nPageId = -1;
    std::type_index m_pageKind = std::type_index(typeid(void));
    // A write asked for and not yet made; whether it must read the file.
    bool m_bWritePending = false;
    bool m_bReadFromFile = false;
    // The shown note's prices: the statement that reads them, whether they
    // are asked for or known, and their block of the page.
    struct ShownPrices
    {
        qint32 varietyId = 0;
        QString sql;
        QList<QVariant> values;
        bool asked = false;
        bool known = false;
        QString block;
    };
    ShownPrices m_prices;
    quint64 m_nPricesTicket = 0;
    std::unique_ptr<CValuePricesReader> m_pPricesReader;
};
