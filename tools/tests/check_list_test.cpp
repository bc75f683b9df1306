#include <QtTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "check_list_test.moc"
