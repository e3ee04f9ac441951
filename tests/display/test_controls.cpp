// The small controls the dialogs share: the link, the hover button, the
// font list and the column choosers' lists.
#include "display/controls/coolbutton.h"
#include "display/controls/draglists.h"
#include "display/controls/fontcombo.h"
#include "display/controls/hyperlink.h"
#include "display/weblinks.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/foreigntexts.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sends a left press and then a release at the widget's centre straight to the widget, so its
// handlers run at once without a real mouse. The release carries no buttons still held.
void Click(QWidget& w)
{
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
}

TEST(HyperLink, TextAndAddressStandInForEachOther)
{
    // With both texts given, each keeps its own value, and the tooltip shows the address.
    CHyperLink both(QStringLiteral("Support"), QStringLiteral("mailto:help@example.com"));
    EXPECT_EQ(both.text(), QStringLiteral("Support"));
    EXPECT_EQ(both.GetURL(), QStringLiteral("mailto:help@example.com"));
    EXPECT_EQ(both.toolTip(), both.GetURL());
    // An empty address is filled from the text, and an empty text is filled from the address.
    CHyperLink noAddress(QStringLiteral("www.example.com"), QString());
    EXPECT_EQ(noAddress.GetURL(), QStringLiteral("www.example.com"));
    CHyperLink noText(QString(), QStringLiteral("https://example.com/"));
    EXPECT_EQ(noText.text(), QStringLiteral("https://example.com/"));
}

TEST(HyperLink, AClickOpensTheAddressAndMarksTheLinkVisited)
{
    QList<QUrl> opened;
    // For this scope, opening an address only records it; returning true reports success to the
    // link.
    weblinks::ScopedUrlOpener opener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    // A bare host name is the site's secure address.
    CHyperLink link(QStringLiteral("www.example.com"), QString());
    link.resize(200, 20);
    // The first colour is the unvisited one and the second the visited one: the palette holds the
    // first before the click and the second after it.
    link.SetColours(QColor(1, 2, 3), QColor(255, 0, 0));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(1, 2, 3));
    EXPECT_TRUE(link.font().underline());
    Click(link);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.example.com")));
    EXPECT_TRUE(link.GetVisited());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST(HyperLink, ALinkThatCannotOpenSaysWhyAndStaysUnvisited)
{
    ScopedScriptedPrompts prompts;
    testsupport::FailOnUnscripted(prompts);
    // Every open fails here. FailOnUnscripted makes any prompt that has no queued answer fail the
    // test.
    weblinks::ScopedUrlOpener opener([](const QUrl&) { return false; });
    CHyperLink link(QStringLiteral("Mail"), QStringLiteral("mailto:x@example.com"));
    link.resize(100, 20);
    // One message is expected from the failed click, answered with IDOK.
    prompts.AnswerMessage(IDOK,
                          QStringLiteral("Unable to open hyperlink:\n\nThere is no application associated"));
    Click(link);
    EXPECT_FALSE(link.GetVisited());
    // A script address is refused before anything could open it.
    EXPECT_EQ(CHyperLink::GotoURL(QStringLiteral("javascript:alert(1)")), CHyperLink::kNoAssociation);
    EXPECT_EQ(prompts.PendingAnswers(), 0);
}

