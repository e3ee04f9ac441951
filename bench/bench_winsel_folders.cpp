/*
 * Drives two folder roads over the real main window, deleting a country of "My Collection" from
 * the folder tree or attaching a file to every other dealer, and times each against a bare SQL
 * change on a copy. RunRoad shows the scattered half, then sets a ModalAnswerer to say yes to
 * questions and fill the attachment dialog. The begin lambda starts the stall meter, the peak
 * counter and the clock. Both roads count their effect as the difference between the child's open
 * copy and the source file, and compare that with the expected count.
 */
#include "bench/bench_winsel_folders.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/scatteredhalf.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowroads.h"
#include "bench/support/windowstart.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/referencenodes.h"
#include "collection/trees/collfoldertree.h"
#include "data/records/displayrecord.h"
#include "data/session/document.h"
#include "data/statements/services_db.h"
#include "notes/attachmentpropertiesdlg.h"
#include "platform/dao/daodatabase.h"
#include "res/commands.h"

#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <vector>

namespace winselfolders {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

const QString kDeleteCountry = QStringLiteral("delete-country");
const QString kAttachDealers = QStringLiteral("attach-dealers");
const QString kAttachmentPath = QStringLiteral("/tmp/bench-dealer-invoice.pdf");

qint64 CollectionNamed(const QString& path, const QString& name)
{
    // The name is placed inside the quoted literal as given.
    return bench::Scalar(path,
                         QStringLiteral("SELECT CollectionID FROM Collections WHERE Name = '%1'").arg(name));
}

qint64 TrashOf(const QString& path)
{
    // The collection whose Type is 666 receives the moved notes; its id, like the others, is read
    // from the source and matches in the copy.
    return bench::Scalar(path, QStringLiteral("SELECT CollectionID FROM Collections WHERE Type = 666"));
}

// The country of the collection's notes with the most of them, and their
// count.
QString LargestCountry(const QString& path, qint64 collection, qint64* notes)
{
    // Ties in count go to the country that sorts first, so the choice is stable between runs.
    const QString where =
        QStringLiteral("FROM %1 n JOIN Types t ON t.TypeID = n.TypeID WHERE n.CollectionId = %2 GROUP BY "
                       "t.Country ORDER BY Count(*) DESC, t.Country LIMIT 1")
            .arg(bench::QuotedNotes())
            .arg(collection);
    *notes = bench::Scalar(path, QStringLiteral("SELECT Count(*) ") + where);
    // The country's name: its first type's id, then the name by id.
    const qint64 type = bench::Scalar(path, QStringLiteral("SELECT Min(t.TypeID) ") + where);
    QString country;
    // The name is read through the program's open database, not through path; with no type found
    // the country stays empty and the road fails.
    CDaoDatabase* db = theApp().File().GetDatabase();
    if (db && type > 0) {
        CDaoRecordset set(db);
        set.Open(dbOpenSnapshot,
                 QStringLiteral("SELECT [Country] FROM [Types] WHERE [TypeID] = %1").arg(type), dbReadOnly);
        if (!set.IsEOF())
            country = services::VarText(set.GetFieldValue(0));
        set.Close();
    }
    return country;
}

QString QuotedText(QString text)
{
    // Doubles each single quote for an SQL literal, so O'Neil becomes 'O''Neil'.
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Turns the loop until no progress window shows and the command is over.
void UntilNoProgress()
{
    // Gives up after 3600000 ms, an hour.
    bench::RunUntil(
        [] {
            if (bench::ProgressShown())
                return false;
            return true;
        },
        3600000);
}

} // namespace

QStringList Roads()
{
    return {kDeleteCountry, kAttachDealers};
}

QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    if (road != kAttachDealers)
        return file;
    // The prepared copy adds as many dealers as there are notes, with ids following the current
    // highest. With 3 notes and a highest id of 10, it adds ids 11, 12 and 13.
    const qint64 notes = bench::Scalar(file, QStringLiteral("SELECT Count(*) FROM ") + bench::QuotedNotes());
    const qint64 first =
        bench::Scalar(file, QStringLiteral("SELECT Coalesce(Max(DealerId), 0) FROM Dealers"));
    // The recursive CTE counts i from 1 to the note count. Each name is formatted from (i * 7919)
    // % notes, padded to eight digits.
    return bench::PreparedCopy(
        file, folder, QStringLiteral("-dealers.mdb"),
        {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                        "%1) INSERT INTO Dealers (DealerId, DealerName) SELECT %2 + i, "
                        "printf('Dealer %08d', (i * 7919) % %1) FROM n")
             .arg(notes)
             .arg(first)},
        QStringLiteral("%1 dealers more").arg(notes));
}

