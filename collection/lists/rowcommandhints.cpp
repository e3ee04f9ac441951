/*
 * Finds the command matching lHint and either reports its enable state or runs it.
 */
#include "collection/lists/rowcommandhints.h"

#include "data/session/view.h"

bool TakeRowCommandHint(int lHint, CCmdUI* pCmdUI, bool bShown,
                        std::initializer_list<RowCommandHint> commands)
{
    for (const RowCommandHint& command : commands) {
        if (command.command != lHint)
            continue;
        // A hidden list still returns true, claiming the hint without acting on it.
        if (!bShown)
            return true;
        if (pCmdUI)
            pCmdUI->Enable(command.enabled());
        else
            command.run();
        return true;
    }
    return false;
}
