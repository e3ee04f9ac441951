// The main window's commands over the reference lists and the notes list:
// each Add command opens its list's dialog, Show Totals the totals of the
// active list, Bar Code Lookup its window (a found note is shown in the list
// and opened in the note sheet), and Properties with several notes selected
// the dialog that changes them together.
#include "collection/columns/headermgr.h"
#include "collection/columns/listkinds.h"
#include "collection/lists/listheader.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "data/records/contactsets.h"
#include "data/records/displayrecord.h"
#include "data/session/appinterfaces.h"
#include "notes/barcodelookupdlg.h"
#include "notes/contactdlgs.h"
#include "notes/namedlistdlgs.h"
#include "notes/propertiesdlg.h"
#include "notes/totalsdlg.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace frametest {
namespace {

// Closes the modal dialog the command opens and tells what it was.
using DialogCheck = std::function<bool(QWidget*)>;

template <class Dlg> DialogCheck Is()
{
    return [](QWidget* w) { return dynamic_cast<Dlg*>(w) != nullptr; };
}

// Runs the command and answers the modal dialog it opens with Cancel; true
// when a dialog that passes the check was open.
bool RunAndCancel(CMainFrame& frame, int id, const DialogCheck& check)
{
    bool matched = false;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        matched = check(modal);
        modal->close();
    });
    EXPECT_TRUE(frame.OnCommand(id)) << id;
    EXPECT_TRUE(seen) << id;
    return matched;
}

// A note sheet that records the notes it was opened on.
class RecordingSheet : public INoteSheet
{
public:
    void OpenForRecord(CDisplayRecord* pRecord) override { opened.append(pRecord ? pRecord->GetID() : -1); }
    QList<qint32> opened;
};

class ReferenceCommands : public FrameTest
{
protected:
    // The lists need their columns to hold selectable rows.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        static CHeaderMgrFactory columnModels;
        if (!CCollectionModels::Of(theApp().Context()).Columns())
            CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columnModels);
        ASSERT_NE(CCollectionModels::Of(theApp().Context()).Columns(), nullptr);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
    }

    void TearDown() override
    {
        if (CBarCodeLookupDlg* dlg = CBarCodeLookupDlg::GetOpenDialog(frame.get()))
            delete dlg;
        theApp().Run().SetNoteSheet(nullptr);
        FrameTest::TearDown();
    }
};

TEST_F(ReferenceCommands, AddCommandsOpenTheirListsDialog)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    const struct
    {
        int id;
        DialogCheck check;
        const char* name;
    } kCases[] = {
        {cmd::ID_ADD_CUSTOMER, Is<CCustomerDlg>(), "customer"},
        {cmd::ID_ADD_DEALER, Is<CDealerDlg>(), "dealer"},
        {cmd::ID_ADD_GRADING_SERVICE, Is<CGradingServiceDlg>(), "grading service"},
        {cmd::ID_ADD_LOCATION, Is<CLocationDlg>(), "location"},
        {cmd::ID_ADD_SET, Is<CSetDlg>(), "set"},
    };
    frame->UpdateCommandUI();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(frame->FindAction(c.id), nullptr);
        EXPECT_TRUE(frame->FindAction(c.id)->isEnabled());
        EXPECT_TRUE(RunAndCancel(*frame, c.id, c.check));
    }

    // Without a collection file none of them runs.
    Db()->Close();
    frame->UpdateCommandUI();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(frame->FindAction(c.id)->isEnabled());
        EXPECT_FALSE(frame->OnCommand(c.id));
    }
    EXPECT_FALSE(frame->IsCommandEnabled(cmd::ID_BARCODE_LOOKUP));
    EXPECT_FALSE(frame->IsCommandEnabled(cmd::ID_SHOW_TOTALS));
}

// The Actions menu as a person opens it from the keyboard: Alt+A, then D,
// the letter underlined in "Add Dealer...".
TEST_F(ReferenceCommands, AltAThenDAddsADealer)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    frame->UpdateCommandUI();
    QString opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            if (dynamic_cast<CDealerDlg*>(modal))
                opened = QStringLiteral("dealer");
            modal->close();
        }
    });
    closer.start(20);
    QTest::keyClick(frame.get(), Qt::Key_A, Qt::AltModifier);
    QApplication::processEvents();
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << "Alt+A opens the Actions menu";
    EXPECT_EQ(popup->title(), QStringLiteral("&Actions"));
    QTest::keyClick(popup, Qt::Key_D);
    QApplication::processEvents();
    closer.stop();
    if (QWidget* still = QApplication::activePopupWidget())
        still->close();
    EXPECT_EQ(opened, QStringLiteral("dealer"));
}

