/*
 * Builds a fixed-size dark dialog at hand-set coordinates, paints its banner in code and shows two
 * memory figures read from a meminfo file. The constructor makes the child widgets first and calls
 * FormCreate last, because that writes into two of the labels. The figures are a snapshot: showing
 * the box again just recentres it, and newer ones need another FormCreate. Reading and formatting
 * are free functions that know nothing of the dialog.
 */
#include "about_box.h"

#include "platform/version.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QtMath>

namespace orrery::editor {

std::optional<MemoryStatus> ReadMemoryStatus(const QString& meminfoPath) {
    QFile file(meminfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files under /proc report a size of 0 and are read to their end, not to their size.
    // Lines read "MemTotal:       16315836 kB".
    qint64 total = -1, available = -1, free = -1, buffers = -1, cached = -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray key = line.left(colon);
        // The whole key has to match, so "SwapCached" is not taken for "Cached". Fields start at
        // -1, which keeps "not found" apart from a real 0.
        qint64* field = key == "MemTotal"       ? &total
                        : key == "MemAvailable" ? &available
                        : key == "MemFree"      ? &free
                        : key == "Buffers"      ? &buffers
                        : key == "Cached"       ? &cached
                                                : nullptr;
        if (!field)
            continue;
        // "       16315836 kB" becomes "16315836" and "kB"; the unit is dropped. With no words,
        // value(0) is empty, the conversion fails and the field stays as it was.
        const QList<QByteArray> words = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = words.value(0).toLongLong(&ok);
        if (ok && value >= 0)
            *field = value;
    }
    // Also keeps a zero out of the division below.
    if (total <= 0)
        return std::nullopt;
    // With MemFree 1000, Buffers 200 and Cached 800 the estimate is 2000. A missing Buffers or
    // Cached adds nothing.
    if (available < 0 && free >= 0)
        available = free + qMax<qint64>(buffers, 0) + qMax<qint64>(cached, 0);
    MemoryStatus status;
    status.totalPhysKb = total;
    if (available >= 0) {
        // The figures may not add up, above all the estimate, so the result is kept within 0 and
        // total.
        const qint64 used = qBound<qint64>(0, total - available, total);
        // Half of total is added to round to the nearest percent: 6000 used of 16000 gives (600000
        // + 8000) / 16000 = 38, where plain division gives 37.
        status.memoryLoad = int((used * 100 + total / 2) / total);
    }
    return status;
}

QString FormatKilobytes(qint64 kb) {
    QLocale locale;
    // Some locales, C among them, leave out group separators by default; clearing the option
    // brings them in.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return QStringLiteral("%1 KB").arg(locale.toString(kb));
}

QString FormatMemoryLoad(int percent) {
    return QStringLiteral("%1 %").arg(percent);
}

QPixmap AboutPicture() {
    const QSize size(380, 105);
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(8, 12, 40));
    sky.setColorAt(1, QColor(0, 0, 0));
    // A new pixmap has undefined contents, so this first fill has to cover all of it.
    p.fillRect(pixmap.rect(), sky);

    // A scatter of stars that is the same on every run.
    quint32 seed = 20240601;
    auto next = [&seed] {
        // Unsigned overflow wraps, which the generator relies on. The low bits of such a sequence
        // repeat soonest, so eight are dropped.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 70; ++i) {
        // x stays in 0..379, y in 0..104, the shade in 110..249. Each star takes three numbers in
        // this order; one more call would shift the numbers for the later stars.
        const int x = int(next() % size.width()), y = int(next() % size.height());
        const int shade = 110 + int(next() % 140);
        p.setPen(QColor(shade, shade, shade));
        p.drawPoint(x, y);
    }

