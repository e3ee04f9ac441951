// The spool gives back what was written, in order, and leaves no file once
// it is gone (its file is removed on a pool thread).
#include "reports/engine/reportspool.h"

#include <QFile>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

namespace {

using rpt::CReportSpool;

// Open creates the spool's file on disk. Values are written under a slot number, interleaved with
// events, and Replay hands them back in write order to the two callbacks. Here the event callback
// returns true for every event. The money flag alone makes 1469 display as "1,469.00", while the
// plain number shows "12.50".
TEST(ReportSpool, ReplaysItsValuesAndEventsInOrderAndLeavesNoFile)
{
    auto spool = std::make_unique<CReportSpool>();
    ASSERT_TRUE(spool->Open());
    const QString name = spool->FileName();
    ASSERT_TRUE(QFile::exists(name));

    rpt::Value text;
    text.type = rpt::ValueType::Text;
    text.null = false;
    text.text = QStringLiteral("Série 1934 — é");
    rpt::Value number;
    number.type = rpt::ValueType::Number;
    number.null = false;
    number.number = 12.5;
    // An amount stays one through the spool.
    rpt::Value amount = number;
    amount.number = 1469;
    amount.money = true;
    spool->WriteDefine(3, text);
    spool->WriteEvent(CReportSpool::Event::Print);
    spool->WriteDefine(7, number);
    spool->WriteDefine(8, amount);
    spool->WriteEvent(CReportSpool::Event::Footer);
    ASSERT_TRUE(spool->Close());

    QStringList seen;
    ASSERT_TRUE(spool->Replay(
        [&](int slot, const rpt::Value& v) {
            seen << QStringLiteral("%1=%2").arg(slot).arg(v.type == rpt::ValueType::Number ? v.ToDisplayText()
                                                                                           : v.text);
        },
        [&](CReportSpool::Event e) {
            seen << QStringLiteral("event %1").arg(int(e));
            return true;
        }));
    EXPECT_EQ(seen, QStringList({QStringLiteral("3=Série 1934 — é"), QStringLiteral("event 2"),
                                 QStringLiteral("7=12.50"), QStringLiteral("8=1,469.00"),
                                 QStringLiteral("event 4")}));

    // Destroying the spool hands the file's removal to the global pool. waitForDone must come
    // before the existence check, or the file could still be there.
    spool.reset();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(QFile::exists(name));
}

} // namespace
