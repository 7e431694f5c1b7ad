/*
 * Changes toolbar groups and catalogue links in place, checking the arguments before the first
 * change so that a refused edit leaves the lists as they were. Groups only refer to commands, so
 * removing an entry never destroys its command. The groups themselves are deleted here once they
 * are out of their list, because the list's Delete only drops the reference. Callers should go on
 * with the returned position, as a group they passed in may be gone.
 */
#include "model/edits.h"

#include <memory>

namespace orrery {

GroupPosition InsertCommand(tbGroups& groups, tbCommand* command, const InsertPlace& place) {
    if (!command)
        return {};
    if (!place.group) {
        auto group = std::make_unique<tbGroup>();
        group->Add(command);
        tbGroup* added = group.release();
        groups.Add(added);
        return {added, 0};
    }
    if (groups.IndexOf(place.group) < 0)
        return {};
    tbGroup& group = *place.group;
    // An index equal to the count is refused. To append to a group of three, pass index 2 with
    // after set, which inserts at 3.
    if (place.index < 0 || place.index >= group.Count())
        return {};
    const int at = place.after ? place.index + 1 : place.index;
    group.Insert(at, command);
    return {&group, at};
}

// Splitting a group of five at 2 leaves entries 0 and 1 and moves 2, 3 and 4 to the new group.
// Index 0 is refused because it would leave the old group empty.
GroupPosition BeginGroupAt(tbGroups& groups, tbGroup* group, int index) {
    const int g = groups.IndexOf(group);
    if (g < 0 || index <= 0 || index >= group->Count())
        return {};
    auto split = std::make_unique<tbGroup>();
    split->Reserve(group->Count() - index);
    for (int i = index; i < group->Count(); ++i)
        split->Add(group->Items(i));
    while (group->Count() > index)
        group->Delete(group->Count() - 1);
    tbGroup* added = split.release();
    groups.Insert(g + 1, added);
    return {added, 0};
}

// The index serves only to work out the result and is not checked: entry 1 joined to a group of
// three ends up at 4. The group pointer is dead after a successful call.
GroupPosition JoinWithPrevious(tbGroups& groups, tbGroup* group, int index) {
    const int g = groups.IndexOf(group);
    if (g <= 0)
        return {};
    tbGroup* previous = groups[g - 1];
    const int before = previous->Count();
    for (tbCommand* command : *group)
        previous->Add(command);
    groups.Delete(g);
    delete group;
    return {previous, before + index};
}

bool RemoveOccurrence(tbGroups& groups, tbGroup* group, int index) {
    const int g = groups.IndexOf(group);
    if (g < 0 || index < 0 || index >= group->Count())
        return false;
    group->Delete(index);
    // The caller's group pointer is dead once its last entry has gone.
    if (group->IsEmpty()) {
        groups.Delete(g);
        delete group;
    }
    return true;
}

// Walking backwards keeps the remaining indexes valid, since a deletion shifts only entries
// already visited.
int RemoveEveryOccurrence(tbGroups& groups, const tbCommand* command) {
    int removed = 0;
    for (int g = groups.Count() - 1; g >= 0; --g) {
        tbGroup* group = groups[g];
        for (int c = group->Count() - 1; c >= 0; --c) {
            if (group->Items(c) != command)
                continue;
            group->Delete(c);
            ++removed;
        }
        // This also removes a group that was empty before the call.
        if (group->IsEmpty()) {
            groups.Delete(g);
            delete group;
        }
    }
    return removed;
}

// With "Bar" and "Bar1" taken the result is "Bar2". The loop ends only when taken answers false.
QString UniqueName(const QString& base, const std::function<bool(const QString&)>& taken) {
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? base : base + QString::number(n);
        if (!taken(name))
            return name;
    }
}

int RenameSubToolbarLinks(tbCategories& categories, const QString& from, const QString& to) {
    int changed = 0;
    if (from.isEmpty())
        return changed;
    for (tbCategory* category : categories)
        for (tbCommand* command : *category)
            if (command->SubToolbar == from) {
                // SubToolbar is a plain QString, so unlike a new Name or Caption this does not
                // move the structure generation.
                command->SubToolbar = to;
                ++changed;
            }
    return changed;
}

// A command's own present caption counts as taken, so a caller renaming it must allow for that
// case.
bool IsCaptionFree(const tbCategory* category, const QString& caption) {
    if (!category)
        return false;
    for (const tbCommand* command : *category)
        if (command->Caption == caption)
            return false;
    return true;
}

tbCategory* FindCategory(const tbCategories& categories, const QString& name) {
    for (tbCategory* category : categories)
        if (category->Name == name)
            return category;
    return nullptr;
}

} // namespace orrery
