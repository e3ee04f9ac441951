// One description per reference list: the table, its key and name columns,
// the note columns that refer to a record, and what the record pages, the
// View By branch and the dialogs show of it. The statements, the record sets,
// the folder nodes, the dialogs and the import all read their list from here.
#pragma once

#include <QStringList>
#include <QtGlobal>
#include <span>

// The reference lists by their table.
enum class ReferenceTable { Dealers, Customers, Sets, Locations, GradingServices };

struct ReferenceDescription
{
    ReferenceTable id;
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
    // The note columns that refer to a record (a note names up to three sets).
    QStringList noteColumns;
    // The note column that keeps the record's name beside its id; null: a
    // note keeps only the id.
    const char* noteNameColumn;

    // ---- the record's page and pictures
    qint32 attachmentType;
    const char* attachmentsTitle;
    // Prefix of the picture files ("<prefix><key>(<slot>).jpg"); null: none.
    const char* imagePrefix;
    // Whether the pictures live in the catalogue pictures folder rather than
    // the images folder.
    bool catalogImages;
    // The hint an edit sends: kHintShowRecord shows the record,
    // kHintRedrawDetails draws the shown record again.
    int editHint;

    // ---- the View By branch
    const char* branchName;    // "Dealers"
    const char* captionPrefix; // "All Items with Dealer: "
    const char* allCaption;    // "All Dealers"
    // Whether notes in the trash can keep a folder's record from being deleted.
    bool countTrashedReferences;

    // ---- the dialog's captions
    int addCaptionId;
    int editCaptionId;
};

const ReferenceDescription& Describe(ReferenceTable table);
// Every list, in the order of ReferenceTable.
std::span<const ReferenceDescription> ReferenceDescriptions();
