// A field a row of the column table marks reaches the details page, the page
// file and a box of the note sheet's Additional Info page: a row without a
// place after the placed fields, in table order.
#include "data/records/notecolumnmarks.h"
#include "data/records/notecolumns.h"
#include "display/notepage.h"
#include "display/recordhtml.h"
#include "notes/coin2page.h"
#include "res/stringids.h"
#include "tests/notes/notepagesfixture.h"

#include <QCheckBox>
#include <QColor>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <vector>

namespace {

using notepagestest::NotePagesDb;
using testsupport::pagehtml::C;
using testsupport::pagehtml::Half;
using S = CCollectionItemsSet;
using namespace notecolumnmarks;

const QString kStripe = QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");

class RecordingView : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override { pages.append(html); }
    QStringList pages;
};

// The next widget Tab stops at.
QWidget* NextTabStop(QWidget* widget)
{
    for (QWidget* next = widget->nextInFocusChain(); next != widget; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible())
            return next;
    }
    return nullptr;
}

// The program's rows with three marked by the test: "Path" (a text with no
// member of its own) shows on the pages and has a box; "Graphic File" shows
// only on the pages; "Imprint", which the pages show in its place, also gets
// a box.
std::vector<NoteColumnDef> Rows()
{
    std::vector<NoteColumnDef> rows(NoteColumnDefs().begin(), NoteColumnDefs().end());
    for (NoteColumnDef& row : rows) {
        if (row.code == NoteColumn::Imprint) {
            row.shown = row.shown.Box(SheetGroup::More, 0, MemberEdited<&S::m_Imprint>, 30, nullptr);
        } else if (row.code == NoteColumn::GraphicFile) {
            row.shown = OnPages(0);
        } else if (row.code == NoteColumn::Path) {
            row.text = Added<"Surveyor">;
            row.shown = OnPageAndSheet(AddedEdited<"Surveyor">, 40);
        }
    }
    return rows;
}

const std::vector<NoteColumnDef> kRows = Rows();

class MarkedFields : public NotePagesDb
{
protected:
    void FillNote()
    {
        set->m_AddedTexts[QStringLiteral("Surveyor")] = QStringLiteral("<Hale> & Co");
        set->m_UseGraphic = QStringLiteral("front.jpg");
        set->m_Imprint = QStringLiteral("Imprinted");
        set->m_UDF2 = QStringLiteral("second");
    }

    // The caption background follows the desktop theme; fixed here.
    static PageLook Look()
    {
        PageLook look;
        look.captionBack = QColor(0x80, 0x80, 0x80);
        return look;
    }

    QString DetailsPage(std::span<const NoteColumnDef> rows)
    {
        CNotePage page(*set, Look(), rows);
        page.SetValuesBlock(QString());
        RecordingView view;
        page.GetHtmlPage(&view);
        return view.pages.value(0);
    }

    // The page with the rows, alone in a shown sheet.
    CCoin2Page* ShowSheetPage(std::span<const NoteColumnDef> rows)
    {
        sheet = std::make_unique<COVPropertySheet>(QStringLiteral("Note"), nullptr, 0, !host.editMode);
        auto* page = new CCoin2Page(host, nullptr, rows);
        page->SetItemSet(set.get());
        sheet->AddPage(page);
        sheet->show();
        QApplication::processEvents();
        return page;
    }

    static QLineEdit* BoxNamed(QWidget& page, const QString& name)
    {
        QLineEdit* found = nullptr;
        for (QLineEdit* edit : page.findChildren<QLineEdit*>()) {
            if (edit->accessibleName() != name)
                continue;
            EXPECT_EQ(found, nullptr) << name.toStdString() << " names two boxes";
            found = edit;
        }
        return found;
    }
};

TEST_F(MarkedFields, ShowOnTheDetailsPageAfterThePagesOwnFieldsInTableOrder)
{
    ASSERT_NO_FATAL_FAILURE(OpenNote(true, 3));
    FillNote();
    const QString page = DetailsPage(kRows);

    const QString path = Half(QStringLiteral("Path"), QStringLiteral("&lt;Hale&gt; &amp; Co"));
    const QString graphic = Half(QStringLiteral("Graphic File"), QStringLiteral("front.jpg"));
    const qsizetype lastOwn = page.indexOf(Half(QStringLiteral("User Field 2"), QStringLiteral("second")));
    const qsizetype end = page.indexOf(QStringLiteral("</TABLE>\r\n<br>"));
    ASSERT_GE(lastOwn, 0);
    EXPECT_GT(page.indexOf(graphic), lastOwn);
    EXPECT_GT(page.indexOf(path), page.indexOf(graphic));
    EXPECT_LT(page.indexOf(path), end);
    // A row's box adds nothing to the page.
    EXPECT_EQ(page.count(C(QStringLiteral("Imprint"))), 1);
}

