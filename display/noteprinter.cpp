/*
 * Prints a note through the page engine. DefinePrintColumns lays out a whole record page: a title
 * between two rules, then pictures in the upper half, then field tables from mid-page down, then
 * purchase and sale boxes and a comments box. DefineDetailColumns stacks a title table and seven
 * field tables for a block, and PrintSummary prints one paragraph. Every field table goes through
 * FieldTable, which answers its bottom so the next table starts kTableGap below it.
 * UseBesideValues gives the note its picture sources and a set-name lookup that answers from the
 * values' map and reads unknown ids on the note's connection.
 */
#include "display/noteprinter.h"

#include "data/pictures/pictures.h"
#include "data/records/collectionitemsset.h"
#include "data/records/shownvalues.h"
#include "data/session/referencetables.h"
#include "data/statements/referencestatements.h"
#include "data/values/money.h"
#include "display/picturegrid.h"
#include "display/printing.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"

#include <QImage>
#include <QRect>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace {

// Cell text flags and size of the field tables: centred, at most the
// table's ten points.
constexpr int kCellFlags = kPrintCenter;
// Font size passed to PrintTableCell for every value cell; the header row uses the table's
// m_nFontSize instead.
constexpr int kCellSize = 12;
// The gap between two stacked tables.
constexpr double kTableGap = 0.01;

// Forwards to the note's own lookup, so the set cells show whatever name the note answers for the
// id.
QString SetName(const CCollectionItemsSet& n, qint32 id)
{
    return n.SetName(id);
}

// One column of a field table: its header caption, its width in inches (the table sets m_bInches),
// and the text printed in its single value row.
struct Cell
{
    QString caption;
    double width;
    QString value;
};

// One field table of the note: captions, one row of values; answers its
// bottom (the top when the page could not draw it).
double FieldTable(IPrintPage* pPage, double top, std::initializer_list<Cell> cells, int rows = 1)
{
    // Widths are set per column (m_bEqualWidths off) within the 0 to 8 inch span. Table2's widths
    // sum to 1.25+1+1+0.75+0.5+2.25 = 6.75, while Table3's sum to exactly 8.
    PrintTableDef def;
    def.m_bInches = 1;
    def.m_bEqualWidths = 0;
    def.m_nHeaderFill = kFillLightGrey;
    def.m_nFontSize = 10;
    def.m_dTop = top;
    def.m_dLeft = 0.0;
    def.m_dRight = 8.0;
    def.m_nRows = rows;
    // Columns are filled by position, one per cell, in the list's order.
    def.m_nColumns = int(cells.size());
    int column = 0;
    for (const Cell& cell : cells)
        def.m_Columns[column++].Set(cell.width, cell.caption, kFillNone);
    pPage->PrintTable(&def);
    // When the engine did not print the table, no cells are written and the caller's top comes
    // back. The next table then starts from that same place plus the gap.
    if (!def.m_bPrinted)
        return top;
    column = 0;
    // With rows 0 only the header row is printed; the title table uses this for the note's name as
    // a single 8-inch caption. Values always go into row 0, even when more rows are asked for.
    if (rows > 0)
        for (const Cell& cell : cells)
            pPage->PrintTableCell(&def, 0, column++, kCellSize, kCellFlags, "%s", {cell.value});
    // m_dBottom is the table's lower edge as the engine measured it; callers add kTableGap to it
    // to place the next table.
    return def.m_dBottom;
}

// The tables both the record page and the field block print alike.
double Table2(CCollectionItemsSet& n, IPrintPage* p, double top)
{
    // A null current value shows as dashes rather than zero; the quantity is printed as a plain
    // number.
    return FieldTable(p, top,
                      {{"Location", 1.25, n.m_Location},
                       {"Grade", 1, n.m_Grade},
                       {"Grading Service", 1, n.m_Grading_Service},
                       {"Value", 0.75, Money(n.m_Current_Value).Shown(Money::NullAsDashes)},
                       {"Quantity", 0.5, QString::number(n.m_Quantity)},
                       {"Defects", 2.25, n.m_Defects}});
}

double Table3(CCollectionItemsSet& n, IPrintPage* p, double top)
{
    // Set 1 and Set 2 show names for the note's first two set ids, not the ids themselves; the
    // widths sum to 8 inches.
    return FieldTable(p, top,
                      {{"Bank Signatures", 2, n.m_BankSignatures},
                       {"Series", 1, n.m_Series},
                       {"Seal", 1, n.m_Seal},
                       {"Set 1", 2, SetName(n, n.m_SetId)},
                       {"Set 2", 2, SetName(n, n.m_SetId2)}});
}

