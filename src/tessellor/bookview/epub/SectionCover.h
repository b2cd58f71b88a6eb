#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>

class QLabel;
class QWidget;

namespace tessellor {

// What covers the book view's page while it has nothing to show: the
// placeholder while a section loads (the delegate's colour and picture) and,
// in place of a section that cannot be shown, a label that says so until the
// reader moves on. A section loading in place of one shown leaves that one on
// the screen at first: the placeholder covers it only once the load takes
// longer than `placeholderDelayMs` (`placeholderDue`).
class SectionCover : public QObject
{
    Q_OBJECT
public:
    explicit SectionCover(QWidget *container);

    static constexpr int placeholderDelayMs = 150;

    // Returns whether it was hidden before.
    bool showPlaceholder();
    void hidePlaceholder();
    bool isPlaceholderShown() const;
    // The placeholder covers the page after the delay, unless shown before
    // or stopped.
    void showPlaceholderSoon();
    void stopPlaceholderDelay() { m_delay.stop(); }

    // With `detail`, what went wrong is told beneath the message.
    void showFailure(const QString &detail = QString());
    void hideFailure();
    bool isFailureShown() const;
    // The message shown in place of a section; null while none is.
    QString failureShown() const;

    // The ground of the page and of what covers it, and the placeholder's picture.
    void setLook(const QColor &ground, const QImage &picture);
    QColor ground() const;

signals:
    // The delay ran out with the load still under way.
    void placeholderDue();

private:
    QLabel *m_placeholder = nullptr;
    QLabel *m_failure = nullptr;
    QTimer m_delay;
};

} // namespace tessellor
