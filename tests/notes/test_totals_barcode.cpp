// The Totals dialog of a notes list and the bar-code look-up.
#include "collection/lists/notetotals.h"
#include "collection/lists/notetotalsrun.h"
#include "data/file/databasepassword.h"
#include "data/session/appinterfaces.h"
#include "notes/barcodelookupdlg.h"
#include "notes/totalsdlg.h"
#include "platform/ui/progressdlg.h"
#include "support/testsession.h"
#include "tests/collection/lists/test_heldtotalsworker.h"
#include "tests/notes/notesfixture.h"
#include "tests/support/holdinside.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using notestest::NotesListDb;

class Totals : public NotesListDb
{
protected:
    void SetUp() override
    {
        // Captures the default locale before it is changed; TearDown puts this value back so later
        // tests in the same process start with the locale they expect.
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The base SetUp runs only after the locale is set to US English, so whatever it builds
        // already formats money as "$10.50".
        NotesListDb::SetUp();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the base fixture goes first, then the
        // locale is restored.
        NotesListDb::TearDown();
        QLocale::setDefault(m_previous);
    }
    QLocale m_previous;
};

// Joins the dialog's texts for the given ids, in the order listed, with '|' between them, so one
// compare checks several fields. For example, texts "5" and "$10.50" give "5|$10.50", and an empty
// id list gives an empty string.
QString Texts(const CTotalsDlg& dialog, std::initializer_list<int> ids)
{
    QStringList texts;
    for (int id : ids)
        texts << dialog.GetText(id);
    return texts.join(QLatin1Char('|'));
}

// Pieces, not rows; empty amounts skipped; value is worth times pieces.
TEST_F(Totals, SelectedAndAllRowsOfTheList)
{
    ShowCollection();
    // Each case picks rows to select and gives the joined selection texts it expects. The all-rows
    // texts are the same in every case because they do not depend on the selection.
    const struct
    {
        const char* label;
        QList<int> rows;
        const char* selected;
    } kCases[] = {
        {"first two", {0, 1}, "5|$10.50|$8.95|$7.00"},
        {"none", {}, "0|$0.00|$0.00|$0.00"},
        {"every row", {0, 1, 2}, "6|$10.50|$8.95|$7.00"},
        {"last two", {1, 2}, "3|$0.00|$2.20|$7.00"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        Select(c.rows);
        // A fresh dialog is built after each change of selection, and its texts are read straight
        // after construction.
        CTotalsDlg dialog(theSession().Context(), view.get());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Totals"));
        EXPECT_EQ(Texts(dialog, {158, 160, 159, 161}), QLatin1String(c.selected));
        EXPECT_EQ(Texts(dialog, {162, 164, 163, 165}), QStringLiteral("6|$10.50|$8.95|$7.00"));
    }
}

TEST_F(Totals, MoneyInTheUsersFormatAndNoListGivesZeros)
{
    ShowCollection();
    Select({0});
    // The locale is switched to German after the fixture set US English, so the dialog formats
    // with the default in force when it is built. Only contains() is checked because the sign and
    // its position around "10,50" are left to the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CTotalsDlg dialog(theSession().Context(), view.get());
    EXPECT_EQ(dialog.GetText(158), QStringLiteral("3"));
    EXPECT_TRUE(dialog.GetText(160).contains(QStringLiteral("10,50"))) << dialog.GetText(160).toStdString();
    EXPECT_TRUE(dialog.GetText(159).contains(QStringLiteral("6,75"))) << dialog.GetText(159).toStdString();

    // With no list view, the all-rows text reads "0" and the all-rows totals equal a default
    // NoteTotals.
    CTotalsDlg nothing(theSession().Context(), nullptr);
    EXPECT_EQ(nothing.GetText(162), QStringLiteral("0"));
    EXPECT_EQ(nothing.GetAllTotals(), NoteTotals());
}

// The list's statement summed by the database agrees with the rows summed
// one by one.
TEST_F(Totals, StatementSumsAgreeWithTheRows)
{
    ShowCollection();
    NoteTotals bySql;
    // SumStatement returns success and writes its result into the out parameter. ASSERT ends the
    // test here if the statement fails, so the compares below never run on garbage.
    ASSERT_TRUE(notetotals::SumStatement(*Db(), view->GetQuery(), bySql));
    // Rows 0, 1 and 2 are every row of the list, so both paths cover exactly the same rows.
    const NoteTotals byRows = notetotals::SumRows(*view->GetSelRecordSet(), {0, 1, 2});
    EXPECT_EQ(bySql, byRows);
    EXPECT_EQ(bySql.rows, 3);
    EXPECT_EQ(bySql.quantity, 6);
    // Money is held in ten-thousandths: 105000 is 10.50, which matches the "$10.50" the dialog
    // shows.
    EXPECT_EQ(bySql.cost.m_cur, 105000);
    EXPECT_EQ(bySql.value.m_cur, 89500);
    EXPECT_EQ(bySql.sales.m_cur, 70000);
}

// Holds the worker of the Totals command before it reads, until released.
using HeldWorker = testsupport::HeldTotalsWorker;

// Returns the first visible CProgressDlg among the top-level widgets, or null when none is shown.
// Tests also use the null result to check that the window was taken down.
CProgressDlg* ShownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dlg = qobject_cast<CProgressDlg*>(w); dlg && dlg->isVisible())
            return dlg;
    }
    return nullptr;
}

