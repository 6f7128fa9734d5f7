/*
 * Shows the lyrics as a scrolling, draggable painted item that follows the playing position.
 * Setters mark texts, geometry or scrolling as stale, and ensureLayout brings them up to date
 * before the next frame. A new position picks the current line and animates the offset to it,
 * unless a drag, a fling or the resume delay holds the view. User input ends in that delay, whose
 * interval ticks first centre the line under the middle and then return to the sung line. Frame
 * ticks from the clock move the animation and the fling.
 */
#include "lyrics/LyricsReader.h"

#include "lyrics/LyricsClock.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStyleHints>

#include <cmath>

namespace {
// Fling: velocity decays as e^(-k t) and the fling ends below minVelocity.
constexpr qreal flingDecay = 3.0;
// Speeds are in pixels per second. A release at or below this one starts no movement.
constexpr qreal minFlingVelocity = 20.0;
constexpr qreal maxFlingVelocity = 8000.0;
// Only the last moments of a drag tell its speed at release.
constexpr qint64 velocityWindowMs = 100;
constexpr qint64 velocityStaleMs = 50;

// Solves v * e^(-3t) = 20 for t, in seconds: 2000 px/s takes ln(100) / 3, about 1.54 s. 0 means
// there is no fling.
qreal flingDuration(qreal v)
{
    return std::abs(v) > minFlingVelocity ? std::log(std::abs(v) / minFlingVelocity) / flingDecay : 0;
}

// The integral of the decaying speed. The distance approaches v / 3 without reaching it, so 3000
// px/s travels just under 1000 px.
qreal flingPosition(qreal from, qreal v, qreal seconds)
{
    return from + v / flingDecay * (1 - std::exp(-flingDecay * seconds));
}

qreal easeInOut(qreal t)
{
    static const QEasingCurve curve(QEasingCurve::InOutCubic);
    return curve.valueForProgress(t);
}
} // namespace

LyricsReader::LyricsReader(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFillColor(Qt::transparent);
    setOpaquePainting(false);
    setClip(true);
    m_ownClock = new SystemLyricsClock(this);
    // Null selects the view's own clock, which therefore has to exist before this call.
    setClock(nullptr);
}

LyricsReader::~LyricsReader()
{
    delete m_marker;
}

void LyricsReader::setModel(const LyricsReaderModel &model)
{
    if (model.sameAs(m_model))
        return;
    m_model = model;
    // The layouts still describe the old lines until the next ensureLayout; the pending scroll
    // then brings the new current line to the middle.
    invalidate(true, true);
    const int before = m_currentLine;
    // No hint is passed, since the old index says nothing about the new lines.
    setCurrentLineIndex(hasLines() ? m_model.getCurrentLine(m_position) : 0);
    // An unchanged index makes setCurrentLineIndex return early, yet the text at that index may
    // differ.
    if (m_currentLine == before)
        announceLine(false);
    if (m_underMiddle != 0 && m_underMiddle >= m_model.count()) {
        m_underMiddle = 0;
        Q_EMIT lineUnderMiddleChanged(0);
    }
    Q_EMIT modelChanged();
}

void LyricsReader::setLyricUi(const UINetease &style)
{
    if (style == m_style)
        return;
    // These are the values rebuildLayouts reads, highlightfont() being the size of a current
    // secondary line. A size added there must be compared here too, or the old layouts stay.
    const bool texts = style.defaultSize() != m_style.defaultSize()
                       || style.otherMainSize() != m_style.otherMainSize()
                       || style.highlightfont() != m_style.highlightfont()
                       || style.defaultExtSize() != m_style.defaultExtSize()
                       || style.lyricAlign() != m_style.lyricAlign();
    m_style = style;
    // Colours alone keep the layouts; gaps only move the lines.
    invalidate(texts, true);
    m_geometryDirty = true;
    Q_EMIT lyricUiChanged();
}

void LyricsReader::setPosition(qint64 position)
{
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
    followPosition();
}