double Table4(CCollectionItemsSet& n, IPrintPage* p, double top)
{
    // Third set name plus signature and issuer fields: 2 + 4 × 1.5 = 8 inches wide.
    return FieldTable(p, top,
                      {{"Set 3", 2, SetName(n, n.m_SetId3)},
                       {"Signatures", 1.5, n.m_Signatures},
                       {"Govt. Signatures", 1.5, n.m_GovtSignatures},
                       {"Bank", 1.5, n.m_Bank},
                       {"City", 1.5, n.m_City}});
}

double Table6(CCollectionItemsSet& n, IPrintPage* p, double top)
{
    // Catalogue numbers, both serial numbers and both signatures: 0.5 + 0.6 + 0.5 + 4 × 1.4 = 7.2
    // inches wide.
    return FieldTable(p, top,
                      {{"KL#", 0.5, n.m_KLNum},
                       {"Charter #", 0.6, n.m_CharterNumber},
                       {"Catalog #", 0.5, n.m_CatalogNumber},
                       {"Serial Number 1", 1.4, n.m_Serial_Number},
                       {"Serial Number 2", 1.4, n.m_SerialNumber2},
                       {"Signature 1", 1.4, n.m_Signature1},
                       {"Signature 2", 1.4, n.m_Signature2}});
}

QRect UnitsRect(IPrintPage* pPage, double top, double left, double bottom, double right)
{
    // Converts the inch rectangle to device units in place. QRect's right and bottom are
    // inclusive, hence the minus one: converted edges 0 and 800 give a rect from 0 to 799, which
    // is 800 units wide. The int casts truncate fractions.
    pPage->ConvertToDeviceUnits(&top, &left, &bottom, &right);
    return QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
}

QRect Fitted(const QRect& area, const QImage& image)
{
    // The fitted rectangle is whatever FitSizeToRect computes for the image's pixel size within
    // area.
    QRect fitted;
    FitSizeToRect(fitted, area, image.width(), image.height());
    return fitted;
}

} // namespace

// The note is kept here as CCollectionItemsSet so its fields can be read directly; the same object
// is handed to the base.
CNotePrinter::CNotePrinter(CCollectionItemsSet& note) : CRecordPrinter(note), m_note(note) {}

void CNotePrinter::UseBesideValues(PrintBesideValues& values)
{
    // Picture sources are replaced only when both settings and paths are present; otherwise the
    // note keeps those it had.
    if (values.pictureSettings && values.picturePaths)
        m_note.UsePictureSources(*values.pictureSettings, *values.picturePaths);
    // The lookup captures raw pointers to the note and to the values' name map, so both must
    // outlive every call the note makes to it.
    CCollectionItemsSet* note = &m_note;
    QHash<qint32, QString>* names = &values.setNames;
    m_note.UseSetNames([note, names](qint32 id) {
        // A known id answers from the map without touching the database. An id read below is
        // inserted, so each id is read at most once per map, even when its name is empty.
        const auto known = names->constFind(id);
        if (known != names->constEnd())
            return *known;
        CDaoDatabase* pDatabase = note->OwnOrContextDatabase();
        // With no connection on the note or its context, the lookup throws std::logic_error and
        // leaves the map unchanged for that id.
        if (!pDatabase)
            throw std::logic_error("The note's set names have no connection to be read on.");
        const QString name = referencestatements::Name(*pDatabase, Describe(ReferenceTable::Sets), id);
        names->insert(id, name);
        return name;
    });
}

// -------------------------------------------------------------- pictures

void CNotePrinter::PrintImage(int picture, IPrintPage* pPage, double top, double left, double bottom,
                              double right)
{
    // picture is the number PrintPictureGrid passes, counting from 1.
    PrintNthImage(picture, pPage, top, left, bottom, right);
}

