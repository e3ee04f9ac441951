// The page's text: rows, rows in regions, text in rectangles and cells.

#include "reports/page.h"
#include "reports/printtable.h"

#include <algorithm>

namespace {

QString Formatted(const char* format, const PrintArgs& args)
{
    // A null format yields an empty string without formatting.
    return format ? PrintFormat(QString::fromUtf8(format), args) : QString();
}

} // namespace

// --------------------------------------------------------------------- rows

int CPage::PrintNext(const QString& text, int column, int flags, int size)
{
    // PrintNext changes the page's live context and does not save or restore it. Callers that need
    // their settings kept must wrap the call in SaveContext and RestoreContext.
    PrintContext& c = m_context;
    // If the column is past the right edge, or the row's top is below the bottom, nothing is
    // printed. The top comes back unchanged, and size and flags are not applied.
    if (column > c.m_rect.right || c.m_rect.top > c.m_rect.bottom)
        return c.m_rect.top;
    c.m_strText = text;
    // A size of zero or less keeps the current point size.
    if (size > 0)
        c.m_nPointSize = size;
    if (flags != kPrintKeep)
        c.m_nTextFlags = flags;
    // A column of -1 continues from the right edge of the last text printed.
    c.m_rect.left = column == -1 ? m_nLastRight : column;
    // For empty text, m_nLastRight is left alone, so a following -1 column still continues after
    // the earlier text.
    if (text.isEmpty()) {
        // Nothing drawn: the row takes no room.
        m_pPrinter->WriteText(c, m_dLineSpacing);
        return c.m_rect.top;
    }
    m_pPrinter->WriteText(c, m_dLineSpacing);
    m_nLastRight = c.m_nLastRight;
    // The result is the bottom of the rectangle the text actually took.
    return c.m_lastRect.bottom;
}

int CPage::PrintLine(int top, int column, int flags, int size, const char* format, const PrintArgs& args)
{
    // PrintNext reads the row's top from the context.
    m_context.m_rect.top = top;
    const int bottom = PrintNext(Formatted(format, args), column, flags, size);
    // The line gap is added to give the next row's top; for example, bottom 300 plus gap 20 gives
    // 320.
    return bottom + LineGap();
}

double CPage::PrintLine(double top, double column, int flags, int size, const char* format,
                        const PrintArgs& args)
{
    return ToInches(
        PrintLine(ToDeviceUnits(top, VERTRES), ToDeviceUnits(column, HORZRES), flags, size, format, args),
        VERTRES);
}

int CPage::PrintLine(int top, int column, const char* format, const PrintArgs& args)
{
    // These overloads use the context's current flags and point size.
    return PrintLine(top, column, m_context.m_nTextFlags, m_context.m_nPointSize, format, args);
}

double CPage::PrintLine(double top, double column, const char* format, const PrintArgs& args)
{
    return PrintLine(top, column, m_context.m_nTextFlags, m_context.m_nPointSize, format, args);
}

int CPage::PrintLineAndAdvance(int top, int* column, int flags, int size, const char* format,
                               const PrintArgs& args)
{
    m_context.m_rect.top = top;
    // A null column prints at column 0. On return, *column holds the right edge of the text, so
    // repeated calls lay text side by side.
    const int bottom = PrintNext(Formatted(format, args), column ? *column : 0, flags, size);
    if (column)
        *column = m_nLastRight;
    return bottom + LineGap();
}

double CPage::PrintLineAndAdvance(double top, double* column, int flags, int size, const char* format,
                                  const PrintArgs& args)
{
    // The column is converted to units for the int overload. The right edge it sets is then
    // converted back to inches.
    int units = column ? ToDeviceUnits(*column, HORZRES) : 0;
    const int bottom = PrintLineAndAdvance(ToDeviceUnits(top, VERTRES), &units, flags, size, format, args);
    if (column)
        *column = ToInches(units, HORZRES);
    return ToInches(bottom, VERTRES);
}

int CPage::PrintLineByKey(int top, int column, int flags, int size, int key)
{
    bool found = false;
    // An unknown key prints nothing, returns 0 and leaves the context's top untouched.
    const QString text = LookUp(key, found);
    if (!found)
        return 0;
    m_context.m_rect.top = top;
    return PrintNext(text, column, flags, size) + LineGap();
}

