// The host hooks, driven through the key entry point: command shortcuts (once per press, in
// the toolbars' search order, never for a disabled command or a lone modifier), Tab, Return
// and Escape ending an open field, the menu keys of the host, closing the host, and the
// application going to the background and coming back.

#include "../window/kit_fixture.h"

#include "platform/application.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <random>

using namespace orrery;
using namespace orrery::test;

namespace {

// The host's focus widget, recording the keys that reach it.
class FocusWidget : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::pair<QEvent::Type, int>> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.emplace_back(e->type(), e->key()); }
    void keyReleaseEvent(QKeyEvent* e) override { keys.emplace_back(e->type(), e->key()); }
};

class HooksTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Desktop::Instance().SetCursorPos({5, 5});
        focus = new FocusWidget(&host);
        focus->setFocusPolicy(Qt::StrongFocus);
        focus->setFocus();
    }

    tbCommand* WithShortcut(const CommandSpec& spec, const QString& shortcut) {
        tbCommand* c = Command(spec);
        c->ShortCut = TextToShortCut(shortcut);
        EXPECT_NE(c->ShortCut, 0) << shortcut.toStdString();
        return c;
    }

    void MenuBar() {
        tbToolbar* bar =
            Toolbar("Menu Bar", {{{"File", "&File", "File Menu"}, {"Edit", "&Edit", "Edit Menu"}}},
                    false, 2, true, {100, 100});
        bar->IsMainMenu = true;
        Toolbar("File Menu", {{{"New", "&New"}}}, true, 0, false);
        Toolbar("Edit Menu", {{{"Cut", "Cu&t"}}}, true, 0, false);
    }
    tbToolbar* Find(const QString& name) const { return manager->Toolbars->FindByName(name); }
    QString Hot(const QString& toolbar) const {
        const tbToolbar* t = Find(toolbar);
        return t->HotCommand ? t->HotCommand->Caption : QStringLiteral("(none)");
    }

    FocusWidget* focus = nullptr;
};

} // namespace

TEST_F(HooksTest, AShortcutFiresOncePerPressNeverOnTheReleaseAndTheKeyGoesNoFurther) {
    WithShortcut({"New", "&New"}, "Ctrl+N");
    Toolbar("File", {{{"New", "&New"}}});
    CreateWindows();
    KeyDown(Qt::Key_Control, Qt::ControlModifier);
    KeyDown(Qt::Key_N, Qt::ControlModifier, "\x0e");
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "New", "&New", false}}));
    KeyUp(Qt::Key_N, Qt::ControlModifier, "\x0e");
    KeyUp(Qt::Key_Control);
    EXPECT_EQ(chosen.size(), 1u) << "the release chooses nothing";
    const std::vector<std::pair<QEvent::Type, int>> onlyControl = {
        {QEvent::KeyPress, Qt::Key_Control}, {QEvent::KeyRelease, Qt::Key_Control}};
    EXPECT_EQ(focus->keys, onlyControl) << "neither the press nor the release of Ctrl+N";
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(chosen.size(), 2u) << "one more press, one more choice";
    Key(Qt::Key_N);
    EXPECT_EQ(chosen.size(), 2u) << "N alone is another key";
}

// A choice takes the capture for its visible window, which lets go at the mouse's next move
// outside it. A shortcut leaves the mouse where it is: on a real display the pointer is grabbed
// only when the mouse is over that window, so that after a shortcut the next click, in the
// host or in another application, reaches what it is aimed at.
TEST_F(HooksTest, AShortcutGrabsThePointerForItsWindowOnlyWithTheMouseOverIt) {
    WithShortcut({"New", "&New"}, "Ctrl+N");
    tbToolbar* file = Toolbar("File", {{{"New", "&New"}}});
    CreateWindows();
    Desktop& desktop = Desktop::Instance();
    using Grab = Desktop::CaptureGrab;
    const struct {
        const char* where;
        QPoint cursor;
        Grab grab;
    } cases[] = {{"over the host", {5, 5}, Grab::OurWindows},
                 {"over the item", On(file, "&New"), Grab::Pointer}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        desktop.ReleaseCapture();
        desktop.SetCursorPos(c.cursor);
        const std::size_t before = chosen.size();
        Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(chosen.size(), before + 1);
        EXPECT_EQ(desktop.Capture(), Win(file));
        EXPECT_EQ(desktop.CaptureKind(), c.grab);
        Move({5, 5});
        EXPECT_EQ(desktop.Capture(), nullptr) << "a move outside the window ends the capture";
    }
}

