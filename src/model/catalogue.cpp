/*
 * Bounds, reads and writes command glyphs, builds their disabled halves, measures a command's slot
 * and looks commands up by caption or name. A glyph read from a stream passes through
 * TBm::ReadData and its size check, and MakeDisabledGlyph can make a square image into a strip.
 * Width relies on HasGlyph and CaptionTextWidth, so the one-pixel placeholder counts as no glyph.
 * FindByCaption and FindByName walk the catalogue on each call, while CommandsNamed keeps an index
 * that lasts until StructureGeneration moves.
 */
#include "model/catalogue.h"

#include "platform/canvas.h"
#include "platform/colours.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/messagebox.h"

namespace orrery {

// Each side is tested on its own and only against its upper bound: 512 × 256 passes, while 256 ×
// 257 throws although it has fewer pixels.
void TBm::CheckSize(int width, int height) {
    if (width > kMaxGlyphWidth || height > kMaxGlyphHeight)
        throw BitmapError(QStringLiteral("Invalid bitmap: a glyph is at most %1 × %2 pixels, not "
                                         "%3 × %4")
                              .arg(kMaxGlyphWidth)
                              .arg(kMaxGlyphHeight)
                              .arg(width)
                              .arg(height)
                              .toStdString());
}

void TBm::ReadData(Stream& stream) {
    WriteLog(QStringLiteral("Tbm.ReadData in"));
    // The pixels are decoded when first drawn, or now for a square: the size is known first.
    ReadFromStream(stream);
    // When this throws, the closing progress line is not written, so an "in" without its "out" in
    // the log marks a glyph that failed.
    CheckSize(Width(), Height());
    WriteLog(QStringLiteral("Tbm.ReadData out"));
}

void TBm::WriteData(Stream& stream) const {
    CheckSize(Width(), Height());
    WriteToStream(stream);
}

// Width 1 makes HasGlyph() false. Each call returns a TBm of its own, which the command owns.
std::unique_ptr<TBm> TBm::Placeholder() {
    // Every command starts with one; they share the pixels until one is drawn into.
    static const TBm prototype(1, 19);
    return std::make_unique<TBm>(prototype);
}

// The destination must already have its full size, since nothing here resizes it. With a 16 × 16
// source, pixel (3, 5) is copied to (3, 5) and its disabled form goes to (19, 5).
void MakeDisabledGlyph(const Bitmap& source, Bitmap& destination) {
    const int h = source.Height();
    const QRgb transparent = source.Pixel(0, 0);
    // Always in the classic colours, whatever the palette when the glyph is read: the painter
    // shows them in the palette's own engraving colours where that is dark, and a stored strip
    // does not depend on the desktop it was written on.
    const QRgb white = qRgb(255, 255, 255);
    const QRgb highlight = kClassicHighlight;
    const QRgb shadow = kClassicShadow;
    QImage& out = destination.MutableImage();
    for (int x = 0; x < source.Width(); ++x) {
        for (int y = 0; y < h; ++y) {
            const QRgb c = source.Pixel(x, y);
            out.setPixel(x, y, c);
            QRgb disabled;
            if (c == transparent) {
                disabled = transparent;
            } else {
                // The sum runs from 0 to 765: grey 40 gives 120 and becomes shadow, grey 60 gives
                // 180 and becomes highlight, and pure red gives 255 and becomes white.
                const int s = qRed(c) + qGreen(c) + qBlue(c);
                disabled = s > 205 ? white : s >= 128 ? highlight : shadow;
            }
            // The right half starts at the source's height, so a source wider than it is high
            // would otherwise run past the strip's edge.
            if (x + h < out.width())
                out.setPixel(x + h, y, disabled);
        }
    }
}

// This only records the category. AddCommand is what puts a command into the category's list.
tbCommand::tbCommand(tbCategory* category) : Category(category), bmap(TBm::Placeholder()) {}

// Adds up glyph or edit field, caption and drop-down arrow. A docked button with a glyph and a
// caption 40 pixels wide takes 22 + 4 + (40 + 4) = 70, or 81 with the arrow. An undocked menu
// keeps 19 for a missing glyph and counts the caption even when ShowCaption is off. A failure is
// shown to the user and the width reached so far is returned.
int tbCommand::Width(const Canvas& canvas, bool menuLook, bool docked) const {
    int w = 0;
    try {
        if (IsEdit)
            w = EditWidth + 5;
        else if (bmap && bmap->HasGlyph())
            w = menuLook ? 19 : 22;
        else
            w = menuLook && !docked ? 19 : 0;
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error getting button width"));
        return w;
    }
    try {
        if (ShowCaption || (menuLook && !docked)) {
            int text = 0;
            try {
                text = CaptionTextWidth(canvas, Caption);
            } catch (const std::exception&) {
                // The text then counts as 0, but the gap of 3 or 4 and the arrow are still added.
                ShowMessage(QStringLiteral("Error getting text width"));
            }
            w += (IsEdit ? 3 : 4) + text;
        }
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error getting caption width"));
        return w;
    }
    if (DropDownArrow)
        w += 11;
    return w;
}

tbCommand* tbCategory::AddCommand() {
    auto* command = new tbCommand(this);
    Add(command);
    return command;
}

// The match is exact, including case and '&': "Open" does not find "&Open".
tbCommand* tbCategories::FindByCaption(const QString& caption) const {
    for (tbCategory* category : *this)
        for (tbCommand* command : *category)
            if (command->Caption == caption)
                return command;
    return nullptr;
}

CaptionIndex::CaptionIndex(const tbCategories& categories) {
    m_commands.reserve(categories.CommandCount());
    // The first command with a caption keeps its place; later ones never replace it.
    for (tbCategory* category : categories)
        for (tbCommand* command : *category)
            if (!m_commands.contains(command->Caption))
                m_commands.insert(command->Caption, command);
}

tbCommand* tbCategories::FindByName(const QString& name) const {
    for (tbCategory* category : *this)
        for (tbCommand* command : *category)
            if (command->Name == name)
                return command;
    return nullptr;
}

int tbCategories::CommandCount() const {
    int n = 0;
    for (tbCategory* category : *this)
        n += category->Count();
    return n;
}

const std::vector<tbCategories::Place>& tbCategories::CommandsNamed(const QString& name) const {
    const std::uint64_t generation = StructureGeneration();
    // The flag is needed because the generation and m_byNameMade both start at 0, so an index
    // never built would look current. The generation is shared by the whole process, so a change
    // in another catalogue also causes a rebuild.
    if (!m_byNameValid || m_byNameMade != generation) {
        m_byName.clear();
        for (int i = 0; i < Count(); ++i) {
            const tbCategory& category = *Items(i);
            for (int j = 0; j < category.Count(); ++j)
                m_byName[category[j]->Name].push_back({i, j, category[j]});
        }
        m_byNameMade = generation;
        m_byNameValid = true;
    }
    // The function returns a reference, so an unknown name needs an empty list that outlives the
    // call.
    static const std::vector<Place> none;
    const auto found = m_byName.constFind(name);
    return found == m_byName.cend() ? none : *found;
}

QString RemoveChar(const QString& text, QChar c) {
    QString out = text;
    out.remove(c);
    return out;
}

// Every '&' is dropped before measuring, so "&File" is as wide as "File", and "A && B" loses both
// signs.
int CaptionTextWidth(const Canvas& canvas, const QString& caption) {
    return canvas.TextWidth(RemoveChar(caption, QLatin1Char('&'))) + 4;
}

} // namespace orrery
