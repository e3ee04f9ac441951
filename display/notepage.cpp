// The note's HTML pages: the details page under the notes list, the page
// file the browser commands open, the picture strips of the list export and
// the one-link search pages of the report data. All of them are built from
// the record builders, so every text from the database reaches the page
// escaped and every link target encoded.
#include "display/notepage.h"

#include "data/context/appcontext.h"
#include "data/context/referencelists.h"
#include "data/pictures/picturefoldercopy.h"
#include "data/pictures/picturepathcache.h"
#include "data/records/collectionitemsset.h"
#include "data/records/shownvalues.h"
#include "data/session/appinterfaces.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/referencetables.h"
#include "data/session/runstate.h"
#include "data/statements/childrowstatements.h"
#include "data/statements/referencestatements.h"
#include "data/values/formatting.h"
#include "data/values/money.h"
#include "data/values/webaddresses.h"
#include "display/notechildrows.h"
#include "display/recordhtml.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"
#include "platform/values/olevariant.h"
#include "res/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <new>
#include <vector>

using recordhtml::Escape;
using recordhtml::LinkTarget;

namespace notepage {

// The answer ends in a slash, so callers append a file name to it directly.
QString PageFolder()
{
    return GetDocumentsFolder() + QStringLiteral("/Marrowdale/HTML/");
}

QString PageFileName(qint32 noteId)
{
    // For example, note 42 gets "Coin_42.htm".
    return QStringLiteral("Coin_") + QString::number(noteId) + QStringLiteral(".htm");
}

} // namespace notepage

using namespace notepage;
using shownvalues::IsAmountPresent;
using shownvalues::IsDatePresent;

namespace {

// The borderless, full-width table the caption and value pairs go into, on both the details page
// and the page file; ClosingSections closes it.
constexpr const char* kFieldTableStart =
    "<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n";
constexpr const char* kHeadingFont =
    "<font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" color=\"#000000\"><b>";

// The heading row of the purchasing and selling tables.
QString InfoTableStart(const char* anchor, const QString& tableStart, const char* title)
{
    // The anchor is what GetInfoLinksHtml's "#PurchasingInfo" and "#SellingInfo" links jump to.
    // The table is left open for the caller's rows and closing tag.
    return QStringLiteral("<a name=\"%1\"></a>").arg(QLatin1String(anchor)) + tableStart +
           QStringLiteral("<tr><td colspan=\"2\" align=\"center\" bgcolor=\"#CCCCFF\" width=\"100%\">") +
           QLatin1String(kHeadingFont) + QLatin1String(title) + QStringLiteral("</b></font></td></tr>");
}

QString PictureLink(const QString& path, const QString& alt, const QString& tail)
{
    // The same target is both the link and the image source. tail is a format whose %1 takes the
    // alt text, so each caller picks its own attributes, such as width or TARGET.
    const QString target = LinkTarget(path);
    return QStringLiteral("<a href=\"") + target + QStringLiteral("\"><img border=\"0\" src=\"") + target +
           QStringLiteral("\"") + tail.arg(alt) + QStringLiteral("></a>");
}

// A value of a link address: the built address, escaped for the attribute.
QString Href(const QByteArray& address)
{
    // The web addresses are built as Latin-1 bytes and become link text only through LinkTarget.
    return LinkTarget(QString::fromLatin1(address));
}

} // namespace

// ---- page sections

QString CNotePage::GetPurchasingInfoHtml(bool& bFound)
{
    // bFound is only ever set to true here, so the caller starts it false. The table is built even
    // when no row is added, and the caller decides from bFound whether to show it.
    QString table = InfoTableStart("PurchasingInfo", GetTableStartHtml(), "Purchasing Info");
    if (IsDatePresent(m_note.m_Date_Purchased)) {
        AddValueRow(table, QStringLiteral("Date Purchased"), shownvalues::DateText(m_note.m_Date_Purchased),
                    true);
        bFound = true;
    }
    if (!m_note.m_Dealer.isEmpty()) {
        AddValueRow(table, QStringLiteral("Dealer"), m_note.m_Dealer, true);
        bFound = true;
    }
    if (IsAmountPresent(m_note.m_Amount_Paid)) {
        AddValueRow(table, QStringLiteral("Cost"), Money(m_note.m_Amount_Paid).Shown(Money::NullAsDashes),
                    true);
        bFound = true;
    }
    table += QLatin1String("</TABLE>\r\n");
    return table;
}

