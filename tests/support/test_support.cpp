#include "test_support.h"

#include "platform/log.h"
#include "platform/messagebox.h"

#include <QFile>

#include <cctype>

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

} // namespace orrery::test
