#pragma once

// The item positions the hit test walks, measured once per layout. A toolbar's layouts are
// rebuilt whenever something that changes an item's width changes (its groups, a command's
// caption, glyph or edit width), so positions measured for a layout stay right while that
// layout is shown; the cache also checks the layout's row structure on every use.

#include <QFont>

#include <vector>

namespace orrery {

class Canvas;
class tbCommand;
class tbGroup;
class tbToolbar;
struct tbGroupSeg;
class tbLayout;
class tbLayouts;

struct HitTestCache {
    struct Item {
        tbCommand* command;
        const tbGroupSeg* segment;
        int segmentIndex; // within the row
        tbGroup* group;
        int index;
        int start; // along
        int end;
        bool gapBefore; // begins a group in mid-row: a 6-px gap lies before start
    };
    struct Row {
        int top;
        int height;
        int width;
        int count;
        std::vector<Item> items;
    };

    bool valid = false;
    const tbLayouts* layouts = nullptr;
    const tbLayout* layout = nullptr;
    bool docked = false;
    bool vertical = false;
    bool isMenu = false;
    bool isMainMenu = false;
    int firstRow = 0;
    QFont font;
    qreal ratio = 1;
    std::vector<Row> rows;
};

// The measured positions of the layout the toolbar's window shows (hit-test coordinates: an
// item's painted left edge is start + 1), measured anew when the layout changed. The toolbar
// must have a window.
const HitTestCache& MeasuredItems(tbToolbar* toolbar, const Canvas& canvas);

} // namespace orrery
