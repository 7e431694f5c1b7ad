/*
 * Exercises a TToolbarManager over a bare QWidget form, from construction through loading to
 * destruction. Construction registers the manager in the static ManagerShared state and subclasses
 * the form, ReadCommands takes a catalogue from a stream, and Loaded hooks the manager into the
 * Application singleton's hint and activation handlers; destruction undoes these steps. The
 * singleton's handlers outlive a single test, so a test that uses them installs its own first and
 * clears it at the end, before the locals it captured go out of scope.
 */
#include "manager/toolbar_manager.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QWidget>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using namespace orrery;

namespace {

// The title is set before a manager sees the form, because the log line for a load quotes it.
struct Host {
    explicit Host(const QString& caption = QStringLiteral("Main")) { form.setWindowTitle(caption); }
    QWidget form;
};

// Each category is handed over to the catalogue before it gets its command, and is not deleted
// here. The bytes end with a three-byte end tag, which the damaged-data test cuts off.
QByteArray CatalogueWithTwoCategories() {
    tbCategories catalogue;
    for (const char* name : {"File Menu", "Edit Menu"}) {
        auto* category = new tbCategory;
        category->Name = QString::fromLatin1(name);
        catalogue.Add(category);
        category->AddCommand()->Name = QStringLiteral("Cmd");
    }
    MemoryStream stream;
    catalogue.WriteData(stream);
    return stream.Data();
}

} // namespace

TEST(ManagerCore, TheFirstManagerCreatesTheSharedStateAndTheLastFreesIt) {
    // The count is static, so a manager still alive from elsewhere in the process would upset the
    // figures below.
    ASSERT_EQ(ManagerShared::ManagerCount, 0);
    Host main, dialog(QStringLiteral("Customise"));
    auto first = std::make_unique<TToolbarManager>(&main.form);
    ASSERT_TRUE(ManagerShared::HandleList);
    // Kept to show that the second manager joins the same list instead of replacing it.
    auto* list = ManagerShared::HandleList.get();
    auto second = std::make_unique<TToolbarManager>(&dialog.form);
    EXPECT_EQ(ManagerShared::ManagerCount, 2);
    EXPECT_EQ(ManagerShared::HandleList.get(), list);
    ASSERT_EQ(list->size(), 2);
    // Handles are stored as decimal text, so the window id is converted before the comparison.
    EXPECT_EQ(list->at(0).handle, QString::number(main.form.winId()));
    EXPECT_EQ(ManagerShared::FindManager(dialog.form.winId()), second.get());

    second.reset();
    ASSERT_TRUE(ManagerShared::HandleList);
    ASSERT_EQ(ManagerShared::HandleList->size(), 1);
    EXPECT_EQ(ManagerShared::FindManager(main.form.winId()), first.get());
    first.reset();
    EXPECT_EQ(ManagerShared::ManagerCount, 0);
    EXPECT_FALSE(ManagerShared::HandleList);
}

TEST(ManagerCore, CreationSubclassesAndDestructionUnsubclasses) {
    Host host;
    test::ResetLog();
    {
        TToolbarManager manager(&host.form);
        EXPECT_TRUE(manager.KeyboardHook);
        EXPECT_EQ(test::LogLines(), QStringList{QStringLiteral("Subclassed")});
    }
    // The log is read again after the scope ends, as the second line comes from the destructor.
    EXPECT_EQ(test::LogLines(), (QStringList{"Subclassed", "UnSubclassing 5"}));
}

TEST(ManagerCore, AnEmptyManagerWritesBothEndTags) {
    Host host;
    TToolbarManager manager(&host.form);
    MemoryStream stream;
    manager.WriteCommands(stream);
    // Two three-byte end tags with nothing before or between them: one closes the categories, the
    // other the toolbars.
    EXPECT_EQ(stream.Data(), QByteArray("!!!!!!"));
}

TEST(ManagerCore, DamagedCommandsLoadWhatWasReadAndLogTheError) {
    QByteArray bytes = CatalogueWithTwoCategories();
    // Without its end tag the catalogue seems to go on, so the bytes added below are read as a
    // third category after two whole ones.
    bytes.chop(3);
    bytes += "Cat";
    bytes += QByteArray(30, '\0');
    bytes += "Cmd";
    bytes += QByteArray(73, '\0');
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end: 3 + 4 + 4 + 16 = 27.
    bytes += QByteArray("Bmp\0\0\0\0\x10\0\0\0not a bitmap....", 27);

    Host host(QStringLiteral("Main"));
    TToolbarManager manager(&host.form);
    test::ResetLog();
    MemoryStream stream(bytes);
    EXPECT_NO_THROW(manager.ReadCommands(stream));
    const QStringList log = test::LogLines();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.first(), QStringLiteral("Reading Toolbar data for form 'Main'"));
    EXPECT_EQ(log.last(), QStringLiteral("Error reading Toolbar data"));
    // Two, not three: the category being read when the error came is dropped, and the finished
    // ones stay.
    ASSERT_EQ(manager.Categories->Count(), 2);
    EXPECT_EQ(manager.Categories->Items(1)->Name, QStringLiteral("Edit Menu"));
    EXPECT_EQ(manager.Toolbars->Count(), 0);
}

