// The candidate search. The rule measures every caption for every candidate it tries, and it
// tries about five candidates per command; here every command is measured once per
// construction, the items are flattened with prefix sums so that a row's end is found by a
// galloping search instead of a walk, factors that give the same target as the one before are
// skipped (they give the same layout, which cannot be narrower), and only the candidates that
// are kept are built as objects. The results are those of the rule, item for item.

#include "layout/layouts.h"

#include "platform/canvas.h"
#include "platform/messagebox.h"
#include "platform/shortcut.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

namespace orrery {
namespace {

// The factor arithmetic is done in extended precision and rounded to single precision on
// storing, as the sequence 1, 1.1, 1.2, 1.3, 1.9, ... depends on it.
using Wide = long double;

std::int64_t TargetWidth(std::int64_t total, float factor) {
    return std::int64_t(std::trunc(Wide(total) / Wide(factor)));
}

// The commands of a toolbar's groups in display order, with what the row search needs.
struct FlatItems {
    int count = 0;
    std::vector<tbGroupSeg>* segments = nullptr; // one per item
    std::vector<int> width;                      // measured for the rows
    std::vector<std::uint8_t> begins;            // first command of its group
    std::vector<std::uint8_t> ends;              // last command of its group
    std::vector<const tbCommand*> commands;
    int groupCount = 0;

    // For the galloping search: prefix sums of the widths, prefix counts of group beginnings,
    // and for every index the next item with a width. Valid when no width is negative.
    std::vector<std::int64_t> prefix;
    std::vector<int> begun;
    std::vector<int> nextWide;
    bool monotone = true;

    void Flatten(const tbGroups& groups, std::vector<tbGroupSeg>& storage) {
        storage.clear();
        commands.clear();
        begins.clear();
        ends.clear();
        groupCount = groups.Count();
        for (tbGroup* group : groups) {
            const int n = group->Count();
            for (int c = 0; c < n; ++c) {
                storage.push_back(tbGroupSeg{group, c, c});
                commands.push_back(group->Items(c));
                begins.push_back(c == 0);
                ends.push_back(c == n - 1);
            }
        }
        count = int(storage.size());
        segments = &storage;
    }

    // The widths with menu look m, docked d.
    std::vector<int> Measure(const Canvas& canvas, bool m, bool d) const {
        std::vector<int> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            out[size_t(i)] = commands[size_t(i)]->Width(canvas, m, d);
        return out;
    }

    // 6 per group (empty ones too) plus every item's width.
    std::int64_t Total(const std::vector<int>& widths) const {
        std::int64_t total = 6 * std::int64_t(groupCount);
        for (int w : widths)
            total += w;
        return total;
    }

    void SetRowWidths(std::vector<int> widths) {
        width = std::move(widths);
        prefix.assign(size_t(count) + 1, 0);
        begun.assign(size_t(count) + 1, 0);
        nextWide.assign(size_t(count) + 1, count);
        monotone = true;
        for (int i = 0; i < count; ++i) {
            prefix[size_t(i) + 1] = prefix[size_t(i)] + width[size_t(i)];
            begun[size_t(i) + 1] = begun[size_t(i)] + begins[size_t(i)];
            monotone = monotone && width[size_t(i)] >= 0;
        }
        for (int i = count - 1; i >= 0; --i)
            nextWide[size_t(i)] = width[size_t(i)] > 0 ? i : nextWide[size_t(i) + 1];
    }

    // Fills one row of a layout that is not menu look, from item start: an item is taken when
    // at least half of it fits in what is left of target, the first always. Returns the end of
    // the row (exclusive) and its width.
    int FillRow(int start, std::int64_t target, std::int64_t& rowWidth) const {
        if (!monotone)
            return FillRowByWalking(start, target, rowWidth);
        // used(k): the width taken before item k. An item that begins a group costs 6 more
        // once something with a width stands before it, i.e. after the row's first wide item.
        const int firstWide = nextWide[size_t(start)];
        auto used = [&](int k) {
            std::int64_t u = prefix[size_t(k)] - prefix[size_t(start)];
            if (k > firstWide + 1)
                u += 6 * std::int64_t(begun[size_t(k)] - begun[size_t(firstWide) + 1]);
            return u;
        };
        // Item k fits when 2 * (target - used(k)) >= its cost, i.e. used(k) + used(k + 1) <=
        // 2 * target; the left side never falls as k grows, so the first misfit is searched.
        const std::int64_t limit = 2 * target;
        auto misfit = [&](int k) { return used(k) + used(k + 1) > limit; };
        int lo = start; // the last item known to be taken
        int hi = count; // the first item known not to be taken, or the end
        for (int step = 1;; step *= 2) {
            const int probe = lo + step;
            if (probe >= count)
                break;
            if (misfit(probe)) {
                hi = probe;
                break;
            }
            lo = probe;
        }
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (misfit(mid))
                hi = mid;
            else
                lo = mid;
        }
        rowWidth = used(hi);
        return hi;
    }