TEST_F(HooksTest, AShortcutLeavesTheCommandsStateAndWorksWhetherOrNotItsToolbarShows) {
    tbCommand* bold = WithShortcut({"Bold", "&Bold", {}, true}, "Ctrl+B");
    bold->Down = true;
    Toolbar("Hidden", {{{"Bold", "&Bold", {}, true}}}, false, 2, false);
    CreateWindows();
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Bold", "&Bold", true}}));
    EXPECT_TRUE(bold->Down);
    // A command on no toolbar does not react.
    WithShortcut({"Loose", "Loose"}, "Ctrl+L");
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(focus->keys.size(), 2u) << "Ctrl+L went on to the focus widget";
}

TEST_F(HooksTest, TheFirstToolbarHasTheKeyAndOnItTheLastGroupAndCommandFirst) {
    WithShortcut({"A", "A"}, "F5");
    WithShortcut({"B", "B"}, "F5");
    WithShortcut({"C", "C"}, "F5");
    WithShortcut({"D", "D"}, "F5");
    Toolbar("First", {{{"A", "A"}, {"B", "B"}}, {{"C", "C"}}});
    Toolbar("Second", {{{"D", "D"}}}, false, 2, true, {100, 300});
    CreateWindows();
    Key(Qt::Key_F5);
    EXPECT_EQ(chosen.back().command, "C");
    Command({"C", "C"})->ShortCut = 0;
    Key(Qt::Key_F5);
    EXPECT_EQ(chosen.back().command, "B") << "the group's commands from the last";
}

// Qt asks whether the key is a shortcut before it delivers the press. What the answer found is
// used for the press, but what changed in between counts: the commands fire as the search
// finds them when the press comes.
TEST_F(HooksTest, WhatChangedBetweenQtsQuestionAndThePressDecidesWhatFires) {
    struct Case {
        const char* name;
        bool firstEnabledAtQuestion;
        std::function<void(tbCommand* first, tbCommand* second)> between;
        const char* fires; // null: nothing fires and the key goes on
    };
    const Case cases[] = {
        {"nothing", true, [](tbCommand*, tbCommand*) {}, "First"},
        {"the first disabled", true, [](tbCommand* f, tbCommand*) { f->Enabled = false; },
         "Second"},
        {"the first enabled", false, [](tbCommand* f, tbCommand*) { f->Enabled = true; }, "First"},
        {"the first's key taken away", true, [](tbCommand* f, tbCommand*) { f->ShortCut = 0; },
         "Second"},
        {"both disabled", true, [](tbCommand* f, tbCommand* s) { f->Enabled = s->Enabled = false; },
         nullptr},
    };
    tbCommand* first = WithShortcut({"First", "First"}, "Ctrl+K");
    tbCommand* second = WithShortcut({"Second", "Second"}, "Ctrl+K");
    Toolbar("Keys", {{{"Second", "Second"}}, {{"First", "First"}}});
    CreateWindows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->ShortCut = second->ShortCut = TextToShortCut(QStringLiteral("Ctrl+K"));
        first->Enabled = c.firstEnabledAtQuestion;
        second->Enabled = true;
        chosen.clear();
        focus->keys.clear();
        QKeyEvent question(QEvent::ShortcutOverride, Qt::Key_K, Qt::ControlModifier);
        question.ignore();
        QCoreApplication::sendEvent(focus, &question);
        EXPECT_TRUE(question.isAccepted()) << "the kit has the key";
        c.between(first, second);
        KeyDown(Qt::Key_K, Qt::ControlModifier);
        if (c.fires) {
            ASSERT_EQ(chosen.size(), 1u);
            EXPECT_EQ(chosen[0].command, c.fires);
            EXPECT_TRUE(focus->keys.empty());
        } else {
            EXPECT_TRUE(chosen.empty());
            EXPECT_EQ(focus->keys.size(), 1u) << "the key went on to the focus widget";
        }
        KeyUp(Qt::Key_K, Qt::ControlModifier);
    }
}

