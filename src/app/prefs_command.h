#pragma once
// `vantor prefs show|set`: inspect and edit a preferences file, for players
// and support.
//
//   vantor prefs show [--data-dir DIR]
//     Reads "a.bin" without changing it and prints one JSON object:
//     {"path": ..., "entries": {KEY: {"type": TAG, "value": V}, ...},
//      "progress": {FIELD: V, ...}}. "entries" is the table as read from the
//     file (floats in the shortest form that reads back to the same float,
//     NaN and infinities as strings); "progress" is every DataCentre field
//     after Load, the stored ones in their file order. Show takes no lock, so
//     it reads while the game runs.
//   vantor prefs set FIELD=VALUE ... [--data-dir DIR]
//     Loads, sets DataCentre fields by name (Coins=5000, UnlockBase1=true,
//     UnlockLevel2[3]=true, MUSIC=0.3) and saves once. Values are read by the
//     store's own rules for the field's kind. An unknown or unstored field,
//     or a value that does not read, prints an error, writes nothing and
//     gives status 2. Set holds the data folder for its edit, so edits from
//     several processes are made one after the other, and it refuses (status
//     3) while the game runs on the folder, whose next save would undo it.
//
// Warnings about the file go to `err`. Status: 0 done, 1 the file could not
// be written, 2 wrong usage, 3 the data folder is in use.

#include <ostream>

#include "progress/prefs_format.h"

namespace vantor {

/// argv[0] is "prefs" (the program's arguments shifted by one).
int runPrefsCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

/// The number format of the user's locale (its decimal separator), point when
/// the locale is unknown.
NumberFormat systemNumberFormat();

}  // namespace vantor
