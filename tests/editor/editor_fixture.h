#pragma once

// The editor's test fixture: a main form loaded from the program's own stored definitions,
// questions and dialogs answered by the test, commands chosen the way the kit chooses them.

#include "main_form.h"
#include "prompts.h"

#include "manager/toolbar_manager.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace orrery::editor::test {

// Answers the editor's questions from a script and records what was asked. A question the
// script did not expect fails the test and is answered Cancel.
class ScriptedQuestions {
public:
    ScriptedQuestions();
    ~ScriptedQuestions();
    void Answer(editor::Answer answer) { m_answers.push_back(answer); }
    const QStringList& Asked() const { return m_asked; }
    bool Exhausted() const { return m_answers.empty(); }

private:
    std::deque<editor::Answer> m_answers;
    QStringList m_asked;
    QuestionHandler m_previous;
};

// Runs the editor's dialogs from a script: each step gets the dialog and returns whether the
// user confirmed it. The object names of the dialogs run are recorded.
class ScriptedDialogs {
public:
    using Step = std::function<bool(QDialog&)>;
    ScriptedDialogs();
    ~ScriptedDialogs();
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    // A file dialog that is confirmed with path typed in.
    void ChooseFile(const QString& path, bool readOnly = false);
    void CancelNext();
    const QStringList& Shown() const { return m_shown; }
    bool Exhausted() const { return m_steps.empty(); }

private:
    std::deque<Step> m_steps;
    QStringList m_shown;
    DialogHandler m_previous;
};

// Records the editor's warnings (failures shown with the warning icon). A test reads what it
// expects with Take; a warning no test took fails the test at its end.
class RecordedWarnings {
public:
    RecordedWarnings();
    ~RecordedWarnings();
    // The warnings shown since the last Take.
    QStringList Take() { return std::exchange(m_texts, {}); }
    const QStringList& Pending() const { return m_texts; }

private:
    QStringList m_texts;
    WarningHandler m_previous;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Chooses a command the way the kit does: a toggle flips its Down state first, then the
    // manager's OnCommandSelected carries the category, the name, the caption and the state.
    void Choose(const QString& category, const QString& command);
    // Every command of that name; the test fails if there is none.
    QList<tbCommand*> Commands(const QString& name) const;
    // The state shared by every command of that name (the test fails if they differ).
    bool Down(const QString& name) const;
    bool Enabled(const QString& name) const;
    QString EditText(const QString& name) const;
    // Types text into an edit field the way the kit reports it.
    void EditField(const QString& command, const QString& text);

    // Replaces the text with html and selects [from, to).
    void SetHtml(const QString& html);
    void Select(int from, int to);

    QString TempPath(const QString& name) const;

    std::unique_ptr<TMainForm> form;
    ScriptedQuestions questions;
    ScriptedDialogs dialogs;
    RecordedWarnings warnings;
    QTemporaryDir temp;
};

// A whole file's bytes (empty when it cannot be read), and a file written with bytes (a test
// failure when it cannot be).
QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

} // namespace orrery::editor::test