// The search the shortcut index stands in for: the toolbars with a window in list order, on
// each the groups and their commands from the last to the first, the first enabled command
// with the key.
tbCommand* SearchInOrder(const tbToolbars& toolbars, TShortCut key, tbToolbar** where) {
    for (tbToolbar* toolbar : toolbars) {
        if (!toolbar->Window)
            continue;
        for (int g = toolbar->Groups->Count() - 1; g >= 0; --g) {
            const tbGroup& group = *toolbar->Groups->Items(g);
            for (int c = group.Count() - 1; c >= 0; --c)
                if (group[c]->ShortCut == key && group[c]->Enabled) {
                    *where = toolbar;
                    return group[c];
                }
        }
    }
    return nullptr;
}

// Also the toolbars each command is on, which the repaint of a chosen command goes by.
TEST_F(HooksTest, TheShortcutIndexAnswersWhatTheSearchAnswersOnRandomToolbarsAsTheyChange) {
    const TShortCut keys[] = {0,
                              TShortCut(scCtrl | 'A'),
                              TShortCut(scCtrl | 'B'),
                              TShortCut(scShift | (vk::F1 + 4)),
                              TShortCut('Q'),
                              TShortCut(scCtrl | 'Z')}; // the last on no command at first
    std::mt19937 random(12);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<tbCommand*> pool;
    for (int i = 0; i < 30; ++i) {
        tbCommand* c = Command({QStringLiteral("C%1").arg(i), QStringLiteral("C%1").arg(i)});
        c->ShortCut = keys[pick(5)];
        c->Enabled = pick(4) != 0;
        pool.push_back(c);
    }
    const auto fill = [&](tbToolbar* t) {
        for (int g = pick(4) + 1; g > 0; --g) {
            auto* group = new tbGroup;
            for (int c = pick(6); c > 0; --c)
                group->Add(pool[size_t(pick(30))]); // also twice on one toolbar
            t->Groups->Add(group);
        }
    };
    for (int i = 0; i < 6; ++i)
        fill(Toolbar(QStringLiteral("T%1").arg(i), {}, false, 2, i % 2 == 0, {100, 100 + 40 * i}));
    CreateWindows();
    for (int i = 6; i < 8; ++i) // toolbars added later have no window
        fill(Toolbar(QStringLiteral("T%1").arg(i), {}));

    tbToolbars& toolbars = *manager->Toolbars;
    const auto compare = [&](int step) {
        for (const tbCommand* c : pool) {
            std::vector<tbToolbar*> holding;
            for (tbToolbar* toolbar : toolbars)
                for (const tbGroup* group : *toolbar->Groups)
                    if (group->IndexOf(c) >= 0 &&
                        std::find(holding.begin(), holding.end(), toolbar) == holding.end())
                        holding.push_back(toolbar);
            ASSERT_EQ(manager->ToolbarsHolding(c), holding)
                << "step " << step << ", " << c->Name.toStdString();
        }
        for (TShortCut key : keys) {
            tbToolbar* expectedWhere = nullptr;
            tbToolbar* where = nullptr;
            tbCommand* expected = SearchInOrder(toolbars, key, &expectedWhere);
            ASSERT_EQ(manager->FindShortcut(key, &where), expected)
                << "step " << step << ", key " << key;
            if (expected) {
                ASSERT_EQ(where, expectedWhere) << "step " << step << ", key " << key;
            }
        }
    };
    compare(0);
    std::vector<tbToolbar*> away;
    for (int step = 1; step <= 300; ++step) {
        tbToolbar* t = toolbars[pick(toolbars.Count())];
        tbGroups& groups = *t->Groups;
        switch (pick(8)) {
        case 0: // a new key, or none
            pool[size_t(pick(30))]->ShortCut = keys[pick(6)];
            break;
        case 1: {
            tbCommand* c = pool[size_t(pick(30))];
            c->Enabled = !c->Enabled;
        } break;
        case 2: // a command placed into a group
            if (!groups.IsEmpty()) {
                tbGroup& group = *groups[pick(groups.Count())];
                group.Insert(pick(group.Count() + 1), pool[size_t(pick(30))]);
            }
            break;
        case 3: // one taken out
            if (!groups.IsEmpty()) {
                tbGroup& group = *groups[pick(groups.Count())];
                if (!group.IsEmpty())
                    group.Delete(pick(group.Count()));
            }
            break;
        case 4: // a group freed, or a new one added
            if (groups.Count() > 1) {
                const int g = pick(groups.Count());
                tbGroup* group = groups[g];
                groups.Delete(g);
                delete group;
            } else {
                auto* group = new tbGroup;
                group->Add(pool[size_t(pick(30))]);
                groups.Insert(0, group);
            }
            break;
        case 5: // a toolbar taken off the list, or one put back
            if (!away.empty() && (pick(2) == 0 || toolbars.Count() < 3)) {
                toolbars.Insert(pick(toolbars.Count() + 1), away.back());
                away.pop_back();
            } else if (toolbars.Count() > 2) {
                toolbars.Delete(toolbars.IndexOf(t));
                away.push_back(t);
            }
            break;
        default: { // the toolbars in another order
            const int from = toolbars.IndexOf(t);
            toolbars.Delete(from);
            toolbars.Insert(pick(toolbars.Count() + 1), t);
            break;
        }
        }
        compare(step);
        if (HasFatalFailure())
            break;
    }
    for (tbToolbar* t : away) // the manager frees what it holds
        toolbars.Add(t);
}