QString CNotePage::GetSellingInfoHtml(bool& bFound)
{
    QString table = InfoTableStart("SellingInfo", GetTableStartHtml(), "Selling Info");
    if (IsDatePresent(m_note.m_Date_Sold)) {
        AddValueRow(table, QStringLiteral("Date Sold"), shownvalues::DateText(m_note.m_Date_Sold), true);
        bFound = true;
    }
    if (!m_note.m_Sold_To.isEmpty()) {
        AddValueRow(table, QStringLiteral("Sold To"), m_note.m_Sold_To, true);
        bFound = true;
    }
    if (IsAmountPresent(m_note.m_Sold_For)) {
        AddValueRow(table, QStringLiteral("Sold For"), Money(m_note.m_Sold_For).Shown(Money::NullAsDashes),
                    true);
        bFound = true;
        // Profit rows appear only under a present selling price, and only when the record's profit
        // is valid.
        if (m_note.m_Profit.GetStatus() == COleCurrency::valid) {
            AddValueRow(table, QStringLiteral("Profit"), Money(m_note.m_Profit).Shown(Money::NullAsDashes),
                        true);
            // Showing a page never changes the record: the profit the
            // percentage comes with is a local.
            COleCurrency profit = m_note.m_Profit;
            QString percentage;
            // Money::Profit is handed the local copy, so the record's m_Profit stays as read.
            Money::Profit(Money(m_note.m_Amount_Paid), Money(m_note.m_Sold_For), profit, percentage);
            AddValueRow(table, QStringLiteral("Profit %"), percentage, true);
        }
    }
    table += QLatin1String("</TABLE>\r\n");
    return table;
}

QString CNotePage::GetNotebookRowHtml(const COleDateTime& itemDate, const QString& description,
                                      const QString& type, const COleCurrency& cost)
{
    const PageMarkup& markup = Markup();
    QString row = QStringLiteral("<tr>\r\n");
    row += QLatin1String("<td bgcolor=\"") + markup.valueBack + QLatin1String("\">");
    // An invalid or null date leaves the cell empty rather than showing a placeholder.
    const QString date =
        itemDate.GetStatus() == COleDateTime::valid ? itemDate.Format(VAR_DATEVALUEONLY) : QString();
    recordhtml::AppendValueRun(markup, row, Escape(date));
    row += QLatin1String("</td>\r\n<td>");
    recordhtml::AppendValueRun(markup, row, Escape(description));
    row += QLatin1String("</td>\r\n<td>");
    recordhtml::AppendValueRun(markup, row, Escape(type));
    row += QLatin1String("</td>\r\n<td>");
    // Beside the window, the money settings copied into BesideValues are used, not the window's
    // settings.
    recordhtml::AppendValueRun(
        markup, row,
        Escape(Money(cost).ShownConverted(Beside() ? *Beside()->money
                                                   : m_note.Context().Settings().GetMoneySettings(),
                                          Money::NullAsDashes)));
    row += QLatin1String("</td>\r\n</tr>\r\n");
    return row;
}

