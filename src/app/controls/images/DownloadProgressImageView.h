#pragma once

#include "app/controls/images/BasicImageView.h"
#include "app/controls/images/DownloadState.h"

#include "base/Cancellable.h"
#include "base/Publisher.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <optional>

namespace pagemoor {

// The download indicator over a book cover: nothing while the book is only
// in the cloud, a progress ring with a stop square over the darkened cover
// while it downloads, a check-mark badge once it is on the device. The
// tooltip follows every change; progress is announced to screen readers at
// most every 5 seconds.
class DownloadProgressImageView : public BasicImageView
{
    Q_OBJECT

public:
    using Announcer = std::function<void(const QString &)>;

    explicit DownloadProgressImageView(QWidget *parent = nullptr);

    qreal squareDiameter = 6;
    QColor fillColor = PaletteColors::theme6A();
    QColor emptyColor = QColor(0xFF, 0xFF, 0xFF);

    // Follows the download state of a book view model or a book card (both
    // deliver their current state on subscribing, then each change) and,
    // when given, darkens `coverBlurView` while downloading. Binding again
    // drops the previous subscription.
    void configure(const base::Publisher<std::optional<DownloadState>> &downloadState,
                   QWidget *coverBlurView = nullptr);

    void hideIndicator();
    void showDownloaded();
    void showProgress(float progress);
    void announceProgress(float progress);

    // Screen-reader announcements go here (tests and the application's
    // announcer set it; by default an accessibility alert is raised).
    void setAnnouncer(Announcer announcer) { m_announcer = std::move(announcer); }

    QString toolTipString() const { return m_toolTipString; }
    qreal endAngle() const { return m_endAngle; }
    QWidget *coverBlurView() const { return m_coverBlurView; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void handle(const std::optional<DownloadState> &state);
    void reset();

    QString m_toolTipString;
    std::optional<QElapsedTimer> m_lastAnnounceTime;
    qreal m_endAngle = 0;
    QPointer<QWidget> m_coverBlurView;
    base::Cancellable m_subscription;
    Announcer m_announcer;
};

} // namespace pagemoor
