#pragma once

// The command catalogue: categories of commands, each command with its glyph, and the one
// width rule that layout, painting and hit testing share.

#include "model/clist.h"
#include "platform/bitmap.h"
#include "platform/shortcut.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace orrery {

class Canvas;
class Stream;
class tbCategory;
class tbCommand;

// The commands of a category or a toolbar group, and the categories of a catalogue.
template <>
inline constexpr bool kListIsStructure<tbCommand> = true;
template <>
inline constexpr bool kListIsStructure<tbCategory> = true;

// A command's name or caption: a QString whose assignments count as structure changes, so that
// what is looked up by name (the catalogue's index of names) is made again after a rename.
class CommandText : public QString {
public:
    CommandText() = default;
    CommandText(const QString& text) : QString(text) {}
    CommandText(const CommandText&) = default;
    CommandText& operator=(const CommandText& text) {
        return *this = static_cast<const QString&>(text);
    }
    CommandText& operator=(const QString& text) {
        if (text != *this || text.isNull() != isNull()) {
            QString::operator=(text);
            StructureChanged();
        }
        return *this;
    }
};

// A command's shortcut: a TShortCut that counts its changes as structure changes.
class ShortCutField {
public:
    ShortCutField() = default;
    ShortCutField(TShortCut key) : m_key(key) {}
    ShortCutField& operator=(TShortCut key) {
        if (key != m_key) {
            m_key = key;
            StructureChanged();
        }
        return *this;
    }
    operator TShortCut() const { return m_key; }

private:
    TShortCut m_key = 0;
};

// A command's glyph: a strip H high and 2·H wide, the normal image on the left and the
// disabled image on the right. A bitmap 1 px wide means the command has no glyph.
//
// Glyphs are at most kMaxGlyphWidth × kMaxGlyphHeight pixels, read or written: an item shows
// 16 × 16 of it, so this leaves room for glyphs drawn at many times that density, and a
// square glyph at the largest height still becomes a strip within the bound. A larger glyph is
// a BitmapError, before its pixels are decoded.
constexpr int kMaxGlyphHeight = 256;
constexpr int kMaxGlyphWidth = 2 * kMaxGlyphHeight;

class TBm : public Bitmap {
public:
    using Bitmap::Bitmap;
    TBm(const Bitmap& bitmap) : Bitmap(bitmap) {}

    bool HasGlyph() const { return Width() > 1; }

    // The stream form, with the progress lines "Tbm.ReadData in" and "Tbm.ReadData out". Both
    // throw BitmapError for a glyph past the size bound (reading: before its pixels are
    // decoded; writing: before anything is written).
    void ReadData(Stream& stream);
    void WriteData(Stream& stream) const;

    // Throws BitmapError when a bitmap of this size may not be a glyph.
    static void CheckSize(int width, int height);

    // The placeholder a command gets until its glyph is read.
    static std::unique_ptr<TBm> Placeholder();
};

// Fills destination (2·H × H) from the square source (H × H): the left half is the source,
// the right half its engraved disabled image, drawn in white, the 3-D highlight and the 3-D
// shadow on the source's own background (the colour of its pixel (0, 0)).
void MakeDisabledGlyph(const Bitmap& source, Bitmap& destination);

// One button, menu item or edit field. Owned by its category; toolbars only refer to it.
class tbCommand {
public:
    explicit tbCommand(tbCategory* category);

    tbCategory* Category = nullptr;
    bool IsEdit = false;
    bool DropDownArrow = false;
    bool DropDownOnEdit = false;
    bool ShowCaption = true;
    bool Highlightable = true;
    bool ReadOnly = false;
    CommandText Name;
    QString GroupName;
    CommandText Caption;
    QString SubToolbar;
    std::unique_ptr<TBm> bmap;
    bool Toggle = false;
    int EditWidth = 100;
    QString EditText;
    bool Down = false;
    bool Enabled = true;
    QString Hint;
    ShortCutField ShortCut;

    // The length of the command's slot along a toolbar row (its height in a vertical
    // toolbar). menuLook is the toolbar's menu flag; docked is true for a docked or vertical
    // toolbar.
    int Width(const Canvas& canvas, bool menuLook, bool docked) const;
};

// A named list of commands; owns them.
class tbCategory : public tCList<tbCommand> {
public:
    QString Name;
    bool Hidden = false;

    // Creates a command with the defaults, a placeholder glyph, and appends it.
    tbCommand* AddCommand();
};

// The catalogue of one manager: owns every category and through them every command.
class tbCategories : public tCList<tbCategory> {
public:
    // The catalogue section of the definition stream. The readers append to the catalogue;
    // ReadData and WriteData also write their progress lines to the log. A glyph that cannot
    // be read throws BitmapError, which ends the read; what was complete stays. The writers
    // throw BitmapError before they write anything when a glyph is past the size bound.
    void ReadData(Stream* stream);
    void WriteData(Stream& stream) const;
    void LoadFromFile(Stream* stream);
    void SaveToFile(Stream& stream) const;

    // Readers keep every glyph as stored instead of making a square one into a strip, so that
    // a tool can show a stream as it is and write it back unchanged.
    bool KeepStoredGlyphs = false;

    // The first command, in catalogue order, whose caption is exactly caption.
    tbCommand* FindByCaption(const QString& caption) const;
    // The first command named name (several commands may share a name).
    tbCommand* FindByName(const QString& name) const;
    int CommandCount() const;

    // Where a command lies: its category's index, its own index there.
    struct Place {
        int category = 0;
        int index = 0;
        tbCommand* command = nullptr;
    };
    // Every command named name, in catalogue order, from an index of the names made again
    // whenever the structure changed (StructureGeneration). The list stays while the
    // structure does.
    const std::vector<Place>& CommandsNamed(const QString& name) const;

private:
    void Read(Stream& stream);

    mutable QHash<QString, std::vector<Place>> m_byName;
    mutable std::uint64_t m_byNameMade = 0;
    mutable bool m_byNameValid = false;
};

// The commands of a catalogue by caption, answering exactly what FindByCaption answers (the
// first command in catalogue order with that caption) without walking the catalogue: for
// readers that resolve many captions at once. It holds the catalogue as it was when made.
class CaptionIndex {
public:
    explicit CaptionIndex(const tbCategories& categories);
    tbCommand* Find(const QString& caption) const { return m_commands.value(caption, nullptr); }

private:
    QHash<QString, tbCommand*> m_commands;
};

// '&' marks the accelerator; it is never drawn or measured. "&&" is not special.
QString RemoveChar(const QString& text, QChar c);
// The canvas's width of the caption without its '&'s, plus 4.
int CaptionTextWidth(const Canvas& canvas, const QString& caption);

} // namespace orrery
