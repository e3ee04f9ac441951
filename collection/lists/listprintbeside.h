// The catalogue and record layouts of a printed list: each page a frame and
// places of records, painted alike by the view on the window's thread and
// beside it from a reader that stands a set of the list's class on each
// printed row, on a connection of its own.
#pragma once

#include "collection/lists/listprintpages.h"

#include <QList>
#include <exception>
#include <functional>
#include <memory>

class CAppSettings;
class CCollectionFile;
class CDisplayRecord;
class CRecordPrinter;
struct PrintBesideValues;

namespace listprint {

struct RecordLayout
{
    PageFrame frame;
    // Catalogue records (pictures, name, description); else record blocks.
    bool catalog = false;
    int perPage = 1;
};

// Where the records of a page go.
struct RecordSlots
{
    double top = 0;
    double height = 0;
    double width = 0;
};

// The printed rows of page: the first's index and their count (0 past the
// last).
void RecordsOfPage(const RecordLayout& layout, int rowCount, unsigned page, int& first, int& count);

// Sets the page's margins, paints its frame and answers its places.
RecordSlots BeginRecordPage(IPrintPage* pPage, const RecordLayout& layout, unsigned page);

// The record row stands on, through its printer, in the slot-th slot.
void PaintRecord(IPrintPage* pPage, const RecordLayout& layout, const RecordSlots& places, int slot,
                 CDisplayRecord& row, CRecordPrinter& printer);

// A catalogue record: its pictures (or its catalogue pictures) on the left,
// its name and its summary beside them.
void PaintCatalogRecord(IPrintPage* pPage, double top, double height, double pageWidth, CDisplayRecord& row,
                        CRecordPrinter& printer);

// Sets of the list's class standing on printed rows: Visit may run on a
// worker thread.
class IRecordRows
{
public:
    virtual ~IRecordRows() = default;
    // Visits the printed rows first to first + count - 1 in order, a set
    // standing on each, with its index from first; a row gone since the list
    // was read is left out (its slot stays empty). Throws what the set throws.
    virtual void Visit(int first, int count,
                       const std::function<void(CDisplayRecord& row, int index)>& visit) = 0;
};

// A reader of the rows with ids (in print order) of kind's class, on a
// connection of its own to file; null when such rows cannot be read so or
// no connection can be opened. kind's class and statement are taken here,
// on the caller's thread.
std::unique_ptr<IRecordRows> OpenRecordRows(CCollectionFile& file, CDisplayRecord& kind, QList<qint32> ids);

// The record pages of a job painted beside the window; the page holding the
// totals is left to the view.
class CRecordPagesBeside : public IPagesBeside
{
public:
    // windowSettings: where the printers find pictures, copied here.
    CRecordPagesBeside(IPrintEngine& engine, RecordLayout layout, int rowCount, bool totals,
                       std::unique_ptr<IRecordRows> rows, CAppSettings& windowSettings,
                       std::function<void(std::exception_ptr)> report);
    ~CRecordPagesBeside() override;

    bool Paints(unsigned page) const override;
    void Paint(CDC* pDC, CPrintInfo* pInfo) override;
    void Report(std::exception_ptr failure) override;

private:
    IPrintEngine& m_engine;
    const RecordLayout m_layout;
    const int m_rowCount;
    const bool m_totals;
    std::unique_ptr<IRecordRows> m_rows;
    std::unique_ptr<PrintBesideValues> m_values;
    std::function<void(std::exception_ptr)> m_report;
};

} // namespace listprint
