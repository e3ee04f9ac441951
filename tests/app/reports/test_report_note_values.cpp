// Every "BankNote" value of two notes, fields and variables, against the list
// written out below: a change to how the values are defined must leave each
// name, text and type code as it is.
#include "data/records/collectionitemsset.h"
#include "report_db_fixture.h"
#include "reports/drivers/reportfields.h"
#include "reports/engine/reportvalue.h"

#include <QDir>
#include <QMap>

using namespace reports;
using namespace reporttest;

namespace {

// Marks a value given through Define, which carries no type code. Value starts with it as well, so
// an entry built without a code compares as plain text.
constexpr quint32 kPlain = 0xFFFFFFFFu; // defined without a type code

// One defined value as the tests compare it: the text, with the home folder already turned into
// "~", and its type code or kPlain.
struct Value
{
    QString text;
    quint32 code = kPlain;
};

// Every name used; records each definition, a name defined twice included.
class AllNames : public IReportDefiner
{
public:
    // The flag is handed back by ForVariables, so one note can be defined once as fields and once
    // as variables; ExpectGolden expects the two runs to differ only in the bare note's Cost code.
    explicit AllNames(bool variables) : m_variables(variables) {}
    // Claiming every name is used makes the definer produce all of them, so a name missing from
    // the golden list turns up as an extra in ExpectGolden.
    bool IsUsed(const QString&) override { return true; }
    void Define(const QString& name, const QString& text) override { Add(name, {text, kPlain}); }
    // A typed definition keeps its code exactly as given, so the golden list checks each code and
    // not just whether one is present.
    void DefineTyped(const QString& name, const QString& text, quint32 code) override
    {
        Add(name, {text, code});
    }
    // An amount is a number to the engine.
    void DefineAmount(const QString& name, const QString& text) override
    {
        // kTypeNumber is the code written as N in the golden list, as for Cost, Profit and the
        // other full amounts.
        Add(name, {text, rpt::kTypeNumber});
    }
    bool ForVariables() const override { return m_variables; }