// The list's statement summed on the worker's own connection.
TEST_F(Totals, TheWorkerSumsTheListsStatement)
{
    ShowCollection();
    NoteTotals all;
    // The connect text is ";PWD=" followed by the stored password, so the worker opens its own
    // connection to the same database file rather than using Db().
    const QString connect = QStringLiteral(";PWD=") + GetStoredDatabasePassword();
    ASSERT_EQ(totalsrun::SumBeside(Db()->GetName(), connect, view->GetQuery(), nullptr, all),
              totalsrun::Outcome::Summed);
    EXPECT_EQ(all.rows, 3);
    EXPECT_EQ(all.quantity, 6);
    EXPECT_EQ(all.cost.m_cur, 105000);
    EXPECT_EQ(all.value.m_cur, 89500);
    EXPECT_EQ(all.sales.m_cur, 70000);
}

// While the worker sums, the window thread keeps turning events and shows a
// progress window; the dialog comes once the sums are in, or never when the
// user cancels.
TEST_F(Totals, ShowTotalsSumsOnTheWorkerWithProgressAndCancel)
{
    ShowCollection();
    // In "summed", one dialog appears and both text sets are captured. In "cancelled", no dialog
    // appears and the captured strings stay empty.
    const struct
    {
        const char* label;
        bool cancel;
        const char* selected;
        const char* all;
    } kCases[] = {
        {"summed", false, "5|$10.50|$8.95|$7.00", "6|$10.50|$8.95|$7.00"},
        {"cancelled", true, "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        Select({0, 1});
        // The held worker stops before it reads, which leaves a moment in which the progress
        // window is up and nothing has been summed yet.
        HeldWorker held;
        bool progressSeen = false;
        QString selected;
        QString all;
        int dialogs = 0;
        // Each turn of the window thread's events looks at what is shown.
        QTimer look;
        // An interval of 0 makes the timer fire on each turn of the event loop that runs while
        // ShowTotals waits. That is how the lambda sees first the progress window and later the
        // modal dialog.
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            // Acts only once, and only while the worker is held. In the cancelled case, Cancel is
            // therefore clicked before Release lets the worker read.
            if (CProgressDlg* progress = ShownProgress(); progress && held.Held() && !progressSeen) {
                progressSeen = true;
                EXPECT_FALSE(progress->GetCancelButton()->isHidden());
                if (c.cancel)
                    QTest::mouseClick(progress->GetCancelButton(), Qt::LeftButton);
                held.Release();
            }
            // The Totals dialog is modal. Its texts are captured here, and accept() closes it so
            // that ShowTotals can return.
            if (auto* dialog = qobject_cast<CTotalsDlg*>(QApplication::activeModalWidget())) {
                ++dialogs;
                selected = Texts(*dialog, {158, 160, 159, 161});
                all = Texts(*dialog, {162, 164, 163, 165});
                dialog->accept();
            }
        });
        look.start();
        // ShowTotals returns only after the run and any dialog are over, so the timer lambda
        // drives the test meanwhile.
        ShowTotals(theSession().Context(), view.get(), view.get());
        look.stop();
        EXPECT_TRUE(progressSeen);
        // In both cases the progress window must be gone by the time ShowTotals returns.
        EXPECT_EQ(ShownProgress(), nullptr);
        EXPECT_EQ(dialogs, c.cancel ? 0 : 1);
        EXPECT_EQ(selected, QLatin1String(c.selected));
        EXPECT_EQ(all, QLatin1String(c.all));
    }
}

