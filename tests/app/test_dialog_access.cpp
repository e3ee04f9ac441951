// Every dialog the tests can open, walked page by page as a keyboard user
// and a screen reader meet it: each field that takes the focus by Tab has an
// accessible name of its own on its page, each underlined letter moves the
// focus to its field and no two entries of a page share one, and Tab leaves
// every text box while Ctrl+Tab types a tab into it. Each dialog is walked
// twice: with Qt's plain standard button texts, and with the texts a desktop
// gives them that underlines their letters ("&OK", "&Cancel"), where the
// dialog's own letters must stay clear of the buttons'. What a screen reader
// meets is read through Qt's accessibility interface: everything that takes
// the focus there has a name, in every dialog and in the main window.
#include "app/aboutdlg.h"
#include "app/preferences.h"
#include "catalog/addtypedlg.h"
#include "catalog/addtypestree.h"
#include "catalog/typesheet.h"
#include "catalog/varietysheet.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/exporthtmldlg.h"
#include "collection/lists/exporttabledlg.h"
#include "collection/lists/movecoinsdlg.h"
#include "collection/trees/collectiondlgs.h"
#include "notes/attachmentpropertiesdlg.h"
#include "notes/barcodelookupdlg.h"
#include "notes/contactdlgs.h"
#include "notes/findcatalogdlg.h"
#include "notes/finddlg.h"
#include "notes/namedlistdlgs.h"
#include "notes/notebookitemdlgs.h"
#include "notes/propertiesdlg.h"
#include "notes/querybuilderdlg.h"
#include "notes/querypropsdlg.h"
#include "notes/totalsdlg.h"
#include "reports/listprintsetup.h"
#include "reports/ovprintdlg.h"
#include "res/stringids.h"
#include "test_mainframe_fixture.h"
#include "tests/app/dialogmakers.h"
#include "tests/support/letteredbuttons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <iostream>
#include <memory>

