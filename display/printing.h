// What the record sets and list views need of the page engine: the print
// information of a job, print-table definitions, and the page and region
// they draw on. The page engine (reports/) implements the two interfaces;
// nothing in this header draws.
//
// Positions are in inches (doubles) from the page's top-left corner, given
// as top, left, bottom, right; sizes are in points.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <memory>
#include <variant>

class CDC;
class CPrintInfo;
class IPagesBeside;
class QImage;
class QPrinter;

// Device-capability indexes of a device context; HORZRES and VERTRES also
// name the horizontal and vertical axis of the page's conversions.
enum : int {
    HORZRES = 8,
    VERTRES = 10,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};

// Mapping modes of a page: one unit a device pixel, or a 1000 x 1000 grid
// over the page.
enum : int { MM_TEXT = 1, MM_ANISOTROPIC = 8 };

// Text flags of the page engine.
enum : int {
    kPrintBold = 0x001,
    kPrintItalic = 0x002,
    kPrintUnderline = 0x004,
    kPrintStrikeOut = 0x008,
    kPrintFillBackground = 0x010, // paint the rectangle with the fill behind the text
    kPrintLeft = 0x020,
    kPrintRight = 0x040,
    kPrintCenter = 0x080, // wins over kPrintRight
    kPrintExpandTabs = 0x100,
    kPrintSingleLine = 0x200, // else words wrap at the right edge
    kPrintNoClip = 0x400,
    kPrintVCenter = 0x800,
    kPrintKeep = 65535, // a flags, fill or style argument that keeps the current value
};

// Fill patterns and line styles.
enum : int { kFillNone = 0, kFillGrey = 1, kFillLightGrey = 2, kFillDarkGrey = 4, kFillBlack = 8 };
enum : int { kLineSolid = 0, kLineDotted = 1, kLineDashed = 2, kLineDashDot = 0x10, kLineDashDotDot = 0x20 };

// One argument of a formatted page operation.
class PrintArg
{
public:
    PrintArg(int value) : m_value(qint64(value)) {}
    PrintArg(long value) : m_value(qint64(value)) {}
    PrintArg(long long value) : m_value(qint64(value)) {}
    PrintArg(unsigned value) : m_value(quint64(value)) {}
    PrintArg(unsigned long value) : m_value(quint64(value)) {}
    PrintArg(unsigned long long value) : m_value(quint64(value)) {}
    PrintArg(double value) : m_value(value) {}
    PrintArg(const QString& value) : m_value(value) {}
    PrintArg(const char* value) : m_value(QString::fromUtf8(value)) {}

    QString ToText() const;
    qint64 ToInteger() const;
    double ToDouble() const;

private:
    std::variant<qint64, quint64, double, QString> m_value;
};
using PrintArgs = QList<PrintArg>;

// printf-style formatting that cannot be misled by its format: conversions
// (%d %i %u %x %X %c %s %ls %S %f %e %g, with flags, width and precision)
// take the next argument whatever its type, a missing argument prints
// nothing, and text is never read as a format. Formats are the program's
// literals; database and user text comes in as arguments.
QString PrintFormat(const QString& format, const PrintArgs& args);

// The dialog a job shows before printing: the standard printer dialog, or a
// view's own in its place.
class IPrintDialog
{
public:
    virtual ~IPrintDialog() = default;
    // Shows the dialog for the printer and the information's page range;
    // true when confirmed (the chosen range is then in the information).
    virtual bool DoModal(QPrinter& printer, CPrintInfo& info) = 0;
};

// The print loop running a job; a view's print preparation reaches the
// loop's printer dialog through it (DoPreparePrinting).
class IPrintLoop
{
public:
    virtual ~IPrintLoop() = default;
    // Shows the job's printer dialog (the information's own dialog when it
    // has one; a preview shows only its own); false when cancelled.
    virtual bool DoPreparePrinting(CPrintInfo* pInfo) = 0;
};

// The state of one print job as its print loop hands it to the page hooks.
class CPrintInfo
{
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    // The unknown last page.
    static constexpr unsigned kUnknownPage = 65535;

