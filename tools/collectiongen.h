// Generator of large collection files for tests and benchmarks: a catalogue
// of note types and varieties, reference lists and notes with realistic
// texts, deterministic for a given seed.
#pragma once

#include "res/defaults.h"

#include <QString>
#include <QtGlobal>

namespace tools {

struct GenOptions
{
    int notes = 100000;
    int types = 5000;
    int varieties = 20000;
    // Rows of the dealers' list; the notes name dealers among them.
    int dealers = 40;
    quint64 seed = 1;
    // A value table (kGenValueTable) pricing every generated variety.
    bool withValueTable = true;
    QString password = QString::fromLatin1(kDefaultDatabasePassword);
};

// A generated file starts as the starter file does (its collections, its
// catalogue, its sample value table) and adds its own rows: catalogue ids
// above the starter's, so that importing a generated file leaves the
// starter's types and varieties as they are, and below the floors of
// user-made ids. The catalogue is a published one: a row is made from its id
// alone, the same in every generated file whatever its seed or size, so
// that an import that takes catalogue rows by key changes nothing in them.
inline constexpr qint32 kGenFirstTypeId = 200001;
inline constexpr qint32 kGenFirstVarietyId = 6000001;
// The k-th variety of type t (both from 0) has the id
// kGenFirstVarietyId + k * kGenTypeSpan + t, so a variety's id names its type.
inline constexpr qint32 kGenTypeSpan = 100000;
inline constexpr int kGenMaxTypes = kGenTypeSpan;
inline constexpr int kGenMaxVarietiesPerType = 39;
// The generated value table, after the starter's.
inline constexpr qint32 kGenValueTableId = 2;
inline constexpr const char* kGenValueTable = "MDVal~2";

// The collections every generated file has, in id order (1, 2, 3, ...): the
// starter's three first. Notes are spread over all of them.
inline constexpr const char* kGenCollections[][2] = {
    {"Deleted Items", "666"}, {"Want List", "7777"}, {"My Collection", "0"},
    {"World Notes", "0"},     {"Duplicates", "0"},   {"Consignment", "0"},
};

// Writes the file at path (replacing it). False with a message on failure.
bool GenerateCollectionFile(const QString& path, const GenOptions& options, QString* error = nullptr);

} // namespace tools
