// The agenda printed on one page: a title, the weeks it covers, what is
// overdue, then each week with its days. The lines take the largest size
// from 10 points down to 6 at which they all fit; past that, the last line
// says how many more there are.
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "breeding/fulldates.h"
#include "breedingui/agendawindow.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

// The size is set in the printer's own pixels, which replaces the 9 given to uiFont: 10 points at
// 600 dots per inch make 10 * 600 / 72 = 83.3, so 83 pixels. The floor of 1 is there because Qt
// refuses a pixel size of 0.
QFont printFont(const QPrinter& printer, double points, bool bold = false) {
    QFont font = uiFont(Face::Arial, 9, bold);
    font.setPixelSize(std::max(1, int(std::lround(points * printer.resolution() / 72.0))));
    return font;
}

// One row of the page, before any size is chosen. Headings leave day and detail empty; overdue
// turns either kind dark red.
struct Line {
    enum Kind { Heading, Item } kind = Item;
    QString day;
    QString title;
    QString detail;
    bool overdue = false;
};

// Flattens the agenda into rows in reading order, so that drawAgendaPage can measure and cut one
// plain list. The result is empty only when there is neither an overdue item nor a week ahead.
QList<Line> linesOf(const Agenda& agenda) {
    QList<Line> lines;
    const auto item = [&lines, &agenda](const AgendaItem& i, bool overdue) {
        QString day = overdue ? fullDateText(i.date) : shortDayText(i.date);
        // The end day is added only when it is later than the start, so a one-day item shows a
        // single date; one that runs from 25 to 30 January gets " al 30/01".
        if (i.until.isValid() && i.until > i.date) day += QStringLiteral(" al ") + i.until.toString(QStringLiteral("dd/MM"));
        QString title = i.title;
        if (overdue) title += u' ' + overdueSince(i, agenda.today);
        lines.append(Line{Line::Item, day, title, i.detail, overdue});
    };
    if (!agenda.overdue.isEmpty()) {
        lines.append(Line{Line::Heading, {}, QStringLiteral("Atrasado"), {}, true});
        for (const AgendaItem& i : agenda.overdue) item(i, true);
    }
    for (const AgendaWeek& week : agenda.ahead) {
        lines.append(Line{Line::Heading, {}, week.heading, {}, false});
        for (const AgendaItem& i : week.items) item(i, false);
    }
    return lines;
}

}  // namespace