// Sides are 0 left, 1 top, 2 right and 3 bottom; side must lie in that range. A changed width is
// noticed in ensureLayout, which then wraps the texts again.
void LyricsReader::setPadding(int side, qreal v)
{
    if (m_padding[side] == v)
        return;
    m_padding[side] = v;
    m_geometryDirty = true;
    polish();
    update();
    Q_EMIT paddingChanged();
}

void LyricsReader::setMarkerDelegate(QQmlComponent *component)
{
    if (component == m_markerDelegate)
        return;
    // The old marker goes with its delegate; syncMarker makes a new one at once if a selection is
    // on.
    delete m_marker;
    m_markerDelegate = component;
    syncMarker();
    Q_EMIT markerDelegateChanged();
}

void LyricsReader::setClock(LyricsClock *clock)
{
    LyricsClock *next = clock ? clock : m_ownClock;
    if (next == m_clock)
        return;
    // The old clock is told to stop before it is let go, or it would keep ticking for nobody.
    // After a clock was destroyed m_clock is null and this block is skipped.
    if (m_clock) {
        m_clock->setFrameTicking(false);
        m_clock->setIntervalTicking(0);
        disconnect(m_clock, nullptr, this, nullptr);
    }
    m_clock = next;
    connect(m_clock, &LyricsClock::frame, this, &LyricsReader::onFrame);
    connect(m_clock, &LyricsClock::interval, this, &LyricsReader::onInterval);
    if (clock) {
        // A clock that goes first is not touched while it dies.
        connect(clock, &QObject::destroyed, this, [this] {
            m_clock = nullptr;
            setClock(nullptr);
        });
    }
    // Running animations restart their timing on the new clock.
    m_anim.start = m_fling.start = m_clock->now();
    // The new clock knows nothing of a running resume delay, so its ticks are requested here. The
    // time already counted is kept.
    if (m_resumeRunning)
        m_clock->setIntervalTicking(resumeTickMs);
    updateTicking();
    Q_EMIT clockChanged();
}

QSizeF LyricsReader::viewSize() const
{
    // Padding larger than the item gives 0 rather than a negative size, and ensureLayout then
    // waits.
    return QSizeF(qMax(0.0, width() - m_padding[0] - m_padding[2]),
                  qMax(0.0, height() - m_padding[1] - m_padding[3]));
}

// Marks work without doing it: several changes before the next frame cost one layout. polish()
// leads to updatePolish, update() to paint.
void LyricsReader::invalidate(bool texts, bool scroll)
{
    if (texts)
        m_textsDirty = true;
    m_geometryDirty = true;
    if (scroll)
        m_scrollPending = true;
    polish();
    update();
}

void LyricsReader::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_geometryDirty = true;
        polish();
    }
}

void LyricsReader::updatePolish()
{
    ensureLayout();
}

void LyricsReader::rebuildLayouts(qreal width)
{
    const qreal sizes[4] = {m_style.defaultSize(), m_style.otherMainSize(), m_style.highlightfont(),
                            m_style.defaultExtSize()};
    const Lyric::LyricAlign align = m_style.lyricAlign();
    const int n = m_model.count();
    m_draw.clear();
    m_draw.resize(n);
    const QFont mainCur = lyricFont(sizes[0]), mainOther = lyricFont(sizes[1]);
    const QFont extCur = lyricFont(sizes[2]), extOther = lyricFont(sizes[3]);
    // Compared on the fonts' whole pixel sizes. When they agree, both states use one layout and
    // the text is shaped once.
    const bool mainShared = mainCur.pixelSize() == mainOther.pixelSize();
    const bool extShared = extCur.pixelSize() == extOther.pixelSize();
    for (int i = 0; i < n; ++i) {
        const LyricsLineModel &l = m_model.line(i);
        LyricDrawInfo &d = m_draw[i];
        if (l.hasMain()) {
            d.mainCurrent = LyricTextLayout::make(*l.mainText, mainCur, width, align);
            d.mainOther = mainShared ? d.mainCurrent : LyricTextLayout::make(*l.mainText, mainOther, width, align);
        }
        if (l.hasExt()) {
            d.extCurrent = LyricTextLayout::make(*l.extText, extCur, width, align);
            d.extOther = extShared ? d.extCurrent : LyricTextLayout::make(*l.extText, extOther, width, align);
        }
    }
    m_layoutWidth = width;
    std::copy(std::begin(sizes), std::end(sizes), std::begin(m_layoutSizes));
    m_layoutAlign = align;
}

