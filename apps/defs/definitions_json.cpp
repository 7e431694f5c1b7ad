// Definition streams as JSON: reading a stream with the kit's readers and writing what they
// read as JSON text; reading JSON, checking every field, and writing the stream with the kit's
// writers.
//
// Sections: 1. dumping  2. checking JSON input  3. building.

#include "definitions_json.h"

#include "model/shortcut_conflicts.h"
#include "platform/ansi.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>

namespace orrery::defs {
namespace {

// The order in which the sources and dumps list the stored fields of a command and a toolbar:
// the order of the records and of the fields within them.
const char* const kCommandFields[] = {"IsEdit", "DropDownArrow", "ShowCaption", "EditWidth",
                                      "Name",   "Caption",       "Toggle",      "DropDownOnEdit",
                                      "Down",   "GroupName",     "EditText",    "SubToolbar",
                                      "Hint",   "ShortCut",      "ReadOnly"};

// BuildStream accepts the names in these two lists and, beyond them, only "glyph" for a command
// and "groups" for a toolbar. A field that DumpCommand or DumpToolbar starts to write must be
// added here too, or OnlyKeys refuses the program's own dump as holding an unknown key.
const char* const kToolbarFields[] = {"Name",       "IsMenu",         "Visible",   "Left",
                                      "Top",        "AuxFlag",        "DockIndex", "CaptionStyle",
                                      "IsMainMenu", "UserCannotClose"};

// --- 1. Dumping ------------------------------------------------------------------------------

void AppendQuoted(QByteArray& out, const QString& text) {
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || (u >= 0x7F && u < 0xA0))
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1();
            else if (u < 0x80)
                out += char(u);
            else
                out += QString(c).toUtf8();
        }
    }
    out += '"';
}

// Writes the "key": value pairs of one JSON object and puts the commas between them. The braces
// are the caller's. Since it only appends to the shared buffer, a caller may call Key and then
// append a value of its own, as DumpCommand does for the glyph. A nested object needs its own
// JsonLine, because the field count decides where commas go.
class JsonLine {
public:
    explicit JsonLine(QByteArray& out) : m_out(out) {}
    JsonLine& Key(const char* key) {
        // The count is tested before it is raised, so the first key gets no comma and later ones
        // do.
        if (m_fields++)
            m_out += ", ";
        m_out += '"';
        // The key is copied without escaping, so it must be plain text with no quotes, backslashes
        // or control characters. The callers pass literals.
        m_out += key;
        m_out += "\": ";
        return *this;
    }
    JsonLine& Bool(const char* key, bool value) {
        Key(key).m_out += value ? "true" : "false";
        return *this;
    }
    JsonLine& Int(const char* key, qint64 value) {
        Key(key).m_out += QByteArray::number(value);
        return *this;
    }
    JsonLine& Text(const char* key, const QString& value) {
        Key(key);
        AppendQuoted(m_out, value);
        return *this;
    }

private:
    QByteArray& m_out;
    int m_fields = 0;
};

// Writes one command as an object, with the fields in the order of kCommandFields. That order is
// kept by hand in the chain below. The "glyph" key is left out altogether when there is no bitmap
// or the bitmap counts as no glyph, and ReadGlyph is then not called when the JSON is built again.
void DumpCommand(QByteArray& out, const tbCommand& c, const GlyphFileName& glyphFile) {
    out += '{';
    JsonLine line(out);
    line.Bool("IsEdit", c.IsEdit)
        .Bool("DropDownArrow", c.DropDownArrow)
        .Bool("ShowCaption", c.ShowCaption)
        .Int("EditWidth", c.EditWidth)
        .Text("Name", c.Name)
        .Text("Caption", c.Caption)
        .Bool("Toggle", c.Toggle)
        .Bool("DropDownOnEdit", c.DropDownOnEdit)
        .Bool("Down", c.Down)
        .Text("GroupName", c.GroupName)
        .Text("EditText", c.EditText)
        .Text("SubToolbar", c.SubToolbar)
        .Text("Hint", c.Hint)
        .Int("ShortCut", c.ShortCut)
        .Bool("ReadOnly", c.ReadOnly);
    // The glyph as stored: the very bytes of its BMP file.
    if (c.bmap && c.bmap->HasGlyph()) {
        line.Key("glyph");
        out += '{';
        JsonLine glyph(out);
        glyph.Int("width", c.bmap->Width()).Int("height", c.bmap->Height());
        const QByteArray bmp = c.bmap->EncodeBmp();
        // There are two ways to the base64 form: no glyphFile function was given, or it was given
        // and returned an empty name for these bytes. A non-empty name is written as "file"
        // instead. One of the two keys is always written, and never both, which is what ReadGlyph
        // demands.
        if (const QString file = glyphFile ? glyphFile(bmp) : QString(); !file.isEmpty()) {
            glyph.Text("file", file);
        } else {
            // The base64 alphabet holds nothing that JSON must escape, so the data is appended
            // directly rather than through AppendQuoted.
            glyph.Key("bmp");
            out += '"';
            out += bmp.toBase64();
            out += '"';
        }
        out += '}';
    }
    out += '}';
}

