// The bar above the list that names the listed folder, with the folder's icon
// on the left.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QString>

class QLabel;

class CCaptionBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 16;

    explicit CCaptionBar(QWidget* parent = nullptr);

    // Text, left-aligned; a null icon shows no image.
    void SetText(const QString& text);
    QString GetText() const;
    void SetIcon(const QIcon& icon);
    // The tooltip of the image: a bold title and a text.
    void SetImageToolTip(const QString& title, const QString& text);
    QString GetImageToolTip() const;

private:
    QLabel* m_pImage = nullptr;
    QLabel* m_pText = nullptr;
    QIcon m_icon;
};
