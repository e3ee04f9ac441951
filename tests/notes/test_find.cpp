// Find over notes and over the catalogue: the folder a search is kept in,
// all fields, chosen fields and the notebook, with texts that hold the
// characters LIKE and SQL read specially; the remembered field choice, the
// empty result and "Go to record".
#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "collection/lists/listmodel.h"
#include "data/records/displayrecord.h"
#include "display/recordselection.h"
#include "display/weblinks.h"
#include "notes/findcatalogdlg.h"
#include "notes/finddlg.h"
#include "notes/findquery.h"
#include "notes/itemlst.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "res/commands.h"
#include "support/statementtrace.h"
#include "tests/notes/findfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QItemSelection>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

namespace {

using findtest::FindDb;

// How a case picks what to search: All sets the all-fields radio, and the other three set the
// field checks and then the chosen-fields radio.
enum class Mode { All, Comments, Notebook, Nothing };
// Which folder the dialog is opened on; Node turns each value into the object handed to
// CSearchDlg, and None hands it no object.
enum class Scope { None, Collection, Country, Denomination, Type };

// Drives CSearchDlg as a user would, choosing the folder, the fields and the text, then reads back
// the ids it listed.
class FindNotes : public FindDb
{
protected:
    // None gives nullptr, and the dialog is then opened on no folder; in the first test that finds
    // notes such as 12 and 14, which the Collection scope does not find.
    CCoinCollObject* Node(Scope scope) const
    {
        switch (scope) {
        case Scope::None:
            return nullptr;
        case Scope::Collection:
            return mine.get();
        case Scope::Country:
            return country.get();
        case Scope::Denomination:
            return denomination.get();
        case Scope::Type:
            return type.get();
        }
        // Reached only for a value outside the enumerators; it keeps every path returning.
        return nullptr;
    }

    // Matches each item's Qt::UserRole data, the bracketed column name such as "[Comments]", not
    // its shown text (which reads "Comments"). An item whose name is not in columns is unchecked,
    // so an empty list unchecks every item.
    static void Check(QListWidget* list, const QStringList& columns)
    {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            item->setCheckState(columns.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked
                                                                                      : Qt::Unchecked);
        }
    }

    // Mode::All returns before touching the list, so the checks left by an earlier choice stay as
    // they were.
    static void Choose(CSearchDlg& dlg, Mode mode)
    {
        switch (mode) {
        case Mode::All:
            dlg.GetAllFieldsRadio()->setChecked(true);
            return;
        case Mode::Comments:
            Check(dlg.GetFieldList(), {QStringLiteral("[Comments]")});
            break;
        case Mode::Notebook:
            Check(dlg.GetFieldList(), {QString::fromLatin1(findquery::kNotebookColumn)});
            break;
        case Mode::Nothing:
            Check(dlg.GetFieldList(), {});
            break;
        }
        // Comments, Notebook and Nothing all end here, so chosen-fields mode is on even with no
        // item checked; that is how Mode::Nothing searches nothing and finds no note.
        dlg.GetChosenFieldsRadio()->setChecked(true);
    }

