// What the print system's answer about a printer's queue makes of a print:
// refused, naming the printer and the reason, only when the queue says it
// does not accept jobs.
#include "reports/printqueues.h"

#include <gtest/gtest.h>

namespace {

// Test double whose Ask ignores the queue name and hands back the same answer each time, so every
// case decides exactly what the print system reports.
class OneQueue : public printqueues::IPrintQueues
{
public:
    // std::nullopt stands for a printer the print system does not know; the test expects no
    // refusal for it.
    explicit OneQueue(std::optional<printqueues::QueueAnswer> answer) : m_answer(std::move(answer)) {}
    // The name QueueRefusal asks about ("Hall") is dropped here; only the stored answer shapes the
    // result.
    std::optional<printqueues::QueueAnswer> Ask(const QString&) const override { return m_answer; }

private:
    std::optional<printqueues::QueueAnswer> m_answer;
};

TEST(PrintQueues, OnlyAQueueThatDoesNotAcceptJobsRefusesThePrint)
{
    using Attributes = QHash<QString, QString>;
    const QString accepting = QStringLiteral("printer-is-accepting-jobs");
    const QString message = QStringLiteral("printer-state-message");
    const QString reasons = QStringLiteral("printer-state-reasons");
    struct Case
    {
        const char* what;
        std::optional<printqueues::QueueAnswer> answer;
        const char* refusal;
    };
    // Each row pairs an answer with the expected text, where an empty text means the print goes
    // ahead. The rows show the order of preference: the state message wins over the reasons,
    // reasons of "none" add no parenthesis, and an answer without a printer name falls back to the
    // name that was asked about.
    const Case cases[] = {
        {"accepts",
         printqueues::QueueAnswer{QStringLiteral("Office"), Attributes{{accepting, QStringLiteral("true")}}},
         ""},
        {"says nothing of jobs", printqueues::QueueAnswer{QStringLiteral("Office"), Attributes{}}, ""},
        {"unknown to the print system", std::nullopt, ""},
        {"refuses with the administrator's words",
         printqueues::QueueAnswer{QStringLiteral("Office"),
                                  Attributes{{accepting, QStringLiteral("false")},
                                             {message, QStringLiteral("Toner ordered, back on Monday")},
                                             {reasons, QStringLiteral("paused")}}},
         "The printer \"Office\" does not accept jobs (Toner ordered, back on Monday). Nothing was printed."},
        {"refuses with the state's reasons",
         printqueues::QueueAnswer{QStringLiteral("Office"), Attributes{{accepting, QStringLiteral("false")},
                                                                       {reasons, QStringLiteral("paused")}}},
         "The printer \"Office\" does not accept jobs (paused). Nothing was printed."},
        {"refuses without a reason",
         printqueues::QueueAnswer{QStringLiteral("Office"), Attributes{{accepting, QStringLiteral("false")},
                                                                       {reasons, QStringLiteral("none")}}},
         "The printer \"Office\" does not accept jobs. Nothing was printed."},
        {"refuses, named only by the question",
         printqueues::QueueAnswer{QString(), Attributes{{accepting, QStringLiteral("false")}}},
         "The printer \"Hall\" does not accept jobs. Nothing was printed."},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's description, since all cases share one EXPECT.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printqueues::QueueRefusal(OneQueue(c.answer), QStringLiteral("Hall")),
                  QLatin1String(c.refusal));
    }
}

} // namespace
