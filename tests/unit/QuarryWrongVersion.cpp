// A search plug-in named Quarry4 as an older Tessaline built it: its
// interface identifier carries another version. The program must refuse it
// without running its code.
#include <QObject>
#include <QtPlugin>

#include <cstdlib>

class Quarry4 : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.tessaline.Quarry/0")
public:
    // Loading this plug-in at all is the fault under test.
    Quarry4() { std::abort(); }
};

#include "QuarryWrongVersion.moc"
