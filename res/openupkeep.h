// What the program makes of a collection file when it opens it: the table of
// id marks it adds to a file without one, and the catalogue numbers it
// blanks. The generator of test files writes the same, so that a generated
// file opens without a write, as a file the program has opened before.
#pragma once

namespace openupkeep {

// The high-water marks of the type, variety and value table ids; Jet
// statements, run in this order.
inline constexpr const char* kIdCounterTable = "MSysIdCounters";
inline constexpr const char* kCreateIdCounters[] = {
    "CREATE TABLE [MSysIdCounters] ([Name] TEXT(50) NOT NULL, [LastId] INTEGER4)",
    "CREATE INDEX PrimaryKey ON [MSysIdCounters] ([Name]) WITH PRIMARY",
};

// The varieties whose catalogue number is missing or a placeholder, and the
// statement that gives each a blank (the condition follows it).
inline constexpr const char* kFrNumbersToBlank = "FrNum IS NULL OR FrNum = '---'";
inline constexpr const char* kBlankFrNumbersWhere = "UPDATE [Varieties] SET FrNum = ' ' WHERE ";

} // namespace openupkeep
