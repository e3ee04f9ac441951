// The date field of the editing dialogs: a date typed whole in the user's
// locale, separators included, with a year of two or four digits, is the
// date typed, at any pace; the field shows the year in full.
#include "platform/ui/dateedit.h"
#include "platform/ui/optionaldatectrl.h"
#include "platform/ui/scriptedprompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QLocale kDE(QLocale::German, QLocale::Germany);
const QLocale kFR(QLocale::French, QLocale::France);
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kHE(QLocale::Hebrew, QLocale::Israel);

// The user's locale as the default one, for the life of a window.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Answers every box that comes up while it lives and that the test did not
// script, failing the test: a message asked through the prompt service gets
// its most cautious answer, any other modal window is closed. A slip that
// brings up a box (in the test or as the window goes) fails the test
// instead of hanging it.
class ModalBoxGuard
{
public:
    ModalBoxGuard()
    {
        m_prompts.SetFailureHandler(
            [](const QString& message) { ADD_FAILURE() << "a message came up: " << message.toStdString(); });
        QObject::connect(&m_closer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            ADD_FAILURE() << "a modal window came up: " << modal->windowTitle().toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_closer.start(50);
    }

private:
    ScopedScriptedPrompts m_prompts;
    QTimer m_closer;
};

// A dialog's window: the optional date and a field after it, made under
// the user's locale. A box nobody answers fails the test, also one that
// comes up as the window goes.
class DateWindow
{
public:
    explicit DateWindow(const QLocale& locale) : m_locale(locale)
    {
        auto* layout = new QVBoxLayout(&m_window);
        m_date = new COptionalDateCtrl(&m_window);
        m_next = new QLineEdit(&m_window);
        layout->addWidget(m_date);
        layout->addWidget(m_next);
        m_date->SetTime(QDateTime(QDate(2001, 2, 3), QTime(10, 11, 12)));
        m_window.show();
        QApplication::setActiveWindow(&m_window);
    }

    bool Active() { return QTest::qWaitForWindowActive(&m_window); }
    COptionalDateCtrl& Date() { return *m_date; }
    QDateEdit& Editor() { return *m_date->findChild<QDateEdit*>(QStringLiteral("date")); }
    QLineEdit& Next() { return *m_next; }

