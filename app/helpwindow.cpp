#include "app/helpwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStringDecoder>
#include <QTimer>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "app/help.h"
#include "dogs/picture.h"
#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"
#include "toolkit/toolkit.h"

namespace velmora {

namespace {

// Where an entry's heading is in the manual: its position in the text.
constexpr int kPositionRole = Qt::UserRole;
// The file a picture of the manual shows, when it is shown from a smooth copy.
constexpr int kOriginalPicture = QTextFormat::UserProperty + 1;

QToolButton* addButton(QWidget* parent, QBoxLayout* row, const char* name, const QString& caption,
                       const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(button);
    return button;
}

void addShortcut(QWidget* window, const QKeySequence& keys, const std::function<void()>& action,
                 Qt::ShortcutContext context = Qt::WindowShortcut) {
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, window, action);
}

// What stands where the manual shows a picture that is left out: one clear dot.
QImage leftOutPicture() {
    QImage nothing(1, 1, QImage::Format_ARGB32);
    nothing.fill(Qt::transparent);
    return nothing;
}

}  // namespace

// The manual's text: its pages read as the help window shows them, and only
// files of the manual's folder read at all (help.h), its pictures with the
// program's picture reader. Every request gets an answer, empty when
// refused, so that nothing else reads the file in its place.
class ManualText : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    void setManualFolder(const QString& folder) {
        folder_ = folder;
        pictures_.clear();
    }

    // The picture of the manual at this address (relative to the page
    // shown), read and checked once; null when it is none.
    const Picture* picture(const QUrl& address) {
        const QString path = manualFilePath(folder_, page_.resolved(address));
        if (path.isEmpty()) return nullptr;
        auto found = pictures_.find(path);
        if (found == pictures_.end()) {
            std::optional<Picture> picture;
            if (const std::optional<QByteArray> bytes = readPictureFile(path, kLargestManualPicture))
                picture = Picture::fromBytes(*bytes);
            // Drawn whole when the window is wide enough, so never one too large for that.
            if (picture && qint64(picture->naturalSize().width()) * picture->naturalSize().height() * 4 >
                               (qint64(256) << 20))
                picture.reset();
            found = pictures_.insert(path, std::move(picture));
        }
        return found->has_value() ? &**found : nullptr;
    }

    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::ImageResource) {
            const Picture* shown = picture(name);
            const std::optional<QImage> image = shown ? shown->draw() : std::nullopt;
            // A picture left out is answered with one that shows nothing:
            // given no picture at all, the text's own drawing of pictures
            // would read the file itself, from the current folder and
            // without any of these checks (waiting for ever on a FIFO).
            return image ? *image : leftOutPicture();
        }
        const QString path = manualFilePath(folder_, page_.resolved(name));
        const std::optional<QByteArray> bytes =
            path.isEmpty() ? std::nullopt : readPictureFile(path, kLargestManualPage);
        if (!bytes) return QString();
        if (type == QTextDocument::HtmlResource)
            return manualForHelpWindow(QStringDecoder::decoderForHtml(*bytes).decode(*bytes));
        return QString::fromUtf8(*bytes);  // a style sheet
    }

protected:
    // The page about to be shown is what its pictures are found from, while
    // it is being read (before source() names it).
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
        page_ = source().resolved(name).adjusted(QUrl::RemoveFragment);
        QTextBrowser::doSetSource(name, type);
        page_ = source().adjusted(QUrl::RemoveFragment);
    }

private:
    QString folder_;
    QUrl page_;
    QHash<QString, std::optional<Picture>> pictures_;
};

QString HelpWindow::caption() { return QStringLiteral("Ayuda de Velmora"); }

HelpWindow::HelpWindow(Toolkit& toolkit)
    // A dialog for the window system, which keeps it above the main window
    // that owns it; it can be resized and maximized.
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      toolkit_(toolkit) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(caption());
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    addShortcuts();
    smoothPictures_.setSingleShot(true);
    smoothPictures_.setInterval(150);
    connect(&smoothPictures_, &QTimer::timeout, this, [this] { fitPictures(true); });

    QRect frame(0, 0, 980, 720);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        frame.setSize(frame.size().boundedTo(area.size() * 0.92));
        frame.moveCenter(area.center());
    }
    setGeometry(frame);
}

