/*
 * Answers which commands stand on toolbars and which of them share a shortcut. Commands are
 * compared by pointer, so one placed several times is still one command. ShortcutHolder searches
 * in toolbar order, while ShortcutConflicts reports in catalogue order and uses the toolbars only
 * to decide which commands count.
 */
#include "model/shortcut_conflicts.h"

#include <QHash>
#include <QSet>

namespace orrery {

namespace {

QSet<const tbCommand*> PlacedCommands(const tbToolbars& toolbars) {
    QSet<const tbCommand*> placed;
    for (const tbToolbar* toolbar : toolbars)
        for (const tbGroup* group : *toolbar->Groups)
            for (const tbCommand* command : *group)
                placed.insert(command);
    return placed;
}

} // namespace

bool IsPlacedOnToolbar(const tbToolbars& toolbars, const tbCommand* command) {
    for (const tbToolbar* toolbar : toolbars)
        for (const tbGroup* group : *toolbar->Groups)
            if (group->IndexOf(command) >= 0)
                return true;
    return false;
}

// Toolbars are searched first to last, but groups and entries within each from the end. If two
// commands on one toolbar share a key, the one placed later is returned. Every occurrence of
// except is skipped.
const tbCommand* ShortcutHolder(const tbToolbars& toolbars, TShortCut shortCut,
                                const tbCommand* except) {
    // 0 means no shortcut; without this test any command lacking one would match.
    if (shortCut == 0)
        return nullptr;
    for (const tbToolbar* toolbar : toolbars) {
        const tbGroups& groups = *toolbar->Groups;
        for (int g = groups.Count() - 1; g >= 0; --g) {
            const tbGroup& group = *groups[g];
            for (int c = group.Count() - 1; c >= 0; --c) {
                const tbCommand* command = group[c];
                if (command != except && command->ShortCut == shortCut)
                    return command;
            }
        }
    }
    return nullptr;
}

QList<ShortcutConflict> ShortcutConflicts(const tbCategories& categories,
                                          const tbToolbars& toolbars) {
    return ShortcutConflicts(categories, PlacedCommands(toolbars));
}

QList<ShortcutConflict> ShortcutConflicts(const tbCategories& categories,
                                          const QSet<const tbCommand*>& placed) {
    QHash<TShortCut, const tbCommand*> firstWith;
    QList<ShortcutConflict> conflicts;
    for (const tbCategory* category : categories)
        for (const tbCommand* command : *category) {
            // A command on no toolbar is neither reported nor remembered as the first holder of
            // its key.
            if (command->ShortCut == 0 || !placed.contains(command))
                continue;
            // Later commands are each paired with the first holder, not with one another: X, Y and
            // Z on one key give X–Y and X–Z.
            const auto it = firstWith.constFind(command->ShortCut);
            if (it == firstWith.constEnd())
                firstWith.insert(command->ShortCut, command);
            else
                conflicts.append(ShortcutConflict{*it, command});
        }
    return conflicts;
}

} // namespace orrery
