// The date field of the editing dialogs: a date typed whole in the user's
// locale, separators included, with a year of two or four digits, is the
// date typed, at any pace; the field shows the year in full.
#include "platform/ui/dateedit.h"
#include "platform/ui/optionaldatectrl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QLocale kDE(QLocale::German, QLocale::Germany);
const QLocale kFR(QLocale::French, QLocale::France);
const QLocale kUS(QLocale::English, QLocale::UnitedStates);

// The user's locale as the default one, for the life of a window.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// A dialog's window: the optional date and a field after it, made under
// the user's locale.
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
        QDate stored; // invalid: refused, the date stays 3 February 2001
        const char* shown;
        bool slow = false; // typed again at a slow typist's pace
    } cases[] = {
        {kDE, "24.12.2023", QDate(2023, 12, 24), "24.12.2023", true},
        {kDE, "24.12.23", QDate(2023, 12, 24), "24.12.2023", true},
        {kDE, "1.2.1999", QDate(1999, 2, 1), "01.02.1999"},
        {kDE, "05.11.1987", QDate(1987, 11, 5), "05.11.1987"},
        // Two-digit years: the program's window, 1930 to 2029.
        {kDE, "24.12.29", QDate(2029, 12, 24), "24.12.2029"},
        {kDE, "24.12.30", QDate(1930, 12, 24), "24.12.1930"},
        // The parts not typed keep what the field showed.
        {kDE, "24.12.", QDate(2001, 12, 24), "24.12.2001"},
        // No date: the field shows the date it had.
        {kDE, "31.02.2023", QDate(), "03.02.2001"},
        {kDE, "24.12.202", QDate(), "03.02.2001"},
        {kDE, "12/24/2023", QDate(), "03.02.2001"},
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
            const QDate expected = c.stored.isValid() ? c.stored : QDate(2001, 2, 3);
            EXPECT_EQ(window.Date().GetTime().date().toString(Qt::ISODate), expected.toString(Qt::ISODate));
            EXPECT_EQ(window.Date().GetTime().time(), QTime(10, 11, 12)) << "the time of day is kept";
            EXPECT_EQ(window.Editor().text().toStdString(), std::string(c.shown));
            EXPECT_EQ(told.isEmpty(), !c.stored.isValid());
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

} // namespace