// A group's entries as stored: the captions of the commands they found, with the entries that
// found none in their places.
QStringList StoredEntries(const Definitions& d, const tbGroup& group) {
    // Each missing entry carries the number of found commands that stood before it. For a stored
    // group A, X, B, Y where X and Y name nothing, the group holds A, B and the missing list is
    // (1, X), (2, Y). Round 0 adds A, round 1 adds X and then B, and round 2 adds Y.
    QStringList entries;
    const auto missing = d.unresolved.value(&group);
    int next = 0;
    // Runs one round past the last command, because missing entries at the end of a group have a
    // position equal to Count(). In a group where nothing was found, all entries are at position 0
    // and come from that one extra round.
    for (int i = 0; i <= group.Count(); ++i) {
        // A loop and not a single test, since several missing entries in a row share one position.
        // They were appended in stream order, so walking forward with next keeps that order.
        while (next < missing.size() && missing[next].first == i)
            entries << missing[next++].second;
        if (i < group.Count())
            entries << group[i]->Caption;
    }
    return entries;
}

void DumpToolbar(QByteArray& out, const Definitions& d, const tbToolbar& t) {
    out += '{';
    JsonLine line(out);
    line.Text("Name", t.Name)
        .Bool("IsMenu", t.IsMenu)
        .Bool("Visible", t.Visible)
        .Int("Left", t.Left)
        .Int("Top", t.Top)
        .Bool("AuxFlag", t.AuxFlag)
        .Int("DockIndex", t.DockIndex)
        .Int("CaptionStyle", t.CaptionStyle)
        .Bool("IsMainMenu", t.IsMainMenu)
        .Bool("UserCannotClose", t.UserCannotClose);
    // The comma is written by hand because the list does not go through JsonLine. It is valid
    // because the chain above has always written fields before it.
    out += ",\n      \"groups\": [";
    for (int g = 0; g < t.Groups->Count(); ++g) {
        out += g ? ",\n        [" : "\n        [";
        const QStringList entries = StoredEntries(d, *t.Groups->Items(g));
        for (int i = 0; i < entries.size(); ++i) {
            if (i)
                out += ", ";
            AppendQuoted(out, entries[i]);
        }
        out += ']';
    }
    out += t.Groups->IsEmpty() ? "] }" : "\n      ] }";
}

// A stream that remembers how the section reader stopped: the kit's readers end a section at
// its end tag, at a tag that is not theirs (put back for the next reader) or at the end of the
// data, and take all three as the end. Only the first is a section that is whole.
class WatchedStream : public MemoryStream {
public:
    using MemoryStream::MemoryStream;

    // The flag describes the latest read alone. Only a read of exactly three bytes that got all
    // three counts, so "!!!" inside a longer read is not taken for an end tag. Testing got before
    // the comparison keeps it from looking at bytes that were never filled in.
    std::int64_t Read(void* buffer, std::int64_t count) override {
        const std::int64_t got = MemoryStream::Read(buffer, count);
        m_endTagLast = count == 3 && got == 3 && std::memcmp(buffer, "!!!", 3) == 0;
        return got;
    }
    // A real move, such as stepping back three bytes to put a tag back, means the tag no longer
    // counts as read. A move of 0 from the current position leaves the stream where it was and
    // therefore leaves the flag alone.
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
        if (offset != 0 || origin != SeekOrigin::Current)
            m_endTagLast = false;
        return MemoryStream::Seek(offset, origin);
    }
    // Whether the last thing read was an end tag ("!!!"), not put back.
    bool EndedAtEndTag() const { return m_endTagLast; }

private:
    bool m_endTagLast = false;
};

const char* SectionName(Section section) {
    return section == Section::Catalogue ? "catalogue" : "toolbar";
}