void HelpWindow::buildControls() {
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(4, 2, 4, 2);
    atras = addButton(this, tools, "atras", QStringLiteral("&Atrás"), QStringLiteral("Volver a lo que leía (Alt+Izquierda)"));
    adelante = addButton(this, tools, "adelante", QStringLiteral("A&delante"), QStringLiteral("Alt+Derecha"));
    inicio = addButton(this, tools, "inicio", QStringLiteral("&Inicio"), QStringLiteral("El comienzo del manual"));
    tools->addSpacing(12);
    buscar = addButton(this, tools, "buscar", QStringLiteral("&Buscar..."), QStringLiteral("Buscar un texto (Ctrl+F)"));
    tools->addSpacing(12);
    agrandar = addButton(this, tools, "agrandar", QStringLiteral("Letra más &grande"), QStringLiteral("Ctrl++"));
    achicar = addButton(this, tools, "achicar", QStringLiteral("Letra más &chica"), QStringLiteral("Ctrl+-"));
    tools->addStretch();

    Contenido = new QTreeWidget(this);
    Contenido->setObjectName(QStringLiteral("Contenido"));
    // Its first entry is the manual's own "Contenido", its index.
    Contenido->setHeaderHidden(true);
    Contenido->setRootIsDecorated(true);
    Contenido->setFont(uiFont(Face::Arial, 10));

    text_ = new ManualText(this);
    Texto = text_;
    Texto->setObjectName(QStringLiteral("Texto"));
    // Links are followed here (in the manual) or handed to the system (web addresses).
    Texto->setOpenLinks(false);
    Texto->setOpenExternalLinks(false);
    normalPointSize_ = 11;
    Texto->setFont(uiFont(Face::Arial, normalPointSize_));
    Texto->document()->setDocumentMargin(14);
    Texto->viewport()->installEventFilter(this);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(Contenido);
    split->addWidget(Texto);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({250, 730});
    split->setChildrenCollapsible(false);

    barraBuscar = new QWidget(this);
    barraBuscar->setObjectName(QStringLiteral("barraBuscar"));
    auto* bar = new QHBoxLayout(barraBuscar);
    bar->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("Buscar:"), barraBuscar);
    bar->addWidget(label);
    Buscar = new QLineEdit(barraBuscar);
    Buscar->setObjectName(QStringLiteral("Buscar"));
    Buscar->setClearButtonEnabled(true);
    Buscar->installEventFilter(this);
    label->setBuddy(Buscar);
    bar->addWidget(Buscar, 1);
    siguiente = addButton(barraBuscar, bar, "siguiente", QStringLiteral("&Siguiente"), QStringLiteral("Intro o F3"));
    anterior = addButton(barraBuscar, bar, "anterior", QStringLiteral("A&nterior"), QStringLiteral("Mayús+F3"));
    resultado = new QLabel(barraBuscar);
    resultado->setObjectName(QStringLiteral("resultado"));
    // It quotes what was typed: words, never read as a page.
    resultado->setTextFormat(Qt::PlainText);
    bar->addWidget(resultado, 1);
    cerrarBusqueda = addButton(barraBuscar, bar, "cerrarBusqueda", QStringLiteral("Cerrar"), QStringLiteral("Esc"));
    barraBuscar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    layout->addWidget(barraBuscar);

    atras->setEnabled(false);
    adelante->setEnabled(false);
    connect(Texto, &QTextBrowser::backwardAvailable, atras, &QWidget::setEnabled);
    connect(Texto, &QTextBrowser::forwardAvailable, adelante, &QWidget::setEnabled);
    connect(atras, &QToolButton::clicked, Texto, &QTextBrowser::backward);
    connect(adelante, &QToolButton::clicked, Texto, &QTextBrowser::forward);
    connect(inicio, &QToolButton::clicked, this, [this] {
        if (manual_.isValid()) Texto->setSource(manual_);
    });
    connect(buscar, &QToolButton::clicked, this, &HelpWindow::openSearch);
    connect(agrandar, &QToolButton::clicked, this, [this] { zoom(1); });
    connect(achicar, &QToolButton::clicked, this, [this] { zoom(-1); });
    connect(Texto, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    // A page read (the manual, or another one it links to): its pictures
    // fitted and its sections listed. A link within the page reads nothing.
    connect(Texto, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        const QUrl page = source.adjusted(QUrl::RemoveFragment);
        if (page == page_) return;
        page_ = page;
        fitPictures(true);
        buildContents();
    });
    connect(Texto->verticalScrollBar(), &QScrollBar::valueChanged, this, &HelpWindow::followScroll);
    connect(Contenido, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* entry) {
        if (!followingScroll_) showSection(entry);
    });
    connect(Contenido, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* entry) { showSection(entry); });

    connect(Buscar, &QLineEdit::textEdited, this, [this] { search(false, true); });
    connect(Buscar, &QLineEdit::returnPressed, this, [this] { search(false, false); });
    connect(siguiente, &QToolButton::clicked, this, [this] { search(false, false); });
    connect(anterior, &QToolButton::clicked, this, [this] { search(true, false); });
    connect(cerrarBusqueda, &QToolButton::clicked, this, &HelpWindow::closeSearch);
}

