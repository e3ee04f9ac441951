// The query builder reads an amount as the user types it in the locale, as
// the note sheet does, and writes it into the statement in C notation;
// dates stay mm/dd/yyyy as the value heading says. A value that cannot be
// read keeps Create off and says why, naming the row and the text.
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "notes/querybuilder.h"
#include "notes/querybuilderdlg.h"
#include "tests/notes/findfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

using querybuilder::ConditionRow;
using querybuilder::RowState;

// Checks that the query builder reads amounts in the default locale and writes them into the
// condition in C notation, while dates are read only as mm/dd/yyyy. A table of single rows goes
// through Condition and Check with no dialog. A dialog test types rows into CQueryDlg and follows
// the Create buttons and the problem label as a value turns invalid and back. DefaultLocale sets
// the locale for one case and restores it at scope end.
const QLocale kFrCH(QLocale::French, QLocale::Switzerland);
const QLocale kFrFR(QLocale::French, QLocale::France);
const QLocale kDeDE(QLocale::German, QLocale::Germany);
const QLocale kDeCH(QLocale::German, QLocale::Switzerland);
const QLocale kUS(QLocale::English, QLocale::UnitedStates);

// Scope guard for the process-wide default locale: the initializer captures the previous default
// before the body replaces it, and the destructor puts it back.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

TEST(QueryLocale, AmountsAreReadInTheUsersLocaleAndWrittenInCNotation)
{
    const struct
    {
        QLocale locale;
        const char* field;
        const char* value;
        const char* condition; // empty: the value is refused
    } cases[] = {
        {kFrCH, "Amount Paid", "1 000,00", "[Amount Paid] > 1000.00"},
        {kFrCH, "Amount Paid", "1\u202F000,50", "[Amount Paid] > 1000.5"},
        {kFrFR, "Amount Paid", "0,99", "[Amount Paid] > 0.99"},
        {kDeDE, "Amount Paid", "1.234,5", "[Amount Paid] > 1234.5"},
        {kDeCH, "Amount Paid", "1'234.50", "[Amount Paid] > 1234.5"},
        {kUS, "Amount Paid", "1,000.50", "[Amount Paid] > 1000.5"},
        {kUS, "Amount Paid", "100", "[Amount Paid] > 100.00"},
        // Not the locale's form: refused, never read as another amount.
        {kFrFR, "Amount Paid", "1000.50", ""},
        {kDeDE, "Amount Paid", "1234.56", ""},
        {kDeDE, "Amount Paid", "12abc", ""},
        {kFrCH, "Amount Paid", "   ", ""},
        // Dates stay mm/dd/yyyy in every locale.
        {kDeDE, "Date Sold", "12/24/2023", "[Date Sold] > #12/24/2023#"},
        {kFrFR, "Date Sold", "24/12/2023", ""},
    };
    for (const auto& c : cases) {
        // The guard lives inside the loop, so each case's locale ends with its iteration before
        // the next one is set.
        DefaultLocale locale(c.locale);
        // The operator is given as the combo shows it, symbol and label together.
        const ConditionRow row{QString::fromUtf8(c.field), QStringLiteral("> (Greater than)"),
                               QString::fromUtf8(c.value)};
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.value);
        EXPECT_EQ(querybuilder::Condition(row).toStdString(), std::string(c.condition));
        // An empty expected condition means the row must be Invalid, and any other means Valid, so
        // Condition and Check must agree on every case.
        EXPECT_EQ(querybuilder::Check(row), *c.condition ? RowState::Valid : RowState::Invalid);
    }
}

class QueryBuilderLocale : public findtest::FindDb
{
protected:
    void SetUp() override
    {
        // The manager is created, attached to the session's models and loaded before any dialog
        // reads its collections.
        ASSERT_NO_FATAL_FAILURE(FindDb::SetUp());
        mgr = std::make_shared<CCollectionMgr>(theSession().Context());
        CCollectionModels::Of(theSession().Context()).SetManager(mgr);
        ASSERT_TRUE(mgr->LoadCollections());
    }
    void TearDown() override
    {
        // The manager is detached before it is released, so the models hold no reference to it
        // during the fixture's own teardown.
        CCollectionModels::Of(theSession().Context()).SetManager(nullptr);
        mgr.reset();
        FindDb::TearDown();
    }

