// A Qt window with a plain text box, for tests and benchmarks of typing into a
// real Qt program: it keeps what the box holds in a file.
//   qt_typing_target OUTPUT-FILE [TITLE]
// OUTPUT-FILE       the box's text (UTF-8), rewritten 10 ms after a change
// OUTPUT-FILE.time  CLOCK_MONOTONIC nanoseconds of the box's last change,
//                   written before OUTPUT-FILE
// OUTPUT-FILE.log   every change, a line each, appended before OUTPUT-FILE:
//                   its CLOCK_MONOTONIC nanoseconds and the number of
//                   characters the box then held
// OUTPUT-FILE.ready appears once the box has the keyboard focus; it holds the
//                   window's X11 id

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Replaced in one step, so that a reader never sees half a file; not synced
// to disk, which would make the box slow to take its keys.
void Save(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    if (FILE* f = std::fopen(temporary.constData(), "wb")) {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
        std::fclose(f);
        std::rename(temporary.constData(), target.constData());
    }
}

// Saving after every key would slow the box down more than the keys it
// measures; the time of the last change is taken when it happens.
constexpr int SaveAfterMs = 10;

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
    QByteArray changes; // not yet in the log
    bool savePending = false;
    const auto save = [&] {
        savePending = false;
        if (FILE* log = std::fopen(QFile::encodeName(out + ".log").constData(), "ab")) {
            std::fwrite(changes.constData(), 1, std::size_t(changes.size()), log);
            std::fclose(log);
        }
        changes.clear();
        Save(out + ".time", QByteArray::number(qlonglong(lastChange)));
        Save(out, box.toPlainText().toUtf8());
    };
    QObject::connect(&box, &QPlainTextEdit::textChanged, [&] {
        lastChange = MonotonicNs();
        // The document counts its characters as it goes, and one more for
        // the end of its last paragraph.
        changes += QByteArray::number(qlonglong(lastChange)) + ' ' +
                   QByteArray::number(box.document()->characterCount() - 1) + '\n';
        if (!savePending) {
            savePending = true;
            QTimer::singleShot(SaveAfterMs, save);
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