namespace frametest {
namespace {

struct AccessCase
{
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

const AccessCase kDialogs[] = {
    {"note sheet, adding", [] { return NoteSheet(false); }},
    {"note sheet, editing", [] { return NoteSheet(true); }},
    {"query builder", [] { return std::make_unique<CQueryDlg>(theApp().Context()); }},
    {"list print dialog",
     [] {
         return std::make_unique<COVPrintDlg>(theApp().Context(), false, false, COVPrintDlg::kNotesAvailable,
                                              COVPrintDlg::kNotesPrint, 0u);
     }},
    {"types and varieties manager", [] { return std::make_unique<CAddTypeDlg>(theApp().Context()); }},
    {"types and varieties manager on a type",
     [] {
         auto manager = std::make_unique<CAddTypeDlg>(theApp().Context());
         manager->show();
         CAddDlgTypesTree* tree = manager->GetTree();
         tree->ExpandPath(QStringLiteral("Canada"), QStringLiteral("$1"));
         const QList<QTreeWidgetItem*> found =
             tree->findItems(QStringLiteral("Dominion Note"), Qt::MatchStartsWith | Qt::MatchRecursive);
         if (!found.isEmpty())
             tree->setCurrentItem(found.first());
         const bool loaded = manager->HasCurrentType();
         return Loaded(std::move(manager), loaded);
     }},
    {"apply values", [] { return std::make_unique<ApplyValuesOnOwnTables>(); }},
    {"move or copy notes", [] { return std::make_unique<CMoveCoinsDlg>(theApp().Context()); }},
    {"an attachment",
     [] {
         auto dialog = std::make_unique<CAttachmentPropertiesDlg>(theApp().Context(), nullptr);
         dialog->SetCaptionID(2);
         dialog->OnInitDialog();
         return dialog;
     }},
    {"new collection", [] { return std::make_unique<CCollectionnameDlg>(str::kNewCollection, nullptr); }},
    {"find", [] { return std::make_unique<CSearchDlg>(theApp().Context(), nullptr); }},
    {"find in the catalogue", [] { return std::make_unique<CSearchDlgData>(theApp().Context(), nullptr); }},
    {"totals", [] { return std::make_unique<CTotalsDlg>(NoteTotals(), NoteTotals()); }},
    {"bar code lookup",
     [] { return std::make_unique<CBarCodeLookupDlg>(theApp().Context(), barcode::NoteOpener()); }},
    {"output options", [] { return std::make_unique<OutputOptionsInOwnFolder>(); }},
    {"name of an exported table",
     [] {
         return std::make_unique<CExportTableDlg>(QStringLiteral("My Collection"), QStringLiteral("out.mdb"));
     }},
    {"export to a web page",
     [] {
         return std::make_unique<CExportHTMLDlg>(theApp().Context(), kKindCollection,
                                                 QStringLiteral("out.html"));
     }},
    {"scanner sources",
     [] {
         const QList<SaneDeviceInfo> devices = {{QStringLiteral("test:0"), QStringLiteral("Noname"),
                                                 QStringLiteral("frontend-tester"),
                                                 QStringLiteral("virtual device")}};
         return std::make_unique<CSelectSourceDialog>(devices, 0);
     }},
    {"picture file", [] { return std::make_unique<PictureFileWithOwnPreview>(); }},
    {"collection properties",
     [] {
         return std::make_unique<CCollectionnameDlg>(
             str::kCollectionProperties,
             CCollectionModels::Of(theApp().Context()).Manager()->FindCollection(kMine));
     }},
    {"properties of several notes", [] { return std::make_unique<CPropertiesDlg>(theApp().Context(), 2); }},
    {"query properties",
     [] {
         return std::make_unique<CQueryPropsDlg>(theApp().Context(), QStringLiteral("Dollars"),
                                                 QStringLiteral("SELECT * FROM [My Collection]"));
     }},
    {"notebook entry", [] { return std::make_unique<CNotebookItemPropsDlg>(theApp().Context()); }},
    {"purchases period", [] { return std::make_unique<CNotebookItemReportDlg>(); }},
    {"customer",
     [] {
         return std::make_unique<CCustomerDlg>(theApp().Context(), str::kAddCustomer,
                                               static_cast<CCoinCollObject*>(nullptr));
     }},
    {"dealer",
     [] {
         return std::make_unique<CDealerDlg>(theApp().Context(), str::kAddDealer,
                                             static_cast<CCoinCollObject*>(nullptr));
     }},
    {"grading service",
     [] {
         return std::make_unique<CGradingServiceDlg>(theApp().Context(), str::kAddGradingService,
                                                     static_cast<CCoinCollObject*>(nullptr));
     }},
    {"location",
     [] {
         return std::make_unique<CLocationDlg>(theApp().Context(), str::kAddLocation,
                                               static_cast<CCoinCollObject*>(nullptr));
     }},
    {"set",
     [] {
         return std::make_unique<CSetDlg>(theApp().Context(), str::kAddSet,
                                          static_cast<CCoinCollObject*>(nullptr));
     }},
    {"printing options",
     [] { return std::make_unique<rpt::CPrintOptionsDialog>(nullptr, rpt::PrintOptions()); }},
    {"choosing a report", [] { return std::make_unique<ReportChoiceInOwnFolder>(); }},
    {"print setup", [] { return std::make_unique<PrintSetupOnOwnPrinter>(); }},
    {"setup of a printed list of found notes", [] { return std::make_unique<CListPrintSetup>(); }},
    {"designer's page setup", [] { return std::make_unique<PageSetupOnOwnProject>(); }},
    {"designer's label grid", [] { return std::make_unique<LabelGridOnOwnProject>(); }},
    {"designer's sum variables", [] { return std::make_unique<SumVariablesOnOwnProject>(); }},
    {"designer's formula", [] { return std::make_unique<FormulaOnOwnDeclarations>(); }},
    {"about", [] { return std::make_unique<CAboutSheet>(str::kAbout, nullptr, 0); }},
    {"preferences",
     [] { return std::make_unique<CTarnelSetupSheet>(CTarnelSetupSheet::kCaptionId, nullptr, 0); }},
    {"value table", [] { return std::make_unique<ValueTableOnOwnTables>(); }},
    {"type properties",
     [] {
         auto sheet = std::make_unique<CTypeSheet>(theApp().Context(), CatalogHooks(),
                                                   QStringLiteral("Type Properties"));
         const bool loaded = sheet->LoadTypeById(1);
         return Loaded(std::move(sheet), loaded);
     }},
    {"variety",
     [] {
         auto sheet = std::make_unique<CVarietySheet>(theApp().Context(), CatalogHooks(), false,
                                                      QStringLiteral("Variety Properties"));
         const bool loaded = sheet->OpenForEdit(11);
         return Loaded(std::move(sheet), loaded);
     }},
};

// The letter a text underlines ("&&" is a plain ampersand), or 0.
QChar Mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return QChar();
}

QString Describe(const QWidget* w)
{
    QString what = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        what += QStringLiteral(" \"%1\"").arg(w->objectName());
    if (const auto* label = qobject_cast<const QLabel*>(w))
        what += QStringLiteral(" '%1'").arg(label->text());
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        what += QStringLiteral(" '%1'").arg(button->text());
    else if (const auto* group = qobject_cast<const QGroupBox*>(w))
        what += QStringLiteral(" '%1'").arg(group->title());
    return what;
}

// A field a Tab reaches: what the dialog's focus chain stops at.
bool TakesTabFocus(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           !w->focusProxy();
}

QString AccessibleName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// Visits what the accessibility interface hands a screen reader under iface,
// the shown part only. An item view is one stop: its rows are read by their
// texts.
void WalkAccessible(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& visit,
                    int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 60 || iface->state().invisible)
        return;
    visit(iface);
    if (qobject_cast<QAbstractItemView*>(iface->object()))
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        WalkAccessible(iface->child(i), visit, depth + 1);
}

QString DescribeAccessible(QAccessibleInterface* iface)
{
    QObject* object = iface->object();
    QString what = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
    if (object && !object->objectName().isEmpty())
        what += QStringLiteral(" \"%1\"").arg(object->objectName());
    if (object && object->parent())
        what +=
            QStringLiteral(" in %1").arg(QString::fromLatin1(object->parent()->metaObject()->className()));
    return what + QStringLiteral(" (role %1)").arg(int(iface->role()));
}

// What a screen reader meets under the window that takes the focus, each
// with the name it reads.
struct Spoken
{
    QSet<QObject*> focusable;
    QSet<QObject*> unnamed;
};

// The name a screen reader reads for an interface: its own, else the text of
// the label it is labelled by (a combo's own name is its text).
QString SpokenName(QAccessibleInterface* iface)
{
    QString name = iface->text(QAccessible::Name).trimmed();
    for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
        Q_UNUSED(relation);
        if (name.isEmpty() && label)
            name = label->text(QAccessible::Name).trimmed();
    }
    return name;
}

