// The collection types that mark the two special collections.
#pragma once

#include <QtGlobal>

inline constexpr qint32 kTrashCanType = 666;
inline constexpr qint32 kWantListType = 7777;
