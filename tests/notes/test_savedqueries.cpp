// Saved queries: the conditions the builder writes, the statements it
// stores and the notes they list, duplicate names, the properties dialog's
// refusal of anything but one read-only SELECT, stable ids and deleting
// several queries.
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "data/records/querydisplayset.h"
#include "data/statements/savedqueries.h"
#include "notes/querybuilder.h"
#include "notes/querybuilderdlg.h"
#include "notes/querypropsdlg.h"
#include "tests/notes/findfixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <set>

namespace {

using findtest::FindDb;

// The DAO error number body throws; 0 when it throws none.
int DaoCode(const std::function<void()>& body)
{
    // Runs body and reports the DAO error it raised; an exception of any other type is not caught
    // here and leaves through the caller.
    try {
        body();
    } catch (CDaoException* e) {
        // -1 stands for a DAO exception that carries no error info, so it cannot be confused with
        // 0, which means body returned normally.
        const int code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
        // The exception arrives as a pointer, so it is freed with Delete once its code has been
        // read and before returning.
        e->Delete();
        return code;
    }
    return 0;
}
using querybuilder::ConditionRow;
using querybuilder::RowState;

// Each case gives one builder row, the state Check must report and the exact text Condition must
// write; rows that are not Valid expect an empty condition. The valid cases trace each literal
// form: Starts With VF becomes LIKE 'VF*', Contains and Ends With put * on both sides or only in
// front, dates are wrapped in #, Amount Paid writes 100 as 100.00 but keeps 100.5, the quote in
// O'Brien is doubled, and Yes or no become True or False.
TEST(QueryConditions, ValuesBecomeLiteralsOfTheirType)
{
    // One expectation row: the three texts a user would pick or type, then the state and the
    // condition text expected for them.
    const struct
    {
        const char* field;
        const char* op;
        const char* value;
        RowState state;
        const char* condition;
    } cases[] = {
        {"Grade", "Starts With", "VF", RowState::Valid, "[Grade] LIKE 'VF*'"},
        {"Comments", "contains", "fine", RowState::Valid, "[Comments] LIKE '*fine*'"},
        {"Comments", "Ends With", "fine", RowState::Valid, "[Comments] LIKE '*fine'"},
        {"Date Sold", "> (Greater than)", "01/01/2020", RowState::Valid, "[Date Sold] > #01/01/2020#"},
        {"Amount Paid", ">= (Greater than or equal)", "100", RowState::Valid, "[Amount Paid] >= 100.00"},
        {"Amount Paid", "= (Equals)", "100.5", RowState::Valid, "[Amount Paid] = 100.5"},
        {"Quantity", "= (Equals)", "2", RowState::Valid, "[Quantity] = 2"},
        {"Comments", "= (Equals)", "O'Brien", RowState::Valid, "[Comments] = 'O''Brien'"},
        {"Want", "= (Equals)", "Yes", RowState::Valid, "[Want] = True"},
        {"Sell", "<> (Not equals)", "no", RowState::Valid, "[Sell] <> False"},
        // Values their field cannot take.
        {"Date Sold", "= (Equals)", "13/45/2020", RowState::Invalid, ""},
        // Dates no note keeps: before 31 December 1899 (day 0 stands for
        // no date), or a year the stored day count cannot reach.
        {"Date Sold", "> (Greater than)", "06/15/1850", RowState::Invalid, ""},
        {"Date Purchased", "< (Less than)", "12/30/1899", RowState::Invalid, ""},
        {"Date Sold", "= (Equals)", "01/01/0050", RowState::Invalid, ""},
        {"Date Sold", ">= (Greater than or equal)", "12/31/1899", RowState::Valid,
         "[Date Sold] >= #12/31/1899#"},
        {"Amount Paid", "= (Equals)", "12abc", RowState::Invalid, ""},
        {"Quantity", "= (Equals)", "2 OR 1=1", RowState::Invalid, ""},
        {"Want", "= (Equals)", "maybe", RowState::Invalid, ""},
        {"Quantity", "Contains", "2", RowState::Invalid, ""},
        // Incomplete rows give no condition.
        {"Grade", "Starts With", "", RowState::Incomplete, ""},
        {"Grade", "", "VF", RowState::Incomplete, ""},
        {"", "= (Equals)", "VF", RowState::Incomplete, ""},
    };
    for (const auto& c : cases) {
        // The row is built from the same three texts the dialog holds, so Check and Condition are
        // tested without any widgets.
        const ConditionRow row{QString::fromUtf8(c.field), QString::fromUtf8(c.op),
                               QString::fromUtf8(c.value)};
        // Labels a failing expectation with the row's field, operator and value, since every case
        // in the loop fails at the same source position.
        SCOPED_TRACE((row.field + u' ' + row.op + u' ' + row.value).toStdString());
        EXPECT_EQ(querybuilder::Check(row), c.state);
        EXPECT_EQ(querybuilder::Condition(row), QString::fromUtf8(c.condition));
    }
}

// Statement ties the rows to the checked collections: ids 3 and 5 become IN (3,5), the Quantity
// row with no value is incomplete and dropped, and the two remaining conditions are joined by OR
// for Match::Any inside parentheses after AND. Only the start and the end of the text are checked.
TEST(QueryConditions, StatementOverTheCheckedCollections)
{
    CCollectionItemsSet notes(theSession().Context(), nullptr);
    const QString sql = querybuilder::Statement(
        notes, {3, 5}, querybuilder::Match::Any,
        {{QStringLiteral("Grade"), QStringLiteral("Starts With"), QStringLiteral("VF")},
         {QStringLiteral("Quantity"), QStringLiteral("= (Equals)"), QString()},
         {QStringLiteral("Quantity"), QStringLiteral("= (Equals)"), QStringLiteral("2")}});
    EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT [My Collection].*, "))) << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(QStringLiteral(
        "WHERE [My Collection].[CollectionId] IN (3,5) AND ([Grade] LIKE 'VF*' OR [Quantity] = 2)")))
        << sql.toStdString();
    // With no collection ids the statement is empty even though its one row is valid.
    EXPECT_TRUE(querybuilder::Statement(
                    notes, {}, querybuilder::Match::Any,
                    {{QStringLiteral("Grade"), QStringLiteral("Starts With"), QStringLiteral("VF")}})
                    .isEmpty());
}

