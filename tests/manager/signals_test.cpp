// The manager's Qt signals beside its events: a chosen command and a changed edit text reach
// both, with the same values, from the one place where the event is raised.

#include "../window/kit_fixture.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// One edit change as received. The defaulted comparison takes in the sender, so a null sender and
// the manager count as different.
struct Edited {
    TToolbarManager* sender;
    QString category, command, oldText, newText;
    bool operator==(const Edited&) const = default;
};

// Collects what the signal delivers in signalled and the sequence of both notices in order, while
// the base fixture's own handler fills chosen.
class ManagerSignals : public KitTest {
protected:
    void SetUp() override {
        // Comes first, because the manager must exist before anything can be connected to it.
        KitTest::SetUp();
        QObject::connect(
            manager.get(), &TToolbarManager::commandSelected,
            [this](const QString& cat, const QString& cmd, const QString& caption, bool down) {
                signalled.push_back({cat, cmd, caption, down});
                order.push_back("signal");
            });
        // The base handler is copied and called from the wrapper; were it merely replaced, chosen
        // would stay empty. The word "event" is noted once it has returned.
        const auto callback = manager->OnCommandSelected;
        manager->OnCommandSelected = [this, callback](TToolbarManager* s, QString cat, QString cmd,
                                                      QString caption, bool down) {
            callback(s, cat, cmd, caption, down);
            order.push_back("event");
        };
    }

    std::vector<Chosen> signalled;
    std::vector<std::string> order;
};

} // namespace

TEST_F(ManagerSignals, AClickRaisesTheEventAndThenEmitsTheSignalWithTheSameValues) {
    // Bold is set up as down and Cut is not, so the last value of the two notices differs and a
    // fixed one would be caught.
    tbToolbar* t = Toolbar("A", {{{"Bold", "&Bold", {}, true}, {"Cut", "Cu&t"}}});
    CreateWindows();
    Click(On(t, "&Bold"));
    Move(On(t, "Cu&t"));
    Click(On(t, "Cu&t"));
    const std::vector<Chosen> expected = {{"Test", "Bold", "&Bold", true},
                                          {"Test", "Cut", "Cu&t", false}};
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(signalled, expected);
    EXPECT_EQ(order, (std::vector<std::string>{"event", "signal", "event", "signal"}));
}

TEST_F(ManagerSignals, TheSignalIsEmittedWithoutAnEventHandler) {
    tbToolbar* t = Toolbar("A", {{{"Cut", "Cu&t"}}});
    CreateWindows();
    // This takes away the wrapper together with the handler inside it, so only the signal can
    // report the click.
    manager->OnCommandSelected = nullptr;
    Click(On(t, "Cu&t"));
    EXPECT_EQ(signalled, (std::vector<Chosen>{{"Test", "Cut", "Cu&t", false}}));
}

TEST_F(ManagerSignals, AHandlerThatFreesTheManagerStopsTheSignal) {
    tbToolbar* t = Toolbar("A", {{{"Cut", "Cu&t"}}});
    CreateWindows();
    // Frees the manager in the middle of its own event. Whatever runs after the handler has to
    // notice that and stop; a signal sent all the same would land in signalled.
    manager->OnCommandSelected = [this](TToolbarManager*, QString, QString, QString, bool) {
        manager.reset();
    };
    Click(On(t, "Cu&t"));
    EXPECT_FALSE(manager);
    EXPECT_TRUE(signalled.empty());
}

TEST_F(ManagerSignals, AnEditChangeReachesTheEventAndTheSignalTheDropDownListsWithoutSender) {
    // The underscore is needed because Qt defines signals as a macro.
    std::vector<Edited> events, signals_;
    manager->OnEditChanged = [&](TToolbarManager* s, QString cat, QString cmd, QString o,
                                 QString n) {
        events.push_back({s, cat, cmd, o, n});
    };
    QObject::connect(
        manager.get(), &TToolbarManager::editChanged,
        [&](const QString& cat, const QString& cmd, const QString& o, const QString& n) {
            // The signal carries no sender, so the manager is filled in here to let both lists use
            // the same struct.
            signals_.push_back({manager.get(), cat, cmd, o, n});
        });
    ToolbarWindowOwner& owner = *manager;
    owner.EditChanged("Formatting", "FontSize", "10", "12", EditSource::EditField);
    owner.EditChanged("Formatting", "FontName", "Arial", "Serif", EditSource::DropDownList);
    // A change from the drop-down list reaches the event with a null sender, so a handler cannot
    // count on having one. The signal looks alike for both sources.
    EXPECT_EQ(events, (std::vector<Edited>{
                          {manager.get(), "Formatting", "FontSize", "10", "12"},
                          {nullptr, "Formatting", "FontName", "Arial", "Serif"},
                      }));
    EXPECT_EQ(signals_, (std::vector<Edited>{
                            {manager.get(), "Formatting", "FontSize", "10", "12"},
                            {manager.get(), "Formatting", "FontName", "Arial", "Serif"},
                        }));
}