    // Keyed by name. A second definition of a name replaces the first here, while the name itself
    // is added to twice.
    QMap<QString, Value> values;
    // Holds each name defined more than once, once for every extra definition; Defined expects it
    // to be empty.
    QStringList twice;

private:
    // The check must come before the insert: afterwards contains would be true for every name, and
    // no repeat could be told apart.
    void Add(const QString& name, const Value& value)
    {
        if (values.contains(name))
            twice.append(name);
        values.insert(name, value);
    }
    bool m_variables;
};

// Short aliases keep each row of kGolden readable; T is kPlain, the code of a value defined
// without a type.
constexpr quint32 N = rpt::kTypeNumber;
constexpr quint32 I = rpt::kTypeInteger;
constexpr quint32 D = rpt::kTypeDate;
constexpr quint32 DN = rpt::kTypeDateNull;
constexpr quint32 B = rpt::kTypeBool;
constexpr quint32 P = rpt::kTypePicture;
constexpr quint32 H = rpt::kTypeHtml;
constexpr quint32 C128 = rpt::kTypeCode128;
constexpr quint32 C39 = rpt::kTypeCode39;
constexpr quint32 T = kPlain;

// One row of the golden list: the name, the full note's text and code, then the bare note's text
// and code. The texts are UTF-8 and ExpectGolden converts them with fromUtf8.
struct Golden
{
    const char* name;
    const char* fullText;
    quint32 fullCode;
    const char* bareText;
    quint32 bareCode;
};

// Every name the notes define: the full note's value, then the bare note's.
const Golden kGolden[] = {
    {"BankNote.AskingPrice", "20", N, "(NULL)", T},
    {"BankNote.AttachmentsTable", "<html><body></body></html>", H, "<html><body></body></html>", H},
    {"BankNote.Bank", "Banque d'Émission", T, "", T},
    {"BankNote.BankSignatures", "Gérant-Caissier", T, "", T},
    {"BankNote.BarCode128", "BÇ-1", C128, "1234", C128},
    {"BankNote.BarCode39", "BÇ-1", C39, "1234", C39},
    {"BankNote.CatalogNumber", "P-1ä", T, "", T},
    {"BankNote.CharterNumber", "C-Ø9", T, "", T},
    {"BankNote.City", "Abidjan", T, "", T},
    {"BankNote.Comments", "Reçu de Zoë", T, "", T},
    {"BankNote.Cost", "4.25", N, "(NULL)", N},
    {"BankNote.Country", "Côte d'Ivoire", T, "", T},
    {"BankNote.DatePurchased", "20240303", D, "(NULL)", DN},
    {"BankNote.DateSold", "20240409", D, "(NULL)", DN},
    {"BankNote.Dealer", "Müller & Söhne", T, "", T},
    {"BankNote.Defects", "Pli à l'angle", T, "", T},
    {"BankNote.DenomWeight", "10", N, "10", N},
    {"BankNote.Denomination", "1000 francs", T, "", T},
    {"BankNote.Description",
     "Série A   1000 francs   Très Beau   Banque d'Émission   Gérant-Caissier   Ministre-Trésorier   Deux "
     "signatures   Montréal   Québec   Banque Nationale   Mille francs   ",
     T, "", T},
    {"BankNote.FriedbergNumber", "FR-é", T, "", T},
    {"BankNote.GovtSignatures", "Ministre-Trésorier", T, "", T},
    {"BankNote.Grade", "Très Beau", T, "", T},
    {"BankNote.GradingService", "Évaluateur", T, "", T},
    {"BankNote.HasImages", "No", B, "No", B},
    {"BankNote.ID", "1234", I, "1234", I},
    {"BankNote.Image1", "~/Pictures/BankNote1234(1).jpg", P, "~/Pictures/BankNote1234(1).jpg", P},
    {"BankNote.Image2", "~/Pictures/BankNote1234(2).jpg", P, "~/Pictures/BankNote1234(2).jpg", P},
    {"BankNote.Image3", "~/Pictures/BankNote1234(3).jpg", P, "~/Pictures/BankNote1234(3).jpg", P},
    {"BankNote.Image4", "~/Pictures/BankNote1234(4).jpg", P, "~/Pictures/BankNote1234(4).jpg", P},
    {"BankNote.ItemDetail", "~/Documents/Marrowdale/HTML/Coin_1234.htm", H,
     "~/Documents/Marrowdale/HTML/Coin_1234.htm", H},
    {"BankNote.KLNumber", "KL-è", T, "", T},
    {"BankNote.Location", "Coffre Nº 2", T, "", T},
    {"BankNote.MyCatNum", "MC-ß7", T, "", T},
    {"BankNote.NationalBank", "Banque Nationale", T, "", T},
    {"BankNote.NationalCity", "Montréal", T, "", T},
    {"BankNote.NationalState", "Québec", T, "", T},
    {"BankNote.PathImage1", "~/Pictures/BankNote1234(1).jpg", T, "~/Pictures/BankNote1234(1).jpg", T},
    {"BankNote.PathImage2", "~/Pictures/BankNote1234(2).jpg", T, "~/Pictures/BankNote1234(2).jpg", T},
    {"BankNote.PathImage3", "~/Pictures/BankNote1234(3).jpg", T, "~/Pictures/BankNote1234(3).jpg", T},
    {"BankNote.PathImage4", "~/Pictures/BankNote1234(4).jpg", T, "~/Pictures/BankNote1234(4).jpg", T},
    {"BankNote.PathVarietyImageBack", "~/Documents/Marrowdale/Images/ImageNotAvailable.jpg", T,
     "~/Documents/Marrowdale/Images/ImageNotAvailable.jpg", T},
    {"BankNote.PathVarietyImageFront", "~/Documents/Marrowdale/Images/ImageNotAvailable.jpg", T,
     "~/Documents/Marrowdale/Images/ImageNotAvailable.jpg", T},
    {"BankNote.PickNumber", "103Aé", T, "", T},
    {"BankNote.Printer", "Imprimerie Française", T, "", T},
    {"BankNote.Profit", "5.25", N, "(NULL)", T},
    {"BankNote.QtyPrinted", "10 000", T, "", T},
    {"BankNote.Quantity", "3", I, "(NULL)", T},
    {"BankNote.Seal", "Sceau bleu", T, "", T},
    {"BankNote.Sell", "Yes", B, "No", B},
    {"BankNote.SellingPrice", "9.5", N, "(NULL)", T},
    {"BankNote.SerialNumber1", "Ä123", T, "", T},
    {"BankNote.SerialNumber2", "Å456", T, "", T},
    {"BankNote.Series", "Série A", T, "", T},
    {"BankNote.Set1", "", T, "", T},
    {"BankNote.Set2", "", T, "", T},
    {"BankNote.Set3", "", T, "", T},
    {"BankNote.ShortDesc", "Billet étoilé", T, "", T},
    {"BankNote.Signature1", "Signé Ü", T, "", T},
    {"BankNote.Signature2", "Signé Ö", T, "", T},
    {"BankNote.Signatures", "Deux signatures", T, "", T},
    {"BankNote.SoldTo", "Señora Núñez", T, "", T},
    {"BankNote.State", "Lagunes", T, "", T},
    {"BankNote.Status", "À vendre", T, "", T},
    {"BankNote.Type", "Billet de Réserve", T, "", T},
    {"BankNote.UDF1", "Utilisateur Un", T, "", T},
    {"BankNote.UDF2", "Utilisateur Deux", T, "", T},
    {"BankNote.Value", "37.5", N, "(NULL)", T},
    {"BankNote.Variety", "Filigrane à gauche", T, "", T},
    {"BankNote.VarietyDenomination", "Mille francs", T, "", T},
    {"BankNote.VarietyImageBack", "~/Documents/Marrowdale/Images/ImageNotAvailable.jpg", P,
     "~/Documents/Marrowdale/Images/ImageNotAvailable.jpg", P},
    {"BankNote.VarietyImageFront", "~/Documents/Marrowdale/Images/ImageNotAvailable.jpg", P,
     "~/Documents/Marrowdale/Images/ImageNotAvailable.jpg", P},
    {"BankNote.eBayCompleted",
     R"(<html><body><a href="https://www.ebay.com/dsc//i.html?LH_TitleDesc=1&amp;_armrs=1&amp;_from=R10&amp;_ipg=&amp;_sop=1&amp;_nkw=Fr%20FR-%C3%A9%20S%C3%A9rie%20A&amp;LH_Complete=1" target="_blank">Search eBay™ Completed for this bank note</a></body></html>)",
     H,
     R"(<html><body><a href="https://www.ebay.com/dsc//i.html?LH_TitleDesc=1&amp;_armrs=1&amp;_from=R10&amp;_ipg=&amp;_sop=1&amp;_nkw=%20&amp;LH_Complete=1" target="_blank">Search eBay™ Completed for this bank note</a></body></html>)",
     H},
    {"BankNote.eBayCurrent",
     R"(<html><body><a href="https://search-desc.ebay.com/ws/search/SaleSearch?satitle=Fr%20FR-%C3%A9%20S%C3%A9rie%20A&amp;sosortproperty=1&amp;ht=1&amp;from=R10&amp;catref=C3&amp;sacategory=&amp;BasicSearch=" target="_blank">Search eBay™ for this bank note</a></body></html>)",
     H,
     R"(<html><body><a href="https://search-desc.ebay.com/ws/search/SaleSearch?satitle=%20&amp;sosortproperty=1&amp;ht=1&amp;from=R10&amp;catref=C3&amp;sacategory=&amp;BasicSearch=" target="_blank">Search eBay™ for this bank note</a></body></html>)",
     H},
};

class ReportNoteValues : public ReportDbTest
{
protected:
    // The texts with the home folder as "~", so the list holds no test's own path.
    QMap<QString, Value> Defined(CCollectionItemsSet& note, bool variables)
    {
        // A fresh definer for each call, so twice holds only repeats from this one
        // DefineNoteValues run and not from the other mode.
        AllNames out(variables);
        DefineNoteValues(out, note);
        // A name defined twice fails here, and the message lists every such name joined by spaces.
        EXPECT_TRUE(out.twice.isEmpty()) << out.twice.join(u' ').toStdString();
        // The home folder as QDir writes its path. Each occurrence in a text becomes "~", so an
        // image under the home Pictures folder reads as "~/Pictures/BankNote1234(1).jpg".
        const QString root = QDir(home().home()).path();
        for (Value& value : out.values)
            value.text.replace(root, QStringLiteral("~"));
        return out.values;
    }