    // Counts with GetResultCount rather than the model's rows, so the "No Items Found" placeholder
    // row of an empty result adds no id. Sorting makes the comparison ignore the list's own order.
    static QList<qint32> FoundIds(CSearchDlg& dlg)
    {
        QList<qint32> ids;
        CItemLst* list = dlg.GetResultList();
        for (int row = 0; row < list->GetResultCount(); ++row)
            ids << list->RecordAt(row)->GetID();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(FindNotes, ScopeAndModeFindTheTextAsTyped)
{
    // The Côte d'Ivoire type's variety 20 (notes 10 and 13) has a sibling
    // that no note is of: a text only the sibling holds finds no note.
    const char* varieties[] = {
        "UPDATE [Varieties] SET [Signatures] = 'Koné / Ouattara', [Series] = 'Série 1959' WHERE "
        "[VarietyID] = 20",
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Bank], [Signatures], [Series]) "
        "VALUES (21, 2, 'BCEAO', 'Banny / Diallo', 'Série 1977')",
    };
    // Variety 20 gets new signatures and series, and variety 21 is added under type 2 with no note
    // of it, so its texts must find nothing.
    ASSERT_NO_FATAL_FAILURE(ExecAll(varieties));
    // Each case holds a folder, a field mode, a typed text and the expected note ids in ascending
    // order, the order FoundIds returns.
    const struct
    {
        Scope scope;
        Mode mode;
        const char* text;
        QList<qint32> ids;
    } cases[] = {
        // An apostrophe is a character like any other, in every scope (the
        // shared fixture's notes 1-4 carry apostrophes in their type texts).
        {Scope::None, Mode::All, "'", {1, 2, 3, 4, 10, 11, 12, 13, 14}},
        {Scope::Collection, Mode::All, "'", {1, 2, 3, 10, 11}},
        {Scope::Country, Mode::All, "'", {10}},
        {Scope::Denomination, Mode::All, "'", {11}},
        {Scope::Type, Mode::All, "Farmers'", {11}},
        // % and _ are literal; * and ? are wildcards; # and [ are literal.
        {Scope::None, Mode::Comments, "%", {10}},
        {Scope::None, Mode::Comments, "_", {10}},
        {Scope::None, Mode::Comments, "*", {10, 11, 12, 13, 14}},
        {Scope::None, Mode::Comments, "n?te", {11}},
        {Scope::None, Mode::Comments, "#1 [A]", {11}},
        {Scope::None, Mode::Comments, "[", {11}},
        // Case is ignored for every letter.
        {Scope::None, Mode::Comments, "écu", {12}},
        {Scope::None, Mode::Notebook, "ÉCU", {10}},
        {Scope::None, Mode::All, "écu", {10, 12}},
        {Scope::Collection, Mode::All, "é", {10}},
        // A text only a type or only a variety holds finds every note of it.
        {Scope::None, Mode::All, "élan SERIES", {10, 13}},
        {Scope::None, Mode::All, "bceao", {10, 13}},
        {Scope::Collection, Mode::All, "national bank", {11}},
        {Scope::Type, Mode::All, "BCEAO", {}},
        {Scope::Country, Mode::All, "ba?k", {}},
        {Scope::None, Mode::All, "Farmers", {11, 12, 14}},
        // A variety's own columns find the notes of that variety only.
        {Scope::None, Mode::All, "ouattara", {10, 13}},
        {Scope::None, Mode::All, "1959", {10, 13}},
        {Scope::None, Mode::All, "Diallo", {}},
        {Scope::None, Mode::All, "Série 1977", {}},
        {Scope::Country, Mode::All, "Banny", {}},
        {Scope::Collection, Mode::Comments, "wanted", {}},
        // Chosen fields and the notebook stay inside every kind of folder.
        {Scope::Collection, Mode::Comments, "_", {10}},
        {Scope::Collection, Mode::Notebook, "ÉCU", {10}},
        {Scope::Country, Mode::Comments, "%", {10}},
        {Scope::Country, Mode::Notebook, "écu", {10}},
        {Scope::Denomination, Mode::Comments, "*", {11}},
        {Scope::Denomination, Mode::Notebook, "écu", {}},
        {Scope::Type, Mode::Comments, "n?te", {11}},
        {Scope::Type, Mode::Notebook, "écu", {}},
        // Nothing checked: nothing is searched.
        {Scope::None, Mode::Nothing, "a", {}},
    };
    // Each case opens a fresh dialog and sets its mode again, so the remembered field choice of
    // one case does not decide the next.
    for (const auto& c : cases) {
        // The enums print as their numbers; for example, Scope::Type with Mode::Notebook shows as
        // "scope 4 mode 2".
        SCOPED_TRACE(QStringLiteral("scope %1 mode %2 text %3")
                         .arg(int(c.scope))
                         .arg(int(c.mode))
                         .arg(QString::fromUtf8(c.text))
                         .toStdString());
        CSearchDlg dlg(theSession().Context(), Node(c.scope));
        Choose(dlg, c.mode);
        dlg.GetSearchEdit()->setText(QString::fromUtf8(c.text));
        // ASSERT_NO_FATAL_FAILURE ends this test when the helper fails fatally, instead of
        // checking a search that never finished.
        ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
        EXPECT_EQ(FoundIds(dlg), c.ids);
        // An empty case expects "Items Found: 0".
        EXPECT_EQ(dlg.GetCountText(), QStringLiteral("Items Found: %1").arg(c.ids.size()));
        // Go to and Print are enabled exactly when at least one note was found.
        EXPECT_EQ(dlg.GetGotoButton()->isEnabled(), !c.ids.isEmpty());
        EXPECT_EQ(dlg.GetPrintButton()->isEnabled(), !c.ids.isEmpty());
    }
}

