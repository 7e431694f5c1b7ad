#pragma once

// Candidate row layouts of a toolbar: computed once per change of its groups, from one long
// row down to one command per row, so that resizing only picks one of them.
//
// Ownership: a tbLayouts owns its layouts, a layout its rows. The segments of the rows (one
// per command, each naming a group and a command index) are immutable descriptions; every
// candidate of one tbLayouts shows the same commands, so its rows share one segment per
// command, owned by the tbLayouts and destroyed with it. A row made on its own (the tbLayoutRow
// constructor) or a layout filled on its own (tbLayout::Layout) owns its segments itself.
// Treat segments as read-only. The rows of a layout live in one block of memory with their
// lists of segments: a menu's two candidates in memory of their tbLayouts, a toolbar's in memory
// of each candidate, made when its rows are first asked for.

#include "model/clist.h"
#include "model/toolbars.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

namespace orrery {

class Canvas;

// One row: segments left to right (each one command).
class tbLayoutRow : public tCList<tbGroupSeg, Holds::References> {
public:
    // Sum of the widths of the row's items, plus 6 before every item that begins a group
    // once something with a width stands before it in the row.
    int Width = 0;
    int Height = 0;

    // Fills the row from position group/command (both advanced past the last item taken),
    // taking items while at least half of each fits in what is left of target. Measures every
    // item it looks at.
    tbLayoutRow(const Canvas& canvas, bool menuLook, int target, int& group, int& command,
                const tbGroups& groups);
    // An empty row, for segments owned elsewhere; with memory, its list is kept there.
    tbLayoutRow() = default;
    explicit tbLayoutRow(std::pmr::memory_resource* memory) : tCList(memory) {}

private:
    std::vector<tbGroupSeg> m_segments; // the segments this row made itself
};

struct LayoutItems;

// One candidate: rows top to bottom, which it owns.
//
// The candidates of a toolbar are many (one per row count, about 2·√n for n commands) and only
// the one shown is walked, so a toolbar's candidates make their rows when they are first asked
// for (Count, Items, begin, ...), from the measurements their tbLayouts keeps; Width and Height
// are known from the start. The rows made are those the search found, item for item.
class tbLayout : private tCList<tbLayoutRow, Holds::References> {
    using Rows = tCList<tbLayoutRow, Holds::References>;

public:
    tbLayout() = default;
    // A layout whose rows are kept in memory, which must outlive it.
    explicit tbLayout(std::pmr::memory_resource* memory) : Rows(memory), m_memory(memory) {}
    ~tbLayout() override;

    int Width = 0;  // the widest row
    int Height = 0; // the row heights less 4, or 21 without rows

    // Fills this empty layout with rows for the target width total / factor and advances
    // factor; shows "Error layout.layout" and returns false on failure.
    bool Layout(const Canvas& canvas, const tbGroups& groups, float& factor, bool menuLook,
                bool mainMenu, bool docked);

    // The rows.
    int Count() const { return Made().Rows::Count(); }
    bool IsEmpty() const { return Made().Rows::IsEmpty(); }
    tbLayoutRow* Items(int index) const { return Made().Rows::Items(index); }
    tbLayoutRow* operator[](int index) const { return Items(index); }
    tbLayoutRow* First() const { return Made().Rows::First(); }
    tbLayoutRow* Last() const { return Made().Rows::Last(); }
    auto begin() const { return Made().Rows::begin(); }
    auto end() const { return Made().Rows::end(); }

    // A layout put together by hand (a window's slice of one) lists rows it does not own.
    using Rows::Add;
    using Rows::Clear;

    // Whether the rows have been made yet (they are made when first asked for).
    bool RowsMade() const { return !m_pending; }

private:
    friend struct LayoutBuilder;
    friend class tbLayouts;
    void DropRows();
    const tbLayout& Made() const {
        if (m_pending)
            MakeRows();
        return *this;
    }
    void MakeRows() const;

    std::pmr::memory_resource* m_memory = std::pmr::get_default_resource();
    tbLayoutRow* m_rows = nullptr; // m_rowCount rows made in m_memory
    int m_rowCount = 0;
    std::vector<tbGroupSeg> m_segments; // the segments of a layout filled on its own

    // A candidate whose rows are still to be made: from these items, for this target.
    bool m_pending = false;
    const LayoutItems* m_items = nullptr;
    std::int64_t m_target = 0;
    bool m_mainMenu = false;
    std::unique_ptr<std::pmr::monotonic_buffer_resource> m_ownMemory;
};

// The candidates, widest first, with the docked lengths.
class tbLayouts : public tCList<tbLayout> {
public:
    int DockedWidth = 0;   // length when docked in a top or bottom area
    int DockedHeight = 0;  // length when docked in a left or right area (no edit fields)
    int ShortcutWidth = 0; // menus: the column reserved for shortcut texts

    // Computes every candidate. A menu gets two: one row, then one command per row. A toolbar
    // or main menu gets one per row count, of strictly falling width, whose rows are made when
    // first asked for. Every caption is measured once here, however many candidates are tried.
    tbLayouts(const Canvas& canvas, const tbGroups& groups, bool isMenu, bool isMainMenu);
    ~tbLayouts() override;

private:
    std::vector<tbGroupSeg> m_segments; // one per command, shared by every candidate's rows
    // The rows of a menu's two candidates and their lists, sized when the candidates are known.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> m_memory;
    // What a toolbar's candidates make their rows from.
    std::unique_ptr<LayoutItems> m_items;
};

// The factor sequence of the candidate search: 1, 1.1, 1.2, 1.3, 1.9, 2, 2.1, ... stored as a
// 32-bit float after every step.
float AdvanceFactor(float factor);

// The height of a row: 23 (main menu) or 19 in menu-look and main-menu layouts, plus 10 when
// the row's last item ends its group; 28 otherwise.
int LayoutRowHeight(bool menuLookRows, bool mainMenu, bool endsGroup);

} // namespace orrery