void CNotePrinter::PrintDetails(IPrintPage* pPage, double top, double left, double bottom, double right)
{
    if (!pPage)
        return;
    bool found = false;
    // GetNoImageName gives the catalogue front path when passed false and the back path when
    // passed true.
    const QString frontPath = m_note.GetNoImageName(found, QString(), false);
    const QString backPath = m_note.GetNoImageName(found, QString(), true);
    // Only plain files of bounded size are read as pictures.
    CImage frontFile, backFile;
    if (!frontPath.isEmpty())
        frontFile.Load(frontPath);
    // A back path naming the ImageNotAvailable placeholder is not loaded, so a missing back never
    // prints the placeholder beside the front.
    if (!backPath.isEmpty() && !backPath.contains(QStringLiteral("ImageNotAvailable")))
        backFile.Load(backPath);
    const QImage front = frontFile.GetImage();
    const QImage back = backFile.GetImage();
    // Without a front picture nothing is drawn, even when a back was loaded.
    if (front.isNull())
        return;
    const QRect area = UnitsRect(pPage, top, left, bottom, right);
    QRect frontArea = area;
    // With a back, the front gets the left half of the area. For an area from 0 to 799 (800 wide),
    // frontArea's right is 0 + 800 / 2 − 1 = 399.
    if (!back.isNull())
        frontArea.setRight(area.left() + (area.right() + 1 - area.left()) / 2 - 1);
    const QRect frontFitted = Fitted(frontArea, front);
    pPage->DrawImage(front, frontFitted);
    if (back.isNull())
        return;
    // The back beside the front, within the rectangle given.
    const QRect backArea(QPoint(frontFitted.right() + 2, frontFitted.top()),
                         QPoint(area.right(), frontFitted.bottom()));
    // The back area starts two units right of the fitted front and shares its top and bottom, so
    // the back gets whatever width the front left; when none is left, the back is skipped.
    if (backArea.width() > 0 && backArea.height() > 0)
        pPage->DrawImage(back, Fitted(backArea, back));
}

// ------------------------------------------------------------------ pages

void CNotePrinter::DefineDetailColumns(IPrintPage* p, double topRow)
{
    if (!p)
        return;
    CCollectionItemsSet& n = m_note;
    // A title table: the note's name as the caption of one column, no rows.
    double top = FieldTable(p, topRow, {{n.GetDisplayName(), 8.0, QString()}}, 0);
    // Each table starts kTableGap (0.01 inch) below the previous bottom. This one's widths,
    // 0.5+0.35+1+1+1.75+2.4+1, sum to 8 inches.
    top = FieldTable(p, top + kTableGap,
                     {{"FR#", 0.5, n.m_FRNum},
                      {"Pick#", 0.35, n.m_PickNum},
                      {"Country", 1, n.m_Country},
                      {"Denomination", 1, n.m_Denomination},
                      {"Type", 1.75, n.m_Description},
                      {"Variety", 2.4, n.m_Variety},
                      {"Serial#", 1, n.m_Serial_Number}});
    top = Table2(n, p, top + kTableGap);
    top = Table3(n, p, top + kTableGap);
    top = Table4(n, p, top + kTableGap);
    // profit is a local copy passed to Money::Profit, so the note's m_Profit is not changed here.
    // The Profit cell shows the stored value, read before the call with null as zero; the
    // percentage cell shows what the call leaves in percentage.
    COleCurrency profit = n.m_Profit;
    const QString profitText = Money(n.m_Profit).Shown(Money::NullAsZero);
    QString percentage;
    Money::Profit(Money(n.m_Amount_Paid), Money(n.m_Sold_For), profit, percentage);
    top = FieldTable(p, top + kTableGap,
                     {{"Sell Date", 1.5, shownvalues::DateText(n.m_Date_Sold)},
                      {"Sold To", 2, n.m_Sold_To},
                      {"Sold For", 1.5, Money(n.m_Sold_For).Shown(Money::NullAsDashes)},
                      {"Profit", 1.5, profitText},
                      {"Profit Pct.", 1.5, percentage}});
    top = Table6(n, p, top + kTableGap);
    // This is the last table of the block, so its bottom is not kept.
    FieldTable(p, top + kTableGap,
               {{"Color", 1.5, n.m_Color},
                {"Printer", 1.5, n.m_Printer},
                {"Rarity", 1.5, n.m_Rarity},
                {"UDF 1", 1.5, n.m_UDF1},
                {"UDF 2", 1.5, n.m_UDF2}});
}