    // Checks in both directions. Each listed name must be defined with the listed text and code,
    // and no name outside the list may be defined.
    void ExpectGolden(const QMap<QString, Value>& actual, bool bare, bool variables)
    {
        // Built fresh for each call from the full or bare columns, so the Cost override below
        // never carries into the next mode.
        QMap<QString, Value> expected;
        for (const Golden& g : kGolden)
            expected.insert(QLatin1String(g.name), {QString::fromUtf8(bare ? g.bareText : g.fullText),
                                                    bare ? g.bareCode : g.fullCode});
        // Among variables a zero cost is plain text.
        if (bare && variables)
            expected[QStringLiteral("BankNote.Cost")].code = kPlain;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // ASSERT returns from this call at the first missing name. The remaining names and the
            // extras check are then skipped for that mode.
            ASSERT_TRUE(actual.contains(it.key()));
            // Compared as std::string so a failure prints both texts in readable form.
            EXPECT_EQ(actual[it.key()].text.toStdString(), it.value().text.toStdString());
            EXPECT_EQ(actual[it.key()].code, it.value().code);
        }
        // Collects every name that was defined but is not listed, so one failure reports all of
        // them together.
        QStringList extra;
        for (auto it = actual.begin(); it != actual.end(); ++it)
            if (!expected.contains(it.key()))
                extra.append(it.key());
        EXPECT_TRUE(extra.isEmpty()) << extra.join(u' ').toStdString();
    }
};
// Every text member the values read, with an accented text for each.
const std::pair<QString CCollectionItemsSet::*, const char*> kTexts[] = {
    {&CCollectionItemsSet::m_Defects, "Pli à l'angle"},
    {&CCollectionItemsSet::m_Comments, "Reçu de Zoë"},
    {&CCollectionItemsSet::m_Location, "Coffre Nº 2"},
    {&CCollectionItemsSet::m_Serial_Number, "Ä123"},
    {&CCollectionItemsSet::m_Grading_Service, "Évaluateur"},
    {&CCollectionItemsSet::m_Dealer, "Müller & Söhne"},
    {&CCollectionItemsSet::m_Sold_To, "Señora Núñez"},
    {&CCollectionItemsSet::m_CharterNumber, "C-Ø9"},
    {&CCollectionItemsSet::m_CatalogNumber, "MC-ß7"},
    {&CCollectionItemsSet::m_Grade, "Très Beau"},
    {&CCollectionItemsSet::m_UDF1, "Utilisateur Un"},
    {&CCollectionItemsSet::m_UDF2, "Utilisateur Deux"},
    {&CCollectionItemsSet::m_Status, "À vendre"},
    {&CCollectionItemsSet::m_Signature1, "Signé Ü"},
    {&CCollectionItemsSet::m_Signature2, "Signé Ö"},
    {&CCollectionItemsSet::m_BarCode, "BÇ-1"},
    {&CCollectionItemsSet::m_SerialNumber2, "Å456"},
    {&CCollectionItemsSet::m_ShortDesc, "Billet étoilé"},
    {&CCollectionItemsSet::m_NationalCity, "Montréal"},
    {&CCollectionItemsSet::m_NationalBank, "Banque Nationale"},
    {&CCollectionItemsSet::m_NationalState, "Québec"},
    {&CCollectionItemsSet::m_Bank, "Banque d'Émission"},
    {&CCollectionItemsSet::m_BankSignatures, "Gérant-Caissier"},
    {&CCollectionItemsSet::m_Country, "Côte d'Ivoire"},
    {&CCollectionItemsSet::m_Denomination, "1000 francs"},
    {&CCollectionItemsSet::m_Description, "Billet de Réserve"},
    {&CCollectionItemsSet::m_GovtSignatures, "Ministre-Trésorier"},
    {&CCollectionItemsSet::m_Seal, "Sceau bleu"},
    {&CCollectionItemsSet::m_Series, "Série A"},
    {&CCollectionItemsSet::m_Signatures, "Deux signatures"},
    {&CCollectionItemsSet::m_CatNum, "P-1ä"},
    {&CCollectionItemsSet::m_City, "Abidjan"},
    {&CCollectionItemsSet::m_FRNum, "FR-é"},
    {&CCollectionItemsSet::m_KLNum, "KL-è"},
    {&CCollectionItemsSet::m_Printer, "Imprimerie Française"},
    {&CCollectionItemsSet::m_QtyPrinted, "10 000"},
    {&CCollectionItemsSet::m_Variety, "Filigrane à gauche"},
    {&CCollectionItemsSet::m_VarietyDenomination, "Mille francs"},
    {&CCollectionItemsSet::m_PickNum, "103Aé"},
    {&CCollectionItemsSet::m_State, "Lagunes"},
    {&CCollectionItemsSet::m_Type, "Réserve"},
};

