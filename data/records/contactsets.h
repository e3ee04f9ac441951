// The contact lists notes point to: the customer a note was sold to
// ([CustomerId]), the dealer it was bought from ([DealerId]) and the grading
// service that graded it ([GradingServiceId]). The three tables hold the same
// kinds of values under partly different column names, so one class carries
// them and a layout per table names the field each text column holds and the
// page; the list's description (data/session/referencetables.h) gives the rest.
#pragma once

#include "data/records/referenceset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

namespace storedbinding {
template <class Owner> class Binding;
}

class CContactSet : public CReferenceSet
{
public:
    // The values every contact has, whatever its table calls them.
    enum Field : int {
        Name,
        Company, // customers only
        Email1,  // a customer's Email, a firm's SalesEmail
        Email2,  // a customer's Email2, a firm's TechSupportEmail
        WebSite,
        Address,
        City,
        Region, // state or province
        PostalCode,
        Country,
        ContactName,
        ContactTitle,
        Phone,
        Fax,
        Notes,
        kFieldCount
    };
    struct Column
    {
        const char* name; // the table's column
        Field field;
    };
    enum class RowKind { Value, Email, Link };
    struct PageRow
    {
        const char* caption;
        Field field;
        RowKind kind;
    };

    // What sets one contact table apart.
    struct Layout
    {
        ReferenceTable table;
        // The field each text column of the table holds (the key and the
        // picture have members of their own).
        QList<Column> columns;
        // GetFieldName(-2): the key column, or nothing (customers).
        bool secondKeyCode;
        // Whether FindBookmarkByID finds rows (grading services answer -1).
        bool findsBookmarks;
        // A line break between the page's header and the attachments.
        bool breakAfterHeader;
        QList<PageRow> pageRows;
        // The printed page: pictures above the tables (customers), and the
        // right edge of the title rules and of the dealers' style of tables
        // in inches; 0 is the page's content width.
        bool printsPictures = false;
        double printRight = 8.0;
    };

    CContactSet(CAppContext& context, CDaoDatabase* pDatabase, const Layout& layout);

    const Layout& GetLayout() const { return m_layout; }

    // ---- record-set framework
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- the record-set contract
    qint32 GetID() override;
    // The value of a column code (56 to 68) as it stands; "NYI" for any other.
    QString GetFieldText(quint16 columnCode) override;
    QString GetDisplayName() override;
    QString GetFieldName(int columnCode) override;
    qint32 FindBookmarkByID(qint32 id) override;
    // Case ignored; an unknown code compares equal.
    int CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction) override;
    std::unique_ptr<CReferenceSet> DetachedCopy() override;

    // The values of a field and of the key.
    QString& Text(Field field) { return m_texts[field]; }
    const QString& Text(Field field) const { return m_texts[field]; }
    qint32 m_lKey = 0;
    // The picture column, carried so the row is complete; nothing reads it.
    QByteArray m_Image;

protected:
    // Copies the key and every text but the notes from another set of the
    // same table.
    void CopyContact(const CContactSet& other);
    // Stores a text cut to maxLength into the field of a column code;
    // bNotesCode: NoteColumn::Comments stands for the notes.
    void SetContactText(int columnCode, const QString& text, int maxLength, bool bNotesCode);
    // The field a column code shows, -1 for none.
    static int FieldOfCode(int columnCode);

private:
    // The table's columns bound to the key, the picture and each column's
    // field, one binding per table.
    static const storedbinding::Binding<CContactSet>& BindingOf(const Layout& layout);

    const Layout& m_layout;
    std::array<QString, kFieldCount> m_texts;
};

class CCustomersSet : public CContactSet
{
public:
    CCustomersSet(CAppContext& context, CDaoDatabase* pDatabase);
    static const Layout& GetCustomersLayout();
    CCustomersSet& CopyFrom(const CCustomersSet& other);
    // A set on the one record with that key; null when it is gone.
    static std::unique_ptr<CCustomersSet> OpenRecord(CAppContext& context, qint32 id)
    {
        return OpenOn<CCustomersSet>(context, id);
    }
    void SetFieldText(int columnCode, const QString& text, int maxLength);
};

class CDealersSet : public CContactSet
{
public:
    CDealersSet(CAppContext& context, CDaoDatabase* pDatabase);
    static const Layout& GetDealersLayout();
    CDealersSet& CopyFrom(const CDealersSet& other);
    // A set on the one record with that key; null when it is gone.
    static std::unique_ptr<CDealersSet> OpenRecord(CAppContext& context, qint32 id)
    {
        return OpenOn<CDealersSet>(context, id);
    }
    // NoteColumn::Comments stores the notes.
    void SetFieldText(int columnCode, const QString& text, int maxLength);
};

class CGradingServicesSet : public CContactSet
{
public:
    CGradingServicesSet(CAppContext& context, CDaoDatabase* pDatabase);
    static const Layout& GetGradingServicesLayout();
    CGradingServicesSet& CopyFrom(const CGradingServicesSet& other);
    // A set on the one record with that key; null when it is gone.
    static std::unique_ptr<CGradingServicesSet> OpenRecord(CAppContext& context, qint32 id)
    {
        return OpenOn<CGradingServicesSet>(context, id);
    }
};