// The host toggles the chosen command as it goes: painting only what the press asked to be
// repainted must give the pixels painting the whole window gives, in every layout of a
// toolbar (one row, several) and in a menu, with the command at two places.
TEST_F(HooksTest, AShortcutRepaintsEveryPlaceOfItsItemAsPaintingTheWholeWindowWould) {
    tbCommand* twice = WithShortcut({"Twice", "T&wice", {}, true}, "Ctrl+W");
    const auto build = [&](const QString& name, bool menu) {
        return Toolbar(name,
                       {{{"Wide", "A wide one"}, {"B", "&B"}},
                        {{"Twice", "T&wice", {}, true}, {"C", "C"}, {"D", "&D"}},
                        {{"E", "&E"}, {"Twice", "T&wice", {}, true}}},
                       menu, menu ? 0 : 2, !menu, {100, 100});
    };
    tbToolbar* bar = build("Bar", false);
    CreateWindows();
    manager->OnCommandSelected = [&](TToolbarManager*, QString, QString, QString, bool) {
        twice->Down = !twice->Down;
    };
    const auto check = [&](tbToolbar* t, const std::string& what) {
        TfrmTB* w = t->Window;
        w->PaintWindow(w->rect());
        const QImage before = w->PaintBitmap.copy();
        invalidated.clear();
        Key(Qt::Key_W, Qt::ControlModifier);
        int places = 0;
        for (const auto& [widget, rect] : invalidated)
            if (widget == w) {
                w->PaintWindow(rect);
                ++places;
            }
        EXPECT_EQ(places, 2) << what;
        const QImage partial = w->PaintBitmap.copy();
        w->PaintWindow(w->rect());
        EXPECT_NE(before, w->PaintBitmap) << what << ": the item looks other than before";
        EXPECT_EQ(partial, w->PaintBitmap) << what;
    };
    TfrmTB* w = bar->Window;
    ASSERT_GT(bar->Layouts->Count(), 1);
    for (int l = 0; l < bar->Layouts->Count(); ++l) {
        w->ResizeTo(14 + bar->Layouts->Items(l)->Width + 2, 100);
        ASSERT_TRUE(w->isVisible());
        check(bar, "layout " + std::to_string(l));
    }
    w->hide();
    tbToolbar* menu = build("Menu", true);
    CreateWindows();
    ASSERT_TRUE(manager->ShowToolbarAt("Menu", 300, 300, 0, nullptr));
    check(menu, "menu");
}

