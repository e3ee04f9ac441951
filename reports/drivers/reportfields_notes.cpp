// "BankNote": the values of one note for list fields and card variables.

#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/records/notecolumns.h"
#include "data/session/referencetables.h"
#include "data/statements/referencestatements.h"
#include "data/statements/services_db.h"
#include "data/statements/typestatements.h"
#include "data/values/money.h"
#include "data/values/nullnumbers.h"
#include "display/notepage.h"
#include "platform/dao/daorecordset.h"
#include "reports/drivers/reportbeside.h"
#include "reports/drivers/reportfields.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/reportvalue.h"
#include "res/schema/storedfields.h"

#include <type_traits>
#include <variant>

namespace reports {

// Whether the project names this value, looked up among variables when m_variables is set and
// among fields otherwise. The helpers below ask this first, so a value no project prints is
// neither computed nor looked up.
bool CJobDefiner::IsUsed(const QString& name)
{
    return m_variables ? m_job.IsVariableUsed(name) : m_job.IsFieldUsed(name);
}

void CJobDefiner::Define(const QString& name, const QString& text)
{
    if (m_variables)
        m_job.DefineVariable(name, text);
    else
        m_job.DefineField(name, text);
}

// typeCode is one of the engine's rpt::kType codes (date, picture, HTML, barcode and so on),
// telling the engine how to read the text.
void CJobDefiner::DefineTyped(const QString& name, const QString& text, quint32 typeCode)
{
    if (m_variables)
        m_job.DefineVariableTyped(name, text, typeCode);
    else
        m_job.DefineFieldTyped(name, text, typeCode);
}

void CJobDefiner::DefineAmount(const QString& name, const QString& text)
{
    if (m_variables)
        m_job.DefineVariableAmount(name, text);
    else
        m_job.DefineFieldAmount(name, text);
}

// Money's plain text of the amount; every DefineAmount in these drivers is given this form.
QString CurrencyText(const COleCurrency& value)
{
    return Money(value).PlainText();
}

// Any status but valid (null or invalid) gives the empty string, which callers turn into a typed
// "(NULL)". A valid date gives eight digits, year then month then day; for example, 5 March 2021
// gives "20210305".
QString ReportDateText(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    return date.Format(QStringLiteral("%Y%m%d"));
}

// A null or invalid amount counts as zero, so a missing amount and one of exactly 0 both print as
// "(NULL)" in the callers.
bool IsZeroAmount(const COleCurrency& value)
{
    return value.GetStatus() != COleCurrency::valid || value.m_cur == 0;
}

namespace {

const QString kNull = QStringLiteral("(NULL)");

// The denomination weight of the note's type. The notes statement that the
// lists share does not carry it, so only a project that prints it pays for
// the look-up. Throws what the database throws.
qint32 DenomWeightOf(CCollectionItemsSet& note)
{
    CDaoDatabase* pDatabase = note.m_pDatabase ? note.m_pDatabase : note.Context().Database();
    // With no connection at all the weight is 0, which prints as a typed 0 and not as "(NULL)".
    if (!pDatabase)
        return 0;
    return typestatements::DenomWeight(*pDatabase, note.m_TypeID);
}

// Plain text, defined only when used; an empty value is defined as empty, never as "(NULL)".
void Text(IReportDefiner& out, const char* name, const QString& value)
{
    const QString key = QLatin1String(name);
    if (out.IsUsed(key))
        out.Define(key, value);
}

// A typed amount, or "(NULL)" as plain text when it is none.
void Amount(IReportDefiner& out, const char* name, const COleCurrency& value)
{
    const QString key = QLatin1String(name);
    if (!out.IsUsed(key))
        return;
    // Zero counts as none too: 0 prints as plain "(NULL)", not as a typed amount.
    if (IsZeroAmount(value))
        out.Define(key, kNull);
    else
        out.DefineAmount(key, CurrencyText(value));
}

void Date(IReportDefiner& out, const char* name, const COleDateTime& value)
{
    const QString key = QLatin1String(name);
    if (!out.IsUsed(key))
        return;
    // The empty string marks a date that is not valid; the field keeps a date type code either
    // way, with kTypeDateNull for "(NULL)".
    const QString text = ReportDateText(value);
    if (text.isEmpty())
        out.DefineTyped(key, kNull, rpt::kTypeDateNull);
    else
        out.DefineTyped(key, text, rpt::kTypeDate);
}

// Read on the note's own connection: a report reads its rows beside the
// window. Throws what the database throws.
QString SetName(CCollectionItemsSet& note, bool present, qint32 id)
{
    // A note without this set slot gives the empty text with no database read; id is not looked at
    // then.
    if (!present)
        return QString();
    CDaoDatabase* pDatabase = note.m_pDatabase ? note.m_pDatabase : note.Context().Database();
    // No connection also gives the empty text, so a missing set name prints empty, unlike the
    // amounts' "(NULL)".
    return pDatabase ? referencestatements::Name(*pDatabase, Describe(ReferenceTable::Sets), id) : QString();
}

// The fields the column table names over a stored text, amount or date.
void DefineStoredColumns(IReportDefiner& out, CCollectionItemsSet& s)
{
    // Each column definition may name a report field and point at the stored member; a column
    // without a report name is skipped.
    for (const NoteColumnDef& column : NoteColumnDefs()) {
        const char* name = column.stored.reportField;
        if (!name)
            continue;
        // The variant holds a pointer to a member of the set, and its type picks Text, Amount or
        // Date at compile time; an alternative of any other type defines nothing.
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, QString CCollectionItemsSet::*>)
                    Text(out, name, s.*member);
                else if constexpr (std::is_same_v<M, COleCurrency CCollectionItemsSet::*>)
                    Amount(out, name, s.*member);
                else if constexpr (std::is_same_v<M, COleDateTime CCollectionItemsSet::*>)
                    Date(out, name, s.*member);
            },
            column.stored.member);
    }
    // Then the added note texts that carry the report role, each read from the set by its stored
    // name.
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        if (storedfields::IsAddedNoteText(field) && (field.roles & storedfields::kReport))
            Text(out, field.reportField, s.AddedText(field.name));
    }
}

} // namespace

