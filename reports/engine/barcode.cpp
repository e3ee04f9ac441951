/*
 * Turns a text into a run of bar and space widths, in modules, for Code 39 or Code 128, using
 * fixed pattern tables. Code 39 puts the star pattern before and after the characters. Each
 * character is nine elements, narrow 1 and wide 3, followed by a narrow gap. Code 128 uses code
 * set C for an even run of at least four digits and code set B otherwise, then adds the modulo-103
 * check value and the stop pattern.
 */
#include "reports/engine/barcode.h"

namespace rpt {

namespace {

// A character's position in this string is its index into kCode39Patterns, so the two lists must
// stay in the same order.
const char* const kCode39Alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Nine elements per character, bar first; a set bit is a wide element.
const int kCode39Patterns[] = {0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064, 0x109,
                               0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C, 0x103, 0x043,
                               0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, 0x181, 0x0C1, 0x1C0,
                               0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A};
const int kCode39Star = 0x094;

const char* const kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;

// Reads the nine bits from bit 8 down, so the highest bit is the first bar; each call adds ten
// widths.
void AppendCode39(QList<int>& out, int pattern)
{
    for (int i = 8; i >= 0; --i)
        out.append((pattern >> i) & 1 ? 3 : 1);
    out.append(1); // gap between characters
}

QList<int> Code39(const QString& text)
{
    if (text.size() > kMaxCode39Length)
        return {};
    QList<int> out;
    AppendCode39(out, kCode39Star);
    for (const QChar c : text.toUpper()) {
        // strchr also finds the string's terminating null, so a null character would match here;
        // the check below rejects it instead of using it as a pattern index.
        const char* p = c.unicode() < 128 ? strchr(kCode39Alphabet, c.toLatin1()) : nullptr;
        if (!p || c.unicode() == 0)
            return {};
        AppendCode39(out, kCode39Patterns[p - kCode39Alphabet]);
    }
    AppendCode39(out, kCode39Star);
    // Drops the final gap so the symbol ends on a bar: "A" gives 10 + 10 + 9 = 29 widths.
    out.removeLast();
    return out;
}

QList<int> Code128(const QString& text)
{
    if (text.size() > kMaxCode128Length)
        return {};
    QList<int> values;
    // Code set C packs two digits into each value, so it is used only for an even count of at
    // least four digits: "1234" goes to C, while "123" and "12" go to B.
    bool digits = text.size() >= 4 && text.size() % 2 == 0;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126)
            return {};
        digits = digits && c.isDigit();
    }
    if (digits) {
        values.append(kStartC);
        for (qsizetype i = 0; i < text.size(); i += 2)
            values.append(text.mid(i, 2).toInt());
    } else {
        values.append(kStartB);
        // A set B value is the character code minus 32, so a space is 0.
        for (const QChar c : text)
            values.append(c.unicode() - 32);
    }
    // Reduced as it goes: the weighted sum stays small whatever the length.
    int check = values[0] % 103;
    // For "1234" the values are 105, 12, 34. The check starts at 105 % 103 = 2, then (2 + 1·12) %
    // 103 = 14, then (14 + 2·34) % 103 = 82, and 82 and the stop are appended.
    for (qsizetype i = 1; i < values.size(); ++i)
        check = static_cast<int>((check + (i % 103) * values[i]) % 103);
    values.append(check);
    values.append(kStop);
    QList<int> out;
    // Every value is in 0..106 here, so it indexes kCode128 directly; each digit of the pattern
    // becomes one width.
    for (int v : values) {
        for (const char* p = kCode128[v]; *p; ++p)
            out.append(*p - '0');
    }
    return out;
}

} // namespace

// Null for any value outside 0..kStop.
const char* Code128Pattern(int value)
{
    return value >= 0 && value <= kStop ? kCode128[value] : nullptr;
}

QList<int> EncodeBarcode(const QString& text, Symbology symbology)
{
    // Empty text gives no symbol in either symbology; any symbology other than Code39 is encoded
    // as Code 128.
    if (text.isEmpty())
        return {};
    return symbology == Symbology::Code39 ? Code39(text) : Code128(text);
}

} // namespace rpt
