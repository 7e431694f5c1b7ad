// The ruler's markers, the About box's memory figures and the start-up steps.

#include "editor_fixture.h"

#include "about_box.h"
#include "ruler.h"
#include "startup.h"

#include "rtf/reader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>

namespace orrery::editor::test {
namespace {

TEST(Ruler, PlacesItsMarkersFromTheIndentsInPoints) {
    TRuler ruler;
    ruler.resize(800, 29);
    // Points become pixels at 96 to 72, cut to whole numbers. The left indent counts from the
    // first line: first 36 and left -18 give 18 points, 24 pixels, and with the offset of 2 the
    // marker stands at 26. The right marker is measured back from the ruler's right edge, where an
    // indent of 1 gives trunc(1.33 + 8) + 6 = 15.
    const struct {
        int first, left, right;
        int firstX, leftX, rightX;
    } cases[] = {
        {0, 0, 0, 2, 2, 800 - 14},
        {10, 0, 0, 15, 15, 800 - 14},    // trunc(13.33) + 2
        {18, 18, 72, 26, 50, 800 - 110}, // trunc(24) + 2, trunc(48) + 2, trunc(104) + 6
        {36, -18, 1, 50, 26, 800 - 15},  // a hanging first line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.left << " " << c.right);
        ruler.PlaceMarkers(c.first, c.left, c.right);
        EXPECT_EQ(ruler.FirstInd->x(), c.firstX);
        EXPECT_EQ(ruler.LeftInd->x(), c.leftX);
        EXPECT_EQ(ruler.RightInd->x(), c.rightX);
        // The markers keep their rows.
        EXPECT_EQ(ruler.FirstInd->y(), 3);
        EXPECT_EQ(ruler.LeftInd->y(), 15);
        EXPECT_EQ(ruler.RightInd->y(), 18);
    }
}

TEST(Ruler, ItsBaseLineSpansTheRuler) {
    TRuler ruler;
    ruler.resize(500, 29);
    // A hidden widget gets its resize event only when it is shown, so the line has its proper
    // width from here on. The second resize takes effect at once.
    ruler.show();
    EXPECT_EQ(ruler.RulerLine->x(), 5);
    EXPECT_EQ(ruler.RulerLine->width(), 490);
    ruler.resize(321, 29);
    // The line keeps 5 pixels clear at either end: 321 - 10 = 311.
    EXPECT_EQ(ruler.RulerLine->width(), 311);
    EXPECT_EQ(ruler.height(), 29);
}

// Every marker's arrow lies wholly inside the ruler: none is cut off by its bottom edge.
TEST(Ruler, ItsMarkersAreDrawnWhole) {
    TRuler ruler;
    ruler.resize(800, 29);
    ruler.show();
    ruler.PlaceMarkers(18, 18, 72);
    const QImage image = ruler.grab().toImage();
    // Any pixel that differs from the window colour counts as ink.
    const QRgb background = ruler.palette().color(QPalette::Window).rgb();
    for (QLabel* marker : {ruler.FirstInd, ruler.LeftInd, ruler.RightInd}) {
        SCOPED_TRACE(marker->objectName().toStdString());
        ASSERT_TRUE(ruler.rect().contains(marker->geometry()))
            << "the marker's box leaves the ruler";
        // The arrow's ink, in the marker's box: some, and none on the box's edge rows, where it
        // would be cut.
        // The grab holds device pixels: the box and the line are looked at in them.
        const auto device = [&image](const QRect& logical) {
            // At a ratio of 2, for example, a box at (10, 15) sized 9 by 9 becomes one at (20, 30)
            // sized 18 by 18. With a fractional ratio the rectangle is rounded outwards so that no
            // edge pixel is missed.
            const qreal ratio = image.devicePixelRatio();
            return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
                .toAlignedRect();
        };
        // Rounding outwards may pass the edge of the image; the intersection keeps every pixel
        // that is read inside it.
        const QRect box = device(marker->geometry()) & image.rect();
        // The base line may run through a marker's box. Its pixels are left out, or they would be
        // taken for part of the arrow.
        const QRect line = device(ruler.RulerLine->geometry());
        int inked = 0;
        // Both start at the opposite edge, so the first inked pixel sets them and later ones widen
        // the range.
        int top = box.bottom(), bottom = box.top();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.pixel(x, y) != background && !line.contains(x, y)) {
                    ++inked;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // More than ten pixels are asked for, so that a stray dot doesn't pass for an arrow.
        EXPECT_GT(inked, 10);
        // The comparisons are strict: ink on the first or last row of the box could mean that the
        // arrow goes on beyond it.
        EXPECT_GT(top, box.top());
        EXPECT_LT(bottom, box.bottom());
    }
}

using RulerOnForm = EditorTest;

TEST_F(RulerOnForm, FollowsTheParagraphIndentsOfTheSelection) {
    form->resize(700, 500);
    form->show();
    // RTF indents in twips: first paragraph none; second left 720, first line -360, right 1440.
    rtf::readRtf("{\\rtf1\\ansi\\pard plain\\par\\pard\\li720\\fi-360\\ri1440 indented\\par}",
                 form->RichEdit1->document());
    // The width is read once the form has been shown and laid out, because the right marker's
    // place is counted back from it.
    const int width = form->Ruler->width();
    // "plain" takes positions 0 to 4 and the break 5, so 2 lies in the paragraph without indents
    // and 8 in "indented".
    Select(2, 2);
    EXPECT_EQ(form->Ruler->FirstInd->x(), 2);
    EXPECT_EQ(form->Ruler->LeftInd->x(), 2);
    EXPECT_EQ(form->Ruler->RightInd->x(), width - 14);
    Select(8, 8);
    // first line at 360 twips = 18 pt, the others 18 pt further, right 72 pt.
    EXPECT_EQ(form->Ruler->FirstInd->x(), 26);
    // 36 points in all from the margin: 36 * 96 / 72 + 2 = 50.
    EXPECT_EQ(form->Ruler->LeftInd->x(), 50);
    EXPECT_EQ(form->Ruler->RightInd->x(), width - 110);
    form->hide();
}

// Fixes the default locale to US English, since the memory figures are written with its
// separators. The old default is restored afterwards, which also undoes the changes that a test
// makes itself.
class AboutBoxTest : public testing::Test {
protected:
    void SetUp() override {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_locale); }
    QLocale m_locale;
};

TEST_F(AboutBoxTest, ShowsThePhysicalMemoryAndTheShareInUse) {
    // FreeRes, whatever its name, shows the share in use. 24248 of 65536 is 36.9995 %, so the
    // expected 37 also shows that the figure isn't simply cut to 36.
    TAboutBox box(nullptr, QStringLiteral(ORRERY_TEST_DATA "/meminfo-64mb"));
    EXPECT_EQ(box.PhysMem->text(), u"65,536 KB");
    // 65536 - 41288 = 24248 KB in use: 37 %.
    EXPECT_EQ(box.FreeRes->text(), u"37 %");
    EXPECT_EQ(box.windowTitle(), u"Brackenly Ravelin Orrery SDK Demo");
    EXPECT_EQ(box.size(), QSize(380, 243));
    EXPECT_EQ(box.PhysMem->pos(), QPoint(147, 185));
    EXPECT_EQ(box.FreeRes->pos(), QPoint(147, 212));
    EXPECT_EQ(box.OKButton->geometry(), QRect(270, 196, 92, 30));
    EXPECT_EQ(box.OKButton->text(), u"OK");
    EXPECT_TRUE(box.OKButton->isDefault());
    EXPECT_EQ(box.Image1->size(), QSize(380, 105));
    // A label without a picture returns a null pixmap, so this shows that the image was really
    // loaded.
    EXPECT_FALSE(box.Image1->pixmap().isNull());
}

TEST_F(AboutBoxTest, ReadsOlderAndDamagedMemoryFiles) {
    // A damaged file and a missing one must give the same result, "unknown" in both fields, and
    // the box must still open.
    const struct {
        const char* file;
        const char* physical;
        const char* inUse;
    } cases[] = {
        // Without MemAvailable, free, buffers and cache count as available: 50 % in use.
        {"meminfo-old-kernel", "1,048,576 KB", "50 %"},
        {"meminfo-damaged", "unknown", "unknown"},
        {"no-such-file", "unknown", "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TAboutBox box(nullptr, QStringLiteral(ORRERY_TEST_DATA "/") + QString::fromLatin1(c.file));
        EXPECT_EQ(box.PhysMem->text(), QString::fromLatin1(c.physical));
        EXPECT_EQ(box.FreeRes->text(), QString::fromLatin1(c.inUse));
    }
}

// Files under /proc say they are empty; their content is there all the same.
TEST_F(AboutBoxTest, ReadsTheSystemsOwnMemoryFile) {
    if (!QFile::exists(QStringLiteral("/proc/meminfo")))
        GTEST_SKIP() << "no /proc/meminfo on this system";
    const auto status = ReadMemoryStatus(QStringLiteral("/proc/meminfo"));
    // Stops here when nothing was read, because the lines below dereference the result.
    ASSERT_TRUE(status);
    EXPECT_GT(status->totalPhysKb, 0);
    // The real values differ from machine to machine, so only the bounds of a percentage are
    // checked.
    EXPECT_GE(status->memoryLoad, 0);
    EXPECT_LE(status->memoryLoad, 100);
    // Built without a path, the box has to find a figure by itself; "unknown" would fail the check
    // on the unit.
    TAboutBox box;
    EXPECT_TRUE(box.PhysMem->text().endsWith(u" KB")) << box.PhysMem->text().toStdString();
}

TEST_F(AboutBoxTest, UsesTheThousandsSeparatorOfTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatKilobytes(65536), u"65.536 KB");
    // Qt's C locale leaves out group separators by default, yet the comma is expected here too.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FormatKilobytes(65536), u"65,536 KB");
    EXPECT_EQ(FormatKilobytes(512), u"512 KB");
}

TEST_F(AboutBoxTest, EscapeAndReturnCloseIt) {
    TAboutBox box;
    box.show();
    // Escape ends a dialog through reject(), which is called directly here; the click on the
    // default button below stands for Return.
    box.reject();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Rejected);
    // The box is shown again, since the rejection hid it, which also checks that one box can be
    // used repeatedly.
    box.show();
    box.OKButton->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// Restores one environment variable when it goes.
class EnvironmentGuard {
public:
    // Whether the variable was set is kept apart from its value, because an unset variable and an
    // empty one both read as an empty array.
    explicit EnvironmentGuard(const char* name)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    ~EnvironmentGuard() {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* m_name;
    bool m_had;
    QByteArray m_value;
};

TEST(Startup, AWaylandSessionRunsOnXWayland) {
    // The guards stand before the first change and restore the variables however the test ends.
    EnvironmentGuard platform("QT_QPA_PLATFORM"), wayland("WAYLAND_DISPLAY"),
        session("XDG_SESSION_TYPE"), display("DISPLAY");
    // A null entry means that the variable is not set; a null "chosen" means that QT_QPA_PLATFORM
    // must still be unset afterwards.
    const struct {
        const char *platform, *wayland, *session, *display, *chosen;
    } cases[] = {
        {nullptr, "wayland-0", nullptr, ":0", "xcb"},
        {nullptr, nullptr, "wayland", ":1", "xcb"},
        {"wayland", "wayland-0", nullptr, ":0", "wayland"}, // the user's choice stands
        {nullptr, nullptr, "x11", ":0", nullptr},           // X11 needs no choice
        {nullptr, "wayland-0", nullptr, nullptr, nullptr},  // no XWayland to run on
    };
    auto set = [](const char* name, const char* value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    // All four variables are written for every case. The function under test sets QT_QPA_PLATFORM
    // itself, and a value left from one case would count as the user's choice in the next.
    for (const auto& c : cases) {
        set("QT_QPA_PLATFORM", c.platform);
        set("WAYLAND_DISPLAY", c.wayland);
        set("XDG_SESSION_TYPE", c.session);
        set("DISPLAY", c.display);
        ChooseDisplayPlatform();
        if (c.chosen)
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.chosen));
        else
            EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
}

TEST(Startup, AComicFontBesideTheProgramIsRegisteredForItAlone) {
    QTemporaryDir empty, withFont, notAFont;
    // Any TrueType face of the system serves as the fixture's comic.ttf.
    QString source;
    // The first .ttf found in any of these folders is taken; a folder that doesn't exist simply
    // yields no file.
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::FontsLocation) +
                                  QStringList{QStringLiteral("/usr/share/fonts")}) {
        QDirIterator it(dir, {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext()) {
            source = it.next();
            break;
        }
    }
    if (source.isEmpty())
        GTEST_SKIP() << "no TrueType font on this machine to stand in for comic.ttf";
    // The copy must be named comic.ttf, the name that is looked for, while the face inside may be
    // any.
    ASSERT_TRUE(QFile::copy(source, QDir(withFont.path()).filePath(QStringLiteral("comic.ttf"))));
    {
        // The junk file carries the right name, so only its contents can make the registration
        // fail. The scope closes it before it is read.
        QFile junk(QDir(notAFont.path()).filePath(QStringLiteral("comic.ttf")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a font");
    }
    EXPECT_TRUE(RegisterBundledFont({empty.path()}).isEmpty());
    EXPECT_TRUE(RegisterBundledFont({notAFont.path()}).isEmpty());
    // The empty folder comes first, which shows that the search goes on to the next one.
    const QStringList families = RegisterBundledFont({empty.path(), withFont.path()});
    ASSERT_FALSE(families.isEmpty());
    EXPECT_TRUE(QFontDatabase::families().contains(families.first()));
}

} // namespace
} // namespace orrery::editor::test
