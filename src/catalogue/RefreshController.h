#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QTimer;

// The state of a refreshable list's pull-down header and pull-up footer,
// driven by its model. The screen draws the states and reports the gestures.
class RefreshController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a list model")
    Q_PROPERTY(HeaderState headerState READ headerState NOTIFY headerStateChanged)
    Q_PROPERTY(FooterState footerState READ footerState NOTIFY footerStateChanged)
public:
    enum HeaderState { HeaderIdle, Refreshing, Completed, RefreshFailed };
    Q_ENUM(HeaderState)
    enum FooterState { FooterIdle, Loading, LoadFailed };
    Q_ENUM(FooterState)

    // How long the header shows its completed and failed states before closing.
    static constexpr int completedMs = 600;
    static constexpr int failedMs = 1500;

    explicit RefreshController(QObject *parent = nullptr);

    HeaderState headerState() const { return m_header; }
    FooterState footerState() const { return m_footer; }

    void requestRefresh();
    void refreshCompleted();
    void refreshFailed();
    void startLoading();
    void loadComplete();
    void loadFailed();

Q_SIGNALS:
    void headerStateChanged();
    void footerStateChanged();

private:
    void setHeader(HeaderState state);
    void setFooter(FooterState state);

    HeaderState m_header = HeaderIdle;
    FooterState m_footer = FooterIdle;
    QTimer *m_closeHeader;
};
