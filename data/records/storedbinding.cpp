/*
 * Turns a set's list of members into the exchange slots of one table. Each stored-field row of the
 * table is matched by name against the members and checked for a member type that holds its kind.
 * Each match gets its bound name, its exchange kind and its field cache. Text columns the table
 * gained after kUpgrade that no member holds can go to the value store instead.
 */
#include "data/records/storedbinding.h"

#include "res/schema/storedfields.h"

#include <stdexcept>
#include <string_view>

namespace storedbinding {
namespace {

using FK = storedfields::Kind;
using XK = CDaoFieldExchange::Kind;

// Key, Long and RequiredLong share one holder, and Binary falls through to Bytes.
MemberType HolderOf(FK kind)
{
    switch (kind) {
    case FK::Key:
    case FK::Long:
    case FK::RequiredLong:
        return MemberType::Long;
    case FK::YesNo:
        return MemberType::Bool;
    case FK::Date:
        return MemberType::Date;
    case FK::Currency:
        return MemberType::Currency;
    case FK::Text:
    case FK::Memo:
        return MemberType::Text;
    case FK::Binary:
        break;
    }
    return MemberType::Bytes;
}

XK ExchangeOf(MemberType type)
{
    switch (type) {
    case MemberType::Long:
        return XK::Long;
    case MemberType::Bool:
        return XK::Bool;
    case MemberType::Text:
        return XK::Text;
    case MemberType::Currency:
        return XK::Currency;
    case MemberType::Date:
        return XK::DateTime;
    case MemberType::Bytes:
        break;
    }
    return XK::Binary;
}

Slot SlotFor(const char* table, const storedfields::Field& field, const Options& options, int member)
{
    const MemberType type = HolderOf(field.kind);
    const QString name = QLatin1String(field.name);
    QString bound = u'[' + name + u']';
    // With qualified, column TypeID of table Varieties is bound as "[Varieties].[TypeID]" instead
    // of "[TypeID]".
    if (options.qualified)
        bound = u'[' + QLatin1String(table) + QStringLiteral("].") + bound;
    // A picture block is large: its changes are marked, not compared.
    const unsigned cache =
        type == MemberType::Bytes ? AFX_DAO_DISABLE_FIELD_CACHE : AFX_DAO_ENABLE_FIELD_CACHE;
    return {bound, name, ExchangeOf(type), cache, member};
}

} // namespace

std::vector<Slot> Resolve(const char* table, const Members& members, const Options& options)
{
    return Resolve(table, storedfields::FieldsOf(QLatin1String(table)), members, options);
}

std::vector<Slot> Resolve(const char* table, std::span<const storedfields::Field> fields,
                          const Members& members, const Options& options)
{
    // The used vector marks every member that a row matched, so members naming no row can be
    // reported after the loop.
    std::vector<bool> used(members.size(), false);
    std::vector<Slot> resolved;
    for (const storedfields::Field& field : fields) {
        bool held = false;
        // The loop does not stop at the first match: two members with the same column name each
        // get a slot, and both receive the column's value.
        for (size_t i = 0; i < members.size(); ++i) {
            if (std::string_view(members[i].first) != field.name)
                continue;
            if (members[i].second != HolderOf(field.kind))
                throw std::logic_error(std::string("the member bound to ") + table + '.' + field.name +
                                       " does not hold its kind");
            used[i] = true;
            held = true;
            resolved.push_back(SlotFor(table, field, options, int(i)));
        }
        // Only text and memo columns newer than kUpgrade, held by no member, go to the store;
        // member -1 tells Exchange to use the store.
        const bool addedText =
            field.since > storedfields::kUpgrade && (field.kind == FK::Text || field.kind == FK::Memo);
        if (!held && addedText && options.addedTextsToStore)
            resolved.push_back(SlotFor(table, field, options, -1));
    }
    // An unmatched member names a column the table's rows lack, so this throws instead of leaving
    // the member unbound.
    for (size_t i = 0; i < members.size(); ++i) {
        if (!used[i])
            throw std::logic_error(std::string("no stored column ") + table + '.' + members[i].first);
    }
    return resolved;
}

} // namespace storedbinding
