/*
 * Swaps message and question handlers for recording ones, reads the log back, makes test names,
 * and measures or limits process resources. The recorders and the file size limit change
 * process-wide state in their constructors and put back what they found in their destructors, so
 * nested ones must end in reverse order.
 */
#include "test_support.h"

#include "platform/log.h"
#include "platform/messagebox.h"

#include <QFile>

#include <cctype>
#include <csignal>
#include <ctime>

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORRERY_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORRERY_TEST_ASAN 1
#endif
#ifdef ORRERY_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace orrery::test {

MessageRecorder::MessageRecorder() {
    // Setting a handler returns the one it replaces, kept on the heap behind a void pointer so
    // that the header needs no handler type. The new one captures this, so it must not outlive the
    // recorder.
    auto previous = new MessageHandler(
        SetMessageHandler([this](const QString& text) { m_texts.append(text); }));
    m_previous = previous;
}

MessageRecorder::~MessageRecorder() {
    auto* previous = static_cast<MessageHandler*>(m_previous);
    SetMessageHandler(std::move(*previous));
    delete previous;
}

QuestionAnswerer::QuestionAnswerer(bool answer) {
    m_previous = new QuestionHandler(
        SetQuestionHandler([this, answer](const QString& text, const QString& caption) {
            m_texts.append(text);
            m_captions.append(caption);
            return answer;
        }));
}

QuestionAnswerer::~QuestionAnswerer() {
    auto* previous = static_cast<QuestionHandler*>(m_previous);
    SetQuestionHandler(std::move(*previous));
    delete previous;
}

QByteArray LogBytes() {
    QFile file(LogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList LogLines() {
    QStringList lines = QString::fromLatin1(LogBytes()).split(QStringLiteral("\r\n"));
    // "a\r\nb\r\n" splits into "a", "b" and an empty piece, which is dropped; an empty log thus
    // gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void ResetLog() {
    ClearLog();
}

std::string SanitisedName(const char* what) {
    std::string name;
    bool upper = true;
    for (const char* p = what; *p; ++p) {
        // std::isalnum is undefined for negative values, which a plain char may hold.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c)) {
            name += upper ? char(std::toupper(c)) : char(c);
            upper = false;
        } else {
            upper = true;
        }
    }
    // "cut & paste" becomes "CutPaste"; text without letters or digits becomes "Case".
    return name.empty() ? std::string("Case") : name;
}

std::int64_t HeapInUse() {
#ifdef ORRERY_TEST_ASAN
    return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps separately are counted only in hblkhd.
    return std::int64_t(info.uordblks + info.hblkhd);
#endif
}

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

FileSizeLimit::FileSizeLimit(std::uint64_t limit) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // Ignored before the limit drops, since the signal's default action ends the process.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = m_saved;
    // Only the soft limit is lowered; the hard one stays, so the destructor may raise it again.
    lower.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &lower);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

void FileSizeLimit::ApplyInChild(std::uint64_t limit) {
    // Nothing is restored here: an ignored signal and a resource limit both survive exec.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower;
    getrlimit(RLIMIT_FSIZE, &lower);
    lower.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &lower);
}

} // namespace orrery::test
