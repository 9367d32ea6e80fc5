// A Qt 6 program that a paste lands in: one text edit with the keyboard,
// whose text is written to the file named by its argument five times a
// second, so that a test reads back what arrived.
#include <QApplication>
#include <QFile>
#include <QTextEdit>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QGuiApplication::setDesktopFileName(QStringLiteral("qt-text-target"));
    QTextEdit edit;
    edit.setWindowTitle(QStringLiteral("Qt target"));
    edit.resize(420, 160);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QTimer dump;
    QObject::connect(&dump, &QTimer::timeout, &edit, [&] {
        QFile file(out);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(edit.toPlainText().toUtf8());
    });
    dump.start(200);
    return app.exec();
}
