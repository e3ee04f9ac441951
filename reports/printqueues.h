// Whether the print system takes a job for a printer. Qt hands a print to
// CUPS and drops its answer: a job sent to a queue that does not accept jobs
// is lost while the program goes on as if it were printed. The roads that
// send a print to a printer ask here first and tell the user when the queue
// refuses, before anything is sent.
#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace printqueues {

// What the print system says of one queue: its name and its attributes by
// their IPP names (printer-is-accepting-jobs, printer-state-message ...).
struct QueueAnswer
{
    QString name;
    QHash<QString, QString> attributes;
};

// The print system as the print roads ask it; a test answers in its place.
class IPrintQueues
{
public:
    virtual ~IPrintQueues() = default;
    // The queue of that name (empty: the default queue); none when the print
    // system does not know it or cannot be asked.
    virtual std::optional<QueueAnswer> Ask(const QString& queue) const = 0;
};

// The queues of this machine's CUPS.
const IPrintQueues& CupsQueues();

// Why a job for queue would not be taken, naming the printer and the print
// system's reason; empty when the queue accepts jobs, and when the print
// system gives no answer (the job is sent as before).
QString QueueRefusal(const IPrintQueues& queues, const QString& queue);

} // namespace printqueues