TEST_F(MarkedFields, AFieldThePageWritesAfterARowOffThePageStillShowsAfterThePlacedOnes)
{
    ASSERT_NO_FATAL_FAILURE(OpenNote(true, 3));
    FillNote();
    set->m_Series_Letters = QStringLiteral("AB");
    // Series Letters follows Bar Code and Variety ID follows Signatures.
    std::vector<NoteColumnDef> rows = kRows;
    for (NoteColumnDef& row : rows) {
        if (row.code == NoteColumn::BarCode || row.code == NoteColumn::Signatures)
            row.shown = OffPages();
    }
    const QString page = DetailsPage(rows);

    const qsizetype lastPlaced = page.indexOf(Half(QStringLiteral("User Field 2"), QStringLiteral("second")));
    const qsizetype letters = page.indexOf(Half(QStringLiteral("Series Letters"), QStringLiteral("AB")));
    const qsizetype varietyId = page.indexOf(Half(QStringLiteral("Variety ID"), QStringLiteral("10")));
    const qsizetype graphic = page.indexOf(Half(QStringLiteral("Graphic File"), QStringLiteral("front.jpg")));
    ASSERT_GE(lastPlaced, 0);
    EXPECT_GT(letters, lastPlaced);
    EXPECT_GT(varietyId, letters);
    EXPECT_GT(graphic, varietyId);
    EXPECT_FALSE(page.contains(C(QStringLiteral("Bar Code"))));
}

TEST_F(MarkedFields, ShowInThePageFileTwoToALineAfterItsOwnRows)
{
    ASSERT_NO_FATAL_FAILURE(OpenNote(true, 3));
    FillNote();
    CNotePage page(*set, Look(), kRows);
    QString html;
    ASSERT_FALSE(page.WriteHtmlFile(html).isEmpty());

    EXPECT_TRUE(html.contains(Half(QStringLiteral("Set 2"), QString()) +
                              Half(QStringLiteral("Set 3"), QString()) + QStringLiteral("</TR>") + kStripe +
                              Half(QStringLiteral("Graphic File"), QStringLiteral("front.jpg")) +
                              Half(QStringLiteral("Path"), QStringLiteral("&lt;Hale&gt; &amp; Co")) +
                              QStringLiteral("</TR>") + kStripe + QStringLiteral("</TR></TABLE>\r\n<br>")));
    // 26 rows of the page's own, one of the marked fields, the empty one.
    EXPECT_EQ(html.count(kStripe), 28);
}

TEST_F(MarkedFields, GetABoxOnTheSheetThatShowsAndWritesTheirText)
{
    ASSERT_NO_FATAL_FAILURE(OpenNote(true, 3));
    FillNote();
    CCoin2Page* page = ShowSheetPage(kRows);

    QLineEdit* path = BoxNamed(*page, QStringLiteral("Path"));
    QLineEdit* imprint = BoxNamed(*page, QStringLiteral("Imprint"));
    ASSERT_NE(path, nullptr);
    ASSERT_NE(imprint, nullptr);
    // A row marked only for the page gets no box.
    EXPECT_EQ(BoxNamed(*page, QStringLiteral("Graphic File")), nullptr);
    EXPECT_EQ(path->text(), QStringLiteral("<Hale> & Co"));
    EXPECT_EQ(imprint->text(), QStringLiteral("Imprinted"));
    EXPECT_EQ(path->maxLength(), 40);
    EXPECT_EQ(imprint->maxLength(), 30);

    // Each box has its label, in table order, in a group after the page's own.
    auto* group = qobject_cast<QGroupBox*>(path->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("More Fields"));
    auto* form = qobject_cast<QFormLayout*>(group->layout());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), 2);
    EXPECT_EQ(form->itemAt(0, QFormLayout::FieldRole)->widget(), imprint);
    EXPECT_EQ(form->itemAt(1, QFormLayout::FieldRole)->widget(), path);
    auto* label = qobject_cast<QLabel*>(form->labelForField(path));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Path:"));
    // Tab reaches the boxes after the page's last own field.
    EXPECT_EQ(NextTabStop(page->GetSellCheck()), imprint);
    EXPECT_EQ(NextTabStop(imprint), path);

    path->setText(QStringLiteral("Ward"));
    imprint->setText(QStringLiteral("Overprint"));
    ASSERT_TRUE(page->DoDataExchange(true));
    EXPECT_EQ(set->AddedText("Surveyor"), QStringLiteral("Ward"));
    EXPECT_EQ(set->m_Imprint, QStringLiteral("Overprint"));
}

} // namespace
