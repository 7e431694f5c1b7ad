// The toolbar section of the definition stream: per toolbar its name and flags, position, dock
// number, caption style and groups, whose entries name commands by caption.

#include "layout/layouts.h"
#include "model/toolbars.h"
#include "platform/ansi.h"
#include "platform/log.h"
#include "platform/messagebox.h"
#include "platform/stream.h"
#include "stream/tags.h"

#include <exception>

namespace orrery {
namespace {

void Log(const char* line) {
    WriteLog(QString::fromLatin1(line));
}

// Resolves group entries as the first command in catalogue order with the entry's caption,
// through an index made at the first entry of a read (the catalogue does not change while the
// toolbars are read).
class CaptionResolver {
public:
    explicit CaptionResolver(const tbCategories* categories) : m_categories(categories) {}
    tbCommand* Find(const QString& caption) {
        if (!m_categories)
            return nullptr;
        if (!m_index)
            m_index = std::make_unique<CaptionIndex>(*m_categories);
        return m_index->Find(caption);
    }

private:
    const tbCategories* m_categories;
    std::unique_ptr<CaptionIndex> m_index;
};

// The group records from "Grp" on, into groups: every "Grp" begins a group, every "Cmd" adds
// the command its caption names to the group begun last.
void ReadGroups(Stream& stream, tbGroups& groups, CaptionResolver& captions,
                const tbToolbar* toolbar, const tbToolbars& list) {
    std::unique_ptr<tbGroup> group;
    for (;;) {
        tags::Tag tag;
        if (stream.Read(tag, 3) < 3)
            break;
        if (tags::Is(tag, "Grp")) {
            if (group)
                groups.Add(group.release());
            group = std::make_unique<tbGroup>();
        } else if (tags::Is(tag, "Cmd")) {
            // Always inside a group: the reader is entered at a "Grp".
            const QString caption = ReadTextField(stream, 30);
            tbCommand* command = captions.Find(caption);
            if (command && group)
                group->Add(command);
            else if (group && list.OnUnresolvedEntry)
                list.OnUnresolvedEntry(toolbar, *group, caption);
        } else {
            stream.Seek(-3, SeekOrigin::Current);
            break;
        }
    }
    if (group)
        groups.Add(group.release());
}

// The number written with "Dok": the dock area's, for a docked toolbar; else the dock number
// it was read with and has not been docked into yet, so that writing before the windows exist
// loses no placement.
int DockNumber(const tbToolbars& list, const tbToolbar& toolbar) {
    if (!toolbar.Docked)
        return toolbar.DockIndex;
    if (!toolbar.Window || !list.WindowQuery.DockNumberOf)
        return toolbar.DockIndex;
    try {
        return list.WindowQuery.DockNumberOf(toolbar);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Exception getting DockNo"));
        return 0;
    }
}

void WriteToolbar(const tbToolbars& list, tbToolbar& toolbar, Stream& stream) {
    // The window knows better than the definition whether the toolbar shows and where.
    if (toolbar.Window && list.WindowQuery.State) {
        const ToolbarWindowState window = list.WindowQuery.State(toolbar);
        if (window.ownerAppActive)
            toolbar.Visible = window.visible || toolbar.Docked;
        toolbar.Left = window.left;
        toolbar.Top = window.top;
    }
    // Pop-up menus are never stored as shown.
    if (toolbar.CaptionStyle == 0)
        toolbar.Visible = false;
    const int dockNumber = DockNumber(list, toolbar);

    tags::Write(stream, "Tbr");
    WriteTextField(stream, toolbar.Name, 30);
    tags::WriteFlag(stream, toolbar.IsMenu);
    tags::WriteFlag(stream, toolbar.Visible);
    tags::Write(stream, "Tb2");
    WriteTextField(stream, toolbar.Name, 30);
    stream.WriteInt32(toolbar.Left);
    stream.WriteInt32(toolbar.Top);
    tags::WriteFlag(stream, toolbar.AuxFlag);
    if (toolbar.Docked || dockNumber != 0) {
        tags::Write(stream, "Dok");
        stream.WriteInt32(dockNumber);
    }
    tags::Write(stream, "CSt");
    stream.WriteByte(std::uint8_t(toolbar.CaptionStyle));
    if (toolbar.IsMainMenu)
        tags::Write(stream, "MMn");
    if (toolbar.UserCannotClose)
        tags::Write(stream, "UNC");
    for (const tbGroup* group : *toolbar.Groups) {
        tags::Write(stream, "Grp");
        for (const tbCommand* command : *group) {
            tags::Write(stream, "Cmd");
            WriteTextField(stream, command->Caption, 30);
        }
    }
}

} // namespace

void tbToolbars::WriteData(Stream& stream) {
    // The end tag closes the section also when writing fails part way; the failure goes on to
    // the caller.
    try {
        for (tbToolbar* toolbar : *this)
            WriteToolbar(*this, *toolbar, stream);
    } catch (...) {
        try {
            tags::Write(stream, "!!!");
        } catch (...) {
        }
        throw;
    }
    tags::Write(stream, "!!!");
}

void tbToolbars::SaveToStream(Stream& stream) {
    WriteData(stream);
}

void tbToolbars::LoadFromStream(const Canvas& canvas, Stream* stream) {
    if (!stream)
        return;
    // The toolbar being read joins the list when the next one begins or the section ends,
    // with its layouts; if reading fails before that, it is dropped.
    std::unique_ptr<tbToolbar> toolbar;
    // Records that come before any toolbar record are read into this one and dropped.
    tbToolbar orphan;
    auto current = [&]() -> tbToolbar& { return toolbar ? *toolbar : orphan; };
    CaptionResolver captions(Categories);
    auto finish = [&] {
        if (!toolbar)
            return;
        Log("      TB.ReadData.GetLayouts in");
        try {
            toolbar->ComputeLayouts(canvas);
        } catch (const std::exception&) {
            toolbar->Layout = nullptr;
            toolbar->Layouts.reset();
            ShowMessage(QStringLiteral("Error laying out..."));
        }
        Log("      TB.ReadData.GetLayouts out");
        Add(toolbar.release());
    };

    for (;;) {
        tags::Tag tag;
        if (stream->Read(tag, 3) < 3)
            break;
        if (tags::Is(tag, "Tbr")) {
            Log("      TB.ReadData - Tbr");
            finish();
            toolbar = std::make_unique<tbToolbar>();
            toolbar->Name = ReadTextField(*stream, 30);
            toolbar->IsMenu = stream->ReadByte() == 1;
            toolbar->Visible = stream->ReadByte() == 1;
        } else if (tags::Is(tag, "Grp")) {
            Log("      TB.ReadData - Grp");
            stream->Seek(-3, SeekOrigin::Current);
            ReadGroups(*stream, *current().Groups, captions, toolbar.get(), *this);
        } else if (tags::Is(tag, "Tb2")) {
            Log("      TB.ReadData - Tb2");
            tbToolbar& t = current();
            t.Name = ReadTextField(*stream, 30);
            t.Left = stream->ReadInt32();
            t.Top = stream->ReadInt32();
            t.AuxFlag = stream->ReadByte() == 1;
        } else if (tags::Is(tag, "CSt")) {
            Log("      TB.ReadData - CSt");
            current().CaptionStyle = stream->ReadByte();
        } else if (tags::Is(tag, "Dok")) {
            Log("      TB.ReadData - Dok");
            // Docked stays false: the manager docks the toolbar when it makes the windows.
            current().DockIndex = stream->ReadInt32();
        } else if (tags::Is(tag, "MMn")) {
            Log("      TB.ReadData - MMn");
            current().IsMainMenu = true;
        } else if (tags::Is(tag, "UNC")) {
            Log("      TB.ReadData - UNC");
            current().UserCannotClose = true;
        } else if (tags::Is(tag, "!!!")) {
            Log("      TB.ReadData - !!!");
            break;
        } else {
            // Not ours: left for whoever reads on.
            Log("      TB.ReadData - Else");
            stream->Seek(-3, SeekOrigin::Current);
            break;
        }
    }
    finish();
    Log("      TB.ReadData.Done");
}

void tbToolbars::ReadData(const Canvas& canvas, Stream* stream) {
    WriteLog(QStringLiteral("Toolbars.ReadData in:  Toolbar count: %1").arg(Count()));
    LoadFromStream(canvas, stream);
    WriteLog(QStringLiteral("Toolbars.ReadData out: Toolbar count: %1").arg(Count()));
}

void tbToolbars::SaveToFile(const QString& fileName) {
    // Whole or not at all: a full disk must not leave half a toolbar file where the old one was.
    SaveFileStream file(fileName);
    SaveToStream(file);
    file.Commit();
}

bool tbToolbars::LoadFromFile(const Canvas& canvas, const QString& fileName) {
    FileStream file(fileName, FileStream::Mode::Read);
    LoadFromStream(canvas, &file);
    return true;
}

} // namespace orrery