// Empty when the section just read ended at its end tag; else what is wrong, for a stream that
// was cut short and for one that is no definitions stream (or not of this section) at all.
QString SectionEnd(WatchedStream& stream, Section read, Section asked) {
    // The order of the tests matters. A section that ends properly may also end exactly at the end
    // of the data, so the end tag is looked for before the position is compared with the size.
    // Call this straight after the section's reader, before anything else reads or seeks, as the
    // flag knows only the last operation.
    if (stream.EndedAtEndTag())
        return {};
    const qint64 at = stream.Position();
    if (at >= stream.Size())
        return QStringLiteral("the data ends at byte %1 before the end tag (\"!!!\") of the %2 "
                              "section: the stream was cut short")
            .arg(at)
            .arg(QLatin1String(SectionName(read)));
    // The position now stands on the tag that was put back. Near the end of the data this may be
    // fewer than three bytes. Percent encoding makes unprintable bytes visible in the message, a
    // zero byte as %00 for example, while the listed punctuation and the space stay as they are.
    const QByteArray tag = stream.Data().mid(at, 3);
    const QString shown = QString::fromLatin1(tag.toPercentEncoding(" !#$&'()*+,/:;=?@"));
    // Position 0 means the reader accepted no record at all. If the first tag belongs to the other
    // section, the data is probably good and the wrong section was asked for, so the message names
    // the option to use. These two cases must come before the general message for position 0.
    if (at == 0 && asked == Section::Both && read == Section::Catalogue &&
        (tag == "Tbr" || tag == "Tb2" || tag == "Grp"))
        return QStringLiteral("the stream begins with a toolbar record (\"%1\"), not with a "
                              "catalogue: a toolbar file is read with --section toolbars")
            .arg(shown);
    if (at == 0 && asked == Section::Toolbars && (tag == "Cat" || tag == "Cmd"))
        return QStringLiteral("the stream begins with a catalogue record (\"%1\"), not with a "
                              "toolbar: a whole stream is read with --section both, a catalogue "
                              "stream with --section catalogue")
            .arg(shown);
    if (at == 0)
        return QStringLiteral("byte %1 begins with \"%2\", which is no record of the %3 section: "
                              "this is not a definitions stream")
            .arg(at)
            .arg(shown, QLatin1String(SectionName(read)));
    // The tag and the section name are filled in by one arg call, in one pass. The encoded tag can
    // hold text such as "%1F", and with two chained calls the second would take the "%1" in it for
    // a placeholder.
    return QStringLiteral("byte %1 begins with \"%2\", which is no record of the %3 section, "
                          "before the section's end tag (\"!!!\"): the stream is damaged")
        .arg(at)
        .arg(shown, QLatin1String(SectionName(read)));
}

} // namespace

Definitions ReadDefinitions(const QByteArray& bytes, Section section, const Canvas& canvas) {
    // Problems are reported in the result and not thrown: error holds at most one message,
    // warnings any number. When reading fails part way, what was read up to then is still in the
    // returned object, so a caller has to look at error before relying on the contents.
    Definitions d;
    d.section = section;
    d.size = bytes.size();
    d.categories = std::make_unique<tbCategories>();
    // Must be set before the catalogue is loaded, because DumpCommand is to give back the bytes of
    // the glyph as they were stored.
    d.categories->KeepStoredGlyphs = true;
    d.toolbars = std::make_unique<tbToolbars>(d.categories.get());
    auto& unresolved = d.unresolved;
    d.toolbars->OnUnresolvedEntry = [&unresolved](const tbToolbar*, const tbGroup& group,
                                                  const QString& caption) {
        // At this moment Count() is the number of commands already found for the group, which is
        // the position StoredEntries needs to put the caption back in its place. The key is the
        // group's address, so the record is usable only as long as the toolbars in the same
        // Definitions live.
        unresolved[&group].append({group.Count(), caption});
    };
    WatchedStream stream(bytes);
    // What is wrong with how a section ended; the first one found is the error. A section
    // that stopped at a tag not its own still lets the next one read on, as the kit does.
    QString badEnd;
    try {
        if (section != Section::Toolbars) {
            d.categories->LoadFromFile(&stream);
            badEnd = SectionEnd(stream, Section::Catalogue, section);
        }
        // Both sections share one stream, so the toolbars are read from wherever the catalogue
        // reader stopped. The branches after this one deal with a stream that has nothing left for
        // them.
        if (section != Section::Catalogue && stream.Remaining() > 0) {
            d.toolbars->LoadFromStream(canvas, &stream);
            if (badEnd.isEmpty())
                badEnd = SectionEnd(stream, Section::Toolbars, section);
        } else if (section == Section::Both && badEnd.isEmpty()) {
            // Reached when the catalogue was whole but nothing follows it. If the catalogue was
            // itself cut short, badEnd is already set and that message stays, since it names the
            // real cause.
            badEnd = QStringLiteral("the data ends at byte %1, after the catalogue section, "
                                    "without a toolbar section: a catalogue stream is read with "
                                    "--section catalogue")
                         .arg(stream.Position());
        } else if (section == Section::Toolbars) {
            // Only empty input comes here. SectionEnd then finds position 0 at or past a size of 0
            // and reports a stream cut short at byte 0.
            badEnd = SectionEnd(stream, Section::Toolbars, section);
        }
    } catch (const std::exception& e) {
        d.error = QString::fromLocal8Bit(e.what());
    }
    // The handler refers to the unresolved list of this local object. It is taken out before the
    // object is returned, since a call after that could go to a list that has moved.
    d.toolbars->OnUnresolvedEntry = nullptr;
    d.endedAt = stream.Position();
    // An exception takes precedence over badEnd, as it is what stopped the reading. The position
    // is added here because the readers' own messages may not say where they were.
    if (!d.error.isEmpty())
        d.error = QStringLiteral("reading stopped at byte %1: %2").arg(d.endedAt).arg(d.error);
    else
        d.error = badEnd;

    // Entries of a toolbar file name commands of a catalogue it does not hold; in a blob they
    // should name commands of its own catalogue.
    if (section == Section::Both) {
        for (const tbToolbar* t : *d.toolbars)
            for (int g = 0; g < t->Groups->Count(); ++g)
                for (const auto& [position, caption] : d.unresolved.value(t->Groups->Items(g)))
                    d.warnings << QStringLiteral("toolbar \"%1\", group %2: entry \"%3\" names no "
                                                 "command; the kit drops it")
                                      .arg(t->Name)
                                      .arg(g + 1)
                                      .arg(caption);
    }
    // Left-over bytes are a warning, and only after a good read, because after an error an unread
    // tail is to be expected. Reading only the catalogue of a stream that holds both sections ends
    // up here, with the start of the toolbar section shown in the message.
    if (d.error.isEmpty() && d.endedAt < d.size) {
        const QByteArray next = bytes.mid(d.endedAt, 3);
        d.warnings << QStringLiteral("%1 bytes from byte %2 on were not read (they begin with "
                                     "\"%3\")")
                          .arg(d.size - d.endedAt)
                          .arg(d.endedAt)
                          .arg(QString::fromLatin1(next.toPercentEncoding(" !#$&'()*+,/:;=?@")));
    }
    return d;
}

