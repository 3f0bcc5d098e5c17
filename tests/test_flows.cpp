// Whole roads through the program, window to window, as a user takes them:
// main window → register → pedigree and back.
#include <QApplication>
#include <QTest>

#include "pedigree/pedigree.h"
#include "tests/support/register.h"

using namespace velmora;
using namespace velmora::testing;

namespace {
Pedigree* shownPedigree() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Pedigree*>(w); p && p->isVisible() && !p->isUnloading()) return p;
    return nullptr;
}
}  // namespace

class TestFlows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void dogPedigreeIsTypedAcceptedAndShownAgain() {
        OpenRegister run(dogRecordBytes(QStringLiteral("REX")));
        clickRow(run.perros, 0);
        run.perros->Command3->click();

        Pedigree* pedigree = shownPedigree();
        QVERIFY(pedigree);
        QCOMPARE(pedigree->windowTitle(), QStringLiteral("Pedigree - [REX]"));
        QVERIFY(!run.perros->isEnabled());
        QVERIFY(!run.principal->isEnabled());
        QVERIFY(run.app.exists("Pedigree.dat"));  // created empty by the first read

        pedigree->Command2->click();
        typeText(pedigree->padre[0], QStringLiteral("ZEUS DEL SUR"));
        typeText(pedigree->madre[14], QStringLiteral("ÑUSTA"));
        QPointer<Pedigree> watch = pedigree;
        pedigree->Command1->click();
        QTRY_VERIFY(watch.isNull());
        QVERIFY(run.perros->isEnabled());
        QVERIFY(!run.principal->isEnabled());
        QCOMPARE(run.perros->focusWidget(), run.perros->Command1);

        const QByteArray file = run.app.readFile("Pedigree.dat");
        QVERIFY(file.startsWith("~~\r\nREX\r\n 12 \r\nZEUS DEL SUR\r\n 1 \r\n-\r\n"));
        QVERIFY(file.endsWith(" 5 \r\n\xD1USTA\r\n"));

        // Opened again, the stored cells show; Volver writes nothing.
        clickRow(run.perros, 0);
        run.perros->Command3->click();
        pedigree = shownPedigree();
        QVERIFY(pedigree);
        QCOMPARE(pedigree->padre[0]->text(), QStringLiteral("ZEUS DEL SUR"));
        QCOMPARE(pedigree->padre[1]->text(), QStringLiteral("-"));
        watch = pedigree;
        pedigree->Command4->click();
        QTRY_VERIFY(watch.isNull());
        QCOMPARE(run.app.readFile("Pedigree.dat"), file);
        QVERIFY(run.perros->isEnabled());
    }
};

QTEST_MAIN(TestFlows)
#include "test_flows.moc"
