/*
 * Runs each editor test against a fresh main form, with the user's part played by scripts. Three
 * helpers put their own handler in place of the editor's question, dialog or warning handler when
 * built and give the previous one back when destroyed. A test queues its answers and dialog steps
 * first and then triggers the action, because the handlers run inside the call that needs them.
 * Commands and edit fields are driven through the toolbar manager's callbacks, not through
 * widgets. The teardown fails a test that leaves an answer, a dialog step or a warning unused.
 */
#include "editor_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QTextCursor>

namespace orrery::editor::test {

ScriptedQuestions::ScriptedQuestions() {
    // The handler captures this, so it must not outlive the object: the destructor replaces it.
    // The text is recorded before the script is looked at, so an unexpected question also appears
    // in Asked.
    m_previous = SetQuestionHandler([this](const QString& text) {
        m_asked.append(text);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return editor::Answer::Cancel;
        }
        const editor::Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

ScriptedQuestions::~ScriptedQuestions() {
    SetQuestionHandler(std::move(m_previous));
}

ScriptedDialogs::ScriptedDialogs() {
    m_previous = SetDialogHandler([this](QDialog& dialog) {
        m_shown.append(dialog.objectName());
        if (m_steps.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << dialog.objectName().toStdString();
            return false;
        }
        // The step is moved out and removed before it runs, so a dialog opened from within it
        // takes the next step, and a step may queue more without disturbing itself.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        return step(dialog);
    });
}

ScriptedDialogs::~ScriptedDialogs() {
    SetDialogHandler(std::move(m_previous));
}

RecordedWarnings::RecordedWarnings() {
    m_previous = SetWarningHandler([this](const QString& text) { m_texts.append(text); });
}

RecordedWarnings::~RecordedWarnings() {
    SetWarningHandler(std::move(m_previous));
}

void ScriptedDialogs::ChooseFile(const QString& path, bool readOnly) {
    // Path and flag are captured by value, because the step runs later, when the caller's string
    // may be gone.
    Then([path, readOnly](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        // EXPECT and not ASSERT: a fatal assertion returns nothing, which a step returning bool
        // cannot do.
        EXPECT_TRUE(files) << "not a file dialog: " << dialog.objectName().toStdString();
        if (!files)
            return false;
        // The box is set both ways, so a tick left by an earlier use of the same dialog is
        // cleared. A dialog without the box is accepted only when readOnly is false.
        if (auto* box = files->findChild<QCheckBox*>(QString::fromLatin1(kOpenReadOnlyName)))
            box->setChecked(readOnly);
        else
            EXPECT_FALSE(readOnly) << "the dialog offers no read-only option";
        files->selectFile(path);
        return true;
    });
}

void ScriptedDialogs::CancelNext() {
    Then([](QDialog&) { return false; });
}

void EditorTest::SetUp() {
    ASSERT_TRUE(temp.isValid());
    if (!QFile::exists(TMainForm::DefaultCommandsFile()))
        GTEST_SKIP() << "the editor's stored definitions are not built into this program";
    // The editor keeps its toolbars in the configuration folder: each test has one of its own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp.filePath(QStringLiteral("config"))));
    // No timer runs by itself: the tests fire them.
    Timer::SetManual(true);
    // Built only now, so that the configuration folder and the manual timers are already in force.
    form = std::make_unique<TMainForm>();
    ASSERT_GT(form->tbm->Categories->Count(), 0) << "the stored definitions did not load";
}

void EditorTest::TearDown() {
    // The form is null when SetUp was skipped or failed early; TearDown runs even then.
    if (form)
        form->RichEdit1->document()->setModified(false);
    // Destroyed here and not with the other members, while the handlers are still installed, so
    // the checks below also see what the form asks or warns as it goes.
    form.reset();
    EXPECT_TRUE(questions.Exhausted()) << "a scripted answer was not asked for";
    EXPECT_TRUE(warnings.Pending().isEmpty())
        << "unexpected warning: " << warnings.Pending().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Exhausted()) << "a scripted dialog was not shown";
}

// One name may occur in several categories, so all of them are searched. With no match the failure
// is not fatal and the list is empty, which callers have to allow for.
QList<tbCommand*> EditorTest::Commands(const QString& name) const {
    QList<tbCommand*> found;
    const tbCategories& categories = *form->tbm->Categories;
    for (int i = 0; i < categories.Count(); ++i)
        for (int j = 0; j < categories[i]->Count(); ++j)
            if (categories[i]->Items(j)->Name == name)
                found.append(categories[i]->Items(j));
    EXPECT_FALSE(found.isEmpty()) << "no command named " << name.toStdString();
    return found;
}

// When the commands disagree the test fails, yet the first one's state is still returned; with no
// command it is false.
bool EditorTest::Down(const QString& name) const {
    const auto commands = Commands(name);
    for (const tbCommand* command : commands)
        EXPECT_EQ(command->Down, commands.first()->Down) << name.toStdString();
    return !commands.isEmpty() && commands.first()->Down;
}

bool EditorTest::Enabled(const QString& name) const {
    const auto commands = Commands(name);
    for (const tbCommand* command : commands)
        EXPECT_EQ(command->Enabled, commands.first()->Enabled) << name.toStdString();
    return !commands.isEmpty() && commands.first()->Enabled;
}

QString EditorTest::EditText(const QString& name) const {
    const auto commands = Commands(name);
    for (const tbCommand* command : commands)
        EXPECT_EQ(command->EditText, commands.first()->EditText) << name.toStdString();
    return commands.isEmpty() ? QString() : commands.first()->EditText;
}

void EditorTest::Choose(const QString& category, const QString& command) {
    tbCategory* owner = nullptr;
    const tbCategories& categories = *form->tbm->Categories;
    for (int i = 0; i < categories.Count() && !owner; ++i)
        if (categories[i]->Name == category)
            owner = categories[i];
    // A fatal assertion leaves only Choose: the calling test carries on after it.
    ASSERT_TRUE(owner) << "no category " << category.toStdString();
    tbCommand* chosen = nullptr;
    for (int j = 0; j < owner->Count() && !chosen; ++j)
        if (owner->Items(j)->Name == command)
            chosen = owner->Items(j);
    ASSERT_TRUE(chosen) << "no command " << command.toStdString() << " in "
                        << category.toStdString();
    if (chosen->Toggle)
        chosen->Down = !chosen->Down;
    ASSERT_TRUE(form->tbm->OnCommandSelected);
    form->tbm->OnCommandSelected(form->tbm, category, command, chosen->Caption, chosen->Down);
}

void EditorTest::EditField(const QString& command, const QString& text) {
    const auto commands = Commands(command);
    ASSERT_FALSE(commands.isEmpty());
    tbCommand* field = commands.first();
    // Read before the field is overwritten, because the callback gets both the old and the new
    // text. Only the first command of that name is typed into.
    const QString old = field->EditText;
    field->EditText = text;
    ASSERT_TRUE(form->tbm->OnEditChanged);
    form->tbm->OnEditChanged(form->tbm, field->Category->Name, command, old, text);
}

// Leaves the document unmodified: a test that wants the save question sets the flag itself.
void EditorTest::SetHtml(const QString& html) {
    form->RichEdit1->setHtml(html);
    form->RichEdit1->document()->setModified(false);
}

// Select(0, 5) covers characters 0 to 4. The cursor is a copy, so it has to be set back for the
// selection to show in the editor.
void EditorTest::Select(int from, int to) {
    QTextCursor cursor = form->RichEdit1->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    form->RichEdit1->setTextCursor(cursor);
}

QString EditorTest::TempPath(const QString& name) const {
    return temp.filePath(name);
}

// An empty file and a missing one give the same result; use QFile::exists to tell them apart.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces earlier content. The file is opened without text translation, so "\r\n" arrives as
// written, and it is closed on return, so the editor can read it at once.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace orrery::editor::test
