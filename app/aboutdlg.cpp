/*
 * Builds the two pages of the About sheet: a main page with a painted logo, the name, version,
 * notice and three links, and a credits page that scrolls a fixed table of styled lines upward.
 * The credits page owns an off-screen pixmap. A 40 ms timer calls Tick, which scrolls that pixmap
 * up one pixel and has PaintStep draw the newly freed bottom row, while CCreditsArea only copies
 * the pixmap to the screen. OnSetActive rebuilds the pixmap and starts the timer, and OnKillActive
 * stops it, so the scroll runs only while its page is shown.
 */
#include "app/aboutdlg.h"

#include "display/controls/hyperlink.h"
#include "display/weblinks.h"
#include "res/strings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Both sizes are fixed: the logo label and the credits area take them through setFixedSize, and
// the logo pixmap is drawn at exactly kLogoSize.
constexpr QSize kLogoSize(165, 203);
constexpr QSize kCreditsSize(360, 230);

// The area of the credits: it shows the page's buffer.
class CCreditsArea : public QWidget
{
public:
    // Holds a reference to the page's buffer, not a copy, so the pixmap that OnSetActive assigns
    // later is the one painted here; the area is the page's child and is destroyed with it.
    CCreditsArea(const QPixmap& buffer, QWidget* parent) : QWidget(parent), m_buffer(buffer)
    {
        setFixedSize(kCreditsSize);
        // Every pixel is painted, by the fill or by a buffer of the area's own size, so Qt is told
        // it need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Until the page is first activated the buffer is a null pixmap, so the area shows black.
        if (m_buffer.isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawPixmap(0, 0, m_buffer);
    }

private:
    const QPixmap& m_buffer;
};

// Appends the style code as the line's last character; PaintStep reads it back with back() and
// draws the text without it. Example: Line("Testing", kNormal) gives eight characters, the last
// being kNormal.
QString Line(const char* text, char style)
{
    return QString::fromUtf8(text) + QLatin1Char(style);
}

} // namespace

// ------------------------------------------------------------- main page

CAboutMainPage::CAboutMainPage(QWidget* parent) : COVPropertyPage(QStringLiteral("Marrowdale"), parent)
{
    // The page is filled when first shown; the sheet takes its size before.
    setMinimumSize(580, 260);
}

