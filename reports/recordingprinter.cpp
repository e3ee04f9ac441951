// The recording page writer.

#include "reports/recordingprinter.h"

#include <QStringList>

// Snapshots the context before the base writer runs, so a record shows the state the call was
// given. Escapement comes from the printer itself. Text colour and background mode are taken only
// when the context has a device context; otherwise they keep an invalid QColor and 0.
CRecordingPrinter::Call CRecordingPrinter::Record(Kind kind, const PrintContext& context) const
{
    Call call;
    call.kind = kind;
    call.rect = context.m_rect;
    call.text = context.m_strText;
    call.pointSize = context.m_nPointSize;
    call.flags = context.m_nTextFlags;
    call.fill = context.m_nFill;
    call.style = context.m_nLineStyle;
    call.fontName = context.m_strFontName;
    call.offset = context.m_nOffset;
    call.escapement = GetEscapement();
    if (context.m_pDC) {
        call.textColor = context.m_pDC->GetTextColor();
        call.bkMode = context.m_pDC->GetBkMode();
    }
    return call;
}

int CRecordingPrinter::MeasureText(PrintContext& context, double lineSpacing)
{
    Call call = Record(Kind::Measure, context);
    // The base call runs first, then m_lastRect is read, so measured is what the base writer left
    // there. Lines, boxes and fills instead append their record before drawing.
    call.result = CPrinter::MeasureText(context, lineSpacing);
    call.measured = context.m_lastRect;
    m_calls.append(call);
    return call.result;
}

int CRecordingPrinter::WriteText(PrintContext& context, double lineSpacing)
{
    Call call = Record(Kind::Write, context);
    call.result = CPrinter::WriteText(context, lineSpacing);
    call.measured = context.m_lastRect;
    m_calls.append(call);
    return call.result;
}

void CRecordingPrinter::StrokeLine(PrintContext& context, int width)
{
    Call call = Record(Kind::Line, context);
    call.width = width;
    m_calls.append(call);
    CPrinter::StrokeLine(context, width);
}

void CRecordingPrinter::StrokeBox(PrintContext& context, int width)
{
    Call call = Record(Kind::Box, context);
    call.width = width;
    m_calls.append(call);
    CPrinter::StrokeBox(context, width);
}

void CRecordingPrinter::FillArea(PrintContext& context)
{
    m_calls.append(Record(Kind::Fill, context));
    CPrinter::FillArea(context);
}

QList<CRecordingPrinter::Call> CRecordingPrinter::CallsOf(Kind kind) const
{
    // Copies the matching calls in recorded order.
    QList<Call> calls;
    for (const Call& call : m_calls)
        if (call.kind == kind)
            calls.append(call);
    return calls;
}

QStringList CRecordingPrinter::Texts() const
{
    QStringList texts;
    // Measurements and empty writes, such as blank cells, are left out.
    for (const Call& call : m_calls)
        if (call.kind == Kind::Write && !call.text.isEmpty())
            texts.append(call.text);
    return texts;
}
