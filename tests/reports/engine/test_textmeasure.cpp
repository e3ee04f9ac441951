// The height of a wrapped text: as many of the font's lines as the text
// takes at its width, whether it is laid out or surely fits one line.
#include "reports/engine/compiledproject.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>

using namespace rpt;

namespace {

constexpr double kDpi = 1200.0; // the engine's reference for measuring

QImage Reference()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    return image;
}

qint32 Units(double px)
{
    return static_cast<qint32>(std::ceil(px * 25400.0 / kDpi));
}

struct MeasureCase
{
    const char* name;
    const char* text; // UTF-8
    double pointSize;
    bool bold;
    // The width in 1/1000 mm; 0: the text's own advance times widthFactor.
    qint32 width;
    double widthFactor;
    int lines; // 0: none laid out, the font's height
};

class TextMeasure : public ::testing::TestWithParam<MeasureCase>
{
};

TEST_P(TextMeasure, AWrappedTextIsAsHighAsItsLines)
{
    const MeasureCase& c = GetParam();
    FontSpec spec;
    spec.pointSize = c.pointSize;
    spec.bold = c.bold;
    const QString text = QString::fromUtf8(c.text);
    QImage reference = Reference();
    const QFontMetricsF fm(measure::MakeFont(spec), &reference);
    const qint32 width =
        c.width > 0 ? c.width
                    : static_cast<qint32>(fm.horizontalAdvance(text) * c.widthFactor * 25400.0 / kDpi);
    // A line of the font is its ascent and descent rounded up to a whole
    // pixel; lines stand apart by its leading.
    const double line = std::ceil(fm.ascent() + fm.descent());
    const qint32 expected =
        c.lines == 0
            ? Units(fm.height())
            : qMax(Units(fm.height()), Units(c.lines * line + (c.lines - 1) * qMax(0.0, fm.leading())));
    EXPECT_EQ(measure::TextHeight(spec, width, text, true), expected) << "width " << width;
    // Asked again, the answer holds.
    EXPECT_EQ(measure::TextHeight(spec, width, text, true), expected);
    // Not wrapped, any text is one line of the font's height.
    EXPECT_EQ(measure::TextHeight(spec, width, text, false), Units(fm.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextMeasure,
    ::testing::Values(MeasureCase{"Empty", "", 9, false, 37000, 0, 0},
                      MeasureCase{"ASpace", " ", 9, false, 37000, 0, 1},
                      MeasureCase{"AShortWord", "Canada", 9, false, 25000, 0, 1},
                      MeasureCase{"LatinOneLetters", "Curaçao Ünïon ß ÿ", 10, true, 60000, 0, 1},
                      MeasureCase{"TwoLinesOfWords", "$10 Federal Reserve Note", 9, false, 37000, 0, 2},
                      MeasureCase{"ThreeLinesOfWords",
                                  "Silver Certificate, Series of the Bureau, star replacement", 9, false,
                                  37000, 0, 3},
                      MeasureCase{"AWordBrokenInside", "AB1234567890123456789012345C", 9, false, 29000, 0, 2},
                      // Just narrower than its words: the last one goes down.
                      MeasureCase{"SlightlyTooWide", "Federal Reserve Bank Note", 9, false, 0, 0.93, 2},
                      // Just wider than its words: one line, though near the width.
                      MeasureCase{"NearlyFull", "Federal Reserve Bank Note", 9, false, 0, 1.05, 1},
                      MeasureCase{"GreekLetters", "Ωμέγα", 13, true, 60000, 0, 1},
                      MeasureCase{"GreekTooWide", "Ωμέγα Ωμέγα Ωμέγα", 13, true, 0, 0.6, 3}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.name); });

} // namespace
