// The statement that moves a folder's notes into the trash can carries its
// ids as bound values, never in its text.
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/trashstatements.h"
#include "data/context/appcontext.h"
#include "support/testsession.h"

#include <QList>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Converts each bound value to a 64-bit integer so that one list comparison checks the ids and
// their order together. A value that is not a number becomes 0 here instead of failing.
QList<qint64> Ints(const QList<QVariant>& values)
{
    QList<qint64> out;
    for (const QVariant& v : values)
        out << v.toLongLong();
    return out;
}

TEST(TrashStatements, FoldersMoveTheirNotesWithBoundIds)
{
    CCollection mine(theSession().Context(), QStringLiteral("Mine"), QString(), 0, 4321);
    mine.AddType(8765, QStringLiteral("United States"), QStringLiteral("$1"), false);
    CType* type = mine.FindCountry(QStringLiteral("United States"))
                      ->FindDenomination(QStringLiteral("$1"))
                      ->FindType(8765);
    ASSERT_NE(type, nullptr);

    QString sql;
    QList<QVariant> values;
    ASSERT_TRUE(FolderToTrashStatement(mine, 666, sql, values));
    // A collection binds two values in this order, 666 and then its own id 4321. The count of '?'
    // shows that each value has exactly one placeholder.
    EXPECT_EQ(Ints(values), (QList<qint64>{666, 4321}));
    EXPECT_EQ(sql.count(u'?'), 2);

    ASSERT_TRUE(FolderToTrashStatement(*type, 666, sql, values));
    // A type binds its own id 8765 between the 666 and its collection's id 4321, which makes three
    // placeholders.
    EXPECT_EQ(Ints(values), (QList<qint64>{666, 8765, 4321}));
    EXPECT_EQ(sql.count(u'?'), 3);
    // None of the ids may appear as text in the statement, so the ids reach it only through the
    // bound values.
    for (const char* id : {"666", "4321", "8765"})
        EXPECT_FALSE(sql.contains(QLatin1String(id))) << qPrintable(sql);

    // A country folder moves nothing here.
    ASSERT_TRUE(FolderToTrashStatement(*mine.FindCountry(QStringLiteral("United States")), 666, sql, values));
    // A country folder still returns true, but it gives an empty statement and clears the values
    // left from the earlier call.
    EXPECT_TRUE(sql.isEmpty());
    EXPECT_TRUE(values.isEmpty());
}

} // namespace
