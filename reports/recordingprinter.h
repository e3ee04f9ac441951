// A page writer that records every call with the drawing state it was given
// (in page units) and then draws as the ordinary writer does. Tests read the
// calls to check positions exactly.
#pragma once

#include "reports/printer.h"

#include <QColor>
#include <QList>
#include <QString>

class CRecordingPrinter : public CPrinter
{
public:
    enum class Kind { Measure, Write, Line, Box, Fill };

    struct Call
    {
        Kind kind = Kind::Write;
        PageRect rect; // the context's rectangle, without the centring offset
        QString text;
        int pointSize = 0;
        int flags = 0;
        int fill = 0;
        int style = 0;
        int width = 0; // lines and boxes
        QString fontName;
        int offset = 0;
        int escapement = 0;
        QColor textColor; // the device context's, when the call was made
        int bkMode = 0;
        int result = 0;    // texts: the row advance
        PageRect measured; // texts: the recorded last rectangle
    };

    int MeasureText(PrintContext& context, double lineSpacing) override;
    int WriteText(PrintContext& context, double lineSpacing) override;
    void StrokeLine(PrintContext& context, int width) override;
    void StrokeBox(PrintContext& context, int width) override;
    void FillArea(PrintContext& context) override;

    const QList<Call>& Calls() const { return m_calls; }
    QList<Call> CallsOf(Kind kind) const;
    // The texts written, in order.
    QStringList Texts() const;
    void Clear() { m_calls.clear(); }

private:
    Call Record(Kind kind, const PrintContext& context) const;

    QList<Call> m_calls;
};
