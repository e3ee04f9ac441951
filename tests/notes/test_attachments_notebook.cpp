// Attachments and notebook entries: their record sets, the lists that show
// them, their dialogs, the Purchases date range, and the national bank
// directory's look-up and report orders.
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/records/attachmentsset.h"
#include "data/records/nationaldataset.h"
#include "data/records/notebookitemset.h"
#include "display/weblinks.h"
#include "notes/attachmentpropertiesdlg.h"
#include "notes/attachmentslist.h"
#include "notes/limitedtextedit.h"
#include "notes/notebookitemdlgs.h"
#include "notes/notebookitemlist.h"
#include "platform/ui/optionaldatectrl.h"
#include "tests/data/referencefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

namespace {

// Fixture on the reference file with four notebook entries and one national bank row. Entries 1 to
// 3 belong to note 1 (entry 2 has no date and cost 0, entry 3 has no cost); entry 4 belongs to
// note 2. The default locale is set to US English before the file opens, so money and dates format
// predictably. It is restored only after the base TearDown.
class AttachmentsAndNotebook : public reftest::ReferenceDb
{
protected:
    void SetUp() override
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_NO_FATAL_FAILURE(ReferenceDb::SetUp());
        const char* rows[] = {
            "INSERT INTO [NotebookItems] ([ItemID], [ItemDate], [Description], [Cost], [ParentItemID], "
            "[Type]) "
            "VALUES (1, #03/15/2024#, 'bought', 12.5, 1, 'Purchase')",
            "INSERT INTO [NotebookItems] ([ItemID], [ItemDate], [Description], [Cost], [ParentItemID], "
            "[Type]) "
            "VALUES (2, Null, 'grading fee', 0, 1, 'Fee')",
            "INSERT INTO [NotebookItems] ([ItemID], [ItemDate], [Description], [Cost], [ParentItemID], "
            "[Type]) "
            "VALUES (3, #01/02/2020#, 'Another', Null, 1, 'expense')",
            "INSERT INTO [NotebookItems] ([ItemID], [ItemDate], [Description], [Cost], [ParentItemID], "
            "[Type]) "
            "VALUES (4, #01/02/2020#, 'other note', 1, 2, 'Fee')",
            "INSERT INTO [NationalData] ([CharterNumber], [City], [Bank], [State]) "
            "VALUES (1, 'Philadelphia', 'First NB', 'PA')",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    }
    void TearDown() override
    {
        ReferenceDb::TearDown();
        QLocale::setDefault(m_previous);
    }
    QLocale m_previous;
};

// ---- attachments

TEST_F(AttachmentsAndNotebook, AttachmentSetTextsFiltersAndFindItem)
{
    // No database is given, so only the text and SQL builders are exercised here. Columns 68, 85
    // and 92 read the description, path and notes; any other id reads empty.
    CAttachmentsSet set(nullptr);
    set.m_Description = QStringLiteral("d");
    set.m_Path = QStringLiteral("p");
    set.m_Notes = QStringLiteral("n");
    EXPECT_EQ(set.GetColumnText(68), QStringLiteral("d"));
    EXPECT_EQ(set.GetColumnText(85), QStringLiteral("p"));
    EXPECT_EQ(set.GetColumnText(92), QStringLiteral("n"));
    EXPECT_EQ(set.GetColumnText(22), QString());
    EXPECT_EQ(set.GetFieldText(68), QString());
    EXPECT_EQ(set.GetDisplayName(), QString());
    EXPECT_EQ(set.GetSelectSQL(), QStringLiteral("SELECT * FROM Attachments"));
    // The note's own attachments only: a type or a list record may carry its number.
    EXPECT_EQ(set.GetReportFilter(7, QStringLiteral("BankNote")),
              QStringLiteral(" [ParentItemID] = 7 AND [AttachmentType] = 0"));
    EXPECT_EQ(set.GetReportFilter(7, QStringLiteral("Customer")), QString());

    // The id of the reference file's type-5 attachment; value(0) yields 0 when there is none.
    const qint32 certificate =
        Ints(QStringLiteral("SELECT [ItemID] FROM [Attachments] WHERE [AttachmentType] = 5")).value(0);
    // FindItem looks up the row by m_ItemID and loads its fields into the set.
    CAttachmentsSet found(Db());
    found.m_ItemID = certificate;
    ASSERT_TRUE(found.FindItem());
    EXPECT_EQ(found.m_Description, QStringLiteral("certificate"));
    EXPECT_EQ(found.m_AttachmentType, 5);
    CAttachmentsSet copy(nullptr);
    copy.CopyFrom(found);
    EXPECT_EQ(copy.m_Path, QStringLiteral("/tmp/pmg.pdf"));
    EXPECT_EQ(copy.m_ItemID, certificate);
    // An id with no row returns false and leaves the set closed.
    CAttachmentsSet gone(Db());
    gone.m_ItemID = 9999;
    EXPECT_FALSE(gone.FindItem());
    EXPECT_FALSE(gone.IsOpen());
}

TEST_F(AttachmentsAndNotebook, ListShowsTheParentsOwnKindSortedAndDropsFiles)
{
    CAttachmentsList list(theSession().Context());
    list.SetParentItemId(1);
    // The third argument picks the attachment type: type 0 gives note 1's two files, type 4 its
    // one photo. The listed records are not open record sets.
    ASSERT_TRUE(theSession().Context().DataServices().FillAttachmentsList(1, list, 0));
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetAttachment(0)->m_Description, QStringLiteral("another note file"));
    EXPECT_EQ(list.GetAttachment(1)->m_Description, QStringLiteral("note file"));
    EXPECT_FALSE(list.GetAttachment(0)->IsOpen());
    ASSERT_TRUE(theSession().Context().DataServices().FillAttachmentsList(1, list, 4));
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetAttachment(0)->m_Description, QStringLiteral("safe photo"));

    // Three files dropped: three rows in drop order, stored under the parent.
    list.ClearItems();
    list.SetAttachmentType(0);
    // The empty path is skipped, so four paths give three rows, named by file name. Note 1 then
    // has 2 + 3 = 5 type-0 attachments in the file.
    const QList<qint32> added =
        list.AddDroppedFiles({QStringLiteral("/tmp/b.pdf"), QString(), QStringLiteral("/tmp/C.png"),
                              QStringLiteral("/tmp/a b.txt")});
    ASSERT_EQ(added.size(), 3);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetAttachment(2)->m_Description, QStringLiteral("a b.txt"));
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [Attachments] WHERE [ParentItemID] = 1 AND "
                                  "[AttachmentType] = 0")),
              QList<qint32>{5});

    // Name sorts with case ("C" before "a" before "b"); a second click reverses.
    list.SortByColumn(0, true);
    EXPECT_EQ(list.GetAttachment(0)->m_Description, QStringLiteral("C.png"));
    EXPECT_EQ(list.GetAttachment(2)->m_Description, QStringLiteral("b.pdf"));
    list.SortByColumn(0, true);
    EXPECT_EQ(list.GetAttachment(0)->m_Description, QStringLiteral("b.pdf"));
    EXPECT_FALSE(list.SortByColumn(-1, true));

    // A row without a record reads "No Items Found".
    list.ClearItems();
    // A null record makes a placeholder row whose description cell reads "No Items Found".
    list.AppendRecord(nullptr);
    EXPECT_EQ(list.GetCellText(0, 68), QStringLiteral("No Items Found"));
}

