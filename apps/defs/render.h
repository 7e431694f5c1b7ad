#pragma once

// orrery-defs render: draws one toolbar of a definitions file to a PNG, as the kit's painter
// draws it.
//
//   orrery-defs render FILE --toolbar NAME --look docked|docked-vertical|floating|menu
//                      [--hot CAPTION] [--down CAPTION] [--scale N] -o OUT.png
//
// docked and docked-vertical: the toolbar as a dock area paints it, cut to the size the painter
// returns. floating: in its window, at the layout a newly created window picks, with the
// window's frame and caption strip. menu: as a pop-up menu. --hot makes the item with that
// caption hot, --down checks it (both: pressed); --scale draws at that device pixel ratio.

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace orrery {
class Canvas;
class tbCategories;
class tbToolbar;
class tbToolbars;
} // namespace orrery

namespace orrery::defs {

// How reading a definitions file went: read; damaged or not definitions (exit status 1); or
// the file could not be opened or read (exit status 2).
enum class ReadStatus { Read, Damaged, CannotOpen };

// Reads a definitions file into the two lists (the toolbars' groups resolved against the
// catalogue); anything but Read comes with a message.
using DefinitionsReader = std::function<ReadStatus(const QString& file, tbCategories& catalogue,
                                                   tbToolbars& toolbars, QString* error)>;

// Paints a floating toolbar's whole window (background, items, frame, caption strip) onto
// canvas, whose image is the window's size, as the toolbar window paints itself. The tool hands
// in the windows layer's painting; the painter alone draws no window.
using WindowPainter = std::function<void(tbToolbar& toolbar, Canvas& canvas, const QSize& size)>;

enum class RenderLook { Docked, DockedVertical, Floating, Menu };

struct RenderRequest {
    QString file;
    QString toolbar;
    QString output;
    QString hot;  // caption of the item to show hot, or empty
    QString down; // caption of the item to show checked, or empty
    RenderLook look = RenderLook::Docked;
    qreal scale = 1.0;
};

// Whether both names are one file that exists (the same file, through a link or another
// path), so that writing the one would overwrite the other.
bool IsSameFile(const QString& a, const QString& b);

// The arguments after "render". False with a message for anything missing or unknown.
bool ParseRenderArguments(const QStringList& args, RenderRequest* request, QString* error);

// Draws the toolbar in the look asked for. The toolbar is the tool's own copy: its run-time
// state is set up for the look. A null image and a message when a caption is not on it, or
// when a floating or menu look is asked for without a window painter.
QImage RenderToolbar(tbToolbar& toolbar, const RenderRequest& request, QString* error,
                     const WindowPainter& window = {});

// The sub-command: 0 when the PNG was written; 1 when the definitions are damaged or lack what
// was asked for; 2 for bad arguments and for a file that cannot be opened or written (with the
// system's reason). The PNG replaces the output file only when it is written whole. Messages go
// to standard error.
int RunRender(const QStringList& args, const DefinitionsReader& read,
              const WindowPainter& window = {});

// The font toolbar windows draw with: the application's, 15 px from line to line.
QFont RenderFont();

} // namespace orrery::defs