QString CNotePage::GetNotebookHtml(bool& bFound)
{
    QString table = QStringLiteral("<a name=\"PurchasingInfo\"></a>") + GetTableStartHtml();
    table += QStringLiteral("<tr><td colspan=\"4\" align=\"center\" bgcolor=\"#CCCCFF\" width=\"100%\">") +
             QLatin1String(kHeadingFont) + QStringLiteral("Item Notebook</b></font></td></tr>");
    table += QStringLiteral("<tr>") + QLatin1String(kHeadingFont) +
             QStringLiteral("<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"15%\">Date</td>"
                            "<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"50%\">Description</td>"
                            "<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"20%\">Type</td>"
                            "<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"15%\">Cost</td>"
                            "</b></font></tr>");
    // With held rows no statement runs: bFound follows whether the held notebook has any items.
    if (const CNoteChildRows::Rows* held = HeldChildRows()) {
        // Read with the other notes of the run's chunk.
        bFound = !held->notebook.isEmpty();
        for (const CNoteChildRows::NotebookItem& item : held->notebook)
            table += GetNotebookRowHtml(item.date, item.description, item.type, item.cost);
        table += QLatin1String("</TABLE>\r\n");
        return table;
    }
    // The page goes on without its notebook after a reported failure.
    const bool bRead = GuardedRead([&] {
        CDaoRecordset items(Database());
        // A forward-only statement with the note's id as its one value.
        items.OpenWithValues(dbOpenForwardOnly, childrowstatements::NotebookItemsOfSql(), {m_note.m_ID});
        if (!items.IsEOF())
            bFound = true;
        for (; !items.IsEOF(); items.MoveNext()) {
            table += GetNotebookRowHtml(COleDateTime(items.GetFieldValue(QStringLiteral("ItemDate"))),
                                        recordhtml::FieldText(items, "Description"),
                                        recordhtml::FieldText(items, "Type"),
                                        COleCurrency(items.GetFieldValue(QStringLiteral("Cost"))));
        }
        items.Close();
    });
    // Rows appended before the failure are dropped along with the whole table, and bFound is
    // cleared so ClosingSections leaves the notebook out.
    if (!bRead) {
        bFound = false;
        return QString();
    }
    table += QLatin1String("</TABLE>\r\n");
    return table;
}

const CNoteChildRows::Rows* CNotePage::HeldChildRows() const
{
    // Null when the page is not beside the window, when no child rows were taken, or when the note
    // lies outside the held chunk. In each of these cases callers read the rows themselves.
    return Beside() && Beside()->noteChildRows ? Beside()->noteChildRows->Of(m_note.m_ID) : nullptr;
}

QString CNotePage::GetImagesHtml(int width, int unused, int maxPicture, bool bFileNamesOnly)
{
    const auto shown = [bFileNamesOnly](const QString& path) {
        // With bFileNamesOnly, each link and image source is reduced to the picture's file name.
        return bFileNamesOnly ? QFileInfo(path).fileName() : path;
    };
    // A note without pictures gets a single 50-pixel-wide link to the no-image picture.
    if (m_note.GetImageCount() == 0) {
        bool found = false;
        const QString path = shown(m_note.GetNoImageName(found, QString(), false));
        return PictureLink(path, QString(), QStringLiteral(" TARGET=\"_new\" alt=\"%1\" width=\"50\""));
    }
    QString strip;
    for (int n = 1; n <= CDisplayRecord::kImageSlots; ++n) {
        // Slot 1 shows whenever it holds a picture; other slots only up to maxPicture. For
        // example, with slots 1 and 3 filled and maxPicture 2, only slot 1 shows; with maxPicture
        // 0, slot 1 still does.
        if (!m_note.GetImage(n) || (n != 1 && n > maxPicture))
            continue;
        strip += PictureLink(shown(m_note.GetImagePath(n)), QStringLiteral("Image ") + QString::number(n),
                             QStringLiteral(" TARGET=\"_new\" alt=\"%1\" width=\"") + QString::number(width) +
                                 QStringLiteral("\""));
    }
    return strip;
}

QString CNotePage::GetPictureStripHtml()
{
    // Unlike GetImagesHtml, every filled slot shows, each a quarter of the width and without
    // TARGET.
    const QString tail = QStringLiteral(" alt=\"%1\" width=\"25%\"");
    if (m_note.GetImageCount() == 0) {
        bool found = false;
        return PictureLink(m_note.GetNoImageName(found, QString(), false), QString(), tail);
    }
    QString strip;
    for (int n = 1; n <= CDisplayRecord::kImageSlots; ++n) {
        if (m_note.GetImage(n))
            strip += PictureLink(m_note.GetImagePath(n), QStringLiteral("Image ") + QString::number(n), tail);
    }
    return strip;
}

