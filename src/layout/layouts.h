#pragma once

// Candidate row layouts of a toolbar: computed once per change of its groups, from one long
// row down to one command per row, so that resizing only picks one of them.

#include "model/clist.h"
#include "model/toolbars.h"

namespace orrery {

class Canvas;

// One row: segments left to right (each one command).
class tbLayoutRow : public tCList<tbGroupSeg> {
public:
    int Width = 0;
    int Height = 0;

    // Fills the row from position group/command (both advanced past the last item taken),
    // taking items while at least half of each fits in what is left of target.
    tbLayoutRow(const Canvas& canvas, bool menuLook, int target, int& group, int& command,
                const tbGroups& groups);
};

// One candidate: rows top to bottom.
class tbLayout : public tCList<tbLayoutRow> {
public:
    int Width = 0;
    int Height = 0;

    // Fills this empty layout with rows for the target width total / factor and advances
    // factor; shows "Error layout.layout" and returns false on failure.
    bool Layout(const Canvas& canvas, const tbGroups& groups, float& factor, bool menuLook,
                bool mainMenu, bool docked);
};

// The candidates, widest first, with the docked lengths.
class tbLayouts : public tCList<tbLayout> {
public:
    int DockedWidth = 0;
    int DockedHeight = 0;
    int ShortcutWidth = 0;

    tbLayouts(const Canvas& canvas, const tbGroups& groups, bool isMenu, bool isMainMenu);
};

// The factor sequence of the candidate search: 1, 1.1, 1.2, 1.3, 1.9, 2, 2.1, ... stored as a
// 32-bit float after every step.
float AdvanceFactor(float factor);

} // namespace orrery
