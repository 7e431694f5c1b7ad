/*
 * Checks the log file and the folders that hold the log and the settings. The code under test is
 * expected to follow the environment as it stands at each call, so a test points it elsewhere by
 * changing ORRERY_LOG, HOME or the XDG variables between calls. The variables have to be put back,
 * because later tests run in the same process and share its usual log. Tests that compare the
 * content of that log call ClearLog first, as lines from earlier tests may still be there.
 */
#include "platform/log.h"
#include "platform/settings.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // No folder can be made under /proc, even by root, so both calls meet a failure whoever runs
    // the test.
    qputenv("ORRERY_LOG", "/proc/orrery-cannot-write-here/LOG.TXT");
    EXPECT_NO_THROW(ClearLog());
    EXPECT_NO_THROW(WriteLog(QStringLiteral("Error reading Toolbar data")));
    qputenv("ORRERY_LOG", saved);
}

TEST(Log, OffSwitchesItOff) {
    const QByteArray saved = qgetenv("ORRERY_LOG");
    // Empties the usual log while it is still switched on, so that the last check can tell whether
    // the line written below went there after all.
    ClearLog();
    qputenv("ORRERY_LOG", "off");
    ClearLog();
    WriteLog(QStringLiteral("Subclassed"));
    // The value must be taken as a switch, not as the path of a file in the working directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("off")));
    qputenv("ORRERY_LOG", saved);
    EXPECT_TRUE(test::LogBytes().isEmpty());
}

