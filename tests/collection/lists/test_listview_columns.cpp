// The notes column table read three ways over the same notes: the list cell
// (the row's SQL expression), the notes set's field text and its order.
#include "collection/lists/listheader.h"
#include "collection/model/collectionmodels.h"
#include "data/records/notecolumns.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QLocale>
#include <QRegularExpression>

using namespace listtest;

namespace {

// The collection holding only the three notes inserted below.
constexpr qint32 kColumnsCollection = 5;
// A note with every amount, one with none (null) and one with zero amounts.
constexpr qint32 kFull = 900;
constexpr qint32 kNone = 901;
constexpr qint32 kZero = 902;
// Row i of the list is read against kNotes[i], so the list's rows are expected in ascending id
// order.
const qint32 kNotes[] = {kFull, kNone, kZero};

class ListColumns : public ListFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ListFixture::SetUp());
        // The previous default locale is kept for TearDown; US English makes money texts such as
        // "$1,234.50" and the date formats predictable.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Exec(QStringLiteral(
                 "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (%1, 'Cols', 0)")
                 .arg(kColumnsCollection));
        // The full note fills every column, with dates in the #m/d/yyyy# literal form the SQL
        // takes; the note without amounts sets only its keys, leaving the rest null.
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
                 "[Grade], [Comments], [Current Value], [Amount Paid], [Profit], [Sold For], [Date "
                 "Purchased], "
                 "[Date Sold], [Dealer], [Location], [Sold To], [Grading Service], [Serial Number], "
                 "[Defects], "
                 "[CharterNumber], [UDF1], [UDF2], [Signature1], [Signature2], [SerialNumber2], [Status], "
                 "[CatalogNumber], [BarCode], [Want]) VALUES (%1, 1, 10, %2, 2, 'VF', 'mint', 1234.5, 4.25, "
                 "8.25, 1999.99, #3/5/2024#, #4/9/2024#, 'alpha', 'Safe', 'Ann', 'PMG', 'A1', 'tear', "
                 "'C7', 'u1', 'u2', 'Sig1', 'Sig2', 'B2', 'kept', '12a', 'X9', True)")
                 .arg(kFull)
                 .arg(kColumnsCollection));
        Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) "
                            "VALUES (%1, 2, 12, %2)")
                 .arg(kNone)
                 .arg(kColumnsCollection));
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
                 "[Grade], [Comments], [Current Value], [Amount Paid], [Profit], [Sold For], [Dealer], "
                 "[Want]) VALUES (%1, 1, 11, %2, 0, 'F', 'Worn', 0, 0, 0, 0, 'Beta', False)")
                 .arg(kZero)
                 .arg(kColumnsCollection));
        ShowCollection(kColumnsCollection);
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        ListFixture::TearDown();
    }

    // EXPECT rather than ASSERT, since an ASSERT cannot return from a function that returns a
    // value.
    static std::unique_ptr<CCollectionItemsSet> Note(qint32 id)
    {
        auto set = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        EXPECT_TRUE(set->OpenByID(id));
        return set;
    }

private:
    QLocale m_locale;
};

// The amount a money text shows, in cents; nullopt for no amount.
std::optional<qint64> Cents(const QString& text)
{
    // Traced: "$1,234.50" becomes "1234.50" and then 123450 cents; "----" does not parse and gives
    // nullopt; qRound64 keeps 4.25 * 100 at 425 despite floating-point error.
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("[$,]")));
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? std::optional<qint64>(qRound64(value * 100)) : std::nullopt;
}

} // namespace

TEST_F(ListColumns, TheCellShowsTheFieldTextOfItsColumn)
{
    for (int row = 0; row < 3; ++row) {
        auto note = Note(kNotes[row]);
        for (const NoteColumnDef& column : NoteColumnDefs()) {
            // Only columns the list shows, that have a field text and an SQL expression can be
            // compared cell against field.
            if (!column.listed || !column.text || QByteArray(column.sqlExpression).isEmpty())
                continue;
            const int code = int(column.code);
            SCOPED_TRACE(QStringLiteral("note %1 code %2").arg(kNotes[row]).arg(code).toStdString());
            // The column code is passed as the column, and row matches kNotes's order.
            const QString cell = view->GetCellText(row, code);
            const QString field = note->GetFieldText(quint16(code));
            if (column.money) {
                // The list leaves no amount and a zero empty; the field
                // text dashes a missing amount and shows a zero.
                if (cell.isEmpty())
                    EXPECT_TRUE(field == QLatin1String("----") || field == QLatin1String("$0.00") ||
                                field.isEmpty())
                        << field.toStdString();
                else
                    EXPECT_EQ(cell, field);
            } else if (column.code == NoteColumn::DatePurchased || column.code == NoteColumn::DateSold) {
                // The list shows the date as the database gives it, the
                // field text as mm/dd/yy.
                const QDate date = QLocale::c().toDate(cell, QStringLiteral("MMM dd yyyy"));
                // A cell "Mar 05 2024" gives the expected field text "03/05/24"; an empty cell
                // does not parse and expects an empty field.
                EXPECT_EQ(date.isValid() ? date.toString(QStringLiteral("MM/dd/yy")) : QString(), field);
            } else if (column.code == NoteColumn::Want) {
                // The list shows the flag as "TRUE"; the field text shows "Yes" for it and nothing
                // otherwise, which also covers a null flag.
                EXPECT_EQ(field, cell == QLatin1String("TRUE") ? QStringLiteral("Yes") : QString())
                    << cell.toStdString();
            } else if (column.code == NoteColumn::SerialNumbers) {
                // Pinned: the cell reads the variety's serial numbers, the
                // field text (and so the order) the note's own serial number.
                EXPECT_EQ(cell, note->m_SerialNumbers);
                EXPECT_EQ(field, note->m_Serial_Number);
            } else {
                EXPECT_EQ(cell, field);
            }
        }
    }
}

