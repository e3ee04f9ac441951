/*
 * Builds a framed, fixed-height bar: a 16-pixel image label that is hidden until an icon is set,
 * and a plain-text label that takes the rest of the width. The setters write straight into those
 * two labels.
 */
#include "app/captionbar.h"

#include <QHBoxLayout>
#include <QLabel>

CCaptionBar::CCaptionBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CaptionBar"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_pImage = new QLabel(this);
    m_pImage->setFixedSize(kIconSize, kIconSize);
    m_pImage->hide();
    m_pText = new QLabel(this);
    m_pText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text, so markup in a folder name is shown as typed and not rendered.
    m_pText->setTextFormat(Qt::PlainText);
    layout->addWidget(m_pImage);
    layout->addWidget(m_pText, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CCaptionBar::SetText(const QString& text)
{
    m_pText->setText(text);
    update();
}

QString CCaptionBar::GetText() const
{
    return m_pText->text();
}

void CCaptionBar::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    if (icon.isNull()) {
        m_pImage->clear();
        m_pImage->hide();
    } else {
        // Drawn at kIconSize, so the pixmap fits the fixed-size label.
        m_pImage->setPixmap(icon.pixmap(kIconSize, kIconSize));
        m_pImage->show();
    }
}

void CCaptionBar::SetImageToolTip(const QString& title, const QString& text)
{
    // Both parts are escaped, so only the bold tag and line break act as markup.
    m_pImage->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
}

QString CCaptionBar::GetImageToolTip() const
{
    return m_pImage->toolTip();
}