double CPage::PrintLineByKey(double top, double column, int flags, int size, int key)
{
    // Without a lookup table, the inch overload returns 0.0 at once. The int overload relies on
    // LookUp's found flag.
    if (!m_lookup)
        return 0.0;
    return ToInches(
        PrintLineByKey(ToDeviceUnits(top, VERTRES), ToDeviceUnits(column, HORZRES), flags, size, key),
        VERTRES);
}

int CPage::PrintLineByKey(int top, int column, int key)
{
    return PrintLineByKey(top, column, m_context.m_nTextFlags, m_context.m_nPointSize, key);
}

double CPage::PrintLineByKey(double top, double column, int key)
{
    return PrintLineByKey(top, column, m_context.m_nTextFlags, m_context.m_nPointSize, key);
}

// ---------------------------------------------------------- rows in regions

CPage::SavedColours CPage::ApplyRegionColours(const CPrintRegion* pRegion)
{
    SavedColours saved;
    // When there is no device context or region, changed stays false, so RestoreRegionColours does
    // nothing.
    if (!m_pDC || !pRegion)
        return saved;
    saved.bkMode = m_pDC->GetBkMode();
    saved.textColor = m_pDC->GetTextColor();
    saved.changed = true;
    // Any filled region gets a transparent text background, so the fill shows behind the text.
    if (pRegion->m_nFill != kFillNone)
        m_pDC->SetBkMode(TRANSPARENT);
    // Fill values above kFillLightGrey switch the text to white.
    if (pRegion->m_nFill > kFillLightGrey)
        m_pDC->SetTextColor(Qt::white);
    return saved;
}

void CPage::RestoreRegionColours(const SavedColours& saved)
{
    if (!saved.changed || !m_pDC)
        return;
    m_pDC->SetBkMode(saved.bkMode);
    m_pDC->SetTextColor(saved.textColor);
}

int CPage::RegionLine(CPrintRegion* pRegion, int top, int column, int flags, int size, const QString& text)
{
    if (!pRegion)
        return 0;
    SaveContext();
    // The row's top is relative to the region's inner top. The bounds become the region's bottom,
    // right and inner left, so PrintNext clips to the region.
    m_context.m_rect.top = top + pRegion->m_nInnerTop;
    m_context.m_rect.bottom = pRegion->m_nBottom;
    m_context.m_rect.right = pRegion->m_nRight;
    m_context.m_rect.left = pRegion->m_nInnerLeft;
    const SavedColours colours = ApplyRegionColours(pRegion);
    const int bottom = PrintNext(text, column + pRegion->m_nInnerLeft, flags, size);
    // The gap is read before RestoreContext, while the row's size and flags are still in the
    // context.
    const int gap = LineGap();
    RestoreRegionColours(colours);
    RestoreContext();
    // The result is converted back to region coordinates. For example, with inner top 200, a
    // bottom of 250 and a gap of 20, it returns 250 + 20 - 200 = 70.
    return bottom + gap - pRegion->m_nInnerTop;
}

int CPage::PrintRegionLine(IPrintRegion* pRegion, int top, int column, int flags, int size,
                           const char* format, const PrintArgs& args)
{
    return RegionLine(Region(pRegion), top, column, flags, size, Formatted(format, args));
}

double CPage::PrintRegionLine(IPrintRegion* pRegion, double top, double column, int flags, int size,
                              const char* format, const PrintArgs& args)
{
    return ToInches(PrintRegionLine(pRegion, ToDeviceUnits(top, VERTRES), ToDeviceUnits(column, HORZRES),
                                    flags, size, format, args),
                    VERTRES);
}

int CPage::PrintRegionLineByKey(IPrintRegion* pRegion, int top, int column, int flags, int size, int key)
{
    bool found = false;
    const QString text = LookUp(key, found);
    // An unknown key prints nothing and returns 0.
    if (!found)
        return 0;
    return RegionLine(Region(pRegion), top, column, flags, size, text);
}

double CPage::PrintRegionLineByKey(IPrintRegion* pRegion, double top, double column, int flags, int size,
                                   int key)
{
    if (!m_lookup)
        return 0.0;
    return ToInches(PrintRegionLineByKey(pRegion, ToDeviceUnits(top, VERTRES), ToDeviceUnits(column, HORZRES),
                                         flags, size, key),
                    VERTRES);
}

