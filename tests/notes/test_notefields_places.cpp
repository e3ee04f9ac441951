// Every field of a filled note in its place under its caption: the details
// page, the page file the browser commands open, and the boxes of the note
// sheet's Additional Info page, each stated whole.
#include "display/notepage.h"
#include "display/recordhtml.h"
#include "notes/coin2page.h"
#include "tests/notes/notepagesfixture.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using notepagestest::NotePagesDb;
using testsupport::pagehtml::Half;
using testsupport::pagehtml::V;

// Opens each line of a field table; a line holds up to two fields.
const QString kStripe = QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
// Start marker that FieldTable searches for. The section it extracts runs from here to the first
// kTableEnd after it.
const QString kFieldTable =
    QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n");
const QString kTableEnd = QStringLiteral("</TABLE>\r\n<br>");

// Every field of the filled note in order: its caption on the details page
// and in the page file (nullptr: not there), and its value as HTML. The
// details page shows the location's own name, the id and the status as a
// link; the page file the note's own location text, the type's description
// and the series twice.
struct Shown
{
    // Caption on the details page; nullptr means the field is not on that page.
    const char* details;
    const char* file;
    // Already escaped. For example, m_Description "Silver <Note>" is expected as "Silver
    // &lt;Note&gt;", and COleCurrency(12, 5000) as "$12.50".
    QString valueHtml;
};

// Page order of the filled note's 56 fields. Four are only on the details page (Location,
// Marrowdale ID, Status, Variety ID) and three only in the page file (Location, Description,
// Series), so the details page has 53 fields and the file 52.
std::vector<Shown> FilledFields()
{
    return {
        {"Country", "Country", QStringLiteral("Canada")},
        {"Denomination", "Denomination", QStringLiteral("5 Dollars")},
        {"Friedberg #", "Friedberg #", QStringLiteral("FR-1")},
        {"Krause-Lemke#", "Krause-Lemke#", QStringLiteral("KL-2")},
        {"Pick #", "Pick #", QStringLiteral("P-3")},
        {"Cat Num.", "Cat Num.", QStringLiteral("CAT-4")},
        {"Serial #", "Serial #", QStringLiteral("SN-5")},
        {"Note Type", "Note Type", QStringLiteral("Silver &lt;Note&gt;")},
        {"Bar Code", "Bar Code", QStringLiteral("BC-6")},
        {"Series Letters", "Series Letters", QStringLiteral("AB")},
        {"Grading Service", "Grading Service", QStringLiteral("PMG")},
        {"Back Design", "Back Design", QStringLiteral("Eagle")},
        {"Qty. Printed", "Qty Printed", QStringLiteral("1000")},
        {"Rarity", "Rarity", QStringLiteral("R7")},
        {"Years Printed", "Years Printed", QStringLiteral("1930-34")},
        {"Date", "Date", QStringLiteral("1934")},
        {"Quantity", "Quantity", QStringLiteral("2")},
        {"Charter Num.", "Charter Num.", QStringLiteral("1234")},
        {"My Cat#", "Catalog #", QStringLiteral("MC-7")},
        {"State", "State", QStringLiteral("Ohio")},
        {"National City", "National City", QStringLiteral("Akron")},
        {"National State", "National State", QStringLiteral("OH")},
        {"National Bank", "National Bank", QStringLiteral("First NB")},
        {"Series", "Series", QStringLiteral("1934A")},
        {"Issue Date", "Issue Date", QStringLiteral("May 1")},
        {"Location", nullptr, QStringLiteral("Bank's Safe")},
        {"Marrowdale ID", nullptr, QStringLiteral("3")},
        {nullptr, "Location", QStringLiteral("Vault")},
        {"Face Design", "Face Design", QStringLiteral("Portrait")},
        {"Imprint", "Imprint", QStringLiteral("Red")},
        {"Printer", "Printer", QStringLiteral("BEP")},
        {"City", "City", QStringLiteral("Cleveland")},
        {"Status", nullptr,
         V(QStringLiteral("<a  TITLE=\"For sale\" href=\"notestatuslink:3\">For sale</a>"))},
        {"Designer", "Designer", QStringLiteral("Smith")},
        {"Defects", "Defects", QStringLiteral("Tear")},
        {nullptr, "Description", QStringLiteral("Silver &lt;Note&gt;")},
        {"Color", "Color", QStringLiteral("Green")},
        {"Grade", "Grade", QStringLiteral("VF")},
        {"Var. Denomination", "Var. Denomination", QStringLiteral("Five")},
        {"Seal", "Seal", QStringLiteral("Blue")},
        {"Variety", "Variety", QStringLiteral("Star")},
        {"Bank", "Bank", QStringLiteral("Ohio Bank")},
        {"Bank Signatures", "Bank Signatures", QStringLiteral("B-sig")},
        {"Govt. Signatures", "Govt. Signatures", QStringLiteral("G-sig")},
        {"Signatures", "Signatures", QStringLiteral("Sigs")},
        {"Variety ID", nullptr, QStringLiteral("10")},
        {"Current Value", "Current Value", QStringLiteral("$12.50")},
        {"Serial #2", "Serial #2", QStringLiteral("SN-8")},
        {"Signature 1", "Signature 1", QStringLiteral("S1")},
        {"Signature 2", "Signature 2", QStringLiteral("S2")},
        {"User Field 1", "User Field 1", QStringLiteral("U1")},
        {"User Field 2", "User Field 2", QStringLiteral("U2")},
        {"Set 1", "Set1", QStringLiteral("Star Notes")},
        {nullptr, "Series", QStringLiteral("1934A")},
        {"Set 2", "Set 2", QStringLiteral("Trash Only")},
        {"Set 3", "Set 3", QStringLiteral("Free Set")},
    };
}