int RunRoad(const QString& road, const QString& source)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    const bench::ScatteredHalf shown = bench::ShowScatteredHalfOfMyCollection(window);
    if (shown.rows < 0) {
        shell.ExitInstance();
        return 1;
    }
    PrintFigure("rows", shown.rows);
    // The copy the child has open and changes; source stays as it was and serves as the baseline.
    const QString path = theApp().File().GetDatabase()->GetName();
    const qint64 mine = CollectionNamed(source, QStringLiteral("My Collection"));
    const qint64 trash = TrashOf(source);

    bench::StallMeter meter;
    Clock::time_point start;
    // Called either right before the delete command or at the attachment dialog's OK. For
    // attach-dealers it runs twice, and the later call at OK resets the figures.
    const auto begin = [&] {
        bench::ResetPeakResident();
        meter.Start();
        start = Clock::now();
    };
    // Yes to the road's question; the figures start at the attachment's OK.
    bench::ModalAnswerer answerer(bench::Questions::YesUnnoted);
    // Fills the attachment dialog as a user would, then starts the figures just before OK, so the
    // time spent waiting on the dialog is left out.
    answerer.On<CAttachmentPropertiesDlg>([&](CAttachmentPropertiesDlg* attachment) {
        attachment->GetDescriptionEdit()->setText(QStringLiteral("Invoice"));
        attachment->GetPathEdit()->setText(kAttachmentPath);
        begin();
        attachment->GetOkButton()->click();
    });
    qint64 expected = -1;
    qint64 did = -1;
    double bareMs = -1;
    double whole = -1;
    double stall = -1;
    double peak = -1;
    if (road == kDeleteCountry) {
        qint64 notes = 0;
        const QString country = LargestCountry(source, mine, &notes);
        CCollection* collection = bench::FolderNamed(QStringLiteral("My Collection"));
        auto* tree =
            collection ? dynamic_cast<CCollFolderTree*>(collection->GetTreeItem().GetTreeCtrl()) : nullptr;
        if (!tree || country.isEmpty()) {
            std::fprintf(stderr, "no tree item or no country of \"My Collection\"\n");
            shell.ExitInstance();
            return 1;
        }
        const auto item = collection->GetTreeItem().GetHandle();
        // Expanding makes the country children exist so that FindChildByName can find them.
        tree->Expand(item);
        const auto countryItem = tree->FindChildByName(item, country);
        if (!countryItem) {
            std::fprintf(stderr, "no item of %s\n", qPrintable(country));
            shell.ExitInstance();
            return 1;
        }
        std::printf("  deleting %s of \"My Collection\" (%lld notes)\n", qPrintable(country), notes);
        expected = notes;
        begin();
        // Sets the item as the context item and sends the command as the tree's context menu
        // would.
        tree->SetContextItem(countryItem);
        tree->OnTreeCommand(cmd::ID_DELETE, nullptr);
        UntilNoProgress();
        whole = Millis(Clock::now() - start);
        stall = meter.Stop();
        peak = bench::PeakResidentMb();
        const QString moved = QStringLiteral("SELECT Count(*) FROM %1 WHERE CollectionId = %2")
                                  .arg(bench::QuotedNotes())
                                  .arg(trash);
        // Notes in the trash of the copy minus those in the source's trash gives the notes this
        // run moved.
        did = bench::Scalar(path, moved) - bench::Scalar(source, moved);
        // The bare side moves the same notes in one UPDATE, matching on the country's types, with
        // no keys to choose.
        bareMs = bench::BareChangeOnCopy(
            source, {},
            {QStringLiteral("UPDATE %1 SET CollectionId = %2 WHERE CollectionId = %3 AND TypeID IN (SELECT "
                            "TypeID FROM Types WHERE Country = %4)")
                 .arg(bench::QuotedNotes())
                 .arg(trash)
                 .arg(mine)
                 .arg(QuotedText(country))});
    } else {
        // View By > Dealers, every dealer in, every other one selected.
        CDealer dealers(-1);
        IFolderDocument* folders = CCollectionModels::Of(theApp().Context()).FolderDocument();
        CDocument* doc = theApp().Context().Document();
        if (!folders || !doc || !folders->ShowViewByObject(&dealers)) {
            std::fprintf(stderr, "View By > Dealers does not show\n");
            shell.ExitInstance();
            return 1;
        }
        auto* list = dynamic_cast<CMDListView*>(doc->GetViewByListView());
        bench::RunUntil([&] { return list && list->HasAllRows(); }, 3600000);
        bench::SelectScatteredHalfAsKept(*list);
        // Turns the loop for half a second so the selection settles before its rows are read.
        bench::RunUntil([] { return false; }, 500);
        // The keys of the selected dealers are also those the bare insert uses, one attachment per
        // key.
        const std::vector<qint64> keys = list->GetRecordSet()->LeadKeysAt(list->GetSelectedRows());
        PrintFigure("dealers", list->GetItemCount());
        expected = qint64(keys.size());
        const QString attachments =
            QStringLiteral("SELECT Count(*) FROM Attachments WHERE Path = '%1'").arg(kAttachmentPath);
        // Counted before and after, so attachments that already had this path are not counted.
        const qint64 before = bench::Scalar(path, attachments);
        begin();
        list->DoContextCommand(cmd::ID_ADD_ATTACHMENT);
        UntilNoProgress();
        whole = Millis(Clock::now() - start);
        stall = meter.Stop();
        peak = bench::PeakResidentMb();
        did = bench::Scalar(path, attachments) - before;
        // The bare side inserts one attachment row per id in chosen, the table that
        // BareChangeOnCopy fills from keys.
        bareMs = bench::BareChangeOnCopy(
            source, keys,
            {QStringLiteral(
                 "INSERT INTO Attachments (ParentItemID, Description, Path, Notes, AttachmentType) "
                 "SELECT id, 'Invoice', '%1', '', 2 FROM chosen")
                 .arg(kAttachmentPath)});
    }
    PrintFigure("half", double(expected));
    bench::PrintTimings(stall, whole, bareMs, peak, bench::LoadAverage1());
    PrintFigure("done", double(did));
    PrintFigure("expected", double(expected));
    // ok needs the counts to match and no message box to have been noted.
    PrintFigure("ok", did == expected && answerer.messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselfolders
