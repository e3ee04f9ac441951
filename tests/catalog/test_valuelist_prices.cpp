// A price typed into the value list in the user's locale is stored; one that
// is no amount of money is refused with the note sheet's message, the cell
// left open on the typed text for a correction. Real key presses.
#include "catalog/valueitemsset.h"
#include "platform/ui/inplaceedit.h"
#include "platform/ui/scriptedprompts.h"
#include "valuelist_fixture.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

using namespace catalogtest;

namespace {

class ValueListPrices : public ValueList
{
protected:
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        ValueList::TearDown();
    }

    qint32 VarietyAt(int row)
    {
        list->GetCellText(row, 23);
        return dynamic_cast<CValueItemsSet*>(list->GetRecordSet())->m_VarietyID;
    }

    // The stored VF price as the test reads amounts, whatever the user's locale.
    static QString Stored(qint32 variety)
    {
        const QLocale user;
        QLocale::setDefault(QLocale::c());
        const QString text = PriceText(kDealerStorage, variety, "VF");
        QLocale::setDefault(user);
        return text;
    }

    // Types text over the open editor and presses key.
    static void TypeAndPress(CInPlaceEdit* editor, const QString& text, Qt::Key key)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, key);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QLocale m_locale;
};

TEST_F(ValueListPrices, APriceThatIsNoAmountIsRefusedAndTheCellStaysOpen)
{
    const struct
    {
        QLocale locale;
        const char* typed;
        const char* stored; // null: refused
        const char* corrected;
        const char* correctedStored;
    } cases[] = {
        {QLocale(QLocale::French, QLocale::France), "0.99", nullptr, "0,99", "0.99"},
        {QLocale(QLocale::French, QLocale::Switzerland), "0.99", nullptr, "0,99", "0.99"},
        {QLocale(QLocale::German, QLocale::Germany), "12abc", nullptr, "1.234,5", "1234.5"},
        // A plain apostrophe where the locale groups with the typographic one.
        {QLocale(QLocale::German, QLocale::Switzerland), "1'234.50", "1234.5", nullptr, nullptr},
        {QLocale(QLocale::German, QLocale::Switzerland), "1'23.50", nullptr, "123.50", "123.5"},
    };
    theSession().Settings().SetShowThumbnails(false);
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    const int vf = ColumnOfCode(47);
    ASSERT_GE(vf, 3);
    ASSERT_LT(vf, list->GetListModel()->GetColumnCount() - 1);
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.typed);
        ASSERT_LT(row, list->GetItemCount());
        QLocale::setDefault(c.locale);
        const qint32 variety = VarietyAt(row);
        const QString before = Stored(variety);
        ScopedScriptedPrompts prompts;
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        const QString typed = QString::fromUtf8(c.typed);
        if (!c.stored)
            prompts.AnswerMessage(IDOK,
                                  QStringLiteral("The price \"%1\" is not an amount of money.").arg(typed));
        ASSERT_NE(list->EditCell(row, vf), nullptr);
        TypeAndPress(list->GetEditor(), typed, Qt::Key_Tab);
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_EQ(prompts.Questions().size(), c.stored ? 0 : 1);
        if (c.stored) {
            EXPECT_EQ(Stored(variety), QString::fromLatin1(c.stored));
            EXPECT_EQ(list->GetEditColumn(), vf + 1) << "Tab went on to the next price";
        } else {
            EXPECT_EQ(Stored(variety), before) << "nothing written";
            CInPlaceEdit* editor = list->GetEditor();
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_TRUE(editor->hasFocus());
            EXPECT_EQ(editor->text(), typed) << "the typed text stays for a correction";
            EXPECT_EQ(list->GetEditRow(), row);
            EXPECT_EQ(list->GetEditColumn(), vf);
            // The corrected text goes in; Tab goes on.
            TypeAndPress(editor, QString::fromUtf8(c.corrected), Qt::Key_Tab);
            EXPECT_EQ(Stored(variety), QString::fromLatin1(c.correctedStored));
            EXPECT_EQ(list->GetEditColumn(), vf + 1);
            EXPECT_EQ(prompts.Questions().size(), 1);
        }
        list->setFocus();
        QApplication::processEvents();
        ++row;
    }
}

} // namespace
