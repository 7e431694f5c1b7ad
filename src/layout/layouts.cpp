// The candidate search. The rule measures every caption for every candidate it tries, and it
// tries about five candidates per command. Here every command is measured once per
// construction; the items are flattened with prefix sums so that a row's end is found by a
// galloping search instead of a walk; a candidate is given up as soon as one of its rows is
// too wide to be kept; the targets that would make the same rows as the candidate tried last
// are passed over (that candidate was kept, or was no narrower than the last kept); and only
// the candidates kept are built as objects. The results are those of the rule, item for item.

#include "layout/layouts.h"

#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/messagebox.h"
#include "platform/shortcut.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <span>

namespace orrery {
namespace {

// The factor arithmetic is done in extended precision and rounded to single precision on
// storing, as the sequence 1, 1.1, 1.2, 1.3, 1.9, ... depends on it.
using Wide = long double;

std::int64_t TargetWidth(std::int64_t total, float factor) {
    return std::int64_t(std::trunc(Wide(total) / Wide(factor)));
}

// A group entry that refers to no command cannot be measured: a failure of the measurement,
// reported as the rule reports those, rather than a crash.
int Measured(const tbCommand* command, const Canvas& canvas, bool menuLook, bool docked) {
    if (!command)
        throw Error("a toolbar group refers to no command");
    return command->Width(canvas, menuLook, docked);
}

} // namespace

// The commands of a toolbar's groups in display order, with what the row search needs.
struct LayoutItems {
    int count = 0;
    std::vector<tbGroupSeg>* segments = nullptr; // one per item
    std::vector<int> width;                      // measured for the rows
    std::vector<std::uint8_t> begins;            // first command of its group
    std::vector<std::uint8_t> ends;              // last command of its group
    std::vector<const tbCommand*> commands;
    std::vector<tbGroupSeg*> segmentPointers; // &(*segments)[i], for adding to rows at once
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
        segmentPointers.resize(storage.size());
        for (size_t i = 0; i < storage.size(); ++i)
            segmentPointers[i] = &storage[i];
    }

    // The widths with menu look m, docked d.
    std::vector<int> Measure(const Canvas& canvas, bool m, bool d) const {
        std::vector<int> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            out[size_t(i)] = Measured(commands[size_t(i)], canvas, m, d);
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
    // the row (exclusive) and its width, and the smallest target that still takes the same
    // items (a smaller target never takes more).
    //
    // Item k costs its width, plus 6 when it begins a group and something with a width stands
    // before it in the row; with used(k) the cost of the items before it, it is taken when
    // 2 * (target - used(k)) >= its cost, i.e. when used(k) + used(k + 1) <= 2 * target. With no
    // negative width the left side never falls as k grows: rows are walked for a few items and
    // longer rows are searched.
    int FillRow(int start, std::int64_t target, std::int64_t& rowWidth,
                std::int64_t& lowestTarget) const {
        constexpr std::int64_t none = std::numeric_limits<std::int64_t>::min();
        constexpr int walked = 8;
        const std::int64_t limit = 2 * target;
        const int walkEnd = monotone ? std::min(count, start + walked) : count;
        std::int64_t usedWidth = 0;
        std::int64_t lastFit = none; // used(k) + used(k + 1) of the last item taken after start
        int k = start;
        for (; k < walkEnd; ++k) {
            std::int64_t w = width[size_t(k)];
            if (usedWidth > 0 && begins[size_t(k)])
                w += 6;
            if (k > start) {
                const std::int64_t fit = 2 * usedWidth + w;
                if (fit > limit)
                    break;
                lastFit = fit;
            }
            usedWidth += w;
        }
        if (k < walkEnd || k == count) {
            rowWidth = usedWidth;
            lowestTarget = !monotone ? target : lastFit == none ? none : (lastFit + 1) / 2;
            return k;
        }

        // used(k) from the prefix sums: the group cost counts from the row's first wide item.
        const int firstWide = nextWide[size_t(start)];
        auto used = [&](int i) {
            std::int64_t u = prefix[size_t(i)] - prefix[size_t(start)];
            if (i > firstWide + 1)
                u += 6 * std::int64_t(begun[size_t(i)] - begun[size_t(firstWide) + 1]);
            return u;
        };
        auto misfit = [&](int i) { return used(i) + used(i + 1) > limit; };
        int lo = k - 1; // the last item known to be taken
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
        lowestTarget = (used(lo) + used(lo + 1) + 1) / 2;
        return hi;
    }
};

namespace {

// A candidate before it is built: where its rows end, and its size.
struct Shape {
    std::vector<int> rowEnds;
    std::vector<std::int64_t> rowWidths;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Every target from this one up to the one the rows were made for makes the same rows (as
    // far as they were made).
    std::int64_t lowestTarget = std::numeric_limits<std::int64_t>::min();
};

// The rows of the layout for target. With a bound, stops as soon as a row is as wide as the
// bound (the layout cannot be kept then) and returns false.
bool ShapeFor(const LayoutItems& items, std::int64_t target, bool menuLook, bool mainMenu,
              Shape& shape, std::int64_t bound = std::numeric_limits<std::int64_t>::max()) {
    shape.rowEnds.clear();
    shape.rowWidths.clear();
    shape.width = 0;
    shape.lowestTarget = std::numeric_limits<std::int64_t>::min();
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
            std::int64_t lowest;
            end = items.FillRow(start, target, rowWidth, lowest);
            shape.lowestTarget = std::max(shape.lowestTarget, lowest);
        }
        if (rowWidth >= bound)
            return false;
        shape.rowEnds.push_back(end);
        shape.rowWidths.push_back(rowWidth);
        shape.width = std::max(shape.width, rowWidth);
        height += LayoutRowHeight(menuRows, mainMenu, items.ends[size_t(end) - 1]);
        start = end;
    }
    shape.height = shape.rowEnds.empty() ? 21 : height - 4;
    return true;
}

} // namespace

