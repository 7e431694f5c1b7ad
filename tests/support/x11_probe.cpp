// What the real-display tests ask of the X server that xdotool cannot tell:
//   x11_probe pointer                       "free" (exit 0) when no client holds the pointer
//                                           grabbed, else "grabbed" (exit 1)
//   x11_probe white-run row X Y0 Y1 N       the first y from Y0 to Y1 where column X has N
//                                           white pixels in a row; -1 when there is none
//   x11_probe white-run column Y X0 X1 N    the same along row Y
//   x11_probe shot X Y W H FILE             that part of the screen as a binary PPM, for
//                                           looking at what a failing check saw
//   x11_probe workarea X Y W H              the part of the screen that windows may use, as
//                                           a desktop with a panel announces it on the root
// Exits 2 when the display cannot be opened or the arguments are wrong.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: x11_probe pointer | white-run row|column AT FROM TO N | shot X Y W H FILE | "
        "workarea X Y W H\n");
    return 2;
}

bool White(XImage* image, int x, int y) {
    return (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFFFFFF;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    if (std::strcmp(argv[1], "pointer") == 0) {
        const int result = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        if (result == GrabSuccess)
            XUngrabPointer(display, CurrentTime);
        XCloseDisplay(display);
        std::puts(result == GrabSuccess ? "free" : "grabbed");
        return result == GrabSuccess ? 0 : 1;
    }
    if (std::strcmp(argv[1], "shot") == 0 && argc == 7) {
        const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
        const int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
        XImage* image = w > 0 && h > 0 ? XGetImage(display, root, x, y, unsigned(w), unsigned(h),
                                                   AllPlanes, ZPixmap)
                                       : nullptr;
        std::FILE* file = image ? std::fopen(argv[6], "wb") : nullptr;
        if (file) {
            std::fprintf(file, "P6\n%d %d\n255\n", w, h);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const unsigned long pixel = XGetPixel(image, i, j);
                    const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                                  static_cast<unsigned char>(pixel >> 8),
                                                  static_cast<unsigned char>(pixel)};
                    std::fwrite(rgb, 1, 3, file);
                }
            std::fclose(file);
        }
        if (image)
            XDestroyImage(image);
        XCloseDisplay(display);
        return file ? 0 : 2;
    }
    if (std::strcmp(argv[1], "workarea") == 0 && argc == 6) {
        const long area[4] = {std::atol(argv[2]), std::atol(argv[3]), std::atol(argv[4]),
                              std::atol(argv[5])};
        const Atom atom = XInternAtom(display, "_NET_WORKAREA", False);
        XChangeProperty(display, root, atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(area), 4);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    if (std::strcmp(argv[1], "white-run") != 0 || argc != 7)
        return Usage();
    const bool row = std::strcmp(argv[2], "row") == 0;
    const int at = std::atoi(argv[3]);
    const int from = std::atoi(argv[4]);
    const int to = std::atoi(argv[5]);
    const int n = std::atoi(argv[6]);
    if (from > to || n < 1)
        return Usage();
    const int x = row ? at : from;
    const int y = row ? from : at;
    const unsigned w = row ? 1 : unsigned(to - from + 1);
    const unsigned h = row ? unsigned(to - from + 1) : 1;
    XImage* image = XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        return Usage();
    }
    int found = -1;
    int run = 0;
    for (int i = 0; i <= to - from; ++i) {
        run = White(image, row ? 0 : i, row ? i : 0) ? run + 1 : 0;
        if (run == n) {
            found = from + i - n + 1;
            break;
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    std::printf("%d\n", found);
    return 0;
}
