#include "manager/toolbar_manager.h"

#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/stream.h"

#include <QFile>

namespace orrery {

int ManagerShared::ManagerCount = 0;
std::unique_ptr<QList<ManagerShared::HandleEntry>> ManagerShared::HandleList;
TfrmDD* ManagerShared::DropDownForm = nullptr;
TfrmMouse* ManagerShared::MouseForm = nullptr;
TfrmTBEdit* ManagerShared::EditForm = nullptr;
tbToolbar* ManagerShared::CreatingToolbar = nullptr;

TToolbarManager* ManagerShared::FindManager(quintptr hostHandle) {
    if (!HandleList)
        return nullptr;
    const QString key = QString::number(hostHandle);
    for (const HandleEntry& entry : *HandleList)
        if (entry.handle == key)
            return entry.manager;
    return nullptr;
}

namespace {

// Runs one step of teardown; a failure writes its line and the teardown goes on.
template <class F>
void Guarded(const char* failureLine, F&& step) {
    try {
        step();
    } catch (...) {
        WriteLog(QString::fromLatin1(failureLine));
    }
}

} // namespace

TToolbarManager::TToolbarManager(QWidget* owner) : QObject(owner), m_owner(owner) {
    Q_ASSERT_X(owner, "TToolbarManager", "a manager needs a host form");
    if (ManagerShared::ManagerCount++ == 0) {
        try {
            ManagerShared::HandleList = std::make_unique<QList<ManagerShared::HandleEntry>>();
            ManagerShared::EditForm = nullptr;
        } catch (...) {
        }
    }
    Categories = std::make_unique<tbCategories>();
    Toolbars = std::make_unique<tbToolbars>(Categories.get());
    HostHandle = quintptr(owner->winId());
    Subclass();
    ManagerShared::HandleList->append({QString::number(HostHandle), this});
}

TToolbarManager::~TToolbarManager() {
    PendingRefresh.clear();
    if (KeyboardHook)
        Unsubclass();
    try {
        Guarded("Error Freeing Cats", [&] {
            Guarded("Error Closing ToolbarManager", [&] { FreeToolbarWindows(); });
            Categories.reset();
        });
        Guarded("Error freeing resources", [&] { Toolbars.reset(); });
        Guarded("Error freeing handle list item", [&] {
            auto& list = *ManagerShared::HandleList;
            const QString key = QString::number(HostHandle);
            const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) {
                return e.handle == key && e.manager == this;
            });
            if (it == list.end())
                throw Error("no handle list entry");
            list.erase(it);
        });
        Guarded("Error freeing resources (Edit form, handle list)", [&] {
            if (--ManagerShared::ManagerCount == 0) {
                ManagerShared::HandleList.reset();
                ManagerShared::EditForm = nullptr;
            }
        });
        Guarded("Error reseting event handlers", [&] {
            if (m_chainedHandlers) {
                auto& app = Application::Instance();
                app.OnHint = OldOnHint;
                app.OnActivate = OldOnActivate;
                app.OnDeactivate = OldOnDeactivate;
            }
        });
    } catch (...) {
        WriteLog(QStringLiteral("Error freeing TToolbarManager"));
    }
}

void TToolbarManager::ReadCommands(Stream& stream) {
    try {
        const QString caption = m_owner ? m_owner->windowTitle() : QString();
        WriteLog(QStringLiteral("Reading Toolbar data for form '%1'").arg(caption));
        Categories->ReadData(&stream);
        const Canvas canvas(m_owner ? m_owner->font() : QFont());
        Toolbars->ReadData(canvas, &stream);
    } catch (...) {
        WriteLog(QStringLiteral("Error reading Toolbar data"));
    }
}

void TToolbarManager::WriteCommands(Stream& stream) {
    Categories->WriteData(stream);
    Toolbars->WriteData(stream);
}

void TToolbarManager::Loaded() {
    m_loaded = true;
    AppActive = true;
    auto& app = Application::Instance();
    auto chain = [this](AppHandler& slot, AppHandler& old, void (TToolbarManager::*mine)()) {
        if (slot)
            old = slot;
        slot = AppHandler{[this, mine] { (this->*mine)(); }, this};
    };
    chain(app.OnHint, OldOnHint, &TToolbarManager::Hint);
    chain(app.OnActivate, OldOnActivate, &TToolbarManager::Activate);
    chain(app.OnDeactivate, OldOnDeactivate, &TToolbarManager::DeActivate);
    m_chainedHandlers = true;
    try {
        CreateToolbarWindows();
    } catch (...) {
    }
}

bool TToolbarManager::Load(const QString& commandsFile) {
    QFile file(commandsFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    MemoryStream stream(file.readAll());
    ReadCommands(stream);
    Loaded();
    return true;
}

void TToolbarManager::Activate() {
    AppActive = true;
    try {
        OldOnActivate();
    } catch (...) {
        WriteLog(QStringLiteral("Error OldActivating"));
    }
}

void TToolbarManager::DeActivate() {
    AppActive = false;
    OldOnDeactivate();
}

void TToolbarManager::Hint() {
    OldOnHint();
}

void TToolbarManager::CreateToolbarWindows() {}

void TToolbarManager::FreeToolbarWindows() {}

void TToolbarManager::Subclass() {
    KeyboardHook = true;
    WriteLog(QStringLiteral("Subclassed"));
}

void TToolbarManager::Unsubclass() {
    WriteLog(QStringLiteral("UnSubclassing 5"));
    KeyboardHook = false;
}

} // namespace orrery
