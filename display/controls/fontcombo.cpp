#include "display/controls/fontcombo.h"

#include <QFont>
#include <QFontDatabase>

namespace {

constexpr int kRowPointSize = 9;

} // namespace

CFontCombo::CFontCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

QStringList CFontCombo::PrintableFamilies()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isScalable(family))
            continue;
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            continue;
        families.append(family);
    }
    return families;
}

void CFontCombo::FillFontList()
{
    clear();
    for (const QString& family : PrintableFamilies()) {
        QFont face(family, kRowPointSize);
        addItem(family, face);
        setItemData(count() - 1, face, Qt::FontRole);
    }
    m_bFilled = true;
}
