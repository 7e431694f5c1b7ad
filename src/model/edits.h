#pragma once

// Typed edits of the definitions: the only way the Customise dialog, the drop target and the
// context menus change a toolbar's groups, a catalogue's names or its links. Each edit either
// does all it says or, when its arguments do not fit the definitions, changes nothing and
// reports that it did not apply; none of them lays anything out (the caller re-lays out the
// toolbar's window afterwards).

#include "model/toolbars.h"

#include <QString>

#include <functional>

namespace orrery {

// Where a command goes into a toolbar's groups: before position index of group, or right after
// it. No group means past the end: the command starts a new last group of its own.
struct InsertPlace {
    tbGroup* group = nullptr;
    int index = 0;
    bool after = false;
};

// Where an entry ended up (group and index within it), or {nullptr, 0} when nothing changed.
struct GroupPosition {
    tbGroup* group = nullptr;
    int index = 0;
    explicit operator bool() const { return group != nullptr; }
};

// Adds a reference to command at place. A place whose group is not one of groups, or whose
// index lies outside it, inserts nothing. The same command may stand in a toolbar any number
// of times.
GroupPosition InsertCommand(tbGroups& groups, tbCommand* command, const InsertPlace& place);

// Splits group at index: the entries from index to its end move, in order, into a new group
// right after it. Nothing changes when group is not one of groups or index does not lie
// strictly inside it (a group never becomes empty). Returns the new group's first entry.
GroupPosition BeginGroupAt(tbGroups& groups, tbGroup* group, int index);

// Appends the entries of group to the group before it and removes the emptied group. The entry
// at index of group is then at the returned position. Nothing changes for the first group or
// a group that is not one of groups.
GroupPosition JoinWithPrevious(tbGroups& groups, tbGroup* group, int index);

// Removes the entry at index of group; a group left empty is destroyed and removed. Returns
// whether an entry was removed.
bool RemoveOccurrence(tbGroups& groups, tbGroup* group, int index);

// Removes every entry that refers to command, from the last group to the first and each group
// from its end; groups left empty are destroyed. Returns how many entries went.
int RemoveEveryOccurrence(tbGroups& groups, const tbCommand* command);

// base followed by the first suffix of "", "1", "2", ... for which taken answers false.
QString UniqueName(const QString& base, const std::function<bool(const QString&)>& taken);

// Every command of every category (hidden ones included) whose sub-toolbar is from links to to
// instead. Returns how many changed. An empty from links nothing (it is every command without a
// sub-toolbar), so nothing changes.
int RenameSubToolbarLinks(tbCategories& categories, const QString& from, const QString& to);

// Whether no command of category has exactly this caption (false without a category).
bool IsCaptionFree(const tbCategory* category, const QString& caption);

// The first category named name, hidden ones included, or null.
tbCategory* FindCategory(const tbCategories& categories, const QString& name);

} // namespace orrery
