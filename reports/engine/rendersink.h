// Where the renderer's output goes. Positions and sizes are in 1/1000 mm
// from the paper's top-left corner. Painting outputs (printer, preview, PDF,
// pictures) draw; structured outputs (HTML, spreadsheet) take the rows of
// the tables and the texts. All device code lives behind this interface.
#pragma once

#include "reports/engine/htmlcontent.h"
#include "reports/engine/reportproject.h"
#include "reports/engine/reportvalue.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace rpt {

enum class RowKind { Header, RepeatedHeader, GroupHeader, Data, GroupFooter, Footer };

struct RowCell
{
    Value value;
    qint32 width = 0;
    bool bold = false;
    HAlign align = HAlign::Left;
};

class IRenderSink
{
public:
    virtual ~IRenderSink() = default;

    // Pages are numbered from 1; the renderer calls these only for pages
    // inside the printed range. Answers false when the output failed.
    virtual bool BeginPage(int page, const PageSetup& setup) = 0;
    virtual void EndPage() {}
    // After the last page; false when the output could not be completed.
    virtual bool Finish() { return true; }
    virtual QString ErrorText() const { return QString(); }
    // The files written, once finished (none for the printer and preview).
    virtual QStringList WrittenFiles() const { return QStringList(); }
    // The files an earlier output to target left that this one, having
    // placed placed files, does not replace (the pages past its last one):
    // they go once this output stands.
    virtual QStringList Superseded(const QString& target, int placed) const
    {
        Q_UNUSED(target);
        Q_UNUSED(placed);
        return QStringList();
    }
    // Instead of Finish when the user cancelled: ends the output unfinished
    // and removes the files it has begun. The sink is not used afterwards.
    virtual void Abandon() {}

    // What a sink calls while a long step of its own runs (a file packed or
    // encoded on a worker): it lets the window's events through and answers
    // false once the user has cancelled. The job then abandons the output.
    void SetTurn(std::function<bool()> turn) { m_turn = std::move(turn); }
    const std::function<bool()>& TurnFunction() const { return m_turn; }

    virtual void Text(const QRect& r, const QString& text, const FontSpec& font, HAlign align, bool wrap,
                      bool vcenter)
    {
    }
    virtual void Fill(const QRect& r, const QColor& color) {}
    virtual void Line(const QPoint& a, const QPoint& b, const PenSpec& pen) {}
    virtual void Rectangle(const QRect& r, const PenSpec& pen, bool filled, const QColor& fill, qint32 radius)
    {
    }
    virtual void Picture(const QRect& r, const QString& path, bool keepAspect) {}
    virtual void Barcode(const QRect& r, const QString& text, Symbology symbology, bool showText) {}
    // The markup to draw (htmlcontent.h chooses it and what it may load).
    virtual void Html(const QRect& r, const ReportHtml& html) {}

    // Structured outputs: one printed table line, and the free texts.
    // Only sinks that answer true get the table lines.
    virtual bool WantsRows() const { return false; }
    virtual void TableRow(RowKind kind, const QList<RowCell>& cells) {}
    virtual void FreeText(const QString& text, const FontSpec& font) {}

private:
    std::function<bool()> m_turn;
};

} // namespace rpt
