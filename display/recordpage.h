// A record set as an HTML page: the details page under the lists, the page
// file the browser commands open, the picture strip of the list export. The
// record sets only read and write their rows; what their pages look like
// lives here, one page per kind of record over the set it shows. The look
// (cell metrics, fonts, colours) comes from whoever asks for the page.
#pragma once

#include "data/records/displayrecord.h"
#include "data/session/printfont.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class CAppSettings;
class CDaoDatabase;
class CNoteChildRows;
class CPicturePathCache;
struct MoneySettings;

namespace pagefile {
class CPageRun;
}

// The look every record page shares: the metrics of its tables, the
// caption and value fonts and their text and background colours.
struct PageLook
{
    // The program's own look; the caption background follows the desktop
    // theme (the classic grey without a GUI application).
    PageLook();

    int cellSpacing = 0;
    int cellPadding = 10;
    int border = 5;
    LogFont captionFont;
    LogFont valueFont;
    QColor captionText;
    QColor captionBack;
    QColor valueText;
    QColor valueBack;

    // The standard table start of the record pages, the metrics scaled
    // (cellpadding 2, cellspacing 0, border 1 by default).
    QString TableStartHtml() const;
    static int ScaleTableMetric(int metric) { return static_cast<int>(metric * 0.209973); }
};

// The fixed markup of a look's cells, made once from the look: the font
// runs around every caption and value and the starts of their cells. A page
// makes it when it is made; what it holds is what the look's builders
// would write each time.
struct PageMarkup
{
    explicit PageMarkup(const PageLook& look);

    // A font run is open + text + close.
    QString captionOpen;
    QString captionClose;
    QString valueOpen;
    QString valueClose;
    // The caption and value cells' starts of a pair: [0] half of a two-pair
    // row (20 % / 30 %), [1] a row of its own (25 % / 75 %).
    QString captionCell[2];
    QString valueCell[2];
    // The look's TableStartHtml.
    QString tableStart;
    // The look's caption and value backgrounds, as HTML colours.
    QString captionBack;
    QString valueBack;
};

// An attachment as a page lists it.
struct AttachmentText
{
    QString description;
    QString path;
    QString notes;
};

// What a page written beside the window takes from the window: values read
// on the window's thread before the worker starts (CRecordPage::
// TakeBesideValues), and parts made there for the worker alone. The page
// then reads its row and the row's own connection and nothing else.
struct BesideValues
{
    BesideValues();
    ~BesideValues();
    BesideValues(const BesideValues&) = delete;
    BesideValues& operator=(const BesideValues&) = delete;

    // What the notebook's amounts are shown with.
    std::unique_ptr<MoneySettings> money;
    // A copy of the window's picture folders and a cache of its own: where
    // the row finds its pictures.
    std::unique_ptr<CAppSettings> pictureSettings;
    std::unique_ptr<CPicturePathCache> picturePaths;
    // The child rows of a run of note pages, read a chunk of notes at a
    // time by the run (null for other pages): a note page reads its own
    // attachments and notebook only when its note is not held there.
    std::unique_ptr<CNoteChildRows> noteChildRows;
    // The names of the sets the run's note pages named, each read once on
    // the row's connection (null for other pages).
    std::unique_ptr<QHash<qint32, QString>> setNames;
};

// Where a record's details page goes: the details view implements it.
class IHtmlView
{
public:
    virtual ~IHtmlView() = default;
    virtual void ShowHtml(const QString& html) = 0;
};

class CRecordPage
{
public:
    // The record must outlive the page; its current row is shown.
    CRecordPage(CDisplayRecord& record, const PageLook& look);
    virtual ~CRecordPage();
    CRecordPage(const CRecordPage&) = delete;
    CRecordPage& operator=(const CRecordPage&) = delete;

    CDisplayRecord& Record() const { return m_record; }
    const PageLook& Look() const { return m_look; }
    const PageMarkup& Markup() const { return m_markup; }

    // ---- the pages of a kind of record (none for the base)
    // Builds the record's details page and hands it to the view.
    virtual void GetHtmlPage(IHtmlView* pView) {}
    // Writes the record's page to a file (html receives the page); answers
    // the file's path, empty when nothing was written.
    virtual QString WriteHtmlFile(QString& html) { return {}; }
    // Strip of links to the record's loaded pictures: picture width in
    // pixels, an unused argument, the highest picture number to include,
    // and whether links carry file names only (a zipped export).
    virtual QString GetImagesHtml(int width, int unused, int maxPicture, bool bFileNamesOnly) { return {}; }

    // The table of a record's attachments inside its page; bFound becomes
    // true when it lists any.
    QString GetAttachmentsTable(const QString& title, const QString& headerColor, bool& bFound,
                                qint32 attachmentType, qint32 parentId, bool bLink);
    // The same table of attachments read beforehand, in their order.
    QString GetAttachmentsTable(const QString& title, const QString& headerColor, bool& bFound,
                                const QList<AttachmentText>& attachments, bool bLink);
    // A whole page listing a record's attachments.
    QString GetAttachmentsPage(bool& bFound, qint32 attachmentType, qint32 parentId);