// Everything with a widget of its own that takes the focus is named, and no
// two such share a name (a text shown as its own name, a value, may repeat).
// Parts without a widget of their own (a tab of a tab bar) are read with it.
void CheckSpokenNames(QWidget& window, Spoken& spoken, const std::function<void(const QString&)>& fault)
{
    QMap<QString, QAccessibleInterface*> names;
    WalkAccessible(QAccessible::queryAccessibleInterface(&window), [&](QAccessibleInterface* iface) {
        if (!iface->state().focusable || !iface->object() || iface->object() == &window)
            return;
        spoken.focusable.insert(iface->object());
        const QString name = SpokenName(iface);
        if (name.isEmpty()) {
            spoken.unnamed.insert(iface->object());
            fault(QStringLiteral("a screen reader meets %1 without a name").arg(DescribeAccessible(iface)));
            return;
        }
        if (iface->role() == QAccessible::StaticText)
            return;
        // A control's own part (the text field of a combo) may carry its name.
        const auto partOf = [](const QObject* part, const QObject* whole) {
            for (const QObject* o = part; o; o = o->parent()) {
                if (o == whole)
                    return true;
            }
            return false;
        };
        if (QAccessibleInterface* other = names.value(name);
            other && !partOf(iface->object(), other->object()) && !partOf(other->object(), iface->object())) {
            spoken.unnamed.insert(iface->object());
            fault(QStringLiteral("a screen reader meets %1 and %2 both named \"%3\"")
                      .arg(DescribeAccessible(other), DescribeAccessible(iface), name));
        }
        names.insert(name, iface);
    });
}

// What one dialog showed on all its pages.
struct Findings
{
    QSet<QWidget*> fields;
    QSet<QWidget*> unnamed;
    Spoken spoken;
    int sharedLetters = 0;
    QStringList faults;

    void Fault(const QString& page, const QString& text)
    {
        const QString line = page.isEmpty() ? text : page + QStringLiteral(": ") + text;
        if (!faults.contains(line))
            faults << line;
    }
};