TEST_F(HooksTest, AShortcutChoosesEveryCommandOfItsNameAndCaptionInCatalogueOrder) {
    tbCommand* cut = WithShortcut({"Cut", "Cu&t"}, "Ctrl+X");
    Toolbar("Edit", {{{"Cut", "Cu&t"}}});
    // The same command in a later category, and one of that name with another caption.
    auto* more = new tbCategory;
    more->Name = QStringLiteral("More");
    manager->Categories->Add(more);
    tbCommand* twin = more->AddCommand();
    twin->Name = QStringLiteral("Cut");
    twin->Caption = QStringLiteral("Cu&t");
    tbCommand* other = more->AddCommand();
    other->Name = QStringLiteral("Cut");
    other->Caption = QStringLiteral("Snip");
    CreateWindows();
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Cut", "Cu&t", false},
                                           {"More", "Cut", "Cu&t", false}}));
    // A command renamed to the same name and caption is chosen with them from then on.
    chosen.clear();
    other->Caption = QStringLiteral("Cu&t");
    twin->Name = QStringLiteral("Trim");
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Cut", "Cu&t", false},
                                           {"More", "Cut", "Cu&t", false}}));
    EXPECT_EQ(cut->Name, "Cut");
    // A handler that takes a later command out of the catalogue: the walk goes on without it.
    chosen.clear();
    manager->OnCommandSelected = [&](TToolbarManager*, QString category, QString command,
                                     QString caption, bool down) {
        chosen.push_back({category, command, caption, down});
        if (more->IndexOf(other) >= 0)
            more->Delete(more->IndexOf(other));
    };
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Cut", "Cu&t", false}}));
    delete other;
}

TEST_F(HooksTest, ADisabledCommandDoesNotFireAndTheKeyGoesOnAsIfNoCommandHadIt) {
    WithShortcut({"Cut", "Cu&t", {}, false, false}, "Ctrl+X");
    Toolbar("Edit", {{{"Cut", "Cu&t", {}, false, false}}});
    CreateWindows();
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(focus->keys.size(), 2u) << "press and release reach the focus widget";
    // Another command with the key, further on in the search, has it then.
    WithShortcut({"Snip", "Snip"}, "Ctrl+X");
    tbToolbar* more = Toolbar("More", {{{"Snip", "Snip"}}}, false, 2, true, {100, 300});
    ManagerShared::CreatingToolbar = more;
    more->Window = new TfrmTB(manager.get());
    ManagerShared::CreatingToolbar = nullptr;
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Snip", "Snip", false}}));
    Command({"Cut", "Cu&t"})->Enabled = true;
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(chosen.back().command, "Cut");
}

TEST_F(HooksTest, ShiftOrCtrlAloneMatchesNothing) {
    // Commands whose stored shortcut is a modifier key with its own modifier bit.
    Command({"Shifty", "Shifty"})->ShortCut = TShortCut(scShift | vk::Shift);
    Command({"Ctrly", "Ctrly"})->ShortCut = TShortCut(scCtrl | vk::Control);
    Toolbar("Odd", {{{"Shifty", "Shifty"}, {"Ctrly", "Ctrly"}}});
    CreateWindows();
    Key(Qt::Key_Shift, Qt::ShiftModifier);
    Key(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(focus->keys.size(), 4u);
}

TEST_F(HooksTest, AShortcutWorksWhileAToolbarWindowHasTheKeyboard) {
    MenuBar();
    WithShortcut({"New", "&New"}, "Ctrl+N");
    CreateWindows();
    Key(Qt::Key_F10);
    ASSERT_EQ(KeyboardHolder(), Find("Menu Bar")->Window);
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "New", "&New", false}}))
        << "the menu bar's manager has the key";
}