// The View By tree's Queries branch as a dialog reaches it: the names shown.
class RecordingBranch : public savedqueries::IQueriesBranch
{
public:
    // Keeps every name passed to ShowQuery in the order it arrives; QueriesChanged records
    // nothing.
    void ShowQuery(const QString& name) override { shown << name; }
    void QueriesChanged() override {}
    QStringList shown;
};

// Each test gets a fresh collection manager, installed in the session's models and loaded before
// the test body runs, so the dialogs built in the tests list the collections stored in the test
// database.
class SavedQueries : public FindDb
{
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE stops SetUp here if the base fixture's setup failed fatally, so
        // nothing below runs on top of it.
        ASSERT_NO_FATAL_FAILURE(FindDb::SetUp());
        mgr = std::make_shared<CCollectionMgr>(theSession().Context());
        CCollectionModels::Of(theSession().Context()).SetManager(mgr);
        ASSERT_TRUE(mgr->LoadCollections());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the models drop the manager first, then the
        // fixture's shared pointer is released, and only then does the base fixture tear down.
        CCollectionModels::Of(theSession().Context()).SetManager(nullptr);
        mgr.reset();
        FindDb::TearDown();
    }

    // Fills row i of the dialog.
    static void SetRow(CQueryDlg& dlg, int i, const char* field, const char* op, const char* value)
    {
        // setCurrentText picks the field by its caption; the operator is found by its text, and a
        // text not in the list gives findText's -1, which leaves the operator combo with no
        // current item.
        dlg.GetFieldCombo(i)->setCurrentText(QString::fromUtf8(field));
        dlg.GetOperatorCombo(i)->setCurrentIndex(dlg.GetOperatorCombo(i)->findText(QString::fromUtf8(op)));
        dlg.GetValueEdit(i)->setText(QString::fromUtf8(value));
    }

    // Sets every entry, not only the named ones, so any check state left from earlier is
    // overwritten; an empty list unchecks all collections.
    static void CheckOnly(CQueryDlg& dlg, const QStringList& collections)
    {
        QListWidget* list = dlg.GetCollectionList();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(collections.contains(list->item(i)->text()) ? Qt::Checked
                                                                                     : Qt::Unchecked);
    }

    // The notes the saved query lists, as the View By tree opens it.
    static QList<qint32> NotesOf(const QString& name)
    {
        // The statement is looked up by name, rebuilt as a notes query and ordered by note ID, so
        // the ids compared do not depend on the order the database returns them; a name not found
        // fails the expectation.
        savedqueries::SavedQuery query;
        EXPECT_TRUE(savedqueries::Find(*Db(), name, query));
        return Ints(
            NotesQuery::FromStatement(query.sql).SetOrderBy(QStringLiteral("[My Collection].[ID]")).ToSql());
    }

    // Shared with the session's models from SetUp until TearDown.
    std::shared_ptr<CCollectionMgr> mgr;
};

