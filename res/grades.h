// The grade scale: eleven grades, lowest first. A grade is named by its
// string id (850 "POOR" to 860 "GEM CU") or by its index in the scale (the id
// minus 850). Their names are the price columns of a value table and the
// grades a note carries; each has the list column code that shows its price.
//
// A grade mask is a text of '0' and '1', one per grade in scale order; it
// says which grades a type or a list shows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace grades {

inline constexpr int kCount = 11;
inline constexpr int kFirstId = 850;                  // "POOR"
inline constexpr int kLastId = kFirstId + kCount - 1; // "GEM CU"
// String 831, "00111110100": G, VG, F, VF, EF and UNC shown.
inline constexpr int kDefaultMaskId = 831;

inline constexpr std::array<const char*, kCount> kNames = {"POOR", "FAIR", "G",   "VG",    "F",     "VF",
                                                           "EF",   "AU",   "UNC", "CH CU", "GEM CU"};
// The list column codes of the grades' prices: 42 to 50, then 82 and 83.
inline constexpr std::array<int, kCount> kColumnCodes = {42, 43, 44, 45, 46, 47, 48, 49, 50, 82, 83};

// The name of a grade index; empty outside 0..10.
QString Name(int index);
// The eleven names, in scale order.
QStringList Names();
// Exactly one of the eleven names, case included ("vf" is not a grade).
bool IsName(const QString& text);

// The column code of a grade index; -1 outside 0..10.
int ColumnCode(int index);
// The column code of a grade string id; -1 outside 850..860.
int ColumnCodeOfId(int gradeStringId);
// The grade index a column code shows; -1 for a code that shows no price.
int IndexOfColumnCode(int code);

QString DefaultMask();

// Whether the grade's place lies inside the mask and holds '1': a mask too
// short to reach a grade hides it. This is the test of one grade everywhere.
bool GradeInMask(const QString& mask, int gradeStringId);

// Two ways a stored type mask is read before that test, each with its
// callers: an empty mask stands for the default ...
QString MaskOrDefaultWhenEmpty(const QString& stored);
// ... or any mask shorter than the default does (the type's grade list and
// the value list of a type read it so).
QString MaskOrDefaultWhenShort(const QString& stored);

// The string ids of the grades a mask shows, in scale order.
QList<int> ShownGrades(const QString& mask);

// The mask as a type's grade list reads it: a stored mask shorter than the
// default becomes the default, then '0's are added up to twelve characters;
// a mask of twelve or more characters comes back unchanged.
QString ReadableMask(const QString& stored);

// The mask of a list of check states, in grade order, over the default
// mask (positions past the list keep the default).
QString MaskFromChecks(const QList<bool>& checked);

} // namespace grades