void DumpJson(const Definitions& d, const std::function<void(const QByteArray&)>& write,
              const GlyphFileName& glyphFile) {
    // The text is laid out by hand so that it can leave in pieces. For that reason separators are
    // written before an item and not after it: once a piece has been handed on, a trailing comma
    // could not be taken back.
    QByteArray out = "{\n";
    // Handed on in pieces, so that a large dump is never held whole.
    const auto flush = [&](bool always) {
        // The limit is 65536 bytes and is tested after a whole command or toolbar, so a piece can
        // be larger when an item is large. Pieces are fragments and not valid JSON by themselves,
        // and the receiver must join them in order. The last call passes true so that the
        // remainder goes out whatever its size.
        if (always || out.size() >= (64 << 10)) {
            write(out);
            out.clear();
        }
    };
    if (d.section != Section::Toolbars) {
        out += "  \"categories\": [";
        for (int i = 0; i < d.categories->Count(); ++i) {
            const tbCategory& category = *d.categories->Items(i);
            out += i ? ",\n    { " : "\n    { ";
            JsonLine(out).Text("name", category.Name).Bool("hidden", category.Hidden);
            out += ",\n      \"commands\": [";
            for (int c = 0; c < category.Count(); ++c) {
                out += c ? ",\n        " : "\n        ";
                DumpCommand(out, *category[c], glyphFile);
                flush(false);
            }
            out += category.IsEmpty() ? "] }" : "\n      ] }";
        }
        out += d.categories->IsEmpty() ? "]" : "\n  ]";
        // A further key follows only when the toolbars are dumped as well. JSON allows no comma
        // before the closing brace.
        if (d.section == Section::Both)
            out += ',';
        out += '\n';
    }
    if (d.section != Section::Catalogue) {
        out += "  \"toolbars\": [";
        for (int i = 0; i < d.toolbars->Count(); ++i) {
            out += i ? ",\n    " : "\n    ";
            DumpToolbar(out, d, *d.toolbars->Items(i));
            flush(false);
        }
        out += d.toolbars->IsEmpty() ? "]\n" : "\n  ]\n";
    }
    out += "}\n";
    flush(true);
}

// The convenience form for callers that want the whole text at once. It joins the pieces, so it
// gives up the memory saving of the other overload.
QByteArray DumpJson(const Definitions& d, const GlyphFileName& glyphFile) {
    QByteArray all;
    DumpJson(
        d, [&all](const QByteArray& piece) { all += piece; }, glyphFile);
    return all;
}

// --- 2. Checking JSON input ----------------------------------------------------------------

namespace {

// Collects what is wrong with the input, each with where it is ("toolbars[2].Name").
class Checker {
public:
    // A failed check records its message and returns a value the caller can go on with, so one run
    // can report many mistakes. Errors keep BuildStream from returning a stream, while warnings do
    // not.
    QStringList errors;
    QStringList warnings;

    void Error(const QString& where, const QString& what) {
        errors << (where.isEmpty() ? what : where + QStringLiteral(": ") + what);
    }
    void Warn(const QString& where, const QString& what) {
        warnings << (where.isEmpty() ? what : where + QStringLiteral(": ") + what);
    }

    // Unknown keys are most likely misspelt field names: refused rather than ignored.
    void OnlyKeys(const QJsonObject& object, const QString& where, const QStringList& known) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!known.contains(it.key()))
                Error(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }

    bool Bool(const QJsonObject& o, const char* key, bool fallback, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        // Undefined means that the key is absent, which is allowed and gives the default. A key
        // that is present with null is not undefined, so it fails the type test below. The other
        // getters draw the same line.
        if (v.isUndefined())
            return fallback;
        if (!v.isBool()) {
            Error(At(where, key), QStringLiteral("must be true or false"));
            return fallback;
        }
        return v.toBool();
    }

    qint64 Int(const QJsonObject& o, const char* key, qint64 fallback, qint64 low, qint64 high,
               const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        return IntValue(v, low, high, At(where, key), fallback);
    }

    qint64 IntValue(const QJsonValue& v, qint64 low, qint64 high, const QString& where,
                    qint64 fallback) {
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        // JSON has one number type, so a whole number arrives as a double. 3 and 3.0 are accepted,
        // while 3.5 and the text "3" are refused.
        if (!v.isDouble() || std::isnan(d) || d != std::floor(d)) {
            Error(where, QStringLiteral("must be a whole number"));
            return fallback;
        }
        // The range is tested while the value is still a double, because converting a double that
        // does not fit the integer type is undefined behaviour. The limits used by the callers are
        // small enough for a double to hold exactly.
        if (d < double(low) || d > double(high)) {
            Error(where, QStringLiteral("must be from %1 to %2").arg(low).arg(high));
            return fallback;
        }
        return qint64(d);
    }

    // A text as the stream stores it: Windows-1252, at most fieldWidth - 1 characters.
    QString Text(const QJsonObject& o, const char* key, int fieldWidth, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        return TextValue(v, fieldWidth, At(where, key));
    }

    // Stops at the first character that cannot be stored, so one text gives at most one error.
    // Windows-1252 takes one byte per character, which is why the number of characters can be
    // compared with the field width. A text that is too long is only a warning and is returned
    // whole: with a width of 32, a text of 35 characters is reported with its first 31.
    QString TextValue(const QJsonValue& v, int fieldWidth, const QString& where) {
        if (!v.isString()) {
            Error(where, QStringLiteral("must be a text"));
            return {};
        }
        const QString text = v.toString();
        for (const QChar c : text) {
            if (c.unicode() == 0) {
                Error(where, QStringLiteral("holds a NUL character, which would end the text"));
                return text;
            }
            if (AnsiFromChar(c.unicode()) < 0) {
                Error(where, QStringLiteral("holds \"%1\" (U+%2), which Windows-1252 cannot hold")
                                 .arg(c)
                                 .arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
                return text;
            }
        }
        if (text.size() > fieldWidth - 1)
            Warn(where, QStringLiteral("\"%1\" is longer than %2 characters; only \"%3\" is stored")
                            .arg(text)
                            .arg(fieldWidth - 1)
                            .arg(text.left(fieldWidth - 1)));
        return text;
    }

    QJsonArray Array(const QJsonObject& o, const char* key, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isArray()) {
            Error(At(where, key), QStringLiteral("must be a list"));
            return {};
        }
        return v.toArray();
    }

    // The two overloads are nested to build a path step by step, for example "categories",
    // "categories[0]", "categories[0].commands", "categories[0].commands[3]" and
    // "categories[0].commands[3].glyph". An empty start stands for the root object and gets no
    // leading dot.
    static QString At(const QString& where, const char* key) {
        return where.isEmpty() ? QString::fromLatin1(key)
                               : where + QLatin1Char('.') + QLatin1String(key);
    }
    static QString At(const QString& where, int index) {
        return QStringLiteral("%1[%2]").arg(where).arg(index);
    }
};

QStringList Names(const char* const* names, size_t count) {
    QStringList out;
    for (size_t i = 0; i < count; ++i)
        out << QString::fromLatin1(names[i]);
    return out;
}