// Builds the rows of shape into layout, their segments pointing into the items' storage.
struct LayoutBuilder {
    static void Build(const LayoutItems& items, const int* rowEnds, const std::int64_t* rowWidths,
                      int rowCount, std::int64_t width, std::int64_t height, bool menuLook,
                      bool mainMenu, tbLayout& layout) {
        const bool menuRows = menuLook || mainMenu;
        layout.DropRows();
        if (rowCount > 0)
            layout.m_rows = static_cast<tbLayoutRow*>(layout.m_memory->allocate(
                sizeof(tbLayoutRow) * size_t(rowCount), alignof(tbLayoutRow)));
        for (int r = 0; r < rowCount; ++r)
            new (&layout.m_rows[r]) tbLayoutRow(layout.m_memory);
        layout.m_rowCount = rowCount;
        layout.Reserve(rowCount);
        int start = 0;
        for (int r = 0; r < rowCount; ++r) {
            const int end = rowEnds[r];
            tbLayoutRow* row = &layout.m_rows[r];
            layout.Add(row);
            row->Reserve(end - start);
            row->Append(&items.segmentPointers[size_t(start)], end - start);
            row->Width = int(rowWidths[r]);
            row->Height = LayoutRowHeight(menuRows, mainMenu, items.ends[size_t(end) - 1]);
            start = end;
        }
        layout.Width = int(width);
        layout.Height = int(height);
    }
};

namespace {
void Build(const LayoutItems& items, const int* rowEnds, const std::int64_t* rowWidths,
           int rowCount, std::int64_t width, std::int64_t height, bool menuLook, bool mainMenu,
           tbLayout& layout) {
    LayoutBuilder::Build(items, rowEnds, rowWidths, rowCount, width, height, menuLook, mainMenu,
                         layout);
}

void Build(const LayoutItems& items, const Shape& shape, bool menuLook, bool mainMenu,
           tbLayout& layout) {
    Build(items, shape.rowEnds.data(), shape.rowWidths.data(), int(shape.rowEnds.size()),
          shape.width, shape.height, menuLook, mainMenu, layout);
}

// The memory that building a candidate of rows rows and segments segments takes: the rows,
// their lists of segments and the list of rows, with room for alignment.
size_t MemoryFor(size_t rows, int segments) {
    return rows * (sizeof(tbLayoutRow) + 2 * sizeof(void*) + alignof(tbLayoutRow)) +
           size_t(segments) * sizeof(void*) + 64;
}

size_t MemoryFor(const Shape& shape) {
    return MemoryFor(shape.rowEnds.size(), shape.rowEnds.empty() ? 0 : shape.rowEnds.back());
}

// The factors the candidate search tries for n commands: 1, then every next one whose
// integer part does not exceed n. Made once per thread and grown when needed; valid until the
// next call.
std::span<const float> Factors(int n) {
    thread_local std::vector<float> factors{1.0f};
    while (std::trunc(Wide(factors.back())) <= Wide(n))
        factors.push_back(AdvanceFactor(factors.back()));
    const auto past = std::find_if(factors.begin() + 1, factors.end(),
                                   [n](float f) { return std::trunc(Wide(f)) > Wide(n); });
    return {factors.data(), size_t(past - factors.begin())};
}

} // namespace

int LayoutRowHeight(bool menuLookRows, bool mainMenu, bool endsGroup) {
    if (!menuLookRows)
        return 28;
    return (mainMenu ? 23 : 19) + (endsGroup ? 10 : 0);
}

