// Column codes of the lists that are not lists of notes: the contact lists'
// columns (dealers, customers, grading services) and the Name column the
// named lists and the attachment lists share. The notes' own codes are
// NoteColumn (data/records/notecolumns.h); the column-model file and the list headers
// carry both.
#pragma once

#include "data/records/notecolumns.h"

enum ContactColumn : int {
    kColumnStreetAddress = 56,
    kColumnContactCity = 57,
    kColumnPostalCode = 58,
    kColumnProvince = 59,
    kColumnWebSite = 60,
    kColumnEmail = 61,
    kColumnEmail2 = 62,
    kColumnContactName = 63,
    kColumnContactTitle = 64,
    kColumnPhone = 65,
    kColumnFax = 66,
    // The one code a contact list shares with the notes.
    kColumnContactCountry = int(NoteColumn::ContactCountry),
    kColumnName = 68,
};
