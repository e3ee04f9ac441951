// Moving the focus through the note sheet changes nothing in the note: the
// prices list takes a current row as Tab brings the focus to it, and only
// the collector's own choice of a row (an arrow, Space, Enter, a click,
// also on the row chosen before) writes its grade and price; a catalogue number the page shows moves the
// note to no other variety that shares it. Real key presses on the real
// sheet.
#include "tests/notes/notesheetfixture.h"
#include "tests/support/typing.h"

#include <QAbstractButton>
#include <QTest>
#include <functional>

using namespace notesheettest;

namespace {

class NoteSheetFocus : public NoteSheetDb
{
protected:
    // Every column of a note as SQLite holds it, "column=value; ...".
    std::string StoredNote(qint32 id) const
    {
        QStringList row;
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            ADD_FAILURE() << "cannot read the file";
            sqlite3_close(raw);
            return {};
        }
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT * FROM [My Collection] WHERE [ID] = %1").arg(id).toUtf8();
        if (sqlite3_prepare_v2(raw, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row << QStringLiteral("%1=%2").arg(QString::fromUtf8(sqlite3_column_name(statement, i)),
                                                   text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(raw);
        return row.join(QStringLiteral("; ")).toStdString();
    }

    // Note 1 as a note of variety 202 (prices FAIR 4 and F 8) of that grade
    // worth 444.20, opened in the sheet as Alt+Enter opens it, active.
    CCoinFormSheet* OpenNote(const QString& grade)
    {
        Exec(QStringLiteral("UPDATE [My Collection] SET [TypeID] = 200, [VarietyID] = 202, [Grade] = %1, "
                            "[Current Value] = 444.2 WHERE [ID] = 1")
                 .arg(jet::quoteText(grade)));
        CCollectionItemsSet note(theSession().Context(), Db());
        EXPECT_TRUE(note.OpenByID(1));
        opener.OpenForRecord(&note);
        CCoinFormSheet* pSheet = opener.GetOpenSheet();
        if (!pSheet)
            return nullptr;
        pSheet->show();
        QApplication::setActiveWindow(pSheet);
        EXPECT_TRUE(QTest::qWaitForWindowActive(pSheet));
        return pSheet;
    }

    // Presses Tab until the focus is on target; false when a round of the
    // sheet's controls passed without reaching it.
    static bool TabTo(QWidget* target)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i)
            typing::Press(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    // Tabs from the type tree on to OK and presses Space there.
    static bool TabOnToOk(CCoinFormSheet* pSheet)
    {
        General(pSheet)->GetTypeTree()->setFocus(Qt::TabFocusReason);
        if (!TabTo(pSheet->GetButtonBox()->button(QDialogButtonBox::Ok)))
            return false;
        typing::Press(Qt::Key_Space);
        Flush();
        return true;
    }
};

TEST_F(NoteSheetFocus, OnlyTheCollectorsChoiceOfAPriceWritesItIntoTheNote)
{
    const auto none = [](QListWidget&) {};
    const struct
    {
        const char* name;
        const char* stored; // the note's grade
        // What the collector does once Tab brought the focus to the list.
        std::function<void(QListWidget&)> act;
        const char* grade;
        qint32 cents;
    } cases[] = {
        {"Tab on to OK", "EF", none, "EF", 44420},
        // A grade of the list's in other letters, shown as stored.
        {"Tab on to OK, a grade in small letters", "f", none, "f", 44420},
        {"Down", "EF", [](QListWidget&) { typing::Press(Qt::Key_Down); }, "F", 800},
        {"Space", "EF", [](QListWidget&) { typing::Press(Qt::Key_Space); }, "Fair", 400},
        {"Enter", "EF", [](QListWidget&) { typing::Press(Qt::Key_Return); }, "Fair", 400},
        {"a click on the second row", "EF",
         [](QListWidget& list) {
             QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                               list.visualItemRect(list.item(1)).center());
         },
         "F", 800},
        // Space on the row already chosen chooses it again, as a click does:
        // the value typed over its price gives way to the price.
        {"Space on the chosen row once a value was typed", "EF",
         [](QListWidget& list) {
             typing::Press(Qt::Key_Space);
             QLineEdit* value = General(qobject_cast<CCoinFormSheet*>(list.window()))->GetValueEdit();
             value->setFocus(Qt::TabFocusReason);
             value->selectAll();
             typing::Type(QStringLiteral("5"));
             ASSERT_EQ(value->text(), QStringLiteral("5"));
             ASSERT_TRUE(TabTo(&list)) << "Tab reaches the prices list again";
             ASSERT_TRUE(list.item(0)->isSelected());
             typing::Press(Qt::Key_Space);
         },
         "Fair", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCoinFormSheet* pSheet = OpenNote(QString::fromLatin1(c.stored));
        ASSERT_NE(pSheet, nullptr);
        const std::string before = StoredNote(1);
        CCoin1Page* page = General(pSheet);
        QListWidget* prices = page->GetPriceList();
        ASSERT_EQ(prices->count(), 2);
        ASSERT_EQ(prices->item(0)->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("FAIR"));
        page->GetTypeTree()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TabTo(prices)) << "Tab reaches the prices list";
        EXPECT_EQ(page->GetConditionCombo()->currentText(), QString::fromLatin1(c.stored))
            << "the focus alone";
        c.act(*prices);
        if (opener.GetOpenSheet() == pSheet) {
            ASSERT_TRUE(TabTo(pSheet->GetButtonBox()->button(QDialogButtonBox::Ok))) << "Tab reaches OK";
            typing::Press(Qt::Key_Space);
        }
        Flush();
        ASSERT_EQ(opener.GetOpenSheet(), nullptr) << "the sheet was closed with OK";
        EXPECT_EQ(Text(QStringLiteral("SELECT [Grade] FROM [My Collection] WHERE [ID] = 1")).toStdString(),
                  std::string(c.grade));
        EXPECT_EQ(Count(QStringLiteral("SELECT [Current Value] * 100 FROM [My Collection] WHERE [ID] = 1")),
                  c.cents);
        if (c.cents == 44420) {
            EXPECT_EQ(StoredNote(1), before) << "a walk through the sheet leaves the note as it was";
        }
    }
}

TEST_F(NoteSheetFocus, ACatalogueNumberSharedWithAnotherVarietyMovesTheNoteOnlyWhenTyped)
{
    const struct
    {
        const char* name;
        // Gives a second variety the number of 202, and takes it back.
        const char* catalogue;
        const char* undo;
        QLineEdit* (CCoin1Page::*field)() const;
        const char* typed; // typed over the field before Tab; none: left alone
        qint32 variety;
        qint32 type;
    } cases[] = {
        {"KL shared within the type", "UPDATE [Varieties] SET [KLNum] = 'K2' WHERE [VarietyID] = 201",
         "UPDATE [Varieties] SET [KLNum] = 'K1' WHERE [VarietyID] = 201", &CCoin1Page::GetKLEdit, nullptr,
         202, kType},
        {"FR shared within the type", "UPDATE [Varieties] SET [FRNum] = 'F-2' WHERE [VarietyID] = 201",
         "UPDATE [Varieties] SET [FRNum] = 'F-1' WHERE [VarietyID] = 201", &CCoin1Page::GetFREdit, nullptr,
         202, kType},
        // Typed, a number takes the note to its variety, in any type.
        {"KL of another type typed", nullptr, nullptr, &CCoin1Page::GetKLEdit, "K-9", 301, kOtherType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.catalogue)
            Exec(QString::fromLatin1(c.catalogue));
        CCoinFormSheet* pSheet = OpenNote(QStringLiteral("EF"));
        ASSERT_NE(pSheet, nullptr);
        const std::string before = StoredNote(1);
        if (c.typed) {
            QLineEdit* field = (General(pSheet)->*c.field)();
            field->setFocus(Qt::TabFocusReason);
            field->selectAll();
            typing::Type(QString::fromLatin1(c.typed));
        }
        ASSERT_TRUE(TabOnToOk(pSheet));
        ASSERT_EQ(opener.GetOpenSheet(), nullptr) << "the sheet was closed with OK";
        EXPECT_EQ(Ints(QStringLiteral("SELECT [VarietyID] FROM [My Collection] WHERE [ID] = 1")),
                  QList<qint32>{c.variety});
        EXPECT_EQ(Ints(QStringLiteral("SELECT [TypeID] FROM [My Collection] WHERE [ID] = 1")),
                  QList<qint32>{c.type});
        if (!c.typed) {
            EXPECT_EQ(StoredNote(1), before);
        }
        if (c.undo)
            Exec(QString::fromLatin1(c.undo));
    }
}

} // namespace
