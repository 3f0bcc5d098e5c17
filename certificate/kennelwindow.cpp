/*
 * Shows and edits the kennel record that the certificates are printed from. load() reads it
 * through file_ and puts it in loaded_ and in the boxes; typed() goes the other way and trims the
 * boxes into a record in stored form, which accept() saves and goBack() compares with loaded_ to
 * decide whether to ask. The logo lives outside the boxes: setLogo() sets logoPath_, logo_ and
 * logoProblem_ together, and showLogo() draws logo_ at the preview's present size. Until load()
 * has run the boxes are empty. A save that succeeds and goBack() both leave by emitting
 * returned().
 */
#include "certificate/kennelwindow.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "certificate/certificatepaint.h"
#include "copies/picturelookup.h"
#include "print/certificate.h"
#include "store/codec.h"
#include "store/folderaccess.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"

namespace velmora {

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A file's path as the window shows it: in the user's own folder, from "~"
// (on Windows, whole).
QString shownPath(const QString& path) {
    const QString home = QDir::homePath();
    const QString native = QDir::toNativeSeparators(path);
#ifdef Q_OS_WIN
    // "~" names the user's folder on the POSIX systems alone.
    (void)home;
    return native;
#endif
    // The separator is part of the test: with a home of /home/user, /home/user/a.png becomes
    // ~/a.png, while /home/user2/a.png stays whole.
    if (home.size() > 1 && path.startsWith(home + u'/')) return QDir::toNativeSeparators(u'~' + path.mid(home.size()));
    return native;
}

// The logo's preview: as high as the header's box is for its width, and no
// higher, so that no empty band stands around the box.
class LogoPreview final : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // The 8 pixels are the margin showLogo() leaves around the box, four a side: they come off
        // the width before it is scaled and go back onto the height. For a box twice as wide as it
        // is high, a width of 208 gives 200 / 2 + 8 = 108.
        return int(std::lround((width - 8) * kLogoBox.height() / kLogoBox.width())) + 8;
    }
    // Built from the minimum width, not from the pixmap as QLabel would do. showLogo() makes the
    // pixmap as large as the label, so a hint taken from it would keep the window from shrinking
    // again.
    QSize sizeHint() const override { return {minimumWidth(), heightForWidth(minimumWidth())}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

KennelWindow::KennelWindow(Toolkit& tk)
    : Form(tk, QStringLiteral("Datos del criadero"), 9600, 6600), file_(tk.dataFolder()) {
    setObjectName(QStringLiteral("Criadero"));
    makeResizable(9600, 6600, 7800, 5400);
    setHelpAnchor(QStringLiteral("criadero"));
    setClosesOnEscape(true);
    buildControls();
    // As high as what it holds needs: no empty band under the boxes.
    layout()->activate();
    // The hint is asked for after activate(), when the layout has taken in its children's hints.
    // It may raise the height but not bring it under the window's minimum.
    resize(width(), std::max(minimumHeight(), layout()->totalSizeHint().height()));
    centerOnScreen();
}

// Runs once, from the constructor. resizeEvent() reaches logoPreview through showLogo() without a
// null test, so no resize may be delivered before the controls exist.
void KennelWindow::buildControls() {
    setFont(defaultFont());
    kennelName = lineEdit(this, "kennelName");
    breederName = lineEdit(this, "breederName");
    address = new QPlainTextEdit(this);
    address->setObjectName(QStringLiteral("address"));
    // A text edit otherwise takes Tab as a character, and the tab order set below would stop at
    // the address.
    address->setTabChangesFocus(true);
    address->setMinimumHeight(toolkit().twipsToPixelsY(900));
    address->setMaximumHeight(toolkit().twipsToPixelsY(1500));
    town = lineEdit(this, "town");
    town->setToolTip(QStringLiteral("El lugar que el certificado nombra junto a la fecha."));
    phone = lineEdit(this, "phone");
    email = lineEdit(this, "email");
    website = lineEdit(this, "website");

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto row = [form](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption);
        // The buddy lets the caption's "&" letter move the focus to the field. addRow() sets one
        // itself only when given the caption as a string, not as a label.
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row(QStringLiteral("&Nombre del criadero (afijo):"), kennelName);
    row(QStringLiteral("C&riador:"), breederName);
    row(QStringLiteral("&Dirección:"), address);
    row(QStringLiteral("&Localidad (lugar de firma):"), town);
    row(QStringLiteral("&Teléfono:"), phone);
    row(QStringLiteral("C&orreo electrónico:"), email);
    row(QStringLiteral("&Sitio web:"), website);

    auto* logoGroup = new QGroupBox(QStringLiteral("Logo (como se imprime en el certificado)"), this);
    logoGroup->setObjectName(QStringLiteral("logoGroup"));
    logoPreview = new LogoPreview(logoGroup);
    logoPreview->setObjectName(QStringLiteral("logoPreview"));
    logoPreview->setAlignment(Qt::AlignCenter);
    logoPreview->setMinimumWidth(toolkit().twipsToPixelsX(2880));
    // Ignored across, so the label takes the width its column gives it whatever pixmap it holds;
    // the height then follows through heightForWidth().
    QSizePolicy boxPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    boxPolicy.setHeightForWidth(true);
    logoPreview->setSizePolicy(boxPolicy);
    logoFile = new QLabel(logoGroup);
    logoFile->setObjectName(QStringLiteral("logoFile"));
    // The path as the file holds it: words, never read as a page.
    logoFile->setTextFormat(Qt::PlainText);
    logoFile->setWordWrap(true);
    logoFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chooseLogoButton = namedButton(logoGroup, "chooseLogoButton", QStringLiteral("&Elegir logo..."));
    removeLogoButton = namedButton(logoGroup, "removeLogoButton", QStringLiteral("&Quitar logo"));
    auto* logoButtons = new QHBoxLayout;
    logoButtons->addWidget(chooseLogoButton);
    logoButtons->addWidget(removeLogoButton);
    logoButtons->addStretch();
    auto* logoLayout = new QVBoxLayout(logoGroup);
    logoLayout->addWidget(logoPreview);
    logoLayout->addWidget(logoFile);
    logoLayout->addLayout(logoButtons);

    acceptButton = namedButton(this, "acceptButton", QStringLiteral("&Aceptar"));
    acceptButton->setDefault(true);
    backButton = namedButton(this, "backButton", QStringLiteral("&Volver"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(acceptButton);
    buttons->addWidget(backButton);
    buttons->addWidget(makeHelpButton(this));

    auto* fields = new QVBoxLayout;
    fields->addLayout(form);
    fields->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(fields, 3);
    // Without the alignment the group would be stretched to the height of the fields beside it.
    columns->addWidget(logoGroup, 2, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    connect(acceptButton, &QPushButton::clicked, this, &KennelWindow::accept);
    connect(backButton, &QPushButton::clicked, this, &KennelWindow::goBack);
    connect(chooseLogoButton, &QPushButton::clicked, this, &KennelWindow::chooseLogo);
    // An empty path is how setLogo() is told "no logo". The file is untouched until accept().
    connect(removeLogoButton, &QPushButton::clicked, this, [this] { setLogo(QString()); });
    setTabOrder(kennelName, breederName);
    setTabOrder(breederName, address);
    setTabOrder(address, town);
    setTabOrder(town, phone);
    setTabOrder(phone, email);
    setTabOrder(email, website);
    setTabOrder(website, chooseLogoButton);
    setTabOrder(chooseLogoButton, removeLogoButton);
    setTabOrder(removeLogoButton, acceptButton);
    setTabOrder(acceptButton, backButton);
}

// The result of read() is passed over because file_ keeps the problem itself. showRecord() comes
// before setEditable(), which looks at logoPath_, and the messages come last, over a window
// already filled.
void KennelWindow::load() {
    (void)file_.read();
    loaded_ = file_.kennel();
    showRecord(loaded_);
    setEditable(!file_.isReadOnly());
    // A data folder that cannot be written was told when the program started.
    if (file_.isReadOnly() && !concernsWholeFolder(file_.problem()))
        toolkit().message(this, userMessage(file_.problem()), MessageIcon::Error);
    // A stored logo that is there but cannot be shown is told as one chosen would be.
    if (!logoProblem_.isEmpty())
        toolkit().message(this, logoProblem_ + QStringLiteral(" Elija otro con «Elegir logo...»."), MessageIcon::Error);
    kennelName->setFocus();
}

void KennelWindow::showRecord(const KennelRecord& record) {
    kennelName->setText(record.kennelName);
    breederName->setText(record.breederName);
    // replace() works in place, hence the copy. The box gets plain LF, which typed() turns back
    // into CR LF.
    address->setPlainText(QString(record.address).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    town->setText(record.town);
    phone->setText(record.phone);
    email->setText(record.email);
    website->setText(record.website);
    setLogo(record.logo());
}

// The text boxes become read-only rather than disabled, so their contents can still be selected
// and copied. The way back is not in either list and stays open.
void KennelWindow::setEditable(bool editable) {
    for (QLineEdit* edit : {kennelName, breederName, town, phone, email, website}) edit->setReadOnly(!editable);
    address->setReadOnly(!editable);
    for (QPushButton* b : {chooseLogoButton, removeLogoButton, acceptButton}) b->setEnabled(editable);
    // Has to follow the loop, which has just enabled this button without asking whether there is a
    // logo.
    removeLogoButton->setEnabled(editable && !logoPath_.isEmpty());
}

// Ends in storedKennelForm(), as does the loaded record when goBack() compares the two, so a
// difference which that form evens out does not count as a change.
KennelRecord KennelWindow::typed() const {
    KennelRecord record;
    record.kennelName = kennelName->text().trimmed();
    record.breederName = breederName->text().trimmed();
    // The address's lines as the file keeps line breaks: CR LF.
    record.address = address->toPlainText().trimmed().replace(u'\n', QStringLiteral("\r\n"));
    record.town = town->text().trimmed();
    record.phone = phone->text().trimmed();
    record.email = email->text().trimmed();
    record.website = website->text().trimmed();
    // "-" means no logo in the record, while logoPath_ uses the empty string.
    record.logoPath = logoPath_.isEmpty() ? QStringLiteral("-") : logoPath_;
    return storedKennelForm(record);
}

// Public, so it tests for a read-only file again although the button is disabled then. After a
// save, loaded_ is taken from file_ and not from the record passed in, so that it matches what
// file_ now holds.
void KennelWindow::accept() {
    if (file_.isReadOnly()) {
        toolkit().message(this, userMessage(file_.problem()), MessageIcon::Error);
        return;
    }
    const KennelRecord record = typed();
    const IoResult result = file_.save(record);
    if (result.ok()) {
        loaded_ = file_.kennel();
        emit returned();
        return;
    }
    toolkit().message(this, userMessage(result), MessageIcon::Error);
    if (result.code == IoResult::ChangedOutside) {
        // The file as the other program left it is what the next save goes
        // over; the boxes keep what the user typed, to save it again.
        (void)file_.read();
        // Only loaded_ is renewed, so goBack() now compares the user's text with the other
        // program's version.
        loaded_ = file_.kennel();
        if (file_.isReadOnly()) {
            setEditable(false);
            toolkit().message(this, userMessage(file_.problem()), MessageIcon::Error);
        }
    }
}

// Also what closing the window does. On Yes the rest is left to accept(), which emits returned()
// itself when the save succeeds and keeps the window when it fails; emitting here as well would
// leave in spite of a failure. Any other answer drops the changes.
void KennelWindow::goBack() {
    if (!file_.isReadOnly() && typed() != storedKennelForm(loaded_)) {
        const MessageAnswer answer =
            toolkit().message(this, QStringLiteral("Los datos del criadero cambiaron. ¿Desea guardarlos?"),
                              MessageIcon::Question, MessageButtons::YesNo);
        if (answer == MessageAnswer::Yes) {
            accept();
            return;
        }
    }
    emit returned();
}

// Asks again after each refusal, until a picture passes or the dialog is cancelled. The window's
// state changes only in setLogo(), so cancelling keeps the logo there was.
void KennelWindow::chooseLogo() {
    for (;;) {
        const std::optional<QString> path = toolkit().chooseFile(this, pictureFilters(), dialogkind::kPicture);
        if (!path) return;
        // The path is one line of "Criadero.dat".
        if (!isStorable(*path) || path->contains(u'\r') || path->contains(u'\n')) {
            toolkit().message(this,
                              QStringLiteral("El nombre del archivo elegido o de su carpeta tiene caracteres que "
                                             "no se pueden guardar. Elija otro archivo o cámbiele el nombre."),
                              MessageIcon::Error);
            continue;
        }
        // The picture loaded for this check is dropped; setLogo() checks the path again and fills
        // logo_ itself, just as it does for a stored logo.
        const LogoCheck check = checkLogo(*path, *path);
        if (check.picture) {
            setLogo(*path);
            return;
        }
        toolkit().message(this,
                          check.reason == LogoCheck::TooLarge
                              ? QStringLiteral("La imagen elegida es demasiado grande para mostrarla (%1 × %2 "
                                               "puntos). Elija una imagen más chica.")
                                    .arg(check.size.width())
                                    .arg(check.size.height())
                              : QStringLiteral("El archivo elegido no es de formato válido."),
                          MessageIcon::Error);
    }
}

// The path is kept even when its picture cannot be shown, so that a save does not drop a logo that
// is missing only for now.
void KennelWindow::setLogo(const QString& path) {
    logoPath_ = path;
    logo_.reset();
    logoProblem_.clear();
    if (path.isEmpty()) {
        logoFile->setText(QStringLiteral("Sin logo: el certificado lleva solo los textos del criadero."));
    } else {
        // The same checks as a logo chosen: one stored in the file may have
        // been changed since, or typed there by hand.
        LogoCheck check = checkLogo(locatePicture(dataFolder().path(), path), path);
        logo_ = std::move(check.picture);
        logoFile->setText(logo_ ? shownPath(path) : check.problem);
        // A missing file is named in the label alone: with logoProblem_ empty, load() opens no
        // message about it.
        logoProblem_ = check.reason == LogoCheck::Missing ? QString() : check.problem;
    }
    logoFile->setToolTip(plainTip(QDir::toNativeSeparators(path)));
    // Repeats the rule of setEditable(), because a logo can be chosen or removed after that has
    // run.
    removeLogoButton->setEnabled(!path.isEmpty() && !file_.isReadOnly());
    showLogo();
}

void KennelWindow::showLogo() {
    // The header's box for the logo, at the size the label allows, on white.
    const QSize area = logoPreview->contentsRect().size();
    // A painter cannot begin on a pixmap without size, hence one pixel at least.
    QPixmap shown(area.isEmpty() ? QSize(1, 1) : area);
    shown.fill(palette().color(QPalette::Window));
    QPainter painter(&shown);
    // The margin of heightForWidth() again. An area of 208 × 108 and a box of 100 × 50 give a
    // ratio of 2 both ways, so the box is drawn 200 × 100 from 4, 4. In an area under 8 pixels the
    // ratio is negative, and the 0.1 below keeps the box's size positive.
    const double scale = std::min((area.width() - 8) / kLogoBox.width(), (area.height() - 8) / kLogoBox.height());
    const QSizeF box = kLogoBox * std::max(scale, 0.1);
    const QRectF paper(QPointF((area.width() - box.width()) / 2, (area.height() - box.height()) / 2), box);
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1, Qt::DashLine));
    // One pixel less, because the pen draws to the right of and below the rectangle's edge and
    // would leave the white.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    if (logo_) {
        const QSize natural = logo_->naturalSize();
        // The smaller ratio keeps the whole picture inside with its proportions, and enlarges a
        // small one: 50 × 25 in a box of 200 × 200 becomes 200 × 100. At least one pixel is left
        // of a very long, thin picture.
        const double fit = std::min(box.width() / natural.width(), box.height() / natural.height());
        const QSize size(std::max(1, int(natural.width() * fit)), std::max(1, int(natural.height() * fit)));
        if (const std::optional<QImage> image = logo_->draw(size))
            painter.drawImage(QPointF(paper.left() + (box.width() - size.width()) / 2,
                                      paper.top() + (box.height() - size.height()) / 2),
                              *image);
    }
    // Ended first, since a pixmap should not be handed on while it is still being painted.
    painter.end();
    logoPreview->setPixmap(shown);
}

void KennelWindow::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    // The layout has given the preview its new size by now, and the pixmap has to be drawn again
    // for it.
    showLogo();
}

}  // namespace velmora