// Every text set; amounts and dates set.
void FillFullNote(CCollectionItemsSet& s)
{
    // Sets each member in kTexts to its accented text. Member names and report names differ, for
    // example m_CatalogNumber's text is expected under BankNote.MyCatNum and m_CatNum's under
    // BankNote.CatalogNumber.
    for (const auto& [member, text] : kTexts)
        s.*member = QString::fromUtf8(text);
    // Full Quantity is expected as "3" with the integer code.
    s.m_Quantity = 3;
    // COleCurrency takes whole units and then ten-thousandths, so (12, 5000) is 12.50. The list's
    // Value of 37.5 equals the quantity 3 times this.
    s.m_Current_Value = COleCurrency(12, 5000);
    // 4.25, the text the golden list expects for BankNote.Cost.
    s.m_Amount_Paid = COleCurrency(4, 2500);
    // 9.50, expected as "9.5" under BankNote.SellingPrice.
    s.m_Sold_For = COleCurrency(9, 5000);
    s.m_AskingPrice = COleCurrency(20, 0);
    s.m_Profit = COleCurrency(5, 2500);
    // Dates are set at midnight; the list expects them as "20240303" and "20240409", year then
    // month then day, with the date code.
    s.m_Date_Purchased = COleDateTime(2024, 3, 3, 0, 0, 0);
    s.m_Date_Sold = COleDateTime(2024, 4, 9, 0, 0, 0);
    // Expected as "Yes" under BankNote.Sell, against "No" for the bare note.
    s.m_Sell = true;
}

