#pragma once
// The dog register opened from the main window's menu, on a fresh application
// folder whose "Perros.dat" holds the given bytes, and the user's moves on it.
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <memory>

#include "app/principal.h"
#include "dogs/perros.h"
#include "tests/support/guitest.h"
#include "tests/support/tempfolder.h"
#include "tests/support/scriptedtoolkit.h"

namespace velmora::testing {

class OpenRegister {
public:
    // Without bytes, the program starts with no "Perros.dat" and creates it.
    explicit OpenRegister(const std::optional<QByteArray>& dogsFile = std::nullopt) {
        if (dogsFile) app.writeFile(QStringLiteral("Perros.dat"), *dogsFile);
        start();
    }
    ~OpenRegister() { stop(); }

    // Ends the program and starts it again on the same folder: the table is
    // read back from the file.
    void restart() {
        stop();
        start();
    }

    QByteArray dogsFile() const { return app.readFile(QStringLiteral("Perros.dat")); }

    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QPointer<Perros> perros;

private:
    void start() {
        principal = std::make_unique<Principal>(tk);
        principal->loadData();
        principal->menuperros->trigger();
        perros = qobject_cast<Perros*>(principal->openWindow());
        if (!perros) qFatal("the register did not open");
    }
    void stop() {
        delete perros.data();
        principal.reset();
    }
};

// Types into a box; "\b" is the backspace key and "\r" the Enter key.
inline void typeKeys(QWidget* box, const QString& keys) {
    for (QChar c : keys) {
        if (c == u'\b')
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            typeText(box, QString(c));
    }
}

// The ten boxes of a dog's texts, in the order of the form.
inline QList<QWidget*> dogBoxes(Perros* p) {
    return {p->Text1, p->Text3, p->Text4, p->Text5,  p->Text6,
            p->Text7, p->Text8, p->Text9, p->Text10, p->Text11};
}

inline QString boxText(QWidget* box) {
    if (auto* line = qobject_cast<LineBox*>(box)) return line->text();
    return qobject_cast<MemoBox*>(box)->text();
}

// Types the ten texts into the ten boxes; "\r" in a multi-line text is Enter.
inline void typeDog(Perros* p, const QStringList& texts) {
    const QList<QWidget*> boxes = dogBoxes(p);
    for (int i = 0; i < boxes.size() && i < texts.size(); ++i) typeKeys(boxes[i], texts[i]);
}

// Clicks the list item of the row, as the user selects a dog.
inline void clickRow(Perros* p, int row) {
    QListWidgetItem* item = p->List1->item(row);
    if (!item) qFatal("no list item at that row");
    QTest::mouseClick(p->List1->viewport(), Qt::LeftButton, {}, p->List1->visualItemRect(item).center());
}

inline QStringList listNames(Perros* p) {
    QStringList names;
    for (int i = 0; i < p->List1->count(); ++i) names << p->List1->item(i)->text();
    return names;
}

// One dog record as "Perros.dat" holds it, one line per text.
inline QByteArray dogRecordBytes(const QString& name, const QString& photo = QStringLiteral("-"),
                                 const QString& owner = QStringLiteral("LUIS")) {
    return cp1252(QStringLiteral("~~\r\n") + name + QStringLiteral("\r\nTrue\r\nT1\r\n07/03/83\r\nANA\r\n") +
                  owner +
                  QStringLiteral("\r\nCALLE 5\r\n 2 \r\nNO\r\n 2 \r\nNO\r\n 2 \r\nOK\r\n 2 \r\nNO\r\n") +
                  photo + QStringLiteral("\r\n"));
}

}  // namespace velmora::testing
