// Rich text on a generated 20 MB document (paragraphs with bold, italic, underline, sizes,
// colours, two fonts and alignments):
//   - orrery-rtf reading and writing it (RTF to RTF), beside unrtf turning it into text, both
//     as programs started from nothing (`ratio rtf-vs-unrtf`, skipped with a note when unrtf
//     is not installed);
//   - the editor opening it through File > Open, to the first page painted
//     (`figure editor-open-20mb`, in seconds, the median of the runs).

#include "bench_support.h"

#include "main_form.h"
#include "prompts.h"

#include "sample_documents.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using orrery::editor::TMainForm;

constexpr qsizetype kDocumentBytes = 20 << 20;

// The document, written once into a folder that lasts as long as the program.
QString DocumentPath() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("mixed-20mb.rtf"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(orrery::test::MixedRtf(kDocumentBytes));
        return file;
    }();
    return path;
}

QString Unrtf() {
    return QStandardPaths::findExecutable(QStringLiteral("unrtf"));
}

// Runs a program to its end with its output thrown away; false when it did not succeed.
bool Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

void BM_RtfToolReadWrite(benchmark::State& state) {
    const QString in = DocumentPath();
    const QString out = QDir(QFileInfo(in).path()).filePath(QStringLiteral("out.rtf"));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!Run(QStringLiteral(ORRERY_RTF_TOOL), {in, out})) {
            state.SkipWithError("orrery-rtf failed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}

void BM_UnrtfText(benchmark::State& state) {
    const QString unrtf = Unrtf();
    if (unrtf.isEmpty()) {
        state.SkipWithError("unrtf is not installed");
        return;
    }
    const QString in = DocumentPath();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!Run(unrtf, {QStringLiteral("--text"), in})) {
            state.SkipWithError("unrtf failed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}

// Notes the first paint of the editor's text after the file is in.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == m_widget && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget* m_widget;
};

void BM_EditorOpen(benchmark::State& state) {
    if (!QFile::exists(TMainForm::DefaultCommandsFile())) {
        state.SkipWithError("the editor's stored definitions are not built into this program");
        return;
    }
    const QString path = DocumentPath();
    static std::vector<double> seconds;
    // The file dialog is answered as a user would answer it.
    const auto previous = orrery::editor::SetDialogHandler([&path](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(path);
        return true;
    });
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TMainForm>();
        form->timerAbout.SetEnabled(false);
        form->resize(1000, 800);
        form->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        form->FileOpen();
        PaintWatch watch(form->RichEdit1->viewport());
        QElapsedTimer limit;
        limit.start();
        while (!watch.painted && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        if (!watch.painted || form->FileName() != path) {
            state.SkipWithError("the file did not open");
            break;
        }
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);

        state.PauseTiming();
        form->RichEdit1->document()->setModified(false);
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    orrery::editor::SetDialogHandler(previous);
    if (!seconds.empty()) {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        orrery::bench::RecordFigure("editor-open-20mb", 1, sorted[sorted.size() / 2]);
    }
}

BENCHMARK(BM_RtfToolReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UnrtfText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

[[maybe_unused]] const bool registered = [] {
    if (Unrtf().isEmpty())
        orrery::bench::RecordNote("ratio rtf-vs-unrtf skipped: unrtf is not installed");
    orrery::bench::RegisterRatio("rtf-vs-unrtf", 1, "BM_RtfToolReadWrite/iterations:1/manual_time",
                                 "BM_UnrtfText/iterations:1/manual_time");
    return true;
}();

} // namespace