// Calls visit once for each combination of the dialog's tab pages, each page
// chosen by a click on its tab as a person chooses it.
void WalkPages(QDialog& dialog, QSet<QTabWidget*>& walked, const QString& path,
               const std::function<void(const QString&)>& visit)
{
    QTabWidget* next = nullptr;
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        if (tabs->isVisible() && !walked.contains(tabs)) {
            next = tabs;
            break;
        }
    }
    if (!next) {
        visit(path);
        return;
    }
    walked.insert(next);
    QTabBar* bar = next->tabBar();
    for (int index = 0; index < next->count(); ++index) {
        if (!next->isTabEnabled(index))
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        if (next->currentIndex() != index) {
            ADD_FAILURE() << "the tab " << next->tabText(index).toStdString() << " did not open";
            continue;
        }
        WalkPages(dialog, walked, path + QStringLiteral("/") + next->tabText(index).remove(u'&'), visit);
    }
    walked.remove(next);
}

// Moves the focus to a field outside target, so that a key that should bring
// it there is seen doing so.
void FocusAwayFrom(QDialog& dialog, const QWidget* target)
{
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (TakesTabFocus(w) && w != target && !target->isAncestorOf(w) && !w->isAncestorOf(target)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

void CheckPage(QDialog& dialog, const QString& page, Findings& found)
{
    const QList<QWidget*> widgets = dialog.findChildren<QWidget*>();
    // Names: every field a Tab reaches has one, and no other field of the
    // page has the same.
    QMap<QString, QWidget*> names;
    for (QWidget* w : widgets) {
        if (!TakesTabFocus(w))
            continue;
        found.fields.insert(w);
        const QString name = AccessibleName(w);
        if (name.isEmpty()) {
            found.unnamed.insert(w);
            found.Fault(page, QStringLiteral("%1 has no name").arg(Describe(w)));
            continue;
        }
        if (QWidget* other = names.value(name); other && other != w) {
            found.unnamed.insert(w);
            found.Fault(
                page,
                QStringLiteral("%1 and %2 are both named \"%3\"").arg(Describe(other), Describe(w), name));
        }
        names.insert(name, w);
    }
    CheckSpokenNames(dialog, found.spoken, [&](const QString& text) { found.Fault(page, text); });

    // Underlined letters: one entry each on the page (with the dialog's own
    // buttons and tabs, which show beside every page).
    QMap<QChar, QWidget*> letters;
    auto take = [&](QWidget* w, const QString& text) {
        const QChar letter = Mnemonic(text);
        if (letter.isNull())
            return;
        if (QWidget* other = letters.value(letter); other && other != w) {
            ++found.sharedLetters;
            found.Fault(page,
                        QStringLiteral("%1 and %2 share Alt+%3").arg(Describe(other), Describe(w), letter));
        }
        letters.insert(letter, w);
    };
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            take(w, label->text());
            if (!Mnemonic(label->text()).isNull() && !label->buddy())
                found.Fault(page, QStringLiteral("%1 underlines a letter and has no field").arg(Describe(w)));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            take(w, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            take(w, group->title());
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                take(w, bar->tabText(i));
        }
    }

    // Each label's letter, pressed with Alt as a person presses it, moves the
    // focus into its field; a group's letter into the group.
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        QWidget* target = nullptr;
        QChar letter;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            letter = Mnemonic(label->text());
            target = label->buddy();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            letter = Mnemonic(group->title());
            target = group;
        }
        if (letter.isNull() || !target || !target->isVisible() || !target->isEnabled())
            continue;
        FocusAwayFrom(dialog, target);
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : &dialog, letter.toLatin1(), Qt::AltModifier);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != target && !target->isAncestorOf(focus)))
            found.Fault(page,
                        QStringLiteral("Alt+%1 of %2 left the focus in %3")
                            .arg(letter, Describe(w), focus ? Describe(focus) : QStringLiteral("nothing")));
    }

    // Text boxes: Tab moves on and types nothing, Ctrl+Tab types a tab.
    for (QWidget* w : widgets) {
        if (!TakesTabFocus(w))
            continue;
        auto* plain = qobject_cast<QPlainTextEdit*>(w);
        auto* rich = qobject_cast<QTextEdit*>(w);
        if ((!plain || plain->isReadOnly()) && (!rich || rich->isReadOnly()))
            continue;
        auto text = [&] { return plain ? plain->toPlainText() : rich->toPlainText(); };
        const QString before = text();
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Tab);
        if (QApplication::focusWidget() == w || text() != before)
            found.Fault(page, QStringLiteral("Tab stays in %1").arg(Describe(w)));
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier);
        if (QApplication::focusWidget() != w || text().count(u'\t') != before.count(u'\t') + 1)
            found.Fault(page, QStringLiteral("Ctrl+Tab types no tab in %1").arg(Describe(w)));
        if (plain)
            plain->setPlainText(before);
        else
            rich->setPlainText(before);
    }
}