void CNotePrinter::DefinePrintColumns(IPrintPage* p, CPrintInfo* pInfo)
{
    if (!p)
        return;
    CCollectionItemsSet& n = m_note;
    // The content column (centred on wider paper), and the page's height.
    const double W = p->GetContentWidth();
    const double H = p->GetPageHeight();
    // A 3-point rule runs along the top edge and the title sits 0.1 inch down in 24 point. A
    // second rule marks T, the bottom PrintLine answers; the pictures start there.
    p->DrawLine(0.0, 0.0, 0.0, W, 3, kLineSolid);
    const double T = p->PrintLine(0.1, 0.2, kPrintCenter, 24, "%s", {n.GetDisplayName()});
    p->DrawLine(T, 0.0, T, W, 3, kLineSolid);

    // Pictures fill T down to half the page height. Only a note without pictures of its own falls
    // back to the catalogue front and back in the same band, which ends 0.1 inch above mid-page.
    if (!PrintPictureGrid(*this, p, T, W, H))
        PrintDetails(p, T, 0.0, H / 2 - 0.1, W);

    // The field tables always start at H / 2, however much height the pictures took; on 11-inch
    // paper that is 5.5 inches down.
    double top = FieldTable(p, H / 2,
                            {{"FR#", 0.5, n.m_FRNum},
                             {"Pick#", 0.5, n.m_PickNum},
                             {"Country", 1, n.m_Country},
                             {"Denomination", 1.25, n.m_Denomination},
                             {"Type", 1.75, n.m_Description},
                             {"Variety", 2.4, n.m_Variety}});
    top = Table2(n, p, top + kTableGap);
    top = Table3(n, p, top + kTableGap);
    top = Table4(n, p, top + kTableGap);
    top = FieldTable(p, top + kTableGap,
                     {{"National Bank", 2, n.m_NationalBank},
                      {"National City", 1.5, n.m_NationalCity},
                      {"National State", 1.5, n.m_NationalState},
                      {"Variety Denomination", 1.5, n.m_VarietyDenomination}});
    top = Table6(n, p, top + kTableGap);
    // Y is the bottom of the last field table, and everything below is placed relative to it.
    double Y = FieldTable(p, top + kTableGap,
                          {{"Color", 0.75, n.m_Color},
                           {"Printer", 0.75, n.m_Printer},
                           {"Rarity", 0.75, n.m_Rarity},
                           {"UDF 1", 1.5, n.m_UDF1},
                           {"UDF 2", 1.5, n.m_UDF2}});

    // Two boxes stand side by side with a 0.2 inch gap between 3.9 and 4.1 inches, each 0.5 inch
    // tall from Y + 0.1. A region the page cannot create is skipped without a box.
    const struct
    {
        double left, right;
        const char* title;
        QString text;
    } boxes[] = {{0.0, 3.9, "Purchasing Info", n.GetBoughtText()},
                 {4.1, 8.0, "Selling Info", n.GetSoldText()}};
    for (const auto& box : boxes) {
        if (IPrintRegion* region = p->CreateRegion(Y + 0.1, box.left, Y + 0.6, box.right, kFillNone)) {
            region->DrawBorder();
            region->PrintCaption(QString::fromUtf8(box.title), 8,
                                 kPrintBold | kPrintFillBackground | kPrintCenter, kFillLightGrey);
            p->PrintRegionLine(region, 0.01, 0.01, 0, 9, "%s", {box.text});
        }
    }
    Y += 0.6;
    // floor drops a fraction of an inch, so an 11.69-inch page is treated as 11.
    const double wholeHeight = std::floor(H);
    // The comments box is drawn only when more than half an inch remains. With H = 11 and Y = 9.8
    // after the boxes, 11 − 9.8 = 1.2, so the box spans 9.9 to 10.8.
    if (wholeHeight - Y > 0.5) {
        if (IPrintRegion* region = p->CreateRegion(Y + 0.1, 0.0, wholeHeight - 0.2, 8.0, kFillNone)) {
            region->DrawBorder();
            region->PrintCaption(QStringLiteral("Comments"), 8, kPrintBold | kPrintFillBackground,
                                 kFillLightGrey);
            p->PrintRegionLine(region, 0.0, 0.01, 0, 9, "%s", {n.m_Comments});
        }
    }
}

void CNotePrinter::PrintSummary(IPrintPage* pPage, IPrintRegion* pRegion)
{
    // Nothing is printed unless both the page and the region are given.
    if (pPage && pRegion)
        pPage->PrintRegionLine(pRegion, 0.1, 0.1, 0, 8, "%s", {m_note.GetSummaryText()});
}