// In every menu each underlined letter belongs to one entry, so the letter
// runs it at once instead of only moving between entries.
TEST_F(ReferenceCommands, EveryMenuGivesEachAccessKeyToOneEntry)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    const auto keyOf = [](const QString& text) {
        const QString label = text.section(u'\t', 0, 0);
        for (qsizetype i = 0; i + 1 < label.size(); ++i) {
            if (label.at(i) == u'&') {
                if (label.at(i + 1) != u'&')
                    return label.at(i + 1).toLower();
                ++i;
            }
        }
        return QChar();
    };
    const std::function<void(QMenu*)> check = [&](QMenu* menu) {
        QHash<QChar, QString> owners;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QChar key = keyOf(action->text());
            if (!key.isNull()) {
                EXPECT_FALSE(owners.contains(key))
                    << qPrintable(menu->title()) << ": '" << qPrintable(QString(key)) << "' of "
                    << qPrintable(owners.value(key)) << " and " << qPrintable(action->text());
                owners.insert(key, action->text());
            }
            if (action->menu())
                check(action->menu());
        }
    };
    QHash<QChar, QString> titles;
    for (QAction* top : frame->menuBar()->actions()) {
        const QChar key = keyOf(top->text());
        EXPECT_FALSE(key.isNull() || titles.contains(key)) << qPrintable(top->text());
        titles.insert(key, top->text());
        if (top->menu())
            check(top->menu());
    }
}

TEST_F(ReferenceCommands, ShowTotalsShowsTheActiveListsTotals)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->IsCommandEnabled(cmd::ID_SHOW_TOTALS));
    // The sums are taken beside the window thread: the dialog comes once
    // they are in, while the window's events turn.
    QString count;
    int dialogs = 0;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* totals = dynamic_cast<CTotalsDlg*>(QApplication::activeModalWidget())) {
            ++dialogs;
            count = totals->GetText(162);
            totals->close();
        }
    });
    look.start();
    EXPECT_TRUE(frame->OnCommand(cmd::ID_SHOW_TOTALS));
    look.stop();
    EXPECT_EQ(dialogs, 1);
    // Collection 1 holds 2 + 3 + 1 notes.
    EXPECT_EQ(count, QStringLiteral("6"));
}

TEST_F(ReferenceCommands, PropertiesOfSeveralNotesOpensTheBulkDialog)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    // One note is the list's own Properties; without a note sheet it is off.
    list->DeselectAll();
    list->SelectRow(0);
    EXPECT_FALSE(frame->IsCommandEnabled(cmd::ID_PROPERTIES));
    list->SelectRow(1);
    ASSERT_EQ(list->GetSelectedCount(), 2);
    EXPECT_TRUE(frame->IsCommandEnabled(cmd::ID_PROPERTIES));
    QString ok;
    EXPECT_TRUE(RunAndCancel(*frame, cmd::ID_PROPERTIES, [&ok](QWidget* w) {
        auto* dialog = dynamic_cast<CPropertiesDlg*>(w);
        if (dialog)
            ok = dialog->GetOkButton()->text();
        return dialog != nullptr;
    }));
    // Spelled as every other dialog's OK.
    EXPECT_EQ(ok, QStringLiteral("OK"));
}

TEST_F(ReferenceCommands, BarCodeLookupShowsAFoundNoteInTheListAndTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = 'MD-0004' WHERE [ID] = 4"));
    RecordingSheet sheet;
    theApp().Run().SetNoteSheet(&sheet);
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    EXPECT_TRUE(frame->IsCommandEnabled(cmd::ID_BARCODE_LOOKUP));
    EXPECT_TRUE(frame->OnCommand(cmd::ID_BARCODE_LOOKUP));
    QPointer<CBarCodeLookupDlg> dlg = CBarCodeLookupDlg::GetOpenDialog(frame.get());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->parentWidget(), frame.get());
    EXPECT_TRUE(dlg->isVisible());
    // A second run brings the same window forward.
    EXPECT_TRUE(frame->OnCommand(cmd::ID_BARCODE_LOOKUP));
    EXPECT_EQ(CBarCodeLookupDlg::GetOpenDialog(frame.get()), dlg.data());

    // Note 4 lies in the other collection: the window moves there and the
    // note's row is the selection the sheet opens on.
    dlg->GetEdit()->setText(QStringLiteral("md-0004"));
    dlg->OnLookup();
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSelectedCount(), 1);
    list->SyncSelRecordSet();
    ASSERT_NE(list->GetSelRecordSet(), nullptr);
    EXPECT_EQ(list->GetSelRecordSet()->GetID(), 4);
    EXPECT_EQ(sheet.opened, (QList<qint32>{4}));
}

