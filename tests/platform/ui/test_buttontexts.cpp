// Standard buttons without an underlined letter, also on a desktop whose
// theme gives them one; a text the dialog sets afterwards keeps its letter,
// and a shown ampersand stays one.
#include "platform/ui/buttontexts.h"
#include "tests/support/letteredbuttons.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Runs each test with a flag: when it is true, SetUp installs m_lettered for the whole test, so
// that standard buttons come up with an underlined letter, as a themed desktop gives them.
class ButtonTexts : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam()) {
            // Installed before the box below is made, so the box takes its standard texts from
            // this translator; the ASSERT stops the test if installing fails.
            ASSERT_TRUE(QCoreApplication::installTranslator(&m_lettered));
        }
    }
    // Also runs for the false case, where nothing was installed; removing it then just returns
    // false.
    void TearDown() override { QCoreApplication::removeTranslator(&m_lettered); }
    testsupport::LetteredStandardButtons m_lettered;
};

TEST_P(ButtonTexts, StandardButtonsReadWithoutALetter)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                         QDialogButtonBox::Close | QDialogButtonBox::Save | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    if (GetParam()) {
        // Proves the lettered case really starts from "&OK", so the plain texts below cannot pass
        // without stripping anything.
        ASSERT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("&OK"));
    }
    // A button the dialog adds itself, not a standard one; its "&Lookup" must come through the
    // call below unchanged.
    QPushButton* own = box.addButton(QStringLiteral("&Lookup"), QDialogButtonBox::AcceptRole);
    // "&&" shows a single ampersand; the table expects this text exactly as set, so the call must
    // neither strip it nor put back "Apply".
    box.button(QDialogButtonBox::Apply)->setText(QStringLiteral("Save && Go"));
    UsePlainStandardButtonTexts(box);
    const struct
    {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } kCases[] = {
        {QDialogButtonBox::Ok, "OK"},
        {QDialogButtonBox::Cancel, "Cancel"},
        {QDialogButtonBox::Close, "Close"},
        {QDialogButtonBox::Save, "Save"},
        {QDialogButtonBox::Yes, "Yes"},
        {QDialogButtonBox::No, "No"},
        {QDialogButtonBox::Apply, "Save && Go"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(box.button(c.button)->text(), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(own->text(), QStringLiteral("&Lookup"));
    // A text set after UsePlainStandardButtonTexts keeps its letter.
    box.button(QDialogButtonBox::Ok)->setText(QStringLiteral("E&xport"));
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("E&xport"));
}

// Names the two runs PlainButtons (flag false) and LetteredButtons (flag true).
INSTANTIATE_TEST_SUITE_P(Desktops, ButtonTexts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("LetteredButtons") : std::string("PlainButtons");
                         });

} // namespace
