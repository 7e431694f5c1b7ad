/*
 * Draws one toolbar of a definitions file into a PNG and turns each failure into a message and an
 * exit status. RunRender drives it: it parses the arguments, has the caller's reader fill a
 * catalogue and a toolbar list, looks the toolbar up by name, has RenderToolbar make the picture,
 * then encodes and writes it. The toolbar object carries the state between the steps: the look's
 * flags go in first, the layouts are computed from them, the items are placed in the chosen
 * layout, and the hot and checked marks are set before painting. Docked looks are painted here,
 * while floating and menu looks go to the window painter passed in.
 */
#include "render.h"

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "paint/primitives.h"
#include "paint/shared.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/stream.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

namespace orrery::defs {

bool IsSameFile(const QString& a, const QString& b) {
    struct stat first {
    }, second{};
    // Device and inode numbers together identify a file, so links and different spellings of a
    // path compare equal. When either name cannot be looked up the answer is false, which lets an
    // output that does not exist yet pass.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace {

const char kUsage[] =
    "usage: orrery-defs render FILE --toolbar NAME --look docked|docked-vertical|floating|menu\n"
    "                          [--hot CAPTION] [--down CAPTION] [--scale N] -o OUT.png\n";

void Complain(const QString& text) {
    // The text goes in as an argument, not as the format, because captions and file names may hold
    // percent signs.
    std::fprintf(stderr, "orrery-defs render: %s\n", qPrintable(text));
}

// The width a newly created window asks for, less its margins, picks the floating layout.
constexpr int kDesignWidth = 387;

// The candidate a floating toolbar window shows for a requested width: the narrowest one that
// is still wider, the first when even that fits, the last when none is narrow enough; a menu
// always shows its column.
tbLayout* FloatingLayout(const tbToolbar& toolbar, int width) {
    const tbLayouts& layouts = *toolbar.Layouts;
    if (layouts.IsEmpty())
        return nullptr;
    // The column is the second candidate when there is more than one, otherwise the only one there
    // is; the requested width plays no part.
    if (toolbar.IsMenu)
        return layouts.Count() > 1 ? layouts[1] : layouts[0];
    // This relies on the candidates running from wide to narrow. With widths 500, 420 and 300 and
    // a request of 372, the first that fits is 300 at index 2, so the one before it, 420, is
    // returned.
    for (int i = 0; i < layouts.Count(); ++i)
        if (layouts[i]->Width <= width)
            return i == 0 ? layouts[0] : layouts[i - 1];
    return layouts.Last();
}

// The window of a floating toolbar is exactly its layout plus margins.
QSize WindowSize(const tbToolbar& toolbar) {
    const tbLayout& layout = *toolbar.Layout;
    const int side = toolbar.IsMenu ? 9 : 14;
    // The strip above the items counts towards the height: a plain floating toolbar adds 5 to its
    // caption height, a menu nothing, and a main menu takes 1 off.
    const int top = CaptionHeight(toolbar) + (toolbar.IsMenu ? 0 : toolbar.IsMainMenu ? -1 : 5);
    // A layout 100 wide gives a window of 114, or 109 as a menu. One 10 wide would give 24, so the
    // minimum of 30 applies.
    return QSize(std::max(30, side + layout.Width), top + layout.Height);
}

// The insets belong with the margins in WindowSize: change one and the other has to follow, or the
// items no longer sit right inside the frame.
QRect ItemsRect(const tbToolbar& toolbar, const QSize& window) {
    const int c = CaptionHeight(toolbar);
    if (toolbar.IsMenu)
        return RectLTRB(3, c, window.width() - 4, window.height());
    return RectLTRB(6, c + 2, window.width() - 4, window.height());
}

// Captions as stored are tried over the whole list first, so an exact match beats one that differs
// by its accelerator. Among duplicates the first placed item wins. The pointer returned points
// into items and lasts only as long as that vector.
const PlacedItem* FindItem(const std::vector<PlacedItem>& items, const QString& caption) {
    for (const PlacedItem& item : items)
        if (item.command->Caption == caption)
            return &item;
    // "Bold" finds "&Bold": the accelerator is not what a user types.
    for (const PlacedItem& item : items)
        if (RemoveChar(item.command->Caption, QLatin1Char('&')) == caption)
            return &item;
    return nullptr;
}

// The comparison is exact, including case, and an unknown word leaves look as it was.
bool ParseLook(const QString& text, RenderLook* look) {
    if (text == QLatin1String("docked"))
        *look = RenderLook::Docked;
    else if (text == QLatin1String("docked-vertical"))
        *look = RenderLook::DockedVertical;
    else if (text == QLatin1String("floating"))
        *look = RenderLook::Floating;
    else if (text == QLatin1String("menu"))
        *look = RenderLook::Menu;
    else
        return false;
    return true;
}

} // namespace

QFont RenderFont() {
    QFont font = QGuiApplication::font();
    int size = 15;
    font.setPixelSize(size);
    // Pixel size and line height differ from font to font, so the size drops a pixel at a time
    // until a line is at most 15 high. It stops at 6 even if the line is still taller.
    while (size > 6 && QFontMetrics(font).height() > 15)
        font.setPixelSize(--size);
    return font;
}

bool ParseRenderArguments(const QStringList& args, RenderRequest* request, QString* error) {
    *request = RenderRequest();
    // The request already starts out as Docked, so a missing --look can only be noticed by keeping
    // track of it here.
    bool haveLook = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool takesValue = arg == QLatin1String("--toolbar") ||
                                arg == QLatin1String("--look") || arg == QLatin1String("--hot") ||
                                arg == QLatin1String("--down") || arg == QLatin1String("--scale") ||
                                arg == QLatin1String("-o");
        if (takesValue) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            // The next argument is taken as it is, even when it starts with a dash, so a caption
            // such as "-x" can be given. An option given twice keeps its last value.
            const QString value = args[++i];
            if (arg == QLatin1String("--toolbar")) {
                request->toolbar = value;
            } else if (arg == QLatin1String("--look")) {
                if (!ParseLook(value, &request->look)) {
                    *error = QStringLiteral("unknown look \"%1\" (docked, docked-vertical, "
                                            "floating or menu)")
                                 .arg(value);
                    return false;
                }
                haveLook = true;
            } else if (arg == QLatin1String("--hot")) {
                request->hot = value;
            } else if (arg == QLatin1String("--down")) {
                request->down = value;
            } else if (arg == QLatin1String("--scale")) {
                bool ok = false;
                request->scale = value.toDouble(&ok);
                if (!ok || request->scale < 1.0 || request->scale > 8.0) {
                    *error =
                        QStringLiteral("--scale wants a number from 1 to 8, not \"%1\"").arg(value);
                    return false;
                }
            } else {
                request->output = value;
            }
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        } else if (request->file.isEmpty()) {
            // A lone "-" also arrives here and is taken as a file name, since only longer
            // arguments with a dash count as options.
            request->file = arg;
        } else {
            *error = QStringLiteral("one definitions file only (also got \"%1\")").arg(arg);
            return false;
        }
    }
    // Only the first problem is reported. The comparison of the two files comes last because it
    // needs both names.
    if (request->file.isEmpty())
        *error = QStringLiteral("no definitions file");
    else if (request->toolbar.isEmpty())
        *error = QStringLiteral("no --toolbar");
    else if (!haveLook)
        *error = QStringLiteral("no --look");
    else if (request->output.isEmpty())
        *error = QStringLiteral("no output file (-o OUT.png)");
    else if (IsSameFile(request->file, request->output))
        *error =
            QStringLiteral("%1 is the input: the picture would overwrite it").arg(request->output);
    else
        return true;
    return false;
}