QString CNotePage::GetMarketplaceLinksHtml()
{
    const QString words = m_note.GetSearchText(true);
    const QString category = m_note.GetSearchCategory();
    const QString cell = QStringLiteral("<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"50%\">");
    QString html = QStringLiteral("<p><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"3\" "
                                  "color=\"#000000\"><table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" "
                                  "width=\"100%\" bordercolor=\"#999999\" bgcolor=\"#CCCCFF\"><tr>");
    // Two half-width cells in one row: a search of current listings, then one of completed
    // auctions for the same words and category.
    html += cell + QStringLiteral("<a href=\"") + Href(weblinks::ListingSearchAddress(words, category)) +
            QStringLiteral("\" target=\"_blank\">Search eBay(tm) for this variety</a></td>");
    html += cell + QStringLiteral("<a href=\"") +
            Href(weblinks::AuctionSearchAddress(category, words, true)) +
            QStringLiteral("\" target=\"_blank\">Search Completed eBay(tm) items for this variety</a></td>");
    html += QLatin1String("</tr></table></font></p>");
    return html;
}

QString CNotePage::GetEbaySearchHtml()
{
    // Unlike the marketplace links, this search also passes the note's m_SearchDescriptions.
    const QByteArray address = weblinks::SaleSearchAddress(
        m_note.GetSearchText(true), m_note.GetSearchCategory(), m_note.m_SearchDescriptions);
    return QStringLiteral("<html><body><a href=\"") + Href(address) +
           QStringLiteral("\" target=\"_blank\">Search eBay\u2122 for this bank note</a></body></html>");
}

QString CNotePage::GetEbayCompletedHtml()
{
    const QByteArray address =
        weblinks::AuctionSearchAddress(m_note.GetSearchCategory(), m_note.GetSearchText(true), true);
    return QStringLiteral("<html><body><a href=\"") + Href(address) +
           QStringLiteral(
               "\" target=\"_blank\">Search eBay\u2122 Completed for this bank note</a></body></html>");
}

QString CNotePage::GetInfoLinksHtml()
{
    QString html = GetTableStartHtml() + QStringLiteral("<tr>");
    // Each pair is an in-page anchor and its caption, laid out as one cell per link in a single
    // row.
    const char* const links[][2] = {{"#PurchasingInfo", "Purchasing Info"},
                                    {"#SellingInfo", "Selling Info"},
                                    {"#DepreciationInfo", "Depreciation Info"}};
    for (const auto& link : links) {
        html +=
            QStringLiteral("<td align=\"center\" bgcolor=\"#CCCCFF\">") +
            recordhtml::ValueRun(
                Markup(),
                QStringLiteral("<a href=\"%1\">%2</a>").arg(QLatin1String(link[0]), QLatin1String(link[1]))) +
            QStringLiteral("</td>");
    }
    html += QLatin1String("</tr></TABLE>\r\n");
    return html;
}

// ---- whole pages

CNotePage::CNotePage(CCollectionItemsSet& note, const PageLook& look, std::span<const NoteColumnDef> rows)
    : CRecordPage(note, look), m_note(note), m_rows(rows)
{
}

