// The type sheet: the Type Fields page keeps one order entry per checked
// field and writes the order when it is left (also when the sheet is then
// cancelled), the Grades page of an empty mask shows the default grades,
// and OK stores the type's row before the sheet closes.
#include "catalog/typepages.h"
#include "catalog/typesheet.h"
#include "catalog/typesset.h"
#include "data/file/collectionfile.h"
#include "tests/catalog/catalog_fixture.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using namespace catalogtest;

namespace {

QListWidgetItem* FieldOfCode(QListWidget* list, int code)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toInt() == code)
            return list->item(i);
    }
    return nullptr;
}

int CountOfCode(QListWidget* list, int code)
{
    int n = 0;
    for (int i = 0; i < list->count(); ++i)
        n += list->item(i)->data(Qt::UserRole).toInt() == code ? 1 : 0;
    return n;
}

QList<int> StoredCodes()
{
    QList<int> codes;
    CTypesSet set(theSession().Context(), theSession().File().GetDatabase());
    if (set.OpenType(kIvoryType, false)) {
        for (char c : set.m_ColumnsToShow)
            codes.append(int(quint8(c)));
    }
    return codes;
}

} // namespace

class TypeSheetTest : public CatalogDb
{
protected:
    void Open(CTypeSheet& sheet, COVPropertyPage* page)
    {
        ASSERT_TRUE(sheet.LoadTypeById(kIvoryType));
        sheet.setModal(true);
        sheet.show();
        sheet.SetActivePage(sheet.GetPageIndex(page));
    }
};

TEST_F(TypeSheetTest, FieldOrderFollowsTheCheckedFieldsAndIsWrittenWhenLeft)
{
    CTypeSheet sheet(theSession().Context(), Hooks(), QStringLiteral("Type Properties"));
    ASSERT_NO_FATAL_FAILURE(Open(sheet, sheet.GetFieldsPage()));
    CTypeFieldsPage* page = sheet.GetFieldsPage();
    QListWidget* fields = page->GetFieldsList();
    QListWidget* order = page->GetOrderList();
    constexpr int kBank = 34;
    constexpr int kVariety = 19;
    constexpr int kFR = 23;

    QListWidgetItem* bank = FieldOfCode(fields, kBank);
    ASSERT_NE(bank, nullptr);
    bank->setCheckState(Qt::Unchecked);
    EXPECT_EQ(CountOfCode(order, kBank), 0);
    bank->setCheckState(Qt::Checked);
    bank->setCheckState(Qt::Checked);
    EXPECT_EQ(CountOfCode(order, kBank), 1);
    EXPECT_EQ(order->item(order->count() - 1)->data(Qt::UserRole).toInt(), kBank);
    bank->setCheckState(Qt::Unchecked);
    EXPECT_EQ(CountOfCode(order, kBank), 0);

    // Everything removed: the buttons have nothing to work on.
    while (order->count() > 0) {
        order->clearSelection();
        order->item(0)->setSelected(true);
        page->OnRemove();
    }
    EXPECT_FALSE(page->GetMoveUpButton()->isEnabled());
    EXPECT_FALSE(page->GetMoveDownButton()->isEnabled());
    EXPECT_FALSE(page->GetRemoveButton()->isEnabled());

    for (int code : {kVariety, kFR}) {
        QListWidgetItem* item = FieldOfCode(fields, code);
        ASSERT_NE(item, nullptr) << code;
        item->setCheckState(Qt::Checked);
    }
    sheet.SetActivePage(0);
    EXPECT_EQ(StoredCodes(), (QList<int>{kVariety, kFR}));
    sheet.reject();
    EXPECT_EQ(StoredCodes(), (QList<int>{kVariety, kFR})) << "written when the page was left";
}