    // The orrery: a brass sun, tilted orbits and their planets.
    const QPointF sun(300, 54);
    p.setPen(QPen(QColor(120, 110, 80), 1));
    p.setBrush(Qt::NoBrush);
    // Radii are in pixels, angle is in degrees and planet is a diameter, halved when drawn.
    struct Orbit {
        qreal rx, ry, angle, planet;
        QColor colour;
    };
    const Orbit orbits[] = {{26, 9, 40, 5, QColor(200, 200, 210)},
                            {44, 15, 200, 6, QColor(90, 160, 230)},
                            {64, 22, 310, 8, QColor(210, 110, 70)}};
    for (const Orbit& o : orbits)
        p.drawEllipse(sun, o.rx, o.ry);
    // The disc's radius is 11 of the gradient's 16, so the colour stops at about 0.69 and the
    // darkest brown is not reached.
    QRadialGradient glow(sun, 16);
    glow.setColorAt(0, QColor(255, 240, 170));
    glow.setColorAt(0.6, QColor(230, 170, 50));
    glow.setColorAt(1, QColor(120, 70, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 11, 11);
    for (const Orbit& o : orbits) {
        const qreal a = qDegreesToRadians(o.angle);
        // y grows downwards, so angles turn clockwise. The first planet, at 40 degrees, lands near
        // (319.9, 59.8), on its orbit.
        const QPointF at(sun.x() + o.rx * qCos(a), sun.y() + o.ry * qSin(a));
        p.setBrush(o.colour);
        p.drawEllipse(at, o.planet / 2, o.planet / 2);
    }

    QFont title(QStringLiteral("DejaVu Serif"));
    // Pixel sizes keep the text within its fixed rectangles whatever the screen's dpi.
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(235, 225, 190));
    p.drawText(QRect(18, 14, 230, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orrery"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(13);
    p.setFont(sub);
    p.setPen(QColor(170, 180, 200));
    p.drawText(QRect(20, 60, 250, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("toolbars and menus for Qt"));
    return pixmap;
}

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                  const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent, const QString& meminfoPath) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Brackenly Ravelin Orrery SDK Demo"));
    setFixedSize(380, 243);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    QFont boxFont = font();
    boxFont.setPixelSize(14);
    setFont(boxFont);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 380, 105);
    Image1->setPixmap(AboutPicture());

    const QColor silver(192, 192, 192);
    Version =
        MakeLabel(this, "Version",
                  QStringLiteral("Orrery %1, demo editor").arg(QStringLiteral(ORRERY_VERSION_STR)),
                  silver, QRect(16, 112, 350, 18));
    Comments1 = MakeLabel(this, "Comments1",
                          QStringLiteral("Every menu and toolbar of this editor is Orrery's."),
                          Qt::white, QRect(16, 134, 350, 18));
    Comments2 = MakeLabel(this, "Comments2",
                          QStringLiteral("Built with Qt %1.").arg(QString::fromLatin1(qVersion())),
                          Qt::white, QRect(16, 154, 350, 18));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 176, 364, 4);

    PhysMemLabel = MakeLabel(this, "PhysMemLabel", QStringLiteral("Physical Memory"), silver,
                             QRect(16, 185, 128, 18));
    PhysMem = MakeLabel(this, "PhysMem", QString(), Qt::white, QRect(147, 185, 118, 18));
    FreeResLabel = MakeLabel(this, "FreeResLabel", QStringLiteral("Memory in Use:"), silver,
                             QRect(16, 212, 128, 18));
    FreeRes = MakeLabel(this, "FreeRes", QString(), Qt::white, QRect(147, 212, 118, 18));

    // OK is both the default and the cancel button: Return and Escape close the box.
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(270, 196, 92, 30);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    // Children inherit the box's black palette; the application's own gives the button its usual
    // look back.
    QPalette buttonPalette = QGuiApplication::palette();
    OKButton->setPalette(buttonPalette);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate(meminfoPath);
}

void TAboutBox::FormCreate(const QString& meminfoPath) {
    if (const auto status = ReadMemoryStatus(meminfoPath)) {
        PhysMem->setText(FormatKilobytes(status->totalPhysKb));
        FreeRes->setText(FormatMemoryLoad(status->memoryLoad));
    } else {
        PhysMem->setText(QStringLiteral("unknown"));
        FreeRes->setText(QStringLiteral("unknown"));
    }
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred on the screen, as a splash screen is.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Done on each show, so a box the user has moved is centred again. In an area of 1920 x
        // 1040 at 0,0 the centre is (959, 519) and the corner goes to (769, 398).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

} // namespace orrery::editor