    // Tabs into the date, types keys one by one delay ms apart, and tabs
    // on to the next field.
    void Type(const QString& keys, int delay)
    {
        Editor().setFocus(Qt::TabFocusReason);
        QTest::keyClicks(&Editor(), keys, Qt::NoModifier, delay);
        m_next->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

private:
    // Made first and gone last: it answers for the window's whole life.
    ModalBoxGuard m_guard;
    DefaultLocale m_locale;
    QWidget m_window;
    COptionalDateCtrl* m_date = nullptr;
    QLineEdit* m_next = nullptr;
};

TEST(DateEditTest, ADateTypedWholeInTheLocalesOrderIsTheDateTyped)
{
    const struct
    {
        QLocale locale;
        const char* keys;
        QDate stored;
        const char* shown;
        bool slow = false; // typed again at a slow typist's pace
    } cases[] = {
        {kDE, "24.12.2023", QDate(2023, 12, 24), "24.12.2023", true},
        {kDE, "24.12.23", QDate(2023, 12, 24), "24.12.2023", true},
        {kDE, "1.2.1999", QDate(1999, 2, 1), "01.02.1999"},
        {kDE, "05.11.1987", QDate(1987, 11, 5), "05.11.1987"},
        // The first day a record keeps and shows.
        {kDE, "31.12.1899", QDate(1899, 12, 31), "31.12.1899"},
        // Two-digit years: the program's window, 1930 to 2029.
        {kDE, "24.12.29", QDate(2029, 12, 24), "24.12.2029"},
        {kDE, "24.12.30", QDate(1930, 12, 24), "24.12.1930"},
        // The parts not typed keep what the field showed.
        {kDE, "24.12.", QDate(2001, 12, 24), "24.12.2001"},
        // The ISO form in every locale.
        {kDE, "2023-12-24", QDate(2023, 12, 24), "24.12.2023"},
        {kFR, "2023-12-24", QDate(2023, 12, 24), "24/12/2023"},
        {kUS, "2023-1-5", QDate(2023, 1, 5), "1/5/2023"},
        {kHE, "24.12.2023", QDate(2023, 12, 24), "24.12.2023"},
        {kHE, "2023-12-24", QDate(2023, 12, 24), "24.12.2023"},
        {kFR, "24/12/2023", QDate(2023, 12, 24), "24/12/2023", true},
        {kFR, "24/12/23", QDate(2023, 12, 24), "24/12/2023"},
        {kFR, "1/2/1999", QDate(1999, 2, 1), "01/02/1999"},
        {kUS, "12/24/2023", QDate(2023, 12, 24), "12/24/2023", true},
        {kUS, "12/24/23", QDate(2023, 12, 24), "12/24/2023"},
        {kUS, "2/1/1999", QDate(1999, 2, 1), "2/1/1999"},
    };
    for (const auto& c : cases) {
        // Keys as fast as they come, and a slow typist's.
        for (const int delay : {0, 150}) {
            if (delay > 0 && !c.slow)
                break;
            SCOPED_TRACE(c.locale.name().toStdString() + " " + c.keys + " " + std::to_string(delay));
            DateWindow window(c.locale);
            ASSERT_TRUE(window.Active());
            QSignalSpy told(&window.Date(), &COptionalDateCtrl::timeChanged);
            window.Type(QString::fromLatin1(c.keys), delay);
            EXPECT_EQ(window.Date().GetTime().date().toString(Qt::ISODate), c.stored.toString(Qt::ISODate));
            EXPECT_EQ(window.Date().GetTime().time(), QTime(10, 11, 12)) << "the time of day is kept";
            EXPECT_EQ(window.Editor().text().toStdString(), std::string(c.shown));
            EXPECT_FALSE(told.isEmpty());
        }
    }
}

// The field shows the locale's short date with the year in full.
TEST(DateEditTest, TheYearIsShownInFull)
{
    EXPECT_EQ(CDateEdit::FullYearFormat(kDE), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(CDateEdit::FullYearFormat(kFR), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(CDateEdit::FullYearFormat(kUS), QStringLiteral("M/d/yyyy"));
    for (const QLocale& locale : {kDE, kFR, kUS}) {
        DateWindow window(locale);
        EXPECT_TRUE(window.Editor().displayFormat().contains(QStringLiteral("yyyy")))
            << window.Editor().displayFormat().toStdString();
        EXPECT_TRUE(window.Editor().text().contains(QStringLiteral("2001")))
            << window.Editor().text().toStdString();
    }
}

// A part typed alone (the year, its part selected), Enter that ends the
// typing, and Escape that drops it.
TEST(DateEditTest, APartTypedAloneAndEnterAndEscape)
{
    DateWindow window(kDE);
    ASSERT_TRUE(window.Active());
    QDateEdit& editor = window.Editor();
    editor.setFocus(Qt::TabFocusReason);
    editor.setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(&editor, QStringLiteral("24"));
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(window.Date().GetTime().date().toString(Qt::ISODate), QStringLiteral("2024-02-03"));
    EXPECT_EQ(editor.text(), QStringLiteral("03.02.2024"));

    editor.selectAll();
    QTest::keyClicks(&editor, QStringLiteral("24.12.2023"));
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_EQ(window.Date().GetTime().date().toString(Qt::ISODate), QStringLiteral("2024-02-03"));
    EXPECT_EQ(editor.text(), QStringLiteral("03.02.2024"));
}

// A command run by its shortcut key while a date is being typed (the focus
// staying in the field) finds the typed date in place. (A shortcut with Ctrl
// or Alt ends the typing with the modifier's own key press.)
TEST(DateEditTest, AShortcutFindsTheTypedDate)
{
    DateWindow window(kDE);
    QAction save(QStringLiteral("Save"), window.Editor().window());
    save.setShortcut(QKeySequence(Qt::Key_F5));
    window.Editor().window()->addAction(&save);
    ASSERT_TRUE(window.Active());
    QString seen;
    QObject::connect(&save, &QAction::triggered,
                     [&] { seen = window.Date().GetTime().date().toString(Qt::ISODate); });
    window.Editor().setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&window.Editor(), QStringLiteral("24.12.2023"));
    QTest::keyClick(&window.Editor(), Qt::Key_F5);
    EXPECT_EQ(seen, QStringLiteral("2023-12-24"));
}

// A date the field cannot read is refused with a message naming the text:
// the focus and the text stay for a correction, the date stays as it was
// and nothing is told; Escape then shows the date as it was.
TEST(DateEditTest, AnUnreadableDateIsRefusedNamingTheText)
{
    const struct
    {
        QLocale locale;
        const char* keys;
        Qt::Key leave; // the key that tries to leave the field
        const char* before;
    } cases[] = {
        {kDE, "31.02.2023", Qt::Key_Tab, "03.02.2001"},
        {kDE, "24.12.202", Qt::Key_Tab, "03.02.2001"},
        {kDE, "12/24/2023", Qt::Key_Return, "03.02.2001"},
        {kDE, "2023-13-01", Qt::Key_Tab, "03.02.2001"},
        {kFR, "2023-12-32", Qt::Key_Backtab, "03/02/2001"},
        {kUS, "24/12/2023", Qt::Key_Tab, "2/3/2001"},
        // The year first, as a right-to-left field may seem to show it, is
        // not the locale's order.
        {kHE, "2023.12.24", Qt::Key_Tab, "3.2.2001"},
        // A shortcut key does not run on a date that cannot be read.
        {kDE, "99.99.9999", Qt::Key_F5, "03.02.2001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.keys);
        DateWindow window(c.locale);
        QAction save(QStringLiteral("Save"), window.Editor().window());
        save.setShortcut(QKeySequence(Qt::Key_F5));
        window.Editor().window()->addAction(&save);
        int saves = 0;
        QObject::connect(&save, &QAction::triggered, [&] { ++saves; });
        ASSERT_TRUE(window.Active());
        QSignalSpy told(&window.Date(), &COptionalDateCtrl::timeChanged);
        ScopedScriptedPrompts prompts;
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        const QString typed = QString::fromLatin1(c.keys);
        prompts.AnswerMessage(IDOK, QStringLiteral("\"%1\"").arg(typed));
        window.Editor().setFocus(Qt::TabFocusReason);
        QTest::keyClicks(&window.Editor(), typed);
        QTest::keyClick(&window.Editor(), c.leave,
                        c.leave == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(prompts.Satisfied()) << "one message";
        EXPECT_EQ(prompts.Questions().size(), 1);
        EXPECT_TRUE(window.Editor().hasFocus()) << "the field keeps the focus";
        EXPECT_EQ(window.Editor().text(), typed) << "the typed text stays for a correction";
        EXPECT_EQ(window.Date().GetTime().date(), QDate(2001, 2, 3));
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(saves, 0);
        // Escape drops the typing: the date shown before.
        QTest::keyClick(&window.Editor(), Qt::Key_Escape);
        EXPECT_EQ(window.Editor().text().toStdString(), std::string(c.before));
        EXPECT_EQ(window.Date().GetTime().date(), QDate(2001, 2, 3));
        EXPECT_EQ(prompts.Questions().size(), 1);
    }
}

// A date before the first day a record keeps and shows (31 December 1899:
// day 0 and the days before it stand for no date) is refused with a message
// naming the text, as a text that is no date is: the focus and the text
// stay, the date stays as it was and nothing is told; a dialog's OK is
// refused too. The arrows stop at the first day.
TEST(DateEditTest, ADateBeforeTheFirstDayIsRefusedNamingTheText)
{
    const struct
    {
        QLocale locale;
        const char* keys;
        Qt::Key leave;
        const char* told;
    } cases[] = {
        {kDE, "15.6.1850", Qt::Key_Tab,
         "The date \"15.6.1850\" cannot be kept. Type a date from 31.12.1899 to 31.12.9999."},
        {kDE, "1.1.1899", Qt::Key_Return, "\"1.1.1899\" cannot be kept"},
        {kDE, "30.12.1899", Qt::Key_Tab, "\"30.12.1899\" cannot be kept"},
        {kFR, "1850-06-15", Qt::Key_Backtab,
         "\"1850-06-15\" cannot be kept. Type a date from 31/12/1899 to 31/12/9999."},
        {kUS, "6/15/1850", Qt::Key_Tab,
         "\"6/15/1850\" cannot be kept. Type a date from 12/31/1899 to 12/31/9999."},
        {kUS, "0050-06-15", Qt::Key_Return, "\"0050-06-15\" cannot be kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.keys);
        DateWindow window(c.locale);
        ASSERT_TRUE(window.Active());
        QSignalSpy told(&window.Date(), &COptionalDateCtrl::timeChanged);
        ScopedScriptedPrompts prompts;
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        const QString typed = QString::fromLatin1(c.keys);
        prompts.AnswerMessage(IDOK, QString::fromLatin1(c.told));
        window.Editor().setFocus(Qt::TabFocusReason);
        QTest::keyClicks(&window.Editor(), typed);
        QTest::keyClick(&window.Editor(), c.leave,
                        c.leave == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(prompts.Satisfied()) << "one message naming the text";
        EXPECT_EQ(prompts.Questions().size(), 1);
        EXPECT_TRUE(window.Editor().hasFocus()) << "the field keeps the focus";
        EXPECT_EQ(window.Editor().text(), typed) << "the typed text stays for a correction";
        EXPECT_EQ(window.Date().GetTime().date(), QDate(2001, 2, 3));
        EXPECT_TRUE(told.isEmpty());
        prompts.AnswerMessage(IDOK, QString::fromLatin1(c.told));
        EXPECT_FALSE(window.Date().TakeTypedDate()) << "a dialog's OK";
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_EQ(window.Date().GetTime().date(), QDate(2001, 2, 3));
        QTest::keyClick(&window.Editor(), Qt::Key_Escape);
        EXPECT_EQ(window.Date().GetTime().date(), QDate(2001, 2, 3));
    }
    DateWindow window(kDE);
    ASSERT_TRUE(window.Active());
    window.Date().SetTime(QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    window.Editor().setFocus(Qt::TabFocusReason);
    window.Editor().setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&window.Editor(), Qt::Key_Down);
    window.Editor().setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(&window.Editor(), Qt::Key_Down);
    EXPECT_EQ(window.Date().GetTime().date(), QDate(1899, 12, 31));
}

// Another window taken while a date that cannot be read is typed: no message
// comes up; back in the window the field has the focus and the text, and
// Tab still refuses it.
TEST(DateEditTest, AnotherWindowLeavesAnUnreadableDateForLater)
{
    DateWindow window(kDE);
    ASSERT_TRUE(window.Active());
    QWidget* dialog = window.Editor().window();
    QSignalSpy told(&window.Date(), &COptionalDateCtrl::timeChanged);
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    const QString typed = QStringLiteral("31.02.2023");
    window.Editor().setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&window.Editor(), typed);

    QWidget other;
    other.resize(200, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.Questions().isEmpty()) << "a message came up as the window was left";
    EXPECT_EQ(window.Editor().text().toStdString(), typed.toStdString());

    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.Editor().hasFocus());
    EXPECT_EQ(window.Editor().text().toStdString(), typed.toStdString())
        << "the typed text is kept for a correction";
    EXPECT_TRUE(prompts.Questions().isEmpty());

    prompts.AnswerMessage(IDOK, QStringLiteral("\"%1\"").arg(typed));
    QTest::keyClick(&window.Editor(), Qt::Key_Tab);
    EXPECT_TRUE(prompts.Satisfied()) << "Tab refuses the text";
    EXPECT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(window.Editor().hasFocus());
    EXPECT_EQ(window.Editor().text().toStdString(), typed.toStdString());
    EXPECT_EQ(window.Date().GetTime().date(), QDate(2001, 2, 3));
    EXPECT_TRUE(told.isEmpty());
}

// Opens the field's context menu as the menu key does and chooses the entry
// whose text begins with entry ("&Paste") with Enter.
void ChooseFromContextMenu(QDateEdit& edit, const QString& entry)
{
    QLineEdit* text = edit.findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->isEnabled() && action->text().startsWith(entry)) {
                found = true;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, text->rect().center(),
                              text->mapToGlobal(text->rect().center()));
    QCoreApplication::sendEvent(text, &menuKey);
    EXPECT_TRUE(found) << "the menu offers " << entry.toStdString();
    // The window is active again once the menu is gone.
    QApplication::setActiveWindow(edit.window());
    EXPECT_TRUE(QTest::qWaitForWindowActive(edit.window()));
}

// A word, or the field emptied, is no date either: a ticked box's field
// refuses it naming the text, or saying that none is given, with the focus
// and the text kept; the date it showed is never taken by silence. Escape
// shows the date as it was.
TEST(DateEditTest, AWordOrAnEmptiedFieldIsRefused)
{
    const struct
    {
        QLocale locale;
        const char* name;
        std::function<void(QDateEdit&)> type;
        const char* text; // the field's text then
        Qt::Key leave;
        const char* told;
    } cases[] = {
        {kDE, "morgen", [](QDateEdit& e) { QTest::keyClicks(&e, QStringLiteral("morgen")); }, "morgen",
         Qt::Key_Tab, "\"morgen\" cannot be read"},
        {kUS, "Tomorrow, Enter", [](QDateEdit& e) { QTest::keyClicks(&e, QStringLiteral("Tomorrow")); },
         "Tomorrow", Qt::Key_Return, "\"Tomorrow\" cannot be read"},
        {kFR, "a month by name", [](QDateEdit& e) { QTest::keyClicks(&e, QStringLiteral("24 dec. 2023")); },
         "24 dec. 2023", Qt::Key_Backtab, "\"24 dec. 2023\" cannot be read"},
        {kDE, "emptied with Backspace",
         [](QDateEdit& e) {
             e.selectAll();
             QTest::keyClick(&e, Qt::Key_Backspace);
         },
         "", Qt::Key_Tab, "No date is given"},
        {kDE, "a word pasted",
         [](QDateEdit& e) {
             QGuiApplication::clipboard()->setText(QStringLiteral("übermorgen"));
             e.selectAll();
             QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
         },
         "übermorgen", Qt::Key_Tab, "\"übermorgen\" cannot be read"},
        {kUS, "emptied with Delete",
         [](QDateEdit& e) {
             e.selectAll();
             QTest::keyClick(&e, Qt::Key_Delete);
         },
         "", Qt::Key_Return, "No date is given"},
        // The context menu's entries edit the text as their keys do.
        {kDE, "a word pasted from the context menu",
         [](QDateEdit& e) {
             QGuiApplication::clipboard()->setText(QStringLiteral("übermorgen"));
             e.selectAll();
             ChooseFromContextMenu(e, QStringLiteral("&Paste"));
         },
         "übermorgen", Qt::Key_Tab, "\"übermorgen\" cannot be read"},
        {kUS, "cut whole from the context menu",
         [](QDateEdit& e) {
             e.selectAll();
             ChooseFromContextMenu(e, QStringLiteral("Cu&t"));
         },
         "", Qt::Key_Tab, "No date is given"},
        {kFR, "deleted whole from the context menu",
         [](QDateEdit& e) {
             e.selectAll();
             ChooseFromContextMenu(e, QStringLiteral("Delete"));
         },
         "", Qt::Key_Return, "No date is given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DateWindow window(c.locale);
        window.Date().SetTime(QDateTime());
        ASSERT_TRUE(window.Active());
        window.Date().GetCheckBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.Date().GetCheckBox(), Qt::Key_Space);
        QTest::keyClick(window.Date().GetCheckBox(), Qt::Key_Tab);
        ASSERT_TRUE(window.Editor().hasFocus());
        const QString before = window.Editor().text();
        const QDate ticked = window.Date().GetTime().date();
        QSignalSpy told(&window.Date(), &COptionalDateCtrl::timeChanged);
        ScopedScriptedPrompts prompts;
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        prompts.AnswerMessage(IDOK, QString::fromUtf8(c.told));
        c.type(window.Editor());
        EXPECT_EQ(window.Editor().text(), QString::fromUtf8(c.text)) << "the field holds what was typed";
        QTest::keyClick(&window.Editor(), c.leave,
                        c.leave == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(prompts.Satisfied()) << "one message naming it";
        EXPECT_EQ(prompts.Questions().size(), 1);
        EXPECT_TRUE(window.Editor().hasFocus()) << "the field keeps the focus";
        EXPECT_EQ(window.Editor().text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(told.isEmpty());
        // What a dialog's OK asks: refused again, the text still there.
        prompts.AnswerMessage(IDOK, QString::fromUtf8(c.told));
        EXPECT_FALSE(window.Date().TakeTypedDate());
        EXPECT_EQ(prompts.Questions().size(), 2);
        EXPECT_EQ(window.Editor().text(), QString::fromUtf8(c.text));
        QTest::keyClick(&window.Editor(), Qt::Key_Escape);
        EXPECT_EQ(window.Editor().text(), before);
        EXPECT_TRUE(window.Date().TakeTypedDate());
        EXPECT_EQ(window.Date().GetTime().date(), ticked);
        EXPECT_EQ(prompts.Questions().size(), 2);
    }
}

// A box ticked shows today; a date typed then is the date typed, never today.
TEST(DateEditTest, ADateTypedAfterTickingIsTheDateTyped)
{
    for (const QLocale& locale : {kDE, kFR, kHE}) {
        SCOPED_TRACE(locale.name().toStdString());
        DateWindow window(locale);
        window.Date().SetTime(QDateTime());
        ASSERT_TRUE(window.Active());
        window.Date().GetCheckBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.Date().GetCheckBox(), Qt::Key_Space);
        ASSERT_TRUE(window.Date().HasDate());
        QTest::keyClick(window.Date().GetCheckBox(), Qt::Key_Tab);
        ASSERT_TRUE(window.Editor().hasFocus());
        QTest::keyClicks(&window.Editor(), QStringLiteral("2023-12-24"));
        QTest::keyClick(&window.Editor(), Qt::Key_Tab);
        EXPECT_TRUE(window.Next().hasFocus());
        EXPECT_EQ(window.Date().GetTime().date(), QDate(2023, 12, 24));
    }
}

// Under a right-to-left desktop the text the field shows, typed back, is the
// same date.
TEST(DateEditTest, TheShownTextTypedBackIsTheSameDate)
{
    const Qt::LayoutDirection direction = QApplication::layoutDirection();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    for (const QLocale& locale : {kHE, kDE, kUS}) {
        SCOPED_TRACE(locale.name().toStdString());
        DateWindow window(locale);
        ASSERT_TRUE(window.Active());
        window.Date().SetTime(QDateTime(QDate(2023, 12, 24), QTime(0, 0)));
        const QString shown = window.Editor().text();
        window.Date().SetTime(QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
        window.Editor().setFocus(Qt::TabFocusReason);
        window.Editor().selectAll();
        QTest::keyClicks(&window.Editor(), shown);
        QTest::keyClick(&window.Editor(), Qt::Key_Tab);
        EXPECT_EQ(window.Date().GetTime().date(), QDate(2023, 12, 24)) << shown.toStdString();
    }
    QApplication::setLayoutDirection(direction);
}

} // namespace
