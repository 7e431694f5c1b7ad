#pragma once

// The About box: the program's picture and texts with live memory figures. It is created once
// at start-up, shown as a splash a third of a second later, and again from the Help menu.

#include <QDialog>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QPushButton;

namespace orrery::editor {

// The system's memory figures, read from a meminfo file (/proc/meminfo on Linux).
struct MemoryStatus {
    qint64 totalPhysKb = 0; // MemTotal
    int memoryLoad = 0;     // percentage of physical memory in use
};

// Reads MemTotal and MemAvailable (or, on kernels without it, MemFree, Buffers and Cached).
// Empty when the file cannot be read or has no usable MemTotal.
std::optional<MemoryStatus> ReadMemoryStatus(const QString& meminfoPath);

// "65,536 KB": whole kilobytes with the locale's thousands separator.
QString FormatKilobytes(qint64 kb);
// "37 %".
QString FormatMemoryLoad(int percent);

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // meminfoPath names the file to read the memory figures from.
    explicit TAboutBox(QWidget* parent = nullptr,
                       const QString& meminfoPath = QStringLiteral("/proc/meminfo"));

    QLabel* Image1;
    QLabel* Version;
    QLabel* Comments1;
    QLabel* Comments2;
    QFrame* Bevel1;
    QLabel* PhysMemLabel;
    QLabel* PhysMem;
    QLabel* FreeResLabel;
    QLabel* FreeRes;
    QPushButton* OKButton;

    // Fills the memory figures.
    void FormCreate(const QString& meminfoPath);

protected:
    void showEvent(QShowEvent* event) override;
};

// The picture across the top of the About box, 380 × 105.
QPixmap AboutPicture();

} // namespace orrery::editor