// Each case fills a dialog as a user would, presses Create and then lists the notes the saved
// statement finds. The cases cover any, all and none matching, one or two collections, a bank name
// with an apostrophe, a date comparison and a name that starts with a tilde.
TEST_F(SavedQueries, CreatedQueriesListTheirNotes)
{
    const struct
    {
        const char* name;
        const char* match;
        QStringList collections;
        QList<QList<const char*>> rows;
        QList<qint32> ids;
    } cases[] = {
        {"any",
         "any",
         {"My Collection"},
         {{"Grade", "Starts With", "VF"}, {"Comments", "Contains", "star"}},
         {10, 11}},
        // "none" lists the notes with the fields empty too.
        {"none",
         "none",
         {"My Collection"},
         {{"Grade", "Starts With", "VF"}, {"Comments", "Contains", "star"}},
         {1, 2, 3}},
        {"all money",
         "all",
         {"My Collection", "Second"},
         {{"Grade", "Starts With", "VF"}, {"Amount Paid", ">= (Greater than or equal)", "12"}},
         {10}},
        {"quote",
         "all",
         {"My Collection", "Second"},
         {{"Bank", "= (Equals)", "Farmers' National Bank"}},
         {11, 12}},
        {"date", "all", {"My Collection"}, {{"Date Purchased", "> (Greater than)", "01/01/2021"}}, {10}},
        {"~sq_r1", "all", {"Second"}, {{"Country", "Contains", "states"}}, {12}},
    };
    // Each dialog shows its new query in the branch it was made with.
    RecordingBranch branches[2];
    // The names each branch should have been shown, in the order they were made.
    QStringList expected[2];
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // made++ % 2 gives 0, 1, 0, 1, 0, 1, so any, all money and date go to branch 0 and none,
        // quote and ~sq_r1 to branch 1.
        const int which = made++ % 2;
        expected[which] << QString::fromUtf8(c.name);
        CQueryDlg dlg(theSession().Context(), &branches[which]);
        dlg.GetNameEdit()->setText(QString::fromUtf8(c.name));
        dlg.GetWhereCombo()->setCurrentText(QString::fromUtf8(c.match));
        CheckOnly(dlg, c.collections);
        for (int i = 0; i < c.rows.size(); ++i)
            SetRow(dlg, i, c.rows[i][0], c.rows[i][1], c.rows[i][2]);
        // ASSERT rather than EXPECT: if the filled dialog leaves Create off, the test stops here
        // instead of pressing a button the user could not.
        ASSERT_TRUE(dlg.GetCreateButton()->isEnabled());
        // OnCreate is called directly, so no click or event loop is needed; the dialog must then
        // end Accepted.
        dlg.OnCreate();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(NotesOf(QString::fromUtf8(c.name)), c.ids);
    }
    // Each branch must have been shown exactly the names made with it, in that order, and no
    // others.
    EXPECT_EQ(branches[0].shown, expected[0]);
    EXPECT_EQ(branches[1].shown, expected[1]);
}