    // Chooses the row's field and operator, and types its value.
    static void TypeRow(CQueryDlg& dlg, int i, const char* field, const char* op, const QString& value)
    {
        dlg.GetFieldCombo(i)->setCurrentText(QString::fromUtf8(field));
        dlg.GetOperatorCombo(i)->setCurrentIndex(dlg.GetOperatorCombo(i)->findText(QString::fromUtf8(op)));
        dlg.GetValueEdit(i)->clear();
        // Focus and key clicks go through the edit as typing does, so the dialog's handling of
        // edits runs; setText alone would not emit textEdited.
        dlg.GetValueEdit(i)->setFocus();
        QTest::keyClicks(dlg.GetValueEdit(i), value);
    }

    static QString Problem(CQueryDlg& dlg)
    {
        auto* label = dlg.findChild<QLabel*>(QStringLiteral("problem"));
        // A missing or hidden label counts as no problem, so an empty string covers a cleared
        // message too.
        return label && !label->isHidden() ? label->text() : QString();
    }

    std::shared_ptr<CCollectionMgr> mgr;
};

TEST_F(QueryBuilderLocale, AValueThatCannotBeReadSaysWhy)
{
    DefaultLocale locale(kFrCH);
    CQueryDlg dlg(theSession().Context());
    // A name is set first, so only the row values can keep Create off.
    dlg.GetNameEdit()->setText(QStringLiteral("q"));
    TypeRow(dlg, 0, "Amount Paid", "> (Greater than)", QStringLiteral("1 000,00"));
    EXPECT_TRUE(dlg.GetCreateButton()->isEnabled());
    EXPECT_TRUE(dlg.GetCreateExecuteButton()->isEnabled());
    EXPECT_EQ(Problem(dlg), QString());

    const struct
    {
        const char* field;
        const char* op;
        const char* value;
        const char* problem;
    } cases[] = {
        {"Amount Paid", "< (Less than)", "1000.50",
         "Row 2: The Amount Paid \"1000.50\" is not an amount of money."},
        {"Date Sold", "= (Equals)", "13/45/2020",
         "Row 2: The Date Sold \"13/45/2020\" is not a date: type it as mm/dd/yyyy."},
        // Kept as typed, and quoted so.
        {"Date Sold", "= (Equals)", "1.2.2024",
         "Row 2: The Date Sold \"1.2.2024\" is not a date: type it as mm/dd/yyyy."},
        {"Date Sold", "> (Greater than)", "06/15/1850",
         "Row 2: The Date Sold \"06/15/1850\" is no date a note keeps: type a date from 12/31/1899 to "
         "12/31/9999."},
        {"Date Sold", "= (Equals)", "13452020",
         "Row 2: The Date Sold \"13452020\" is not a date: type it as mm/dd/yyyy."},
        {"Quantity", "= (Equals)", "2 OR 1=1", "Row 2: The Quantity \"2 OR 1=1\" is not a number."},
        {"Want", "= (Equals)", "maybe", "Row 2: The Want \"maybe\" is neither Yes nor No."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case retypes the dialog's row index 1 and leaves the valid first row alone; the
        // messages count rows from 1, hence "Row 2".
        TypeRow(dlg, 1, c.field, c.op, QString::fromUtf8(c.value));
        EXPECT_FALSE(dlg.GetCreateButton()->isEnabled());
        EXPECT_FALSE(dlg.GetCreateExecuteButton()->isEnabled());
        // A refused value stays in the edit exactly as typed, neither reformatted nor cleared.
        EXPECT_EQ(dlg.GetValueEdit(1)->text().toStdString(), std::string(c.value));
        EXPECT_EQ(Problem(dlg).toStdString(), std::string(c.problem));
    }
    // Mended, the reason goes and Create comes back.
    TypeRow(dlg, 1, "Amount Paid", "< (Less than)", QStringLiteral("2 000,5"));
    EXPECT_TRUE(dlg.GetCreateButton()->isEnabled());
    EXPECT_EQ(Problem(dlg), QString());
}

} // namespace