TEST_F(AttachmentsAndNotebook, AttachmentDialogOkRuleAndBrowse)
{
    // Caption 2 gives the add title, and the parent id is stored on the new row. OK stays off with
    // only a path, so it needs a description as well.
    CAttachmentPropertiesDlg dialog(theSession().Context());
    dialog.SetCaptionID(2);
    dialog.SetParentItemId(3);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add an Attachment"));
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    dialog.GetPathEdit()->setText(QStringLiteral("/tmp/x.pdf"));
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());

    // "..." fills the path, and the description while it is empty.
    m_prompts.AnswerOpenFile(QStringLiteral("/tmp/scans/front side.png"));
    // Browse takes the file chosen in the prompt as the path. It fills the description with the
    // file name only while the description is empty; the second browse keeps "typed".
    dialog.GetBrowseButton()->click();
    EXPECT_EQ(dialog.GetPathEdit()->text(), QStringLiteral("/tmp/scans/front side.png"));
    EXPECT_EQ(dialog.GetDescriptionEdit()->text(), QStringLiteral("front side.png"));
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    dialog.GetDescriptionEdit()->setText(QStringLiteral("typed"));
    m_prompts.AnswerOpenFile(QStringLiteral("/tmp/other.png"));
    dialog.GetBrowseButton()->click();
    EXPECT_EQ(dialog.GetDescriptionEdit()->text(), QStringLiteral("typed"));

    // OK accepts and fills the dialog's record set but does not write it; the row reaches the file
    // only on Update.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    CAttachmentsSet* pSet = dialog.GetItemSet();
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->m_ParentItemID, 3);
    EXPECT_EQ(pSet->m_Path, QStringLiteral("/tmp/other.png"));
    // The caller stores the new row.
    pSet->Update();
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [Attachments] WHERE [ParentItemID] = 3 AND "
                                  "[Description] = 'typed'")),
              QList<qint32>{1});
}

