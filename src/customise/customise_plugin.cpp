// The Customise dialog plugs itself into the managers: TToolbarManager::Customise (and the
// "Customise..." item of the toolbars menu) opens it through this factory. The library's link
// options pull this file into every program that links the library, so the factory is in place
// before main runs.

#include "customise/customise_dialog.h"
#include "manager/toolbar_manager.h"
#include "platform/desktop/desktop.h"

namespace orrery {
namespace {

class CustomiseDialogs final : public CustomiseDialogFactory {
public:
    CustomiseForm* OpenCustomiseDialog(TToolbarManager& manager) override {
        auto* dialog = new TfrmTBEdit;
        if (QWidget* host = manager.HostForm())
            dialog->setFont(host->font());
        dialog->Init(&manager, manager.Categories.get(), manager.Toolbars.get());
        dialog->show();
        if (Desktop::Instance().IsRealDisplay())
            dialog->raise();
        return dialog;
    }
};

CustomiseDialogs g_factory;

const bool g_installed = [] {
    ManagerShared::CustomiseDialogs = &g_factory;
    return true;
}();

} // namespace
} // namespace orrery

// What the link options name, so that this file is linked even though nothing calls into it.
extern "C" const bool orrery_customise_dialogs = orrery::g_installed;