// A Cancel pressed while the list's statement runs stops the statement
// there: the sums below go through far more rows than any run would wait
// for, so only the interrupt ends them.
TEST_F(Totals, CancelInterruptsTheRunningSum)
{
    ShowCollection();
    // Each INSERT ... SELECT copies every row with N shifted by the current count. Starting from
    // one row and doubling ten times, Filler ends with 1,024 rows numbered 1 to 1024.
    const char* filler[] = {
        "CREATE TABLE Filler (N LONG)",
        "INSERT INTO Filler (N) VALUES (1)",
        "INSERT INTO Filler (N) SELECT N + 1 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 2 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 4 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 8 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 16 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 32 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 64 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 128 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 256 FROM Filler",
        "INSERT INTO Filler (N) SELECT N + 512 FROM Filler",
    };
    ASSERT_NO_FATAL_FAILURE(ExecAll(filler));
    // A local copy of the list's query, so adding the condition leaves the view's own query
    // unchanged.
    NotesQuery query = view->GetQuery();
    // 1,024 rows four times over: a million million rows to look at.
    query.AddCondition(
        QStringLiteral("NOT EXISTS (SELECT * FROM Filler AS a, Filler AS b, Filler AS c, Filler AS "
                       "d WHERE a.N + b.N + c.N + d.N < 0)"));
    // Stops the statement that names Filler once it is running, so that Cancel is clicked while
    // the statement is under way.
    testsupport::HoldInsideStatement hold("Filler", false);
    bool pressed = false;
    bool gaveUp = false;
    QElapsedTimer sincePressed;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        CProgressDlg* progress = ShownProgress();
        // This branch fires once, when the progress window is up and the statement is held. It
        // clicks Cancel, starts the clock, and lets the statement go on.
        if (!pressed && progress && hold.Inside()) {
            progress->GetCancelButton()->click();
            pressed = true;
            sincePressed.start();
            // On into the interrupt Cancel gives.
            hold.Release(false);
        } else if (pressed && !gaveUp && sincePressed.elapsed() > 30000) {
            // If 30,000 ms pass after Cancel, the test ends every match itself so it cannot hang,
            // and gaveUp records that Cancel did not stop the statement.
            gaveUp = true;
            hold.EndEveryMatch();
        }
    });
    look.start();
    NoteTotals all;
    // Every N is positive, so no sum is below 0 and NOT EXISTS must try all 1024^4, about 1.1e12,
    // combinations. SumBeside therefore returns only by the interrupt or by the give-up path.
    const totalsrun::Outcome outcome = totalsrun::SumBeside(
        Db()->GetName(), QStringLiteral(";PWD=") + GetStoredDatabasePassword(), query, view.get(), all);
    look.stop();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(gaveUp) << "Cancel left the statement running";
    EXPECT_EQ(outcome, totalsrun::Outcome::Cancelled);
    EXPECT_EQ(ShownProgress(), nullptr);
}

// ---- bar code

