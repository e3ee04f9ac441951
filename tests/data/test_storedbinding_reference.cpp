// The five reference lists' record sets bind every column of their table:
// each column is written from its own member and read back into it, the key
// and the picture block included.

#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "support/fixtures.h"
#include "support/testsession.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Field = CContactSet::Field;

// A text column and the member of the set that holds it.
struct TextColumn
{
    // Column name as it appears in SQL; it is wrapped in brackets when the statements below are
    // built.
    const char* column;
    // Returns a reference into the set, so one accessor both assigns before Update and reads back
    // after OpenOnKey.
    std::function<QString&(CReferenceSet&)> member;
};

// One table under test. The shape check requires the key, the texts and the optional picture
// together to match the table's whole field count.
struct Case
{
    const char* table;
    const char* keyColumn;
    // Builds a fresh set each time it is called; the test builds one set for writing and another
    // for reading back.
    std::function<std::unique_ptr<CReferenceSet>(CDaoDatabase*)> make;
    std::function<qint32&(CReferenceSet&)> key;
    // The picture block; null for a table without one.
    std::function<QByteArray&(CReferenceSet&)> image;
    // Order matters: the read-back compares row[i + 1] with texts[i], because the SELECT lists the
    // columns in this order after the key.
    QList<TextColumn> texts;
};

// Binds a column to one slot of the contact set's text store; the lambda casts down, so it may
// only be used with sets built as CContactSet.
TextColumn Contact(const char* column, Field field)
{
    return {column,
            [field](CReferenceSet& set) -> QString& { return static_cast<CContactSet&>(set).Text(field); }};
}

// Key accessor for the contact tables; like the other accessors here, it casts without checking
// the set's type.
qint32& ContactKey(CReferenceSet& set)
{
    return static_cast<CContactSet&>(set).m_lKey;
}

QByteArray& ContactImage(CReferenceSet& set)
{
    return static_cast<CContactSet&>(set).m_Image;
}

// Key accessor shared by the two named-list tables.
qint32& NamedKey(CReferenceSet& set)
{
    return static_cast<CNamedListSet&>(set).m_lId;
}

QString& NamedName(CReferenceSet& set)
{
    return static_cast<CNamedListSet&>(set).m_strName;
}

QString& NamedDescription(CReferenceSet& set)
{
    return static_cast<CNamedListSet&>(set).m_strDescription;
}

// The set is built with the session's context on whichever database the case is given.
template <class T> std::function<std::unique_ptr<CReferenceSet>(CDaoDatabase*)> Maker()
{
    return [](CDaoDatabase* db) { return std::make_unique<T>(theSession().Context(), db); };
}

QList<Case> Cases()
{
    // Columns shared by Dealers and GradingServices, which are appended after each table's own
    // name column; Customers lists its own columns because they differ.
    const QList<TextColumn> firm = {
        Contact("WebSite", CContactSet::WebSite),
        Contact("SalesEmail", CContactSet::Email1),
        Contact("TechSupportEmail", CContactSet::Email2),
        Contact("Phone", CContactSet::Phone),
        Contact("PostalCode", CContactSet::PostalCode),
        Contact("Region", CContactSet::Region),
        Contact("Fax", CContactSet::Fax),
        Contact("Country", CContactSet::Country),
        Contact("ContactTitle", CContactSet::ContactTitle),
        Contact("ContactName", CContactSet::ContactName),
        Contact("Address", CContactSet::Address),
        Contact("City", CContactSet::City),
        Contact("Notes", CContactSet::Notes),
    };
    // Locations and Sets have a null image, so the picture steps are skipped; their expected field
    // count is 1 + 2 + 0 = 3.
    return {
        {"Customers",
         "CustomerID",
         Maker<CCustomersSet>(),
         ContactKey,
         ContactImage,
         {Contact("CustomerName", CContactSet::Name), Contact("Email", CContactSet::Email1),
          Contact("City", CContactSet::City), Contact("PostalCode", CContactSet::PostalCode),
          Contact("Country", CContactSet::Country), Contact("Address", CContactSet::Address),
          Contact("CompanyName", CContactSet::Company), Contact("ContactTitle", CContactSet::ContactTitle),
          Contact("Region", CContactSet::Region), Contact("Phone", CContactSet::Phone),
          Contact("Fax", CContactSet::Fax), Contact("ContactName", CContactSet::ContactName),
          Contact("Email2", CContactSet::Email2), Contact("WebSite", CContactSet::WebSite),
          Contact("Notes", CContactSet::Notes)}},
        {"Dealers", "DealerId", Maker<CDealersSet>(), ContactKey, ContactImage,
         QList<TextColumn>{Contact("DealerName", CContactSet::Name)} + firm},
        {"GradingServices", "GradingServiceID", Maker<CGradingServicesSet>(), ContactKey, ContactImage,
         QList<TextColumn>{Contact("GradingServiceName", CContactSet::Name)} + firm},
        {"Locations",
         "LocationId",
         Maker<CLocationsSet>(),
         NamedKey,
         nullptr,
         {{"LocationName", NamedName}, {"Description", NamedDescription}}},
        {"Sets",
         "NameId",
         Maker<CSetsSet>(),
         NamedKey,
         nullptr,
         {{"Name", NamedName}, {"Description", NamedDescription}}},
    };
}

