#include "bench/bench_winsel_more.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowstart.h"
#include "catalog/valueapplydlg.h"
#include "catalog/valuesmgr.h"
#include "collection/lists/mdlistview.h"
#include "notes/propertiesdlg.h"
#include "platform/dao/daodatabase.h"
#include "res/commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

namespace winselmore {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

const QString kFieldText = QStringLiteral("Bench");

// Answers the dialogs of these roads as a user does, a few milliseconds
// after each shows; the figures start at the press of OK.
class Answerer : public QObject
{
public:
    explicit Answerer(std::function<void()> answered) : m_answered(std::move(answered))
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start();
    }
    QStringList messages;
    // Apply Values: the table and the collections chosen.
    QString table;
    QList<qint64> collections;

private:
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            std::printf("  message: %s\n", qPrintable(box->text().simplified()));
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            if (yes)
                yes->click();
            else if (ok)
                ok->click();
            else
                box->reject();
        } else if (auto* properties = qobject_cast<CPropertiesDlg*>(modal)) {
            properties->GetField1()->setText(kFieldText);
            m_answered();
            properties->GetOkButton()->click();
        } else if (auto* apply = qobject_cast<CApplyValuesDlg*>(modal)) {
            apply->GetCollectionList()->selectAll();
            for (QCheckBox* box : apply->findChildren<QCheckBox*>())
                box->setChecked(true);
            m_answered();
            apply->GetOkButton()->click();
            if (apply->GetTable())
                table = apply->GetTable()->GetTableName();
            for (const CCoinCollObject* pCollection : apply->GetCollections())
                collections << pCollection->GetID();
        }
    }

    std::function<void()> m_answered;
    QTimer m_timer;
};

// A fresh copy of the source, synced and read: its path in scratch, empty
// when it cannot be made.
QString FreshCopy(const QString& source, const QTemporaryDir& scratch)
{
    const QString copy = QDir(scratch.path()).filePath(QStringLiteral("bare.mdb"));
    if (!QFile::copy(source, copy))
        return {};
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    return bench::SyncAndRead(copy) ? copy : QString();
}

// The notes' current values as one number, to compare two files.
qint64 ValuesSum(const QString& path)
{
    return bench::Scalar(
        path, QStringLiteral("SELECT Sum(CAST(round(\"Current Value\" * 10000) AS INTEGER)) FROM ") +
                  bench::QuotedNotes());
}

} // namespace

QStringList Roads()
{
    return {QStringLiteral("properties"), QStringLiteral("apply-values")};
}

int RunRoad(const QString& road, const QString& source)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
    CMDListView* list = window.list;
    const bench::ScatteredHalf shown = bench::ShowScatteredHalfOfMyCollection(window);
    if (shown.rows < 0) {
        shell.ExitInstance();
        return 1;
    }
    const std::vector<qint64> keys = list->KeepSelection().keys;
    PrintFigure("rows", shown.rows);
    PrintFigure("half", shown.half);
    const QString path = theApp().File().GetDatabase()->GetName();
    const bool properties = road == QLatin1String("properties");
    const QString fieldSql = QStringLiteral("SELECT Count(*) FROM ") + bench::QuotedNotes() +
                             QStringLiteral(" WHERE UDF1 = 'Bench'");

    bench::StallMeter meter;
    Clock::time_point start;
    const auto begin = [&] {
        bench::ResetPeakResident();
        meter.Start();
        start = Clock::now();
    };
    Answerer answerer(begin);
    const int command = properties ? cmd::ID_PROPERTIES : cmd::ID_APPLY_VALUES;
    begin();
    frame->UpdateCommandUI();
    QAction* action = frame->FindAction(command);
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "the command %d is not enabled\n", command);
        shell.ExitInstance();
        return 1;
    }
    action->trigger();
    bench::RunUntil(
        [&] {
            if (properties && !list->HasAllRows())
                return false;
            if (bench::ProgressShown())
                return false;
            return bench::TotalsShown(frame);
        },
        3600000);
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();

    double bareMs = -1;
    qint64 did = -1;
    qint64 expected = -1;
    QTemporaryDir scratch;
    const QString copy = FreshCopy(source, scratch);
    if (properties) {
        did = bench::Scalar(path, fieldSql);
        expected = shown.half;
        PrintFigure("selected_after", list->GetSelectedCount());
        if (!copy.isEmpty())
            bareMs = bench::BareChange(
                copy, keys,
                {QStringLiteral("UPDATE ") + bench::QuotedNotes() +
                 QStringLiteral(" SET UDF1 = 'Bench' WHERE ID IN (SELECT id FROM chosen)")});
    } else {
        PrintFigure("collections", answerer.collections.size());
        if (!copy.isEmpty() && !answerer.table.isEmpty())
            bareMs = bench::BareApplyValues(copy, answerer.table, answerer.collections);
        // The program's values are the bare statement's, and it changed some.
        did = ValuesSum(path);
        expected = copy.isEmpty() ? -2 : ValuesSum(copy);
        PrintFigure("values_changed", did != ValuesSum(source) ? 1 : 0);
        if (did == ValuesSum(source))
            did = -1;
    }
    PrintFigure("stall_ms", stall);
    PrintFigure("whole_ms", whole);
    PrintFigure("bare_ms", bareMs);
    PrintFigure("peak_mb", peak);
    PrintFigure("load1", load);
    PrintFigure("done", double(did));
    PrintFigure("expected", double(expected));
    PrintFigure("ok", did == expected && answerer.messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselmore
