// The editor driven through the kit itself: the mouse on its floating toolbars and pop-ups.

#include "editor_fixture.h"

#include "model/toolbars.h"
#include "paint/painter.h"
#include "platform/desktop/desktop.h"
#include "window/toolbar_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>

namespace orrery::editor::test {
namespace {

// Adds real mouse input to the shared editor fixture. Desktop is a singleton that outlives each
// form, so a capture or posted input left by one test would reach the next; SetUp and TearDown
// both clear what they can.
class ThroughTheKit : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Desktop::Instance().ReleaseCapture();
        form->show();
    }
    // Posted input is flushed before the base class tears down, while its targets still exist. The
    // last call runs every pending deleteLater(), which would otherwise wait for an event loop
    // that these tests don't enter.
    void TearDown() override {
        Desktop::Instance().FlushPostedInput();
        Desktop::Instance().ReleaseCapture();
        EditorTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ASSERT macros need a function returning void, so a missing toolbar or window is recorded as
    // a failure and the pointer, possibly null, still goes back to the caller.
    tbToolbar* Toolbar(const QString& name) const {
        tbToolbar* toolbar = form->tbm->Toolbars->FindByName(name);
        EXPECT_TRUE(toolbar && toolbar->Window) << name.toStdString();
        return toolbar;
    }

    // A point inside the item of the command with that caption, on the screen.
    static QPoint On(tbToolbar* toolbar, const QString& caption) {
        TfrmTB* window = toolbar->Window;
        // The layout is computed afresh from the window's current canvas, rectangle and item size,
        // so the point stays right after the toolbar is moved or resized. The first item with
        // exactly this caption wins.
        for (const PlacedItem& item :
             PlaceItems(*toolbar, window->WindowCanvas(), window->ItemsRect(), window->ItemSize()))
            if (item.command->Caption == caption)
                return window->mapToGlobal(item.rect.center());
        // The failure doesn't stop the test: the caller goes on with the point (0, 0).
        ADD_FAILURE() << "no item " << caption.toStdString();
        return {};
    }

    // Sends one whole click through Desktop rather than calling a handler. The button mask is set
    // on the press and already clear on the release.
    void Click(QPoint screen) {
        auto& desktop = Desktop::Instance();
        desktop.Input(MouseMsg::MouseMove, screen, 0);
        desktop.Input(MouseMsg::LButtonDown, screen, MK_LBUTTON);
        desktop.Input(MouseMsg::LButtonUp, screen, 0);
        // Move away, so that the next click starts afresh.
        desktop.Input(MouseMsg::MouseMove, screen + QPoint(0, 400), 0);
    }
};

TEST_F(ThroughTheKit, FormattingButtonsFormatTheSelection) {
    SetHtml(QStringLiteral("<p>one two</p>"));
    Select(4, 7);
    tbToolbar* formatting = Toolbar(QStringLiteral("Formatting"));
    ASSERT_TRUE(formatting && formatting->Window->isVisible());

    Click(On(formatting, QStringLiteral("Bold")));
    QTextCursor probe(form->RichEdit1->document());
    // Without a selection a cursor reports the format of the character before it, so position 5
    // reads character 4, the "t" of "two" and the first one selected.
    probe.setPosition(5);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(Down(QStringLiteral("Bold")));

    // Clicked twice on purpose: the second click on a button that is down must leave it down.
    Click(On(formatting, QStringLiteral("Align Centre")));
    Click(On(formatting, QStringLiteral("Align Centre")));
    EXPECT_TRUE(Down(QStringLiteral("Align Centre")));
    EXPECT_FALSE(Down(QStringLiteral("Align Left")));
    // The alignment may carry other flags, so only the horizontal centre bit is compared.
    EXPECT_EQ(form->RichEdit1->document()->firstBlock().blockFormat().alignment() &
                  Qt::AlignHCenter,
              Qt::AlignHCenter);
    // Every batch of state changes was closed again.
    EXPECT_EQ(form->tbm->UpdateCount, 0);
}

TEST_F(ThroughTheKit, ARightClickInTheTextPopsUpTestOneAsATearOffMenu) {
    tbToolbar* test1 = Toolbar(QStringLiteral("Test 1"));
    ASSERT_TRUE(test1);
    // It starts shown; closed, it can be popped up again.
    test1->Window->hide();
    ASSERT_FALSE(test1->Window->isVisible());

    const QPoint inText(40, 30);
    const QPoint screen = form->RichEdit1->viewport()->mapToGlobal(inText);
    // Cursor and event name the same screen point, so the expected window position holds whichever
    // of the two is read.
    Desktop::Instance().SetCursorPos(screen);
    // The event goes to the viewport, where a text edit receives its mouse input. No button is
    // listed as held, because this one has just come up.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inText), QPointF(screen),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->RichEdit1->viewport(), &release);

    EXPECT_TRUE(test1->Window->isVisible());
    EXPECT_EQ(test1->Window->pos(), screen);
    EXPECT_EQ(test1->CaptionStyle, 1);

    // A left release does nothing of the kind.
    test1->Window->hide();
    QMouseEvent left(QEvent::MouseButtonRelease, QPointF(inText), QPointF(screen), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->RichEdit1->viewport(), &left);
    EXPECT_FALSE(test1->Window->isVisible());
}

// The editor asks for everything the kit keeps of its users' customisation.

TEST_F(ThroughTheKit, TheEditorKeepsItsToolbarsInTheConfigurationFolderAcrossRuns) {
    EXPECT_TRUE(form->tbm->AllowLock);
    EXPECT_TRUE(form->tbm->RefuseShortcutConflicts);
    const QString file = form->tbm->UserDefinitionsFile();
    EXPECT_EQ(file, temp.filePath(QStringLiteral("config/%1/MainForm.toolbars")
                                      .arg(QCoreApplication::applicationName())));
    TfrmTB* window = Toolbar(QStringLiteral("File"))->Window;
    window->MoveTo(400, 300);
    form->tbm->SetToolbarsLocked(true);
    ASSERT_TRUE(form->close());
    ASSERT_TRUE(QFile::exists(file));

    // The new form is built before the assignment destroys the old one, so it can only read what
    // close() had saved, nothing written by the old form's destructor.
    form = std::make_unique<TMainForm>();
    form->show();
    EXPECT_EQ(Toolbar(QStringLiteral("File"))->Window->pos(), QPoint(400, 300));
    EXPECT_TRUE(form->tbm->ToolbarsLocked());
}

TEST_F(ThroughTheKit, ADamagedUserFileIsKeptAsideAndTheStatusBarSaysSo) {
    // Path and default position are read now, because both come from the form that is about to go.
    const QString file = form->tbm->UserDefinitionsFile();
    const QPoint stored = Toolbar(QStringLiteral("File"))->Window->pos();
    // With the form gone first, nothing it does on its way out can overwrite the damaged contents.
    form.reset();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not the toolbars");
    // Closing flushes the bytes to disk before the next form reads them.
    damaged.close();

    form = std::make_unique<TMainForm>();
    form->show();
    EXPECT_EQ(Toolbar(QStringLiteral("File"))->Window->pos(), stored) << "the defaults";
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".damaged")));
    const QString message = form->StatusBar->currentMessage();
    // The message gives the full path of the original but only the bare name of the copy.
    EXPECT_EQ(message, QStringLiteral("Default toolbars in use: %1 is incomplete; kept as "
                                      "MainForm.toolbars.damaged.")
                           .arg(file));
}

TEST_F(ThroughTheKit, AfterAResetTheCommandsShowTheEditorsStateAgain) {
    SetHtml(QStringLiteral("<p><b>bold</b> text</p>"));
    Select(0, 2);
    // Joins name, edit text, down and enabled of six commands into one string, so a single
    // comparison covers them all. A command down and enabled without text reads "WordWrap  1 1"; a
    // missing one gives empty text and two zeros.
    auto state = [this] {
        QStringList shown;
        for (const char* name : {"FontName", "FontSize", "Bold", "Cut", "WordWrap", "Align Left"}) {
            const tbCommand* c = Commands(QString::fromLatin1(name)).value(0);
            shown << QStringLiteral("%1 %2 %3 %4")
                         .arg(QLatin1String(name), c ? c->EditText : QString())
                         .arg(c && c->Down)
                         .arg(c && c->Enabled);
        }
        return shown.join(QStringLiteral(", ")).toStdString();
    };
    const std::string before = state();
    // Bold must be down beforehand, or the comparison could pass on states that merely equal the
    // defaults.
    ASSERT_TRUE(Down(QStringLiteral("Bold")));
    ASSERT_TRUE(form->tbm->ResetToDefaults());
    EXPECT_EQ(state(), before);
}

} // namespace
} // namespace orrery::editor::test
