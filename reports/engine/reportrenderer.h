// Lays out and draws a compiled project while the rows are pushed: pages,
// table headers repeated on each page, groups with their headers and footers,
// footers with sums, labels on the sheet grid and one card per page. The same
// code runs twice for a job: once while the driver pushes the rows (no sink:
// it only decides page breaks and counts pages) and once from the job's spool
// with the page count known, drawing onto the output.
#pragma once

#include "reports/engine/compiledproject.h"
#include "reports/engine/rendersink.h"

#include <QHash>
#include <QVector>
#include <climits>
#include <vector>

namespace rpt {

// Answers of the print calls, as the drivers branch on them.
enum : int {
    kAnswerOk = 0,
    kAnswerPageFull = -998,
    kAnswerTableWanted = -996,
    kAnswerAbort = -99,
};

class CReportRenderer
{
public:
    struct Params
    {
        int firstPage = 1; // pages outside the range are laid out but not drawn
        int lastPage = INT_MAX;
        int totalPages = 0;          // 0 while not known
        bool totalAtLeast = false;   // totalPages is only the least count
        int labelStart = -1;         // 0-based label position on the first sheet; -1: the project's
        QVector<QString> sortOrders; // per table index: the chosen sort order
        QString reportsFolder;       // where a project's HTML objects may name files; empty: nowhere
    };

    CReportRenderer(const CCompiledProject& project, const QVector<Value>* values, IRenderSink* sink,
                    const Params& params);

    int Print();
    int PrintDataLine();
    int TableFooter();
    // Closes the last page; answers the number of pages.
    int Finish();

    // The first label's position, set before the first label prints.
    void SetLabelStart(int index) { m_params.labelStart = index; }

    int CurrentPage() const { return m_page; }
    int RootTableCount() const { return static_cast<int>(m_project.RootTables().size()); }
    // The table the engine wants rows of next, its relation and sort order;
    // empty when every table is done.
    QString CurrentTable() const;
    QString CurrentRelation() const;
    QString CurrentSortOrder() const;
    bool SinkFailed() const { return m_sinkFailed; }

private:
    struct TableState
    {
        int table = -1;
        int childIndex = 0; // which child of the parent this is
        bool started = false;
        bool headerPending = true;
        bool groupFootersDone = false;
        QVector<Value> groupKeys;
    };

    EvalContext Ctx(const QVector<Value>* values, bool layout) const;
    void BeginPage();
    void EndPage();
    void EnsurePage();
    bool Fits(qint32 height) const;
    void DrawObjects(bool pageEnd, const QPoint& offset, const QRect& clip);
    // measure::TextHeight of an object's paragraph, laid out again only when
    // its text or width changed since it was last drawn.
    qint32 ParagraphHeight(const Paragraph& para, qint32 width, const QString& text);
    qint32 LineHeight(const CompiledLine& line, const EvalContext& ctx);
    qint32 LinesHeight(const QVector<CompiledLine>& lines, const EvalContext& ctx, bool conditional);
    void DrawLines(const QVector<CompiledLine>& lines, const EvalContext& layoutCtx,
                   const EvalContext& drawCtx, RowKind kind, bool conditional,
                   bool drawConditionOnly = false);
    void DrawLine(const CompiledLine& line, const EvalContext& ctx, qint32 y, qint32 height, RowKind kind);
    void Accumulate(int table);
    void ResetAggregates(AggScope scope, int table, int groupLevel);
    void PushTable(int table, int childIndex);
    bool Drawing() const { return m_sink && m_drawPage; }

    const CCompiledProject& m_project;
    const QVector<Value>* m_values;
    QVector<Value> m_prevValues;
    IRenderSink* m_sink;
    Params m_params;
    std::vector<AggregateState> m_aggs;

    int m_page = 0;
    bool m_pageOpen = false;
    bool m_pageFull = false;
    bool m_drawPage = false;
    bool m_sinkFailed = false;
    bool m_contentOnPage = false;
    qint32 m_y = 0;
    int m_rootIndex = 0;
    std::vector<TableState> m_stack;
    // Each paragraph's text, width and height as last drawn: a card's
    // heading and captions, a label's fixed lines come again on every one,
    // and laying a wrapped text out shapes it.
    struct LaidOut
    {
        QString text;
        qint32 width = -1;
        qint32 height = 0;
    };
    QHash<const Paragraph*, LaidOut> m_laidOut;
    // Each wrapped cell's texts with their heights: a line's height is asked
    // before the line is placed and again as it is drawn, and a column's
    // texts come again (a country, a note's name).
    QHash<const CompiledCell*, QHash<QString, qint32>> m_cellHeights;
    int m_labelIndex = 0;
    bool m_firstSheet = true;
};

} // namespace rpt
