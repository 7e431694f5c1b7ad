// The demo editor's entry point. Until the editor's main form lands, it opens a window that
// says so.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    // Floating toolbars and pop-ups place their own windows, which only X11 allows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orrery-editor"));
    QLabel label(QStringLiteral("The Orrery demo editor is not built yet.\n"
                                "Its toolbars and menus will appear here."));
    label.setAlignment(Qt::AlignCenter);
    label.setMargin(40);
    label.setWindowTitle(QStringLiteral("Orrery"));
    label.show();
    return app.exec();
}