QPixmap CAboutMainPage::Logo()
{
    QPixmap logo(kLogoSize);
    // Starts transparent so the rounded corners show whatever lies behind the label.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // A note standing upright: an engraved frame, a medallion and the name.
    const QRectF note(4.5, 4.5, kLogoSize.width() - 9, kLogoSize.height() - 9);
    // The 4.5 inset with a 3-pixel pen keeps the border's outer edge 3 pixels inside the pixmap,
    // so the stroke is not clipped.
    QLinearGradient paper(note.topLeft(), note.bottomRight());
    paper.setColorAt(0, QColor(222, 235, 214));
    paper.setColorAt(1, QColor(176, 204, 170));
    p.setPen(QPen(QColor(46, 84, 52), 3));
    p.setBrush(paper);
    p.drawRoundedRect(note, 8, 8);
    p.setPen(QPen(QColor(46, 84, 52, 140), 1));
    p.setBrush(Qt::NoBrush);
    // Three thin inner frames, inset 10, 13 and 16 pixels, each with a smaller corner radius than
    // the outer border.
    for (int inset = 10; inset <= 16; inset += 3)
        p.drawRoundedRect(note.adjusted(inset, inset, -inset, -inset), 5, 5);
    const QPointF centre(note.center().x(), note.top() + 72);
    QRadialGradient medal(centre, 40);
    medal.setColorAt(0, QColor(250, 245, 225));
    medal.setColorAt(1, QColor(198, 170, 96));
    p.setPen(QPen(QColor(120, 90, 30), 2));
    p.setBrush(medal);
    p.drawEllipse(centre, 40, 40);
    // 24 rays spaced 15 degrees apart cover the whole circle, each running from radius 30 to 38
    // inside the medallion's radius of 40. save and restore undo each translate and rotate, so
    // every angle is measured from zero and not added to the previous one.
    for (int ray = 0; ray < 24; ++ray) {
        p.save();
        p.translate(centre);
        p.rotate(ray * 15.0);
        p.setPen(QPen(QColor(120, 90, 30, 120), 1));
        p.drawLine(QPointF(0, -30), QPointF(0, -38));
        p.restore();
    }
    // The letter is centred in the 80 by 80 square that bounds the medallion.
    QFont big(QStringLiteral("Liberation Serif"));
    big.setPixelSize(46);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(46, 84, 52));
    p.drawText(QRectF(centre.x() - 40, centre.y() - 40, 80, 80), Qt::AlignCenter, QStringLiteral("M"));
    QFont name(QStringLiteral("Liberation Sans"));
    name.setPixelSize(15);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(name);
    // The name row (124 to 146 below the note's top) is followed directly by the tagline row (146
    // to 162), then a rule at 170 inset 30 pixels from each side.
    p.drawText(QRectF(note.left(), note.top() + 124, note.width(), 22), Qt::AlignCenter,
               QStringLiteral("MARROWDALE"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(10);
    p.setFont(small);
    p.drawText(QRectF(note.left(), note.top() + 146, note.width(), 16), Qt::AlignCenter,
               QStringLiteral("paper money inventory"));
    p.setPen(QPen(QColor(46, 84, 52), 1.5));
    p.drawLine(QPointF(note.left() + 30, note.top() + 170), QPointF(note.right() - 30, note.top() + 170));
    return logo;
}

bool CAboutMainPage::OnInitDialog()
{
    // The page's widgets are built here, not in the constructor; the logo goes in column 0 and the
    // text column in column 1.
    auto* grid = new QGridLayout(this);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(kLogoSize);
    logo->setPixmap(Logo());
    auto* title = new QLabel(QStringLiteral("Marrowdale 2024"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // MARROWDALE_VERSION must expand to a string literal for QStringLiteral to accept it.
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(MARROWDALE_VERSION)), this);
    auto* notice = new QLabel(QStringLiteral("Copyright \u00A9 2024 Orvantis Works. All rights reserved.\n\n"
                                             "Marrowdale keeps the inventory of a paper-money collection: "
                                             "its catalogue, values, pictures and reports."),
                              this);
    notice->setWordWrap(true);
    auto* warning = new QLabel(QStringLiteral("Marrowdale is distributed in the hope that it will be useful; "
                                              "back up your collection regularly."),
                               this);
    warning->setWordWrap(true);

    struct LinkEntry
    {
        const char* text;
        weblinks::Site site;
    };
    // The order of this array is the order of m_links, and so of GetLink's indexes 0 to 2.
    const LinkEntry entries[] = {
        {"eMail Tech Support", weblinks::Site::SupportMail},
        {"General Comments", weblinks::Site::CommentsMail},
        {"Visit the Orvantis Works web site", weblinks::Site::ProductPage},
    };
    auto* links = new QVBoxLayout;
    for (const LinkEntry& entry : entries) {
        auto* link = new CHyperLink(QString::fromLatin1(entry.text),
                                    weblinks::SiteAddress(entry.site).toString(), this);
        // Keeps the link's own first colour and sets the second one to red.
        link->SetColours(link->GetLinkColour(), QColor(255, 0, 0));
        link->SetUnderline(true);
        link->SetLinkCursor(Qt::PointingHandCursor);
        links->addWidget(link);
        m_links.append(link);
    }

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(notice);
    text->addSpacing(8);
    text->addLayout(links);
    // The stretch pushes the warning to the bottom of the column when the page is taller than its
    // content.
    text->addStretch(1);
    text->addWidget(warning);
    grid->addWidget(logo, 0, 0, Qt::AlignTop);
    grid->addLayout(text, 0, 1);
    // Column 1 takes all extra width, so the logo keeps its fixed size at the left.
    grid->setColumnStretch(1, 1);
    return true;
}

CHyperLink* CAboutMainPage::GetLink(int index) const
{
    // Any index outside 0 to size-1 gives nullptr.
    return index >= 0 && index < m_links.size() ? m_links[index] : nullptr;
}

// ---------------------------------------------------------- credits page

const QStringList& CAboutCreditsPage::Table()
{
    // Built once, on the first call, and shared after that. Empty entries have no style code and
    // show as blank steps whose height is that of the line before them.
    static const QStringList table = {
        Line("Marrowdale", kTitle),
        QString(),
        QString(),
        Line("Copyright \u00A9 2024", kGroupTitle),
        Line("Orvantis Works", kGroupTitle),
        Line("All rights reserved", kGroupTitle),
        QString(),
        QString(),
        Line("Development", kGroupTitle),
        QString(),
        Line("The Marrowdale team at Orvantis Works", kNormal),
        QString(),
        QString(),
        QString(),
        Line("Contributors", kGroupTitle),
        QString(),
        Line("Catalogue research", kNormal),
        Line("Note photography", kNormal),
        Line("Value tables", kNormal),
        Line("Report designs", kNormal),
        Line("User guide", kNormal),
        Line("Testing", kNormal),
        QString(),
        QString(),
        Line("Dedication", kGroupTitle),
        QString(),
        Line("To every collector of paper money", kNormal),
        QString(),
        QString(),
        Line("Thanks", kGroupTitle),
        QString(),
        Line("To the users who sent us their notes and their ideas", kNormal),
        QString(),
    };
    return table;
}

// Codes other than the three handled here, kNormal among them, get the thin 15-pixel default. The
// pixel size is also the line height that Tick counts.
QFont CAboutCreditsPage::StyleFont(QChar code)
{
    QFont font(QStringLiteral("Arial"));
    font.setItalic(false);
    switch (code.unicode()) {
    case kTitle:
        font.setPixelSize(21);
        font.setWeight(QFont::Bold);
        font.setUnderline(true);
        break;
    case kGroup:
        font.setPixelSize(19);
        font.setWeight(QFont::Bold);
        break;
    case kGroupTitle:
        font.setPixelSize(17);
        font.setWeight(QFont::Bold);
        break;
    default:
        font.setPixelSize(15);
        font.setWeight(QFont::Thin);
        break;
    }
    return font;
}

// As in StyleFont, any unknown code falls to the default, white.
QColor CAboutCreditsPage::StyleColour(QChar code)
{
    switch (code.unicode()) {
    case kTitle:
        return QColor(255, 0, 0);
    case kGroup:
        return QColor(255, 255, 0);
    case kGroupTitle:
        return QColor(0, 255, 255);
    default:
        return QColor(255, 255, 255);
    }
}

CAboutCreditsPage::CAboutCreditsPage(QWidget* parent) : COVPropertyPage(QStringLiteral("Credits"), parent)
{
    auto* layout = new QVBoxLayout(this);
    // The area receives m_buffer by reference while it is still null, and paints black until
    // OnSetActive gives it a pixmap.
    m_pArea = new CCreditsArea(m_buffer, this);
    m_pArea->setObjectName(QStringLiteral("credits"));
    layout->addWidget(m_pArea, 0, Qt::AlignCenter);
    m_timer.setInterval(kTickMs);
    // Each timeout is one step of one pixel.
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

bool CAboutCreditsPage::OnSetActive()
{
    // Each activation starts from the table's first line on a black area;
    // the line shown last stays until the first one comes in.
    m_nLineHeight = 15;
    m_nNextLine = 0;
    m_nPixelCounter = 1;
    m_nScrolled = 0;
    m_bFirstPaint = true;
    m_bNewLine = false;
    // A new pixmap of the area's size with undefined contents; the first-paint flag makes
    // PaintStep fill it black. It must exist before PaintStep, which does nothing on a null
    // buffer.
    m_buffer = QPixmap(m_pArea->size());
    // With m_nScrolled at 0 the kept line's clip is zero rows high, so this call only blackens the
    // area, though it may set the line height again from the kept line's style.
    PaintStep();
    m_timer.start();
    return true;
}

bool CAboutCreditsPage::OnKillActive()
{
    // No steps run while another page is shown; the next activation restarts from the table's
    // first line.
    m_timer.stop();
    return true;
}

void CAboutCreditsPage::Tick()
{
    if (m_nPixelCounter++ % m_nLineHeight == 0) {
        m_nPixelCounter = 1;
        m_strLine = Table().at(m_nNextLine);
        // The index wraps to 0 after the last entry, so the credits loop without end.
        m_nNextLine = (m_nNextLine + 1) % int(Table().size());
        m_nScrolled = 0;
        m_bNewLine = true;
    }
    if (!m_buffer.isNull())
        m_buffer.scroll(0, -1, m_buffer.rect());
    ++m_nScrolled;
    PaintStep();
    // Only schedules a repaint; the area copies the buffer in its own paint event.
    m_pArea->update();
}

void CAboutCreditsPage::PaintStep()
{
    if (m_buffer.isNull())
        return;
    QPainter painter(&m_buffer);
    const QRect area = m_buffer.rect();
    // After the first paint only the bottom row, freed by the scroll, is blackened, because the
    // rest already holds the earlier steps.
    if (m_bFirstPaint) {
        painter.fillRect(area, Qt::black);
        m_bFirstPaint = false;
    } else {
        painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), Qt::black);
    }
    // An empty entry draws nothing and leaves only the black row.
    if (m_strLine.isEmpty())
        return;
    const QChar code = m_strLine.back();
    const QFont font = StyleFont(code);
    m_nLineHeight = font.pixelSize();
    // The part of the line that has come in at the bottom so far.
    const QRect drawing(area.left(), area.bottom() + 1 - m_nScrolled, area.width(), m_nScrolled);
    // Example: in a 230-pixel area with 5 rows scrolled, the text's top is at y 225 and the clip
    // covers rows 225 to 229. The rows above were drawn on earlier steps and scrolled up, so the
    // redraw matches them.
    painter.setClipRect(drawing);
    painter.setFont(font);
    painter.setPen(StyleColour(code));
    // The box starts at the clip's top and is four pixels taller than the line height; chopped(1)
    // drops the style code so it is never drawn.
    painter.drawText(QRect(drawing.left(), drawing.top(), drawing.width(), m_nLineHeight + 4),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_strLine.chopped(1));
    m_bNewLine = false;
}

// ----------------------------------------------------------------- sheet

CAboutSheet::CAboutSheet(int captionId, QWidget* parent, int firstPage)
    : COVPropertySheet(LoadString(captionId), parent, firstPage, false), m_pMain(new CAboutMainPage(this)),
      m_pCredits(new CAboutCreditsPage(this))
{
    // Pages are added main first and credits second, and that order is fixed here.
    SetHelpContext(HelpContext::About);
    AddPage(m_pMain);
    AddPage(m_pCredits);
}
