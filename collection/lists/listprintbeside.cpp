/*
 * Paints a list's record and catalogue pages from a worker beside the window. Paint turns the page
 * number into a range of printed rows through RecordsOfPage, creates the page, and sets its frame
 * and slots with BeginRecordPage. It then has its IRecordRows visit each row, building a printer
 * per row and painting it into its slot through PaintRecord. OpenRecordRows builds that reader,
 * RecordRows, which owns a workspace and a connection of its own. RecordRows reads the ids in
 * chunks of besiderows::kIdsPerChunk through one prepared snapshot and finds each row by id. When
 * totals are printed, the last page is left to the view.
 */
#include "collection/lists/listprintbeside.h"

#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "data/work/keyslices.h"
#include "data/work/writeworker.h"
#include "display/recordprinter.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"

#include <QHash>
#include <algorithm>

namespace listprint {

namespace {

// The records' top on page 1, under the title; the other pages start at 0.
constexpr double kFirstPageTop = 0.75;

// A chunk of the rows stays open as a snapshot while its pages paint:
// pages go forward, and one statement brings a chunk's rows.
class RecordRows : public IRecordRows
{
public:
    RecordRows(std::unique_ptr<CDaoWorkspace> workspace, std::unique_ptr<CDaoDatabase> db,
               besiderows::Reading reading, QList<qint32> ids)
        : m_workspace(std::move(workspace)), m_db(std::move(db)), m_reading(std::move(reading)),
          m_ids(std::move(ids))
    {
    }
    ~RecordRows() override
    {
        // The set is dropped before its connection closes, since it was prepared on that
        // connection. DAO exceptions arrive as heap pointers that must be freed with Delete; they
        // are swallowed here so the destructor never throws.
        try {
            m_reading.set.reset();
            m_db->Close();
        } catch (CDaoException* e) {
            e->Delete();
        }
    }

    void Visit(int first, int count,
               const std::function<void(CDisplayRecord& row, int index)>& visit) override
    {
        // Clamps the request to the ids there are. With 10 ids, first 8 and count 4 give 2; a
        // first at or past the end gives 0.
        count = std::max(0, std::min<int>(count, int(m_ids.size()) - first));
        if (count == 0)
            return;
        // A new chunk opens whenever the range is not inside the open one. Because the chunk
        // starts at first, a page that straddles the old chunk's end is covered whole, provided
        // count is at most a chunk. While m_count is 0, any non-empty request opens a chunk.
        if (first < m_first || first + count > m_first + m_count)
            OpenAt(first);
        CDisplayRecord& set = *m_reading.set;
        for (int i = first; i < first + count; ++i) {
            // A row deleted since the list was read has no position, so its slot index is skipped
            // and stays empty.
            const auto position = m_positions.constFind(m_ids.at(i));
            if (position == m_positions.constEnd())
                continue;
            set.SetAbsolutePosition(*position);
            set.SetRecordID(m_ids.at(i));
            // The index passed on is the slot on the page, counted from first.
            visit(set, i - first);
        }
    }

private:
    void OpenAt(int first)
    {
        CDisplayRecord& set = *m_reading.set;
        // Clearing these before the query means a query that throws leaves m_count at 0, so the
        // next Visit reopens instead of reading stale positions.
        m_positions.clear();
        m_count = 0;
        // Opened for the first chunk, the snapshot reads each later one
        // through the same prepared statement with that chunk's ids bound.
        const QVariantList values = slices::ChunkValues(m_ids, first, besiderows::kIdsPerChunk);
        if (set.IsOpen()) {
            set.SetParameterValues(values);
            set.Requery();
        } else {
            set.OpenWithValues(dbOpenSnapshot, m_reading.sql, values);
        }
        // The statement's order is not the list's: the rows are found by
        // their ids, read without filling the other members where the set
        // can; then each row fills whole, as the printers read its members.
        set.SetFillOnDemand(set.FillsOnDemand());
        // The position counts rows in the statement's order, keyed by id for the current chunk
        // only.
        for (qint32 position = 0; !set.IsEOF(); ++position, set.MoveNext())
            m_positions.insert(set.GetID(), position);
        set.SetFillOnDemand(false);
        m_first = first;
        // The last chunk is shorter: a chunk starting 30 ids before the end covers 30 rows,
        // whatever the chunk size.
        m_count = std::min<int>(besiderows::kIdsPerChunk, int(m_ids.size()) - first);
    }