// The layouts go before the memory their rows are kept in.
tbLayouts::~tbLayouts() {
    for (tbLayout* layout : *this)
        delete layout;
    Clear();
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
                w = Measured(g->Items(command), canvas, menuLook, false);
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

tbLayout::~tbLayout() {
    DropRows();
}

void tbLayout::MakeRows() const {
    // Only tbLayouts makes pending layouts, and never as const objects.
    auto& self = const_cast<tbLayout&>(*this);
    self.m_pending = false;
    Shape shape;
    ShapeFor(*m_items, m_target, false, m_mainMenu, shape);
    assert(shape.width == Width && shape.height == Height && "rows differ from the search's");
    self.m_ownMemory = std::make_unique<std::pmr::monotonic_buffer_resource>(MemoryFor(shape));
    self.m_memory = self.m_ownMemory.get();
    Build(*m_items, shape, false, m_mainMenu, self);
}

void tbLayout::DropRows() {
    Clear();
    for (int r = 0; r < m_rowCount; ++r)
        m_rows[r].~tbLayoutRow();
    if (m_rows)
        m_memory->deallocate(m_rows, sizeof(tbLayoutRow) * size_t(m_rowCount),
                             alignof(tbLayoutRow));
    m_rows = nullptr;
    m_rowCount = 0;
}

bool tbLayout::Layout(const Canvas& canvas, const tbGroups& groups, float& factor, bool menuLook,
                      bool mainMenu, bool docked) {
    try {
        // The layout is filled once; should it hold rows already, they go first (their
        // segments are about to be replaced).
        DropRows();
        Width = 0;
        Height = 0;
        LayoutItems items;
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
    LayoutItems items;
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
        LayoutItems row = items;
        row.SetRowWidths(items.Measure(canvas, false, false));
        ShapeFor(row, TargetWidth(row.Total(totalWidths), 1.0f), false, isMainMenu, shape);
        Shape columnShape;
        ShapeFor(items, 0, true, isMainMenu, columnShape);
        m_memory = std::make_unique<std::pmr::monotonic_buffer_resource>(MemoryFor(shape) +
                                                                         MemoryFor(columnShape));
        auto* docked = new tbLayout(m_memory.get());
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
        auto* column = new tbLayout(m_memory.get());
        Add(column);
        Build(items, columnShape, true, isMainMenu, *column);
        column->Width += ShortcutWidth;
    } else {
        const std::int64_t total = items.Total(items.width);
        // The candidates kept so far: their sizes, and the target that makes their rows.
        struct Kept {
            std::int64_t target, width, height;
        };
        std::vector<Kept> kept;
        const std::span<const float> factors = Factors(items.count);
        // The targets from sameFrom up to sameTo make the rows last tried: a layout that was
        // kept (and is not narrower than itself) or was no narrower than the last kept. The
        // targets only fall as the factor grows, so whole runs of factors are passed over.
        std::int64_t sameFrom = 0, sameTo = -1;
        for (const float factor : factors) {
            // trunc(total / factor) < sameFrom, without the division when it can be avoided:
            // for total >= 0 that is total < sameFrom * factor, exactly so in extended
            // precision.
            if (total >= 0 && sameFrom > 0 && sameTo >= sameFrom &&
                Wide(total) >= Wide(sameFrom) * Wide(factor))
                continue;
            const std::int64_t target = TargetWidth(total, factor);
            if (target >= sameFrom && target <= sameTo)
                continue;
            // Only a layout narrower than the last one kept can be kept: the search gives up
            // on one as soon as a row is too wide.
            const std::int64_t bound =
                kept.empty() ? std::numeric_limits<std::int64_t>::max() : kept.back().width;
            const bool narrower = ShapeFor(items, target, false, isMainMenu, shape, bound);
            sameFrom = shape.lowestTarget;
            sameTo = target;
            if (!narrower)
                continue;
            if (kept.empty()) {
                DockedWidth = DockedHeight = int(shape.width);
                for (int i = 0; i < items.count; ++i)
                    if (items.commands[size_t(i)]->IsEdit)
                        DockedHeight -= items.width[size_t(i)];
            } else if (shape.height == kept.back().height) {
                kept.pop_back();
            }
            kept.push_back(Kept{target, shape.width, shape.height});
        }
        // The candidates make their rows from the items when they are first walked; a full
        // search for a target that was kept makes the same rows the bounded one found.
        // A toolbar without commands has one candidate without rows: nothing to keep.
        items.commands = {};
        if (items.count > 0)
            m_items = std::make_unique<LayoutItems>(std::move(items));
        Reserve(int(kept.size()));
        for (const Kept& candidate : kept) {
            auto* layout = new tbLayout;
            layout->Width = int(candidate.width);
            layout->Height = int(candidate.height);
            layout->m_pending = m_items != nullptr;
            layout->m_items = m_items.get();
            layout->m_target = candidate.target;
            layout->m_mainMenu = isMainMenu;
            Add(layout);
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