class StoredBindingReference : public testsupport::AppDatabaseTest
{
protected:
    // The columns of the first row of a statement, or none.
    static QList<COleVariant> FirstRow(const QString& sql)
    {
        // Only the first row is read; an empty result gives an empty list, which fails the size
        // assertion in the test.
        CDaoRecordset rs(Db());
        rs.Open(dbOpenSnapshot, sql);
        QList<COleVariant> row;
        for (int i = 0; !rs.IsEOF() && i < rs.GetFieldCount(); ++i)
            row << rs.GetFieldValue(i);
        rs.Close();
        return row;
    }
    static QString Written(const Case& c, const char* column)
    {
        // For example "City of Dealers": each value differs per column and table, so a member
        // bound to the wrong column shows as a mismatch.
        return QStringLiteral("%1 of %2").arg(QLatin1String(column), QLatin1String(c.table));
    }
    // For example "new City", which differs from every written value.
    static QString Changed(const char* column) { return QStringLiteral("new %1").arg(QLatin1String(column)); }
};

TEST_F(StoredBindingReference, EveryColumnIsWrittenAndReadThroughItsMember)
{
    constexpr qint32 kKey = 321;
    const QByteArray picture("\x10\x00\x7f\xff", 4);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.table);
        // The case names every column of the table.
        CDaoRecordset shape(Db());
        shape.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(c.table)));
        // Dealers: 1 key + 1 name + 13 shared texts + 1 picture = 16 fields.
        EXPECT_EQ(int(shape.GetFieldCount()), 1 + int(c.texts.size()) + (c.image ? 1 : 0));
        shape.Close();

        {
            // Kept in its own scope, so the writing set is closed and destroyed before the columns
            // are read back.
            std::unique_ptr<CReferenceSet> set = c.make(Db());
            set->Open();
            set->AddNew();
            c.key(*set) = kKey;
            for (const TextColumn& text : c.texts)
                text.member(*set) = Written(c, text.column);
            if (c.image) {
                c.image(*set) = picture;
                // Only the picture member is marked non-null and dirty explicitly; the texts are
                // written through assignment alone.
                set->SetFieldNull(&c.image(*set), false);
                set->SetFieldDirty(&c.image(*set));
            }
            set->Update();
            set->Close();
        }
        // The key is first, the texts follow in list order, and the Image column comes last, which
        // matches the indexes used below.
        QStringList names{QStringLiteral("[%1]").arg(QLatin1String(c.keyColumn))};
        for (const TextColumn& text : c.texts)
            names << QStringLiteral("[%1]").arg(QLatin1String(text.column));
        if (c.image)
            names << QStringLiteral("[Image]");
        const QList<COleVariant> row =
            FirstRow(QStringLiteral("SELECT %1 FROM [%2]").arg(names.join(u','), QLatin1String(c.table)));
        ASSERT_EQ(row.size(), names.size());
        COleVariant key;
        // Converted to a 32-bit integer, so the key compares equal whatever integer variant the
        // column returns.
        ASSERT_TRUE(key.ChangeType(VT_I4, &row[0]));
        EXPECT_EQ(key.lVal, kKey);
        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(QString(row[i + 1].bstrVal), Written(c, c.texts[i].column)) << c.texts[i].column;
        if (c.image) {
            ASSERT_EQ(row.last().vt, VT_ARRAY | VT_UI1);
            EXPECT_EQ(QByteArray(row.last().parray), picture);
        }

        // Each column changed by another writer reaches its member.
        QStringList assignments;
        for (const TextColumn& text : c.texts)
            assignments
                << QStringLiteral("[%1] = '%2'").arg(QLatin1String(text.column), Changed(text.column));
        // There is no WHERE clause, so every row gets the new texts; the picture is left out and
        // must still read back as written.
        Exec(QStringLiteral("UPDATE [%1] SET %2").arg(QLatin1String(c.table), assignments.join(u',')));
        std::unique_ptr<CReferenceSet> set = c.make(Db());
        // A fresh set must find the written row by its key and load the other writer's values into
        // its members.
        ASSERT_TRUE(set->OpenOnKey(kKey));
        EXPECT_EQ(c.key(*set), kKey);
        for (const TextColumn& text : c.texts)
            EXPECT_EQ(text.member(*set), Changed(text.column)) << text.column;
        if (c.image) {
            EXPECT_EQ(c.image(*set), picture);
        }
        set->Close();
    }
}

} // namespace