    // Declared before m_db, so the workspace is destroyed after the connection it holds.
    std::unique_ptr<CDaoWorkspace> m_workspace;
    std::unique_ptr<CDaoDatabase> m_db;
    // Made on the window's thread, where the list's set lives.
    besiderows::Reading m_reading;
    const QList<qint32> m_ids;
    // Each id of the open chunk, mapped to its row's absolute position in the snapshot.
    QHash<qint32, qint32> m_positions;
    // The range of ids the open chunk covers; m_count 0 means none is open.
    int m_first = 0;
    int m_count = 0;
};

} // namespace

// Page 0 counts as page 1. With 4 per page and 10 rows, page 3 gives first 8 and count 2, and page
// 4 gives first 12 and count 0.
void RecordsOfPage(const RecordLayout& layout, int rowCount, unsigned page, int& first, int& count)
{
    first = int(std::max(1u, page) - 1) * layout.perPage;
    count = std::max(0, std::min(layout.perPage, rowCount - first));
}

RecordSlots BeginRecordPage(IPrintPage* pPage, const RecordLayout& layout, unsigned page)
{
    RecordSlots places;
    places.width = pPage->GetContentWidth();
    const double height = pPage->GetPageHeight();
    pPage->SetRightMargin(places.width);
    pPage->SetBottomMargin(height);
    PaintFrame(pPage, layout.frame, page);
    places.top = page == 1 ? kFirstPageTop : 0.0;
    // Page 1 loses 1.05 inches (the 0.75 title area plus the 0.3 footer); other pages lose only
    // the footer. On an 11-inch page with 4 slots, that gives 2.4875 on page 1 and 2.675 after.
    places.height = (height - (page == 1 ? 1.05 : 0.3)) / layout.perPage;
    return places;
}

void PaintRecord(IPrintPage* pPage, const RecordLayout& layout, const RecordSlots& places, int slot,
                 CDisplayRecord& row, CRecordPrinter& printer)
{
    const double top = places.top + slot * places.height;
    // Record blocks only define the printer's detail columns at the slot top; the printer draws
    // them from there.
    if (!layout.catalog) {
        printer.DefineDetailColumns(pPage, top);
        return;
    }
    // The pictures are reloaded before GetImageCount is read by the catalogue layout.
    row.ReloadImages();
    PaintCatalogRecord(pPage, top, places.height, places.width, row, printer);
}

void PaintCatalogRecord(IPrintPage* pPage, double top, double height, double pageWidth, CDisplayRecord& row,
                        CRecordPrinter& printer)
{
    const double bottom = top + height;
    const double middle = top + height / 2;
    // The pictures take x from 0 to 4 inches, in halves at 2. With three pictures, the first two
    // share the top half and the third spans the bottom. Four or more print only the first four,
    // one per quarter.
    switch (row.GetImageCount()) {
    case 0:
        printer.PrintDetails(pPage, top, 0.0, bottom, 4.0);
        printer.PrintImage(1, pPage, top, 0.0, bottom, 4.0);
        break;
    case 1:
        printer.PrintImage(1, pPage, top, 0.0, bottom, 4.0);
        break;
    case 2:
        printer.PrintImage(1, pPage, top, 0.0, bottom, 2.0);
        printer.PrintImage(2, pPage, top, 2.0, bottom, 4.0);
        break;
    case 3:
        printer.PrintImage(1, pPage, top, 0.0, middle, 2.0);
        printer.PrintImage(2, pPage, top, 2.0, middle, 4.0);
        printer.PrintImage(3, pPage, middle + 0.01, 0.0, bottom, 4.0);
        break;
    default:
        printer.PrintImage(1, pPage, top, 0.0, middle, 2.0);
        printer.PrintImage(2, pPage, top, 2.0, middle, 4.0);
        printer.PrintImage(3, pPage, middle + 0.01, 0.0, bottom, 2.0);
        printer.PrintImage(4, pPage, middle + 0.01, 2.0, bottom, 4.0);
        break;
    }
    // Without a region there is nowhere for the caption and description, so the record stops after
    // its pictures.
    IPrintRegion* region = pPage->CreateRegion(top, 0.0, bottom, pageWidth, kFillNone);
    if (!region)
        return;
    region->PrintCaption(row.GetDisplayName(), 8, kPrintBold | kPrintFillBackground | kPrintCenter,
                         kFillBlack);
    // The description sits inside the record's region, from 4.0 (the pictures' right edge) to the
    // page width.
    IPrintRegion* description = pPage->CreateSubRegion(region, 0.0, 4.0, height, pageWidth, kFillNone);
    if (!description)
        return;
    description->PrintCaption(QStringLiteral("Description"), 8,
                              kPrintBold | kPrintFillBackground | kPrintCenter, kFillLightGrey);
    printer.PrintSummary(pPage, description);
}

// Returns null both for a kind the reader cannot read and for a connection that fails. The
// statement is prepared here, on the caller's thread.
std::unique_ptr<IRecordRows> OpenRecordRows(CCollectionFile& file, CDisplayRecord& kind, QList<qint32> ids)
{
    // A value list's rows are given by their lead keys: not printed here.
    if (!besiderows::CanRead(kind) || !kind.GetIdsOfLeadKeysSQL(1).isEmpty())
        return nullptr;
    auto workspace = std::make_unique<CDaoWorkspace>();
    std::unique_ptr<CDaoDatabase> db = writeworker::OpenWriter(file, *workspace);
    if (!db)
        return nullptr;
    besiderows::Reading reading = besiderows::Prepare(*db, kind);
    return std::make_unique<RecordRows>(std::move(workspace), std::move(db), std::move(reading),
                                        std::move(ids));
}

// The beside values are built from windowSettings once, at construction, and shared by every row's
// printer.
CRecordPagesBeside::CRecordPagesBeside(IPrintEngine& engine, RecordLayout layout, int rowCount, bool totals,
                                       std::unique_ptr<IRecordRows> rows, CAppSettings& windowSettings,
                                       std::function<void(std::exception_ptr)> report)
    : m_engine(engine), m_layout(std::move(layout)), m_rowCount(rowCount), m_totals(totals),
      m_rows(std::move(rows)), m_values(MakePrintBesideValues(windowSettings)), m_report(std::move(report))
{
}

CRecordPagesBeside::~CRecordPagesBeside() = default;

bool CRecordPagesBeside::Paints(unsigned page) const
{
    // The totals take the slot after the last record, on the last page.
    const unsigned pages = unsigned(m_layout.frame.pages);
    // With 3 pages and totals, pages 1 and 2 paint here and page 3 is the view's.
    return page >= 1 && page <= pages && !(m_totals && page == pages);
}

// A page past the last row gets count 0, so Visit returns at once and only the frame is painted.
void CRecordPagesBeside::Paint(CDC* pDC, CPrintInfo* pInfo)
{
    const unsigned page = pInfo->m_nCurPage;
    int first = 0, count = 0;
    RecordsOfPage(m_layout, m_rowCount, page, first, count);
    const std::unique_ptr<IPrintPage> pPage = m_engine.CreatePage(pInfo->m_rectDraw, pDC, MM_TEXT);
    const RecordSlots places = BeginRecordPage(pPage.get(), m_layout, page);
    m_rows->Visit(first, count, [&](CDisplayRecord& row, int index) {
        // A fresh printer per row, since it is made from that row.
        const std::unique_ptr<CRecordPrinter> printer = MakeRecordPrinter(row);
        printer->UseBesideValues(*m_values);
        PaintRecord(pPage.get(), m_layout, places, index, row, *printer);
    });
}

void CRecordPagesBeside::Report(std::exception_ptr failure)
{
    // With no callback given, the failure is dropped.
    if (m_report)
        m_report(failure);
}

} // namespace listprint