TEST_F(TypeSheetTest, AnEmptyGradeMaskShowsTheDefaultGrades)
{
    CTypeSheet sheet(theSession().Context(), Hooks(), QStringLiteral("Type Properties"));
    ASSERT_NO_FATAL_FAILURE(Open(sheet, sheet.GetGradesPage()));
    QListWidget* grades = sheet.GetGradesPage()->GetGradesList();
    QStringList checked;
    for (int i = 0; i < grades->count(); ++i) {
        if (grades->item(i)->checkState() == Qt::Checked)
            checked.append(grades->item(i)->text());
    }
    EXPECT_EQ(checked, (QStringList{QStringLiteral("G"), QStringLiteral("VG"), QStringLiteral("F"),
                                    QStringLiteral("VF"), QStringLiteral("EF"), QStringLiteral("UNC")}));
    sheet.reject();
}

// The Grades page opens with its first row whole: nothing of a row is drawn
// against the list's top edge (a check box there reads as scrolled off),
// and nothing is scrolled.
TEST_F(TypeSheetTest, TheGradesPageOpensWithItsFirstRowWhole)
{
    CTypeSheet sheet(theSession().Context(), Hooks(), QStringLiteral("Type Properties"));
    ASSERT_NO_FATAL_FAILURE(Open(sheet, sheet.GetGradesPage()));
    QListWidget* grades = sheet.GetGradesPage()->GetGradesList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    ASSERT_TRUE(grades->isVisible());
    ASSERT_GT(grades->count(), 0);
    EXPECT_EQ(grades->verticalScrollBar()->value(), 0);
    EXPECT_EQ(grades->horizontalScrollBar()->value(), 0);
    const QImage shot = grades->viewport()->grab().toImage();
    const QRect first = grades->visualItemRect(grades->item(0));
    ASSERT_GT(first.width(), 0);
    // The top two lines of pixels hold no line of the first row's check box
    // (it is dark on a light background).
    const int box = grades->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, grades) + 4;
    for (int y = 0; y < 2; ++y) {
        for (int x = first.left(); x < first.left() + box && x < shot.width(); ++x)
            ASSERT_GT(qGray(shot.pixel(x, y)), 200) << x << "," << y;
    }
    sheet.reject();
}

TEST_F(TypeSheetTest, OkStoresTheRowAndAMissingTypeIsNotShown)
{
    CTypeSheet sheet(theSession().Context(), Hooks(), QStringLiteral("Type Properties"));
    ASSERT_NO_FATAL_FAILURE(Open(sheet, sheet.GetInfoPage()));
    sheet.GetInfoPage()->GetNameEdit()->setText(QStringLiteral("Billet \"B\""));
    sheet.DoOK();
    EXPECT_EQ(sheet.result(), IDOK);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 100")),
              QStringLiteral("Billet \"B\""));
    EXPECT_EQ(Text(QStringLiteral("SELECT [Country] FROM [Types] WHERE [TypeID] = 100")),
              QStringLiteral("Côte d'Ivoire"));

    CTypeSheetOpener opener(theSession().Context(), Hooks());
    EXPECT_FALSE(opener.OpenForType(nullptr, nullptr));
}

// A page makes its attachments pane with the factory its maker gave it; a
// sheet hands its own factory to its page, and a page given none has none.
TEST_F(TypeSheetTest, EachPageMakesItsPaneWithTheFactoryItWasGiven)
{
    QList<QPair<QString, QWidget*>> made;
    const auto factoryOf = [&made](const char* name) -> AttachmentsPaneFactory {
        return [&made, name](QWidget* parent) {
            made.append({QString::fromUtf8(name), parent});
            return std::unique_ptr<IAttachmentsPane>(new FakeAttachmentsPane(parent));
        };
    };
    CTypeAttachmentsPage one(factoryOf("one"));
    CatalogHooks twoHooks;
    twoHooks.attachmentsPane = factoryOf("two");
    CTypeSheet two(theSession().Context(), twoHooks, QStringLiteral("Type Properties"));
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0], (QPair<QString, QWidget*>{QStringLiteral("one"), &one}));
    EXPECT_EQ(made[1], (QPair<QString, QWidget*>{QStringLiteral("two"), two.GetAttachmentsPage()}));
    ASSERT_NE(one.GetPane(), nullptr);
    EXPECT_EQ(one.GetPane()->GetWidget()->parentWidget(), &one);

    CTypeAttachmentsPage none;
    EXPECT_EQ(none.GetPane(), nullptr);
    EXPECT_EQ(made.size(), 2);
}
