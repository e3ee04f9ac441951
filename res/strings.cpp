/*
 * Keeps every user-visible text in one constant table sorted by ascending id, and answers the text
 * for an id by binary search over it. Both LoadString forms read that table, and AfxFormatString1
 * and AfxFormatString2 load a text and then pass it to AfxFormatStrings, which fills %1..%9 with
 * the given arguments. AfxFormatStrings and ItemCountText work on any string and do not touch the
 * table. The lookup only finds every entry while the table keeps its ascending id order. The
 * str::Id names from res/stringids.h are what callers pass as the int id.
 */
#include "res/strings.h"

#include <algorithm>

namespace {

// One line per id, in ascending id order. Texts are the program's own, to the
// letter; "\n" is a line break inside a message.
constexpr StringTableEntry kStrings[] = {
    {2, "Add an Attachment"},
    {3, "Bar Code"},
    {4, "Attachment Properties"},
    {7, "Serial Number 1"},
    {8, "Serial Number 2"},
    {9, "Signature 1"},
    {10, "Signature 2"},
    {12, "This operation will backup your current Marrowdale data..then replace it using the backup file you "
         "have chosed.  Are you sure you with to proceed?"},
    {13, "ID"},
    {14, "Uploading Backup File..."},
    {15, "# Owned"},
    {18, "Status"},
    {19, "Outlook Bar"},
    {20, "Caption Bar"},
    {21, "Important"},
    {22, "Here is an informational message for the user."},
    {104, "Create New Value Table"},
    {105, "Downloading Backup File"},
    {106, "The HEADERS.TND file is corrupt, please delete this file and run Marrowdale again. This file "
          "contains user define column information.  Deleting the file will return the column settings to "
          "the program defaults. "},
    {114, "You are about to delete EVERY record belonging to this \nCountry.If you click Yes, you won't be "
          "able to undo this \nDelete operation.  Are you sure you want to delete\nthese records?"},
    {122, "Add Note(s)"},
    {123, "Compact the Marrowdale Database"},
    {124, "About Marrowdale"},
    {127, " %1"},
    {128, "Search For Text"},
    {130, "Note Properties"},
    {132, "Marrowdale Setup"},
    {133, "Page %u of %u"},
    {134, "Create a New Collection"},
    {135, "Collection Properties"},
    {136, "Are you sure you want to delete '%1'?"},
    {137, "Showing Collection"},
    {138, "Showing Country"},
    {139, "Showing Denomination"},
    {140, "Showing Type (Appended to Type-specific columns)"},
    {141, "Close"},
    {149, "Types and Varieties Manager"},
    {151, "A Collection with this name already exists."},
    {152, "You are about to delete EVERY record belonging to this\n Denomination.If you click Yes, you won't "
          "be able to undo this \nDelete operation.  Are you sure you want to delete these \nrecords?"},
    {153, "You are about to delete EVERY record belonging to this\nType.If you click Yes, you won't be able "
          "to \nundo this Delete operation.  Are you sure you want to delete \nthese records?\n"},
    {154, "Type Properties"},
    {167, "Dealer Properties"},
    {171, "Marrowdale Import"},
    {172, "Importing Table '%1'"},
    {174, "Add Dealer"},
    {175, "Customer Properties"},
    {176, "Add Customer"},
    {179, "Add Set"},
    {180, "Set Properties"},
    {182, "Add Location"},
    {183, "Location Properties"},
    {184, "Grading Service Properties"},
    {185, "Grading Service Properties"},
    {187, "Finding"},
    {188, "Items Found: %1"},
    {425, "Record %1 of %2"},
    // Status-bar panes: the update handlers fill them.
    {501, " "},
    {503, " "},
    {504, " "},
    // Column titles.
    {700, "Country"},
    {701, "Denomination"},
    {702, "Type"},
    {703, "Series"},
    {704, "Govt. Signatures"},
    {705, "Grade"},
    {706, "Number Printed"},
    {707, "Current Value"},
    {708, "Date Purchased"},
    {709, "Amount Paid"},
    {710, "Profit"},
    {711, "Want"},
    {712, "Date Sold"},
    {713, "Sold To"},
    {714, "Sold For"},
    {715, "Dealer"},
    {716, "Grading Service"},
    {717, "Location"},
    {718, "Quantity"},
    {719, "Variety"},
    {720, "Pick Num."},
    {721, "Serial Numbers"},
    {722, "Comments"},
    {723, "FR#"},
    {724, "KL#"},
    {725, "Ch. No."},
    {726, "Seal"},
    {727, "Color"},
    {728, "Imprint"},
    {729, "Face Design"},
    {730, "Back Design"},
    {731, "Defects"},
    {732, "Date Issued"},
    {733, "Bank Signatures"},
    {734, "Bank"},
    {735, "City"},
    {736, "Rarity"},
    {737, "Printer"},
    {738, "State"},
    {739, "Collectible Type"},
    {740, "Signatures"},
    {741, "Variety Denom."},
    {742, "Street Address"},
    {743, "City"},
    {744, "Zip/Postal Code"},
    {745, "Province"},
    {746, "Web Site"},
    {747, "EMail Address"},
    {748, "EMail Address 2"},
    {749, "Contact Name"},
    {750, "Contact Title"},
    {751, "Phone"},
    {752, "Fax"},
    {753, "Country"},
    {754, "Name"},
    {755, "Other Cat.#"},
    {756, "Variety Type"},
    {757, "National City"},
    {758, "National Bank"},
    {759, "Set"},
    {760, "Set2"},
    {761, "Set3"},
    {762, "User Field 1"},
    {763, "User Field 2"},
    {764, "National State"},
    {765, "Graphic File"},
    {768, "My Cat#:"},
    {769, "Cannot find the the Marrowdale database file: \n\n%1 \n\nIf the location of the database file is "
          "incorrect, click the 'Yes' button to run Marrowdale in local mode,\nthen change the location of "
          "the data file in the Preferences dialog.  Continue?"},
    {770, "Note:  You have selected %1 note records.  All these records will be updated with the information "
          "you specify in this dialog."},
    {772, "#%d/%d/%d#"},
    {774, "Date"},
    {775, "Description"},
    {776, "Cost"},
    {777, "Type"},
    {778, "Path"},
    {781, "%1 Selected Items from: %2"},
    // Default grade mask: one character per grade, in grade order.
    {831, "00111110100"},
    // The grade scale, in order.
    {850, "POOR"},
    {851, "FAIR"},
    {852, "G"},
    {853, "VG"},
    {854, "F"},
    {855, "VF"},
    {856, "EF"},
    {857, "AU"},
    {858, "UNC"},
    {859, "CH CU"},
    {860, "GEM CU"},
    {878, "Attaching Images..."},
    {881, "Adding Attachments..."},
    {882, "Record %1 of %2"},
    {883, "Item Properties"},
    {888, "Apply Values Status"},
    {892, "Copying record %1 of %2"},
    {893, "Moving record %1 of %2"},
    {5027, "Showing Grading Services"},
    {5028, "Showing Customers"},
    {5029, "Add Notebook Item"},
    {5031, "Repairing the Marrowdale Database"},
    {57608, "Notes"},
    {57682, "Shortcuts"},
};

} // namespace

