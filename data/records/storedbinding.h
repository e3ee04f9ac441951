// Binding a record set's members to the stored columns of one table: the set
// names, per column, the member that holds it (or an element of an array
// member); the column's kind, and so the exchange and its field cache, come
// from the column's stored-field row. A set that lists a column no row
// declares, or a member whose type does not hold the row's kind, fails at its
// first bind.
#pragma once

#include "platform/dao/daofieldexchange.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace storedfields {
struct Field;
}

namespace storedbinding {

// What a member holds.
enum class MemberType : quint8 { Long, Bool, Text, Currency, Date, Bytes };

template <class T> constexpr MemberType TypeOf();
template <> constexpr MemberType TypeOf<qint32>()
{
    return MemberType::Long;
}
template <> constexpr MemberType TypeOf<bool>()
{
    return MemberType::Bool;
}
template <> constexpr MemberType TypeOf<QString>()
{
    return MemberType::Text;
}
template <> constexpr MemberType TypeOf<COleCurrency>()
{
    return MemberType::Currency;
}
template <> constexpr MemberType TypeOf<COleDateTime>()
{
    return MemberType::Date;
}
template <> constexpr MemberType TypeOf<QByteArray>()
{
    return MemberType::Bytes;
}

// One element of an array member (a price per grade, a text per field),
// which a member pointer cannot name: made by At, it reaches the element
// through the array.
template <class Owner> struct Element
{
    MemberType type;
    void* (*at)(Owner& owner, size_t index);
    void (*copy)(Owner& to, const Owner& from, size_t index);
    size_t index;
};

template <class M> struct ArrayMember;
template <class O, class T, size_t N> struct ArrayMember<std::array<T, N> O::*>
{
    using Owner = O;
    using Value = T;
    static constexpr size_t kSize = N;
};

// The element index of the array member Array: {"VF", At<&S::m_Prices>(5)}.
// Throws std::logic_error for an index past the array.
template <auto Array> Element<typename ArrayMember<decltype(Array)>::Owner> At(size_t index)
{
    using A = ArrayMember<decltype(Array)>;
    using Owner = typename A::Owner;
    if (index >= A::kSize)
        throw std::logic_error("an element past the end of a bound array");
    return {TypeOf<typename A::Value>(), [](Owner& owner, size_t i) -> void* { return &(owner.*Array)[i]; },
            [](Owner& to, const Owner& from, size_t i) { (to.*Array)[i] = (from.*Array)[i]; }, index};
}

// One column of the table and the member bound to it. A column may be bound
// to two members; both then hold its value.
template <class Owner> struct Column
{
    using Member = std::variant<qint32 Owner::*, bool Owner::*, QString Owner::*, COleCurrency Owner::*,
                                COleDateTime Owner::*, QByteArray Owner::*, Element<Owner>>;
    const char* name;
    Member member;
};

// The exchange of one bound column, resolved once from the rows.
struct Slot
{
    QString boundName; // "[Date Purchased]" or "[Varieties].[TypeID]"
    QString column;    // its plain name, the key of a value store
    CDaoFieldExchange::Kind kind;
    unsigned options; // the field cache
    int member;       // index into the set's columns; -1: the value store
};

struct Options
{
    // Binds the columns as "[table].[name]", for a set whose statement
    // joins tables that share column names.
    bool qualified = false;
    // Binds every text the table gained after the upgrade's layout that no
    // member holds into the value store passed to Exchange, by its name.
    bool addedTextsToStore = false;
};

// The slots of the listed columns, in the order of the table's rows; throws
// std::logic_error for a column no row of the table declares, or a member
// whose type does not hold its row's kind.
using Members = std::vector<std::pair<const char*, MemberType>>;
std::vector<Slot> Resolve(const char* table, const Members& members, const Options& options);
// The same over the given rows of the table.
std::vector<Slot> Resolve(const char* table, std::span<const storedfields::Field> fields,
                          const Members& members, const Options& options);

// The columns of a shared list followed by a set's own.
template <class Owner>
std::vector<Column<Owner>> Joined(std::vector<Column<Owner>> shared, std::initializer_list<Column<Owner>> own)
{
    shared.insert(shared.end(), own.begin(), own.end());
    return shared;
}

template <class Owner> class Binding
{
public:
    Binding(const char* table, std::vector<Column<Owner>> columns, Options options = {})
        : m_columns(std::move(columns))
    {
        Members members;
        members.reserve(m_columns.size());
        for (const Column<Owner>& column : m_columns)
            members.emplace_back(column.name,
                                 std::visit([](auto member) { return TypeOfMember(member); }, column.member));
        m_slots = Resolve(table, members, options);
    }

    // The columns the binding exchanges, the value store's among them.
    int Count() const { return int(m_slots.size()); }
    // The names they are bound by, in the order of the exchange.
    QStringList BoundNames() const
    {
        QStringList names;
        for (const Slot& slot : m_slots)
            names << slot.boundName;
        return names;
    }

    // Exchanges every bound column of owner; store receives the columns
    // bound to no member.
    void Exchange(CDaoFieldExchange* pFX, Owner& owner, std::map<QString, QString>* store = nullptr) const
    {
        for (const Slot& slot : m_slots) {
            void* value = nullptr;
            if (slot.member >= 0)
                value = Address(owner, m_columns[size_t(slot.member)].member);
            else if (store)
                value = &(*store)[slot.column];
            if (value)
                pFX->Exchange(slot.boundName, value, slot.kind, slot.options);
        }
    }

    // The member of owner bound to the column named name (case ignored) when
    // it holds a T; null for a column no such member holds.
    template <class T> const T* MemberOf(const Owner& owner, const QString& name) const
    {
        for (const Column<Owner>& column : m_columns) {
            const auto* member = std::get_if<T Owner::*>(&column.member);
            if (member && name.compare(QLatin1String(column.name), Qt::CaseInsensitive) == 0)
                return &(owner.**member);
        }
        return nullptr;
    }

    // Copies every bound member of from into to (not the value store).
    void CopyMembers(Owner& to, const Owner& from) const
    {
        for (const Column<Owner>& column : m_columns) {
            std::visit(
                [&](const auto& member) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(member)>, Element<Owner>>)
                        member.copy(to, from, member.index);
                    else
                        to.*member = from.*member;
                },
                column.member);
        }
    }

private:
    template <class T> static constexpr MemberType TypeOfMember(T Owner::*) { return TypeOf<T>(); }
    static constexpr MemberType TypeOfMember(const Element<Owner>& element) { return element.type; }

    static void* Address(Owner& owner, const typename Column<Owner>::Member& member)
    {
        return std::visit(
            [&owner](const auto& m) -> void* {
                if constexpr (std::is_same_v<std::decay_t<decltype(m)>, Element<Owner>>)
                    return m.at(owner, m.index);
                else
                    return &(owner.*m);
            },
            member);
    }

    std::vector<Column<Owner>> m_columns;
    std::vector<Slot> m_slots;
};

} // namespace storedbinding