// ------------------------------------------------------ text in rectangles

void CPage::TextInRect(int top, int left, int bottom, int right, int flags, int size, const QString& text)
{
    // The context is saved and restored, but m_nLastRight is a page member. It keeps the new right
    // edge after the restore, though only for non-empty text.
    SaveContext();
    m_context.m_strText = text;
    if (size > 0)
        m_context.m_nPointSize = size;
    if (flags != kPrintKeep)
        m_context.m_nTextFlags = flags;
    m_context.m_rect = {left, top, right, bottom};
    m_pPrinter->WriteText(m_context, m_dLineSpacing);
    if (!text.isEmpty())
        m_nLastRight = m_context.m_nLastRight;
    RestoreContext();
}

void CPage::PrintText(int top, int left, int bottom, int right, int flags, int size, const QString& text)
{
    // Nothing is printed if the rectangle starts past the current context's right or bottom edge.
    if (left > m_context.m_rect.right || top > m_context.m_rect.bottom)
        return;
    TextInRect(top, left, bottom, right, flags, size, text);
}

void CPage::PrintText(double top, double left, double bottom, double right, int flags, int size,
                      const QString& text)
{
    // The inch overload makes the same check in inches, by converting the context's edges.
    if (left > ToInches(m_context.m_rect.right, HORZRES) || top > ToInches(m_context.m_rect.bottom, VERTRES))
        return;
    TextInRect(ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES), ToDeviceUnits(bottom, VERTRES),
               ToDeviceUnits(right, HORZRES), flags, size, text);
}

void CPage::PrintTextByKey(int top, int left, int bottom, int right, int flags, int size, int key)
{
    bool found = false;
    const QString text = LookUp(key, found);
    if (found)
        PrintText(top, left, bottom, right, flags, size, text);
}

void CPage::PrintTextByKey(double top, double left, double bottom, double right, int flags, int size, int key)
{
    bool found = false;
    const QString text = LookUp(key, found);
    if (found)
        PrintText(top, left, bottom, right, flags, size, text);
}

void CPage::PrintRotatedText(int top, int left, int bottom, int right, int flags, int size,
                             const QString& text, int escapement)
{
    // The escapement is set only for this text. It is reset to 0 afterwards, even if PrintText
    // returns early, rather than to any earlier value.
    m_pPrinter->SetEscapement(escapement);
    PrintText(top, left, bottom, right, flags, size, text);
    m_pPrinter->SetEscapement(0);
}

void CPage::PrintRotatedText(double top, double left, double bottom, double right, int flags, int size,
                             const QString& text, int escapement)
{
    m_pPrinter->SetEscapement(escapement);
    PrintText(top, left, bottom, right, flags, size, text);
    m_pPrinter->SetEscapement(0);
}

PageRect CPage::RegionRect(const CPrintRegion* pRegion, int top, int left, int bottom, int right) const
{
    // The rectangle is shifted by the region's inner origin. Then each edge is clamped to the
    // region's bottom or right; for example, inner left 100, right 450 and region right 500 give
    // 500.
    PageRect r{left + pRegion->m_nInnerLeft, top + pRegion->m_nInnerTop, right + pRegion->m_nInnerLeft,
               bottom + pRegion->m_nInnerTop};
    r.top = std::min(r.top, pRegion->m_nBottom);
    r.bottom = std::min(r.bottom, pRegion->m_nBottom);
    r.left = std::min(r.left, pRegion->m_nRight);
    r.right = std::min(r.right, pRegion->m_nRight);
    return r;
}

void CPage::RegionText(CPrintRegion* pRegion, int top, int left, int bottom, int right, int flags, int size,
                       const QString& text, bool recordRight)
{
    if (!pRegion)
        return;
    // Unlike PrintText, region text has no check against the current context's edges. It relies on
    // the clamping alone.
    const PageRect r = RegionRect(pRegion, top, left, bottom, right);
    const SavedColours colours = ApplyRegionColours(pRegion);
    // When recordRight is false, the earlier m_nLastRight is put back after printing. The int
    // overloads pass false; the inch overloads pass true.
    const int lastRight = m_nLastRight;
    TextInRect(r.top, r.left, r.bottom, r.right, flags, size, text);
    if (!recordRight)
        m_nLastRight = lastRight;
    RestoreRegionColours(colours);
}