// Walks the Create button through each thing that turns it off: no name, a row whose value its
// field cannot take, and no checked collection. February 30 makes row 6 invalid even while row 0
// stays valid; clearing its value leaves row 6 incomplete, which no longer holds Create off.
TEST_F(SavedQueries, CreateStaysOffUntilTheRowsGiveAQuery)
{
    CQueryDlg dlg(theSession().Context());
    EXPECT_FALSE(dlg.GetCreateButton()->isEnabled());
    dlg.GetNameEdit()->setText(QStringLiteral("q"));
    SetRow(dlg, 0, "Grade", "= (Equals)", "VF");
    EXPECT_TRUE(dlg.GetCreateButton()->isEnabled());
    // Create and Execute comes on at the same moment as Create.
    EXPECT_TRUE(dlg.GetCreateExecuteButton()->isEnabled());
    dlg.GetNameEdit()->clear();
    EXPECT_FALSE(dlg.GetCreateButton()->isEnabled());
    dlg.GetNameEdit()->setText(QStringLiteral("q"));
    // A later row with a value its field cannot take.
    SetRow(dlg, 6, "Date Sold", "= (Equals)", "02/30/2020");
    EXPECT_FALSE(dlg.GetCreateButton()->isEnabled());
    // The date row shows the form to type, and keeps what is typed.
    EXPECT_EQ(dlg.GetValueEdit(6)->placeholderText(), QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(dlg.GetValueEdit(6)->text(), QStringLiteral("02/30/2020"));
    // Row 0 is a Grade row, a text field, so it shows no date placeholder.
    EXPECT_TRUE(dlg.GetValueEdit(0)->placeholderText().isEmpty());
    dlg.GetValueEdit(6)->clear();
    EXPECT_TRUE(dlg.GetCreateButton()->isEnabled());
    CheckOnly(dlg, {});
    EXPECT_FALSE(dlg.GetCreateButton()->isEnabled());
}

// The heading over the values names the form a date row takes: four
// digits of year, as the row's placeholder and the guide have it.
TEST_F(SavedQueries, TheValueHeadingNamesTheDateFormTheRowsTake)
{
    CQueryDlg dlg(theSession().Context());
    QString heading;
    // Finds the heading among the dialog's labels by its text; if more than one starts with Value,
    // the last one found is kept.
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("Value")))
            heading = label->text();
    }
    EXPECT_EQ(heading, QStringLiteral("Value (mm/dd/yyyy for dates)"));
    SetRow(dlg, 0, "Date Sold", "= (Equals)", "");
    QLineEdit* value = dlg.GetValueEdit(0);
    // Focus and a cursor at the start make the keys land as a user's typing would, so any
    // reshaping the edit applies to typed text shows up; the text read back must be exactly what
    // was typed.
    value->setFocus();
    value->setCursorPosition(0);
    EXPECT_EQ(value->placeholderText(), QStringLiteral("mm/dd/yyyy"));
    QTest::keyClicks(value, QStringLiteral("03/15/2021"));
    EXPECT_EQ(value->text(), QStringLiteral("03/15/2021"));
    // The name is set last, so the Create check runs with the date row already filled.
    dlg.GetNameEdit()->setText(QStringLiteral("q"));
    EXPECT_TRUE(dlg.GetCreateButton()->isEnabled());
}

// A query called Dup is stored first; the dialog then tries dup, which differs only in case. The
// test expects the dialog to raise a message containing already exists, answered with OK ahead of
// time, to stay open and to store nothing: the database still holds one query.
TEST_F(SavedQueries, DuplicateNameKeepsTheDialogOpen)
{
    ASSERT_NO_THROW(
        savedqueries::Create(*Db(), QStringLiteral("Dup"), QStringLiteral("SELECT * FROM Types")));
    CQueryDlg dlg(theSession().Context());
    dlg.GetNameEdit()->setText(QStringLiteral("dup"));
    SetRow(dlg, 0, "Grade", "= (Equals)", "VF");
    m_prompts.AnswerMessage(IDOK, QStringLiteral("already exists"));
    dlg.OnCreate();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Db()->GetQueryDefCount(), 1);
}