// The fields of one page two to a line, as its field table lays them out:
// the page file closes a last line of one field, the details page leaves it.
QString Lines(const char* Shown::*caption)
{
    // Builds the expected lines from the given caption member, so one list serves both pages.
    QString html;
    int n = 0;
    for (const Shown& field : FilledFields()) {
        // A field without a caption for this page is skipped and does not count toward the
        // pairing.
        if (!(field.*caption))
            continue;
        // The first field of each pair opens a new line.
        if (n % 2 == 0)
            html += kStripe;
        html += Half(QString::fromUtf8(field.*caption), field.valueHtml);
        // n is counted after the field is added, so the second field of a pair closes the line.
        if (++n % 2 == 0)
            html += QStringLiteral("</TR>");
    }
    // An odd count leaves the last line open. Only the page file closes it. With the details
    // page's 53 fields, the last line holds only Set 3 and gets no closing tag; the file's 52
    // fields end on a closed line, so this branch does not fire for it.
    if (n % 2 == 1 && caption == &Shown::file)
        html += QStringLiteral("</TR>");
    return html;
}

// The field table of a page: from its start to its end.
QString FieldTable(const QString& page)
{
    const qsizetype start = page.indexOf(kFieldTable);
    // The end is searched from the start, so an earlier table end elsewhere in the page is not
    // matched.
    const qsizetype end = page.indexOf(kTableEnd, start);
    // A missing marker gives an empty string, which makes the comparison fail and print the whole
    // expected table.
    if (start < 0 || end < 0)
        return QString();
    // The length covers the end marker, so the result is the table from its opening tag through
    // kTableEnd.
    return page.mid(start, end + kTableEnd.size() - start);
}

// Collects every page passed to ShowHtml. The details test requires exactly one.
class RecordingView : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override { pages.append(html); }
    QStringList pages;
};

// Describes the widgets of a layout in its order: a label by its text, a
// box by its kind, name, limit and text.
void Describe(QLayout* layout, QStringList& out);

