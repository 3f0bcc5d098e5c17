/*
 * Lays out and prints a one-page sheet for a single puppy. A cursor moves down the page: each text
 * drawn pushes it on by one line height, and the two-column blocks put it back to the top of the
 * block before drawing the second column. The order of drawing is therefore the layout, and the
 * heights for the chart and the lists are worked out from where the cursor stands by then. The
 * printing entry point turns the printer's resolution into units per point and hands over a page
 * rectangle; the painting itself needs only a painter, so it works on any device.
 */
#include "breedingui/puppysheet.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "breeding/fulldates.h"
#include "breeding/puppiesagenda.h"
#include "breedingui/growthchart.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

// Text drawn down the page, each line shortened to the width it has.
class Flow {
public:
    // Keeps a reference to the painter, which must outlive this object. The cursor starts at the
    // page's top edge.
    Flow(QPainter& painter, const QRectF& page, double dots) : p_(painter), page_(page), dots_(dots), y_(page.top()) {}

    // The size is set in pixels from `dots_`, so it follows the scale given and not the device's
    // own resolution: 16 points at 300 dpi (4.17 units a point) is 67 pixels. At least 1, as Qt
    // refuses a pixel size of zero.
    QFont font(double points, bool bold = false) const {
        QFont f = uiFont(Face::Arial, points, bold);
        f.setPixelSize(std::max(1, int(std::lround(points * dots_))));
        return f;
    }
    double lineHeight(double points) const { return QFontMetricsF(font(points)).height(); }
    double y() const { return y_; }
    double bottom() const { return page_.bottom(); }
    void skip(double points) { y_ += points * dots_; }
    void moveTo(double y) { y_ = y; }

    // Draws one line at the cursor and moves below it. A negative `left` stands for the page's
    // left edge and a negative `width` for all the room up to the right edge, so a real position
    // passed here must not be negative.
    void text(const QString& t, double points, bool bold = false, const QColor& colour = Qt::black,
              double left = -1, double width = -1) {
        const QFont f = font(points, bold);
        const double x = left < 0 ? page_.left() : left;
        const double w = width < 0 ? page_.right() - x : width;
        p_.setFont(f);
        p_.setPen(colour);
        const double h = QFontMetricsF(f).height();
        p_.drawText(QRectF(x, y_, w, h), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(f).elidedText(t, Qt::ElideRight, w));
        y_ += h;
    }
    // At least one unit thick, so that the line still shows at low resolutions.
    void rule() {
        p_.setPen(QPen(QColor(0x90, 0x90, 0x90), std::max(1.0, 0.6 * dots_)));
        p_.drawLine(QPointF(page_.left(), y_), QPointF(page_.right(), y_));
        y_ += 4 * dots_;
    }
    QPainter& painter() { return p_; }

private:
    QPainter& p_;
    QRectF page_;
    double dots_;
    double y_;
};

// Groups the thousands the Spanish way whatever the system's locale: 12500 gives "12.500 g".
QString gramsText(int grams) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    return spanish.toString(grams) + QStringLiteral(" g");
}

// Label and value in two columns, from `left`, `width` wide.
void fields(Flow& flow, const QList<std::pair<QString, QString>>& rows, double left, double width, double dots) {
    const double labelWidth = 92 * dots;
    const double top = flow.y();
    double y = top;
    // Label and value share a line, so the cursor goes back to `y` between them; the value, drawn
    // last in the larger size, decides where the next row starts.
    for (const auto& [label, value] : rows) {
        flow.moveTo(y);
        flow.text(label, 9, false, QColor(0x55, 0x55, 0x55), left, labelWidth);
        flow.moveTo(y);
        flow.text(value.isEmpty() ? QStringLiteral("—") : value, 9.5, false, Qt::black, left + labelWidth,
                  width - labelWidth);
        y = flow.y() + 1.5 * dots;
    }
    flow.moveTo(y);
}

}  // namespace

