// The bare sides of the large-selection roads: the same change, read or
// drawing done through SQLite's C API on a connection of its own, with
// nothing of the program's layers between.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <vector>

class NotesQuery;
class QPagedPaintDevice;

namespace bench {

class BareDb;

// The first column of the first row of a statement on a read-only
// connection; -1 on an error.
qint64 Scalar(const QString& path, const QString& sql);

// The notes table's name, quoted for SQLite.
QString QuotedNotes();

// The change of the notes ids: the ids into a temporary table "chosen",
// then the statements, in one transaction. Milliseconds, -1 on an error
// (printed).
double BareChange(const QString& path, const std::vector<qint64>& ids, const QStringList& statements);

// The statements of a road's change of the chosen notes: "delete" and
// "move" set their collection (the trash's, the target's), "copy" inserts
// copies of them into the target (no pictures: the generated notes have
// none).
QStringList BareRoadStatements(const QString& road, qint64 trash, qint64 target);

// The ids of the collection's notes in id order, stepped to the last:
// milliseconds, -1 on an error.
double BareKeys(const QString& path, qint64 collectionId);

// Which of the types the collection holds, a thousand to a statement,
// through each type's notes (EXISTS) or the collection's notes (DISTINCT):
// milliseconds, -1 on an error.
enum class HeldBy { Exists, Distinct };
double BareTypesHeld(const QString& path, qint64 collectionId, const QList<qint32>& types, HeldBy by);

// The types of the collection's notes, each once.
QList<qint32> TypesOfNotes(const QString& path, qint64 collectionId);

// The pieces of the rows a list's totals sum.
struct BareSums
{
    qint64 allQuantity = 0;
    qint64 chosenQuantity = 0;
};

// The Totals of a list on bare SQLite: its rows (the query's, unordered)
// summed in one pass, every row and the chosen ones (ids ascending) apart.
// Milliseconds.
double BareTotals(const BareDb& bare, const NotesQuery& query, const std::vector<qint64>& chosen,
                  BareSums* sums = nullptr);

// The printed columns of the bare pages: the query's rows in its order.
QString BarePrintedRowsSql(const NotesQuery& query);

// The bare side of a printed list: every other row of jetSql's read through
// SQLite, each row's columns drawn as text cells, rowsPerPage to a PDF page,
// for pages pages. Milliseconds.
double BarePages(const BareDb& bare, const QString& jetSql, int columns, int rowsPerPage, int pages,
                 const QString& pdf);

// The bare side of Note Details: the list's rows read in its order by one
// statement, every other one drawn as a file card, a page each, for cards
// cards, with QPainter onto a PDF writer set as the report's PDF output is
// (600 dpi, A4, its title and creator): the same 47 texts in the same fonts
// at the same places (heading, the note's name, 22 captions and their
// values, the comments wrapped, the title line), the rule and the note's
// Code 128 bar code with its text. Milliseconds.
double BareCards(const BareDb& bare, const NotesQuery& query, int cards, const QString& title,
                 const QString& pdf);

// The bare side of Print Labels: as BareCards, every other row drawn as a
// label of three across and ten down on an A4 sheet, its four single-line
// texts in the label's fonts and places, for labels labels. Milliseconds.
double BareLabels(const BareDb& bare, const NotesQuery& query, int labels, const QString& pdf);

// The texts of one row of the shipped note list ("List of Notes Owned"),
// cell by cell: country, note, catalogue number, grade, serial number,
// quantity, cost, value.
using NoteListTexts = std::array<QString, 8>;

// The bare side of the shipped note list: the rows next gives (until it
// answers false) drawn as that project draws them, with QPainter onto a PDF
// writer set as the report's PDF output is (600 dpi, A4, its title and
// creator), in its fonts at its places: on each page the title, the
// subtitle and the rule, the header band (eight filled cells and their
// captions), then the rows, each as high as its tallest cell (country, note
// and serial number wrapped to their cells and measured, the others single
// lines cut short with an ellipsis, the numbers to the right), a new page
// where the next row does not fit, and the footer's rule, date and "Page n
// of pages". An empty text is not drawn. Milliseconds; *drawn the pages.
double BareNoteList(const std::function<bool(NoteListTexts&)>& next, const QString& title, int pages,
                    const QString& pdf, int* drawn);

// The pages of a PDF file, from pdfinfo; 0 if it cannot tell.
int PdfPages(const QString& pdf);

// A list's table layout as its pages print it.
struct BareTable
{
    QString title;        // page 1's heading
    QStringList captions; // the column heads, one a column
    QList<double> widths; // inches; the last column runs to the right edge
    int rowsFirstPage = 1;
    int rowsPerPage = 1;
    int pages = 1; // named in each page's footer
};

// The bare side of a list printed in the table layout: sql's rows (SQLite,
// one statement, their first columns as texts) drawn with QPainter onto
// device, a printer set up as the program's job printer: on page 1 the
// title (24 pt) between two rules; on every page the header band (a box,
// each column's caption in bold 10 pt in a box of its own), the outer
// border, a rule under each row, the column lines, each cell's box and its
// text (10 pt, a single line centred in the cell, cut with an ellipsis where
// wider), and the footer's rule, date and "Page N of M" (14 pt). Texts are
// drawn on a white ground, as the pages draw them. The page engine's face
// and sizes at the device's resolution, laid out on an 8-inch column scaled
// to a narrower page. Milliseconds; the pages drawn into pagesDrawn.
double BareTablePages(const BareDb& bare, const QString& sql, const BareTable& table,
                      QPagedPaintDevice& device, int* pagesDrawn = nullptr);

// Apply Values bare: the program's statement over every note of the
// collections in one go (its grade expression, every value overwritten), on
// a connection of its own with the page cache of the program's apply and no
// memory map. Milliseconds, or -1.
double BareApplyValues(const QString& path, const QString& table, const QList<qint64>& collectionIds);

} // namespace bench