void HelpWindow::addShortcuts() {
    // Also where the keyboard is in the table of contents or the search bar.
    addShortcut(this, QKeySequence::Back, [this] { Texto->backward(); });
    addShortcut(this, QKeySequence::Forward, [this] { Texto->forward(); });
    addShortcut(this, QKeySequence::Find, [this] { openSearch(); });
    addShortcut(this, QKeySequence::FindNext, [this] {
        openSearch();
        search(false, false);
    });
    addShortcut(this, QKeySequence::FindPrevious, [this] {
        openSearch();
        search(true, false);
    });
    // Ctrl++ also as Ctrl+= (the same key without Shift) and on the keypad.
    const Qt::KeyboardModifiers keypad = Qt::ControlModifier | Qt::KeypadModifier;
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                     QKeySequence(QKeyCombination(keypad, Qt::Key_Plus))})
        addShortcut(this, keys, [this] { zoom(1); });
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::ZoomOut), QKeySequence(QKeyCombination(keypad, Qt::Key_Minus))})
        addShortcut(this, keys, [this] { zoom(-1); });
    addShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoom(-zoom_); });
    addShortcut(this, QKeySequence(Qt::Key_F1), [this] { showAnchor(ownSection()); });
    addShortcut(barraBuscar, QKeySequence(Qt::Key_Escape), [this] { closeSearch(); },
                Qt::WidgetWithChildrenShortcut);
}

bool HelpWindow::openManual(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    file.close();
    manual_ = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    text_->setManualFolder(QFileInfo(path).absolutePath());
    page_.clear();
    Texto->setSource(manual_, QTextDocument::HtmlResource);
    Texto->clearHistory();
    return true;
}

void HelpWindow::showAnchor(const QString& id) {
    if (!manual_.isValid()) return;
    QUrl target = manual_;
    target.setFragment(id);
    Texto->setSource(target);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (barraBuscar->isVisible()) closeSearch();
        else close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::followLink(const QUrl& link) {
    const QUrl target = Texto->source().resolved(link);
    switch (manualLinkKind(QFileInfo(manual_.toLocalFile()).absolutePath(), target)) {
        case ManualLink::Page:  // the manual itself, or another page of its folder: here
            Texto->setSource(target);
            return;
        case ManualLink::Address:  // a web or e-mail address: the system's browser or mail program
            if (!toolkit_.openAddress(target))
                toolkit_.message(this, addressFailureMessage(target.toString()), MessageIcon::Error);
            return;
        case ManualLink::Refused:
            toolkit_.message(this, refusedLinkMessage(target), MessageIcon::Information);
            return;
    }
}

void HelpWindow::buildContents() {
    Contenido->clear();
    QTreeWidgetItem* section = nullptr;
    const QTextDocument* document = Texto->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        const QString title = block.text().simplified();
        if ((level != 2 && level != 3) || title.isEmpty()) continue;
        QTreeWidgetItem* entry = level == 2 || !section ? new QTreeWidgetItem(Contenido) : new QTreeWidgetItem(section);
        if (level == 2) section = entry;
        entry->setText(0, title);
        entry->setToolTip(0, plainTip(title));
        entry->setData(0, kPositionRole, block.position());
    }
    Contenido->expandAll();
}

void HelpWindow::showSection(QTreeWidgetItem* entry) {
    if (!entry) return;
    const QTextBlock block = Texto->document()->findBlock(entry->data(0, kPositionRole).toInt());
    if (!block.isValid()) return;
    const QRectF at = Texto->document()->documentLayout()->blockBoundingRect(block);
    Texto->verticalScrollBar()->setValue(int(at.top()));
}

QTreeWidgetItem* HelpWindow::sectionShown() const {
    // The last heading at or above the top of the text.
    const int top = Texto->verticalScrollBar()->value() + 2;
    const QTextDocument* document = Texto->document();
    QTreeWidgetItem* shown = nullptr;
    for (QTreeWidgetItemIterator it(Contenido); *it; ++it) {
        const QTextBlock block = document->findBlock((*it)->data(0, kPositionRole).toInt());
        if (document->documentLayout()->blockBoundingRect(block).top() > top) break;
        shown = *it;
    }
    return shown;
}

void HelpWindow::followScroll() {
    // Above the first section (the manual's opening lines) no entry is marked.
    QTreeWidgetItem* shown = sectionShown();
    if (shown == Contenido->currentItem()) return;
    followingScroll_ = true;
    Contenido->setCurrentItem(shown);
    followingScroll_ = false;
}

