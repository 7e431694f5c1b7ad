#pragma once

// The item positions the hit test walks, measured once per layout. A toolbar's layouts are
// rebuilt whenever something that changes an item's width changes (its groups, a command's
// caption, glyph or edit width), so positions measured for a layout stay right while that
// layout is shown; the cache also checks the layout's row structure on every use.

#include <QFont>

#include <vector>

namespace orrery {

class tbCommand;
class tbGroup;
class tbLayout;
class tbLayouts;

struct HitTestCache {
    struct Item {
        tbCommand* command;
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

} // namespace orrery
