// A drop-down list of the installed font families a page can print with:
// scalable ones only, and no symbol fonts, each shown in its own face at 9
// points (the list-printing set-up's header and font page).
#pragma once

#include <QComboBox>
#include <QStringList>

class CFontCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CFontCombo(QWidget* parent = nullptr);

    // Empties the list and adds every family that qualifies, in the font
    // database's order; each row carries its font as item data.
    void FillFontList();
    bool IsFilled() const { return m_bFilled; }
    // The families FillFontList offers.
    static QStringList PrintableFamilies();

private:
    bool m_bFilled = false;
};
