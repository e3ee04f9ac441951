/*
 * Runs one road of clone, attachment or image on the started main window, with the scattered half
 * of the collection selected and optionally cut down by an environment variable. The road's
 * command is triggered through its action, and a modal answerer fills in and accepts whichever
 * dialog that command raises. The run then waits until the window settles. The change is counted
 * against counts taken beforehand, a bare version of the same work is timed for comparison, and
 * the figures are printed. The ok figure is 1 only when the count of changes equals the selected
 * count and no message was answered.
 */
#include "bench/bench_winsel_add.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowroads.h"
#include "bench/support/windowstart.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "notes/attachmentpropertiesdlg.h"
#include "platform/dao/daodatabase.h"
#include "res/commands.h"
#include "res/schema/storedfields.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QItemSelection>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace winseladd {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

// The same path is written by the dialog handler and by the bare inserts, and is matched by the
// count query. Counting before and after therefore isolates the rows this run adds.
const QString kAttachmentPath = QStringLiteral("/tmp/bench-receipt.pdf");

// The files of the pictures folder named as first pictures of notes.
qint64 FirstPictures(const QString& folder)
{
    // Only names matching BankNote*(1).jpg are counted, so other files already in the folder
    // cancel out when the before count is subtracted.
    return QDir(folder).entryList({QStringLiteral("BankNote*(1).jpg")}, QDir::Files).size();
}

// The clones' rows in one transaction, their collection kept.
QStringList BareCloneStatements()
{
    // ID is left out of the column list, so the inserted copies do not carry the originals' IDs.
    QStringList columns;
    for (const QString& name : storedfields::NoteColumnsWith(storedfields::kCopied)) {
        if (name != QLatin1String("ID"))
            columns << u'"' + name + u'"';
    }
    const QString list = columns.join(QStringLiteral(", "));
    // With columns A and B this reads INSERT INTO <notes> ("A", "B") SELECT "A", "B" FROM <notes>
    // WHERE ID IN (SELECT id FROM chosen) ORDER BY ID.
    return {QStringLiteral("INSERT INTO ") + bench::QuotedNotes() + QStringLiteral(" (") + list +
            QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + bench::QuotedNotes() +
            QStringLiteral(" WHERE ID IN (SELECT id FROM chosen) ORDER BY ID")};
}

// The attachment's rows, one for each chosen id.
QStringList BareAttachmentStatements()
{
    // Each row gets the fixed description 'Receipt', kAttachmentPath, empty notes and type 0,
    // matching what the dialog handler types in.
    return {QStringLiteral("INSERT INTO Attachments (ParentItemID, Description, Path, Notes, AttachmentType) "
                           "SELECT id, 'Receipt', '%1', '', 0 FROM chosen")
                .arg(kAttachmentPath)};
}

// The bare copy of the picture: its bytes written to count new files.
double BarePictureCopies(const QByteArray& bytes, qint64 count)
{
    // The files go to a temporary folder, so the real pictures folder and its count are untouched.
    QTemporaryDir scratch;
    const auto t0 = Clock::now();
    for (qint64 i = 0; i < count; ++i) {
        QFile file(QDir(scratch.path()).filePath(QStringLiteral("BankNote%1(1).jpg").arg(i)));
        // NewOnly makes the open fail on an existing name. Any failed open or short write gives
        // -1, which is printed as the bare time.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
            return -1;
    }
    // Only the writes are timed; the bytes were read by the caller beforehand.
    return Millis(Clock::now() - t0);
}

} // namespace

