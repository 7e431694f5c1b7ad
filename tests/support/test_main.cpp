// The one main of every test program: a QApplication on the offscreen platform with the fixed
// classic palette, a log file of its own, and message boxes that fail loudly unless a test
// records them.

#include "platform/colours.h"
#include "platform/log.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir logDir;
    qputenv("ORRERY_LOG", QDir(logDir.path()).filePath(QStringLiteral("LOG.TXT")).toLocal8Bit());
    // Settings (the Customise dialog's position) go to a file of the run's own.
    qputenv("ORRERY_SETTINGS",
            QDir(logDir.path()).filePath(QStringLiteral("orrery.ini")).toLocal8Bit());
    // Nothing a test keeps for "the user" goes to the real configuration folder.
    qputenv("XDG_CONFIG_HOME",
            QDir(logDir.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setPalette(orrery::ClassicPalette());
    orrery::SetSysColorsFromPalette(orrery::ClassicPalette());
    orrery::ClearLog();
    // A message box nobody expected is a test failure, not a dialog that blocks the run.
    orrery::SetMessageHandler([](const QString& text) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
    });
    orrery::SetQuestionHandler([](const QString& text, const QString&) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
