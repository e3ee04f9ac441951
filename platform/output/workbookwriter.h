// An .xlsx workbook written through libxlsxwriter, for the report engine's
// workbook output and the lists' exports alike: sheets named as Excel accepts
// them, cells that keep their kinds (numbers, money, dates, truth values,
// text), plain or bold. Rows are written in order by default: each row goes
// to a temporary file once the next begins, so the workbook's memory stays
// flat and its close has only to pack the sheets.
//
// Nothing is left out for Excel's limits: rows past a sheet's last continue
// on a sheet of their own ("<name> (continued)", the header row again at its
// top), and a text longer than a cell holds fills its cell and continues in
// cells at the end of its row, past the sheet's other columns. A cell that
// cannot be written at all fails the close, naming it.
#pragma once

#include "platform/output/workerstep.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace output {

class CWorkbookWriter
{
public:
    enum class Look { Plain, Bold };
    // InOrder: the cells of a sheet come row after row (a cell of a row
    // already passed fails the close). AnyOrder keeps every cell in memory
    // until the close.
    enum class Rows { InOrder, AnyOrder };
    // How a close ended.
    enum class Closed { Written, Failed, Cancelled };

    // Excel's limits: rows of a sheet, characters of a cell.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCellText = 32767;

    // Creates the workbook at path; IsOpen() tells whether that worked.
    explicit CWorkbookWriter(const QString& path, Rows rows = Rows::InOrder);
    // A workbook not closed yet is closed here, its failure unreported.
    ~CWorkbookWriter();
    CWorkbookWriter(const CWorkbookWriter&) = delete;
    CWorkbookWriter& operator=(const CWorkbookWriter&) = delete;

    bool IsOpen() const { return m_book != nullptr; }
    const QString& Path() const { return m_path; }
    // Why the workbook could not be created or written; empty otherwise.
    const QString& ErrorText() const { return m_error; }

    // Starts a sheet named after label (SheetName); the cells go to it.
    // False when it cannot be added.
    bool AddSheet(const QString& label);
    // Width in characters of a column of the current sheet.
    void SetColumnWidth(int col, double width);
    // The row of the current sheet that heads its columns; its texts,
    // written after this, head every sheet that continues it.
    void SetHeaderRow(int row);

    // A cell of the current sheet; rows count on past kMaxRows, into the
    // sheets continuing it.
    void Text(int row, int col, const QString& text, Look look = Look::Plain);
    void Number(int row, int col, double value, Look look = Look::Plain);
    void Money(int row, int col, double value, Look look = Look::Plain);
    void Bool(int row, int col, bool value);
    // A date as a day count from 30 December 1899 (the fraction is the time
    // of day), which Excel's serial dates share.
    void Date(int row, int col, double serial);
    static double DateSerial(int year, int month, int day);

    // The cells ("Sheet!B7") whose texts continue at the end of their rows,
    // for the caller to tell the user.
    const QStringList& ContinuedTexts() const { return m_continuedTexts; }

    // Writes the file; false with ErrorText when it cannot be written.
    bool Close();
    // The same on a worker thread while turn runs on this one. Once turn
    // answers false the close is still waited for and its file removed:
    // Cancelled, with no ErrorText.
    Closed Close(const TurnFn& turn);

    // Lets the workbook go unwritten, at once however many rows it holds:
    // no file is made, the files its rows went to are closed.
    void Abandon();

    // A worksheet name Excel accepts: at most 31 characters, none of
    // []:*?/\, not empty, and none of used (which it joins).
    static QString SheetName(const QString& label, QStringList& used);

private:
    struct HeaderCell
    {
        int col;
        QString text;
        Look look;
    };
    // Where a row of the current sheet lies: its sheet (made when first
    // needed) and the row there.
    struct Place
    {
        lxw_worksheet* sheet = nullptr;
        int part = 0;
        int row = 0;
    };

    lxw_format* Format(Look look);
    bool PlaceOf(int row, Place* at);
    bool AddContinuation();
    // Writes one cell through write(sheet, row) at row and col; a failure
    // is kept for the close. False when the row has no sheet; placed gets
    // where the cell went.
    template <class Write> bool Put(int row, int col, Write write, Place* placed = nullptr);
    void Check(int error, const Place& at, int col);
    // Writes the pieces of long texts waiting for their row's end.
    void FlushContinued();
    // Keeps the first failure of the files the rows went to.
    void CheckRowFiles();

    QString m_path;
    QString m_error;
    QString m_writeFailure; // the first cell or row file that could not be written
    QStringList m_sheetNames;
    QStringList m_continuedTexts;
    lxw_workbook* m_book = nullptr;
    QList<lxw_worksheet*> m_allSheets;
    // The current sheet and the sheets continuing it, with their names.
    QList<lxw_worksheet*> m_parts;
    QStringList m_partNames;
    QString m_label;
    int m_headerRow = -1;
    QList<HeaderCell> m_header;
    QList<QPair<int, double>> m_widths;
    int m_lastCol = -1; // the sheet's widest column but the continued texts'
    // The rest of the long texts of the row last written, in order.
    Place m_pendingAt;
    QStringList m_pending;
    QList<Look> m_pendingLooks;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_money = nullptr;
    lxw_format* m_boldMoney = nullptr;
};

} // namespace output