TEST_F(ListColumns, TheOrderFollowsTheFieldText)
{
    // The full and zero notes differ in every ordered column, so each comparison has a definite
    // direction.
    auto full = Note(kFull);
    auto zero = Note(kZero);
    for (const NoteColumnDef& column : NoteColumnDefs()) {
        if (!column.order || !column.text)
            continue;
        const quint16 code = quint16(column.code);
        SCOPED_TRACE(code);
        const QString a = full->GetFieldText(code);
        const QString b = zero->GetFieldText(code);
        int expected = 0;
        if (column.money) {
            // Both notes carry amounts, so both texts parse; for Current Value 123450 against 0
            // cents gives 1.
            expected = *Cents(a) < *Cents(b) ? -1 : (*Cents(a) > *Cents(b) ? 1 : 0);
        } else if (column.code == NoteColumn::DatePurchased || column.code == NoteColumn::DateSold) {
            // The zero note has neither date, so its empty text sorts first and the full note
            // compares as 1.
            expected = b.isEmpty() ? 1 : -1; // a note without the date goes first
        } else if (column.code == NoteColumn::Quantity) {
            // Quantity compares numerically: 2 against 0 gives 1.
            expected = a.toInt() < b.toInt() ? -1 : (a.toInt() > b.toInt() ? 1 : 0);
        } else if (column.code == NoteColumn::MyCatalogNumber ||
                   column.code == NoteColumn::OtherCatalogNumber ||
                   column.code == NoteColumn::FriedbergNumber || column.code == NoteColumn::KLNumber) {
            // Catalogue numbers: an empty one first.
            expected = a == b ? 0 : (a.isEmpty() ? -1 : 1);
        } else {
            // Any other column compares its field texts without regard to case, so "Beta" and
            // "alpha" order as "alpha" first.
            const int order = a.compare(b, Qt::CaseInsensitive);
            expected = order < 0 ? -1 : (order > 0 ? 1 : 0);
        }
        // The last argument picks the direction, 1 ascending and 2 descending; descending must
        // give exactly the opposite sign.
        const int ascending = full->CompareByColumn(zero.get(), code, 1);
        const int descending = full->CompareByColumn(zero.get(), code, 2);
        EXPECT_EQ(ascending < 0 ? -1 : (ascending > 0 ? 1 : 0), expected)
            << a.toStdString() << " | " << b.toStdString();
        EXPECT_EQ(descending < 0 ? -1 : (descending > 0 ? 1 : 0), -expected);
    }
}

TEST_F(ListColumns, EveryHeaderCentresEveryMoneyColumn)
{
    CHeaderMgr& mgr = *CCollectionModels::Of(theSession().Context()).Columns();
    // A code the current header lacks yields an empty alignment, so a missing column fails the
    // comparison rather than indexing out of range.
    auto alignOf = [this](int code) {
        const int column = ColumnOfCode(code);
        return column < 0 ? Qt::Alignment() : view->GetListModel()->GetColumns().at(column).align;
    };
    // A type folder's notes list holds Current Value and Sold For.
    BuildHeader(kKindType);
    EXPECT_EQ(alignOf(int(NoteColumn::CurrentValue)), Qt::AlignHCenter);
    EXPECT_EQ(alignOf(int(NoteColumn::SoldFor)), Qt::AlignHCenter);
    EXPECT_EQ(alignOf(int(NoteColumn::Dealer)), Qt::AlignLeft);
    // A value list given the same two columns centres both as well.
    for (NoteColumn code : {NoteColumn::CurrentValue, NoteColumn::SoldFor})
        ASSERT_NE(mgr.AppendColumnCopy(kKindValueCountry, *mgr.FindColumn(int(code))), nullptr);
    // Rebuilds the view's model columns from the value list header, replacing the type header
    // built above.
    CListHeaders(mgr).ShowValueListHeader(kKindValueCountry, view->GetListModel(), 0, false);
    EXPECT_EQ(alignOf(int(NoteColumn::CurrentValue)), Qt::AlignHCenter);
    EXPECT_EQ(alignOf(int(NoteColumn::SoldFor)), Qt::AlignHCenter);
    EXPECT_EQ(alignOf(int(NoteColumn::Country)), Qt::AlignLeft);
}