// The Search button is enabled only while the edit holds text, and it is disabled again once the
// text is cleared.
TEST_F(FindNotes, SearchButtonFollowsTheText)
{
    CSearchDlg dlg(theSession().Context(), nullptr);
    EXPECT_FALSE(dlg.GetSearchButton()->isEnabled());
    dlg.GetSearchEdit()->setText(QStringLiteral("x"));
    EXPECT_TRUE(dlg.GetSearchButton()->isEnabled());
    dlg.GetSearchEdit()->clear();
    EXPECT_FALSE(dlg.GetSearchButton()->isEnabled());
}

// An empty result lists no record, yet the model shows one row with "No Items Found", and the
// context menu is still built with View in Browser disabled.
TEST_F(FindNotes, EmptyResultShowsThePlaceholderRow)
{
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.GetSearchEdit()->setText(QStringLiteral("no such text"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    CItemLst* list = dlg.GetResultList();
    EXPECT_EQ(list->GetResultCount(), 0);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("No Items Found"));
    // The menu comes back as a unique_ptr and is deleted at the end of the test.
    std::unique_ptr<QMenu> menu = list->CreateContextMenu();
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("&View in Browser..."));
    EXPECT_FALSE(menu->actions().first()->isEnabled());
}

// Searching the collection for "Farmers" gives one note; among its cells must be "United States",
// which the note itself does not hold and which the search's result set brings in. On failure the
// message joins every cell with '|'.
TEST_F(FindNotes, CellsAreReadFromTheResultSet)
{
    CSearchDlg dlg(theSession().Context(), mine.get());
    dlg.GetSearchEdit()->setText(QStringLiteral("Farmers"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    ASSERT_EQ(dlg.GetResultList()->GetResultCount(), 1);
    CMDListModel* model = dlg.GetResultList()->GetListModel();
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->index(0, column).data().toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("United States"))) << texts.join(u'|').toStdString();
}

// Show Current/Completed Auctions on a found note: the current auctions at
// once, the completed ones of the same search after the pause.
TEST_F(FindNotes, CurrentAndCompletedAuctionsOpenOneAfterThePause)
{
    // Records each URL instead of opening it; returning true reports the open as having worked.
    QList<QUrl> opened;
    weblinks::ScopedUrlOpener opener{[&opened](const QUrl& url) {
        opened.append(url);
        return true;
    }};
    CSearchDlg dlg(theSession().Context(), mine.get());
    dlg.GetSearchEdit()->setText(QStringLiteral("Farmers"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    CItemLst* list = dlg.GetResultList();
    ASSERT_EQ(list->GetResultCount(), 1);
    AuctionSearch search;
    // The expected URLs are built from this same category and query, so the test checks the order
    // and the completed flag, not how the query is made.
    ASSERT_TRUE(BuildSelectionAuctionSearch(*list, search));
    // Shortens the pause before the completed-auctions page so that the wait below stays brief.
    list->SetCompletedSearchDelay(50);
    // Only the current-auctions URL (false) opens at once; the completed one waits for the timer.
    list->RunContextCommand(cmd::ID_EBAY_BOTH);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], weblinks::AuctionSearchUrl(search.category, search.query, false));
    EXPECT_TRUE(list->GetCompletedSearchTimer().isActive());
    // processEvents lets the timer fire; the loop ends at the second URL or after 5000 ms,
    // whichever comes first.
    QDeadlineTimer deadline(5000);
    while (opened.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], weblinks::AuctionSearchUrl(search.category, search.query, true));
    // After the completed page opens, the timer is no longer active.
    EXPECT_FALSE(list->GetCompletedSearchTimer().isActive());
}