// Each refused statement is turned away three ways: IsReadOnlySelect says no, Update throws DAO
// error 3129 and the properties dialog will not accept it. The list covers a plain DELETE, a
// SELECT followed by a second statement, a SELECT INTO, an UPDATE and text that is not SQL at all.
TEST_F(SavedQueries, PropertiesSaveOnlyOneReadOnlySelect)
{
    savedqueries::Create(*Db(), QStringLiteral("Mine"), QStringLiteral("SELECT * FROM Types"));
    const char* refused[] = {
        "DELETE * FROM Types",
        "SELECT * FROM Types; DELETE * FROM Types",
        "SELECT * INTO Copy FROM Types",
        "UPDATE Types SET Country = 'x'",
        "SELEKT nothing",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(savedqueries::IsReadOnlySelect(QString::fromUtf8(sql)));
        EXPECT_EQ(DaoCode([&] {
                      // The new name Other is passed too, so a refused statement must also leave
                      // the name as it was; the Find on Mine after the loop checks that.
                      savedqueries::Update(*Db(), QStringLiteral("Mine"), QStringLiteral("Other"),
                                           QString::fromUtf8(sql));
                  }),
                  3129);
        CQueryPropsDlg dlg(theSession().Context(), QStringLiteral("Mine"), QString::fromUtf8(sql));
        // The answer is queued before accept is called, because accept raises the message on
        // refusal and the dialog must then not end Accepted.
        m_prompts.AnswerMessage(IDOK, QStringLiteral("cannot be saved"));
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    savedqueries::SavedQuery query;
    ASSERT_TRUE(savedqueries::Find(*Db(), QStringLiteral("Mine"), query));
    EXPECT_EQ(query.sql, QStringLiteral("SELECT * FROM Types"));
    // Kept to show that the rename below leaves the query's id unchanged.
    const qint32 id = query.id;
    // A rename and a new statement go in together; the id stays.
    savedqueries::Update(*Db(), QStringLiteral("Mine"), QStringLiteral("Renamed"),
                         QStringLiteral("SELECT * FROM Types WHERE TypeID = 2"));
    EXPECT_FALSE(savedqueries::Find(*Db(), QStringLiteral("Mine"), query));
    ASSERT_TRUE(savedqueries::Find(*Db(), QStringLiteral("Renamed"), query));
    EXPECT_EQ(query.id, id);
    EXPECT_EQ(query.sql, QStringLiteral("SELECT * FROM Types WHERE TypeID = 2"));
    // A name that is taken leaves both name and statement as they were.
    savedqueries::Create(*Db(), QStringLiteral("Taken"), QStringLiteral("SELECT * FROM Sets"));
    // Renaming onto a taken name throws DAO error 3012, and the statement given with it is not
    // stored either: Renamed still has its earlier SELECT.
    EXPECT_EQ(DaoCode([] {
                  savedqueries::Update(*Db(), QStringLiteral("Renamed"), QStringLiteral("Taken"),
                                       QStringLiteral("SELECT * FROM Dealers"));
              }),
              3012);
    ASSERT_TRUE(savedqueries::Find(*Db(), QStringLiteral("Renamed"), query));
    EXPECT_EQ(query.sql, QStringLiteral("SELECT * FROM Types WHERE TypeID = 2"));
}

// Four queries with the same statement still get four distinct ids, and each gets one attachment
// whose ParentItemID is that id. DeleteQueriesAt takes list positions, so positions 1 and 2 are b
// and c, the second and third made: it reports two deleted, a and d remain, and only their
// attachments are left.
TEST_F(SavedQueries, DeletingAdjacentQueriesTakesExactlyThoseWithTheirAttachments)
{
    QList<qint32> ids;
    for (const char* name : {"a", "b", "c", "d"})
        ids << savedqueries::Create(*Db(), QString::fromUtf8(name), QStringLiteral("SELECT * FROM Types"));
    EXPECT_EQ(std::set<qint32>(ids.begin(), ids.end()).size(), 4u);
    // Attachment rows are written with plain SQL, one per query, so each deletion can be checked
    // against that query's own attachment.
    for (const qint32 id : ids)
        Exec(QStringLiteral(
                 "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType]) "
                 "VALUES ('q', %1, '/tmp/q', 8)")
                 .arg(id));
    EXPECT_EQ(CQueryDisplaySet::DeleteQueriesAt(theSession().Context(), {1, 2}), 2);
    QStringList names;
    for (const savedqueries::SavedQuery& query : savedqueries::List(*Db()))
        names << query.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("d")}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE [AttachmentType] = 8 "
                                  "ORDER BY [ParentItemID]")),
              (QList<qint32>{ids[0], ids[3]}));
    // A new query never takes the id of one that still has attachments.
    EXPECT_GT(savedqueries::Create(*Db(), QStringLiteral("e"), QStringLiteral("SELECT * FROM Types")),
              ids[3]);
}

