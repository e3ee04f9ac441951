/*
 * Asks the machine's CUPS whether a printer queue takes jobs and turns a refusal into a message
 * for the user. CCupsQueues looks up the named destination, or the default one for an empty name,
 * and copies its options into the answer's attributes. Only when the queue is not accepting jobs
 * does it make a second IPP Get-Printer-Attributes request for the administrator's message.
 * QueueRefusal reads the answer through IPrintQueues, so a test can answer in CUPS's place, and
 * CupsQueues hands out one shared instance.
 */
#include "reports/printqueues.h"

#include <cups/cups.h>

namespace printqueues {

namespace {

// The administrator's words on a queue (cupsreject -r ...), which the
// destination's options leave out; empty when there are none or the
// question fails.
QString StateMessage(const cups_dest_t& dest)
{
    // The request goes to the queue's own URI; a destination that lists none yields no message and
    // makes no request.
    const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    if (!uri)
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    // cupsDoRequest frees the request itself, so only the response is deleted here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString text;
    if (response) {
        if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            text = QString::fromUtf8(ippGetString(message, 0, nullptr));
        ippDelete(response);
    }
    return text;
}

class CCupsQueues : public IPrintQueues
{
public:
    std::optional<QueueAnswer> Ask(const QString& queue) const override
    {
        const QByteArray name = queue.toLocal8Bit();
        // An empty name passes null, which cupsGetNamedDest takes as the default destination; name
        // must stay alive until the call returns.
        cups_dest_t* dest =
            cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.isEmpty() ? nullptr : name.constData(), nullptr);
        if (!dest)
            return std::nullopt;
        QueueAnswer answer;
        answer.name = QString::fromLocal8Bit(dest->name);
        for (int i = 0; i < dest->num_options; ++i)
            answer.attributes.insert(QString::fromLocal8Bit(dest->options[i].name),
                                     QString::fromLocal8Bit(dest->options[i].value));
        // The extra round trip is made only for a refusing queue, because QueueRefusal reads the
        // message only then.
        if (answer.attributes.value(QStringLiteral("printer-is-accepting-jobs")) == QLatin1String("false"))
            answer.attributes.insert(QStringLiteral("printer-state-message"), StateMessage(*dest));
        // The strings were already copied into QStrings, so the destination can be freed before
        // the answer is returned.
        cupsFreeDests(1, dest);
        return answer;
    }
};

} // namespace

const IPrintQueues& CupsQueues()
{
    static const CCupsQueues queues;
    return queues;
}

QString QueueRefusal(const IPrintQueues& queues, const QString& queue)
{
    const std::optional<QueueAnswer> answer = queues.Ask(queue);
    // No answer, or any value other than the exact text "false" (including a missing attribute),
    // counts as accepting, and the job is sent.
    if (!answer ||
        answer->attributes.value(QStringLiteral("printer-is-accepting-jobs")) != QLatin1String("false"))
        return {};
    // The administrator's words when there are any, else the state's reasons.
    QString why = answer->attributes.value(QStringLiteral("printer-state-message")).trimmed();
    if (why.isEmpty()) {
        why = answer->attributes.value(QStringLiteral("printer-state-reasons")).trimmed();
        // "none" is the print system's way of giving no reason, so it is dropped rather than shown
        // in brackets.
        if (why == QLatin1String("none"))
            why.clear();
    }
    // For the default queue the caller passes an empty name, so the name CUPS reports is shown;
    // for example "" answered as "office" names "office".
    const QString name = answer->name.isEmpty() ? queue : answer->name;
    return why.isEmpty()
               ? QStringLiteral("The printer \"%1\" does not accept jobs. Nothing was printed.").arg(name)
               : QStringLiteral("The printer \"%1\" does not accept jobs (%2). Nothing was printed.")
                     .arg(name, why);
}

} // namespace printqueues
