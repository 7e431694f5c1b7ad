// CommandAtPoint: the hit test's answers at gaps, row ends and below the rows, and the cached
// positions agreeing with the plain walk everywhere on randomised toolbars.

#include "kit_fixture.h"

#include "engine/mouse_engine.h"
#include "paint/primitives.h"

#include <random>

using namespace orrery;
using namespace orrery::test;

namespace {

// Tests the toolbar hit test in two ways: fixed points on a two-group toolbar with expected
// answers, and a grid sweep over generated toolbars that compares CommandAtPoint with
// CommandAtPointWalk. Both go through Ask, which runs one of the two functions and gathers the
// returned command and the state left on the toolbar into one comparable Answer. A toolbar needs
// its window before it is asked, because the canvas comes from there.
class CommandAtPointTest : public KitTest {};

struct Answer {
    tbCommand* command;
    QPoint point;
    bool insertAfter;
    tbGroup* group;
    int index;
    bool operator==(const Answer&) const = default;
};

// The hot fields are cleared first so that a result left by an earlier call cannot pass for this
// one. The called function may move p, so on a hit the returned point is the item's origin, not
// the point asked about. On a miss the group and index are forced to null and -1, which keeps
// leftovers in those fields out of the comparison.
Answer Ask(tbToolbar* t, QPoint p, bool tolerant, bool cached) {
    t->HotGroup = nullptr;
    t->HotIndex = -1;
    tbCommand* c = cached ? CommandAtPoint(t, t->Window->WindowCanvas(), p, tolerant)
                          : CommandAtPointWalk(t, t->Window->WindowCanvas(), p, tolerant);
    return {c, p, t->InsertAfter, c ? t->HotGroup : nullptr, c ? t->HotIndex : -1};
}

} // namespace

TEST_F(CommandAtPointTest, AGapBetweenGroupsIsNothingForAToolbarAndTheItemBeforeItForAMenu) {
    tbToolbar* t = Toolbar("T", {{{"A", "Alpha"}}, {{"B", "Beta"}}});
    CreateWindows();
    const QRect alpha = ItemRect(t, "Alpha");
    const QRect beta = ItemRect(t, "Beta");
    const QPoint gap(RightOf(alpha) + 2, alpha.y() + 5); // in the 6 px before "Beta"
    ASSERT_LT(gap.x(), beta.x());
    EXPECT_EQ(Ask(t, gap, false, true).command, nullptr);
    const Answer tolerant = Ask(t, gap, true, true);
    EXPECT_EQ(tolerant.command, Command({"A", "Alpha"}));
    EXPECT_TRUE(tolerant.insertAfter);
    EXPECT_EQ(tolerant.point, alpha.topLeft());
    // On an item: its origin (the painted top-left), group and index.
    const Answer hit = Ask(t, QPoint(beta.x() + 3, beta.y() + 3), false, true);
    EXPECT_EQ(hit.command, Command({"B", "Beta"}));
    EXPECT_EQ(hit.point, beta.topLeft());
    EXPECT_EQ(hit.group, t->Groups->Items(1));
    // The index counts within the group: Beta is the toolbar's second command but the first of its
    // own group.
    EXPECT_EQ(hit.index, 0);
    EXPECT_FALSE(hit.insertAfter);
    // Past the row's end, and below the last row.
    EXPECT_EQ(Ask(t, QPoint(RightOf(beta) + 4, beta.y() + 3), false, true).command, nullptr);
    const Answer end = Ask(t, QPoint(RightOf(beta) + 4, beta.y() + 3), true, true);
    EXPECT_EQ(end.command, Command({"B", "Beta"}));
    EXPECT_TRUE(end.insertAfter);
    // InsertAfter is set here although no command is found, so the flag alone does not mean a hit.
    const Answer below = Ask(t, QPoint(beta.x() + 3, 400), true, true);
    EXPECT_EQ(below.command, nullptr);
    EXPECT_TRUE(below.insertAfter);
    // Left of the first item and above the first row.
    EXPECT_EQ(Ask(t, QPoint(2, alpha.y() + 3), true, true).command, nullptr);
    EXPECT_EQ(Ask(t, QPoint(alpha.x() + 3, 3), true, true).command, nullptr);
}

TEST_F(CommandAtPointTest, TheCachedPositionsGiveTheWalksAnswerEverywhereOnRandomToolbars) {
    std::mt19937 random(20240611);
    const QString words[] = {"&File", "Edit",           "a",   "Paste &Special", "",
                             "W&W",   "Longer caption", "x&y", "Tools"};
    for (int round = 0; round < 12; ++round) {
        auto* t = new tbToolbar;
        t->Name = QStringLiteral("R%1").arg(round);
        // Rounds 3, 7 and 11 are menus, rounds 2, 6 and 10 main menus, and the other six plain
        // toolbars.
        t->IsMenu = round % 4 == 3;
        t->IsMainMenu = round % 4 == 2;
        t->CaptionStyle = int(random() % 3);
        t->Visible = true;
        const int groups = 1 + int(random() % 5);
        for (int g = 0; g < groups; ++g) {
            auto* group = new tbGroup;
            const int n = 1 + int(random() % 6);
            for (int i = 0; i < n; ++i) {
                tbCommand* c = category->AddCommand();
                c->Name = QStringLiteral("C%1").arg(category->Count());
                c->Caption = words[random() % std::size(words)];
                c->ShowCaption = random() % 3 != 0;
                c->IsEdit = random() % 7 == 0;
                c->EditWidth = 20 + int(random() % 60);
                group->Add(c);
            }
            t->Groups->Add(group);
        }
        manager->Toolbars->Add(t);
        // The constructor takes only the manager; the toolbar it builds for is named in this
        // shared pointer, which is set just for that call.
        ManagerShared::CreatingToolbar = t;
        t->Window = new TfrmTB(manager.get());
        ManagerShared::CreatingToolbar = nullptr;
        // Every candidate layout, at every point of a grid over and around the toolbar.
        for (int l = 0; l < t->Layouts->Count(); ++l) {
            // Layout is switched without a Relayout, so positions cached for one layout must not
            // answer for the next.
            t->Layout = t->Layouts->Items(l);
            for (bool tolerant : {false, true})
                for (int y = -2; y < t->Layout->Height + 40; y += 2)
                    for (int x = -2; x < t->Layout->Width + 30; x += 3) {
                        // The grid overruns the layout on every side: for a width of 100, x runs
                        // from -2 to 127 in steps of 3.
                        const Answer walk = Ask(t, {x, y}, tolerant, false);
                        const Answer cached = Ask(t, {x, y}, tolerant, true);
                        ASSERT_EQ(cached, walk) << "round " << round << " layout " << l << " at "
                                                << x << "," << y << " tolerant " << tolerant;
                    }
        }
        // A relayout after a caption changed measures anew.
        category->Items(category->Count() - 1)->Caption = QStringLiteral("A much longer caption");
        t->Window->Relayout();
        for (int x = 0; x < t->Layout->Width + 20; x += 2) {
            const QPoint p(x, CaptionHeight(*t) + 8);
            ASSERT_EQ(Ask(t, p, true, true), Ask(t, p, true, false)) << "after relayout at " << x;
        }
    }
}
