// Escape inside a page of the Types and Varieties Manager does what Escape
// does in the manager: it cancels the manager, writing nothing; the page
// area never vanishes from a manager left open. Real key presses.
#include "catalog/addtypedlg.h"
#include "catalog/typepages.h"
#include "platform/ui/propertysheet.h"
#include "tests/catalog/catalog_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace catalogtest;

namespace {

class ManagerEscape : public CatalogDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CatalogDb::SetUp());
        manager = std::make_unique<CAddTypeDlg>(theSession().Context(), Hooks());
        manager->SetClosedHandler([this] { ++closed; });
        manager->show();
        ASSERT_TRUE(manager->IsInitialised());
        QApplication::setActiveWindow(manager.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(manager.get()));
    }
    void TearDown() override
    {
        manager.reset();
        CatalogDb::TearDown();
    }

    // Types into the field, presses Escape there, and checks that the
    // manager was cancelled as a whole.
    void ExpectEscapeCancels(QWidget* field)
    {
        const qint32 types = Scalar(QStringLiteral("SELECT Count(*) FROM [Types]"));
        field->setFocus(Qt::MouseFocusReason);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == field || field->isAncestorOf(focus));
        QTest::keyClicks(focus, QStringLiteral("Typed"));
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_EQ(closed, 1) << "the manager was cancelled";
        EXPECT_FALSE(manager->isVisible());
        EXPECT_FALSE(manager->GetSheet()->isHidden()) << "the pages stay in the manager";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Types]")), types) << "nothing written";
    }

    std::unique_ptr<CAddTypeDlg> manager;
    int closed = 0;
};

TEST_F(ManagerEscape, EscapeInTheNameCancelsTheManager)
{
    ExpectEscapeCancels(manager->GetInfoPage()->GetNameEdit());
}

TEST_F(ManagerEscape, EscapeInTheCountryCancelsTheManager)
{
    ExpectEscapeCancels(manager->GetInfoPage()->GetCountryCombo());
}

} // namespace
