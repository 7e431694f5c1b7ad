#include "test_support.h"

#include "platform/log.h"
#include "platform/messagebox.h"

#include <QFile>

#include <cctype>
#include <csignal>

namespace orrery::test {

MessageRecorder::MessageRecorder() {
    auto previous = new MessageHandler(
        SetMessageHandler([this](const QString& text) { m_texts.append(text); }));
    m_previous = previous;
}

MessageRecorder::~MessageRecorder() {
    auto* previous = static_cast<MessageHandler*>(m_previous);
    SetMessageHandler(std::move(*previous));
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
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c)) {
            name += upper ? char(std::toupper(c)) : char(c);
            upper = false;
        } else {
            upper = true;
        }
    }
    return name.empty() ? std::string("Case") : name;
}

FileSizeLimit::FileSizeLimit(std::uint64_t limit) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = m_saved;
    lower.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &lower);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

void FileSizeLimit::ApplyInChild(std::uint64_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower;
    getrlimit(RLIMIT_FSIZE, &lower);
    lower.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &lower);
}

} // namespace orrery::test