// Gives a widget a one-line form for the layout comparison. Boxes and combos with no accessible
// name print two spaces after their kind, for example "combo  max 49". A combo without a line edit
// shows max 0. Any other widget is named by its class, as with COptionalDateCtrl.
QString DescribeWidget(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return QStringLiteral("label ") + label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return QStringLiteral("box %1 max %2 = %3")
            .arg(edit->accessibleName())
            .arg(edit->maxLength())
            .arg(edit->text());
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return QStringLiteral("combo %1 max %2")
            .arg(combo->accessibleName())
            .arg(combo->lineEdit() ? combo->lineEdit()->maxLength() : 0);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return QStringLiteral("button ") + button->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        return QStringLiteral("text ") + text->toPlainText();
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        return QStringLiteral("check ") + check->text();
    return QString::fromLatin1(widget->metaObject()->className());
}

// Flattens the layout in item order. Nested layouts are walked in place. A group box adds its
// title and then its own layout's widgets. Items with neither a layout nor a widget, such as
// spacers, add nothing.
void Describe(QLayout* layout, QStringList& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            Describe(inner, out);
        } else if (auto* group = qobject_cast<QGroupBox*>(item->widget())) {
            out.append(QStringLiteral("group ") + group->title());
            Describe(group->layout(), out);
        } else if (QWidget* widget = item->widget()) {
            out.append(DescribeWidget(widget));
        }
    }
}

// The filled note behind all three tests. Each value differs from the others, so a field in the
// wrong place shows in the comparison.
class FieldPlaces : public NotePagesDb
{
protected:
    // A value in every field the pages show; note 3 has no attachments.
    void FillNote()
    {
        // Opens note 3. A failure here is fatal only inside FillNote, so every caller wraps it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NO_FATAL_FAILURE(OpenNote(true, 3));
        S& n = *set;
        n.m_Country = QStringLiteral("Canada");
        n.m_Denomination = QStringLiteral("5 Dollars");
        n.m_FRNum = QStringLiteral("FR-1");
        n.m_KLNum = QStringLiteral("KL-2");
        n.m_PickNum = QStringLiteral("P-3");
        n.m_CatNum = QStringLiteral("CAT-4");
        n.m_Serial_Number = QStringLiteral("SN-5");
        // Angle brackets check that the pages escape text: both pages expect "Silver
        // &lt;Note&gt;".
        n.m_Description = QStringLiteral("Silver <Note>");
        n.m_BarCode = QStringLiteral("BC-6");
        n.m_Series_Letters = QStringLiteral("AB");
        n.m_Grading_Service = QStringLiteral("PMG");
        n.m_BackDesign = QStringLiteral("Eagle");
        n.m_QtyPrinted = QStringLiteral("1000");
        n.m_Rarity = QStringLiteral("R7");
        n.m_YearsPrinted = QStringLiteral("1930-34");
        n.m_Date = QStringLiteral("1934");
        n.m_Quantity = 2;
        n.m_CharterNumber = QStringLiteral("1234");
        n.m_CatalogNumber = QStringLiteral("MC-7");
        n.m_State = QStringLiteral("Ohio");
        n.m_NationalCity = QStringLiteral("Akron");
        n.m_NationalState = QStringLiteral("OH");
        n.m_NationalBank = QStringLiteral("First NB");
        n.m_Series = QStringLiteral("1934A");
        n.m_IssueDate = QStringLiteral("May 1");
        // With location id 1, the details page shows "Bank's Safe", while the page file shows the
        // note's own text "Vault".
        n.m_LocationId = 1;
        n.m_Location = QStringLiteral("Vault");
        n.m_FaceDesign = QStringLiteral("Portrait");
        n.m_Imprint = QStringLiteral("Red");
        n.m_Printer = QStringLiteral("BEP");
        n.m_City = QStringLiteral("Cleveland");
        // On the details page the status is expected as a link, not as plain text.
        n.m_Status = QStringLiteral("For sale");
        n.m_Designer = QStringLiteral("Smith");
        n.m_Defects = QStringLiteral("Tear");
        n.m_Color = QStringLiteral("Green");
        n.m_Grade = QStringLiteral("VF");
        n.m_VarietyDenomination = QStringLiteral("Five");
        n.m_Seal = QStringLiteral("Blue");
        n.m_Variety = QStringLiteral("Star");
        n.m_Bank = QStringLiteral("Ohio Bank");
        n.m_BankSignatures = QStringLiteral("B-sig");
        n.m_GovtSignatures = QStringLiteral("G-sig");
        n.m_Signatures = QStringLiteral("Sigs");
        // The id appears as "10", and only on the details page.
        n.m_VarietyID = 10;
        // Twelve units and 5000 ten-thousandths, expected on the pages as "$12.50".
        n.m_Current_Value = COleCurrency(12, 5000);
        n.m_SerialNumber2 = QStringLiteral("SN-8");
        n.m_Signature1 = QStringLiteral("S1");
        n.m_Signature2 = QStringLiteral("S2");
        n.m_UDF1 = QStringLiteral("U1");
        n.m_UDF2 = QStringLiteral("U2");
        // The three set ids are expected as "Star Notes", "Trash Only" and "Free Set".
        n.m_SetId = 1;
        n.m_SetId2 = 2;
        n.m_SetId3 = 3;
        // In neither field table; the sheet shows it in the comments box.
        n.m_Comments = QStringLiteral("Bought at the fair");
    }

