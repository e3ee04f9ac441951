// The grade columns of one type's value list follow the type's stored mask,
// read the way each of the two headers reads it.
#include "res/grades.h"
#include "valuelist_fixture.h"

using namespace catalogtest;

namespace {

class ValueListGrades : public ValueList
{
protected:
    void StoreMask(const char* mask)
    {
        Exec(QStringLiteral("UPDATE [Types] SET [GradesToShow] = '%1' WHERE [TypeID] = 100")
                 .arg(QString::fromLatin1(mask)));
    }
    // The grade column codes the list shows, in column order.
    QList<int> GradeCodes() const
    {
        QList<int> codes;
        for (int c = 0; c < list->GetListModel()->GetColumnCount(); ++c) {
            const int code = list->GetListModel()->GetColumnCode(c);
            if (grades::IndexOfColumnCode(code) >= 0)
                codes.append(code);
        }
        return codes;
    }
};

} // namespace

TEST_F(ValueListGrades, EachHeaderReadsAShortMaskItsOwnWay)
{
    const QList<int> defaults{44, 45, 46, 47, 48, 50};
    const QList<int> all{42, 43, 44, 45, 46, 47, 48, 49, 50, 82, 83};
    const struct
    {
        const char* stored;
        QList<int> valueList;  // ShowValueListHeader, kind 6
        QList<int> typeHeader; // ShowTypeGradeHeader
    } cases[] = {
        {"", defaults, defaults},     {"1111", defaults, {42, 43, 44, 45}},
        {"0000000000", defaults, {}}, {"00000000001", {83}, {83}},
        {"11111111111", all, all},    {"100000000001", {42}, {42}},
    };
    CListHeaders headers(*CCollectionModels::Of(theSession().Context()).Columns());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreMask(c.stored);
        headers.ShowValueListHeader(CCoinCollObject::kKindValueType, list->GetListModel(), 100, false);
        EXPECT_EQ(GradeCodes(), c.valueList);
        headers.ShowTypeGradeHeader(list->GetListModel(), 100, false);
        EXPECT_EQ(GradeCodes(), c.typeHeader);
    }
}
