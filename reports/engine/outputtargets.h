// Where a report can go: one row per output target with what the printing
// options show for it (its label, the file chooser's filter, the extension
// of its file) and the sink that writes it. The dialogs, the job's output
// path and its output, and the report commands read this table; a new
// output is a new row (docs/architecture.md, "Adding an output format").
#pragma once

#include "platform/output/filetypes.h"
#include "reports/engine/reportproject.h"

#include <QList>
#include <QString>
#include <memory>

namespace rpt {

class IRenderSink;

// What a target's sink is made for.
struct SinkRequest
{
    QString file;  // the output file; empty for the printer
    QString title; // the document title
    ProjectKind kind = ProjectKind::List;
    QString printerName; // empty: the default printer
    int copies = 0;      // 0: as the printer is set up
    int dpi = 150;       // pictures
    int bitsPerPixel = 24;
};

// Makes the sink; null with *error set when the output cannot be made.
using SinkFactory = std::unique_ptr<IRenderSink> (*)(const SinkRequest& request, QString* error);

enum TargetFlag : unsigned {
    kTargetInDialog = 1,   // offered by the printing options dialog
    kTargetTrueColour = 2, // the report commands ask 24-bit pictures of it
};

struct OutputTarget
{
    const char* id; // the export target's name (kTextExportTarget)
    output::FileType file;
    unsigned flags;
    // Null: the engine writes nothing when printing ends; for the preview,
    // which replays the run itself, that is all; any other such target is
    // refused.
    SinkFactory makeSink;

    QString Id() const { return QLatin1String(id); }
    QString Label() const { return QString::fromUtf8(file.label); }
    QString Filter() const { return QString::fromUtf8(file.filter); }
    QString Extension() const { return QString::fromUtf8(file.ext); }
    bool WritesFile() const { return file.filter != nullptr; }
};

// Every target, in the order the printing options list them.
const QList<OutputTarget>& OutputTargets();
// The target of an id; null for an id no target has.
const OutputTarget* FindOutputTarget(const QString& id);
// The text for an id no target has, or one that writes nothing.
QString TargetRefusedText(const QString& id);

} // namespace rpt