void DefineNoteValues(IReportDefiner& out, CCollectionItemsSet& s)
{
    // The note's pages in the reports are made in the program's own look.
    // Beside the window the look, the money settings and the picture
    // folders are those taken from the window as the loop started, and the
    // note's pictures are found in those folders.
    CReportBeside* beside = out.Beside();
    // Made before any value, so the detail page, the eBay HTML and the attachments below all come
    // from one page. Without a beside object it takes the default PageLook() and no beside values.
    CNotePage page(s, beside ? beside->Look() : PageLook());
    if (beside)
        page.UseBesideValues(beside->PageValues());
    DefineStoredColumns(out, s);
    // The type field prints the stored description, not the Type column's
    // variety type.
    Text(out, "BankNote.Type", s.m_Description);
    if (out.IsUsed(QStringLiteral("BankNote.ShortDesc")))
        out.Define(QStringLiteral("BankNote.ShortDesc"),
                   s.m_ShortDesc.isEmpty() ? s.GetDisplayName() : s.m_ShortDesc);
    if (out.IsUsed(QStringLiteral("BankNote.Description")))
        out.Define(QStringLiteral("BankNote.Description"), s.GetDisplayName());
    // Each set slot is read by its own presence flag and id; an absent slot defines empty text.
    if (out.IsUsed(QStringLiteral("BankNote.Set1")))
        out.Define(QStringLiteral("BankNote.Set1"), SetName(s, s.HasSet1(), s.m_SetId));
    if (out.IsUsed(QStringLiteral("BankNote.Set2")))
        out.Define(QStringLiteral("BankNote.Set2"), SetName(s, s.HasSet2(), s.m_SetId2));
    if (out.IsUsed(QStringLiteral("BankNote.Set3")))
        out.Define(QStringLiteral("BankNote.Set3"), SetName(s, s.HasSet3(), s.m_SetId3));

    if (out.IsUsed(QStringLiteral("BankNote.ItemDetail"))) {
        QString html;
        // The field gets the path of the HTML file the page writes, typed as HTML; when no path
        // comes back, nothing is defined for it on this row.
        const QString path = page.WriteHtmlFile(html);
        if (!path.isEmpty())
            out.DefineTyped(QStringLiteral("BankNote.ItemDetail"), path, rpt::kTypeHtml);
    }

    // A zero cost is a typed "(NULL)" among fields but plain text among
    // variables; the other amounts are plain text either way.
    if (out.IsUsed(QStringLiteral("BankNote.Cost"))) {
        // A paid amount of 0 counts as none, as in IsZeroAmount.
        if (!IsZeroAmount(s.m_Amount_Paid))
            out.DefineAmount(QStringLiteral("BankNote.Cost"), CurrencyText(s.m_Amount_Paid));
        else if (out.ForVariables())
            out.Define(QStringLiteral("BankNote.Cost"), kNull);
        else
            out.DefineTyped(QStringLiteral("BankNote.Cost"), kNull, rpt::kTypeNumber);
    }
    if (out.IsUsed(QStringLiteral("BankNote.Value"))) {
        // The holding's value is the unit value times the quantity; for example, 2.50 with a
        // quantity of 4 gives 10.00. A zero or invalid value, or a null quantity, gives plain
        // "(NULL)" for fields and variables alike.
        if (IsZeroAmount(s.m_Current_Value) || nullnumbers::IsNull(s.m_Quantity))
            out.Define(QStringLiteral("BankNote.Value"), kNull);
        else
            out.DefineAmount(QStringLiteral("BankNote.Value"),
                             CurrencyText(s.m_Current_Value * s.m_Quantity));
    }
    Amount(out, "BankNote.AskingPrice", s.m_AskingPrice);
    if (out.IsUsed(QStringLiteral("BankNote.ID")))
        out.DefineTyped(QStringLiteral("BankNote.ID"), QString::number(s.m_ID), rpt::kTypeInteger);
    if (out.IsUsed(QStringLiteral("BankNote.Quantity"))) {
        // A quantity that nullnumbers marks as null prints plain "(NULL)"; any other is a typed
        // integer.
        if (nullnumbers::IsNull(s.m_Quantity))
            out.Define(QStringLiteral("BankNote.Quantity"), kNull);
        else
            out.DefineTyped(QStringLiteral("BankNote.Quantity"), QString::number(s.m_Quantity),
                            rpt::kTypeInteger);
    }
    // The weight costs a database read, made only when this field is used; a failing read throws
    // out of this function.
    if (out.IsUsed(QStringLiteral("BankNote.DenomWeight")))
        out.DefineTyped(QStringLiteral("BankNote.DenomWeight"), QString::number(DenomWeightOf(s)),
                        rpt::kTypeNumber);
    if (out.IsUsed(QStringLiteral("BankNote.Sell")))
        out.DefineTyped(QStringLiteral("BankNote.Sell"),
                        s.m_Sell ? QStringLiteral("Yes") : QStringLiteral("No"), rpt::kTypeBool);

    // Picture slots 1 to 4: the path text and the picture share one GetImagePath call, made only
    // when either name is used. For example, n = 2 checks "BankNote.PathImage2" and
    // "BankNote.Image2".
    for (int n = 1; n <= 4; ++n) {
        const QString pathName = QStringLiteral("BankNote.PathImage%1").arg(n);
        const QString imageName = QStringLiteral("BankNote.Image%1").arg(n);
        const bool pathUsed = out.IsUsed(pathName);
        const bool imageUsed = out.IsUsed(imageName);
        if (!pathUsed && !imageUsed)
            continue;
        const QString path = s.GetImagePath(n);
        if (pathUsed)
            out.Define(pathName, path);
        if (imageUsed)
            out.DefineTyped(imageName, path, rpt::kTypePicture);
    }
    if (out.IsUsed(QStringLiteral("BankNote.HasImages")))
        out.DefineTyped(QStringLiteral("BankNote.HasImages"),
                        s.HasImageFile() ? QStringLiteral("Yes") : QStringLiteral("No"), rpt::kTypeBool);

    // side 0 is the front and 1 the back; GetNoImageName's last argument is true only for the
    // back, and the same path goes to both the picture and the path text.
    for (int side = 0; side < 2; ++side) {
        const QString imageName =
            side ? QStringLiteral("BankNote.VarietyImageBack") : QStringLiteral("BankNote.VarietyImageFront");
        const QString pathName = side ? QStringLiteral("BankNote.PathVarietyImageBack")
                                      : QStringLiteral("BankNote.PathVarietyImageFront");
        const bool imageUsed = out.IsUsed(imageName);
        const bool pathUsed = out.IsUsed(pathName);
        if (!imageUsed && !pathUsed)
            continue;
        bool found = false;
        const QString path = s.GetNoImageName(found, QString(), side == 1);
        if (imageUsed)
            out.DefineTyped(imageName, path, rpt::kTypePicture);
        if (pathUsed)
            out.Define(pathName, path);
    }

    // Both barcode kinds encode one code: the stored barcode, or the note's id in decimal when the
    // barcode is empty. For example, id 1234 with no barcode encodes "1234".
    const bool code128 = out.IsUsed(QStringLiteral("BankNote.BarCode128"));
    const bool code39 = out.IsUsed(QStringLiteral("BankNote.BarCode39"));
    if (code128 || code39) {
        const QString code = s.m_BarCode.isEmpty() ? QString::number(s.m_ID) : s.m_BarCode;
        if (code128)
            out.DefineTyped(QStringLiteral("BankNote.BarCode128"), code, rpt::kTypeCode128);
        if (code39)
            out.DefineTyped(QStringLiteral("BankNote.BarCode39"), code, rpt::kTypeCode39);
    }

    // The eBay search HTML from the page, defined only when the page gives some; the
    // completed-listings field below follows the same rule.
    if (out.IsUsed(QStringLiteral("BankNote.eBayCurrent"))) {
        const QString html = page.GetEbaySearchHtml();
        if (!html.isEmpty())
            out.DefineTyped(QStringLiteral("BankNote.eBayCurrent"), html, rpt::kTypeHtml);
    }
    if (out.IsUsed(QStringLiteral("BankNote.eBayCompleted"))) {
        const QString html = page.GetEbayCompletedHtml();
        if (!html.isEmpty())
            out.DefineTyped(QStringLiteral("BankNote.eBayCompleted"), html, rpt::kTypeHtml);
    }
    if (out.IsUsed(QStringLiteral("BankNote.AttachmentsTable"))) {
        // The page escapes the database texts; a note without attachments (or
        // a failed read) gives the empty page.
        bool found = false;
        QString html = page.GetAttachmentsPage(found, 0, s.GetID());
        // The field is always defined: an empty document is used when nothing was found or the
        // HTML is empty.
        if (!found || html.isEmpty())
            html = QStringLiteral("<html><body></body></html>");
        out.DefineTyped(QStringLiteral("BankNote.AttachmentsTable"), html, rpt::kTypeHtml);
    }
}

} // namespace reports