class RecordingSheet : public INoteSheet
{
public:
    // Records each record's ID, or -1 when the record is null, so tests can check which notes were
    // opened.
    void OpenForRecord(CDisplayRecord* pRecord) override { records.append(pRecord ? pRecord->GetID() : -1); }
    // Records each code handed over and reports success.
    bool OpenForBarCode(const QString& barCode, QWidget*) override
    {
        codes.append(barCode);
        return true;
    }
    QList<qint32> records;
    QStringList codes;
};

// Gives note 2 the code "0042" and note 1 the code "12abc", and routes the session's note sheet to
// a RecordingSheet.
class BarCode : public NotesListDb
{
protected:
    void SetUp() override
    {
        NotesListDb::SetUp();
        Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = '0042' WHERE [ID] = 2"));
        Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = '12abc' WHERE [ID] = 1"));
        // The session holds a pointer to this member; TearDown clears that pointer before the
        // fixture is destroyed.
        theSession().Run().SetNoteSheet(&sheet);
    }
    void TearDown() override
    {
        theSession().Run().SetNoteSheet(nullptr);
        NotesListDb::TearDown();
    }
    RecordingSheet sheet;
    // IDs of the notes passed to the opener, in call order.
    QList<qint32> opened;
    // What the main window passes in: records the notes it was asked to show.
    const barcode::NoteOpener opener = [this](const BarCodeMatch& match) { opened.append(match.noteId); };
};

TEST_F(BarCode, FindNoteByBarCodeThenByDigitsAlone)
{
    // A stored code matches regardless of case ("12ABC" finds 1). Digits alone, even with leading
    // zeros ("0003"), find that note ID. "-3", "3 ", blanks and unknown values find nothing.
    const struct
    {
        const char* code;
        qint32 note; // 0: none
    } kCases[] = {
        {"0042", 2},  {"12abc", 1}, {"12ABC", 1}, {"3", 3},  {"AB'12", 3},
        {"ab'12", 3}, {"12abd", 0}, {"2x", 0},    {"", 0},   {"   ", 0},
        {"99", 0},    {"4", 4},     {"0003", 3},  {"-3", 0}, {"3 ", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.code);
        const auto match = barcode::FindNote(*Db(), QString::fromUtf8(c.code));
        // A missing match is compared as 0; no expected note uses that ID.
        EXPECT_EQ(match ? match->noteId : 0, c.note);
        if (match) {
            // Note 4 lies in the trash can.
            EXPECT_EQ(match->collectionId, match->noteId == 4 ? reftest::kTrash : 1);
            EXPECT_EQ(match->typeId, 1);
        }
    }
}

TEST_F(BarCode, LookupOpensTheFoundNoteOrAddsOneWithTheCode)
{
    // Of these four lookups, only "0042" is found and reaches the opener. "NEW-1" is unknown and
    // goes to the sheet's OpenForBarCode. Blank and empty codes reach neither.
    barcode::LookupBarCode(theSession().Context(), QStringLiteral("0042"), nullptr, opener);
    barcode::LookupBarCode(theSession().Context(), QStringLiteral("NEW-1"), nullptr, opener);
    barcode::LookupBarCode(theSession().Context(), QStringLiteral("  "), nullptr, opener);
    barcode::LookupBarCode(theSession().Context(), QString(), nullptr, opener);
    EXPECT_EQ(opened, QList<qint32>{2});
    EXPECT_EQ(sheet.codes, QStringList{QStringLiteral("NEW-1")});

    // Without the main window's opener, the found note opens in the sheet.
    barcode::LookupBarCode(theSession().Context(), QStringLiteral("3"), nullptr, {});
    EXPECT_EQ(sheet.records, QList<qint32>{3});
}

