#pragma once

// Shortcut keys that two commands on toolbars share. A key chooses only one command (the one
// the shortcut search meets first), so a second command with the same key on a toolbar never
// reacts to it. The Customise dialog refuses to make such a pair (when its host asks it to) and
// orrery-defs build warns about the pairs it finds in a definitions file.

#include "model/toolbars.h"
#include "platform/shortcut.h"

#include <QList>
#include <QSet>

namespace orrery {

// Whether command stands in some group of some toolbar of toolbars.
bool IsPlacedOnToolbar(const tbToolbars& toolbars, const tbCommand* command);

// The first command placed on a toolbar, other than except, whose shortcut is shortCut, in the
// order the shortcut search walks (toolbars in list order, each toolbar's groups from the last
// to the first, each group's entries from the last to the first); null for shortcut 0 or when
// there is none.
const tbCommand* ShortcutHolder(const tbToolbars& toolbars, TShortCut shortCut,
                                const tbCommand* except);

// Every pair of different commands placed on toolbars that share a shortcut other than 0, the
// earlier one (catalogue order) first, pairs in catalogue order of their second command. A key
// held by three commands gives two pairs, each with the first of them.
struct ShortcutConflict {
    const tbCommand* first = nullptr;
    const tbCommand* second = nullptr;
};
QList<ShortcutConflict> ShortcutConflicts(const tbCategories& categories,
                                          const tbToolbars& toolbars);
// The same, given the commands that stand on toolbars.
QList<ShortcutConflict> ShortcutConflicts(const tbCategories& categories,
                                          const QSet<const tbCommand*>& placed);

} // namespace orrery