    // The caption background follows the desktop theme; fixed here.
    static PageLook Look()
    {
        PageLook look;
        // A fixed grey keeps the expected HTML the same whatever the desktop theme.
        look.captionBack = QColor(0x80, 0x80, 0x80);
        return look;
    }

    using S = CCollectionItemsSet;
};

TEST_F(FieldPlaces, TheDetailsPageShowsEveryFieldInItsPlaceUnderItsCaption)
{
    ASSERT_NO_FATAL_FAILURE(FillNote());
    // Built without a rows argument, unlike a page given its own table of rows.
    CNotePage page(*set, Look());
    page.SetValuesBlock(QString());
    RecordingView view;
    page.GetHtmlPage(&view);
    ASSERT_EQ(view.pages.size(), 1);

    // The details page ends with its open last line and no empty line.
    const QString expected = kFieldTable + Lines(&Shown::details) + kTableEnd;
    // Compared as std::string so a mismatch prints both tables in full.
    EXPECT_EQ(FieldTable(view.pages.value(0)).toStdString(), expected.toStdString());
}

TEST_F(FieldPlaces, ThePageFileShowsEveryFieldTwoToALineUnderItsCaption)
{
    ASSERT_NO_FATAL_FAILURE(FillNote());
    CNotePage page(*set, Look());
    QString html;
    // WriteHtmlFile must return a non-empty result; the page itself is written into html.
    ASSERT_FALSE(page.WriteHtmlFile(html).isEmpty());

    // After the fields, an empty line.
    const QString expected =
        kFieldTable + Lines(&Shown::file) + kStripe + QStringLiteral("</TR>") + kTableEnd;
    // Unlike the details page, the file adds an empty stripe after its 26 closed lines.
    EXPECT_EQ(FieldTable(html).toStdString(), expected.toStdString());
}

