// The project model: what a list report (*.lst), a label sheet (*.lbl) or a
// file card (*.crd) holds. Every length is in 1/1000 mm and every position is
// measured from the top-left corner of the paper (for label objects: of the
// label). Texts that print data are formulas (see formula.h). The designer
// and the dynamic report build and change projects through these classes;
// projectio.cpp reads and writes them as versioned JSON.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

namespace rpt {

enum class ProjectKind { Label = 1, List = 2, Card = 3 };

enum class HAlign { Left, Center, Right };

// The extension of a kind: "lst", "lbl", "crd"; and back (0 when unknown).
QString ProjectExtension(ProjectKind kind);
bool ProjectKindFromExtension(const QString& suffix, ProjectKind* kind);
// The pattern of the kind's files, "*.lst" ...
QString ProjectPattern(ProjectKind kind);

struct FontSpec
{
    QString family; // empty: the engine's default sans-serif
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

struct PenSpec
{
    qint32 width = 300; // line width, 1/1000 mm
    QColor color = Qt::black;
};

// A paragraph of a text object: one formula printed in one font.
struct Paragraph
{
    QString contents;
    FontSpec font;
    HAlign align = HAlign::Left;
    bool wrap = true;
};

// An object placed on the page (list and card projects) or on each label.
struct ReportObject
{
    enum class Type { Text, Line, Rectangle, Picture, Barcode, Html };

    Type type = Type::Text;
    QString name;
    QRect frame;       // left, top, width, height in 1/1000 mm
    QString condition; // printed only when empty or true
    // Text
    QList<Paragraph> paragraphs;
    // Line (from the frame's top-left to its bottom-right corner), Rectangle
    PenSpec pen;
    bool filled = false;
    QColor fillColor = Qt::white;
    qint32 cornerRadius = 0;
    // Picture: a formula giving the picture file (a picture field or a text
    // constant with a path); Barcode: the bar-code text; Html: HTML or the
    // path of an HTML file.
    QString contents;
    bool keepAspect = true;
    Symbology symbology = Symbology::Code128;
    bool showBarcodeText = true;
};

// One cell of a table line.
struct TableCell
{
    enum class Type { Text, Picture, Barcode, Html };

    Type type = Type::Text;
    QString contents;     // formula
    qint32 width = 20000; // 1/1000 mm
    qint32 height = 0;    // pictures, bar codes and HTML: the cell's height; text: 0 = one line
    FontSpec font;
    HAlign align = HAlign::Left;
    bool wrap = false; // text: break into several lines instead of cutting
    QColor fillColor;  // invalid: no filling
    Symbology symbology = Symbology::Code128;
};

struct TableLine
{
    QString name;
    QString condition; // printed only when empty or true
    QList<TableCell> cells;
};

// Lines printed when the value of an expression changes between rows.
struct TableGroup
{
    QString name;
    QString expression;
    QList<TableLine> headerLines;
    QList<TableLine> footerLines; // sums in these lines run per group by default
};

struct ReportTable
{
    QString tableId;          // the name the table object has in the project
    QString sourceTablePath;  // a declared table ("BankNote"), or for a child
                              // table "<parent table>.<relation>" ("BankNote.Asset2NotebookItems")
    QString sortOrderId;      // one of the declared sort orders of the table, or empty
    QString filter;           // rows for which it is false are left out
    bool repeatHeader = true; // header lines again at the top of each new page
    QList<TableLine> headerLines;
    QList<TableLine> dataLines;
    QList<TableGroup> groups;       // outermost first
    QList<TableLine> footerLines;   // printed once at the end of the table
    QList<ReportTable> childTables; // printed below each row of this table

    // The declared table the rows come from ("NotebookItem" for a child path
    // is resolved by the relation at print time); for a root table the path.
    QString RelationId() const;
};

// The area of the page that the tables fill, page after page.
struct ReportContainer
{
    QRect frame;
    QList<ReportTable> tables; // printed one after another
};

// A named running sum a formula can use as "@Name".
struct SumVariable
{
    QString name; // with the leading "@"
    QString contents;
    bool pageSum = false; // starts again on every page
};

struct PageSetup
{
    qint32 paperWidth = 210000;  // portrait width (1/1000 mm)
    qint32 paperHeight = 297000; // portrait height
    bool landscape = false;
    qint32 marginLeft = 10000;
    qint32 marginTop = 10000;
    qint32 marginRight = 10000;
    qint32 marginBottom = 10000;

    qint32 Width() const { return landscape ? paperHeight : paperWidth; }
    qint32 Height() const { return landscape ? paperWidth : paperHeight; }
};

// The grid of labels on one sheet.
struct LabelGrid
{
    qint32 labelWidth = 63500;
    qint32 labelHeight = 29600;
    int columns = 3;
    int rows = 9;
    qint32 horizontalGap = 2500; // between two labels of a row
    qint32 verticalGap = 0;
    qint32 left = 7000; // the first label's top-left corner on the sheet
    qint32 top = 15000;
    int startPosition = 1;   // 1-based label on the first sheet where printing starts
    bool acrossFirst = true; // fill rows left to right before going down

    int LabelsPerSheet() const { return columns * rows; }
    // The frame of the label at 0-based position index on a sheet.
    QRect LabelFrame(int index) const;
};

class CReportProject
{
public:
    static constexpr int kFormatVersion = 1;

    ProjectKind kind = ProjectKind::List;
    QString description; // shown in the project selection dialog
    PageSetup page;
    QList<ReportObject> objects;
    bool hasContainer = false;
    ReportContainer container; // list projects
    QList<SumVariable> sumVariables;
    LabelGrid grid; // label projects

    // A structural check of what a file or a program gave: sizes, counts and
    // references; empty when sound. Formulas are checked at print time,
    // against the declared names.
    QString Validate() const;

    // Reading and writing (projectio.cpp). Load leaves *error empty on
    // success; a damaged file is never changed. Save writes atomically;
    // called on the window's thread, it writes on a worker while the
    // window turns, its input held: the sync may wait long on a busy disk.
    static bool Load(const QString& path, CReportProject* out, QString* error);
    static bool FromJson(const QByteArray& json, CReportProject* out, QString* error);
    QByteArray ToJson() const;
    bool Save(const QString& path, QString* error) const;

    // Called on the writing thread just before a file is written (tests
    // hold the write there).
    static void SetWriteHookForTests(std::function<void()> hook);
};

} // namespace rpt
