/*
 * Looks a national bank charter number up in the directory and fills a CharterLookup with its
 * city, state and bank, adding the organisation year when CharterNumberToYear gives one. A charter
 * of 0 answers an empty result with looked false.
 */
#include "notes/charterlookup.h"

#include "data/context/appcontext.h"
#include "data/records/nationaldataset.h"
#include "data/session/guarded.h"
#include "data/values/catalognumber.h"

CharterLookup LookupCharter(CAppContext& context, qint32 charterNumber)
{
    CharterLookup result;
    if (charterNumber == 0)
        return result;
    result.looked = true;
    CNationalDataSet directory(context.Database());
    // A find that fails or lands past the end counts as not found and answers "Not Found" with
    // empty fields.
    if (directory.FindByCharter(charterNumber) && !directory.IsEOF()) {
        result.found = true;
        result.city = directory.m_City;
        result.state = directory.m_State;
        result.bank = directory.m_Bank;
        const QString year = CharterNumberToYear(charterNumber);
        if (!year.isEmpty())
            result.organized = QStringLiteral("Organized in ") + year;
    } else {
        result.organized = QStringLiteral("Not Found");
    }
    // The directory is closed whatever the look-up found; an error closing it is reported quietly
    // and changes nothing in the result.
    RunReported(DaoReport::Quiet, [&] {
        if (directory.IsOpen())
            directory.Close();
    });
    return result;
}