// View in Browser of found notes: the pages are written from rows read on a
// connection of their own beside the window, and open in the list's order.
TEST_F(FindNotes, ViewInBrowserWritesTheFoundNotesPagesBesideTheWindow)
{
    // Keeps only the file name, so the check does not depend on the folder the pages are written
    // to.
    QStringList opened;
    weblinks::ScopedUrlOpener opener{[&opened](const QUrl& url) {
        opened.append(QFileInfo(url.toLocalFile()).fileName());
        return true;
    }};
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.GetSearchEdit()->setText(QStringLiteral("VF"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    CItemLst* list = dlg.GetResultList();
    ASSERT_EQ(list->GetResultCount(), 2);
    // Selects both found rows, so the command writes and opens two pages.
    list->selectionModel()->select(QItemSelection(list->model()->index(0, 0), list->model()->index(1, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList windowStatements;
    {
        // Traces only the statements run on the window's own connection, and only while this block
        // lasts; the pages' reads on their own connection do not appear.
        testsupport::StatementTrace trace(Db()->connection()->handle());
        list->RunContextCommand(cmd::ID_VIEW_IN_BROWSER);
        windowStatements = trace.Statements();
    }
    // Coin_10 comes before Coin_12 because the pages open in the list's row order.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Coin_10.htm"), QStringLiteral("Coin_12.htm")}));
    // Each page reads its notebook and attachments, none on the window's connection.
    for (const QString& sql : std::as_const(windowStatements)) {
        for (const char* table : {"NotebookItems", "Attachments"})
            EXPECT_FALSE(sql.contains(QLatin1String(table))) << sql.toStdString();
    }
}

// The field choice survives the dialog: the checked fields come back in the next dialog, and
// searching with all fields clears that memory.
TEST_F(FindNotes, CheckedFieldsAreRememberedForTheRun)
{
    {
        CSearchDlg dlg(theSession().Context(), nullptr);
        EXPECT_TRUE(dlg.GetAllFieldsRadio()->isChecked());
        // The notebook column is checked as well, yet the memory read at the next step holds only
        // Comments and Grade.
        Check(dlg.GetFieldList(), {QStringLiteral("[Comments]"), QStringLiteral("[Grade]"),
                                   QString::fromLatin1(findquery::kNotebookColumn)});
        dlg.GetChosenFieldsRadio()->setChecked(true);
        dlg.GetSearchEdit()->setText(QStringLiteral("VF"));
        ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
        EXPECT_EQ(FoundIds(dlg), (QList<qint32>{10, 12}));
    }
    EXPECT_EQ(findquery::NoteSearchFields(),
              (QStringList{QStringLiteral("[Comments]"), QStringLiteral("[Grade]")}));
    {
        CSearchDlg dlg(theSession().Context(), nullptr);
        // The second dialog opens in chosen-fields mode, with the remembered items checked; they
        // are compared by their shown text, without brackets.
        EXPECT_TRUE(dlg.GetChosenFieldsRadio()->isChecked());
        QStringList checked;
        for (int i = 0; i < dlg.GetFieldList()->count(); ++i) {
            if (dlg.GetFieldList()->item(i)->checkState() == Qt::Checked)
                checked << dlg.GetFieldList()->item(i)->text();
        }
        EXPECT_EQ(checked, (QStringList{QStringLiteral("Comments"), QStringLiteral("Grade")}));
        // This search with all fields empties the remembered choice, so the third dialog opens
        // with all fields again.
        dlg.GetAllFieldsRadio()->setChecked(true);
        dlg.GetSearchEdit()->setText(QStringLiteral("VF"));
        ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    }
    EXPECT_TRUE(findquery::NoteSearchFields().isEmpty());
    CSearchDlg dlg(theSession().Context(), nullptr);
    EXPECT_TRUE(dlg.GetAllFieldsRadio()->isChecked());
}

// The note shower receives the found note's id; the dialog hides only when the shower reports the
// note as shown.
TEST_F(FindNotes, GoToRecordShowsTheNoteAndClosesOnlyWhenShown)
{
    for (const bool bShown : {true, false}) {
        SCOPED_TRACE(bShown);
        QList<qint32> asked;
        CSearchDlg dlg(theSession().Context(), nullptr);
        dlg.SetNoteShower([&](qint32 id) {
            asked << id;
            return bShown;
        });
        dlg.show();
        dlg.GetSearchEdit()->setText(QStringLiteral("overprint"));
        ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
        // "overprint" finds note 12 alone, so that is the id Go to asks for.
        dlg.OnGotoRecord();
        EXPECT_EQ(asked, QList<qint32>{12});
        EXPECT_EQ(dlg.isVisible(), !bShown);
        // Hides the dialog that stayed visible when the note was not shown.
        dlg.hide();
    }
}

// Closing with the Close button keeps the size, and the next dialog opens at 700 by 600 without
// going under the minimum size.
TEST_F(FindNotes, CloseStoresThePlacement)
{
    {
        CSearchDlg dlg(theSession().Context(), nullptr);
        dlg.show();
        dlg.resize(700, 600);
        dlg.OnCloseButton();
    }
    CSearchDlg dlg(theSession().Context(), nullptr);
    EXPECT_EQ(dlg.size(), QSize(700, 600));
    EXPECT_GE(dlg.minimumWidth(), CSearchDlg::kMinWidth);
    EXPECT_GE(dlg.minimumHeight(), CSearchDlg::kMinHeight);
}

// The typed text is wrapped in * on both sides; * and ? stay wildcards, # and [ are put in
// brackets, and %, _ and the apostrophe pass through unchanged. For example, "[x]" becomes
// "*[[]x]*" and "#1" becomes "*[#]1*".
TEST(FindPattern, OnlyStarAndQuestionMarkStayWildcards)
{
    const struct
    {
        const char* typed;
        const char* pattern;
    } cases[] = {
        {"abc", "*abc*"},   {"a*c", "*a*c*"},   {"a?c", "*a?c*"}, {"#1", "*[#]1*"},
        {"[x]", "*[[]x]*"}, {"50%_", "*50%_*"}, {"O'B", "*O'B*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findquery::ContainsPattern(QString::fromUtf8(c.typed)), QString::fromUtf8(c.pattern));
    // LikeCondition doubles the apostrophe inside the quoted pattern, so "O'B" gives '*O''B*'.
    EXPECT_EQ(findquery::LikeCondition(QStringLiteral("[Bank]"), QStringLiteral("O'B")),
              QStringLiteral("[Bank] Like '*O''B*'"));
}

// Uses the same database fixture, for the catalogue's find dialog.
class FindCatalog : public FindDb
{
};

TEST_F(FindCatalog, ScopesKeepTheSearchInTheFolder)
{
    const struct
    {
        // An index into the nodes array below.
        int node; // 0 none, 1 country, 2 type
        bool allFields;
        const char* text;
        QList<qint32> varieties;
    } cases[] = {
        {0, true, "'", {10, 20, 30}}, {1, true, "'", {20}},     {2, true, "'", {30}},
        {0, false, "CÔTE", {20}},     {1, false, "united", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.text).toStdString());
        CCoinCollObject* nodes[] = {nullptr, country.get(), type.get()};
        // The catalogue dialog is not run through SearchToEnd; its results are read straight after
        // OnFind returns, and the test relies on OnFind having finished the search by then.
        CSearchDlgData dlg(theSession().Context(), nodes[c.node]);
        if (c.allFields) {
            dlg.GetAllFieldsRadio()->setChecked(true);
        } else {
            // Unlike the notes helper Check, this matches the item's shown text "Country".
            for (int i = 0; i < dlg.GetFieldList()->count(); ++i)
                dlg.GetFieldList()->item(i)->setCheckState(
                    dlg.GetFieldList()->item(i)->text() == QLatin1String("Country") ? Qt::Checked
                                                                                    : Qt::Unchecked);
            dlg.GetChosenFieldsRadio()->setChecked(true);
        }
        dlg.GetSearchEdit()->setText(QString::fromUtf8(c.text));
        dlg.OnFind();
        QList<qint32> found;
        CYearsListCtrl* list = dlg.GetResultList();
        for (int row = 0; row < list->GetItemCount(); ++row)
            found << list->GetVarietyAt(row)->GetVarietyID();
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.varieties);
        EXPECT_EQ(dlg.GetCountText(), QStringLiteral("Items Found: %1").arg(c.varieties.size()));
    }
    // The catalogue's field choice is its own.
    EXPECT_EQ(findquery::CatalogSearchFields(), QStringList{QStringLiteral("[Country]")});
    // The notes' remembered fields stay empty even though the catalogue stored "[Country]".
    EXPECT_TRUE(findquery::NoteSearchFields().isEmpty());
}

TEST_F(FindCatalog, GoToRecordHandsTheVarietyBack)
{
    // "BCEAO" finds one variety, 20, so row 0 is the row chosen.
    CSearchDlgData dlg(theSession().Context(), nullptr);
    dlg.GetSearchEdit()->setText(QStringLiteral("BCEAO"));
    dlg.OnFind();
    dlg.OnGotoRecord();
    EXPECT_EQ(dlg.GetChosenRow(), 0);
    // The chosen variety is handed over as a unique_ptr; the test checks it before reading its id.
    std::unique_ptr<CVarietiesSet> variety = dlg.TakeChosenVariety();
    ASSERT_TRUE(variety);
    EXPECT_EQ(variety->GetVarietyID(), 20);
}

// Tabbing through the dialog gives the field list the focus and a current
// row: that chooses nothing, so "all fields" stays; a field the user clicks
// chooses the fields. Both finds work alike.
template <class Dialog> void TabbingThroughTheFieldsKeepsAllFields()
{
    Dialog dlg(theSession().Context(), nullptr);
    dlg.GetAllFieldsRadio()->setChecked(true);
    dlg.show();
    dlg.activateWindow();
    // Waits until the window is active, since the focus given below is tested for at once.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QListWidget* pFields = dlg.GetFieldList();
    ASSERT_GT(pFields->count(), 1);
    // Qt::TabFocusReason gives the focus as Tab would, and the list then has a current row
    // (checked next) without any item being clicked.
    pFields->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pFields->hasFocus());
    ASSERT_GE(pFields->currentRow(), 0);
    EXPECT_TRUE(dlg.GetAllFieldsRadio()->isChecked());
    EXPECT_FALSE(dlg.GetChosenFieldsRadio()->isChecked());
    // Clicks the second item four pixels in from its right edge, halfway down, which counts as the
    // user choosing a field.
    const QRect second = pFields->visualItemRect(pFields->item(1));
    QTest::mouseClick(pFields->viewport(), Qt::LeftButton, {},
                      QPoint(second.right() - 4, second.center().y()));
    EXPECT_TRUE(dlg.GetChosenFieldsRadio()->isChecked());
    dlg.close();
}

// Runs the same steps on the notes dialog.
TEST_F(FindNotes, TabbingThroughTheFieldListKeepsAllFields)
{
    TabbingThroughTheFieldsKeepsAllFields<CSearchDlg>();
}

// Runs the same steps on the catalogue dialog.
TEST_F(FindCatalog, TabbingThroughTheFieldListKeepsAllFields)
{
    TabbingThroughTheFieldsKeepsAllFields<CSearchDlgData>();
}

} // namespace
