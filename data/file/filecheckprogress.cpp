#include "data/file/filecheckprogress.h"

#include "data/session/guarded.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "data/work/writeworker.h"
#include "platform/dao/daocopy.h"
#include "platform/ui/progressdlg.h"

#include <QDir>
#include <QLocale>

namespace schemacompare {

namespace {

// The stage (the copy with its percent), and the check as a whole in
// thousandths (the copy the first half, the check of its pages the second).
QString CheckStatus(const dao::CopyWatch& watch, int* permille)
{
    const int stage = watch.Permille();
    const QString percent = QLocale().toString(stage / 10) + u'%';
    if (watch.CurrentStage() == dao::CopyWatch::Stage::Copying) {
        *permille = stage / 2;
        return QStringLiteral("Copying the file with the journal beside it: %1").arg(percent);
    }
    *permille = 500 + stage / 2;
    return QStringLiteral("Checking the pages of the copy");
}

} // namespace

std::optional<FileCheck> CheckFileShowingProgress(const QString& path)
{
    if (!CheckCopiesFile(path))
        return CheckFile(path);
    dao::CopyWatch watch;
    FileCheck check;
    SliceProgress progress(0, DefaultSlicePacing().showAfterMs, [&](CProgressDlg& dlg) {
        dlg.SetRange(0, 1000);
        dlg.setWindowTitle(QDir::toNativeSeparators(path));
    });
    const auto turn = [&] {
        // A stop given as a statement began is lost to it: given again.
        if (watch.Stopped())
            watch.Stop();
        int permille = 0;
        progress.SetStatus(CheckStatus(watch, &permille));
        return progress.Step(permille);
    };
    const writeworker::Outcome outcome =
        writeworker::RunTurning([&] { check = CheckFile(path, &watch); }, turn, [&watch] { watch.Stop(); });
    progress.Close();
    if (outcome.cancelled) {
        // The stopped check's error is the user's cancel.
        if (outcome.failure)
            RunReported(DaoReport::Quiet, [&] { std::rethrow_exception(outcome.failure); });
        return std::nullopt;
    }
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    return check;
}

} // namespace schemacompare
