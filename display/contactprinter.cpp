/*
 * Prints a contact record as stacked bordered tables, each row of values under a grey caption row.
 * FieldTable builds a table from Cell entries, and PrintTable draws it and answers its bottom,
 * which becomes the next table's top. DefinePrintColumns prints a whole page: the name between two
 * rules, then either the tables alone or a picture area over the top half with the tables below
 * it. DefineDetailColumns prints a one-column title band followed by the firm tables.
 */
#include "display/contactprinter.h"

#include "data/records/contactsets.h"
#include "display/picturegrid.h"
#include "display/printing.h"

#include <QStringList>
#include <initializer_list>

namespace {

using Field = CContactSet::Field;

// Cell text: centred, at most the table's ten points.
constexpr int kCellSize = 12;

// Widths are in inches, because PrintTable sets m_bInches.
struct Cell
{
    const char* caption;
    double width;
    Field field;
};

// One table of the record's values under their captions (rows 0: the
// captions alone); answers its bottom, the top when the page could not draw
// it (a right edge beyond the page).
double PrintTable(IPrintPage* pPage, double top, double right, const QStringList& captions,
                  const QList<double>& widths, const QStringList& values, int rows)
{
    PrintTableDef def;
    def.m_bInches = 1;
    def.m_bEqualWidths = 0;
    def.m_nHeaderFill = kFillLightGrey;
    def.m_nFontSize = 10;
    def.m_nLineWidth = 1;
    def.m_bBorder = 1;
    def.m_nRows = rows;
    def.m_dTop = top;
    def.m_dLeft = 0.0;
    def.m_dRight = right;
    // The column count comes from captions, so widths needs at least as many entries.
    def.m_nColumns = int(captions.size());
    for (int column = 0; column < captions.size(); ++column)
        def.m_Columns[column].Set(widths[column], captions[column], kFillNone);
    pPage->PrintTable(&def);
    // When the page could not draw the table, the top comes back unchanged, so the next table
    // starts at the same place.
    if (!def.m_bPrinted)
        return top;
    // A table of zero rows is the caption band alone, with no value cells written.
    if (rows > 0) {
        // The values are arguments, never formats: a "%" prints as stored.
        for (int column = 0; column < values.size(); ++column)
            pPage->PrintTableCell(&def, 0, column, kCellSize, kPrintCenter, "%s", {values[column]});
    }
    return def.m_dBottom;
}

double FieldTable(IPrintPage* pPage, const CContactSet& contact, double top, double right,
                  std::initializer_list<Cell> cells)
{
    QStringList captions, values;
    QList<double> widths;
    for (const Cell& cell : cells) {
        captions.append(QString::fromUtf8(cell.caption));
        widths.append(cell.width);
        // Values go in the same order as the captions, one per column of the single row.
        values.append(contact.Text(cell.field));
    }
    return PrintTable(pPage, top, right, captions, widths, values, 1);
}

// Tables 1 to 5 of a dealer's page, from top down to right; customers
// (bCustomer) caption their e-mail addresses as on their own page.
void FirmTables(IPrintPage* p, const CContactSet& c, double top, double right, bool bCustomer)
{
    // Each table starts at the previous table's bottom.
    top = FieldTable(p, c, top, right,
                     {{"Name", 2.5, Field::Name},
                      {"Contact Name", 2.35, Field::ContactName},
                      {"Contact Title", 1, Field::ContactTitle}});
    top =
        FieldTable(p, c, top, right,
                   {{"Address", 5, Field::Address}, {"City", 2, Field::City}, {"Region", 1, Field::Region}});
    top = FieldTable(p, c, top, right,
                     {{"Country", 2, Field::Country},
                      {"Postal Code", 2, Field::PostalCode},
                      {"Web-Site", 2, Field::WebSite}});
    top = FieldTable(p, c, top, right,
                     {{"Phone", 2, Field::Phone},
                      {"Fax", 2, Field::Fax},
                      {bCustomer ? "Email Address 1" : "Sales Email", 2, Field::Email1},
                      {bCustomer ? "Email Address 2" : "Support Email", 2, Field::Email2}});
    // A single column as wide as the right edge. Its bottom is the last, so it is not kept.
    FieldTable(p, c, top, right, {{"Notes", right, Field::Notes}});
}

} // namespace