void CPage::PrintRegionText(IPrintRegion* pRegion, int top, int left, int bottom, int right, int flags,
                            int size, const QString& text)
{
    RegionText(Region(pRegion), top, left, bottom, right, flags, size, text, false);
}

void CPage::PrintRegionText(IPrintRegion* pRegion, double top, double left, double bottom, double right,
                            int flags, int size, const QString& text)
{
    RegionText(Region(pRegion), ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES),
               ToDeviceUnits(bottom, VERTRES), ToDeviceUnits(right, HORZRES), flags, size, text, true);
}

void CPage::PrintRegionTextByKey(IPrintRegion* pRegion, int top, int left, int bottom, int right, int flags,
                                 int size, int key)
{
    bool found = false;
    const QString text = LookUp(key, found);
    if (found)
        RegionText(Region(pRegion), top, left, bottom, right, flags, size, text, false);
}

void CPage::PrintRegionTextByKey(IPrintRegion* pRegion, double top, double left, double bottom, double right,
                                 int flags, int size, int key)
{
    bool found = false;
    const QString text = LookUp(key, found);
    if (found)
        RegionText(Region(pRegion), ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES),
                   ToDeviceUnits(bottom, VERTRES), ToDeviceUnits(right, HORZRES), flags, size, text, true);
}

// -------------------------------------------------------------- table cells

void CPage::PrintTableCell(PrintTableDef* pDef, int row, int column, int size, int flags, const char* format,
                           const PrintArgs& args)
{
    // A definition with no table prints nothing.
    CPrintTable* pTable = TableOf(pDef);
    if (!pTable)
        return;
    const QString text = Formatted(format, args);
    // Cell printing may change the context. Its last right edge is copied to the page before
    // RestoreContext.
    SaveContext();
    if (pDef->m_bPlain)
        pTable->PrintPlainCell(text, row, column, size, flags);
    else
        pTable->PrintCell(text, row, column, size, flags);
    m_nLastRight = m_context.m_nLastRight;
    RestoreContext();
}

void CPage::PrintTable(PrintTableDef* pDef)
{
    // A definition is printed once: after printing its values are units.
    if (!pDef || pDef->m_bPrinted)
        return;
    // A table without a header has its header line count forced to 0.
    if (pDef->m_bNoHeader)
        pDef->m_nHeaderLines = 0;
    // The column count is clamped to 1 through kMaxColumns before it indexes m_Columns.
    const int columns = std::clamp(pDef->m_nColumns, 1, PrintTableDef::kMaxColumns);
    // Inch definitions are converted in place to device units. m_bPrinted, checked above, blocks a
    // second print from converting them again.
    if (pDef->m_bInches) {
        pDef->m_dTop = ToDeviceUnits(pDef->m_dTop, VERTRES);
        pDef->m_dBottom = ToDeviceUnits(pDef->m_dBottom, VERTRES);
        pDef->m_dLeft = ToDeviceUnits(pDef->m_dLeft, HORZRES);
        pDef->m_dRight = ToDeviceUnits(pDef->m_dRight, HORZRES);
        for (int i = 0; i < columns; ++i)
            pDef->m_Columns[i].m_dWidth = ToDeviceUnits(pDef->m_Columns[i].m_dWidth, HORZRES);
    }
    // A table wider than the current context's right edge is not created or printed.
    if (pDef->m_dRight > m_context.m_rect.right)
        return;

    m_tables.push_back(std::make_unique<CPrintTable>(this, pDef));
    pDef->m_bPrinted = true;
    // The whole context is copied here and assigned back after PrintAll, rather than going through
    // SaveContext.
    const PrintContext kept = m_context;
    m_tables.back()->PrintAll();
    // Only the bottom is turned back into inches for the caller. Every other converted field stays
    // in device units.
    if (pDef->m_bInches)
        pDef->m_dBottom = ToInches(int(pDef->m_dBottom), VERTRES);
    m_context = kept;
}
