// An .xlsx workbook written through libxlsxwriter, for the report engine's
// workbook output and the lists' exports alike: sheets named as Excel accepts
// them, cells that keep their kinds (numbers, money, dates, truth values,
// text), plain or bold. Rows are written in order by default: each row goes
// to a temporary file once the next begins, so the workbook's memory stays
// flat and its close has only to pack the sheets.
#pragma once

#include "platform/output/workerstep.h"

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
    // already passed is dropped). AnyOrder keeps every cell in memory
    // until the close.
    enum class Rows { InOrder, AnyOrder };
    // How a close ended.
    enum class Closed { Written, Failed, Cancelled };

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

    void Text(int row, int col, const QString& text, Look look = Look::Plain);
    void Number(int row, int col, double value, Look look = Look::Plain);
    void Money(int row, int col, double value, Look look = Look::Plain);
    void Bool(int row, int col, bool value);
    // A date as a day count from 30 December 1899 (the fraction is the time
    // of day), which Excel's serial dates share.
    void Date(int row, int col, double serial);
    static double DateSerial(int year, int month, int day);

    // Writes the file; false with ErrorText when it cannot be written.
    bool Close();
    // The same on a worker thread while turn runs on this one. Once turn
    // answers false the close is still waited for and its file removed:
    // Cancelled, with no ErrorText.
    Closed Close(const TurnFn& turn);

    // A worksheet name Excel accepts: at most 31 characters, none of
    // []:*?/\, not empty, and none of used (which it joins).
    static QString SheetName(const QString& label, QStringList& used);

private:
    lxw_format* Format(Look look);

    QString m_path;
    QString m_error;
    QStringList m_sheetNames;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_money = nullptr;
    lxw_format* m_boldMoney = nullptr;
};

} // namespace output