void paintPuppySheet(QPainter& painter, const QRectF& page, double dots, const PuppySheet& sheet) {
    Flow flow(painter, page, dots);
    const PuppyRecord& r = sheet.puppy.record;

    // The kennel's header: its logo on the left, its name and contact beside it.
    const KennelRecord& k = sheet.kennel;
    double textLeft = page.left();
    const double headerTop = flow.y();
    double logoBottom = headerTop;
    if (!sheet.logo.isNull()) {
        const QSizeF box(90 * dots, 60 * dots);
        // Keeps the logo's proportions inside 90 by 60 points, enlarging a small one too: 200 x
        // 100 pixels become 90 x 45 points.
        QSizeF size = QSizeF(sheet.logo.size()).scaled(box, Qt::KeepAspectRatio);
        const QRectF at(page.left(), headerTop, size.width(), size.height());
        painter.drawImage(at, sheet.logo);
        textLeft = at.right() + 10 * dots;
        logoBottom = at.bottom();
    }
    const double textWidth = page.right() - textLeft;
    // Without the kennel's data there is no header: the puppy's title opens the page.
    const bool header = !k.isEmpty() || !sheet.logo.isNull();
    if (!k.isEmpty()) {
        flow.text(k.kennelName.isEmpty() ? k.breederName : k.kennelName, 16, true, Qt::black, textLeft, textWidth);
        // Only when both names exist: with no kennel name the breeder's is already the title.
        if (!k.kennelName.isEmpty() && !k.breederName.isEmpty())
            flow.text(QStringLiteral("Criador: %1").arg(k.breederName), 9.5, false, Qt::black, textLeft, textWidth);
        QStringList place;
        // The address may hold several lines, but it is drawn on one: line breaks become commas,
        // and empty pieces are dropped so that no two commas meet.
        for (const QString& part : QString(k.address).replace(QStringLiteral("\r\n"), QStringLiteral(", ")).split(
                 QStringLiteral(", "), Qt::SkipEmptyParts))
            place << part.trimmed();
        if (!k.town.isEmpty()) place << k.town;
        if (!place.isEmpty()) flow.text(place.join(QStringLiteral(", ")), 9, false, Qt::black, textLeft, textWidth);
        QStringList reach;
        for (const QString& part : {k.phone, k.email, k.website})
            if (!part.trimmed().isEmpty()) reach << part.trimmed();
        if (!reach.isEmpty()) flow.text(reach.join(QStringLiteral(" · ")), 9, false, Qt::black, textLeft, textWidth);
    }
    if (header) {
        // Whichever reaches lower, the logo or the text beside it, decides where the rule goes.
        flow.moveTo(std::max(flow.y(), logoBottom) + 4 * dots);
        flow.rule();
    }

    // The puppy.
    flow.text(QStringLiteral("Ficha del cachorro: %1").arg(puppyLabel(r)), 15, true);
    flow.text(QStringLiteral("Camada %1 · %2 el %3")
                  .arg(shownLitter(sheet.litter), r.sex == PuppySex::Female ? QStringLiteral("nacida") : QStringLiteral("nacido"),
                       sheet.birth.isValid() ? longDateText(sheet.birth) : QStringLiteral("(fecha desconocida)")),
              9.5, false, QColor(0x33, 0x33, 0x33));
    flow.skip(6);
    const double column = (page.width() - 16 * dots) / 2;
    const double top = flow.y();
    const Collar* collar = collarOf(r.collar);
    // With an owner, the status depends on the day of printing as well as on the recorded one.
    const PuppyStatus status = sheet.puppy.owner ? statusWithOwner(r.status, sheet.puppy.owner, sheet.printed) : r.status;
    flow.text(QStringLiteral("Datos"), 10.5, true, Qt::black, page.left(), column);
    fields(flow,
           {{QStringLiteral("Nombre"), r.name},
            {QStringLiteral("Collar"), collar ? QString::fromUtf8(collar->name) : QString()},
            {QStringLiteral("Sexo"), sexName(r.sex)},
            {QStringLiteral("Color y marcas"), r.colour},
            {QStringLiteral("Microchip"), r.microchip},
            {QStringLiteral("Peso al nacer"), r.birthGrams > 0 ? gramsText(r.birthGrams) : QString()},
            {QStringLiteral("Estado"), statusName(status)}},
           page.left(), column, dots);
    const double leftBottom = flow.y();
    // Back to the height where the left column began; its bottom is kept in `leftBottom`, so that
    // what follows starts below the longer of the two.
    flow.moveTo(top);
    const double right = page.left() + column + 16 * dots;
    flow.text(QStringLiteral("Padres"), 10.5, true, Qt::black, right, column);
    fields(flow, {{QStringLiteral("Padre"), sheet.sire}, {QStringLiteral("Madre"), sheet.dam}}, right, column, dots);
    flow.skip(4);
    flow.text(QStringLiteral("Propietario"), 10.5, true, Qt::black, right, column);
    const OwnerRecord owner = sheet.puppy.owner.value_or(OwnerRecord{});
    fields(flow,
           {{QStringLiteral("Nombre"), owner.name},
            {QStringLiteral("Teléfono"), owner.phone},
            {QStringLiteral("Correo"), owner.email},
            {QStringLiteral("Entrega"), fullDateText(owner.delivered)}},
           right, column, dots);
    flow.moveTo(std::max(leftBottom, flow.y()) + 6 * dots);

    // Its weights: the small chart, then the last weighing.
    flow.text(QStringLiteral("Pesos"), 10.5, true);
    const QList<WeighingRecord>& weighings = sheet.puppy.weighings;
    const double footer = flow.lineHeight(8) + 4 * dots;
    // The room both lists would like: headings, up to 6 treatments and 4 coming steps, one spare
    // line each and 18 points for the gaps.
    const double treatmentsNeed = flow.lineHeight(10.5) + flow.lineHeight(9) * (std::min<qsizetype>(sheet.puppy.treatments.size(), 6) + 1) +
                                  flow.lineHeight(10.5) + flow.lineHeight(9) * (std::min<qsizetype>(sheet.due.size(), 4) + 1) +
                                  18 * dots;
    // The chart needs about 190 points to write its grams and days whole (a
    // shorter one shortens them to dots): the treatments' lists give way to it,
    // down to their headings and one line each, which always keep their room.
    const double room = flow.bottom() - footer - flow.y() - flow.lineHeight(9);
    const double leastAfter = 2 * (flow.lineHeight(10.5) + flow.lineHeight(9)) + 18 * dots;
    // In points, with 64 for `leastAfter`: room 400 and lists needing 180 give a chart of 220;
    // room 300 and lists needing 200 would leave 100, so it is raised to 190; room 200 gives 136.
    // The lower limit never passes 190, so it stays under the upper one of 250, as std::clamp
    // requires.
    const double chartHeight = std::clamp(room - treatmentsNeed,
                                          std::max(60 * dots, std::min(190 * dots, room - leastAfter)), 250 * dots);
    // A birth weight alone is enough for the chart; the line about the last weighing also needs a
    // weighing.
    if (weighings.isEmpty() && r.birthGrams <= 0) {
        flow.text(QStringLiteral("Sin pesadas registradas."), 9);
    } else {
        const QRectF chartArea(page.left(), flow.y(), page.width(), chartHeight);
        // The area goes in twice, in painter units and in points.
        paintGrowthChart(painter, chartArea, sheet.growth, GrowthChartStyle{r.id, 8, true, {}},
                         QSizeF(chartArea.width() / dots, chartArea.height() / dots));
        flow.moveTo(chartArea.bottom() + 2 * dots);
        if (!weighings.isEmpty()) {
            // Takes the list's final entry as the latest, so the weighings must come in date
            // order.
            const WeighingRecord& last = weighings.last();
            flow.text(QStringLiteral("Último peso: %1 el %2 a las %3 (día %4 de vida); %5 pesadas en total.")
                          .arg(gramsText(last.grams), fullDateText(last.date), timeText(last.time))
                          .arg(sheet.birth.isValid() ? sheet.birth.daysTo(last.date) : 0)
                          .arg(weighings.size()),
                      9);
        }
    }
    flow.skip(6);

    // Its treatments, and the next ones due.
    const auto list = [&](const QString& heading, const QStringList& lines, const QString& none, double reserve) {
        flow.text(heading, 10.5, true);
        if (lines.isEmpty()) {
            flow.text(none, 9);
            return;
        }
        const double line = flow.lineHeight(9);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // True when fewer than two lines fit. If more entries follow, this line goes to the
            // count, which includes the entry not drawn: stopping at `i` = 4 of 10 shows four and
            // "… y 6 más." The final entry is drawn instead, as it takes no more room than the
            // count would.
            const bool lastRoom = flow.y() + 2 * line > flow.bottom() - footer - reserve;
            if (lastRoom && i + 1 < lines.size()) {
                flow.text(QStringLiteral("… y %1 más.").arg(lines.size() - i), 9, true);
                return;
            }
            flow.text(lines[i], 9);
        }
    };
    QStringList given;
    for (const TreatmentRecord& t : sheet.puppy.treatments) {
        QStringList parts{fullDateText(t.date), treatmentName(t.kind)};
        if (!t.product.isEmpty()) parts << t.product;
        if (!t.batch.isEmpty()) parts << QStringLiteral("lote %1").arg(t.batch);
        if (!t.veterinarian.isEmpty()) parts << t.veterinarian;
        // The notes go last, so they are the first to be cut when the line is too long.
        if (!t.notes.isEmpty()) parts << QString(t.notes).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        given << parts.join(QStringLiteral(" · "));
    }
    // Gathered before either list is drawn, because the first one's reserve depends on how many
    // there are.
    QStringList next;
    for (const ScheduledStep& s : sheet.due)
        if (s.kind != ScheduledStep::GoingHome) next << QStringLiteral("%1 · %2").arg(fullDateText(s.date), s.title());
    // Reserves the next heading, one to three of its lines and the gap between the lists; an empty
    // list counts as one line for its message.
    list(QStringLiteral("Tratamientos"), given, QStringLiteral("Ninguno registrado."),
         flow.lineHeight(10.5) + flow.lineHeight(9) * std::min<qsizetype>(std::max<qsizetype>(next.size(), 1), 3) +
             6 * dots);
    flow.skip(6);
    list(QStringLiteral("Próximos tratamientos"), next,
         QStringLiteral("Ninguno pendiente en el calendario del criadero: siga las indicaciones de su veterinario."), 0);

    // The foot of the page.
    flow.moveTo(page.bottom() - flow.lineHeight(8));
    flow.text(QStringLiteral("Impresa el %1 con Velmora").arg(longDateText(sheet.printed)), 8, false,
              QColor(0x66, 0x66, 0x66));
}

bool drawPuppySheet(QPrinter& printer, const PuppySheet& sheet) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dots = printer.resolution() / 72.0;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is the corner of the printable area, so the rectangle is moved to 0,0
    // before taking a margin of 24 points, 200 units at 600 dpi.
    const QRectF page =
        QRectF(paint).translated(-paint.topLeft()).adjusted(24 * dots, 24 * dots, -24 * dots, -24 * dots);
    paintPuppySheet(painter, page, dots, sheet);
    // Ended here and not left to the destructor, so that its result reaches the caller.
    return painter.end();
}

}  // namespace velmora
