#include "PlistCodec.h"
#include <QTest>
class TestPlist : public QObject { Q_OBJECT private slots: void smoke() { QVERIFY(Plist::read(Plist::writeBinary(PlistValue(1))).ok()); } };
QTEST_GUILESS_MAIN(TestPlist)
#include "tst_plist.moc"