// The desktop a walk runs under: Qt's plain standard button texts, or the
// texts that underline their letters.
enum class Desktop { PlainButtons, LetteredButtons };

class DialogAccessTest : public FrameTest, public ::testing::WithParamInterface<Desktop>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        static CHeaderMgrFactory columnModels;
        if (!CCollectionModels::Of(theApp().Context()).Columns())
            CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columnModels);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        if (GetParam() == Desktop::LetteredButtons) {
            ASSERT_TRUE(QCoreApplication::installTranslator(&m_lettered));
            // The desktop is in force: a standard button reads as it says.
            QDialogButtonBox probe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            ASSERT_EQ(probe.button(QDialogButtonBox::Ok)->text(), QStringLiteral("&OK"));
            ASSERT_EQ(probe.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("&Cancel"));
        }
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_lettered);
        FrameTest::TearDown();
    }
    static const char* DesktopName()
    {
        return GetParam() == Desktop::LetteredButtons ? "lettered buttons" : "plain buttons";
    }

    testsupport::LetteredStandardButtons m_lettered;
};

TEST_P(DialogAccessTest, EveryFieldIsNamedEveryLetterLeadsToItsFieldAndTabLeavesTextBoxes)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ListCollection(kMine);
    int unnamedFields = 0;
    int spokenUnnamed = 0;
    int sharedLetters = 0;
    for (const AccessCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        Findings found;
        QSet<QTabWidget*> walked;
        WalkPages(*dialog, walked, QString(), [&](const QString& page) { CheckPage(*dialog, page, found); });
        dialog->hide();
        // The figures of each dialog, as the test's output shows them.
        std::cout << "[access, " << DesktopName() << "] " << c.name << ": " << found.fields.size()
                  << " fields, " << found.unnamed.size() << " without a name of their own, "
                  << found.spoken.focusable.size() << " focusable for a screen reader, "
                  << found.spoken.unnamed.size() << " of them without a name of their own, "
                  << found.sharedLetters << " shared letters\n";
        unnamedFields += int(found.unnamed.size());
        spokenUnnamed += int(found.spoken.unnamed.size());
        sharedLetters += found.sharedLetters;
        EXPECT_GT(found.fields.size(), 0) << "the dialog was walked";
        for (const QString& fault : found.faults)
            ADD_FAILURE() << fault.toStdString();
    }
    std::cout << "[access, " << DesktopName() << "] all dialogs: " << unnamedFields
              << " fields without a name of their own, " << spokenUnnamed
              << " focusable for a screen reader without a name of their own, " << sharedLetters
              << " shared letters\n";
    EXPECT_EQ(unnamedFields, 0);
    EXPECT_EQ(spokenUnnamed, 0);
    EXPECT_EQ(sharedLetters, 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DialogAccessTest,
                         ::testing::Values(Desktop::PlainButtons, Desktop::LetteredButtons),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return info.param == Desktop::LetteredButtons ? std::string("LetteredButtons")
                                                                           : std::string("PlainButtons");
                         });

// The main window as a screen reader meets it: its panes and everything else
// that takes the focus are named.
class MainWindowAccess : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        UseDefaultColumns();
    }
};

TEST_F(MainWindowAccess, EverythingThatTakesTheFocusIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ListCollection(kMine);
    // The panes F6 moves through, each by its own name.
    const QList<QWidget*> panes = frame->GetPanes();
    QStringList paneNames;
    for (QWidget* pane : panes)
        paneNames << AccessibleName(pane);
    EXPECT_EQ(paneNames, (QStringList{QStringLiteral("Collections Tree"), QStringLiteral("Notes"),
                                      QStringLiteral("Details"), QStringLiteral("Pictures")}));
    Spoken spoken;
    QStringList faults;
    CheckSpokenNames(*frame, spoken, [&](const QString& text) { faults << text; });
    std::cout << "[access] main window: " << spoken.focusable.size() << " focusable for a screen reader, "
              << spoken.unnamed.size() << " of them without a name of their own\n";
    EXPECT_GT(spoken.focusable.size(), 2) << "the window was walked";
    EXPECT_EQ(spoken.unnamed.size(), 0);
    for (const QString& fault : faults)
        ADD_FAILURE() << fault.toStdString();
}

} // namespace
} // namespace frametest
