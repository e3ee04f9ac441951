// A text that looks and acts like a web link (the About box, the contact
// dialogs): a click opens its address with the desktop's browser or mail
// program through weblinks::OpenUrl, after which it shows as visited.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

class CHyperLink : public QLabel
{
    Q_OBJECT
public:
    // GotoURL's results: above kOpened is success; the others are the
    // reasons the error message names.
    static constexpr int kOpened = 33;
    static constexpr int kNoAssociation = 31;

    explicit CHyperLink(QWidget* parent = nullptr);
    CHyperLink(const QString& text, const QString& url, QWidget* parent = nullptr);

    // An empty address takes the text; an empty text takes the address.
    void SetURL(const QString& url);
    QString GetURL() const { return m_strURL; }
    void SetColours(const QColor& link, const QColor& visited);
    QColor GetLinkColour() const { return m_crLinkColour; }
    void SetUnderline(bool bUnderline);
    void SetVisited(bool bVisited);
    bool GetVisited() const { return m_bVisited; }
    void SetLinkCursor(const QCursor& cursor);

    // Opens an address: an https or mailto address, or a bare host name
    // (taken as https). Returns kOpened, or the reason it failed.
    static int GotoURL(const QString& url);
    // "Unable to open hyperlink:\n\n" and the text of a failure result.
    static QString ErrorMessage(int result);

signals:
    void linkOpened(const QString& url);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Activate();
    void ApplyLook();

    QColor m_crLinkColour{0, 0, 238};
    QColor m_crVisitedColour{85, 26, 139};
    bool m_bVisited = false;
    bool m_bUnderline = true;
    QString m_strURL;
};