QImage RenderToolbar(tbToolbar& toolbar, const RenderRequest& request, QString* error,
                     const WindowPainter& window) {
    const QFont font = RenderFont();
    // Measuring uses the font and scale of the final image, so the layout matches the text as it
    // will be drawn.
    const Canvas measure(font, request.scale);

    // The look decides how the toolbar is shown; a menu look pops it up as a plain menu.
    toolbar.Docked =
        request.look == RenderLook::Docked || request.look == RenderLook::DockedVertical;
    toolbar.Vertical = request.look == RenderLook::DockedVertical;
    if (request.look == RenderLook::Menu) {
        // These flags must be set before the layouts are computed and the window is sized:
        // FloatingLayout, WindowSize and ItemsRect all choose by IsMenu.
        toolbar.IsMenu = true;
        toolbar.IsMainMenu = false;
        toolbar.CaptionStyle = 0;
    }
    toolbar.ComputeLayouts(measure);
    // Both docked looks take the first candidate. The others ask for 387 - 15 = 372 pixels.
    toolbar.Layout =
        toolbar.Docked ? toolbar.Layouts->First() : FloatingLayout(toolbar, kDesignWidth - 15);
    if (!toolbar.Layout) {
        *error = QStringLiteral("toolbar \"%1\" has no layout").arg(toolbar.Name);
        return {};
    }
    if (!toolbar.Docked && !window) {
        *error = QStringLiteral("the floating and menu looks need the toolbar window's painting");
        return {};
    }
    const QSize windowSize = toolbar.Docked ? QSize() : WindowSize(toolbar);
    const QRect origin = toolbar.Docked ? QRect() : ItemsRect(toolbar, windowSize);

    // Placing needs the layout chosen above. The list serves only to find items by caption;
    // painting goes by the toolbar, so the marks below are set on the toolbar and its commands.
    const std::vector<PlacedItem> items =
        PlaceItems(toolbar, measure, origin, ItemSizeFor(toolbar));
    if (!request.down.isEmpty()) {
        const PlacedItem* item = FindItem(items, request.down);
        if (!item) {
            *error =
                QStringLiteral("no item \"%1\" on toolbar \"%2\"").arg(request.down, toolbar.Name);
            return {};
        }
        item->command->Down = true;
    }
    if (!request.hot.isEmpty()) {
        const PlacedItem* item = FindItem(items, request.hot);
        if (!item) {
            *error =
                QStringLiteral("no item \"%1\" on toolbar \"%2\"").arg(request.hot, toolbar.Name);
            return {};
        }
        // Hot positions are kept along and across the toolbar.
        toolbar.HotCommand = item->command;
        toolbar.HotGroup = item->group;
        toolbar.HotIndex = item->index;
        // An item at x 4, y 50 on a vertical toolbar gives HotX 50 and HotY 4; on a horizontal one
        // the values stay as they are.
        toolbar.HotX = toolbar.Vertical ? item->rect.y() : item->rect.x();
        toolbar.HotY = toolbar.Vertical ? item->rect.x() : item->rect.y();
    }

    const qreal ratio = request.scale;
    const auto makeImage = [ratio](const QSize& size) {
        // Rounding up keeps the last partial pixel: 101 wide at scale 1.5 is 151.5, so the image
        // gets 152 pixels.
        QImage image(qCeil(size.width() * ratio), qCeil(size.height() * ratio),
                     QImage::Format_RGB32);
        // Setting the ratio before any painting lets the painters keep working in unscaled
        // coordinates.
        image.setDevicePixelRatio(ratio);
        image.fill(SysColor(SysColour::BtnFace));
        return image;
    };

    if (!toolbar.Docked) {
        QImage image = makeImage(windowSize);
        Canvas canvas(&image, font);
        window(toolbar, canvas, windowSize);
        return image;
    }

    // A dock area paints a toolbar into a scratch image at its origin and keeps the size the
    // painter returns; so does the tool.
    const tbLayouts& layouts = *toolbar.Layouts;
    // The final size is known only after painting, so the scratch image gets 64 spare pixels each
    // way: a docked width of 10 counts as 30 and gives 94.
    const QSize scratch(std::max(layouts.DockedWidth, 30) + 64,
                        std::max(layouts.DockedHeight, 30) + 64);
    QImage image = makeImage(scratch);
    std::optional<QSize> size;
    {
        Canvas canvas(&image, font);
        size = PaintToolbar(toolbar, canvas, QRect(QPoint(0, 0), scratch), QRect(),
                            ItemSizeFor(toolbar), nullptr);
    }
    if (!size) {
        *error = QStringLiteral("toolbar \"%1\" has no layout").arg(toolbar.Name);
        return {};
    }
    // The copy counts in device pixels, so the painter's size is scaled first: 200 wide at scale 2
    // cuts 400 pixels.
    QImage cut = image.copy(0, 0, qCeil(size->width() * ratio), qCeil(size->height() * ratio));
    cut.setDevicePixelRatio(ratio);
    return cut;
}