// bFile chooses between the page file and the details page. Rows come from RowsShown, and the
// note's own fields are slotted in after the row whose code they name.
QList<CNotePage::Field> CNotePage::Fields(bool bFile)
{
    // The fields no row holds as the pages show them, each after the row it
    // follows: the type's and the variety's texts no list column shows, the
    // location's name and the sets' looked up by the note's ids, the status
    // as a link, and the page file's repeats of the description and series.
    struct Own
    {
        NoteColumn after;
        Field field;
    };
    QList<Own> own;
    own.append({NoteColumn::BarCode, {QStringLiteral("Series Letters"), m_note.m_Series_Letters}});
    own.append({NoteColumn::DateIssued, {QStringLiteral("Date"), m_note.m_Date}});
    own.append({NoteColumn::Series, {QStringLiteral("Issue Date"), m_note.m_IssueDate}});
    // The location, the status link and the variety id go only on the details page; the
    // description and series repeats go only in the page file.
    if (!bFile && m_note.m_LocationId != 0) {
        own.append({NoteColumn::Series,
                    {QStringLiteral("Location"), m_note.Context().ReferenceLists().Name(
                                                     ReferenceTable::Locations, m_note.m_LocationId)}});
    }
    if (!bFile && !m_note.m_Status.isEmpty()) {
        own.append({NoteColumn::City,
                    {QStringLiteral("Status"),
                     recordhtml::StatusLink(Markup(), m_note.m_Status, m_note.m_ID, true), true}});
    }
    own.append({NoteColumn::City, {QStringLiteral("Designer"), m_note.m_Designer}});
    if (bFile)
        own.append({NoteColumn::Defects, {QStringLiteral("Description"), m_note.m_Description}});
    if (!bFile)
        own.append(
            {NoteColumn::Signatures, {QStringLiteral("Variety ID"), QString::number(m_note.m_VarietyID)}});
    if (bFile)
        own.append({NoteColumn::Set1, {QStringLiteral("Series"), m_note.m_Series}});

    const ShownRows& rows = RowsShown(bFile);
    QList<Field> fields;
    fields.reserve(qsizetype(rows.placed.size() + rows.unplaced.size()) + own.size());
    for (const ShownRow& shown : rows.placed) {
        fields.append({shown.caption, RowText(*shown.row)});
        // takeAt removes a matched field and i stays put, so each own field is placed once. Fields
        // naming the same row keep their append order: after Series come "Issue Date", then
        // "Location".
        for (qsizetype i = 0; i < own.size();) {
            if (own[i].after == shown.row->code)
                fields.append(own.takeAt(i).field);
            else
                ++i;
        }
    }
    // A field whose row these rows do not place still shows.
    for (const Own& rest : own)
        fields.append(rest.field);
    for (const ShownRow& shown : rows.unplaced)
        fields.append({shown.caption, RowText(*shown.row)});
    return fields;
}

const CNotePage::ShownRows& CNotePage::RowsShown(bool bFile)
{
    // One cached list per target, slot 1 for the file and slot 0 for the details page, built on
    // first use from m_rows, which the constructor fixed.
    std::optional<ShownRows>& made = m_rowsShown[bFile ? 1 : 0];
    if (made)
        return *made;
    ShownRows rows;
    for (const NoteColumnDef& row : m_rows) {
        const NoteColumnShown& shown = row.shown;
        if (!(bFile ? shown.inFile : shown.onDetails))
            continue;
        // In the file a row's file caption wins when set. Otherwise the page caption is used, and
        // without one the resource string of titleId.
        const char* caption = bFile && shown.fileCaption ? shown.fileCaption : shown.pageCaption;
        (shown.pagePlace != 0 ? rows.placed : rows.unplaced)
            .push_back({&row, caption ? QString::fromUtf8(caption) : LoadString(row.titleId)});
    }
    // A pagePlace of 0 means unplaced, and those rows keep m_rows order. stable_sort keeps
    // definition order among rows with the same place.
    std::stable_sort(rows.placed.begin(), rows.placed.end(), [](const ShownRow& a, const ShownRow& b) {
        return a.row->shown.pagePlace < b.row->shown.pagePlace;
    });
    // The reference points into m_rowsShown, so it lives as long as the page.
    return made.emplace(std::move(rows));
}

