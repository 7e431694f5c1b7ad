#include "rtf/document_file.h"

#include "rtf/codepage.h"
#include "rtf/reader.h"
#include "rtf/writer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

namespace orrery::rtf {

std::optional<FileFormat> formatForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"rtf")
        return FileFormat::Rtf;
    if (suffix == u"html" || suffix == u"htm")
        return FileFormat::Html;
    if (suffix == u"txt")
        return FileFormat::PlainText;
    return std::nullopt;
}

QString decodePlainText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = decodeWindows1252(bytes);
    else if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QByteArray encodePlainText(const QTextDocument& document) {
    QByteArray bytes = document.toPlainText().toUtf8();
    bytes += '\n';
    return bytes;
}

bool loadDocument(const QString& path, FileFormat format, QTextDocument* document, QString* error,
                  QStringList* warnings) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    switch (format) {
    case FileFormat::Rtf: {
        if (!hasRtfHeader(bytes)) {
            *error =
                QStringLiteral("%1 is not an RTF file (it does not begin with {\\rtf)").arg(path);
            return false;
        }
        const ReadReport report = readRtf(bytes, document);
        if (warnings)
            for (const QString& problem : report.problems())
                warnings->append(QStringLiteral("%1: %2").arg(path, problem));
        return true;
    }
    case FileFormat::Html: {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        document->setHtml(decoder.decode(bytes));
        return true;
    }
    case FileFormat::PlainText:
        document->setPlainText(decodePlainText(bytes));
        return true;
    }
    return false;
}

bool saveDocument(const QString& path, FileFormat format, const QTextDocument& document,
                  QString* error) {
    QByteArray bytes;
    switch (format) {
    case FileFormat::Rtf:
        bytes = writeRtf(document);
        break;
    case FileFormat::Html:
        bytes = document.toHtml().toUtf8();
        break;
    case FileFormat::PlainText:
        bytes = encodePlainText(document);
        break;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace orrery::rtf