// The span views the static array, so it stays valid for the whole run, and its entries come in
// ascending id order.
std::span<const StringTableEntry> StringTableEntries()
{
    return kStrings;
}

// The lookup is a binary search, so it depends on kStrings being sorted by id. On a miss the text
// is cleared rather than left as it was, so a QString reused across calls never keeps an earlier
// string. For example, id 500 lands on the entry for 501, the ids differ, and the call returns
// false with empty text.
bool LoadString(QString& text, int id)
{
    const auto table = StringTableEntries();
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const StringTableEntry& e, int key) { return e.id < key; });
    // it == end covers an id above the last one, 57682. The id check covers an id that falls in a
    // gap, such as 5, where lower_bound stops at the next larger entry.
    if (it == table.end() || it->id != id) {
        text.clear();
        return false;
    }
    text = QString::fromUtf8(it->text);
    return true;
}

// A missing id and a text that is really empty both come back as an empty string here. Use the
// bool form when the two must be told apart.
QString LoadString(int id)
{
    QString text;
    LoadString(text, id);
    return text;
}

// Replaces %1..%9 with args[0]..args[8]. Only one digit is read, so "%10" becomes the first
// argument followed by "0". "%0", "%%", a '%' at the very end, a placeholder with no matching
// argument, and printf-style "%u" or "%d" are all copied unchanged. For example, "Record %1 of %2"
// with {"3","10"} gives "Record 3 of 10".
QString AfxFormatStrings(const QString& format, const QStringList& args)
{
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // The i + 1 bound keeps a '%' in the last place from reading past the end of the format.
        if (c == u'%' && i + 1 < format.size()) {
            const QChar d = format.at(i + 1);
            if (d >= u'1' && d <= u'9') {
                // The digit becomes an index from zero: '1' gives 0 and '9' gives 8.
                const qsizetype index = d.unicode() - u'1';
                // With one argument, "%2" fails this test and is copied as written.
                if (index < args.size()) {
                    out += args.at(index);
                    // This skips the digit, and the loop's own ++i then moves past it. Text taken
                    // from an argument is never scanned again, so an argument holding "%2" stays
                    // literal.
                    ++i;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

void AfxFormatString1(QString& result, int id, const QString& arg1)
{
    QString format;
    // A missing id gives an empty result that does not even contain the argument. For example, id
    // 172 with "Notes" gives "Importing Table 'Notes'".
    result = LoadString(format, id) ? AfxFormatStrings(format, {arg1}) : QString();
}

void AfxFormatString2(QString& result, int id, const QString& arg1, const QString& arg2)
{
    QString format;
    // For example, id 781 with "4" and "Types" gives "4 Selected Items from: Types".
    result = LoadString(format, id) ? AfxFormatStrings(format, {arg1, arg2}) : QString();
}

// Only a count of exactly 1 takes the singular. Every other count, including 0 and negative
// numbers, takes "Items", so 0 gives "0 Items". The words are built here and not read from the
// string table.
QString ItemCountText(qint64 count)
{
    return count == 1 ? QStringLiteral("1 Item") : QStringLiteral("%1 Items").arg(count);
}
