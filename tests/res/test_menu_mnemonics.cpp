// Within one menu no two entries share a mnemonic: a shared letter only
// moves between the entries and runs neither.
#include "res/menus.h"

#include <QMap>
#include <QString>
#include <gtest/gtest.h>

namespace {

// The letter after the "&" of an entry's text (not "&&"), lower case; a null
// character when the entry has none.
QChar Mnemonic(const char* text)
{
    const QString label = QString::fromUtf8(text).section(QLatin1Char('\t'), 0, 0);
    for (qsizetype i = 0; i + 1 < label.size(); ++i) {
        if (label.at(i) != QLatin1Char('&'))
            continue;
        if (label.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return label.at(i + 1).toLower();
    }
    return QChar();
}

TEST(MenuMnemonics, ReadTheLetterAfterTheAmpersand)
{
    EXPECT_EQ(Mnemonic("Remo&ve Duplicate Records"), QLatin1Char('v'));
    EXPECT_EQ(Mnemonic("S&how Totals...\tCtrl+T"), QLatin1Char('h'));
    EXPECT_EQ(Mnemonic("Black && &White"), QLatin1Char('w'));
    EXPECT_TRUE(Mnemonic("Find...").isNull());
}

TEST(MenuMnemonics, NoTwoEntriesOfAMenuShareOne)
{
    QMap<QString, QMap<QChar, QString>> seen;
    int withMnemonic = 0;
    for (const menus::MenuEntry& entry : menus::MainMenu()) {
        if (entry.id == 0 || !entry.text)
            continue;
        const QChar letter = Mnemonic(entry.text);
        if (letter.isNull())
            continue;
        ++withMnemonic;
        QMap<QChar, QString>& letters = seen[QString::fromUtf8(entry.menu)];
        const QString text = QString::fromUtf8(entry.text);
        EXPECT_FALSE(letters.contains(letter)) << entry.menu << ": \"" << letters.value(letter).toStdString()
                                               << "\" and \"" << text.toStdString() << "\"";
        letters.insert(letter, text);
    }
    // The Tools menu is among those read.
    EXPECT_TRUE(seen.value(QStringLiteral("&Tools")).contains(QLatin1Char('r')));
    EXPECT_GT(withMnemonic, 30);
}

} // namespace