QStringList Roads()
{
    return {QStringLiteral("clone"), QStringLiteral("attachment"), QStringLiteral("image")};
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
    const int rows = shown.rows;
    int half = shown.half;
    // The variable reads as 0 when unset or not a number, so trimming happens only for a positive
    // value below half. For example, with half 5000 and atMost 200, rows from the 201st selected
    // row to the last row are deselected, leaving 200.
    if (const int atMost = qEnvironmentVariableIntValue("MARROWDALE_BENCH_AT_MOST");
        atMost > 0 && half > atMost) {
        // The first atMost notes of the half stay selected.
        const QList<int> selected = list->GetSelectedRows();
        list->selectionModel()->select(
            QItemSelection(list->model()->index(selected.at(atMost), 0), list->model()->index(rows - 1, 0)),
            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        // After the deselection the totals are awaited and half is read again from the list.
        bench::RunUntil([&] { return bench::TotalsShown(frame); }, 600000);
        half = list->GetSelectedCount();
        PrintFigure("at_most", atMost);
    }
    // The keys are taken after any trimming, so the bare side works on the same notes as the
    // command.
    const std::vector<qint64> keys = list->KeepSelection().keys;
    PrintFigure("rows", rows);
    PrintFigure("half", half);

    const QString path = theApp().File().GetDatabase()->GetName();
    const QString pictures = PicturesFolderOrDefault(theApp().Settings().GetImagesDirectory());
    QDir().mkpath(pictures);
    // The picture chosen: a photograph's size, as a JPEG file.
    QTemporaryDir scratch;
    const QString picture = QDir(scratch.path()).filePath(QStringLiteral("chosen.jpg"));
    // A 1200 by 600 image whose colour varies with x and y, so the JPEG is not a single flat
    // colour.
    QImage image(1200, 600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
    image.save(picture, "JPEG", 90);
    QByteArray pictureBytes;
    {
        QFile file(picture);
        // If the read fails, pictureBytes stays empty and the bare copies write empty files.
        if (file.open(QIODevice::ReadOnly))
            pictureBytes = file.readAll();
    }
    const qint64 picturesBefore = FirstPictures(pictures);
    const QString attachmentsSql =
        QStringLiteral("SELECT Count(*) FROM Attachments WHERE Path = '%1'").arg(kAttachmentPath);
    const qint64 attachmentsBefore = bench::Scalar(path, attachmentsSql);

    bench::StallMeter meter;
    Clock::time_point start;
    // begin is called before the trigger and again inside each dialog handler, and the last call
    // wins. For the attachment and image roads, the figures therefore start at the answer.
    const auto begin = [&] {
        bench::ResetPeakResident();
        meter.Start();
        start = Clock::now();
    };
    // The figures start at the answer.
    bench::ModalAnswerer answerer(bench::Questions::Refused);
    answerer.On<CAttachmentPropertiesDlg>([&](CAttachmentPropertiesDlg* attachment) {
        attachment->GetDescriptionEdit()->setText(QStringLiteral("Receipt"));
        attachment->GetPathEdit()->setText(kAttachmentPath);
        begin();
        attachment->GetOkButton()->click();
    });
    answerer.On<QFileDialog>([&](QFileDialog* files) {
        files->selectFile(picture);
        begin();
        static_cast<QDialog*>(files)->accept();
    });
    // Any road other than clone or attachment runs the image command.
    const int command = road == QLatin1String("clone")        ? cmd::ID_CLONE
                        : road == QLatin1String("attachment") ? cmd::ID_ADD_ATTACHMENT
                                                              : cmd::ID_ADD_IMAGE;
    begin();
    frame->UpdateCommandUI();
    QAction* action = frame->FindAction(command);
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "the command %d is not enabled\n", command);
        shell.ExitInstance();
        return 1;
    }
    action->trigger();
    // The command is back: the rest is the window's own (a clone's list
    // read again, the totals on the status bar).
    bench::RunUntil(
        [&] {
            // The clone road also waits for the list to hold all rows again.
            if (road == QLatin1String("clone") && !list->HasAllRows())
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
    if (road == QLatin1String("clone")) {
        auto notes = [](const QString& file) {
            return bench::Scalar(file, QStringLiteral("SELECT Count(*) FROM ") + bench::QuotedNotes());
        };
        // The child's database is a copy of source, so the difference in note counts is the number
        // of clones made.
        did = notes(path) - notes(source);
        bareMs = bench::BareChangeOnCopy(source, keys, BareCloneStatements());
        PrintFigure("list_rows_after", list->GetItemCount());
        PrintFigure("selected_after", list->GetSelectedCount());
    } else if (road == QLatin1String("attachment")) {
        did = bench::Scalar(path, attachmentsSql) - attachmentsBefore;
        bareMs = bench::BareChangeOnCopy(source, keys, BareAttachmentStatements());
    } else {
        did = FirstPictures(pictures) - picturesBefore;
        bareMs = BarePictureCopies(pictureBytes, qint64(keys.size()));
        PrintFigure("picture_bytes", double(pictureBytes.size()));
    }
    bench::PrintTimings(stall, whole, bareMs, peak, load);
    PrintFigure("done", double(did));
    PrintFigure("expected", double(half));
    // ok needs both the exact count and no answered messages.
    PrintFigure("ok", did == half && answerer.messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winseladd
