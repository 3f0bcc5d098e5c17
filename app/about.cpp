/*
 * Lays out a dialog of fixed size from measures in twips and sends its ways of closing through one
 * button. The constructor makes the labels and the button as children of the form and ties the
 * button's click to Form::returned. closedByUser and the keys handled here click that same button,
 * so they share one path out. The two rules under the texts are not widgets: paintEvent draws them
 * from the Line1 table.
 */
#include "app/about.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#if VELMORA_SVG
#include <QSvgRenderer>
#endif
#include <algorithm>


namespace velmora {

// Units are mixed: the first three numbers are twips, the last is pixels. At 15 twips to a pixel,
// 2445 falls on row 163 and 2460 on row 164, so the white rule starts right under the grey one.
const frmAbout::Rule frmAbout::Line1[2] = {
    {90, 2445, 5654, QColor(128, 128, 128), 1},
    {105, 2460, 5654, QColor(255, 255, 255), 2},
};

frmAbout::frmAbout(Toolkit& tk) : Form(tk, QStringLiteral("Acerca de Velmora"), 5940, 3555) {
    setObjectName(QStringLiteral("frmAbout"));
    // A dialog: fixed border, no minimize or maximize button, no task-bar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    place(picIcon, 240, 240, 540, 540);
    // Reads the label's size, so it must follow place(). A label of 36 by 36 on a screen of ratio
    // 2 gets a pixmap of 72 by 72.
    QPixmap icon(picIcon->size() * devicePixelRatio());
    // A new pixmap's contents are undefined until it is filled.
    icon.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is changed and handed to the label.
        QPainter painter(&icon);
#if VELMORA_SVG
        QSvgRenderer(QStringLiteral(":/velmora.svg")).render(&painter);
#else
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), icon.size()), QImage(QStringLiteral(":/velmora.png")));
#endif
    }
    // Set only after painting: with the ratio already in place, the PNG's rectangle, given in
    // device pixels, would be scaled a second time.
    icon.setDevicePixelRatio(devicePixelRatio());
    picIcon->setPixmap(icon);

    lblTitle = addLabel(QStringLiteral("lblTitle"), QStringLiteral("Velmora"), true);
    place(lblTitle, 1050, 240, 3885, 240);
    lblVersion = addLabel(QStringLiteral("lblVersion"), QStringLiteral("Versión 1.0"), false);
    place(lblVersion, 1050, 480, 3885, 225);
    lblDescription =
        addLabel(QStringLiteral("lblDescription"),
                 QStringLiteral("Cualquier error o falla alguna que tenga la aplicación o sugerencia "
                                "que tenga, le pedimos por favor mandarla a:"),
                 true);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(lblDescription, 1050, 960, 4005, 450);
    // Our font sets the request on three lines: the box grows downwards into
    // the free space above the addresses rather than cut the last line.
    lblDescription->resize(
        lblDescription->width(),
        std::max(lblDescription->height(), lblDescription->heightForWidth(lblDescription->width())));
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("soporte@velmora.example"), false);
    place(Label1, 1080, 1560);
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("sugerencias@velmora.example"), false);
    place(Label2, 1080, 1800);
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Desde ya, muchas gracias..."), false);
    place(Label3, 1080, 2160);

    cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    place(cmdOK, 4320, 2880, 1500, 345);
    connect(cmdOK, &QPushButton::clicked, this, &Form::returned);
}

QLabel* frmAbout::addLabel(const QString& name, const QString& text, bool black) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    if (black) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    return label;
}

// click() does nothing on a disabled button, so this way out needs cmdOK enabled.
void frmAbout::closedByUser() { cmdOK->click(); }

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // "Aceptar" is both the default and the cancel button.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            cmdOK->click();
            return;
        default:
            Form::keyPressEvent(event);
    }
}

void frmAbout::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    QPainter painter(this);
    const Toolkit& tk = toolkit();
    for (const Rule& rule : Line1) {
        const int left = tk.twipsToPixelsX(rule.x1);
        const int right = tk.twipsToPixelsX(rule.x2);
        // QRect takes a width, so the + 1 counts the end column too: left 6 and right 376 give
        // 371.
        painter.fillRect(QRect(left, tk.twipsToPixelsY(rule.y), right - left + 1, rule.pixels), rule.color);
    }
}

void frmAbout::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    cmdOK->setFocus();
}

}  // namespace velmora
