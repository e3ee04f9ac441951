/*
 * Writes an .xlsx workbook through libxlsxwriter, spreading a sheet's rows over continuation
 * sheets and long texts over extra cells at the end of their row. Every cell write goes through
 * Put, which maps the row to a part sheet with PlaceOf (adding continuations through
 * AddContinuation, which repeats the widths and header) and keeps the first failed write through
 * Check. Pieces of long texts wait in m_pending until a cell leaves their row, a new sheet starts
 * or the close begins; FlushContinued then writes them past the widest column. Close checks the
 * row files and packs the book, optionally on a worker, and removes the file when any cell went
 * unwritten.
 */
#include "platform/output/workbookwriter.h"

#include "platform/core/filenumbers.h"

#include <QDate>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace output {

namespace {

// Why a workbook could not be written, in the words of the system where the
// library failed on a file (cause: errno right after the failing call).
QString CauseOf(lxw_error error, int cause)
{
    // cause is 0 when errno was not set; each case below then falls back to its own words.
    const QString system = cause != 0 ? QString::fromLocal8Bit(std::strerror(cause)) : QString();
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        // This case ignores cause: the text is always the one for running out of memory.
        return QString::fromLocal8Bit(std::strerror(ENOMEM));
    case LXW_ERROR_CREATING_XLSX_FILE:
        return system.isEmpty() ? QStringLiteral("The file cannot be created") : system;
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return system.isEmpty() ? QStringLiteral("A temporary file cannot be used")
                                : QStringLiteral("A temporary file cannot be used: %1").arg(system);
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return system.isEmpty() ? QStringLiteral("The file cannot be written") : system;
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

// The pieces of text a cell each holds, in order: none splits a character
// made of two UTF-16 units (Excel counts those as one, the library as one).
QStringList Pieces(const QString& text)
{
    QStringList pieces;
    qsizetype from = 0;
    // A do-while, so an empty text still gives one empty piece and callers can take pieces.first()
    // without a check.
    do {
        qsizetype n = qMin<qsizetype>(CWorkbookWriter::kMaxCellText, text.size() - from);
        // Only when more text follows, a cut just after a high surrogate steps back one unit so
        // the pair moves whole to the next piece. Example: 32768 units with a high surrogate at
        // index 32766 give pieces of 32766 and 2.
        if (from + n < text.size() && text.at(from + n - 1).isHighSurrogate())
            --n;
        pieces << text.mid(from, n);
        from += n;
    } while (from < text.size());
    return pieces;
}

// A cell's name as Excel shows it: "B7".
QString CellName(int row, int col)
{
    QString letters;
    // Base 26 without a zero digit: col 1 gives c = 2, letter B; col 27 gives c = 28, then B and A
    // prepended, so "AB".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace

CWorkbookWriter::CWorkbookWriter(const QString& path, Rows rows) : m_path(path)
{
    const CFileNumbers numbers;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // Constant memory lets each row go to a temporary file once the next begins, and makes a row
    // already passed unwritable.
    options.constant_memory = rows == Rows::InOrder ? LXW_TRUE : LXW_FALSE;
    // Cleared first, so a nonzero errno after a null book was set by workbook_new_opt.
    errno = 0;
    m_book = workbook_new_opt(file.constData(), &options);
    if (!m_book) {
        const int cause = errno;
        m_error = cause != 0 ? QStringLiteral("%1 could not be created: %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(cause)))
                             : QStringLiteral("%1 could not be created.").arg(path);
    }
}

CWorkbookWriter::~CWorkbookWriter()
{
    const CFileNumbers numbers;
    // The result of workbook_close is dropped here; Close and Abandon null m_book, so a book they
    // handled is not closed again.
    if (m_book)
        workbook_close(m_book);
}

QString CWorkbookWriter::SheetName(const QString& label, QStringList& used)
{
    QString name = label;
    for (QChar& c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    // Trimmed before the cut, so the 31 characters are counted without leading blanks.
    name = name.trimmed().left(31);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    QString unique = name;
    // Compared case-insensitively, and the base is cut so its suffix still fits in 31. Example:
    // with "Sales" and "sales (2)" used, "Sales" becomes "Sales (3)".
    for (int n = 2; used.contains(unique, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = name.left(31 - suffix.size()) + suffix;
    }
    used.append(unique);
    return unique;
}

bool CWorkbookWriter::AddSheet(const QString& label)
{
    if (!m_book)
        return false;
    // Waiting pieces belong to the previous sheet and must be written before m_parts changes.
    FlushContinued();
    const CFileNumbers numbers;
    const QString name = SheetName(label, m_sheetNames);
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
    // Reset even when the add fails: m_parts is then empty, so PlaceOf refuses every later cell
    // instead of writing to the previous sheet.
    m_parts.clear();
    m_partNames.clear();
    m_header.clear();
    m_widths.clear();
    m_headerRow = -1;
    m_lastCol = -1;
    m_label = label;
    if (!sheet)
        return false;
    m_allSheets << sheet;
    m_parts << sheet;
    m_partNames << name;
    return true;
}

bool CWorkbookWriter::AddContinuation()
{
    // The name keeps its mark when the label is cut to Excel's 31 characters.
    const int number = int(m_parts.size());
    // Part 1 is the first continuation, " (continued)"; part 2 gets " (continued 2)", and so on.
    const QString mark =
        number == 1 ? QStringLiteral(" (continued)") : QStringLiteral(" (continued %1)").arg(number);
    // SheetName may still append " (n)" when this name is taken.
    const QString name = SheetName(m_label.trimmed().left(31 - mark.size()) + mark, m_sheetNames);
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
    if (!sheet) {
        if (m_writeFailure.isEmpty())
            m_writeFailure = QStringLiteral("the sheet %1 cannot be added").arg(name);
        return false;
    }
    m_allSheets << sheet;
    m_parts << sheet;
    m_partNames << name;
    // Widths set so far apply here too, since SetColumnWidth reached only the parts that existed
    // then.
    for (const auto& [col, width] : m_widths)
        worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr);
    const Place top{sheet, number, 0};
    // The header texts go to row 0, the row PlaceOf leaves free on continuations when a header row
    // is set.
    for (const HeaderCell& cell : m_header)
        Check(worksheet_write_string(sheet, 0, lxw_col_t(cell.col), cell.text.toUtf8().constData(),
                                     Format(cell.look)),
              top, cell.col);
    return true;
}

bool CWorkbookWriter::PlaceOf(int row, Place* at)
{
    if (!m_book || m_parts.isEmpty() || row < 0)
        return false;
    at->part = 0;
    at->row = row;
    // Example with a header row: room = 1048575, so row 1048576 is part 1 row 1 and row 2097151 is
    // part 2 row 1; without one, row 1048576 is part 1 row 0.
    if (row >= kMaxRows) {
        // Each further sheet holds the header again, then the rows.
        const int header = m_headerRow >= 0 ? 1 : 0;
        const int room = kMaxRows - header;
        at->part = 1 + (row - kMaxRows) / room;
        at->row = header + (row - kMaxRows) % room;
    }
    // Every missing part up to this one is added in order, so a row far past the end makes the
    // sheets between too; a failed add drops the cell.
    while (m_parts.size() <= at->part) {
        if (!AddContinuation())
            return false;
    }
    at->sheet = m_parts.at(at->part);
    return true;
}

void CWorkbookWriter::Check(int error, const Place& at, int col)
{
    if (error == LXW_NO_ERROR || !m_writeFailure.isEmpty())
        return;
    m_writeFailure =
        QStringLiteral("%1 (cell %2!%3)")
            .arg(CauseOf(lxw_error(error), 0), m_partNames.value(at.part), CellName(at.row, col));
}

template <class Write> bool CWorkbookWriter::Put(int row, int col, Write write, Place* placed)
{
    const CFileNumbers numbers;
    Place at;
    if (!PlaceOf(row, &at))
        return false;
    // Written before this cell, while their row is still current: in order mode the library writes
    // a row away once a later one begins.
    if (!m_pending.isEmpty() && (at.sheet != m_pendingAt.sheet || at.row != m_pendingAt.row))
        FlushContinued();
    // Raised for every cell, failed or not, but never by the continued pieces.
    m_lastCol = qMax(m_lastCol, col);
    Check(write(at.sheet, lxw_row_t(at.row)), at, col);
    if (placed)
        *placed = at;
    return true;
}

void CWorkbookWriter::FlushContinued()
{
    if (m_pending.isEmpty())
        return;
    const CFileNumbers numbers;
    // Past every other column of the sheet, so that the row's own cells
    // keep their columns.
    int col = m_lastCol + 1;
    for (qsizetype i = 0; i < m_pending.size(); ++i, ++col)
        Check(worksheet_write_string(m_pendingAt.sheet, lxw_row_t(m_pendingAt.row), lxw_col_t(col),
                                     m_pending.at(i).toUtf8().constData(), Format(m_pendingLooks.at(i))),
              m_pendingAt, col);
    m_pending.clear();
    m_pendingLooks.clear();
}

lxw_format* CWorkbookWriter::Format(Look look)
{
    if (look == Look::Plain)
        return nullptr;
    // One bold format, made on first use and shared by every bold cell; a null format is the
    // library's default look.
    if (!m_bold) {
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
    }
    return m_bold;
}

void CWorkbookWriter::SetColumnWidth(int col, double width)
{
    const CFileNumbers numbers;
    // Kept for the sheets that continue this one later.
    m_widths.append({col, width});
    for (lxw_worksheet* sheet : m_parts)
        worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr);
}

void CWorkbookWriter::SetHeaderRow(int row)
{
    // A row beyond the first sheet is ignored; header texts written before this call are not kept
    // for continuations.
    if (row >= 0 && row < kMaxRows)
        m_headerRow = row;
}

void CWorkbookWriter::Text(int row, int col, const QString& text, Look look)
{
    const QStringList pieces = Pieces(text);
    Place at;
    const bool placed = Put(
        row, col,
        [&](lxw_worksheet* sheet, lxw_row_t r) {
            // Only the first piece goes in the cell; the rest wait for the row's end.
            return worksheet_write_string(sheet, r, lxw_col_t(col), pieces.first().toUtf8().constData(),
                                          Format(look));
        },
        &at);
    if (row == m_headerRow)
        m_header.append({col, pieces.first(), look});
    if (!placed || pieces.size() == 1)
        return;
    // Put has already flushed pieces of any other row, so all pending pieces belong to this row,
    // queued in the order their cells were written.
    m_pendingAt = at;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        m_pending << pieces.at(i);
        m_pendingLooks << look;
    }
    // Recorded once for each long cell, named where its first piece went.
    m_continuedTexts << m_partNames.value(at.part) + u'!' + CellName(at.row, col);
}

void CWorkbookWriter::Number(int row, int col, double value, Look look)
{
    Put(row, col, [&](lxw_worksheet* sheet, lxw_row_t r) {
        return worksheet_write_number(sheet, r, lxw_col_t(col), value, Format(look));
    });
}

void CWorkbookWriter::Money(int row, int col, double value, Look look)
{
    if (!m_book)
        return;
    // A reference to the member, so the format made below is kept for later calls of the same
    // look.
    lxw_format*& format = look == Look::Bold ? m_boldMoney : m_money;
    if (!format) {
        format = workbook_add_format(m_book);
        format_set_num_format(format, "#,##0.00");
        if (look == Look::Bold)
            format_set_bold(format);
    }
    Put(row, col, [&](lxw_worksheet* sheet, lxw_row_t r) {
        return worksheet_write_number(sheet, r, lxw_col_t(col), value, format);
    });
}

void CWorkbookWriter::Bool(int row, int col, bool value)
{
    Put(row, col, [&](lxw_worksheet* sheet, lxw_row_t r) {
        return worksheet_write_boolean(sheet, r, lxw_col_t(col), value ? 1 : 0, nullptr);
    });
}

void CWorkbookWriter::Date(int row, int col, double serial)
{
    if (!m_book)
        return;
    if (!m_date) {
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "mmm dd yyyy");
    }
    Put(row, col, [&](lxw_worksheet* sheet, lxw_row_t r) {
        return worksheet_write_number(sheet, r, lxw_col_t(col), serial, m_date);
    });
}

double CWorkbookWriter::DateSerial(int year, int month, int day)
{
    // Example: 31 December 1899 gives 1, 1 January 1900 gives 2.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

bool CWorkbookWriter::Close()
{
    // Without a turn the close runs here and cannot be cancelled, so only Written answers true.
    return Close(TurnFn()) == Closed::Written;
}

void CWorkbookWriter::CheckRowFiles()
{
    // The library writes rows to a sheet's file of rows without looking at
    // what the writes answer: one the disk refused (a size limit, a full
    // disk or quota) would leave rows out of a workbook called written.
    for (lxw_worksheet* sheet : std::as_const(m_allSheets)) {
        FILE* rows = sheet->optimize_tmpfile;
        // A sheet without a row file, or any sheet once a failure is kept, is skipped.
        if (!rows || !m_writeFailure.isEmpty())
            continue;
        errno = 0;
        const bool flushed = std::fflush(rows) == 0;
        const int cause = errno;
        // errno counts only when fflush failed; an error flag on the stream alone gives the plain
        // temporary-file text.
        if (!flushed || std::ferror(rows))
            m_writeFailure = CauseOf(LXW_ERROR_CREATING_TMPFILE, flushed ? 0 : cause);
    }
}

void CWorkbookWriter::Abandon()
{
    if (!m_book)
        return;
    // The library frees a workbook without packing it; the sheets' files of
    // rows it closes only while packing.
    for (lxw_worksheet* sheet : std::as_const(m_allSheets)) {
        if (sheet->optimize_tmpfile) {
            std::fclose(sheet->optimize_tmpfile);
            // Nulled after closing, so the sheet keeps no pointer to a closed stream.
            sheet->optimize_tmpfile = nullptr;
        }
    }
    lxw_workbook_free(m_book);
    // Nulled so the destructor and Close leave the freed book alone; the lists held its sheets.
    m_book = nullptr;
    m_parts.clear();
    m_allSheets.clear();
}

CWorkbookWriter::Closed CWorkbookWriter::Close(const TurnFn& turn)
{
    if (!m_book)
        return Closed::Failed;
    // Pieces are written before the row files are checked, and both happen before workbook_close,
    // which closes those files.
    FlushContinued();
    CheckRowFiles();
    lxw_workbook* book = m_book;
    // Nulled before the close, so IsOpen answers false and a second Close fails, whatever this
    // one's outcome.
    m_book = nullptr;
    m_parts.clear();
    m_allSheets.clear();
    lxw_error error = LXW_NO_ERROR;
    int cause = 0;
    // errno on the thread that closed, read at once.
    const auto close = [book, &error, &cause] {
        const CFileNumbers numbers;
        errno = 0;
        error = workbook_close(book);
        cause = errno;
        return error == LXW_NO_ERROR;
    };
    bool cancelled = false;
    if (turn) {
        CWorkerStep step;
        step.Start(close);
        step.Wait(turn, &cancelled);
    } else {
        close();
    }
    if (cancelled) {
        // Wait returned only after the close ended, so the file is whole when removed; no
        // ErrorText is set.
        QFile::remove(m_path);
        return Closed::Cancelled;
    }
    if (error != LXW_NO_ERROR) {
        m_error = QStringLiteral("%1 could not be written: %2").arg(m_path, CauseOf(error, cause));
        return Closed::Failed;
    }
    // A workbook without a cell or a row it was given is not the one asked
    // for: the
    // file just written goes.
    if (!m_writeFailure.isEmpty()) {
        QFile::remove(m_path);
        m_error = QStringLiteral("%1 could not be written: %2").arg(m_path, m_writeFailure);
        return Closed::Failed;
    }
    return Closed::Written;
}

} // namespace output