TEST(ManagerCore, LoadingChainsTheApplicationHandlersAndDestructionPutsThemBack) {
    auto& app = Application::Instance();
    int hostHints = 0;
    // Only the address counts: it marks the host as the owner of a handler.
    const int hostTag = 0;
    app.OnHint = AppHandler{[&] { ++hostHints; }, &hostTag};
    app.OnActivate = AppHandler{};
    app.OnDeactivate = AppHandler{};
    Host host;
    {
        auto manager = std::make_unique<TToolbarManager>(&host.form);
        EXPECT_EQ(app.OnHint.owner, &hostTag) << "a manager that is not loaded chains nothing";
        manager->Loaded();
        EXPECT_TRUE(manager->AppActive);
        EXPECT_EQ(app.OnHint.owner, manager.get());
        EXPECT_EQ(app.OnActivate.owner, manager.get());
        EXPECT_EQ(app.OnDeactivate.owner, manager.get());
        app.SetHint(QStringLiteral("Open a file"));
        EXPECT_EQ(hostHints, 1) << "the manager calls on to the handler it found";
        app.SetActive(false);
        EXPECT_FALSE(manager->AppActive);
        app.SetActive(true);
        EXPECT_TRUE(manager->AppActive);
    }
    EXPECT_EQ(app.OnHint.owner, &hostTag);
    EXPECT_FALSE(app.OnActivate) << "none was installed before, and none is after";
    EXPECT_FALSE(app.OnDeactivate);
    // The handler captures hostHints by reference and the singleton outlives this test, so it has
    // to go before the test returns.
    app.OnHint = AppHandler{};
}

TEST(ManagerCore, AnAuxiliaryManagerNeverLoadedLeavesTheHandlersAlone) {
    auto& app = Application::Instance();
    const int tag = 0;
    app.OnActivate = AppHandler{[] {}, &tag};
    Host host;
    { TToolbarManager aux(&host.form); }
    // The destructor may put back only what Loaded replaced. Nothing was replaced here, so the
    // host's tag must still be there.
    EXPECT_EQ(app.OnActivate.owner, &tag);
    app.OnActivate = AppHandler{};
}

// Managers of several forms go in any order (the Customise dialog's manager is freed after the
// next dialog's was made). Each one freed must leave a chain that runs through live managers
// only, every one of them still in it, down to the host's own handler.
TEST(ManagerCore, ManagersFreedInAnyOrderLeaveAChainOfLiveManagersOnly) {
    auto& app = Application::Instance();
    const int hostTag = 0;
    int hostHints = 0;
    // All six orders in which three managers can go.
    const std::vector<std::vector<int>> orders = {{2, 1, 0}, {0, 1, 2}, {1, 0, 2},
                                                  {0, 2, 1}, {1, 2, 0}, {2, 0, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        app.OnHint = AppHandler{[&] { ++hostHints; }, &hostTag};
        app.OnActivate = AppHandler{};
        app.OnDeactivate = AppHandler{};
        // Declared before the managers, so that the forms are destroyed after them.
        Host hosts[3];
        std::unique_ptr<TToolbarManager> managers[3];
        for (int i = 0; i < 3; ++i) {
            managers[i] = std::make_unique<TToolbarManager>(&hosts[i].form);
            // Loading in this order puts the newest in the application's slot: 2, then 1, then 0,
            // then the host. Freeing 1 first must therefore leave 2 linked straight to 0.
            managers[i]->Loaded();
        }
        for (int freed : order) {
            managers[freed].reset();
            // The chain, from the application's slot down: live managers, then the host.
            std::vector<const void*> live;
            for (const auto& m : managers)
                if (m)
                    live.push_back(m.get());
            std::vector<const void*> chain;
            const AppHandler* handler = &app.OnHint;
            // The size limit ends the walk if the links ever form a circle, as three managers is
            // the most there can be.
            while (handler->owner && handler->owner != &hostTag && chain.size() < 4) {
                const auto it = std::find(live.begin(), live.end(), handler->owner);
                // Checked before the cast below, so that a freed manager is reported without its
                // memory being read.
                ASSERT_NE(it, live.end()) << "the chain runs into a freed manager";
                chain.push_back(*it);
                handler = &static_cast<const TToolbarManager*>(*it)->OldOnHint;
            }
            EXPECT_EQ(handler->owner, &hostTag) << "the host's handler ends the chain";
            EXPECT_EQ(chain.size(), live.size()) << "every live manager is still in the chain";
            // hostHints runs on across all the orders, so the rise is measured: exactly one call,
            // however many managers stand before the host.
            const int before = hostHints;
            app.SetHint(QStringLiteral("Open a file"));
            EXPECT_EQ(hostHints, before + 1);
            app.SetActive(false);
            for (const auto& m : managers) {
                if (m) {
                    EXPECT_FALSE(m->AppActive) << "each live manager hears the deactivation";
                }
            }
            app.SetActive(true);
        }
        EXPECT_EQ(app.OnHint.owner, &hostTag);
        EXPECT_FALSE(app.OnActivate);
    }
    app.OnHint = AppHandler{};
}