void HelpWindow::fitPictures(bool smooth) {
    // The manual's screenshots are as large as the screen they were taken on:
    // each is shown at its own size or, in a narrower window, as wide as the
    // text. While the window is being resized they are scaled as they are
    // drawn; a moment later (smooth) each is drawn again from its file, scaled
    // smoothly, so that its small print stays readable.
    QTextDocument* document = Texto->document();
    const qreal room = std::max<qreal>(80, Texto->viewport()->width() - 2 * document->documentMargin() - 24);
    bool redrawn = false;
    bool resized = false;
    // What is read stays where it is while the pictures above it change size
    // (a section just opened with F1 keeps its heading at the top).
    QScrollBar* scroll = Texto->verticalScrollBar();
    const QTextBlock top = document->findBlock(Texto->cursorForPosition(QPoint(0, 0)).position());
    const auto topOf = [&](const QTextBlock& block) {
        return int(document->documentLayout()->blockBoundingRect(block).top());
    };
    const int intoTop = top.isValid() ? scroll->value() - topOf(top) : 0;
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            if (!picture.isValid()) continue;
            QString original = picture.stringProperty(kOriginalPicture);
            if (original.isEmpty()) original = picture.name();
            const Picture* file = text_->picture(QUrl(original));
            const QSize natural = file ? file->naturalSize() : QSize();
            if (natural.isEmpty()) continue;
            const int w = std::min(natural.width(), int(room));
            const int h = std::max(1, int(std::lround(qreal(natural.height()) * w / natural.width())));
            QString shown = w == natural.width() ? original : picture.name();
            if (smooth && w < natural.width()) {
                // One smooth copy per picture, replaced at each new width.
                shown = original + QStringLiteral("#ajustada");
                const std::optional<QImage> scaled = file->draw(QSize(w, h));
                if (scaled) {
                    document->addResource(QTextDocument::ImageResource, QUrl(shown), *scaled);
                    redrawn = true;
                } else {
                    shown = original;
                }
            }
            if (picture.name() == shown && qRound(picture.width()) == w && qRound(picture.height()) == h) continue;
            picture.setName(shown);
            picture.setProperty(kOriginalPicture, original);
            picture.setWidth(w);
            picture.setHeight(h);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(picture);
            resized = true;
        }
    }
    if (resized && top.isValid() && scroll->value() > 0) scroll->setValue(topOf(top) + intoTop);
    if (redrawn) Texto->viewport()->update();
}

void HelpWindow::openSearch() {
    barraBuscar->show();
    Buscar->setFocus(Qt::ShortcutFocusReason);
    Buscar->selectAll();
}

void HelpWindow::closeSearch() {
    barraBuscar->hide();
    resultado->clear();
    // The text keeps what was found selected, ready to be read or copied.
    Texto->setFocus(Qt::OtherFocusReason);
}

bool HelpWindow::find(const QString& text, bool backward) {
    Buscar->setText(text);
    search(backward, false);
    return Texto->textCursor().hasSelection();
}

void HelpWindow::search(bool backward, bool fromSelectionStart) {
    const QString typed = Buscar->text();
    const QRegularExpression pattern = searchPattern(typed);
    resultado->clear();
    if (!pattern.isValid()) return;
    QTextDocument* document = Texto->document();
    const QTextCursor current = Texto->textCursor();
    // Typing more letters keeps the place found and widens it; going on starts
    // past it (or before it, going back).
    const int from = backward ? current.selectionStart()
                     : fromSelectionStart ? current.selectionStart()
                                          : current.selectionEnd();
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor found = document->find(pattern, from, flags);
    if (found.isNull()) {
        // Round the end of the manual, to its other end.
        found = document->find(pattern, backward ? document->characterCount() - 1 : 0, flags);
        if (!found.isNull()) resultado->setText(backward ? QStringLiteral("Se siguió desde el final del manual.")
                                                         : QStringLiteral("Se siguió desde el comienzo del manual."));
    }
    if (found.isNull()) {
        resultado->setText(QStringLiteral("No se encontró «%1».").arg(typed.simplified()));
        QTextCursor none = current;
        none.clearSelection();
        Texto->setTextCursor(none);
        return;
    }
    Texto->setTextCursor(found);
    Texto->ensureCursorVisible();
}

void HelpWindow::zoom(int steps) {
    const int wanted = std::clamp(zoom_ + steps, kSmallest, kLargest);
    if (wanted == zoom_) return;
    zoom_ = wanted;
    QFont font = Texto->font();
    font.setPointSizeF(normalPointSize_ + zoom_);
    Texto->setFont(font);
    agrandar->setEnabled(zoom_ < kLargest);
    achicar->setEnabled(zoom_ > kSmallest);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Texto->viewport()) {
        if (event->type() == QEvent::Resize) {
            fitPictures(false);
            smoothPictures_.start();
        }
        // Ctrl with the wheel: one step per notch, within the same limits as the keys.
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                // A fine wheel (a touchpad) turns in small parts of a notch.
                wheelTurn_ += wheel->angleDelta().y();
                const int notches = wheelTurn_ / 120;
                wheelTurn_ -= notches * 120;
                if (notches != 0) zoom(notches);
                return true;
            }
        }
    }
    if (watched == Buscar && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ShiftModifier)) {
            search(true, false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmora
