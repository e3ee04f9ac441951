// A record set on the page engine: the record page the details view and the
// picture pane print, the block of tables the list printing prints per
// record, the summary paragraph and the record's pictures. The record sets
// only read and write their rows; what they look like on paper lives here,
// one printer per kind of record over the set it prints.
//
// Positions are inches from the top-left of the page's content column.
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class CAppSettings;
class CDisplayRecord;
class CPicturePathCache;
class CPrintInfo;
class IPrintPage;
class IPrintRegion;
class QImage;

// What records printed beside the window take from the window before the
// worker starts (MakePrintBesideValues, on the window's thread): a copy of
// the picture folders and a picture cache of their own. The names of sets
// read on the rows' own connection are kept for the job. One painting thread
// at a time uses them.
struct PrintBesideValues
{
    PrintBesideValues();
    ~PrintBesideValues();
    PrintBesideValues(const PrintBesideValues&) = delete;
    PrintBesideValues& operator=(const PrintBesideValues&) = delete;

    std::unique_ptr<CAppSettings> pictureSettings;
    std::unique_ptr<CPicturePathCache> picturePaths;
    QHash<qint32, QString> setNames;
};

// The window's picture folders copied for printers painting beside it.
std::unique_ptr<PrintBesideValues> MakePrintBesideValues(CAppSettings& windowSettings);

class CRecordPrinter
{
public:
    // The record must outlive the printer; its current row is printed.
    explicit CRecordPrinter(CDisplayRecord& record) : m_record(record) {}
    virtual ~CRecordPrinter() = default;
    CRecordPrinter(const CRecordPrinter&) = delete;
    CRecordPrinter& operator=(const CRecordPrinter&) = delete;

    CDisplayRecord& Record() const { return m_record; }

    // Pages of the record page.
    virtual int GetPrintPageCount() { return 1; }
    // The record page laid out on the content width and the page height.
    virtual void DefinePrintColumns(IPrintPage* pPage, CPrintInfo* pInfo) {}
    // A later page of the record page.
    virtual void PrintImageAt(int pageNumber, IPrintPage* pPage, CPrintInfo* pInfo, bool bFlag) {}
    // What the picture pane prints above the record's pictures.
    virtual void PrintExtra(IPrintPage* pPage, CPrintInfo* pInfo) {}
    // The record as a block of tables from topRow down (the list printing).
    virtual void DefineDetailColumns(IPrintPage* pPage, double topRow) {}
    // The record's summary paragraph inside the region.
    virtual void PrintSummary(IPrintPage* pPage, IPrintRegion* pRegion) {}
    // The n-th (1-based) picture the record holds, fitted into the rectangle;
    // a record whose page shows no pictures of its own prints nothing.
    virtual void PrintImage(int picture, IPrintPage* pPage, double top, double left, double bottom,
                            double right)
    {
    }
    // The pictures that stand for a record without its own, fitted into the
    // rectangle.
    virtual void PrintDetails(IPrintPage* pPage, double top, double left, double bottom, double right) {}

    // From now on the printer reads its row and the row's own connection
    // alone, with values taken on the window (they outlive the printer); a
    // failure is thrown to the caller.
    virtual void UseBesideValues(PrintBesideValues& values) {}

    // "Default.jpg" of the program folder fitted into the rectangle;
    // nothing when that file is missing or unreadable.
    void PrintDefaultImage(IPrintPage* pPage, double top, double left, double bottom, double right);
    // Draws a picture fitted into a rectangle, its proportions kept and
    // centred in it.
    static void PrintFittedImage(IPrintPage* pPage, const QImage& image, double top, double left,
                                 double bottom, double right);

protected:
    // The n-th loaded picture of the record fitted into the rectangle.
    void PrintNthImage(int picture, IPrintPage* pPage, double top, double left, double bottom, double right);

private:
    CDisplayRecord& m_record;
};

// The printer of a record set: the notes', the customers', the other
// contacts', or one that prints nothing for a set without a printed page.
std::unique_ptr<CRecordPrinter> MakeRecordPrinter(CDisplayRecord& record);

// Makes the printer of a record; views that print records take one so a
// caller may print its own kind of record.
using RecordPrinterMaker = std::function<std::unique_ptr<CRecordPrinter>(CDisplayRecord&)>;