// CompareByColumn compares two sets by one column, and its last argument sets the direction: Alpha
// before beta gives a negative result with 1 and a positive one with -1. On the statement column
// SELECT 2 sorts after SELECT 1.
TEST_F(SavedQueries, DisplaySetOrdersAndNamesSafely)
{
    CQueryDisplaySet a(theSession().Context());
    CQueryDisplaySet b(theSession().Context());
    a.SetQuery(1, QStringLiteral("Alpha"), QStringLiteral("SELECT 2"));
    b.SetQuery(2, QStringLiteral("beta"), QStringLiteral("SELECT 1"));
    EXPECT_LT(a.CompareByColumn(&b, CQueryDisplaySet::kCodeName, 1), 0);
    EXPECT_GT(b.CompareByColumn(&a, CQueryDisplaySet::kCodeName, 1), 0);
    EXPECT_GT(a.CompareByColumn(&b, CQueryDisplaySet::kCodeName, -1), 0);
    EXPECT_GT(a.CompareByColumn(&b, CQueryDisplaySet::kCodeSql, 1), 0);
    // Any other column: equal both ways (a strict weak ordering).
    EXPECT_EQ(a.CompareByColumn(&b, 5, 1), 0);
    EXPECT_EQ(b.CompareByColumn(&a, 5, 1), 0);
    // A name holding ../ still gives an image path whose file name starts with Query_ and that
    // contains no ../, while the name column keeps the text unchanged.
    a.SetQuery(1, QStringLiteral("../../etc/x"), QString());
    const QString path = a.GetImagePath(1);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("Query_"))) << path.toStdString();
    EXPECT_FALSE(QFileInfo(path).fileName().contains(u'/'));
    EXPECT_FALSE(path.contains(QStringLiteral("../")));
    EXPECT_EQ(a.GetFieldText(CQueryDisplaySet::kCodeName), QStringLiteral("../../etc/x"));
}

// Queries b then a are made, yet position 0 reads a and position 1 gives b's statement, so
// positions follow name order rather than the order of creation. Position 2 is past the two
// queries and column 5 is not a known column; both give an empty string.
TEST_F(SavedQueries, ListTextsByPosition)
{
    savedqueries::Create(*Db(), QStringLiteral("b"), QStringLiteral("SELECT * FROM Sets"));
    savedqueries::Create(*Db(), QStringLiteral("a"), QStringLiteral("SELECT * FROM Types"));
    EXPECT_EQ(CQueryDisplaySet::GetQueryColumnText(theSession().Context(), 0, CQueryDisplaySet::kCodeName),
              QStringLiteral("a"));
    EXPECT_EQ(CQueryDisplaySet::GetQueryColumnText(theSession().Context(), 1, CQueryDisplaySet::kCodeSql),
              QStringLiteral("SELECT * FROM Sets"));
    EXPECT_EQ(CQueryDisplaySet::GetQueryColumnText(theSession().Context(), 2, CQueryDisplaySet::kCodeName),
              QString());
    EXPECT_EQ(CQueryDisplaySet::GetQueryColumnText(theSession().Context(), 0, 5), QString());
}

} // namespace