// A code is looked up in the collection file of the context given, and a
// code that file lacks goes to that context's note sheet.
TEST_F(BarCode, LookupSearchesTheFileOfItsContext)
{
    // A second session with its own fresh database in a subfolder; that file has no note with the
    // code "0042".
    TestSession other;
    const QString otherDir = home().dataDir() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(otherDir));
    ASSERT_NO_FATAL_FAILURE(testsupport::OpenFreshDatabase(other, otherDir, false));
    RecordingSheet otherSheet;
    other.Run().SetNoteSheet(&otherSheet);
    // The lookup uses the other context, so the unmatched code goes to otherSheet. Neither the
    // fixture's opener nor its sheet sees it.
    barcode::LookupBarCode(other.Context(), QStringLiteral("0042"), nullptr, opener);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(sheet.codes.isEmpty());
    EXPECT_EQ(otherSheet.codes, QStringList{QStringLiteral("0042")});
    // Unhooks otherSheet before it is destroyed at the end of the scope.
    other.Run().SetNoteSheet(nullptr);
}

TEST_F(BarCode, TwoScansTypedWithEnterAndOneWindowAtATime)
{
    QWidget main;
    // Shows a modeless dialog for the given main window. A second call for the same window returns
    // the same dialog rather than a new one.
    CBarCodeLookupDlg* dialog = CBarCodeLookupDlg::OnBarCodeLookup(theSession().Context(), &main, opener);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bar Code Lookup"));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(CBarCodeLookupDlg::OnBarCodeLookup(theSession().Context(), &main, opener), dialog);
    EXPECT_EQ(CBarCodeLookupDlg::GetOpenDialog(&main), dialog);

    QTest::keyClicks(dialog->GetEdit(), QStringLiteral("0042"));
    QTest::keyClick(dialog->GetEdit(), Qt::Key_Return);
    // After Enter the code stays selected, so the next scan's typing replaces it instead of
    // appending to it.
    EXPECT_EQ(dialog->GetEdit()->selectedText(), QStringLiteral("0042"));
    // The next scan replaces the selected code.
    QTest::keyClicks(dialog->GetEdit(), QStringLiteral("3"));
    // The Enter key submits a scan just as Return does.
    QTest::keyClick(dialog->GetEdit(), Qt::Key_Enter);
    EXPECT_EQ(opened, (QList<qint32>{2, 3}));
    EXPECT_TRUE(dialog->isVisible());

    // Close forgets the window; the next command opens a new one.
    QPointer<CBarCodeLookupDlg> closed(dialog);
    dialog->close();
    // close() leads to deferred deletion; sending the DeferredDelete events runs it now so the
    // QPointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(CBarCodeLookupDlg::GetOpenDialog(&main), nullptr);
}

// Stands for a window system that takes a window down as it comes up.
class RefuseBarCodeWindow : public QObject
{
public:
    // Hides each CBarCodeLookupDlg as its Show event arrives and counts it. Returning false still
    // lets the event reach the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dlg = qobject_cast<CBarCodeLookupDlg*>(watched)) {
                ++refused;
                dlg->hide();
            }
        return false;
    }
    int refused = 0;
};

TEST_F(BarCode, AWindowThatDidNotComeUpIsForgotten)
{
    QWidget main;
    RefuseBarCodeWindow refuse;
    qApp->installEventFilter(&refuse);
    // When the window does not come up, no dialog is returned, none is remembered, and no child
    // dialog is left under main.
    EXPECT_EQ(CBarCodeLookupDlg::OnBarCodeLookup(theSession().Context(), &main, opener), nullptr);
    EXPECT_EQ(CBarCodeLookupDlg::GetOpenDialog(&main), nullptr);
    EXPECT_EQ(main.findChildren<CBarCodeLookupDlg*>().size(), 0);
    // The next command tries again and keeps the window that comes up.
    qApp->removeEventFilter(&refuse);
    EXPECT_EQ(refuse.refused, 1);
    CBarCodeLookupDlg* dialog = CBarCodeLookupDlg::OnBarCodeLookup(theSession().Context(), &main, opener);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(CBarCodeLookupDlg::GetOpenDialog(&main), dialog);
    // Deleting the dialog directly also clears the remembered dialog.
    delete dialog;
    EXPECT_EQ(CBarCodeLookupDlg::GetOpenDialog(&main), nullptr);
}

} // namespace
