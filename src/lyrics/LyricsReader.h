#pragma once

#include "lyrics/LyricDrawInfo.h"
#include "lyrics/UINetease.h"
#include "lyrics/LyricsGeometry.h"
#include "lyrics/LyricsModel.h"

#include <QPointer>
#include <QQuickPaintedItem>

class LyricsClock;
class QQmlComponent;

// The synchronised chord-and-lyrics view.
//
// QML API (what the player page hands it):
//   model:       a lyricsReaderModel (LyricsModelBuilder / LyricsModels.build(chords, lyrics));
//                chord lines are the main texts, lyric lines the secondary ones.
//   lyricUi:     the style (uiNetease; LyricsUi.fromSettings(font, lyricsColor, chordsColor, align)).
//   position:    the time to show in ms, offset already applied. Within one line a new
//                position costs one comparison; a new line scrolls there in 300 ms.
//   leftPadding, topPadding, rightPadding, bottomPadding: margins of the drawing area.
//   markerDelegate: a Component shown while the user drags the lines. It gets
//                `startTime` (ms, int) of the line under the middle, kept up to date, and
//                may declare a signal `confirmed()`, which ends the selection at once.
//   clock:       optional time source (ManualLyricsClock in tests); a wall clock otherwise.
// Read-only: currentLine, currentLineText (the sung line's chords over its words, what a
// screen reader reads), lineUnderMiddle (published whenever another line crosses the
// middle), lineOffset, dragging, selecting, resumeDelayRunning, flinging, scrolling.
// Each change of sung line is one accessibility NameChanged event on the view, whose
// QML gives it `Accessible.name: currentLineText` (see announceLine()).
//
// Text layouts are made once per line, style sizes, alignment and width; a frame only
// draws the glyph runs of the lines that intersect the view.
class LyricsReader : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LyricsReaderModel model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(UINetease lyricUi READ lyricUi WRITE setLyricUi NOTIFY lyricUiChanged)
    Q_PROPERTY(qint64 position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal topPadding READ topPadding WRITE setTopPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY paddingChanged)
    Q_PROPERTY(QQmlComponent *markerDelegate READ markerDelegate WRITE setMarkerDelegate NOTIFY markerDelegateChanged)
    Q_PROPERTY(LyricsClock *clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(int currentLine READ currentLine NOTIFY currentLineChanged)
    Q_PROPERTY(QString currentLineText READ currentLineText NOTIFY currentLineTextChanged)
    Q_PROPERTY(int lineUnderMiddle READ lineUnderMiddle NOTIFY lineUnderMiddleChanged)
    Q_PROPERTY(qreal lineOffset READ lineOffset NOTIFY lineOffsetChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY stateChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectingChanged)
    Q_PROPERTY(bool resumeDelayRunning READ resumeDelayRunning NOTIFY stateChanged)
    Q_PROPERTY(bool flinging READ flinging NOTIFY stateChanged)
    Q_PROPERTY(bool scrolling READ scrolling NOTIFY stateChanged)
    Q_PROPERTY(QQuickItem *marker READ marker NOTIFY markerChanged)
public:
    static constexpr int scrollMs = 300;
    static constexpr int resumeTickMs = 100;
    static constexpr int resumeCentreMs = 400;
    static constexpr int resumeEndMs = 3000;

    explicit LyricsReader(QQuickItem *parent = nullptr);
    ~LyricsReader() override;

    LyricsReaderModel model() const { return m_model; }
    void setModel(const LyricsReaderModel &model);
    UINetease lyricUi() const { return m_style; }
    void setLyricUi(const UINetease &style);
    qint64 position() const { return m_position; }
    void setPosition(qint64 position);
    qreal leftPadding() const { return m_padding[0]; }
    qreal topPadding() const { return m_padding[1]; }
    qreal rightPadding() const { return m_padding[2]; }
    qreal bottomPadding() const { return m_padding[3]; }
    void setLeftPadding(qreal v) { setPadding(0, v); }
    void setTopPadding(qreal v) { setPadding(1, v); }
    void setRightPadding(qreal v) { setPadding(2, v); }
    void setBottomPadding(qreal v) { setPadding(3, v); }
    QQmlComponent *markerDelegate() const { return m_markerDelegate; }
    void setMarkerDelegate(QQmlComponent *component);
    LyricsClock *clock() const { return m_clock; }
    void setClock(LyricsClock *clock);

    int currentLine() const { return m_currentLine; }
    QString currentLineText() const { return m_currentText; }
    int lineUnderMiddle() const { return m_underMiddle; }
    qreal lineOffset() const { return m_offset; }
    bool dragging() const { return m_dragging; }
    bool selecting() const { return m_selecting; }
    bool resumeDelayRunning() const { return m_resumeRunning; }
    bool flinging() const { return m_fling.running; }
    bool scrolling() const { return m_anim.running; }
    QQuickItem *marker() const { return m_markerVisible ? m_marker.data() : nullptr; }

    // Ends the selection at once; following resumes at the next line change.
    Q_INVOKABLE void confirmSelection();

    // Lays the lines out now if anything changed (the view does this before painting).
    void ensureLayout();
    const LyricsGeometry &geometry() const { return m_geom; }
    const LyricDrawInfo &drawInfo(int line) const { return m_draw.at(line); }
    // Size of the drawing area (the item less its paddings).
    QSizeF viewSize() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void modelChanged();
    void lyricUiChanged();
    void positionChanged();
    void paddingChanged();
    void markerDelegateChanged();
    void clockChanged();
    void currentLineChanged();
    void currentLineTextChanged();
    void lineUnderMiddleChanged(int line);
    void lineOffsetChanged();
    void selectingChanged();
    void stateChanged();
    void markerChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Scroll
    {
        bool running = false;
        qreal from = 0;
        qreal to = 0;
        qint64 start = 0;
    };
    struct Fling
    {
        bool running = false;
        qreal from = 0;
        qreal velocity = 0;
        qint64 start = 0;
    };
    struct Sample
    {
        qint64 t;
        qreal y;
    };

    bool hasLines() const { return !m_model.isEmpty(); }
    void setPadding(int side, qreal v);
    void invalidate(bool texts, bool scroll);
    void rebuildLayouts(qreal width);
    void rebuildGeometry();
    void setCurrentLineIndex(int index);
    void announceLine(bool newLine);
    void followPosition();
    void scrollToPlayLine();
    void animateTo(qreal target);
    void jumpTo(qreal target);
    bool setLineOffset(qreal x);
    void setOffsetClamped(qreal x);
    void updateUnderMiddle();
    void startFling(qreal velocity);
    void stopFling();
    void stopScroll();
    void startResumeDelay();
    void stopResumeDelay();
    void setSelecting(bool on);
    void updateTicking();
    void onFrame();
    void onInterval();
    void syncMarker();
    void placeMarker();
    qreal releaseVelocity() const;

    LyricsReaderModel m_model;
    UINetease m_style;
    qint64 m_position = 0;
    qreal m_padding[4] = {0, 0, 0, 0};
    QPointer<QQmlComponent> m_markerDelegate;
    QPointer<QQuickItem> m_marker;
    bool m_markerVisible = false;
    LyricsClock *m_clock = nullptr;
    LyricsClock *m_ownClock = nullptr;

    QList<LyricDrawInfo> m_draw;
    LyricsGeometry m_geom;
    bool m_textsDirty = true;
    bool m_geometryDirty = true;
    bool m_scrollPending = false;
    bool m_shown = false;
    qreal m_layoutWidth = -1;
    // The sizes and alignment the layouts were made with.
    qreal m_layoutSizes[4] = {-1, -1, -1, -1};
    int m_layoutAlign = -1;
    QSizeF m_viewSize;

    int m_currentLine = 0;
    QString m_currentText;
    int m_lastScrolled = -1;
    qreal m_offset = 0;
    int m_underMiddle = 0;

    bool m_dragging = false;
    bool m_dragActive = false;
    QPointF m_pressPos;
    qreal m_lastDragY = 0;
    QList<Sample> m_samples;
    bool m_selecting = false;
    bool m_resumeRunning = false;
    int m_resumeElapsed = 0;
    Scroll m_anim;
    Fling m_fling;
};