void LyricsReader::rebuildGeometry()
{
    QList<LyricLineHeights> heights;
    heights.reserve(m_draw.size());
    for (const LyricDrawInfo &d : std::as_const(m_draw)) {
        LyricLineHeights h;
        // rebuildLayouts fills the current and other layouts together, so testing the current one
        // is enough before reading both.
        h.hasMain = bool(d.mainCurrent);
        h.hasExt = bool(d.extCurrent);
        h.mainCurrent = h.hasMain ? d.mainCurrent->height() : 0;
        h.mainOther = h.hasMain ? d.mainOther->height() : 0;
        h.extCurrent = h.hasExt ? d.extCurrent->height() : 0;
        h.extOther = h.hasExt ? d.extOther->height() : 0;
        heights.append(h);
    }
    m_geom.setLines(std::move(heights), m_style.lineSpace(), m_style.inlineGap());
    m_geom.setCurrentLine(m_currentLine);
}

// Does the stale work in order: texts, then geometry from their heights, then the current line,
// then the offset. Each step uses the result of the one before.
void LyricsReader::ensureLayout()
{
    if (!m_textsDirty && !m_geometryDirty && !m_scrollPending)
        return;
    const QSizeF area = viewSize();
    // The flags stay set, so the work is done once the view gets a size.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const bool widthChanged = area.width() != m_layoutWidth;
    if (m_textsDirty || widthChanged || m_draw.size() != m_model.count())
        rebuildLayouts(area.width());
    m_viewSize = area;
    rebuildGeometry();
    // Cleared before the calls below, because scrollToPlayLine calls ensureLayout again and must
    // find nothing left to do.
    m_textsDirty = m_geometryDirty = false;
    const bool scroll = m_scrollPending;
    m_scrollPending = false;

    setCurrentLineIndex(m_model.getCurrentLine(m_position, m_currentLine));
    const bool following = !m_dragging && !m_resumeRunning && !m_fling.running;
    if (!m_shown && hasLines()) {
        // First lines in a sized view: start on the sung line, no animation.
        m_shown = true;
        // Recorded as scrolled to, so that the next position inside this line does not start an
        // animation.
        m_lastScrolled = m_currentLine;
        jumpTo(m_geom.computeScroll(m_currentLine));
    } else if (scroll) {
        m_lastScrolled = m_currentLine;
        scrollToPlayLine();
    } else if (widthChanged && following && !m_anim.running) {
        // Rewrapped lines change every height: keep the sung line in place.
        jumpTo(m_geom.computeScroll(m_currentLine));
    }
    updateUnderMiddle();
    syncMarker();
    update();
}

void LyricsReader::setCurrentLineIndex(int index)
{
    // The geometry is updated before the signals, so handlers see offsets that fit the new line.
    // The line under the middle is looked up again because the heights of two lines change.
    if (index == m_currentLine)
        return;
    m_currentLine = index;
    m_geom.setCurrentLine(index);
    updateUnderMiddle();
    update();
    Q_EMIT currentLineChanged();
    announceLine(true);
}

