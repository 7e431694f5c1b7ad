#include "platform/log.h"
#include "test_support.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orrery;

TEST(Log, LinesAreAppendedWithCrLfAndClearEmptiesTheFile) {
    ClearLog();
    WriteLog(QStringLiteral("Subclassed"));
    WriteLog(QStringLiteral("      TB.ReadData - Tbr"));
    EXPECT_EQ(test::LogBytes(), QByteArray("Subclassed\r\n      TB.ReadData - Tbr\r\n"));
    ClearLog();
    EXPECT_TRUE(test::LogBytes().isEmpty());
}

TEST(Log, AnUnwritableLogNeverFailsItsCaller) {
    const QByteArray saved = qgetenv("ORRERY_LOG");
    qputenv("ORRERY_LOG", "/proc/orrery-cannot-write-here/LOG.TXT");
    EXPECT_NO_THROW(ClearLog());
    EXPECT_NO_THROW(WriteLog(QStringLiteral("Error reading Toolbar data")));
    qputenv("ORRERY_LOG", saved);
}

TEST(Log, OffSwitchesItOff) {
    const QByteArray saved = qgetenv("ORRERY_LOG");
    ClearLog();
    qputenv("ORRERY_LOG", "off");
    ClearLog();
    WriteLog(QStringLiteral("Subclassed"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("off")));
    qputenv("ORRERY_LOG", saved);
    EXPECT_TRUE(test::LogBytes().isEmpty());
}