QString LineAndColumn(const QByteArray& text, int offset) {
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

std::unique_ptr<TBm> ReadGlyph(Checker& check, const QJsonValue& value, const QString& where,
                               const QString& baseDir) {
    // An explicit null means no glyph and is no error. The other early returns of a null pointer
    // come with an error, so the caller can treat both alike and leave the final decision to the
    // error list.
    if (value.isNull())
        return nullptr;
    if (!value.isObject()) {
        check.Error(where, QStringLiteral("must be an object with \"file\" or \"bmp\""));
        return nullptr;
    }
    const QJsonObject glyph = value.toObject();
    check.OnlyKeys(glyph, where,
                   {QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("file"),
                    QStringLiteral("bmp")});
    const bool hasFile = glyph.contains(QLatin1String("file"));
    const bool hasBmp = glyph.contains(QLatin1String("bmp"));
    // Equal means that both are present or that both are missing, and either case leaves no single
    // source for the bitmap.
    if (hasFile == hasBmp) {
        check.Error(where, QStringLiteral("needs either \"file\" or \"bmp\""));
        return nullptr;
    }
    QByteArray bmp;
    if (hasFile) {
        const QJsonValue file = glyph.value(QLatin1String("file"));
        if (!file.isString()) {
            check.Error(Checker::At(where, "file"), QStringLiteral("must be a file name"));
            return nullptr;
        }
        // A relative name is taken from baseDir, an absolute one is used as it stands.
        const QString path = QDir(baseDir).filePath(file.toString());
        // Plain files only, and no larger than the largest glyph can be: a path such as
        // /dev/zero or a FIFO is refused rather than read without end.
        try {
            bmp = ReadRegularFile(path, kMaxGlyphFileBytes);
        } catch (const FileError& e) {
            check.Error(Checker::At(where, "file"),
                        QStringLiteral("cannot read \"%1\": %2")
                            .arg(path, QString::fromStdString(e.Reason())));
            return nullptr;
        }
    } else {
        const QJsonValue data = glyph.value(QLatin1String("bmp"));
        const auto decoded =
            data.isString()
                ? QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                 QByteArray::AbortOnBase64DecodingErrors)
                : QByteArray::FromBase64Result{};
        // The type has to be tested again here, since the default result used for a value that is
        // not a text counts as decoded without error. Characters outside the base64 alphabet abort
        // the decoding instead of being skipped.
        if (!data.isString() || !decoded) {
            check.Error(Checker::At(where, "bmp"),
                        QStringLiteral("must be the BMP file in base64"));
            return nullptr;
        }
        bmp = *decoded;
    }
    std::unique_ptr<TBm> result;
    try {
        // Decoding and the size check share one try block, so a damaged BMP and one of a forbidden
        // size both become an error at this glyph, and the check goes on with the next command.
        result = std::make_unique<TBm>(Bitmap::DecodeBmp(bmp));
        TBm::CheckSize(result->Width(), result->Height());
    } catch (const std::exception& e) {
        check.Error(where, QString::fromLocal8Bit(e.what()));
        return nullptr;
    }
    // Width and height are optional and only compared with the bitmap. The bitmap's own size is
    // the fallback, so a missing value matches, and one of the wrong type is reported once by Int
    // without a second message about the size.
    const qint64 width = check.Int(glyph, "width", result->Width(), 0, 1 << 30, where);
    const qint64 height = check.Int(glyph, "height", result->Height(), 0, 1 << 30, where);
    if (width != result->Width() || height != result->Height()) {
        check.Error(where, QStringLiteral("the BMP is %1×%2, not %3×%4 as stated")
                               .arg(result->Width())
                               .arg(result->Height())
                               .arg(width)
                               .arg(height));
        return nullptr;
    }
    if (!result->HasGlyph())
        check.Warn(where, QStringLiteral("a bitmap 1 px wide means no glyph; it is not stored"));
    else if (result->Width() == result->Height())
        check.Warn(where, QStringLiteral("a square glyph is stored as it is; the kit makes it "
                                         "into a strip with its disabled image when it reads it"));
    return result;
}

} // namespace

// --- 3. Building -------------------------------------------------------------------------------

