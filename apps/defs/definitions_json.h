#pragma once

// Definition streams as readable JSON and back: what orrery-defs dumps and builds.
//
// The JSON holds an object with "categories" (each with "name", "hidden" and "commands", every
// command with its stored fields under their names and an optional "glyph") and "toolbars"
// (every stored field, and "groups" as lists of captions). A stream holding only one section
// has only that key. Building writes through the kit's own writers, so a stream the kit wrote,
// dumped and built again, comes back byte for byte.

#include "model/catalogue.h"
#include "model/toolbars.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace orrery {
class Canvas;
}

namespace orrery::defs {

enum class Section { Both, Catalogue, Toolbars };

// A glyph file is a BMP of at most kMaxGlyphWidth × kMaxGlyphHeight pixels: at 32 bits per
// pixel with the largest headers, well under this. Larger files are not read.
inline constexpr std::int64_t kMaxGlyphFileBytes = 1 << 20;

// What reading a stream gave. The kit's readers end a section at its end tag, at a tag that is
// not the section's or at the end of the data; only the first is a whole section, and anything
// else is an error here (a stream cut short, or none at all), with what was read kept.
struct Definitions {
    Section section = Section::Both;
    std::unique_ptr<tbCategories> categories;
    std::unique_ptr<tbToolbars> toolbars;
    // Group entries that named no command: the kit drops them, a dump keeps them, by group
    // and position in the group.
    QHash<const tbGroup*, QList<QPair<int, QString>>> unresolved;
    QString error; // what ended the read, empty when it ended normally
    qint64 endedAt = 0;
    qint64 size = 0;
    QStringList warnings;
};

Definitions ReadDefinitions(const QByteArray& stream, Section section, const Canvas& canvas);

// The name of a glyph's BMP file, given the glyph's bytes, for a dump that refers to glyph
// files ("file") instead of holding them inline ("bmp"); an empty name keeps the glyph inline.
using GlyphFileName = std::function<QString(const QByteArray& bmp)>;

// The JSON text of what was read, UTF-8, in the layout of the sources in data/definitions:
// whole, or handed to write piece by piece. Glyphs are inline unless glyphFile names them.
QByteArray DumpJson(const Definitions& definitions, const GlyphFileName& glyphFile = {});
void DumpJson(const Definitions& definitions, const std::function<void(const QByteArray&)>& write,
              const GlyphFileName& glyphFile = {});

struct Built {
    QByteArray stream;
    Section section = Section::Both; // what the stream holds
    QStringList errors;              // nothing is built when there are any
    QStringList warnings;
};

// Builds the stream a JSON text describes; glyph files are found relative to baseDir.
Built BuildStream(const QByteArray& json, const QString& baseDir);

} // namespace orrery::defs