CContactPrinter::CContactPrinter(CContactSet& contact, bool bOwnPictures)
    : CRecordPrinter(contact), m_contact(contact), m_bOwnPictures(bOwnPictures)
{
}

void CContactPrinter::DefinePrintColumns(IPrintPage* p, CPrintInfo*)
{
    if (!p)
        return;
    const CContactSet::Layout& layout = m_contact.GetLayout();
    const QString name = m_contact.GetDisplayName();
    // The content column (centred on wider paper) and the page's height.
    const double W = p->GetContentWidth();
    const double H = p->GetPageHeight();

    if (!layout.printsPictures) {
        // A printRight of zero or less falls back to the content width.
        const double R = layout.printRight > 0.0 ? layout.printRight : W;
        p->DrawLine(0.0, 0.0, 0.0, R, 3, kLineSolid);
        // PrintLine answers the y below the name, where the second rule goes.
        double y = p->PrintLine(0.0, 0.2, kPrintCenter, 24, "%s", {name});
        p->DrawLine(y, 0.0, y, R, 3, kLineSolid);
        FirmTables(p, m_contact, y + 0.1, R, false);
        return;
    }

    p->DrawLine(0.0, 0.0, 0.0, W, 3, kLineSolid);
    double y = p->PrintLine(0.1, 0.2, kPrintCenter, 24, "%s", {name});
    p->DrawLine(y, 0.0, y, W, 3, kLineSolid);
    y += 0.1;
    // When the grid prints nothing, the default image fills the space from y to just above half
    // the page.
    if (!PrintPictureGrid(*this, p, y, W, H))
        PrintDefaultImage(p, y, 0.0, H / 2 - 0.1, W);

    const double R = layout.printRight;
    // With pictures the tables start at half the page height and add a Company column.
    double top = FieldTable(p, m_contact, H / 2, R,
                            {{"Name", 2, Field::Name},
                             {"Company", 2, Field::Company},
                             {"Contact Name", 2, Field::ContactName},
                             {"Contact Title", 2, Field::ContactTitle}});
    top =
        FieldTable(p, m_contact, top, R,
                   {{"Address", 5, Field::Address}, {"City", 2, Field::City}, {"Region", 1, Field::Region}});
    top = FieldTable(p, m_contact, top, R,
                     {{"Country", 2, Field::Country},
                      {"Zip/Postal Code", 2, Field::PostalCode},
                      {"Web-Site", 2, Field::WebSite}});
    top = FieldTable(p, m_contact, top, R,
                     {{"Phone", 2, Field::Phone},
                      {"Fax", 2, Field::Fax},
                      {"Email Address 1", 2, Field::Email1},
                      {"Email Address 2", 2, Field::Email2}});
    FieldTable(p, m_contact, top, R, {{"Notes", R, Field::Notes}});
}

void CContactPrinter::DefineDetailColumns(IPrintPage* p, double topRow)
{
    if (!p)
        return;
    const CContactSet::Layout& layout = m_contact.GetLayout();
    const double R = layout.printRight > 0.0 ? layout.printRight : p->GetContentWidth();
    // The title band: the record's name as the caption of one column.
    const double top = PrintTable(p, topRow, R, {m_contact.GetDisplayName()}, {R}, {}, 0);
    // Only the Customers table captions its e-mails as Email Address 1 and 2.
    FirmTables(p, m_contact, top, R, layout.table == ReferenceTable::Customers);
}

void CContactPrinter::UseBesideValues(PrintBesideValues& values)
{
    // The contact's picture settings change only when settings were passed.
    if (values.pictureSettings)
        m_contact.UsePictureSettings(*values.pictureSettings);
}

void CContactPrinter::PrintImage(int picture, IPrintPage* pPage, double top, double left, double bottom,
                                 double right)
{
    // Without own pictures the image area is left blank.
    if (m_bOwnPictures)
        PrintNthImage(picture, pPage, top, left, bottom, right);
}
