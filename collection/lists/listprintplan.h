// How a printed list's rows go onto pages, fixed when the job is laid out:
// what the print dialog chose, the rows in the order they print, the table
// columns that fit across the page and the rows of each page. Plain values
// from the page's measures and the list's columns, so the arithmetic is
// tried without a list or a printer.
#pragma once

#include "collection/lists/listprintbeside.h"
#include "collection/lists/listprintpages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

class CColumnInfo;

// What the print dialog chose.
struct ListPrintChoice
{
    QString title;
    bool totals = true;
    bool selectionOnly = false;
    // Catalogue records, record blocks, or else a table of rows.
    bool catalog = false;
    bool record = false;
};

// The page as the engine lays it out, in inches.
struct ListPrintPage
{
    double height = 0;
    double contentWidth = 0;
    // The device's dots to the inch, down the page.
    int dpi = 96;
};

class CListPrintPlan
{
public:
    // Columns wider than the array print at width 0.
    static constexpr int kMaxWidths = 128;

    void Choose(ListPrintChoice choice);
    const ListPrintChoice& Choice() const { return m_choice; }
    bool IsTableLayout() const { return !m_choice.catalog && !m_choice.record; }
    // Empty: the page engine's own face.
    void SetFontFace(const QString& face) { m_fontFace = face; }
    const QString& FontFace() const { return m_fontFace; }

    // Lays the rows out on pages: rows are the list's rows in print order,
    // columns the list's column array (entries may be null) whose widths are
    // screen pixels, printed those of them a table can hold. The totals,
    // when chosen, take a page of their own after a table, or the slot after
    // the last record.
    void Lay(QList<int> rows, const QList<CColumnInfo*>* columns, const QList<const CColumnInfo*>& printed,
             const ListPrintPage& page);

    int Pages() const { return m_pages; }
    const QList<int>& Rows() const { return m_rows; }
    int RowsPerPage() const { return m_rowsPerPage; }
    int RowsFirstPage() const { return m_rowsFirstPage; }
    int RowsLastPage() const { return m_rowsLastPage; }
    // The table layout: the captions of the columns left out, and whether a
    // caption takes two lines.
    const QStringList& LeftOut() const { return m_leftOut; }
    bool TwoLineHeadings() const { return m_twoLineHeadings; }
    // The printed rows of a page: the first index and the count.
    void PageRows(int page, int& first, int& count) const;

    // Of the printed columns, those that fit across the page, and their codes.
    QList<const CColumnInfo*> Fitting(QList<const CColumnInfo*> printed) const;
    QList<int> FittingCodes(const QList<const CColumnInfo*>& printed) const;
    listprint::PageFrame Frame(const QString& pageFormat) const;
    listprint::TableLayout Table(const QString& pageFormat, const QList<const CColumnInfo*>& printed) const;
    listprint::RecordLayout Records(const QString& pageFormat) const;

private:
    void FitColumns(const QList<const CColumnInfo*>& printed, double contentWidth);

    ListPrintChoice m_choice;
    QString m_fontFace;
    QList<int> m_rows;
    std::array<qint32, kMaxWidths> m_widths{};
    int m_pages = 0;
    int m_rowsPerPage = 0;
    int m_rowsFirstPage = 0;
    int m_rowsLastPage = 0;
    int m_fittingColumns = 0;
    QStringList m_leftOut;
    bool m_twoLineHeadings = false;
};
