// tessaline-history: the clip history on the terminal.
#include "HistoryReport.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // A core application only: no display is needed to read the history.
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return HistoryReport::run(arguments, stdout, stderr);
}