    int FillRowByWalking(int start, std::int64_t target, std::int64_t& rowWidth) const {
        std::int64_t usedWidth = 0;
        int k = start;
        while (k < count) {
            std::int64_t w = width[size_t(k)];
            if (usedWidth > 0 && begins[size_t(k)])
                w += 6;
            if (k > start && 2 * (target - usedWidth) < w)
                break;
            usedWidth += w;
            ++k;
        }
        rowWidth = usedWidth;
        return k;
    }
};

// A candidate before it is built: where its rows end, and its size.
struct Shape {
    std::vector<int> rowEnds;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

void ShapeFor(const FlatItems& items, std::int64_t target, bool menuLook, bool mainMenu,
              Shape& shape) {
    shape.rowEnds.clear();
    shape.width = 0;
    std::int64_t height = 0;
    const bool menuRows = menuLook || mainMenu;
    int start = 0;
    while (start < items.count) {
        std::int64_t rowWidth;
        int end;
        if (menuLook) {
            end = start + 1;
            rowWidth = items.width[size_t(start)];
        } else {
            end = items.FillRow(start, target, rowWidth);
        }
        shape.rowEnds.push_back(end);
        shape.width = std::max(shape.width, rowWidth);
        height += LayoutRowHeight(menuRows, mainMenu, items.ends[size_t(end) - 1]);
        start = end;
    }
    shape.height = shape.rowEnds.empty() ? 21 : height - 4;
}

// Builds the rows of shape into layout, their segments pointing into the items' storage.
void Build(const FlatItems& items, const Shape& shape, bool menuLook, bool mainMenu,
           tbLayout& layout) {
    const bool menuRows = menuLook || mainMenu;
    int start = 0;
    for (int end : shape.rowEnds) {
        auto* row = new tbLayoutRow;
        layout.Add(row);
        std::int64_t usedWidth = 0;
        for (int k = start; k < end; ++k) {
            std::int64_t w = items.width[size_t(k)];
            if (!menuLook && usedWidth > 0 && items.begins[size_t(k)])
                w += 6;
            usedWidth += w;
            row->Add(&(*items.segments)[size_t(k)]);
        }
        row->Width = int(usedWidth);
        row->Height = LayoutRowHeight(menuRows, mainMenu, items.ends[size_t(end) - 1]);
        start = end;
    }
    layout.Width = int(shape.width);
    layout.Height = int(shape.height);
}

} // namespace

int LayoutRowHeight(bool menuLookRows, bool mainMenu, bool endsGroup) {
    if (!menuLookRows)
        return 28;
    return (mainMenu ? 23 : 19) + (endsGroup ? 10 : 0);
}

float AdvanceFactor(float factor) {
    const Wide f = factor;
    const Wide whole = std::trunc(f);
    const Wide rest = f - whole;
    if (rest < 0.3L || rest > 0.6L)
        return float(f + 0.1L);
    return float(whole + 0.9L);
}

tbLayoutRow::tbLayoutRow(const Canvas& canvas, bool menuLook, int target, int& group, int& command,
                         const tbGroups& groups) {
    try {
        std::int64_t usedWidth = 0;
        for (;;) {
            // Groups are never empty; should one be, it holds nothing to place.
            while (group < groups.Count() && command >= groups[group]->Count()) {
                ++group;
                command = 0;
            }
            if (group >= groups.Count())
                break;
            tbGroup* g = groups[group];
            std::int64_t w = 0;
            try {
                w = g->Items(command)->Width(canvas, menuLook, false);
            } catch (const std::exception&) {
                ShowMessage(QStringLiteral("Error getting group width, iGrpStart: %1, "
                                           "iCtlStart: %2")
                                .arg(group)
                                .arg(command));
            }
            if (!menuLook) {
                if (usedWidth > 0 && command == 0)
                    w += 6;
                if (!m_segments.empty() && 2 * (std::int64_t(target) - usedWidth) < w)
                    break;
            }
            m_segments.push_back(tbGroupSeg{g, command, command});
            usedWidth += w;
            Width = int(usedWidth);
            if (++command >= g->Count()) {
                command = 0;
                ++group;
            }
            if (menuLook || group >= groups.Count())
                break;
        }
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error layoutrow.create"));
    }
    for (tbGroupSeg& segment : m_segments)
        Add(&segment);
}

bool tbLayout::Layout(const Canvas& canvas, const tbGroups& groups, float& factor, bool menuLook,
                      bool mainMenu, bool docked) {
    try {
        // The layout is filled once; should it hold rows already, they go first (their
        // segments are about to be replaced).
        for (tbLayoutRow* row : *this)
            delete row;
        Clear();
        Width = 0;
        Height = 0;
        FlatItems items;
        items.Flatten(groups, m_segments);
        std::vector<int> rowWidths = items.Measure(canvas, menuLook, false);
        const std::int64_t total =
            items.Total(docked ? items.Measure(canvas, menuLook, docked) : rowWidths);
        items.SetRowWidths(std::move(rowWidths));
        Shape shape;
        ShapeFor(items, TargetWidth(total, factor), menuLook, mainMenu, shape);
        Build(items, shape, menuLook, mainMenu, *this);
        factor = AdvanceFactor(factor);
        return true;
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error layout.layout"));
        return false;
    }
}

tbLayouts::tbLayouts(const Canvas& canvas, const tbGroups& groups, bool isMenu, bool isMainMenu) {
    FlatItems items;
    std::vector<int> totalWidths; // what the target is computed from (menus: docked)
    try {
        items.Flatten(groups, m_segments);
        items.SetRowWidths(items.Measure(canvas, isMenu, false));
        if (isMenu)
            totalWidths = items.Measure(canvas, false, true);
    } catch (const std::exception&) {
        // A measurement that fails fails the first layout, which ends the search.
        ShowMessage(QStringLiteral("Error layout.layout"));
        items.count = 0;
        DockedWidth += 19;
        DockedHeight += 22;
        if (isMenu) {
            DockedWidth -= 12;
            DockedHeight -= 12;
        }
        return;
    }

    Shape shape;
    if (isMenu) {
        // One row holding everything (the docked look), measured without the menu look.
        FlatItems row = items;
        row.SetRowWidths(items.Measure(canvas, false, false));
        ShapeFor(row, TargetWidth(row.Total(totalWidths), 1.0f), false, isMainMenu, shape);
        auto* docked = new tbLayout;
        Add(docked);
        Build(row, shape, false, isMainMenu, *docked);
        DockedWidth = DockedHeight = docked->Width;
        for (int i = 0; i < items.count; ++i) {
            const tbCommand* command = items.commands[size_t(i)];
            if (command->IsEdit) {
                DockedHeight -= row.width[size_t(i)];
            } else {
                const int s = canvas.TextWidth(ShortCutToText(command->ShortCut)) + 4;
                ShortcutWidth = std::max(ShortcutWidth, s);
            }
        }
        // Then one command per row (the drop-down look), with the shortcut column.
        ShapeFor(items, 0, true, isMainMenu, shape);
        auto* column = new tbLayout;
        Add(column);
        Build(items, shape, true, isMainMenu, *column);
        column->Width += ShortcutWidth;
    } else {
        const std::int64_t total = items.Total(items.width);
        struct Kept {
            Shape shape;
        };
        std::vector<Kept> kept;
        float factor = 1.0f;
        std::int64_t previousTarget = 0;
        bool tried = false;
        for (;;) {
            const std::int64_t target = TargetWidth(total, factor);
            factor = AdvanceFactor(factor);
            // The same target makes the same layout as the last one tried, which was kept
            // (and is not narrower than itself) or was no narrower than the last kept.
            if (!tried || target != previousTarget) {
                tried = true;
                previousTarget = target;
                ShapeFor(items, target, false, isMainMenu, shape);
                if (kept.empty() || shape.width < kept.back().shape.width) {
                    if (kept.empty()) {
                        DockedWidth = DockedHeight = int(shape.width);
                        for (int i = 0; i < items.count; ++i)
                            if (items.commands[size_t(i)]->IsEdit)
                                DockedHeight -= items.width[size_t(i)];
                    } else if (shape.height == kept.back().shape.height) {
                        kept.pop_back();
                    }
                    kept.push_back(Kept{std::move(shape)});
                    shape = Shape{};
                }
            }
            if (std::trunc(Wide(factor)) > Wide(items.count))
                break;
        }
        for (const Kept& candidate : kept) {
            auto* layout = new tbLayout;
            Add(layout);
            Build(items, candidate.shape, false, isMainMenu, *layout);
        }
    }
    DockedWidth += 19;
    DockedHeight += 22;
    if (isMenu) {
        DockedWidth -= 12;
        DockedHeight -= 12;
    }
}

} // namespace orrery
