// A bare Qt window with the main window's menus and nothing behind them: what
// any Qt Widgets program of that look takes to start. tools/startup-memory
// starts it beside velmora and compares what each holds in memory once shown.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Software gentileza de www.velmora.example"));
    QMenuBar* bar = window.menuBar();
    QMenu* archivo = bar->addMenu(QStringLiteral("&Archivo"));
    archivo->addAction(QStringLiteral("&Copia de seguridad..."));
    archivo->addAction(QStringLiteral("&Restaurar copia..."));
    archivo->addAction(QStringLiteral("&Exportar a planilla..."));
    archivo->addSeparator();
    archivo->addAction(QStringLiteral("&Salir"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    bar->addAction(QStringLiteral("&Perros"));
    bar->addAction(QStringLiteral("&Exposiciones"));
    QMenu* crias = bar->addMenu(QStringLiteral("&Crías"));
    crias->addAction(QStringLiteral("&Planificadas"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    crias->addAction(QStringLiteral("&Nacidas"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    crias->addSeparator();
    crias->addAction(QStringLiteral("&Consanguinidad..."));
    QMenu* ayuda = bar->addMenu(QStringLiteral("A&yuda"));
    ayuda->addAction(QStringLiteral("&Ayuda"))->setShortcut(QKeySequence(Qt::Key_F1));
    ayuda->addSeparator();
    ayuda->addAction(QStringLiteral("Acerca de Velmora..."));
    window.showMaximized();
    return app.exec();
}
