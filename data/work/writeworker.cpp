#include "data/work/writeworker.h"

#include "data/file/collectionfile.h"
#include "platform/core/beside.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"

#include <atomic>

namespace writeworker {

std::unique_ptr<CDaoDatabase> OpenWriter(CCollectionFile& file, CDaoWorkspace& workspace,
                                         const WriterMemory& memory)
{
    CDaoDatabase* pMain = file.GetDatabase();
    if (!pMain || !pMain->IsOpen() || !pMain->connection() || pMain->connection()->readOnly())
        return nullptr;
    const QString password = file.PasswordInEffectOrStored();
    auto db = std::make_unique<CDaoDatabase>(&workspace);
    try {
        db->Open(pMain->GetName(), false, false,
                 password.isEmpty() ? pMain->GetConnect() : QStringLiteral(";PWD=") + password);
    } catch (CDaoException* e) {
        e->Delete();
        return nullptr;
    }
    // A long write transaction runs its statements a slice of rows at a
    // time. In SQLite's default cache of 2 MB the pages a slice looks up were
    // thrown out by the pages dirtied before it, and each spill of dirty
    // pages syncs the journal: the job's cache is sized to its working set.
    // A negative cache_size counts KiB, taken as pages are read. Settings of
    // speed and memory only: the connection serves without them.
    const QString pragmas[] = {
        QStringLiteral("PRAGMA cache_size = -%1").arg(qMax(1, memory.cacheKiB)),
        QStringLiteral("PRAGMA mmap_size = %1").arg(qMax<qint64>(0, memory.mmapBytes)),
    };
    for (const QString& pragma : pragmas) {
        try {
            db->connection()->Exec(pragma);
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    return db;
}

void CloseBeside(CDaoDatabase& writer)
{
    beside::RunHeld([&writer] { writer.Close(); });
}

Outcome Run(CDaoDatabase& writer, const std::function<void()>& work, const std::function<bool()>& turn)
{
    return RunTurning(work, turn, [&writer] { writer.connection()->Interrupt(); });
}

Outcome RunStepped(CDaoDatabase& writer,
                   const std::function<void(const std::function<bool(qint64)>& step)>& work,
                   const std::function<bool(qint64)>& turn)
{
    std::atomic<qint64> done{0};
    std::atomic<bool> stop{false};
    const std::function<bool(qint64)> step = [&](qint64 now) {
        done = now;
        return !stop;
    };
    return Run(
        writer, [&] { work(step); },
        [&] {
            if (turn(done))
                return true;
            stop = true;
            return false;
        });
}

Outcome RunTurning(const std::function<void()>& work, const std::function<bool()>& turn,
                   const std::function<void()>& stop)
{
    const beside::Outcome run = beside::Run(work, turn, stop);
    Outcome outcome;
    outcome.cancelled = run.cancelled;
    outcome.failure = run.failure;
    return outcome;
}

} // namespace writeworker
