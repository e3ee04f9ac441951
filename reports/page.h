// One printed page of the program's own page engine: text in rectangles or
// on rows, lines, boxes, check boxes, shaded regions with captions,
// pictures and tables, on a printer, PDF or preview device context.
//
// Every position can be given in inches (doubles) or in page units (ints),
// in the order top, left, bottom, right. In MM_TEXT a unit is a device pixel
// of the printable area; in MM_ANISOTROPIC the page is a 1000 x 1000 grid.
// Content is laid out for a column 8 inches wide (10.5 in landscape): a
// wider page centres it, a narrower one scales it down to fit.
//
// A print handler makes one page on the drawing rectangle of the page being
// printed, lets the record or list lay it out, and deletes it. The page owns
// its writer (CPrinter), its regions and the layouts of its tables.
#pragma once

#include "display/printing.h"
#include "reports/printcontext.h"
#include "reports/printer.h"
#include "reports/printregion.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CPrintTable;
class QImage;
struct DibPrintContext;

class CPage : public IPrintPage
{
public:
    // A function from a key to the text printed for it.
    using TextLookup = std::function<QString(int key)>;

    // Widths of the column content is laid out for, in inches.
    static constexpr double kPortraitColumn = 8.0;
    static constexpr double kLandscapeColumn = 10.5;

    // The drawing rectangle in device pixels; a map mode other than
    // MM_ANISOTROPIC counts as MM_TEXT.
    CPage(int left, int top, int right, int bottom, CDC* pDC, int mapMode = MM_TEXT);
    CPage(const QRect& rect, CDC* pDC, int mapMode = MM_TEXT);
    ~CPage() override;
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;

    // ---- conversions (the page size and extent fixed at construction)
    int ToDeviceUnits(double inches, int axis) const override;
    double ToInches(int units, int axis) const override;
    void ConvertToDeviceUnits(double* top, double* left, double* bottom, double* right) const override;
    void ConvertPointToDeviceUnits(double* top, double* left) const;

    // ---- the context stack
    void SaveContext();
    // Popping an empty stack does nothing.
    void RestoreContext();
    PrintContext& GetContext() { return m_context; }
    const PrintContext& GetContext() const { return m_context; }

    // ---- the page and its device
    CDC* GetDC() const override { return m_pDC; }
    double GetPageWidth() const override { return m_dWidth; }
    double GetPageHeight() const override { return m_dHeight; }
    double GetContentWidth() const override;
    int GetPrinterOrientation() const { return m_nOrientation; }
    // 0 when the context is not printing, else the application printer's
    // orientation: 1 portrait, 2 landscape.
    static int GetPrinterOrientation(CDC* pDC);
    // The application printer's device name.
    static QString GetDefaultPrinterName();
    // Stores 1 (portrait) or 2 (landscape) in the application's printer
    // settings and in the context's device; false for other values.
    static bool SetPrinterOrientation(CDC* pDC, int orientation);
    int GetLogPixelsY() const { return m_nLogPixelsY; }
    int GetCentringOffset() const { return m_context.m_nOffset; }

    // The writer; a test may put a recording one in its place.
    CPrinter* GetPrinter() const { return m_pPrinter.get(); }
    void SetPrinter(std::unique_ptr<CPrinter> printer);

    // ---- text lookup for the ...ByKey operations (none at start: they
    // draw nothing and answer 0)
    CPage* SetTextLookup(TextLookup lookup);

    // ---- rows. The primitive: prints at the current top from column (-1:
    // the right edge of the last text) and answers the text's bottom; the
    // new left, flags and size stay in effect.
    virtual int PrintNext(const QString& text, int column, int flags, int size);

    void PrintTableCell(PrintTableDef* pDef, int row, int column, int size, int flags, const char* format,
                        const PrintArgs& args = {}) override;

    double PrintRegionLineByKey(IPrintRegion* pRegion, double top, double column, int flags, int size,
                                int key);
    int PrintRegionLineByKey(IPrintRegion* pRegion, int top, int column, int flags, int size, int key);
    double PrintRegionLine(IPrintRegion* pRegion, double top, double column, int flags, int size,
                           const char* format, const PrintArgs& args = {}) override;
    int PrintRegionLine(IPrintRegion* pRegion, int top, int column, int flags, int size, const char* format,
                        const PrintArgs& args = {});
    double PrintLineByKey(double top, double column, int key);
    int PrintLineByKey(int top, int column, int key);
    double PrintLine(double top, double column, const char* format, const PrintArgs& args = {});
    int PrintLine(int top, int column, const char* format, const PrintArgs& args = {});
    double PrintLineByKey(double top, double column, int flags, int size, int key);
    double PrintLineAndAdvance(double top, double* column, int flags, int size, const char* format,
                               const PrintArgs& args = {});
    double PrintLine(double top, double column, int flags, int size, const char* format,
                     const PrintArgs& args = {}) override;
    int PrintLineByKey(int top, int column, int flags, int size, int key);
    int PrintLineAndAdvance(int top, int* column, int flags, int size, const char* format,
                            const PrintArgs& args = {});
    int PrintLine(int top, int column, int flags, int size, const char* format, const PrintArgs& args = {});

    // ---- text in a rectangle (the context is left as it was)
    void PrintRegionTextByKey(IPrintRegion* pRegion, double top, double left, double bottom, double right,
                              int flags, int size, int key);
    void PrintRegionTextByKey(IPrintRegion* pRegion, int top, int left, int bottom, int right, int flags,
                              int size, int key);
    void PrintRegionText(IPrintRegion* pRegion, double top, double left, double bottom, double right,
                         int flags, int size, const QString& text);
    void PrintRegionText(IPrintRegion* pRegion, int top, int left, int bottom, int right, int flags, int size,
                         const QString& text);
    void PrintTextByKey(double top, double left, double bottom, double right, int flags, int size, int key);
    void PrintTextByKey(int top, int left, int bottom, int right, int flags, int size, int key);
    void PrintText(double top, double left, double bottom, double right, int flags, int size,
                   const QString& text);
    void PrintText(int top, int left, int bottom, int right, int flags, int size, const QString& text);
    // As PrintText, turned counter-clockwise by escapement tenths of a degree.
    void PrintRotatedText(double top, double left, double bottom, double right, int flags, int size,
                          const QString& text, int escapement);
    void PrintRotatedText(int top, int left, int bottom, int right, int flags, int size, const QString& text,
                          int escapement);

    // ---- setters (each answers the previous value)
    double SetLineSpacing(double factor);
    QString SetFontName(const QString& faceName) override;
    // The last right edge, plus the widest character of its font with gap.
    double GetLastTextRight(bool inInches, bool withGap) const;
    QColor SetTextColor(const QColor& color);
    int SetFontSize(int size) override;
    // A value above 0 becomes the edge, -1 (any negative value in inches)
    // restores the page's; 0 in inches only reports.
    double SetRightMargin(double inches) override;
    int SetRightMargin(int units);
    double SetBottomMargin(double inches) override;
    int SetBottomMargin(int units);

    // ---- lines and boxes; 65535 keeps the current style or fill
    void DrawRegionLine(IPrintRegion* pRegion, double top, double left, double bottom, double right,
                        int width, int style);
    void DrawRegionLine(IPrintRegion* pRegion, int top, int left, int bottom, int right, int width,
                        int style);
    void DrawLine(double top, double left, double bottom, double right, int width, int style) override;
    void DrawLine(int top, int left, int bottom, int right, int width, int style);
    void DrawRegionBox(IPrintRegion* pRegion, double top, double left, double bottom, double right, int width,
                       int fill, int style);
    void DrawRegionBox(IPrintRegion* pRegion, int top, int left, int bottom, int right, int width, int fill,
                       int style);
    void DrawBox(double top, double left, double bottom, double right, int width, int fill, int style);
    void DrawBox(int top, int left, int bottom, int right, int width, int fill, int style);