TEST_F(HooksTest, ReturnTabAndEscapeEndAnOpenFieldBeforeTheyAreShortcuts) {
    tbCommand* field = Command({"Size", "Size"});
    field->IsEdit = true;
    field->EditWidth = 30;
    field->EditText = "10";
    WithShortcut({"Stop", "Stop"}, "Esc");
    tbToolbar* t = Toolbar("Edits", {{{"Size", "Size"}, {"Stop", "Stop"}}});
    CreateWindows();
    const QRect item = ItemRect(t, "Size");
    const int width = field->Width(Win(t)->WindowCanvas(), false, false);
    const QPoint box = At(t, QPoint(item.x() + width - 5 + 3 - 10, item.y() + 10));
    Click(box);
    ASSERT_TRUE(Win(t)->ed->isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Win(t)->ed->isVisible());
    EXPECT_TRUE(chosen.empty()) << "Escape closed the field";
    Key(Qt::Key_Escape);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Stop", "Stop", false}}))
        << "with nothing open Escape is a shortcut like any other key";
    EXPECT_TRUE(focus->keys.empty());
}

TEST_F(HooksTest, AltAloneF10AltSpaceAndAnUnmarkedAltLetterMakeTheFirstMenuBarItemHot) {
    MenuBar();
    CreateWindows();
    struct Case {
        const char* what;
        std::function<void()> keys;
    };
    const Case cases[] = {
        {"Alt alone",
         [&] {
             KeyDown(Qt::Key_Alt, Qt::AltModifier);
             KeyUp(Qt::Key_Alt, Qt::AltModifier);
         }},
        {"F10", [&] { Key(Qt::Key_F10); }},
        {"Alt+Space", [&] { Key(Qt::Key_Space, Qt::AltModifier, " "); }},
        {"Alt+Q, which marks nothing", [&] { Key(Qt::Key_Q, Qt::AltModifier, "q"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.keys();
        EXPECT_EQ(Hot("Menu Bar"), "&File");
        EXPECT_EQ(KeyboardHolder(), Find("Menu Bar")->Window);
        EXPECT_FALSE(Find("File Menu")->Window->isVisible());
        Key(Qt::Key_Escape);
        ASSERT_EQ(KeyboardHolder(), nullptr);
        LetTheMouseBack();
    }
    // Of the presses, only Alt's own reached the focus widget; releases take their course.
    for (const auto& [type, key] : focus->keys) {
        if (type == QEvent::KeyPress) {
            EXPECT_EQ(key, Qt::Key_Alt);
        }
    }
}

TEST_F(HooksTest, AltWithALetterOpensTheMenuBarItemTheLetterMarks) {
    MenuBar();
    CreateWindows();
    KeyDown(Qt::Key_Alt, Qt::AltModifier);
    KeyDown(Qt::Key_E, Qt::AltModifier, "e");
    KeyUp(Qt::Key_E, Qt::AltModifier, "e");
    KeyUp(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(Hot("Menu Bar"), "&Edit");
    TfrmTB* bar = Find("Menu Bar")->Window;
    ASSERT_TRUE(bar->timMouseNoMove.Fire());
    EXPECT_TRUE(Find("Edit Menu")->Window->isVisible());
    EXPECT_EQ(Hot("Edit Menu"), "Cu&t") << "its first item hot, as from the keyboard";
    EXPECT_EQ(KeyboardHolder(), Find("Edit Menu")->Window);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(focus->keys.front(), std::make_pair(QEvent::KeyPress, int(Qt::Key_Alt)));
    EXPECT_EQ(std::count_if(focus->keys.begin(), focus->keys.end(),
                            [](const auto& k) { return k.first == QEvent::KeyPress; }),
              1)
        << "the press of E did not reach it";
}

// Another floating toolbar lying over the menu bar does not take the keys' moves: Alt with a
// letter and F10 drive the bar all the same.
TEST_F(HooksTest, TheMenuKeysDriveAMenuBarThatAnotherToolbarCovers) {
    MenuBar();
    Toolbar("Cover", {{{"Cover", "Cover"}}}, false, 2, true, {100, 100});
    CreateWindows();
    ASSERT_EQ(Desktop::Instance().WindowAt(On(Find("Menu Bar"), "&File")), Win(Find("Cover")))
        << "the other toolbar lies over the bar's first item";
    Key(Qt::Key_F10);
    EXPECT_EQ(Hot("Menu Bar"), "&File") << "F10";
    Key(Qt::Key_Escape);
    KeyDown(Qt::Key_Alt, Qt::AltModifier);
    KeyDown(Qt::Key_F, Qt::AltModifier, "f");
    KeyUp(Qt::Key_F, Qt::AltModifier, "f");
    KeyUp(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(Hot("Menu Bar"), "&File") << "Alt+F";
    ASSERT_TRUE(Win(Find("Menu Bar"))->timMouseNoMove.Fire());
    EXPECT_TRUE(Win(Find("File Menu"))->isVisible());
    EXPECT_TRUE(chosen.empty()) << "nothing of the toolbar above was pressed";
}

TEST_F(HooksTest, AHostWithoutAMenuBarSwallowsTheMenuKeysAndDoesNothing) {
    Toolbar("File", {{{"New", "&New"}}});
    CreateWindows();
    Key(Qt::Key_F10);
    Key(Qt::Key_F, Qt::AltModifier, "f");
    EXPECT_EQ(KeyboardHolder(), nullptr);
    EXPECT_TRUE(chosen.empty());
    for (const auto& [type, key] : focus->keys)
        EXPECT_EQ(type, QEvent::KeyRelease) << "no press reached the host's focus widget";
}

TEST_F(HooksTest, KeysOfAnotherWindowGoToThatWindowsManagerOrToNone) {
    WithShortcut({"New", "&New"}, "Ctrl+N");
    Toolbar("File", {{{"New", "&New"}}});
    CreateWindows();
    QWidget otherHost;
    otherHost.setGeometry(0, 0, 100, 100);
    auto other = std::make_unique<TToolbarManager>(&otherHost);
    auto* cat = new tbCategory;
    cat->Name = "Other";
    other->Categories->Add(cat);
    tbCommand* mine = cat->AddCommand();
    mine->Name = "Mine";
    mine->ShortCut = TextToShortCut("Ctrl+N");
    auto* t = new tbToolbar;
    t->Name = "Other";
    t->Groups->Add(new tbGroup);
    t->Groups->Items(0)->Add(mine);
    other->Toolbars->Add(t);
    ASSERT_TRUE(other->CreateToolbarWindows());
    QStringList otherChosen;
    other->OnCommandSelected = [&](TToolbarManager*, QString, QString command, QString, bool) {
        otherChosen << command;
    };
    Desktop::Instance().KeyInput(&otherHost, KeyMsg::KeyDown, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(otherChosen, QStringList{"Mine"});
    EXPECT_TRUE(chosen.empty());
    // A window that belongs to no manager (a dialog of the host) gets its keys itself.
    QWidget dialog;
    FocusWidget* field = new FocusWidget(&dialog);
    field->setFocus();
    Desktop::Instance().KeyInput(&dialog, KeyMsg::KeyDown, Qt::Key_N, Qt::ControlModifier);
    Desktop::Instance().KeyInput(&dialog, KeyMsg::KeyDown, Qt::Key_F10);
    EXPECT_EQ(field->keys.size(), 2u);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(otherChosen.size(), 1);
}

TEST_F(HooksTest, ClosingTheHostUnsubclassesItButARefusedCloseKeepsTheHooks) {
    WithShortcut({"New", "&New"}, "Ctrl+N");
    Toolbar("File", {{{"New", "&New"}}});
    CreateWindows();
    // The host's own close handling, which runs after the manager's filter, says no.
    struct Refuser : QObject {
        bool refuse = true;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::Close || !refuse)
                return false;
            e->ignore();
            return true;
        }
    } refuser;
    host.installEventFilter(&refuser);
    manager->Unsubclass();
    manager->Subclass();
    host.show();
    EXPECT_FALSE(host.close());
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(manager->KeyboardHook) << "the host stays, and so do its hooks";
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(chosen.size(), 1u);
    refuser.refuse = false;
    EXPECT_TRUE(host.close());
    EXPECT_FALSE(manager->KeyboardHook);
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(chosen.size(), 1u) << "the closed host's keys are its own";
    host.removeEventFilter(&refuser);
}

// Another application coming to the front closes an open menu; the bar that opened it comes
// back with no item drawn open or under the mouse, as a native menu bar does.
TEST_F(HooksTest, AMenuBarHiddenForAnotherApplicationComesBackWithNoHotItem) {
    MenuBar();
    CreateWindows();
    manager->Loaded();
    tbToolbar* bar = Find("Menu Bar");
    Move(On(bar, "&File"));
    Click(On(bar, "&File"));
    Win(bar)->timMouseNoMove.Fire(); // the timer opens the menu at once after a click
    ASSERT_TRUE(Win(Find("File Menu"))->isVisible());
    ASSERT_EQ(Hot("Menu Bar"), "&File");
    Application::Instance().SetActive(false);
    EXPECT_FALSE(Win(Find("File Menu"))->isVisible());
    Application::Instance().SetActive(true);
    ASSERT_TRUE(Win(bar)->isVisible());
    EXPECT_EQ(Hot("Menu Bar"), "(none)");
    EXPECT_FALSE(Win(bar)->ChildActive);
}

TEST_F(HooksTest, GoingToTheBackgroundHidesTitledToolbarsAndTheListAndComingBackShowsThem) {
    tbToolbar* titled = Toolbar("Titled", {{{"A", "A"}}}, false, 2, true, {100, 100});
    tbToolbar* shut = Toolbar("Shut", {{{"B", "B"}}}, false, 2, false, {100, 300});
    tbToolbar* popup = Toolbar("Popup", {{{"C", "C"}}}, true, 0, false);
    tbCommand* size = Command({"Size", "Size"});
    size->IsEdit = true;
    size->DropDownArrow = true;
    size->EditWidth = 30;
    tbToolbar* edits = Toolbar("Edits", {{{"Size", "Size"}}}, false, 2, true, {300, 100});
    manager->OnDropdown = [](TToolbarManager*, QString, QString, QStringList& values) {
        values << "1"
               << "2";
    };
    manager->Loaded(); // the manager takes over the application's activation handlers
    Desktop::Instance().SetCursorPos({500, 500});
    ASSERT_TRUE(manager->PopupToolbar("Popup", false));
    const QRect item = ItemRect(edits, "Size");
    const int width = size->Width(Win(edits)->WindowCanvas(), false, false);
    Click(At(edits, QPoint(item.x() + width - 16 + 3 + 5, item.y() + 10)));
    ASSERT_TRUE(WindowShared::DropDown().isVisible());

    Application::Instance().SetActive(false);
    EXPECT_FALSE(manager->AppActive);
    EXPECT_FALSE(Win(titled)->isVisible());
    EXPECT_FALSE(Win(edits)->isVisible());
    EXPECT_TRUE(titled->Visible) << "remembered for coming back";
    EXPECT_FALSE(WindowShared::DropDown().isVisible());
    EXPECT_TRUE(Win(popup)->isVisible()) << "a pop-up is not hidden";
    EXPECT_FALSE(popup->Visible);
    EXPECT_FALSE(shut->Visible);

    Win(popup)->hide();
    Application::Instance().SetActive(true);
    EXPECT_TRUE(manager->AppActive);
    EXPECT_TRUE(Win(titled)->isVisible());
    EXPECT_TRUE(Win(edits)->isVisible());
    EXPECT_FALSE(Win(shut)->isVisible());
    EXPECT_FALSE(Win(popup)->isVisible()) << "pop-ups are not brought back";
    EXPECT_FALSE(WindowShared::DropDown().isVisible());
    EXPECT_EQ(size->EditText, "") << "the list closed without choosing";
}
