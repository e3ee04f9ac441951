// The commands on a list's selected rows that the notes list and the View By
// list both take from the document's update hints (Delete, Properties,
// Move/Copy). Each list names, per command, when it is enabled and what it
// does; the handler routes a hint the same way for both.
#pragma once

#include <functional>
#include <initializer_list>

class CCmdUI;

struct RowCommandHint
{
    int command;
    std::function<bool()> enabled;
    std::function<void()> run;
};

// Takes lHint when it is one of the commands: a list the main window does
// not show (bShown false) leaves it to the shown one; a command-state hint
// (pCmdUI) is answered with the command's enable state, any other runs it.
// False when lHint is none of the commands.
bool TakeRowCommandHint(int lHint, CCmdUI* pCmdUI, bool bShown,
                        std::initializer_list<RowCommandHint> commands);
