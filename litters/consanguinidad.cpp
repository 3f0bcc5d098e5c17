#include "litters/consanguinidad.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTreeWidget>

#include "toolkit/printer.h"
#include "kinship/kinshipreport.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

QTreeWidget* makeTable(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTreeWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setHeaderLabels(headers);
    table->header()->setStretchLastSection(false);
    table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < headers.size(); ++c) table->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    return table;
}

}  // namespace

Consanguinidad::Consanguinidad(Toolkit& tk, const DogTable& dogs)
    : Form(tk, QStringLiteral("Consanguinidad"), 13455, 8415),
      dogs_(dogs),
      planned_(plannedLitterLayout(), tk.dataFolder()) {
    setObjectName(QStringLiteral("Consanguinidad"));
    buildControls();
    readFiles();
}

void Consanguinidad::buildControls() {
    const auto label = [this](QWidget* parent, const char* name, const QString& caption) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(QLatin1String(name));
        l->setFont(defaultFont());
        return l;
    };
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(defaultFont());
        b->setAutoDefault(false);
        return b;
    };
    const auto combo = [](QWidget* parent, const char* name) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setFont(defaultFont());
        return c;
    };

    Frame1 = new QGroupBox(QStringLiteral("Cruza:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(uiFont(Face::MsSansSerif, 9.75, false, true));
    place(Frame1, 120, 120, 7080, 1935);
    Label1 = label(Frame1, "Label1", QStringLiteral("&Padre:"));
    place(Label1, 240, 420);
    Combo1 = combo(Frame1, "Combo1");
    place(Combo1, 1560, 360, 5280, 315);
    Label1->setBuddy(Combo1);
    Label2 = label(Frame1, "Label2", QStringLiteral("&Madre:"));
    place(Label2, 240, 900);
    Combo2 = combo(Frame1, "Combo2");
    place(Combo2, 1560, 840, 5280, 315);
    Label2->setBuddy(Combo2);
    Label3 = label(Frame1, "Label3", QStringLiteral("&Generaciones:"));
    place(Label3, 240, 1380);
    Spin1 = new QSpinBox(Frame1);
    Spin1->setObjectName(QStringLiteral("Spin1"));
    Spin1->setFont(defaultFont());
    Spin1->setRange(kMinKinshipGenerations, kMaxKinshipGenerations);
    Spin1->setValue(kDefaultKinshipGenerations);
    place(Spin1, 1560, 1320, 855, 315);
    Label3->setBuddy(Spin1);
    Command1 = new QPushButton(QStringLiteral("&Calcular"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(defaultFont());
    Command1->setDefault(true);
    place(Command1, 5040, 1320, 1800, 375);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setFont(uiFont(Face::CourierNew, 9));
    place(Text1, 120, 2160, 7080, 5535);

    Frame2 = new QGroupBox(QStringLiteral("Cruzas de prueba"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFont(uiFont(Face::MsSansSerif, 9.75, false, true));
    place(Frame2, 7320, 120, 6015, 7575);
    Label4 = label(Frame2, "Label4", QStringLiteral("Machos para la madre elegida (el COI más bajo primero):"));
    place(Label4, 120, 300);
    List1 = makeTable(Frame2, "List1", {QStringLiteral("Padre"), QStringLiteral("COI"), QStringLiteral("Datos")});
    List1->setFont(defaultFont());
    place(List1, 120, 540, 5775, 3615);
    Label5 = label(Frame2, "Label5", QStringLiteral("Crías planificadas:"));
    place(Label5, 120, 4320);
    List2 = makeTable(Frame2, "List2", {QStringLiteral("Cría"), QStringLiteral("COI"), QStringLiteral("Datos")});
    List2->setFont(defaultFont());
    place(List2, 120, 4560, 5775, 2895);

    Command2 = button("Command2", QStringLiteral("&Imprimir"));
    place(Command2, 120, 7815, 2640, 435);
    Command3 = button("Command3", QStringLiteral("&Volver"));
    place(Command3, 10695, 7815, 2640, 435);

    connect(Command1, &QPushButton::clicked, this, &Consanguinidad::calculate);
    connect(Command2, &QPushButton::clicked, this, &Consanguinidad::print);
    connect(Command3, &QPushButton::clicked, this, &Form::returned);
    connect(Combo2, &QComboBox::currentTextChanged, this, &Consanguinidad::rankMales);
    connect(Spin1, &QSpinBox::valueChanged, this, [this] {
        rankMales();
        listPlannedLitters();
    });
    connect(List1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { analysePair(item->text(0), Combo2->currentText()); });
    connect(List2, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        analysePair(item->data(0, Qt::UserRole).toString(), item->data(1, Qt::UserRole).toString());
    });
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Spin1);
    setTabOrder(Spin1, Command1);
    setTabOrder(Command1, Text1);
    setTabOrder(Text1, List1);
    setTabOrder(List1, List2);
    setTabOrder(List2, Command2);
    setTabOrder(Command2, Command3);
}

void Consanguinidad::readFiles() {
    pedigree_ = KinshipPedigree::fromFile(dataFolder());
    (void)planned_.load();
    for (int entry = 1; entry <= dogs_.dogCount(); ++entry) {
        const DogRecord& dog = dogs_.dogAt(entry);
        (dog.isMale ? Combo1 : Combo2)->addItem(dog.name);
    }
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    QString opening = QStringLiteral("Elija el padre y la madre (o escriba sus nombres como están en los "
                                     "pedigríes) y pulse «Calcular».\n");
    if (!pedigree_.source().result.ok())
        opening += u'\n' + userMessage(pedigree_.source().result) + QStringLiteral(" El análisis usa lo leído hasta ahí.\n");
    if (planned_.isReadOnly()) opening += u'\n' + userMessage(planned_.problem()) + u'\n';
    Text1->setPlainText(opening);
    listPlannedLitters();
}

void Consanguinidad::analysePair(const QString& sire, const QString& dam) {
    Combo1->setCurrentText(sire);
    Combo2->setCurrentText(dam);
    calculate();
}

void Consanguinidad::calculate() {
    const MatingAnalysis analysis =
        analyseMating(pedigree_, Combo1->currentText(), Combo2->currentText(), Spin1->value());
    Text1->setPlainText(kinshipReport(analysis));
}

QString Consanguinidad::report() const { return Text1->toPlainText(); }

void Consanguinidad::rankMales() {
    List1->clear();
    if (ancestorName(Combo2->currentText()).isEmpty()) return;
    for (const TrialMating& trial : rankTrialMatings(pedigree_, dogs_, Combo2->currentText(), Spin1->value())) {
        auto* item = new QTreeWidgetItem(List1, {trial.sire, percentText(trial.coi), percentText(trial.completeness)});
        item->setTextAlignment(1, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
    }
}

void Consanguinidad::listPlannedLitters() {
    List2->clear();
    for (const PlannedLitterKinship& litter : analysePlannedLitters(pedigree_, planned_, Spin1->value()).litters) {
        auto* item = new QTreeWidgetItem(List2, {litter.listText, percentText(litter.coi), percentText(litter.completeness)});
        item->setData(0, Qt::UserRole, litter.sire);
        item->setData(1, Qt::UserRole, litter.dam);
        item->setTextAlignment(1, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
    }
}

void Consanguinidad::print() {
    const QString title = QStringLiteral("Consanguinidad - %1 x %2")
                              .arg(ancestorName(Combo1->currentText()), ancestorName(Combo2->currentText()));
    const QString text = report();
    printDocument(toolkit(), this, title, QStringLiteral("Guardar el análisis en un archivo PDF"),
                  [&](QPrinter& printer) {
                      QTextDocument document;
                      document.setDefaultFont(uiFont(Face::CourierNew, 9));
                      document.setPlainText(text);
                      document.print(&printer);
                      return printer.printerState() != QPrinter::Error;
                  });
}

}  // namespace velmora