TEST(HyperLink, ErrorMessagesNameTheResult)
{
    // Each result code maps to the fixed "Unable to open hyperlink" prefix followed by its own
    // text. Code 4 falls to the generic text, which names the number.
    const struct
    {
        int result;
        const char* text;
    } cases[] = {
        {26, "A sharing violation occurred. "},
        {4, "Unknown Error (4) occurred."},
        {2, "The specified file was not found."},
        {31, "There is no application associated\nwith the given filename extension."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHyperLink::ErrorMessage(c.result),
                  QStringLiteral("Unable to open hyperlink:\n\n") + QString::fromLatin1(c.text))
            << c.result;
}

// The reasons speak of this system's desktop, not of another platform's
// program files and messages.
TEST(HyperLink, NoReasonNamesAnotherPlatform)
{
    // Every result from 0 to 40 is checked, both the named codes and those falling to the generic
    // text. ForeignPlatformIn answers an empty string when the text names no other platform.
    for (int result = 0; result <= 40; ++result) {
        const QString text = CHyperLink::ErrorMessage(result);
        EXPECT_EQ(testsupport::ForeignPlatformIn(text), QString()) << result << ": " << text.toStdString();
    }
}

TEST(CoolButton, FaceIsTheButtonFaceShadedAsTheTableSays)
{
    // Worked cases: (240,240,240) becomes (238,238,240), and (0,200,100) becomes (0,198,100). Near
    // the ends the shift turns: (1,1,10) gains 2 in blue, and (4,4,254) loses 2 in red and green.
    const struct
    {
        QColor face;
        QColor expected;
    } cases[] = {
        {QColor(240, 240, 240), QColor(238, 238, 240)},
        {QColor(1, 1, 10), QColor(1, 1, 12)},
        {QColor(4, 4, 254), QColor(2, 2, 254)},
        {QColor(0, 200, 100), QColor(0, 198, 100)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCoolButton::FaceColour(c.face), c.expected) << c.face.name().toStdString();
}

TEST(CoolButton, LightsUnderTheMouseOneAtATimeAndPressingPutsTheLightOut)
{
    QWidget row;
    CCoolButton first(QStringLiteral("Header"), &row);
    CCoolButton second(QStringLiteral("Footer"), &row);
    // One enter event is reused for both buttons. The first gets a Leave before the second is
    // entered.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&first, &enter);
    EXPECT_TRUE(first.IsHovered());
    EXPECT_EQ(first.cursor().shape(), Qt::PointingHandCursor);
    QApplication::sendEvent(&first, &leave);
    QApplication::sendEvent(&second, &enter);
    // Entering the second button leaves only it lit.
    EXPECT_FALSE(first.IsHovered());
    EXPECT_TRUE(second.IsHovered());
    const QPointF at(2, 2);
    // A left press turns the hover light off and marks the button as pressed down.
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&second, &press);
    EXPECT_FALSE(second.IsHovered());
    EXPECT_TRUE(second.IsPressedDown());
    // A disabled button does not light up.
    first.setEnabled(false);
    QApplication::sendEvent(&first, &enter);
    EXPECT_FALSE(first.IsHovered());
}

TEST(FontCombo, ListsScalableFacesAndNoSymbolFont)
{
    CFontCombo combo;
    // The list is empty until FillFontList runs, after which IsFilled reports true.
    combo.FillFontList();
    ASSERT_TRUE(combo.IsFilled());
    ASSERT_GT(combo.count(), 0);
    QStringList listed;
    for (int i = 0; i < combo.count(); ++i) {
        const QString family = combo.itemText(i);
        listed << family;
        EXPECT_TRUE(QFontDatabase::isScalable(family)) << family.toStdString();
        EXPECT_FALSE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            << family.toStdString();
        // Each item carries, under FontRole, a QFont of its own family at 9 points.
        EXPECT_EQ(combo.itemData(i, Qt::FontRole).value<QFont>().family(), family);
        EXPECT_EQ(combo.itemData(i, Qt::FontRole).value<QFont>().pointSize(), 9);
    }
    // The test machine has a symbol font (fonts-opensymbol): it is left out.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("OpenSymbol")));
    EXPECT_FALSE(listed.contains(QStringLiteral("OpenSymbol")));
    // A common face must still be listed, so the filter has not emptied the list.
    EXPECT_TRUE(listed.contains(QStringLiteral("DejaVu Sans")));
}

TEST(DragLists, MoveButtonsFollowTheDroppedRow)
{
    COVWDragListBox list;
    QPushButton up;
    QPushButton down;
    // The move buttons are attached before the items are added. After each drop, only the buttons
    // whose move is possible from that row are enabled.
    list.SetMoveButtons(&up, &down);
    list.addItems({QStringLiteral("Country"), QStringLiteral("Type"), QStringLiteral("Grade")});
    const struct
    {
        int row;
        bool up;
        bool down;
    } cases[] = {{0, false, true}, {2, true, false}, {1, true, true}};
    for (const auto& c : cases) {
        list.OnRowDropped(c.row);
        EXPECT_EQ(list.currentRow(), c.row);
        EXPECT_TRUE(list.item(c.row)->isSelected());
        EXPECT_EQ(up.isEnabled(), c.up) << c.row;
        EXPECT_EQ(down.isEnabled(), c.down) << c.row;
    }
}

TEST(DragLists, TextDragsNameTheListAndTextDropsChangeNothing)
{
    CTextList source;
    source.addItems({QStringLiteral("b"), QStringLiteral("a")});
    // CTextList keeps its items sorted, so "a", added second, is at row 0.
    EXPECT_EQ(source.item(0)->text(), QStringLiteral("a"));
    std::unique_ptr<QMimeData> data(source.model()->mimeData({source.model()->index(0, 0)}));
    ASSERT_TRUE(data);
    // Dragging row 0 yields the source list's DragText rather than the item's own text.
    EXPECT_EQ(data->text(), source.DragText());

    // With Ctrl held a text drag is a copy; otherwise it is a move. Image data with no text is
    // ignored, and dropping it answers false.
    EXPECT_EQ(CTextOleDropTarget::OnDragOver(data.get(), Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(CTextOleDropTarget::OnDragOver(data.get(), Qt::NoModifier), Qt::MoveAction);
    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_EQ(CTextOleDropTarget::OnDragOver(&image, Qt::NoModifier), Qt::IgnoreAction);
    EXPECT_FALSE(CTextOleDropTarget::OnDrop(&image));

    COVWDragListBox target;
    target.addItems({QStringLiteral("x"), QStringLiteral("y")});
    // Without this registration, the drag list box would not take text drags.
    target.RegisterDropTarget();
    // A drop reaches only the widget that took the drag's entry.
    QDragEnterEvent enter(QPoint(1, 1), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(1, 1), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &drop);
    // The drop is accepted, yet the list still holds x then y, unchanged.
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(target.count(), 2);
    EXPECT_EQ(target.item(0)->text(), QStringLiteral("x"));
}

// The lists' drag handlers, called directly: a drag move sent through the
// application needs a drag in progress.
template <class List> class DragTarget : public List
{
public:
    using List::dragEnterEvent;
    using List::dragMoveEvent;
};

TEST(DragLists, OutsideDragsAreAnsweredAlikeOnEntryAndMove)
{
    QMimeData text;
    text.setText(QStringLiteral("Ivory Coast"));
    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    const struct
    {
        const char* label;
        // Answers for a text list are checked as well as for a drag list box.
        bool textList; // a CTextList rather than a drag list box
        // For a drag list box, whether RegisterDropTarget is called; the text-list cases do not
        // use it.
        bool takesText;
        QMimeData* data;
        Qt::KeyboardModifiers modifiers;
        bool accepted;
        Qt::DropAction action;
    } cases[] = {
        {"text", false, true, &text, Qt::NoModifier, true, Qt::MoveAction},
        {"text, Ctrl held", false, true, &text, Qt::ControlModifier, true, Qt::CopyAction},
        {"a picture", false, true, &image, Qt::NoModifier, false, Qt::IgnoreAction},
        {"text on a list without text drops", false, false, &text, Qt::NoModifier, false, Qt::IgnoreAction},
        {"text on a text list", true, true, &text, Qt::NoModifier, true, Qt::MoveAction},
        {"text on a text list, Ctrl held", true, true, &text, Qt::ControlModifier, true, Qt::CopyAction},
        {"a picture on a text list", true, true, &image, Qt::NoModifier, false, Qt::IgnoreAction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QDragEnterEvent enter(QPoint(1, 1), Qt::MoveAction | Qt::CopyAction, c.data, Qt::LeftButton,
                              c.modifiers);
        QDragMoveEvent move(QPoint(1, 1), Qt::MoveAction | Qt::CopyAction, c.data, Qt::LeftButton,
                            c.modifiers);
        // Both start the opposite of the answer expected.
        for (QDragMoveEvent* event : {static_cast<QDragMoveEvent*>(&enter), &move})
            event->setAccepted(!c.accepted);
        if (c.textList) {
            // DragTarget makes the protected handlers public so they can be called without a drag
            // in progress.
            DragTarget<CTextList> list;
            list.dragEnterEvent(&enter);
            list.dragMoveEvent(&move);
        } else {
            DragTarget<COVWDragListBox> list;
            if (c.takesText)
                list.RegisterDropTarget();
            list.dragEnterEvent(&enter);
            list.dragMoveEvent(&move);
        }
        const QDragMoveEvent* answered[] = {&enter, &move};
        for (const QDragMoveEvent* event : answered) {
            EXPECT_EQ(event->isAccepted(), c.accepted) << int(event->type());
            // The drop action is checked only on accepted events.
            if (c.accepted) {
                EXPECT_EQ(event->dropAction(), c.action) << int(event->type());
            }
        }
    }
}

} // namespace