// Returns false when the painter cannot start on the printer or cannot finish. Each block is drawn
// at top, which then moves down past it, so the order of the steps is the order on paper.
bool drawAgendaPage(QPrinter& printer, const Agenda& agenda, const QString& kennelName) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dots = printer.resolution() / 72.0;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is the corner of the printable area, not of the paper, so the rectangle
    // is moved to 0,0 before another 18 points (a quarter of an inch) are taken off each side.
    const QRectF page = QRectF(paint).translated(-paint.topLeft()).adjusted(18 * dots, 18 * dots, -18 * dots, -18 * dots);

    // "Criadero Los Álamos" already says it: "Agenda del Criadero Los Álamos".
    const QString kennel = kennelName.trimmed();
    const QString heading = kennel.isEmpty() ? QStringLiteral("Agenda del criadero")
                            : kennel.startsWith(QStringLiteral("criadero "), Qt::CaseInsensitive)
                                ? QStringLiteral("Agenda del %1").arg(kennel)
                                : QStringLiteral("Agenda del criadero %1").arg(kennel);
    // A long title gets smaller, down to 10 points, before it is shortened; its line keeps its height.
    const double titleHeight = QFontMetricsF(printFont(printer, 15, true)).height();
    QFont title = printFont(printer, 15, true);
    for (double points = 14; points >= 10 && QFontMetricsF(title).horizontalAdvance(heading) > page.width(); points -= 1)
        title = printFont(printer, points, true);
    const QFont subtitle = printFont(printer, 9);
    painter.setPen(Qt::black);
    painter.setFont(title);
    painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(title).elidedText(heading, Qt::ElideRight, page.width()));
    double top = page.top() + titleHeight;
    painter.setFont(subtitle);
    const double subtitleHeight = QFontMetricsF(subtitle).height();
    const QString span = QStringLiteral("Del lunes %1 al domingo %2 (%3 semanas) · impresa el %4")
                             .arg(fullDateText(mondayOf(agenda.today)), fullDateText(agenda.lastDay))
                             .arg(agenda.weeks)
                             .arg(longDateText(agenda.today));
    painter.drawText(QRectF(page.left(), top, page.width(), subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(subtitle).elidedText(span, Qt::ElideRight, page.width()));
    top += subtitleHeight * 1.2;
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), std::max(1.0, 0.5 * dots)));
    painter.drawLine(QPointF(page.left(), top), QPointF(page.right(), top));
    top += subtitleHeight * 0.6;

    const QList<Line> lines = linesOf(agenda);
    const double room = page.bottom() - top;
    if (lines.isEmpty()) {
        painter.setPen(Qt::black);
        painter.setFont(printFont(printer, 10));
        painter.drawText(QRectF(page.left(), top, page.width(), room), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("Nada previsto en estas semanas."));
        return painter.end();
    }
    // A heading takes a line and a half (its space above), an item one line.
    const auto heightAt = [&](double points) {
        const double line = QFontMetricsF(printFont(printer, points)).height() * 1.15;
        double h = 0;
        for (const Line& l : lines) h += l.kind == Line::Heading ? line * 1.5 : line;
        return h;
    };
    // Tries 10, 9.5, 9 and so on, and keeps the first size at which every row fits. The search
    // stops at 6 even if they still do not fit; the drawing loop then does the cutting.
    double points = 10;
    while (points > 6 && heightAt(points) > room) points -= 0.5;
    const QFont text = printFont(printer, points);
    const QFont bold = printFont(printer, points, true);
    const QFont detail = printFont(printer, points * 0.9);
    const double lineHeight = QFontMetricsF(text).height() * 1.15;
    // The day column takes the widest day text at the chosen size plus 8 points, so that the
    // titles line up. Headings have no day and add nothing.
    double dayWidth = 0;
    for (const Line& l : lines) dayWidth = std::max(dayWidth, QFontMetricsF(text).horizontalAdvance(l.day));
    dayWidth += 8 * dots;
    const QColor overdueColour(0xa0, 0, 0);
    qsizetype shown = 0;
    for (const Line& l : lines) {
        const double needed = l.kind == Line::Heading ? lineHeight * 1.5 : lineHeight;
        // Room for this line and, when more follow, the line that says so.
        const bool last = shown + 1 == lines.size();
        if (top + needed + (last ? 0 : lineHeight) > page.bottom() + 0.01) break;
        if (l.kind == Line::Heading) {
            top += lineHeight * 0.5;
            painter.setFont(bold);
            painter.setPen(l.overdue ? overdueColour : QColor(Qt::black));
            painter.drawText(QRectF(page.left(), top, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(bold).elidedText(l.title, Qt::ElideRight, page.width()));
        } else {
            painter.setFont(text);
            painter.setPen(l.overdue ? overdueColour : QColor(Qt::black));
            painter.drawText(QRectF(page.left() + 6 * dots, top, dayWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             l.day);
            const double left = page.left() + 6 * dots + dayWidth;
            const double width = page.right() - left;
            const QString titleText = QFontMetricsF(text).elidedText(l.title, Qt::ElideRight, width);
            painter.drawText(QRectF(left, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, titleText);
            const double used = QFontMetricsF(text).horizontalAdvance(titleText) + 10 * dots;
            // The detail is secondary: it is printed only when the title and its 10 point gap take
            // less than 80% of the width. Of 400, a used of 319 leaves 81 for the detail, while
            // 320 leaves it out.
            if (!l.detail.isEmpty() && used < width * 0.8) {
                painter.setFont(detail);
                painter.setPen(QColor(0x55, 0x55, 0x55));
                painter.drawText(QRectF(left + used, top, width - used, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                 QFontMetricsF(detail).elidedText(l.detail, Qt::ElideRight, width - used));
            }
        }
        top += lineHeight;
        ++shown;
    }
    if (shown < lines.size()) {
        qsizetype more = 0;
        // Headings are skipped, so the number is of dates the reader does not see, not of rows.
        for (qsizetype i = shown; i < lines.size(); ++i) more += lines[i].kind == Line::Item ? 1 : 0;
        painter.setFont(bold);
        painter.setPen(Qt::black);
        // There is room for this line because the test that let the row above in kept one line
        // free below it.
        painter.drawText(QRectF(page.left(), top, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("… y %1 más: véalas en la agenda de Velmora, o imprima menos semanas.").arg(more));
    }
    return painter.end();
}

}  // namespace velmora