int RunRender(const QStringList& args, const DefinitionsReader& read, const WindowPainter& window) {
    RenderRequest request;
    QString error;
    if (!ParseRenderArguments(args, &request, &error)) {
        Complain(error);
        std::fputs(kUsage, stderr);
        return 2;
    }
    tbCategories catalogue;
    // The list keeps to the catalogue declared before it; in this order the toolbars are destroyed
    // first, while the catalogue still exists.
    tbToolbars toolbars(&catalogue);
    const ReadStatus status = read(request.file, catalogue, toolbars, &error);
    if (status != ReadStatus::Read) {
        Complain(error.isEmpty() ? QStringLiteral("cannot read %1").arg(request.file) : error);
        return status == ReadStatus::CannotOpen ? 2 : 1;
    }
    tbToolbar* toolbar = toolbars.FindByName(request.toolbar);
    if (!toolbar) {
        // The names the file does hold go into the message, so a misspelt one can be corrected
        // without a dump.
        QStringList names;
        for (const tbToolbar* t : toolbars)
            names << QLatin1Char('"') + t->Name + QLatin1Char('"');
        Complain(
            QStringLiteral("no toolbar \"%1\" in %2 (it has %3)")
                .arg(request.toolbar, request.file,
                     names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "))));
        return 1;
    }
    const QImage image = RenderToolbar(*toolbar, request, &error, window);
    // A null image is how RenderToolbar signals failure, with the reason in error.
    if (image.isNull()) {
        Complain(error);
        return 1;
    }
    // Encoded first, then written whole or not at all: a full disk must not leave a cut PNG
    // where the old picture was.
    QByteArray png;
    {
        // The buffer writes straight into png, and the block ends it before those bytes are used.
        // An encoding failure returns before the output file is touched.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        if (!writer.write(image)) {
            Complain(
                QStringLiteral("%1: cannot write: %2").arg(request.output, writer.errorString()));
            return 2;
        }
    }
    try {
        WriteFileAtomically(request.output, png);
    } catch (const FileError& e) {
        Complain(QStringLiteral("%1: cannot write: %2")
                     .arg(request.output, QString::fromStdString(e.Reason())));
        return 2;
    }
    return 0;
}

} // namespace orrery::defs