    void SetMinPage(unsigned page) { m_nMinPage = page; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
    unsigned GetMinPage() const { return m_nMinPage; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    unsigned GetFromPage() const { return m_nFromPage; }
    unsigned GetToPage() const { return m_nToPage; }
    void SetFromPage(unsigned page) { m_nFromPage = page; }
    void SetToPage(unsigned page) { m_nToPage = page; }

    // The dialog shown before printing; null: the standard printer dialog.
    std::unique_ptr<IPrintDialog> m_pPD;
    // Print without a dialog.
    bool m_bDirect = false;
    // The job draws the print preview.
    bool m_bPreview = false;
    // The job asks for an output file before printing.
    bool m_bPrintToFile = false;
    // Cleared by a hook to end the job after the current page.
    bool m_bContinuePrinting = true;
    // Set by a hook after a failure it has reported: the job stops and its
    // output is dropped.
    bool m_bAbort = false;
    unsigned m_nCurPage = 1;
    unsigned m_nNumPreviewPages = 0;
    QString m_strPageDesc;
    // The drawing rectangle of the current page, in device pixels.
    QRect m_rectDraw;
    // The loop running the job.
    IPrintLoop* m_pLoop = nullptr;
    // Set by OnBeginPrinting: the pages a loop may paint beside the window.
    std::shared_ptr<IPagesBeside> m_pBeside;

private:
    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = kUnknownPage;
    unsigned m_nFromPage = 1;
    unsigned m_nToPage = kUnknownPage;
};

// Pages of a job that paint without their view, on a worker thread: they
// touch no widget and read through a connection of their own. A page they
// do not paint goes through the view's OnPrint on the window's thread.
class IPagesBeside
{
public:
    virtual ~IPagesBeside() = default;
    virtual bool Paints(unsigned page) const = 0;
    // Paints pInfo->m_nCurPage on pDC over pInfo->m_rectDraw; throws on a
    // failure. Runs on a worker while the window's thread turns.
    virtual void Paint(CDC* pDC, CPrintInfo* pInfo) = 0;
    // Reports what Paint threw, on the window's thread.
    virtual void Report(std::exception_ptr failure) = 0;
};

// A view's share of printing: the print loop calls these, in this order,
// for printing and for the print preview alike.
class IPrintView
{
public:
    virtual ~IPrintView() = default;
    // Sets the page range and shows the dialog (DoPreparePrinting); false
    // ends the job before it starts.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo) = 0;
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    // Before each page; clearing m_bContinuePrinting ends the job.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {}
    // Draws the page pInfo->m_nCurPage on pInfo->m_rectDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
};

// The job's printer dialog, through the loop that runs the job; false when
// it is cancelled or no loop runs the job.
bool DoPreparePrinting(CPrintInfo* pInfo);

// One column of a print table.
struct PrintColumnDef
{
    double m_dWidth = 0.0; // inches or page units, as the definition says
    QString m_strCaption;
    int m_nFill = kFillNone; // fill pattern of the column's cells

    void Set(double width, const QString& caption, int fill)
    {
        m_dWidth = width;
        m_strCaption = caption;
        m_nFill = fill;
    }
};

// A print table as the caller describes it: the page draws its grid
// (IPrintPage::PrintTable) and then its cells one by one. After printing,
// positions and widths are in page units, the bottom in the definition's
// own unit, ready as the top of the next table.
struct PrintTableDef
{
    static constexpr int kMaxColumns = 25;

    int m_nRulePeriod = 0;  // 0: cell boxes and every rule; N: only every Nth rule
    int m_bInches = 0;      // positions and widths in inches
    int m_bEqualWidths = 1; // the columns share the width equally
    int m_nHeaderFill = 0;  // fill pattern of the caption cells
    int m_nFontSize = 10;   // captions, and the largest cell text with row rules
    int m_nLineWidth = 1;   // pen width of border, rules and lines
    int m_nColumns = 2;     // 1 to 25
    int m_nRows = 2;        // body rows
    int m_bBorder = 1;      // outer box
    int m_bColumnLines = 1; // lines between columns
    int m_bRowRules = 1;    // rules between rows
    int m_bPlain = 0;       // no lines at all; cells by the plain-cell rule
    int m_bNoHeader = 0;    // no header band
    int m_nHeaderLines = 1; // header band height in lines
    int m_nLinesPerRow = 1; // body row height in lines
    double m_dTop = 0.0;
    double m_dLeft = 0.0;
    double m_dRight = 0.0;
    double m_dBottom = 0.0; // set by PrintTable
    PrintColumnDef m_Columns[kMaxColumns];
    // Set by the page that printed the definition (which keeps its layout);
    // a definition is printed once.
    bool m_bPrinted = false;
};

// A rectangle of a page with its own fill and caption band; made and owned
// by the page.
class IPrintRegion
{
public:
    virtual ~IPrintRegion() = default;
    // A caption band across the top; the region's inner top moves below it.
    virtual void PrintCaption(const QString& text, int size, int flags, int fill) = 0;
    // The region's outline.
    virtual void DrawBorder() = 0;
};

class IPrintPage;

// The list print dialog as the list views read it after OK: the fields it
// stored in the column model, the title, totals, selection and format.
class IListPrintDialog : public IPrintDialog
{
public:
    virtual void SetTitle(const QString& title) = 0;
    virtual QString GetTitle() const = 0;
    virtual bool GetShowTotals() const = 0;
    virtual bool GetSelectedOnly() const = 0;
    virtual bool IsCatalogFormat() const = 0;
    virtual bool IsTableFormat() const = 0;
    virtual bool IsDetailedFormat() const = 0;
};

// What the layers below the page engine ask of it; the page engine
// implements it, the shell owns one and each view that prints is given it
// by its maker. A view given none prints nothing.
class IPrintEngine
{
public:
    virtual ~IPrintEngine() = default;
    // A page over a device context's drawing rectangle (device pixels).
    virtual std::unique_ptr<IPrintPage> CreatePage(const QRect& rect, CDC* pDC, int mapMode) = 0;
    // A device capability of the context (HORZRES, LOGPIXELSY ...).
    virtual int GetDeviceCaps(CDC* pDC, int index) const = 0;
    // The list print dialog over a column-model kind of available fields
    // and the kind that keeps the printed ones.
    virtual std::unique_ptr<IListPrintDialog> CreateListPrintDialog(bool bPreview, int availableKind,
                                                                    int printKind) = 0;
    // Prints a view through the one print loop; the title names the job.
    virtual void Print(IPrintView* pView, const QString& title) = 0;
    // The print preview of a view; false when it could not start (the user
    // has been told).
    virtual bool PrintPreview(IPrintView* pView) = 0;
};

// One printed page, as the record sets and list views lay it out.
class IPrintPage
{
public:
    virtual ~IPrintPage() = default;

    // The page's size in inches and its device context.
    virtual double GetPageWidth() const = 0;
    virtual double GetPageHeight() const = 0;
    // The width content is laid out for: 8 inches (10.5 in landscape), or
    // the page's own width when that is less. Wider paper centres it.
    virtual double GetContentWidth() const = 0;
    virtual CDC* GetDC() const = 0;

    // Inches to page units on an axis (HORZRES or VERTRES), truncated; and
    // back. Values of 0 or less give 0.
    virtual int ToDeviceUnits(double inches, int axis) const = 0;
    virtual double ToInches(int units, int axis) const = 0;
    // Converts a rectangle in inches to page units in place.
    virtual void ConvertToDeviceUnits(double* top, double* left, double* bottom, double* right) const = 0;

    // Setters that last for the rest of the page; each answers the
    // previous value. A margin of -1 restores the page's own edge.
    virtual QString SetFontName(const QString& faceName) = 0;
    virtual int SetFontSize(int size) = 0;
    virtual double SetRightMargin(double inches) = 0;
    virtual double SetBottomMargin(double inches) = 0;

    virtual void DrawLine(double top, double left, double bottom, double right, int width, int style) = 0;
    // A row of text at top from column on; answers the row below it.
    virtual double PrintLine(double top, double column, int flags, int size, const char* format,
                             const PrintArgs& args = {}) = 0;

    // Draws the table's grid and sets its bottom.
    virtual void PrintTable(PrintTableDef* pDef) = 0;
    virtual void PrintTableCell(PrintTableDef* pDef, int row, int column, int size, int flags,
                                const char* format, const PrintArgs& args = {}) = 0;

    // Null when the rectangle lies outside the page.
    virtual IPrintRegion* CreateRegion(double top, double left, double bottom, double right, int fill) = 0;
    virtual IPrintRegion* CreateSubRegion(IPrintRegion* pParent, double top, double left, double bottom,
                                          double right, int fill) = 0;
    // A row of text inside a region, top and column from its inner corner;
    // answers the row below it, relative to the region.
    virtual double PrintRegionLine(IPrintRegion* pRegion, double top, double column, int flags, int size,
                                   const char* format, const PrintArgs& args = {}) = 0;

    // Draws a picture stretched into a rectangle of page units (as
    // ConvertToDeviceUnits gives them, centred with the rest of the
    // content), smoothly scaled.
    virtual void DrawImage(const QImage& image, const QRect& units) = 0;
};