void LyricsReader::announceLine(bool newLine)
{
    QString text;
    // Main text "Am F" with secondary text "Hello" is announced as "Am F", a line feed, then
    // "Hello". Without lines the text becomes empty.
    if (hasLines() && m_currentLine < m_model.count()) {
        const LyricsLineModel &line = m_model.line(m_currentLine);
        QStringList parts;
        if (line.hasMain())
            parts << *line.mainText;
        if (line.hasExt())
            parts << *line.extText;
        text = parts.join(u'\n');
    }
    if (text != m_currentText) {
        m_currentText = text;
        // The QML binding on Accessible.name sends the NameChanged event.
        Q_EMIT currentLineTextChanged();
    } else if (newLine && !text.isEmpty()) {
        // A repeated line leaves the name as it was, which sends nothing: a
        // listener still hears that the song moved on.
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void LyricsReader::followPosition()
{
    if (!hasLines())
        return;
    const int index = m_model.getCurrentLine(m_position, m_currentLine);
    setCurrentLineIndex(index);
    // One scroll per line: further positions in the same line do not restart the animation. The
    // line is recorded even when the user holds the view; the end of the resume delay scrolls
    // without asking this check.
    if (index == m_lastScrolled)
        return;
    m_lastScrolled = index;
    scrollToPlayLine();
}

void LyricsReader::scrollToPlayLine()
{
    // Read before ensureLayout, which sets m_shown when it places the first lines itself.
    const bool wasShown = m_shown;
    ensureLayout();
    if (!wasShown || m_textsDirty || m_geometryDirty)
        return; // the first layout places the line
    const qreal target = m_geom.computeScroll(m_currentLine);
    // While the user holds the view only the highlight moves on, not the offset.
    if (m_dragging || m_resumeRunning || m_fling.running)
        return;
    animateTo(target);
}

void LyricsReader::animateTo(qreal target)
{
    if (!m_anim.running && target == m_offset)
        return;
    // Starts from the present offset, so a new target in mid-animation continues from where the
    // lines are. The target may lie outside the range; onFrame clamps each step.
    m_anim = {true, m_offset, target, m_clock->now()};
    updateTicking();
    Q_EMIT stateChanged();
}

void LyricsReader::jumpTo(qreal target)
{
    // A running animation would overwrite the new offset at its next frame.
    stopScroll();
    setOffsetClamped(target);
}

bool LyricsReader::setLineOffset(qreal x)
{
    // For user input: an offset out of range is refused and the view stays put, whereas
    // setOffsetClamped moves to the nearest edge.
    if (!m_geom.acceptsOffset(m_offset, x))
        return false;
    if (x != m_offset) {
        m_offset = x;
        updateUnderMiddle();
        update();
        Q_EMIT lineOffsetChanged();
    }
    return true;
}

void LyricsReader::setOffsetClamped(qreal x)
{
    x = m_geom.clampOffset(x);
    if (x == m_offset)
        return;
    m_offset = x;
    updateUnderMiddle();
    update();
    Q_EMIT lineOffsetChanged();
}

void LyricsReader::updateUnderMiddle()
{
    // After a model change the geometry may still have the old number of lines, and its indexes
    // would not fit the model.
    if (!hasLines() || m_viewSize.isEmpty() || m_geom.count() != m_model.count())
        return;
    const int line = m_geom.lineAt(m_geom.centerOffset(0) - m_offset);
    if (line < 0 || line == m_underMiddle)
        return;
    m_underMiddle = line;
    if (m_marker && m_markerVisible)
        m_marker->setProperty("startTime", int(m_model.startTimeOf(line)));
    Q_EMIT lineUnderMiddleChanged(line);
}

void LyricsReader::onFrame()
{
    const qint64 now = m_clock->now();
    if (m_anim.running) {
        const qreal t = qBound(0.0, qreal(now - m_anim.start) / scrollMs, 1.0);
        // The curve starts slowly: from -100 to -200, a quarter of the time gives 0.0625 of the
        // way, -106.25.
        setOffsetClamped(m_anim.from + (m_anim.to - m_anim.from) * easeInOut(t));
        if (t >= 1) {
            m_anim.running = false;
            Q_EMIT stateChanged();
        }
    }
    if (m_fling.running) {
        const qreal duration = flingDuration(m_fling.velocity);
        // Time stops at the fling's duration, so a late frame cannot carry the lines further than
        // planned.
        const qreal seconds = qMin(qreal(now - m_fling.start) / 1000, duration);
        const qreal value = flingPosition(m_fling.from, m_fling.velocity, seconds);
        const qreal clamped = m_geom.clampOffset(value);
        setOffsetClamped(clamped);
        // Clamping physics: reaching an edge ends the fling, with no bounce.
        if (clamped != value || seconds >= duration) {
            m_fling.running = false;
            Q_EMIT stateChanged();
            startResumeDelay();
        }
    }
    // Comes last, so that an animation or fling that just ended switches the frame ticks off.
    updateTicking();
}

void LyricsReader::onInterval()
{
    if (!m_resumeRunning)
        return;
    m_resumeElapsed += resumeTickMs;
    // Elapsed time grows in whole ticks, so resumeCentreMs must be a multiple of resumeTickMs for
    // this equality to be met.
    if (m_resumeElapsed == resumeCentreMs) {
        // Settle the line under the middle exactly on the middle.
        animateTo(m_geom.computeScroll(m_underMiddle));
    } else if (m_resumeElapsed >= resumeEndMs) {
        // The delay has to end first, since scrollToPlayLine does not scroll while it runs.
        stopResumeDelay();
        setSelecting(false);
        scrollToPlayLine();
    }
}

// Has to follow each change of the two running flags; otherwise frames go on while idle or
// movement stands still.
void LyricsReader::updateTicking()
{
    m_clock->setFrameTicking(m_anim.running || m_fling.running);
}

void LyricsReader::startFling(qreal velocity)
{
    stopFling();
    m_fling = {true, m_offset, qBound(-maxFlingVelocity, velocity, maxFlingVelocity), m_clock->now()};
    Q_EMIT stateChanged();
    if (flingDuration(m_fling.velocity) <= 0) {
        // Too slow to move: the fling completes at once.
        m_fling.running = false;
        Q_EMIT stateChanged();
        startResumeDelay();
        return;
    }
    updateTicking();
}

// Starts no resume delay: the caller decides what follows, a new drag, a new fling or a return to
// following.
void LyricsReader::stopFling()
{
    if (!m_fling.running)
        return;
    m_fling.running = false;
    updateTicking();
    Q_EMIT stateChanged();
}

void LyricsReader::stopScroll()
{
    if (!m_anim.running)
        return;
    m_anim.running = false;
    updateTicking();
    Q_EMIT stateChanged();
}

void LyricsReader::startResumeDelay()
{
    m_resumeRunning = true;
    // A repeated call starts again from zero and restarts the interval, so each further wheel turn
    // keeps the view in the user's hands longer.
    m_resumeElapsed = 0;
    m_clock->setIntervalTicking(resumeTickMs);
    Q_EMIT stateChanged();
}

void LyricsReader::stopResumeDelay()
{
    if (!m_resumeRunning)
        return;
    m_resumeRunning = false;
    m_clock->setIntervalTicking(0);
    Q_EMIT stateChanged();
}

void LyricsReader::setSelecting(bool on)
{
    if (on == m_selecting)
        return;
    m_selecting = on;
    syncMarker();
    Q_EMIT selectingChanged();
}

// syncMarker finds this method by its name and signature at run time, so renaming it breaks the
// marker's connection without a compile error. It starts no scroll; the next change of the sung
// line does.
void LyricsReader::confirmSelection()
{
    setSelecting(false);
    stopFling();
    stopResumeDelay();
}

// Makes the marker when it is first wanted, then hides and shows that same item. It needs a sized
// view, lines, a delegate and an active selection.
void LyricsReader::syncMarker()
{
    const bool want = m_selecting && hasLines() && !m_viewSize.isEmpty() && m_markerDelegate;
    if (want && !m_marker) {
        QQmlContext *context = m_markerDelegate->creationContext();
        if (!context)
            context = qmlContext(this);
        // Creation is split so that startTime is set before completeCreate finishes the item: the
        // delegate never completes without its time.
        QObject *object = m_markerDelegate->beginCreate(context);
        auto *item = qobject_cast<QQuickItem *>(object);
        if (!item) {
            qWarning("LyricsReader: the marker delegate must make an Item");
            delete object;
            return;
        }
        m_markerDelegate->setInitialProperties(
            object, {{QStringLiteral("startTime"), int(m_model.startTimeOf(m_underMiddle))}});
        item->setParent(this);
        item->setParentItem(this);
        // Keeps the QML engine from collecting the item, which this class deletes itself.
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        m_markerDelegate->completeCreate();
        m_marker = item;
        const int confirmed = item->metaObject()->indexOfSignal("confirmed()");
        // The signal is optional: a delegate without confirmed() still works as a plain display.
        if (confirmed >= 0) {
            connect(item, item->metaObject()->method(confirmed), this,
                    metaObject()->method(metaObject()->indexOfMethod("confirmSelection()")));
        }
        // The height may change after creation, for instance when text wraps, and the marker must
        // stay centred.
        connect(item, &QQuickItem::implicitHeightChanged, this, &LyricsReader::placeMarker);
    }
    if (m_marker) {
        if (want)
            m_marker->setProperty("startTime", int(m_model.startTimeOf(m_underMiddle)));
        m_marker->setVisible(want);
        if (want)
            placeMarker();
    }
    if (want != m_markerVisible) {
        m_markerVisible = want;
        Q_EMIT markerChanged();
    }
}

void LyricsReader::placeMarker()
{
    if (!m_marker)
        return;
    const QSizeF area = viewSize();
    // An item without an implicit height keeps its own. With top padding 20, area height 400 and h
    // = 40, y becomes 20 + 180 = 200.
    const qreal h = m_marker->implicitHeight() > 0 ? m_marker->implicitHeight() : m_marker->height();
    m_marker->setX(m_padding[0]);
    m_marker->setWidth(area.width());
    m_marker->setHeight(h);
    m_marker->setY(m_padding[1] + (area.height() - h) / 2);
}

void LyricsReader::paint(QPainter *painter)
{
    ensureLayout();
    if (!hasLines() || m_draw.size() != m_model.count() || m_viewSize.isEmpty())
        return;
    const qreal w = m_viewSize.width(), h = m_viewSize.height();
    painter->save();
    painter->translate(m_padding[0], m_padding[1]);
    painter->setClipRect(QRectF(0, 0, w, h));
    const qreal y0 = h / 2 + m_offset - m_geom.centerOffset(0);
    const QColor mainCur = m_style.chordsColor(), mainOther = QColor::fromRgba(UINetease::otherMainColor);
    const QColor extCur = m_style.highlightColor(), extOther = QColor::fromRgba(UINetease::otherExtColor);
    const qreal gap = m_geom.lineGap(), inlineGap = m_geom.inlineGap();
    const int n = m_geom.count();
    for (int i = m_geom.firstLineBelow(-y0); i < n; ++i) {
        const qreal top = y0 + m_geom.lineTop(i);
        if (top >= h)
            break;
        const LyricDrawInfo &d = m_draw.at(i);
        const bool current = i == m_currentLine;
        // The gaps added here must match LyricsGeometry::paintHeight, or the texts drift away from
        // the computed tops.
        qreal dy = i > 0 ? gap : 0;
        if (!d.mainCurrent && !d.extCurrent)
            continue;
        if (d.mainCurrent) {
            const LyricTextLayout &l = current ? *d.mainCurrent : *d.mainOther;
            const qreal ty = top + dy;
            // A text outside the area is not drawn, but dy still advances so that the secondary
            // text lands in its place.
            if (ty > -l.height() && ty < h)
                l.draw(painter, QPointF(0, ty), current ? mainCur : mainOther);
            dy += l.height() + (d.extCurrent ? inlineGap : 0);
        }
        if (d.extCurrent) {
            const LyricTextLayout &l = current ? *d.extCurrent : *d.extOther;
            const qreal ty = top + dy;
            if (ty > -l.height() && ty < h)
                l.draw(painter, QPointF(0, ty), current ? extCur : extOther);
        }
    }
    painter->restore();
}

qreal LyricsReader::releaseVelocity() const
{
    if (m_samples.size() < 2)
        return 0;
    const Sample &last = m_samples.last();
    if (m_clock->now() - last.t > velocityStaleMs)
        return 0; // the pointer rested before it was lifted
    // Takes the oldest sample within the window. Samples (0, 100), (60, 160) and (120, 220) use
    // the second and third: 60 px in 60 ms, 1000 px/s. When the other samples are older than the
    // window, first stays the last one, dt is 0 and so is the speed.
    const Sample *first = &m_samples.last();
    for (const Sample &s : m_samples) {
        if (last.t - s.t <= velocityWindowMs) {
            first = &s;
            break;
        }
    }
    const qint64 dt = last.t - first->t;
    return dt > 0 ? (last.y - first->y) * 1000.0 / qreal(dt) : 0;
}

void LyricsReader::mousePressEvent(QMouseEvent *event)
{
    if (!hasLines()) {
        // Without lines the press is passed on to whatever lies beneath.
        event->ignore();
        return;
    }
    stopResumeDelay();
    stopFling();
    // Holds the view from the press on: the offset does not start following a new line while the
    // button is down. A scroll already running goes on until the drag really begins.
    m_dragging = true;
    m_dragActive = false;
    m_pressPos = event->position();
    m_samples = {{m_clock->now(), event->position().y()}};
    Q_EMIT stateChanged();
    event->accept();
}

void LyricsReader::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const qreal y = event->position().y();
    m_samples.append({m_clock->now(), y});
    // A long drag keeps only its newest samples; the release speed needs no older ones.
    if (m_samples.size() > 32)
        m_samples.remove(0, m_samples.size() - 32);
    if (!m_dragActive) {
        if (std::abs(y - m_pressPos.y()) < QGuiApplication::styleHints()->startDragDistance())
            return;
        // A vertical drag starts here: the lines follow the pointer from this point on.
        m_dragActive = true;
        // Measuring from here and not from the press keeps the lines from jumping by the drag
        // threshold.
        m_lastDragY = y;
        // Stops an enclosing flickable from taking the drag over.
        setKeepMouseGrab(true);
        stopFling();
        stopResumeDelay();
        // A running follow animation would fight the finger.
        stopScroll();
        setSelecting(true);
        return;
    }
    setLineOffset(m_offset + (y - m_lastDragY));
    // Moves on even when the offset was refused, so at an edge the lines answer at once when the
    // pointer turns back.
    m_lastDragY = y;
}

void LyricsReader::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_samples.append({m_clock->now(), event->position().y()});
    // Kept before the flags are cleared, as it chooses between a fling and a plain click. A click
    // also needs the delay, since the press ended any earlier one.
    const bool dragged = m_dragActive;
    m_dragging = false;
    m_dragActive = false;
    setKeepMouseGrab(false);
    Q_EMIT stateChanged();
    if (dragged)
        startFling(releaseVelocity());
    else
        startResumeDelay();
}

// Handles a grab lost in mid-drag: the view lets go without a fling. After an ordinary release
// m_dragging is already false and nothing happens.
void LyricsReader::mouseUngrabEvent()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_dragActive = false;
    setKeepMouseGrab(false);
    Q_EMIT stateChanged();
    startResumeDelay();
}

void LyricsReader::wheelEvent(QWheelEvent *event)
{
    if (!hasLines()) {
        event->ignore();
        return;
    }
    // A wheel turn is a short drag without momentum.
    const qreal delta = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                       : event->angleDelta().y() / 120.0 * 60.0;
    // Both movements write the offset on each frame and would override the wheel. One notch of 120
    // units without a pixel delta moves the lines by 60 px.
    stopFling();
    stopScroll();
    setSelecting(true);
    setLineOffset(m_offset + delta);
    startResumeDelay();
    event->accept();
}