QString CNotePage::ClosingSections(const QString& purchasing, bool bPurchasing, const QString& selling,
                                   bool bSelling)
{
    // Closes the field table the caller opened, then adds purchasing, selling, notes and notebook
    // in that order, each only when it has content.
    QString html = QStringLiteral("</TABLE>\r\n<br>");
    if (bPurchasing)
        html += purchasing + QStringLiteral("<br>");
    if (bSelling)
        html += selling + QStringLiteral("<br>");
    if (!m_note.m_Comments.isEmpty())
        AddTitledBlock(html, QStringLiteral("Notes"), m_note.m_Comments);
    bool bNotebook = false;
    const QString notebook = GetNotebookHtml(bNotebook);
    if (bNotebook)
        html += notebook + QStringLiteral("<br>");
    return html;
}

QString CNotePage::AttachmentsSection()
{
    bool found = false;
    const QString title = QStringLiteral("Related links and Attachments");
    const QString color = QStringLiteral("#000099");
    const CNoteChildRows::Rows* held = HeldChildRows();
    // With held rows the attachments come from the run's chunk; otherwise GetAttachmentsTable is
    // asked by the note's id.
    const QString table = held ? GetAttachmentsTable(title, color, found, held->attachments, true)
                               : GetAttachmentsTable(title, color, found, 0, m_note.m_ID, true);
    // Without any attachment the whole section, title included, is left out.
    return found ? table + QStringLiteral("<br>") : QString();
}

void CNotePage::GetHtmlPage(IHtmlView* pView)
{
    QString page = QStringLiteral("<HTML><BODY>");
    AddSectionHeader(QStringLiteral("#CCCCFF"), page, m_note.GetDisplayName(), true);
    page += AttachmentsSection();

    bool bPurchasing = false;
    bool bSelling = false;
    // Purchasing and selling are built before the field table but appended after it, through
    // ClosingSections.
    const QString purchasing = GetPurchasingInfoHtml(bPurchasing);
    const QString selling = GetSellingInfoHtml(bSelling);

    page += QLatin1String(kFieldTableStart);
    int nPairs = 0;
    for (const Field& field : Fields(false)) {
        // Fields flagged html already carry markup (the status link), so only their caption is
        // escaped here.
        page += field.html ? recordhtml::ValuePair(Markup(), nPairs, Escape(field.caption), field.text)
                           : AddValuePair(nPairs, field.caption, field.text);
    }

    page += ClosingSections(purchasing, bPurchasing, selling, bSelling);
    // The prices of the note's variety in the current value table.
    if (m_valuesBlock) {
        page += *m_valuesBlock;
    } else if (IValueTables* pTables = m_note.Context().Run().GetValueTables()) {
        QString values;
        // The values are appended only when AppendVarietyValuesHtml answers true.
        if (pTables->AppendVarietyValuesHtml(m_note.m_VarietyID, values))
            page += values;
    }
    page += QLatin1String("</BODY></HTML>");

    // The page is built even without a view.
    if (pView)
        pView->ShowHtml(page);
}

QString CNotePage::RowText(const NoteColumnDef& row)
{
    // Beside the window a set's name is read on the row's own connection,
    // never from the window's reference lists.
    if (Beside()) {
        // A set row whose Has check fails shows empty, without any lookup.
        if (row.code == NoteColumn::Set1)
            return m_note.HasSet1() ? SetName(m_note.m_SetId) : QString();
        if (row.code == NoteColumn::Set2)
            return m_note.HasSet2() ? SetName(m_note.m_SetId2) : QString();
        if (row.code == NoteColumn::Set3)
            return m_note.HasSet3() ? SetName(m_note.m_SetId3) : QString();
    }
    // A row's page-specific text function wins over its general one.
    return row.shown.pageText ? row.shown.pageText(m_note) : row.text(m_note);
}

