// A typed combo completes whatever the case of what is typed: the start of an
// entry typed in lower or mixed case offers that entry in the completion list.
#include "platform/ui/typedcombo.h"
#include "tests/support/typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The entries the completer offers (its popup's rows).
QStringList Offered(QCompleter& completer)
{
    QStringList offered;
    QAbstractItemModel* pModel = completer.completionModel();
    for (int row = 0; row < pModel->rowCount(); ++row)
        offered << pModel->index(row, 0).data().toString();
    return offered;
}

TEST(TypedComboCase, ATypedPrefixInAnyCaseOffersItsEntries)
{
    struct Case
    {
        const char* typed;
        QStringList offered;
    };
    const Case cases[] = {
        {"pm", {QStringLiteral("PMG")}},   {"Pm", {QStringLiteral("PMG")}},
        {"PM", {QStringLiteral("PMG")}},   {"p", {QStringLiteral("PCGS"), QStringLiteral("PMG")}},
        {"pcg", {QStringLiteral("PCGS")}}, {"oth", {QStringLiteral("Other Grader")}},
    };
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pCombo = new QComboBox(&window);
    pLayout->addWidget(pCombo);
    pCombo->addItems({QStringLiteral("PCGS"), QStringLiteral("PMG"), QStringLiteral("Other Grader")});
    MakeTypedCombo(*pCombo);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCompleter* pCompleter = pCombo->completer();
    ASSERT_NE(pCompleter, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pCombo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pCombo->lineEdit()->hasFocus());
        pCombo->lineEdit()->clear();
        typing::Type(QString::fromLatin1(c.typed));
        EXPECT_TRUE(pCompleter->popup()->isVisible());
        EXPECT_EQ(Offered(*pCompleter), c.offered);
        // The popup goes, as Esc closes it for a user.
        if (QApplication::activePopupWidget())
            typing::Press(Qt::Key_Escape);
    }
}

} // namespace
