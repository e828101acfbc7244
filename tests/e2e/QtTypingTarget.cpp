// A Qt window with a plain text box, for tests and benchmarks of typing into a
// real Qt program: it keeps what the box holds in a file.
//   qt_typing_target OUTPUT-FILE [TITLE]
// OUTPUT-FILE       the box's text (UTF-8), rewritten once the keys that are
//                   waiting have been handled
// OUTPUT-FILE.time  CLOCK_MONOTONIC nanoseconds of the box's last change,
//                   written before OUTPUT-FILE
// OUTPUT-FILE.ready appears once the box has the keyboard focus; it holds the
//                   window's X11 id

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Save(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qt_typing_target OUTPUT-FILE [TITLE]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QPlainTextEdit box;
    box.setWindowTitle(argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("Qt Typing Target"));
    box.resize(500, 300);

    std::int64_t lastChange = 0;
    bool savePending = false;
    const auto save = [&] {
        savePending = false;
        Save(out + ".time", QByteArray::number(qlonglong(lastChange)));
        Save(out, box.toPlainText().toUtf8());
    };
    QObject::connect(&box, &QPlainTextEdit::textChanged, [&] {
        lastChange = MonotonicNs();
        if (!savePending) {
            savePending = true;
            QTimer::singleShot(0, save);
        }
    });
    save();

    box.show();
    box.raise();
    box.activateWindow();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (box.isActiveWindow() && box.hasFocus()) {
            ready.stop();
            Save(out + ".ready", QByteArray::number(qulonglong(box.winId())));
        } else {
            box.activateWindow();
        }
    });
    ready.start(10);
    return app.exec();
}