namespace {

// Sets environment variables for a test and puts back what they were.
class Environment {
public:
    // A failed ASSERT returns from the test at once; a destructor restores the variables even
    // then.
    ~Environment() {
        // Undone in reverse, because a name may be set twice: with ORRERY_LOG first unset and then
        // given a path, the entry saved first is applied last and brings back the value from
        // before the test.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }
    void Set(const char* name, const QByteArray& value) {
        // A null array marks a variable that was not set, as opposed to one set to an empty value.
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> m_saved;
};

// Gives the permission bits along with the set-id and sticky bits, or -1 if stat fails, which
// matches no expected mode.
int Mode(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

struct FolderCase {
    const char* what;
    const char* value; // of the XDG variable; nullptr: unset; "~/" is the test's folder
    const char* log;   // the expected paths, "~/" the test's folder (HOME is ~/home)
    const char* settings;
};

class UserFolders : public testing::TestWithParam<FolderCase> {};

// Only an absolute XDG_STATE_HOME or XDG_CONFIG_HOME counts; a relative one would make the
// folder depend on where the program was started.
TEST_P(UserFolders, FollowTheXdgBaseDirectories) {
    const FolderCase& c = GetParam();
    QTemporaryDir dir;
    const auto expand = [&](const char* text) -> QByteArray {
        if (!text)
            return {};
        const QByteArray t(text);
        return t.startsWith("~/") ? QFile::encodeName(dir.filePath(QString::fromUtf8(t.mid(2))))
                                  : t;
    };
    Environment env;
    env.Set("HOME", expand("~/home"));
    env.Set("ORRERY_LOG", QByteArray());
    env.Set("ORRERY_SETTINGS", QByteArray());
    // The same value goes to both variables, so one case covers the log and the settings. For a
    // null text expand gives a null array, which unsets them; an empty text leaves them set but
    // empty.
    env.Set("XDG_STATE_HOME", expand(c.value));
    env.Set("XDG_CONFIG_HOME", expand(c.value));
    EXPECT_EQ(QFile::encodeName(LogPath()), expand(c.log));
    EXPECT_EQ(QFile::encodeName(SettingsPath()), expand(c.settings));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFolders,
    testing::Values(FolderCase{"unset", nullptr, "~/home/.local/state/orrery/LOG.TXT",
                               "~/home/.config/orrery/orrery.ini"},
                    FolderCase{"empty", "", "~/home/.local/state/orrery/LOG.TXT",
                               "~/home/.config/orrery/orrery.ini"},
                    FolderCase{"absolute", "~/xdg", "~/xdg/orrery/LOG.TXT",
                               "~/xdg/orrery/orrery.ini"},
                    FolderCase{"relative", "xdg", "~/home/.local/state/orrery/LOG.TXT",
                               "~/home/.config/orrery/orrery.ini"},
                    FolderCase{"dot relative", "./state", "~/home/.local/state/orrery/LOG.TXT",
                               "~/home/.config/orrery/orrery.ini"}),
    test::NameFromWhat{});

// The folders made for the log and the settings are the user's alone; one that was there keeps
// its mode. A host that never empties the log still gets its folder at its first line.
TEST(UserFolders, MadeForTheLogAndSettingsArePrivate) {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    // Set by chmod, as the mode that mkpath gives depends on the umask. 0755 can be told from the
    // 0700 expected of new folders.
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    Environment env;
    env.Set("HOME", QFile::encodeName(home));
    env.Set("ORRERY_LOG", QByteArray());
    env.Set("ORRERY_SETTINGS", QByteArray());
    env.Set("XDG_STATE_HOME", QByteArray());
    env.Set("XDG_CONFIG_HOME", QByteArray());

    WriteLog(QStringLiteral("first line"));
    EXPECT_EQ(test::LogBytes(), QByteArray("first line\r\n"));
    for (const char* folder : {".local", ".local/state", ".local/state/orrery"})
        EXPECT_EQ(Mode(QDir(home).filePath(QLatin1String(folder))), 0700) << folder;
    EXPECT_EQ(Mode(home), 0755) << "a folder that was there is left alone";

    const QString settings = SettingsPathForWriting();
    EXPECT_EQ(settings, QDir(home).filePath(QStringLiteral(".config/orrery/orrery.ini")));
    EXPECT_EQ(Mode(QDir(home).filePath(QStringLiteral(".config"))), 0700);
    EXPECT_EQ(Mode(QDir(home).filePath(QStringLiteral(".config/orrery"))), 0700);

    // A log path given outright gets its missing folders too, this time through ClearLog, where
    // WriteLog made them above.
    env.Set("ORRERY_LOG", QFile::encodeName(dir.filePath(QStringLiteral("own/logs/LOG.TXT"))));
    ClearLog();
    EXPECT_EQ(Mode(dir.filePath(QStringLiteral("own"))), 0700);
    EXPECT_EQ(Mode(dir.filePath(QStringLiteral("own/logs"))), 0700);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("own/logs/LOG.TXT"))));
}

// A host that never starts afresh: the log stays within its bound, losing its oldest lines
// first, and what it keeps is whole lines, the newest, in order.
TEST(Log, KeepsToItsBoundByDroppingTheOldestLines) {
    ClearLog();
    const QString padding(60, QLatin1Char('.'));
    // A line takes 74 bytes: five for the word and its space, six digits, a space, 60 dots and CR
    // LF. The loop thus writes a little over three times the bound.
    const int lines = int(3 * kMaxLogBytes / 70);
    std::int64_t largest = 0;
    for (int i = 0; i < lines; ++i) {
        WriteLog(QStringLiteral("line %1 %2").arg(i, 6, 10, QLatin1Char('0')).arg(padding));
        // Measured after each line, since a log that ran over and was cut back later would look
        // right at the end.
        largest = std::max<std::int64_t>(largest, QFileInfo(LogPath()).size());
    }
    EXPECT_LE(largest, kMaxLogBytes);
    const QStringList kept = test::LogLines();
    ASSERT_GT(kept.size(), 100);
    EXPECT_GE(test::LogBytes().size(), kMaxLogBytes / 2);
    EXPECT_TRUE(test::LogBytes().endsWith("\r\n"));
    // The six characters from position 5 are the line's number; from there the numbers must rise
    // by one without a gap.
    const int first = kept.first().mid(5, 6).toInt();
    EXPECT_GT(first, 0) << "the oldest lines went";
    for (int i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i],
                  QStringLiteral("line %1 %2").arg(first + i, 6, 10, QLatin1Char('0')).arg(padding))
            << "line " << i << " of what was kept";
    EXPECT_EQ(first + kept.size(), lines) << "the newest line is the last";
    EXPECT_EQ(QFileInfo(LogPath())
                  .dir()
                  .entryList({QFileInfo(LogPath()).fileName() + QLatin1Char('*')}, QDir::Files)
                  .size(),
              1)
        << "no temporary file is left";
    ClearLog();
}
