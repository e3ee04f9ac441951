// The About box: a two-page sheet with the program's name, version and
// logo and three links to the maker (support and comments by mail, the web
// site), and the credits, which scroll upwards without end while their page
// is shown.
#pragma once

#include "platform/ui/propertysheet.h"

#include <QPixmap>
#include <QStringList>
#include <QTimer>

class CHyperLink;

class CAboutMainPage : public COVPropertyPage
{
    Q_OBJECT
public:
    explicit CAboutMainPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // The links in the order 1000 (support), 1001 (comments), 1002 (web site).
    CHyperLink* GetLink(int index) const;
    // The program's logo, drawn at its size (165 x 203).
    static QPixmap Logo();

private:
    QList<CHyperLink*> m_links;
};

// The area the credits scroll through, one pixel per tick of a 40 ms timer
// while the page is active; the lines come from a fixed table and loop.
class CAboutCreditsPage : public COVPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 40;
    // Style codes: the last character of a table line.
    static constexpr char kTitle = '\n';
    static constexpr char kGroup = '\r';
    static constexpr char kGroupTitle = '\t';
    static constexpr char kNormal = '\f';

    explicit CAboutCreditsPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    bool OnKillActive() override;

    // One step of the scroll, as the timer makes it.
    void Tick();

    static const QStringList& Table();
    // The font and colour of a line's style code; the line height is the
    // font's pixel height.
    static QFont StyleFont(QChar code);
    static QColor StyleColour(QChar code);

    int GetNextLineIndex() const { return m_nNextLine; }
    QString GetCurrentLine() const { return m_strLine; }
    int GetScrolledPixels() const { return m_nScrolled; }
    const QTimer& GetTimer() const { return m_timer; }
    // What the scroll area shows now.
    QImage GetScrollImage() const { return m_buffer.toImage(); }

private:
    // Draws the step into the buffer: black on the first paint, then the
    // current line's part that has scrolled in.
    void PaintStep();

    QWidget* m_pArea = nullptr;
    QPixmap m_buffer;
    QTimer m_timer;
    QString m_strLine;
    int m_nNextLine = 0;
    int m_nPixelCounter = 1;
    int m_nLineHeight = 15;
    int m_nScrolled = 0;
    bool m_bFirstPaint = true;
    bool m_bNewLine = false;
};

class CAboutSheet : public COVPropertySheet
{
    Q_OBJECT
public:
    CAboutSheet(int captionId, QWidget* parent, int firstPage);

    CAboutMainPage* GetMainPage() const { return m_pMain; }
    CAboutCreditsPage* GetCreditsPage() const { return m_pCredits; }

private:
    CAboutMainPage* m_pMain;
    CAboutCreditsPage* m_pCredits;
};
