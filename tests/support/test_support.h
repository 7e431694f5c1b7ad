#pragma once

// Shared fixtures of the test programs: the message boxes shown and the diagnostic log's lines.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

#include <sys/resource.h>

namespace orrery::test {

// Records every message box text from construction on; restores the previous handler after.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    const QStringList& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

private:
    QStringList m_texts;
    void* m_previous;
};

// Answers every question from construction on with answer, recording the texts and captions;
// restores the previous handler after.
class QuestionAnswerer {
public:
    explicit QuestionAnswerer(bool answer);
    ~QuestionAnswerer();
    const QStringList& Texts() const { return m_texts; }
    const QStringList& Captions() const { return m_captions; }

private:
    QStringList m_texts;
    QStringList m_captions;
    void* m_previous;
};

// The log file is a temporary file per test program (ORRERY_LOG is set by the test main).
// LogLines reads it back, split at its CR LF line ends; ResetLog empties it.
QStringList LogLines();
QByteArray LogBytes();
void ResetLog();

// A readable test name from a case's description, for parameterised tests:
// INSTANTIATE_TEST_SUITE_P(X, Y, values, test::NameFromWhat) with a `what` member.
std::string SanitisedName(const char* what);
struct NameFromWhat {
    template <class Info>
    std::string operator()(const Info& info) const {
        return SanitisedName(info.param.what) + "_" + std::to_string(info.index);
    }
};

// The bytes of heap memory this process holds now (under the address sanitizer, as its
// allocator counts them), for tests that check what a reader keeps as its input grows.
std::int64_t HeapInUse();

// The processor time this process has used, in seconds: for tests that compare the time of the
// same work on inputs of two sizes.
double ProcessSeconds();

// While it lives, no file of this process may grow past limit bytes: writes beyond fail as on a
// full disk, with the system's "File too large" (the signal the system sends is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // The same for a child process, from its start: call it in the child before it runs.
    static void ApplyInChild(std::uint64_t limit);

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

} // namespace orrery::test
