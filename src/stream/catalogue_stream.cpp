// The catalogue section of the definition stream: tagged records, categories in order, each
// followed by its commands and their field records.

#include "model/catalogue.h"
#include "platform/ansi.h"
#include "platform/log.h"
#include "stream/tags.h"

namespace orrery {
namespace {

// A glyph as it is kept: strips stay, a square becomes a strip with its disabled image, any
// other shape is kept as read.
std::unique_ptr<TBm> NormaliseGlyph(std::unique_ptr<TBm> glyph) {
    const int w = glyph->Width(), h = glyph->Height();
    if (w == 2 * h || w != h)
        return glyph;
    auto strip = std::make_unique<TBm>(2 * h, h);
    MakeDisabledGlyph(*glyph, *strip);
    return strip;
}

} // namespace

void tbCategories::Read(Stream& stream) {
    // The category being read joins the catalogue when the next one begins or the section
    // ends; if reading fails before that, it is dropped with its commands.
    std::unique_ptr<tbCategory> category;
    tbCommand* command = nullptr;
    // Records that arrive before the category or command they belong to are read and dropped
    // into these.
    tbCategory orphans;
    auto target = [&]() -> tbCommand* {
        if (command)
            return command;
        if (orphans.IsEmpty())
            orphans.AddCommand();
        return orphans.Last();
    };

    for (;;) {
        tags::Tag tag;
        if (stream.Read(tag, 3) < 3)
            break;
        if (tags::Is(tag, "Cat")) {
            if (category)
                Add(category.release());
            category = std::make_unique<tbCategory>();
            category->Name = ReadTextField(stream, 30);
            command = nullptr;
        } else if (tags::Is(tag, "CHd")) {
            if (category)
                category->Hidden = true;
        } else if (tags::Is(tag, "Cmd")) {
            tbCategory* owner = category ? category.get() : &orphans;
            auto* c = owner->AddCommand();
            c->IsEdit = stream.ReadByte() != 0;
            c->DropDownArrow = stream.ReadByte() != 0;
            c->ShowCaption = stream.ReadByte() != 0;
            c->EditWidth = stream.ReadUInt16();
            c->Name = ReadTextField(stream, 32);
            c->Caption = ReadTextField(stream, 32);
            tags::Skip(stream, 4);
            command = category ? c : nullptr;
        } else if (tags::Is(tag, "Bmp")) {
            tags::Skip(stream, 4);
            auto glyph = std::make_unique<TBm>();
            glyph->ReadData(stream);
            target()->bmap = KeepStoredGlyphs ? std::move(glyph) : NormaliseGlyph(std::move(glyph));
        } else if (tags::Is(tag, "Cm2")) {
            tbCommand* c = target();
            c->Toggle = stream.ReadByte() == 1;
            c->DropDownOnEdit = stream.ReadByte() == 1;
            c->Down = stream.ReadByte() == 1;
            c->GroupName = ReadTextField(stream, 32);
            c->EditText = ReadTextField(stream, 64);
        } else if (tags::Is(tag, "Cm3")) {
            target()->SubToolbar = ReadTextField(stream, 32);
        } else if (tags::Is(tag, "Hnt")) {
            target()->Hint = ReadTextField(stream, 32);
        } else if (tags::Is(tag, "Hky")) {
            target()->ShortCut = stream.ReadUInt16();
        } else if (tags::Is(tag, "R/O")) {
            target()->ReadOnly = true;
        } else if (tags::Is(tag, "!!!")) {
            break;
        } else {
            // Not ours: the next section's reader starts at this tag.
            stream.Seek(-3, SeekOrigin::Current);
            break;
        }
    }
    if (category)
        Add(category.release());
}

void tbCategories::LoadFromFile(Stream* stream) {
    if (stream)
        Read(*stream);
}

void tbCategories::ReadData(Stream* stream) {
    WriteLog(QStringLiteral("Cats.ReadData in"));
    LoadFromFile(stream);
    WriteLog(QStringLiteral("Cats.ReadData out"));
}

void tbCategories::WriteData(Stream& stream) const {
    // A stream the kit cannot read back is never begun.
    for (const tbCategory* category : *this)
        for (const tbCommand* c : *category)
            if (c->bmap && c->bmap->HasGlyph())
                TBm::CheckSize(c->bmap->Width(), c->bmap->Height());
    for (const tbCategory* category : *this) {
        tags::Write(stream, "Cat");
        WriteTextField(stream, category->Name, 30);
        for (const tbCommand* c : *category) {
            tags::Write(stream, "Cmd");
            tags::WriteFlag(stream, c->IsEdit);
            tags::WriteFlag(stream, c->DropDownArrow);
            tags::WriteFlag(stream, c->ShowCaption);
            stream.WriteUInt16(std::uint16_t(c->EditWidth));
            WriteTextField(stream, c->Name, 32);
            WriteTextField(stream, c->Caption, 32);
            tags::WriteZeros(stream, 4);
            if (c->bmap && c->bmap->HasGlyph()) {
                tags::Write(stream, "Bmp");
                tags::WriteZeros(stream, 4);
                c->bmap->WriteData(stream);
            }
            tags::Write(stream, "Cm2");
            tags::WriteFlag(stream, c->Toggle);
            tags::WriteFlag(stream, c->DropDownOnEdit);
            tags::WriteFlag(stream, c->Down);
            WriteTextField(stream, c->GroupName, 32);
            WriteTextField(stream, c->EditText, 64);
            tags::Write(stream, "Cm3");
            WriteTextField(stream, c->SubToolbar, 32);
            tags::Write(stream, "Hnt");
            WriteTextField(stream, c->Hint, 32);
            tags::Write(stream, "Hky");
            stream.WriteUInt16(c->ShortCut);
            if (c->ReadOnly)
                tags::Write(stream, "R/O");
        }
        if (category->Hidden)
            tags::Write(stream, "CHd");
    }
    tags::Write(stream, "!!!");
}

void tbCategories::SaveToFile(Stream& stream) const {
    WriteData(stream);
}

} // namespace orrery