QString CNotePage::SetName(qint32 setId)
{
    if (Beside()) {
        // setNames is shared through BesideValues, so each set id is read once per run. Without
        // the cache, every call reads again.
        QHash<qint32, QString>* names = Beside()->setNames.get();
        if (!names)
            return referencestatements::Name(*Database(), Describe(ReferenceTable::Sets), setId);
        const auto it = names->constFind(setId);
        if (it != names->constEnd())
            return *it;
        // insert answers an iterator to the stored name, so the name just read is both cached and
        // returned.
        return *names->insert(setId,
                              referencestatements::Name(*Database(), Describe(ReferenceTable::Sets), setId));
    }
    // In the window, set names come from the window's reference lists.
    return m_note.Context().ReferenceLists().Name(ReferenceTable::Sets, setId);
}

void CNotePage::TakeBesideValues(BesideValues& values)
{
    TakeSettingsValues(m_note.Context().Settings(), values);
    // The child-row cache starts empty; the run fills it through ReadAhead.
    values.noteChildRows = std::make_unique<CNoteChildRows>();
}

void CNotePage::TakeSettingsValues(CAppSettings& settings, BesideValues& values)
{
    // Copies of the settings and fresh caches, so a page beside the window reads no live settings
    // while it is built.
    values.money = std::make_unique<MoneySettings>(settings.GetMoneySettings());
    values.pictureSettings = picturefolders::CopyOf(settings);
    values.picturePaths = std::make_unique<CPicturePathCache>();
    values.setNames = std::make_unique<QHash<qint32, QString>>();
}

void CNotePage::UseBesideValues(const BesideValues& values)
{
    // The base class takes its values first; picture sources change only when both picture values
    // are present.
    CRecordPage::UseBesideValues(values);
    if (values.pictureSettings && values.picturePaths)
        m_note.UsePictureSources(*values.pictureSettings, *values.picturePaths);
}

QString CNotePage::WriteHtmlFile(QString& html)
{
    const auto write = [&]() -> QString {
        // Through a run the pages go to the run's folder, made when it began
        // (finding the documents folder reads the desktop's settings, a cost
        // a page each); on its own the page makes the folder on first use: a
        // fresh installation has none.
        QString folder = RunFolder();
        // RunFolder comes without a trailing slash, while PageFolder already ends in one.
        if (!folder.isEmpty()) {
            folder += u'/';
        } else {
            folder = PageFolder();
            if (!QDir().mkpath(folder))
                return QString();
        }
        const QString path = folder + PageFileName(m_note.m_ID);

        QString page = QLatin1String(kPageFileStart);
        // Room for a page with a few attachments and notebook items.
        page.reserve(32 * 1024);
        AddSectionHeader(QStringLiteral("#CCCCFF"), page, m_note.GetDisplayName(), true);
        page += GetPictureStripHtml();
        page += GetMarketplaceLinksHtml();
        page += AttachmentsSection();

        bool bPurchasing = false;
        bool bSelling = false;
        const QString purchasing = GetPurchasingInfoHtml(bPurchasing);
        const QString selling = GetSellingInfoHtml(bSelling);

        // Two fields to a line, an empty one keeping its place.
        const QList<Field> fields = Fields(true);
        page += QLatin1String(kFieldTableStart);
        // Fields go two to a row. For example, five fields make rows (0,1), (2,3) and (4), and the
        // last holds a single pair.
        for (qsizetype i = 0; i < fields.size(); i += 2) {
            page += QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
            AddValueRow(page, fields[i].caption, fields[i].text, false);
            if (i + 1 < fields.size())
                AddValueRow(page, fields[i + 1].caption, fields[i + 1].text, false);
            page += QStringLiteral("</TR>");
        }
        page += QStringLiteral("<TR BGCOLOR=\"#D3DFED\"></TR>");
        page += ClosingSections(purchasing, bPurchasing, selling, bSelling);
        page += QLatin1String("</BODY></HTML>");

        // On a failed save the answer is empty and html is left as it was; html receives the page
        // only with a path.
        if (!SavePageFile(path, page))
            return QString();
        html = page;
        return path;
    };
    // Beside the window the caller tells a failure once, on the window.
    if (Beside())
        return write();
    return ReportFailures(DaoReport::Own, QString(), write);
}