TEST_F(AttachmentsAndNotebook, OpenNeverRunsAProgram)
{
    QList<QUrl> opened;
    // URLs passed to the scoped opener are recorded instead of launched, so the test sees exactly
    // what would be opened.
    weblinks::ScopedUrlOpener opener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    QTemporaryDir dir;
    const QString script = QDir(dir.path()).filePath(QStringLiteral("run.sh"));
    const QString document = QDir(dir.path()).filePath(QStringLiteral("doc.pdf"));
    for (const QString& path : {script, document}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The queued answer is for a prompt one of the calls below shows. The script file and the
    // javascript: link return false, a local document is opened as a file URL, and an https link
    // is passed on, so only two URLs reach the opener.
    m_prompts.AnswerMessage(IDOK);
    EXPECT_FALSE(CAttachmentsList::OpenPath(script));
    EXPECT_FALSE(CAttachmentsList::OpenPath(QStringLiteral("javascript:alert(1)")));
    EXPECT_TRUE(CAttachmentsList::OpenPath(document));
    EXPECT_TRUE(CAttachmentsList::OpenPath(QStringLiteral("https://joe.example/list?a=1&b=2")));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(document));
    EXPECT_EQ(opened.at(1).host(), QStringLiteral("joe.example"));
}

// ---- notebook