// The status bar follows the list the look-up moved to, while the look-up
// window stays open beside the frame.
TEST_F(ReferenceCommands, BarCodeLookupsMoveTheStatusBarTotalsWithTheList)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = 'MD-0004' WHERE [ID] = 4"));
    RecordingSheet sheet;
    theApp().Run().SetNoteSheet(&sheet);
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    const auto paneShows = [this](const QString& text) {
        // The panes are summed while idle, on a worker.
        QElapsedTimer waited;
        waited.start();
        while (frame->GetPaneText(cmd::ID_INDICATOR_ITEMS) != text && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return frame->GetPaneText(cmd::ID_INDICATOR_ITEMS);
    };
    ASSERT_EQ(paneShows(QStringLiteral("6 Items")), QStringLiteral("6 Items"));

    ASSERT_TRUE(frame->OnCommand(cmd::ID_BARCODE_LOOKUP));
    QPointer<CBarCodeLookupDlg> dlg = CBarCodeLookupDlg::GetOpenDialog(frame.get());
    ASSERT_NE(dlg, nullptr);
    QTest::keyClicks(dlg->GetEdit(), QStringLiteral("MD-0004"));
    dlg->GetLookupButton()->click();
    ASSERT_TRUE(dlg->isVisible());
    EXPECT_EQ(paneShows(QStringLiteral("7 Items")), QStringLiteral("7 Items"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST).startsWith(QStringLiteral("Total Cost: ")), true);
    EXPECT_TRUE(frame->GetPaneText(cmd::ID_INDICATOR_COST).contains(QStringLiteral("100")));
}

// Answers the Add dialog the command opens with a name and OK.
void AddNamed(CMainFrame& frame, int id, const QString& name)
{
    QTimer::singleShot(0, [name] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (auto* contact = qobject_cast<CContactDlg*>(modal)) {
            contact->SetBoxText(CContactSet::Name, name);
            contact->GetOkButton()->click();
        } else if (auto* named = qobject_cast<CNamedListDlg*>(modal)) {
            named->GetNameEdit()->setText(name);
            named->GetOkButton()->click();
        }
    });
    EXPECT_TRUE(frame.OnCommand(id)) << id;
}

TEST_F(ReferenceCommands, AnAddedRecordShowsInTheViewByListOfItsKind)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("INSERT INTO [Customers] ([CustomerName]) VALUES ('Able')")));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [Customers] ([CustomerName]) VALUES ('Baker')")));
    HintRecorder hints;
    doc->AddView(&hints);

    // The View By page lists every customer.
    auto list = std::make_unique<CMDListView>(theApp().Context());
    CListHeaders(*CCollectionModels::Of(theApp().Context()).Columns())
        .BuildHeader(kKindAllCustomers, list->GetListModel(), true, true, 0, -1);
    auto display = std::make_unique<CCustomersSet>(theApp().Context(), Db());
    auto selection = std::make_unique<CCustomersSet>(theApp().Context(), Db());
    const QString sql = display->GetSelectSQL();
    display->Open(dbOpenDynaset, sql, 0);
    selection->Open(dbOpenDynaset, sql, 0);
    list->SetRecordSets(display.release(), selection.release());
    list->SetItemCount(2);
    // The frame shows its own View By list with the page; this one takes its place.
    frame->ShowViewByPane(false);
    doc->SetOtherListView(list.get());
    frame->SetActiveListView(list.get());
    doc->SetOtherListMode(CCollectDoc::kModeCustomers);
    ASSERT_TRUE(frame->IsOtherListViewActive());

    const struct
    {
        const char* name;
        int command;
        bool viewByShown;
        int rows; // the list's rows afterwards
        bool selected;
    } kCases[] = {
        {"a customer while the customers are listed", cmd::ID_ADD_CUSTOMER, true, 3, true},
        {"a dealer while the customers are listed", cmd::ID_ADD_DEALER, true, 3, false},
        {"a set while the customers are listed", cmd::ID_ADD_SET, true, 3, false},
        {"a customer with the Collections page shown", cmd::ID_ADD_CUSTOMER, false, 3, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (!c.viewByShown) {
            frame->ShowCollectionsPane(false);
            frame->SetActiveListView(list.get());
            ASSERT_FALSE(frame->IsOtherListViewActive());
        }
        list->DeselectAll();
        hints.hints.clear();
        const QString name = QStringLiteral("Added's ") + QString::fromUtf8(c.name);
        ASSERT_NO_FATAL_FAILURE(AddNamed(*frame, c.command, name));
        EXPECT_EQ(list->GetItemCount(), c.rows);
        EXPECT_EQ(list->GetSelectedCount(), c.selected ? 1 : 0);
        EXPECT_EQ(hints.hints.contains(kHintShowRecord), c.selected);
        if (c.selected) {
            list->SyncSelRecordSet();
            ASSERT_NE(list->GetSelRecordSet(), nullptr);
            EXPECT_EQ(list->GetSelRecordSet()->GetDisplayName(), name);
        }
    }
    doc->RemoveView(&hints);
    frame->SetActiveListView(nullptr);
    doc->SetOtherListView(nullptr);
}

} // namespace
} // namespace frametest