    // ---- pages written beside the window
    // Fills what pages of this kind take from the window (on the window's
    // thread; a page of the list's own set answers for its rows' pages).
    virtual void TakeBesideValues(BesideValues& values) {}
    // From now on the page reads its row and the row's own connection alone,
    // with values taken on the window (they outlive the page), and a
    // failure is thrown to the caller instead of reported.
    virtual void UseBesideValues(const BesideValues& values) { m_pBeside = &values; }
    // From now on WriteHtmlFile saves its file through the run (which
    // outlives the page) with the other pages of one command.
    void SaveThrough(pagefile::CPageRun& run) { m_pRun = &run; }

    // ---- builders (every record page is made of these, so all share one
    // look); texts are plain and escaped here
    void AddValueRow(QString& page, const QString& caption, const QString& value, bool bOwnRow);
    void AddEmailRow(QString& page, const QString& caption, const QString& address, bool bOwnRow);
    void AddLinkRow(QString& page, const QString& caption, const QString& address, bool bOwnRow);
    QString AddValuePair(int& nPairs, const QString& caption, const QString& value);
    void AddValueCells(QString& page, const QString& caption, const QString& value);
    void AddSectionHeader(const QString& bgColor, QString& page, const QString& title, bool bLink);
    void AddTitledBlock(QString& page, const QString& title, const QString& text);
    void AddLinkCell(QString& page, const QString& caption, const QString& address);
    void AddStatusLink(QString& page, const QString& title, qint32 number, bool bLink);
    void AddAttachmentCell(QString& page, const QString& description, const QString& path,
                           const QString& notes, bool bLink);
    void AddAttachmentCells(QString& page, const QString& description, const QString& path,
                            const QString& notes, bool bLink);
    QString GetTableStartHtml() const { return m_markup.tableStart; }

protected:
    // The database the record reads; its attachments come from there.
    CDaoDatabase* Database() const;
    // The values of a page written beside the window; null on the window.
    const BesideValues* Beside() const { return m_pBeside; }
    // Runs one of the page's reads: on the window a failure is reported and
    // answered false (the page goes on without that part); beside the
    // window it is thrown on.
    bool GuardedRead(const std::function<void()>& read) const;
    // Writes a page file: through the run when one is given, else whole on
    // its own. False when it could not be written.
    bool SavePageFile(const QString& path, const QString& page) const;
    // The folder of the run the page saves through (made when the run
    // began, without a trailing slash); empty without a run.
    QString RunFolder() const;
    // Builds the page and writes it to path (its folder made when missing);
    // answers path with the page in html, or empty when nothing was
    // written. On the window a failure in build is reported; beside the
    // window it is thrown to the caller.
    QString WritePageTo(const QString& path, const std::function<QString()>& build, QString& html);

private:
    CDisplayRecord& m_record;
    const PageLook m_look;
    const PageMarkup m_markup;
    const BesideValues* m_pBeside = nullptr;
    pagefile::CPageRun* m_pRun = nullptr;
};

// The page of a record set: the notes', the reference lists', a saved
// query's, or one that shows and writes nothing for a set without a page of
// its own.
std::unique_ptr<CRecordPage> MakeRecordPage(CDisplayRecord& record, const PageLook& look);

// Makes the page of a record; what shows or writes pages takes one so a
// caller may show its own kinds of record (the catalogue's).
using RecordPageMaker = std::function<std::unique_ptr<CRecordPage>(CDisplayRecord&, const PageLook&)>;

// The markup under the builders, over HTML that is already safe: for the few
// places that put one built fragment inside another (a status link inside a
// value pair).
namespace recordhtml {

// The text wrapped in the look's caption (value) font and colour.
QString CaptionRun(const PageLook& look, const QString& html);
QString ValueRun(const PageLook& look, const QString& html);
// The same, appended to page.
void AppendCaptionRun(const PageMarkup& markup, QString& page, const QString& html);
void AppendValueRun(const PageMarkup& markup, QString& page, const QString& html);
QString ValueRun(const PageMarkup& markup, const QString& html);

// One caption/value pair as a row of its own (25 % / 75 %) or as half of a
// two-pair row (20 % / 30 %).
void AppendValueRow(const PageLook& look, QString& page, const QString& captionHtml, const QString& valueHtml,
                    bool bOwnRow);
void AppendValueRow(const PageMarkup& markup, QString& page, const QString& captionHtml,
                    const QString& valueHtml, bool bOwnRow);

// The same with a link as the value; its own row opens without a line break.
void AppendLinkRow(const PageLook& look, QString& page, const QString& captionHtml, const QString& linkHtml,
                   bool bOwnRow);
void AppendLinkRow(const PageMarkup& markup, QString& page, const QString& captionHtml,
                   const QString& linkHtml, bool bOwnRow);

// A pair of a striped two-pair table; nothing (and nPairs unchanged) for an
// empty value.
QString ValuePair(const PageLook& look, int& nPairs, const QString& captionHtml, const QString& valueHtml);
QString ValuePair(const PageMarkup& markup, int& nPairs, const QString& captionHtml,
                  const QString& valueHtml);

// The value run of a link titled title to number (through "notestatuslink:"
// when bLink is set).
QString StatusLink(const PageLook& look, const QString& title, qint32 number, bool bLink);
QString StatusLink(const PageMarkup& markup, const QString& title, qint32 number, bool bLink);

} // namespace recordhtml