TEST_F(AttachmentsAndNotebook, NotebookTextsOrdersFiltersAndDelete)
{
    // Known report sort names map to bracketed columns, with DESC kept. A name in other letter
    // case is passed through unchanged.
    CNotebookItemSet set(theSession().Context(), nullptr);
    EXPECT_EQ(set.GetReportOrderBy(QStringLiteral("NotebookItem.ItemDate DESC")),
              QStringLiteral("[ItemDate] DESC"));
    EXPECT_EQ(set.GetReportOrderBy(QStringLiteral("NotebookItem.Cost")), QStringLiteral("[Cost]"));
    EXPECT_EQ(set.GetReportOrderBy(QStringLiteral("notebookitem.cost")), QStringLiteral("notebookitem.cost"));
    EXPECT_EQ(set.GetReportFilter(4, QStringLiteral("BankNote")), QStringLiteral(" [ParentItemID] = 4"));
    EXPECT_EQ(set.GetFieldName(-1), QStringLiteral("ItemID"));
    EXPECT_EQ(set.GetFieldName(87), QString());

    CNotebookItemList list(theSession().Context());
    // Filled for note 1, so entry 4, which belongs to note 2, is not listed.
    ASSERT_TRUE(theSession().Context().DataServices().FillNotebookItemsList(1, list));
    ASSERT_EQ(list.GetItemCount(), 3);
    const auto cost = [&list](int row) {
        return static_cast<const CNotebookItemSet*>(list.GetRecordAt(row))->GetColumnText(89);
    };
    // Zero and null costs read "----".
    QStringList costs{cost(0), cost(1), cost(2)};
    costs.sort();
    EXPECT_EQ(costs, (QStringList{QStringLiteral("$12.50"), QStringLiteral("----"), QStringLiteral("----")}));

    // Ascending by date: the entry without a date first.
    list.SortByColumn(0, true);
    EXPECT_EQ(list.GetRecordAt(0)->GetID(), 2);
    EXPECT_EQ(list.GetRecordAt(1)->GetID(), 3);
    EXPECT_EQ(list.GetRecordAt(2)->GetID(), 1);
    EXPECT_EQ(list.GetCellText(2, 86), QLocale().toString(QDate(2024, 3, 15), QLocale::ShortFormat));

    CNotebookItemSet deleter(theSession().Context(), Db());
    // The ids span two parents; only entry 2 remains.
    EXPECT_TRUE(deleter.DeleteRecords({1, 3, 4}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [ItemID] FROM [NotebookItems]")), QList<qint32>{2});
}

TEST_F(AttachmentsAndNotebook, EntryDialogShowsTheStoredTypeAndParsesTheCost)
{
    // In add mode the type defaults to "Expense", the cost is empty and no date is set.
    CNotebookItemPropsDlg added(theSession().Context());
    added.SetCaptionID(2);
    added.SetParentItemId(2);
    ASSERT_TRUE(added.OnInitDialog());
    EXPECT_EQ(added.GetTypeCombo()->currentText(), QStringLiteral("Expense"));
    EXPECT_TRUE(added.GetCostEdit()->text().isEmpty());
    EXPECT_FALSE(added.GetDatePicker()->HasDate());
    // "abc" does not parse as a cost: the queued message answer covers the prompt and the dialog
    // is not accepted. "$1,234.50" parses under the US locale to 1234.5.
    added.GetCostEdit()->setText(QStringLiteral("abc"));
    m_prompts.AnswerMessage(IDOK);
    added.OnOK();
    EXPECT_NE(added.result(), QDialog::Accepted);
    added.GetCostEdit()->setText(QStringLiteral("$1,234.50"));
    added.GetDescriptionEdit()->SetText(QStringLiteral("Shipping's fee"));
    added.OnOK();
    EXPECT_EQ(added.result(), QDialog::Accepted);
    added.GetItemSet()->Update();
    // The description's apostrophe is doubled in this query. No date ticked stores Null, and the
    // default type is stored as shown.
    EXPECT_EQ(Ints(QStringLiteral(
                  "SELECT Count(*) FROM [NotebookItems] WHERE [Description] = 'Shipping''s fee' AND "
                  "[ParentItemID] = 2 AND [ItemDate] Is Null AND [Cost] = 1234.5 AND [Type] = 'Expense'")),
              QList<qint32>{1});

    // Entry 1 loaded for editing shows its stored type "Purchase" and its date, 15 March 2024.
    CNotebookItemSet stored(theSession().Context(), Db());
    stored.m_ItemID = 1;
    ASSERT_TRUE(stored.FindItem());
    CNotebookItemPropsDlg edited(theSession().Context());
    edited.SetCaptionID(4);
    edited.SetItemSet(&stored);
    ASSERT_TRUE(edited.OnInitDialog());
    EXPECT_EQ(edited.GetTypeCombo()->currentText(), QStringLiteral("Purchase"));
    EXPECT_EQ(edited.GetDatePicker()->GetTime().date(), QDate(2024, 3, 15));
    edited.reject();
}

// An entry's stored date the field cannot show (one before 31 December 1899,
// day 0) shows no date, and an OK that leaves the field alone keeps it as
// stored; a date set then is stored.
TEST_F(AttachmentsAndNotebook, AnEntrysDateTheFieldCannotShowIsKeptByOk)
{
    // Scaled by 4 so fractional days read as whole numbers: 0.5 (noon of day 0) gives 2 and -18095
    // gives -72380.
    const auto storedDate = [] {
        return Ints(QStringLiteral("SELECT [ItemDate] * 4 FROM [NotebookItems] WHERE [ItemID] = 1"));
    };
    // Entry 1 edited in its dialog: change runs on the dialog, then OK.
    const auto editAndOk = [](const std::function<void(CNotebookItemPropsDlg&)>& change) {
        CNotebookItemSet stored(theSession().Context(), Db());
        stored.m_ItemID = 1;
        ASSERT_TRUE(stored.FindItem());
        CNotebookItemPropsDlg edited(theSession().Context());
        edited.SetCaptionID(4);
        edited.SetItemSet(&stored);
        ASSERT_TRUE(edited.OnInitDialog());
        change(edited);
        edited.OnOK();
        ASSERT_EQ(edited.result(), QDialog::Accepted);
        stored.Update();
    };
    // Each stored value is day 0 or earlier. For each one the dialog shows no date and OK must
    // leave the stored number unchanged.
    const struct
    {
        const char* name;
        const char* stored;
        qint32 quarterDays;
    } cases[] = {
        {"15 June 1850", "-18095", -18095 * 4},
        {"1 January 1899", "-363", -363 * 4},
        {"day 0", "0", 0},
        {"noon of day 0", "0.5", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("UPDATE [NotebookItems] SET [ItemDate] = %1 WHERE [ItemID] = 1")
                 .arg(QString::fromLatin1(c.stored)));
        ASSERT_EQ(storedDate(), QList<qint32>{c.quarterDays}) << "the date as the file holds it";
        ASSERT_NO_FATAL_FAILURE(
            editAndOk([](CNotebookItemPropsDlg& d) { EXPECT_FALSE(d.GetDatePicker()->HasDate()); }));
        EXPECT_EQ(storedDate(), QList<qint32>{c.quarterDays});
    }
    // Ticked, the field's date (today) is stored.
    ASSERT_NO_FATAL_FAILURE(
        editAndOk([](CNotebookItemPropsDlg& d) { d.GetDatePicker()->GetCheckBox()->click(); }));
    // Ticking the box stores today's date. Its day number from COleDateTime, a whole day, is
    // scaled by 4 like the stored value.
    EXPECT_EQ(storedDate(), QList<qint32>{qint32(COleDateTime(QDate::currentDate()).m_dt) * 4});
}

// Two sessions keep two collection files: the lists and dialogs
// store their rows in the file of the context they are given.
TEST_F(AttachmentsAndNotebook, RowsGoToTheFileOfTheirContext)
{
    // A second session on a fresh file in its own folder. Each case writes through that session's
    // context; its table must grow by one while this fixture's file keeps its count.
    TestSession other;
    const QString otherDir = home().dataDir() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(otherDir));
    ASSERT_NO_FATAL_FAILURE(testsupport::OpenFreshDatabase(other, otherDir, false));
    const auto count = [](CDaoDatabase& db, const char* table) {
        return testsupport::IntColumn(db,
                                      QStringLiteral("SELECT Count(*) FROM [%1]").arg(QLatin1String(table)))
            .value(0);
    };
    const struct
    {
        const char* what;
        const char* table;
        std::function<void(CAppContext&)> write;
    } kCases[] = {
        {"dropped file", "Attachments",
         [](CAppContext& context) {
             CAttachmentsList list(context);
             list.SetParentItemId(1);
             EXPECT_EQ(list.AddDroppedFiles({QStringLiteral("/tmp/dropped.pdf")}).size(), 1);
         }},
        {"attachment dialog", "Attachments",
         [](CAppContext& context) {
             CAttachmentPropertiesDlg dialog(context);
             dialog.SetCaptionID(2);
             dialog.SetParentItemId(1);
             ASSERT_TRUE(dialog.OnInitDialog());
             dialog.GetDescriptionEdit()->setText(QStringLiteral("typed"));
             dialog.GetPathEdit()->setText(QStringLiteral("/tmp/typed.pdf"));
             dialog.OnOK();
             ASSERT_EQ(dialog.result(), QDialog::Accepted);
             dialog.GetItemSet()->Update();
         }},
        {"notebook dialog", "NotebookItems",
         [](CAppContext& context) {
             CNotebookItemPropsDlg dialog(context);
             dialog.SetCaptionID(2);
             dialog.SetParentItemId(1);
             ASSERT_TRUE(dialog.OnInitDialog());
             dialog.GetDescriptionEdit()->SetText(QStringLiteral("fee"));
             dialog.GetCostEdit()->setText(QStringLiteral("1"));
             dialog.OnOK();
             ASSERT_EQ(dialog.result(), QDialog::Accepted);
             dialog.GetItemSet()->Update();
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const qint32 here = count(*Db(), c.table);
        const qint32 there = count(*other.File().GetDatabase(), c.table);
        c.write(other.Context());
        EXPECT_EQ(count(*other.File().GetDatabase(), c.table), there + 1);
        EXPECT_EQ(count(*Db(), c.table), here);
    }
}

TEST_F(AttachmentsAndNotebook, PurchasesRangeFromTheChosenButton)
{
    // The start and end pickers are the same in every case: 4 July 2023 and 15 March 2024 10:00.
    // "Show all" ignores both and gives 31 December 1899 to 31 December 2100. "This year" and
    // "this month" start on 1 January and 1 March 2024, the year and month of the end date.
    // "Between dates" takes the start picker. The time part is dropped by comparing dates only.
    const struct
    {
        CNotebookItemReportDlg::Range range;
        QDate start;
    } kCases[] = {
        {CNotebookItemReportDlg::ShowAll, QDate(1899, 12, 31)},
        {CNotebookItemReportDlg::ThisYear, QDate(2024, 1, 1)},
        {CNotebookItemReportDlg::ThisMonth, QDate(2024, 3, 1)},
        {CNotebookItemReportDlg::BetweenDates, QDate(2023, 7, 4)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.range));
        CNotebookItemReportDlg dialog;
        dialog.SetTitle(QStringLiteral("Paper Money Purchases Report Settings"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Paper Money Purchases Report Settings"));
        // A new dialog starts on "Show all" before any range is set.
        EXPECT_EQ(dialog.GetRange(), CNotebookItemReportDlg::ShowAll);
        dialog.GetStartPicker()->SetTime(QDateTime(QDate(2023, 7, 4), QTime(0, 0)));
        dialog.GetEndPicker()->SetTime(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        dialog.SetRange(c.range);
        dialog.OnOK();
        EXPECT_EQ(dialog.GetStartDate().toQDate(), c.start);
        EXPECT_EQ(dialog.GetEndDate().toQDate(),
                  c.range == CNotebookItemReportDlg::ShowAll ? QDate(2100, 12, 31) : QDate(2024, 3, 15));
    }
}

// ---- the national bank directory

TEST_F(AttachmentsAndNotebook, NationalDirectoryLookUpAndReportOrders)
{
    // FindByCharter loads city, bank and state for charter 1. GetID reads 0 for this set, and a
    // charter with no row returns false while the set stays open.
    CNationalDataSet set(Db());
    EXPECT_TRUE(set.FindByCharter(1));
    EXPECT_EQ(set.m_City, QStringLiteral("Philadelphia"));
    EXPECT_EQ(set.m_Bank, QStringLiteral("First NB"));
    EXPECT_EQ(set.m_State, QStringLiteral("PA"));
    EXPECT_EQ(set.GetID(), 0);
    EXPECT_EQ(set.GetFieldText(68), QString());
    EXPECT_FALSE(set.FindByCharter(2));
    EXPECT_TRUE(set.IsOpen());

    const struct
    {
        const char* sort;
        const char* order;
    } kOrders[] = {
        {"NationalNote.City", "[City]"},
        {"NationalNote.State > City > Charter #", "[State],[City],[CharterNumber]"},
        {"NationalNote.State > Bank", "[State],[Bank]"},
        {"nationalnote.city", "nationalnote.city"},
        {"Other", "Other"},
    };
    // Each known sort name maps to its column list, in the order written. Other names, including a
    // known name in other letter case, come back unchanged.
    for (const auto& o : kOrders)
        EXPECT_EQ(set.GetReportOrderBy(QLatin1String(o.sort)), QLatin1String(o.order)) << o.sort;
}

} // namespace
