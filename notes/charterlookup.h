// The charter look-up of the note sheet's additional information page: the
// city, state and bank of a US national bank charter, from the directory.
#pragma once

#include <QString>
#include <QtGlobal>

class CAppContext;

struct CharterLookup
{
    // Whether a look-up ran at all (a charter number of 0 looks nothing up).
    bool looked = false;
    bool found = false;
    QString city;
    QString state;
    QString bank;
    // "Organized in 1865" for a found charter whose year is known, "Not
    // Found" for a charter the directory lacks.
    QString organized;
};

// Database errors are reported and answer a look-up that found nothing.
CharterLookup LookupCharter(CAppContext& context, qint32 charterNumber);
