// The note sheet's editable combos keep what the collector types: Tab never
// completes a typed text to a longer entry; an entry equal to the typed text
// (case ignored) is selected, with its own spelling; anything else stays as
// typed and is saved so.
#include "notes/coin2page.h"
#include "tests/notes/notesheetfixture.h"
#include "tests/support/typing.h"

#include <QComboBox>
#include <QCompleter>

using namespace notesheettest;

namespace {

class NoteSheetTyped : public NoteSheetDb
{
protected:
    // Saves a new note of the first variety after typing into the combo the
    // page at pageIndex holds; answers the combo's text after Tab, and
    // the note's id in newId.
    QString SaveTyped(int pageIndex, QComboBox* (*combo)(CCoinFormSheet*), const QString& typed,
                      qint32& newId)
    {
        newId = 0;
        CCoinFormSheet* pSheet = OpenAdd();
        EXPECT_NE(pSheet, nullptr);
        if (!pSheet)
            return QString();
        Choose(pSheet, kType, {0});
        EXPECT_TRUE(pSheet->SetActivePage(pageIndex));
        QComboBox* pCombo = combo(pSheet);
        EXPECT_NE(pCombo, nullptr);
        if (!pCombo)
            return QString();
        EXPECT_TRUE(typing::TypeIntoComboAndTab(*pCombo, typed));
        EXPECT_FALSE(pCombo->lineEdit()->hasFocus()) << "Tab leaves the field";
        const QString shown = pCombo->currentText();
        const qint32 before = Count(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"));
        pSheet->DoOK();
        Flush();
        newId = Count(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"));
        EXPECT_GT(newId, before) << "the note was saved";
        return shown;
    }

    static QComboBox* Condition(CCoinFormSheet* pSheet) { return General(pSheet)->GetConditionCombo(); }
    static QComboBox* Dealer(CCoinFormSheet* pSheet)
    {
        auto* pInfo = dynamic_cast<CCoin2Page*>(pSheet->GetPage(1));
        return pInfo ? pInfo->GetDealerCombo() : nullptr;
    }
};

} // namespace

TEST_F(NoteSheetTyped, TheConditionKeepsWhatIsTypedAndSelectsOnlyAnEqualEntry)
{
    // The list holds "Fair" before "F".
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"F", "F"},                       // an entry, and the start of an earlier one
        {"fair", "Fair"},                 // an entry in other case: the entry's spelling
        {"f", "F"},         {"Zz", "Zz"}, // no entry: as typed
        {"Fa", "Fa"},                     // the start of an entry only
        {"gem c", "gem c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        qint32 id = 0;
        EXPECT_EQ(SaveTyped(0, &Condition, QString::fromLatin1(c.typed), id).toStdString(), c.kept);
        EXPECT_EQ(
            Text(QStringLiteral("SELECT [Grade] FROM [My Collection] WHERE [ID] = %1").arg(id)).toStdString(),
            c.kept);
    }
}

TEST_F(NoteSheetTyped, ADealerTypedAsTheStartOfAnotherBecomesItsOwnDealer)
{
    const struct
    {
        const char* typed;
        const char* kept;
        bool bNew;
    } cases[] = {
        {"Joe", "Joe", true},                  // the start of "Joe's Notes"
        {"joe's notes", "Joe's Notes", false}, // the dealer, case ignored
        {"Quiet", "Quiet", true},              // the start of "Quiet Dealer"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString kept = QString::fromLatin1(c.kept);
        const qint32 dealers = Count(QStringLiteral("SELECT COUNT(*) FROM [Dealers]"));
        qint32 id = 0;
        EXPECT_EQ(SaveTyped(1, &Dealer, QString::fromLatin1(c.typed), id).toStdString(), c.kept);
        EXPECT_EQ(Text(QStringLiteral("SELECT [Dealer] FROM [My Collection] WHERE [ID] = %1").arg(id)), kept);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Dealers]")), dealers + (c.bNew ? 1 : 0));
        EXPECT_EQ(Count(QStringLiteral("SELECT [DealerId] FROM [My Collection] WHERE [ID] = %1").arg(id)),
                  Count(QStringLiteral("SELECT [DealerId] FROM [Dealers] WHERE [DealerName] = %1")
                            .arg(jet::quoteText(kept))));
    }
}

// Every editable combo of the sheet's pages: a name typed as the start of a
// longer entry stays as typed after Tab.
TEST_F(NoteSheetTyped, EveryEditableComboOfTheSheetKeepsATypedPrefix)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    Choose(pSheet, kType, {0});
    int editable = 0;
    for (int page = 0; page < pSheet->GetPageCount(); ++page) {
        ASSERT_TRUE(pSheet->SetActivePage(page));
        for (QComboBox* pCombo : pSheet->GetPage(page)->findChildren<QComboBox*>()) {
            if (!pCombo->isEditable() || !pCombo->isVisible() || !pCombo->isEnabled())
                continue;
            SCOPED_TRACE(QStringLiteral("page %1, combo %2").arg(page).arg(editable).toStdString());
            ++editable;
            pCombo->insertItem(0, QStringLiteral("Zeta Longer Name"));
            ASSERT_TRUE(typing::TypeIntoComboAndTab(*pCombo, QStringLiteral("Zeta")));
            EXPECT_EQ(pCombo->currentText().toStdString(), "Zeta");
        }
    }
    // Condition, dealer, sold to, graded by, status, location, three sets.
    EXPECT_EQ(editable, 9);
}

// The entries that start with the typed text are offered in a list under the
// field; one is taken only when the collector chooses it there.
TEST_F(NoteSheetTyped, CompletionsAreOfferedInAListAndTakenWhenChosen)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    Choose(pSheet, kType, {0});
    QComboBox* pCombo = Condition(pSheet);
    pSheet->show();
    QApplication::setActiveWindow(pSheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(pSheet));
    pCombo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pCombo->lineEdit()->hasFocus());
    typing::Type(QStringLiteral("F"));
    EXPECT_EQ(pCombo->currentText().toStdString(), "F") << "nothing is completed in the field";
    QCompleter* completer = pCombo->completer();
    ASSERT_NE(completer, nullptr);
    QWidget* offered = QApplication::activePopupWidget();
    ASSERT_NE(offered, nullptr) << "a list is offered";
    EXPECT_EQ(completer->completionCount(), 2) << "Fair and F";
    // Down to the first offer, Return: the collector chose "Fair".
    typing::Press(Qt::Key_Down);
    typing::Press(Qt::Key_Return);
    EXPECT_FALSE(offered->isVisible());
    EXPECT_EQ(pCombo->currentText().toStdString(), "Fair");
    EXPECT_EQ(pCombo->currentIndex(), pCombo->findText(QStringLiteral("Fair")));
}