    // ---- check boxes: a box of size points with its label before or after
    void PrintRegionCheckBox(IPrintRegion* pRegion, const char* labelFormat, bool checked, double top,
                             double left, int size, bool labelFirst, int width, int fill, int labelFlags,
                             const PrintArgs& args = {});
    void PrintRegionCheckBox(IPrintRegion* pRegion, const char* labelFormat, bool checked, int top, int left,
                             int size, bool labelFirst, int width, int fill, int labelFlags,
                             const PrintArgs& args = {});
    void PrintCheckBox(const char* labelFormat, bool checked, double top, double left, int size,
                       bool labelFirst, int width, int fill, int labelFlags, const PrintArgs& args = {});
    void PrintCheckBox(const char* labelFormat, bool checked, int top, int left, int size, bool labelFirst,
                       int width, int fill, int labelFlags, const PrintArgs& args = {});

    // ---- tables
    void PrintTable(PrintTableDef* pDef) override;
    // The layout this page made for a definition it printed; null for any other.
    CPrintTable* TableOf(const PrintTableDef* pDef) const;

    // ---- regions (owned by the page; null outside the page)
    CPrintRegion* CreateRegion(int top, int left, int bottom, int right, int fill);
    CPrintRegion* CreateRegion(double top, double left, double bottom, double right, int fill) override;
    CPrintRegion* CreateSubRegion(IPrintRegion* pParent, int top, int left, int bottom, int right, int fill);
    CPrintRegion* CreateSubRegion(IPrintRegion* pParent, double top, double left, double bottom, double right,
                                  int fill) override;

    // ---- pictures, drawn by the DIB printer
    // A packed DIB fitted into the rectangle with its aspect ratio kept
    // (centred); answers the bottom of the drawn picture in inches from the
    // device's top, 0 for a DIB that cannot be read.
    double PrintPictureFitted(const QByteArray& packedDib, double top, double left, double bottom,
                              double right);
    double PrintPictureFitted(const QByteArray& packedDib, int top, int left, int bottom, int right);
    // A BMP file stretched to the rectangle; 0 when it cannot be read.
    int PrintPictureStretched(double top, double left, double bottom, double right, const QString& path);
    int PrintPictureStretched(int top, int left, int bottom, int right, const QString& path);
    void DrawImage(const QImage& image, const QRect& units) override;

private:
    friend class CPrintRegion;
    friend class CPrintTable;

    static CPrintRegion* Region(IPrintRegion* pRegion) { return static_cast<CPrintRegion*>(pRegion); }
    // The row gap of the line spacing for the current size.
    int LineGap() const;
    QString LookUp(int key, bool& found) const;
    int RegionLine(CPrintRegion* pRegion, int top, int column, int flags, int size, const QString& text);
    void TextInRect(int top, int left, int bottom, int right, int flags, int size, const QString& text);
    void RegionText(CPrintRegion* pRegion, int top, int left, int bottom, int right, int flags, int size,
                    const QString& text, bool recordRight);
    // Sets the region's colours on the device; RestoreRegionColours undoes it.
    struct SavedColours
    {
        int bkMode = 0;
        QColor textColor;
        bool changed = false;
    };
    SavedColours ApplyRegionColours(const CPrintRegion* pRegion);
    void RestoreRegionColours(const SavedColours& saved);
    void LineOrBox(bool box, const PageRect& rect, int width, int fill, int style);
    PageRect RegionRect(const CPrintRegion* pRegion, int top, int left, int bottom, int right) const;
    void CheckBox(const QString& label, bool checked, int top, int left, int size, bool labelFirst, int width,
                  int fill, int labelFlags);
    // The DIB printer's view of the current context: painter, rectangle in
    // device pixels and text.
    DibPrintContext PictureContext() const;

    CDC* m_pDC = nullptr;
    int m_nMapMode = MM_TEXT;
    PrintContext m_context;
    QList<PrintContext> m_savedContexts;
    std::unique_ptr<CPrinter> m_pPrinter;
    int m_nLogPixelsX = 96;
    int m_nLogPixelsY = 96;
    int m_nLastRight = 0;
    TextMetrics m_metrics;
    int m_nOrientation = 0;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    double m_dLineSpacing = 1.0;
    double m_dPreviousContentScale = 1.0;
    TextLookup m_lookup;
    std::vector<std::unique_ptr<CPrintRegion>> m_regions;
    std::vector<std::unique_ptr<CPrintTable>> m_tables;
};