Built BuildStream(const QByteArray& json, const QString& baseDir) {
    // Builds in the order in which the stream is read: the catalogue is filled completely and
    // written, then toolbars are checked and written one by one against it. JSON that cannot be
    // parsed, or that is no object, ends the work at once. Later mistakes are gathered and decide
    // at the end whether a stream is returned.
    Built built;
    Checker check;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        built.errors << QStringLiteral("%1: %2").arg(LineAndColumn(json, parseError.offset),
                                                     parseError.errorString());
        return built;
    }
    if (!document.isObject()) {
        built.errors << QStringLiteral("the definitions must be a JSON object");
        return built;
    }
    const QJsonObject root = document.object();
    check.OnlyKeys(root, QString(), {QStringLiteral("categories"), QStringLiteral("toolbars")});
    // What counts is that the key is there, not that its list has items. An empty "toolbars" list
    // still asks for a toolbar section, with nothing in it.
    const bool hasCatalogue = root.contains(QLatin1String("categories"));
    const bool hasToolbars = root.contains(QLatin1String("toolbars"));
    if (!hasCatalogue && !hasToolbars)
        check.Error(QString(), QStringLiteral("nothing to build: no \"categories\" and no "
                                              "\"toolbars\""));

    tbCategories categories;
    // The shortcut check at the end hands back pairs of commands. This map turns them into JSON
    // places for its warnings.
    QHash<const tbCommand*, QString> placeOf; // where each command stands in the JSON
    const QJsonArray categoryList = check.Array(root, "categories", QString());
    for (int i = 0; i < categoryList.size(); ++i) {
        const QString where = Checker::At(QStringLiteral("categories"), i);
        if (!categoryList[i].isObject()) {
            check.Error(where, QStringLiteral("must be an object"));
            continue;
        }
        const QJsonObject o = categoryList[i].toObject();
        check.OnlyKeys(
            o, where,
            {QStringLiteral("name"), QStringLiteral("hidden"), QStringLiteral("commands")});
        auto* category = new tbCategory;
        categories.Add(category);
        category->Name = check.Text(o, "name", 30, where);
        category->Hidden = check.Bool(o, "hidden", false, where);
        const QJsonArray commands = check.Array(o, "commands", where);
        for (int j = 0; j < commands.size(); ++j) {
            const QString at = Checker::At(Checker::At(where, "commands"), j);
            if (!commands[j].isObject()) {
                check.Error(at, QStringLiteral("must be an object"));
                continue;
            }
            const QJsonObject c = commands[j].toObject();
            QStringList known = Names(kCommandFields, std::size(kCommandFields));
            known << QStringLiteral("glyph");
            check.OnlyKeys(c, at, known);
            tbCommand* command = category->AddCommand();
            placeOf.insert(command, at);
            // A field left out of the JSON gets the default given in its call. Most defaults are
            // false, 0 or an empty text, but ShowCaption is true and EditWidth 100. The number
            // after a text's key is its stored field width, one more than the characters it can
            // hold.
            command->IsEdit = check.Bool(c, "IsEdit", false, at);
            command->DropDownArrow = check.Bool(c, "DropDownArrow", false, at);
            command->ShowCaption = check.Bool(c, "ShowCaption", true, at);
            command->EditWidth = int(check.Int(c, "EditWidth", 100, 0, 0xFFFF, at));
            command->Name = check.Text(c, "Name", 32, at);
            command->Caption = check.Text(c, "Caption", 32, at);
            command->Toggle = check.Bool(c, "Toggle", false, at);
            command->DropDownOnEdit = check.Bool(c, "DropDownOnEdit", false, at);
            command->Down = check.Bool(c, "Down", false, at);
            command->GroupName = check.Text(c, "GroupName", 32, at);
            command->EditText = check.Text(c, "EditText", 64, at);
            command->SubToolbar = check.Text(c, "SubToolbar", 32, at);
            command->Hint = check.Text(c, "Hint", 32, at);
            // A shortcut is its stored number, or its text form ("Ctrl+N").
            const QJsonValue shortCut = c.value(QLatin1String("ShortCut"));
            if (shortCut.isString()) {
                command->ShortCut = TextToShortCut(shortCut.toString());
                // TextToShortCut gives 0 for a text it cannot read, and 0 is also the value for no
                // shortcut. An empty text is therefore accepted as no shortcut, and only a
                // non-empty one that gives 0 is an error.
                if (command->ShortCut == 0 && !shortCut.toString().isEmpty())
                    check.Error(
                        Checker::At(at, "ShortCut"),
                        QStringLiteral("\"%1\" names no shortcut").arg(shortCut.toString()));
            } else if (!shortCut.isUndefined()) {
                command->ShortCut =
                    TShortCut(check.IntValue(shortCut, 0, 0xFFFF, Checker::At(at, "ShortCut"), 0));
            }
            command->ReadOnly = check.Bool(c, "ReadOnly", false, at);
            if (c.contains(QLatin1String("glyph")))
                if (auto glyph = ReadGlyph(check, c.value(QLatin1String("glyph")),
                                           Checker::At(at, "glyph"), baseDir))
                    command->bmap = std::move(glyph);
        }
    }

    // Entries are written as the captions of the commands they name. One that names no command
    // of this catalogue still stands in the stream (a toolbar file names the commands of a
    // catalogue it does not hold), through a stand-in command that is not written.
    const CaptionIndex captions(categories);
    // Written as they are checked, each through the kit's writer as a list of one whose end tag
    // the next one overwrites: what the build keeps is the JSON and the stream, whatever the
    // number of toolbars.
    MemoryStream stream;
    // Skipped as soon as there is an error, since the stream would not be returned anyway. The
    // toolbars below are still checked, so that their mistakes are reported in the same run.
    if (hasCatalogue && check.errors.isEmpty())
        categories.WriteData(stream);
    bool toolbarsWritten = false;
    tbToolbars toolbars(&categories);
    QSet<const tbCommand*> placed; // the catalogue's commands that stand on some toolbar
    const QJsonArray toolbarList = check.Array(root, "toolbars", QString());
    for (int i = 0; i < toolbarList.size(); ++i) {
        const QString where = Checker::At(QStringLiteral("toolbars"), i);
        if (!toolbarList[i].isObject()) {
            check.Error(where, QStringLiteral("must be an object"));
            continue;
        }
        const QJsonObject o = toolbarList[i].toObject();
        QStringList known = Names(kToolbarFields, std::size(kToolbarFields));
        known << QStringLiteral("groups");
        check.OnlyKeys(o, where, known);
        // Declared inside the loop, and before the toolbar is filled, so that it outlives the
        // entries that point into it: ClearToolbars runs at the end of the round, before this
        // category and its commands are destroyed.
        tbCategory standIns; // for this toolbar's entries, written with it
        auto* toolbar = new tbToolbar;
        toolbars.Add(toolbar);
        toolbar->Name = check.Text(o, "Name", 30, where);
        toolbar->IsMenu = check.Bool(o, "IsMenu", false, where);
        toolbar->Visible = check.Bool(o, "Visible", false, where);
        constexpr qint64 low = std::numeric_limits<std::int32_t>::min();
        constexpr qint64 high = std::numeric_limits<std::int32_t>::max();
        toolbar->Left = int(check.Int(o, "Left", 0, low, high, where));
        toolbar->Top = int(check.Int(o, "Top", 0, low, high, where));
        toolbar->AuxFlag = check.Bool(o, "AuxFlag", true, where);
        toolbar->DockIndex = int(check.Int(o, "DockIndex", 0, low, high, where));
        // The hard limit is 0 to 255, and a value outside it is an error. Values from 3 to 255 can
        // be stored, so they get only the warning below.
        toolbar->CaptionStyle = int(check.Int(o, "CaptionStyle", 2, 0, 255, where));
        toolbar->IsMainMenu = check.Bool(o, "IsMainMenu", false, where);
        toolbar->UserCannotClose = check.Bool(o, "UserCannotClose", false, where);
        if (toolbar->CaptionStyle > 2)
            check.Warn(
                Checker::At(where, "CaptionStyle"),
                QStringLiteral("%1 is no caption style (0, 1 or 2)").arg(toolbar->CaptionStyle));
        if (toolbar->CaptionStyle == 0 && toolbar->Visible)
            check.Warn(Checker::At(where, "Visible"),
                       QStringLiteral("a pop-up menu (caption style 0) is stored hidden"));
        const QJsonArray groups = check.Array(o, "groups", where);
        for (int g = 0; g < groups.size(); ++g) {
            const QString at = Checker::At(Checker::At(where, "groups"), g);
            if (!groups[g].isArray()) {
                check.Error(at, QStringLiteral("must be a list of captions"));
                continue;
            }
            auto* group = new tbGroup;
            toolbar->Groups->Add(group);
            const QJsonArray entries = groups[g].toArray();
            for (int e = 0; e < entries.size(); ++e) {
                // The entry's field is narrower than a command's Caption, 30 against 32. A caption
                // of 30 or 31 characters therefore passes without a warning at the command and
                // gets one here. The lookup below uses the full text, not the shortened one.
                const QString caption = check.TextValue(entries[e], 30, Checker::At(at, e));
                tbCommand* command = captions.Find(caption);
                if (!command) {
                    // Without a catalogue in the JSON no entry can be found, and that is normal
                    // for a toolbar file, so the warning is kept for input that has its own
                    // commands.
                    if (hasCatalogue)
                        check.Warn(Checker::At(at, e),
                                   QStringLiteral("\"%1\" names no command; the kit drops it")
                                       .arg(caption));
                    command = standIns.AddCommand();
                    command->Caption = caption;
                } else {
                    placed.insert(command);
                }
                group->Add(command);
            }
        }
        if (check.errors.isEmpty()) {
            // From the second toolbar on, the writing starts on the three bytes of the previous
            // end tag. If the first toolbar brings the stream to byte 150, the second starts at
            // byte 147. The first must not step back, as it would overwrite the end tag of the
            // catalogue.
            if (toolbarsWritten)
                stream.Seek(-3, SeekOrigin::Current);
            toolbars.WriteData(stream);
            toolbarsWritten = true;
        }
        toolbars.ClearToolbars();
    }

    // A key chooses one command only: a second command on a toolbar with the same shortcut never
    // reacts to it.
    for (const ShortcutConflict& pair : ShortcutConflicts(categories, placed))
        check.Warn(Checker::At(placeOf.value(pair.second), "ShortCut"),
                   QStringLiteral("%1 is already the shortcut of \"%2\" (%3); both stand on "
                                  "toolbars, and the key chooses only one of them")
                       .arg(ShortCutToText(pair.second->ShortCut), pair.first->Caption,
                            placeOf.value(pair.first)));

    // Warnings are handed over before the test for errors, so a failed build reports both kinds.
    // Its stream stays unset.
    built.warnings = check.warnings;
    built.errors = check.errors;
    if (!built.errors.isEmpty())
        return built;
    // With an empty "toolbars" list the loop above never wrote. Writing the empty list here puts
    // the section into the stream all the same, and ReadDefinitions would otherwise report that
    // the toolbar section is missing.
    if (hasToolbars && !toolbarsWritten)
        toolbars.WriteData(stream);
    built.stream = stream.Data();
    // Tells the caller which section to name when the stream is read again. Input with neither key
    // has already ended in an error, so having no catalogue means that there are toolbars.
    built.section = !hasCatalogue ? Section::Toolbars
                    : hasToolbars ? Section::Both
                                  : Section::Catalogue;
    return built;
}

} // namespace orrery::defs