TEST_F(FieldPlaces, TheSheetLaysEveryBoxOutInItsGroupUnderItsLabel)
{
    ASSERT_NO_FATAL_FAILURE(FillNote());
    // The history path is cleared in the setup callback before the page is shown.
    CCoin2Page* page = ShowPage<CCoin2Page>([](CCoin2Page& p) { p.SetHistoryPath(QString()); });
    QStringList shown;
    Describe(page->layout(), shown);

    // "max 32767" is QLineEdit's default limit, so those boxes set none. The empty labels are the
    // places where profit values go.
    const QStringList expected = {
        QStringLiteral("group Purchase and Sale"),
        QStringLiteral("label Date Bought:"),
        QStringLiteral("COptionalDateCtrl"),
        QStringLiteral("label Boug&ht From:"),
        QStringLiteral("combo  max 49"),
        QStringLiteral("label Date Sold:"),
        QStringLiteral("COptionalDateCtrl"),
        QStringLiteral("label Sold T&o:"),
        QStringLiteral("combo  max 49"),
        QStringLiteral("label Selling &Price:"),
        QStringLiteral("box  max 32767 = "),
        QStringLiteral("label Profit:"),
        QStringLiteral("label "),
        QStringLiteral("label Profit %"),
        QStringLiteral("label "),
        QStringLiteral("group Details"),
        QStringLiteral("label Gra&ded by:"),
        QStringLiteral("combo  max 31"),
        QStringLiteral("label &Status:"),
        QStringLiteral("combo  max 255"),
        QStringLiteral("label Lo&cation:"),
        QStringLiteral("combo  max 63"),
        QStringLiteral("label De&fects:"),
        QStringLiteral("box  max 255 = Tear"),
        QStringLiteral("label &Bar Code:"),
        QStringLiteral("box  max 50 = BC-6"),
        QStringLiteral("label Field &1:"),
        QStringLiteral("box  max 100 = U1"),
        QStringLiteral("label Field &2:"),
        QStringLiteral("box  max 100 = U2"),
        QStringLiteral("group Serial Number Info"),
        QStringLiteral("box Serial Number max 28 = SN-5"),
        QStringLiteral("box Second Serial Number max 32767 = SN-8"),
        QStringLiteral("group Signature Info"),
        QStringLiteral("box Signature 1 max 32767 = S1"),
        QStringLiteral("box Signature 2 max 32767 = S2"),
        QStringLiteral("group This note belongs to the following sets:"),
        QStringLiteral("combo Set 1 max 63"),
        QStringLiteral("combo Set 2 max 63"),
        QStringLiteral("combo Set 3 max 63"),
        QStringLiteral("group National Bank Note"),
        QStringLiteral("label Cha&rter Number:"),
        QStringLiteral("box  max 19 = 1234"),
        QStringLiteral("button Look&up Info"),
        QStringLiteral("label "),
        QStringLiteral("label Cit&y:"),
        QStringLiteral("box  max 49 = Akron"),
        QStringLiteral("label St&ate:"),
        QStringLiteral("box  max 35 = OH"),
        QStringLiteral("label Ban&k:"),
        QStringLiteral("box  max 49 = First NB"),
        QStringLiteral("group Co&mments:"),
        QStringLiteral("text Bought at the fair"),
        QStringLiteral("check Add to S&ell List"),
        QStringLiteral("check Add to &Want List"),
    };
    // Joined by newlines so a failure shows the two listings line by line.
    EXPECT_EQ(shown.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    // Tab goes through the boxes in this order (each shows its own value).
    QStringList tabbed;
    // Walks the whole focus chain once, from the page back to itself, keeping its order.
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        // The boxes of the groups: not those inside a combo or a date box.
        if (!qobject_cast<QGroupBox*>(w->parentWidget()))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            tabbed.append(edit->text());
        else if (auto* button = qobject_cast<QPushButton*>(w))
            tabbed.append(button->text());
    }
    // The first stop is the empty Selling Price box; after it, Defects through Field 2, the serial
    // numbers, the signatures, then the National Bank boxes around the lookup button. The combos,
    // check boxes and comments box add no entry.
    const QStringList tabExpected = {QString(),
                                     QStringLiteral("Tear"),
                                     QStringLiteral("BC-6"),
                                     QStringLiteral("U1"),
                                     QStringLiteral("U2"),
                                     QStringLiteral("SN-5"),
                                     QStringLiteral("SN-8"),
                                     QStringLiteral("S1"),
                                     QStringLiteral("S2"),
                                     QStringLiteral("1234"),
                                     QStringLiteral("Look&up Info"),
                                     QStringLiteral("Akron"),
                                     QStringLiteral("OH"),
                                     QStringLiteral("First NB")};
    // Joined with '|' so an empty text such as the first entry still shows as a separate position.
    EXPECT_EQ(tabbed.join(u'|').toStdString(), tabExpected.join(u'|').toStdString());
}

} // namespace