// Nothing but the keys: no texts, zero or null amounts, null dates, no quantity.
void FillBareNote(CCollectionItemsSet& s)
{
    // Empties each text that FillFullNote sets, whatever the record held when it was opened. This
    // gives the "" entries in the bare column.
    for (const auto& entry : kTexts)
        (s.*entry.first).clear();
    // MFC's pseudo-null for a long column; the bare Quantity is expected as "(NULL)" with no type
    // code.
    s.m_Quantity = AFX_RFX_LONG_PSEUDO_NULL;
    // Zero amounts and null amounts both come out as "(NULL)". Cost keeps the number code among
    // fields, while AskingPrice, SellingPrice, Profit and Value are plain.
    s.m_Current_Value = COleCurrency(0, 0);
    s.m_Amount_Paid = COleCurrency(0, 0);
    s.m_Sold_For.SetStatus(COleCurrency::null);
    s.m_AskingPrice = COleCurrency(0, 0);
    s.m_Profit.SetStatus(COleCurrency::null);
    // Null dates are expected as "(NULL)" with the DateNull code instead of the Date code.
    s.m_Date_Purchased.SetStatus(COleDateTime::null);
    s.m_Date_Sold.SetStatus(COleDateTime::null);
    s.m_Sell = false;
}

TEST_F(ReportNoteValues, EveryNameKeepsItsTextAndTypeCode)
{
    // Each pass reopens the record, so the bare note starts from what is stored and not from the
    // full note's texts.
    for (bool bare : {false, true}) {
        CCollectionItemsSet note(theApp().Context(), Db());
        // kNoteA must open in the fixture database. If it does not, the test stops here before any
        // values are defined.
        ASSERT_TRUE(note.OpenByID(kNoteA));
        if (bare)
            FillBareNote(note);
        else
            FillFullNote(note);
        // Fields and variables are defined from the same filled note. The only expected difference
        // is the bare Cost code.
        for (bool variables : {false, true}) {
            // Names the case, such as "bare variables", in every failure from ExpectGolden.
            SCOPED_TRACE(std::string(bare ? "bare" : "full") + (variables ? " variables" : " fields"));
            ExpectGolden(Defined(note, variables), bare, variables);
        }
    }
}

} // namespace
