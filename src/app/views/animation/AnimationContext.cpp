#include "app/views/animation/AnimationContext.h"

#include "app/style/AccessibilitySettings.h"
#include "base/NextSignal.h"

#include <QCoro/QCoroSignal>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include <cmath>
#include <memory>

namespace pagemoor {

namespace {

// Carries the suspended caller between the two wake-up sources (group end
// and timeout); whichever comes first resumes it, later calls do nothing.
class ResumeOnceBox : public QObject
{
    Q_OBJECT
public:
    void resumeOnce()
    {
        if (m_resumed)
            return;
        m_resumed = true;
        emit resumed();
    }
    bool hasResumed() const { return m_resumed; }

signals:
    void resumed();

private:
    bool m_resumed = false;
};

// Runs the group (or, when it has nothing to animate, waits its duration)
// and resumes once it ends or the timeout passes, whichever comes first.
// The box lives in this coroutine's frame, a type of this file as the box
// is, not in the frame of run(), which is seen outside it.
QCoro::Task<> untilDone(QParallelAnimationGroup *group, int durationMs, std::optional<double> timeoutSeconds)
{
    auto box = std::make_shared<ResumeOnceBox>();
    if (timeoutSeconds && std::isfinite(*timeoutSeconds) && *timeoutSeconds >= 0) {
        QTimer::singleShot(std::chrono::milliseconds(std::llround(*timeoutSeconds * 1000)), box.get(),
                           [box] { box->resumeOnce(); });
    }
    QObject::connect(group, &QAbstractAnimation::finished, box.get(), [box] { box->resumeOnce(); });
    if (group->animationCount() == 0) {
        // Nothing to animate: the group completes on the next turn, as an
        // empty group of the given duration would.
        QTimer::singleShot(durationMs, group, [group] { emit group->finished(); group->deleteLater(); });
    } else {
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (!box->hasResumed())
        co_await base::nextSignal(box.get(), &ResumeOnceBox::resumed);
}

} // namespace

void AnimationContext::animate(QObject *target, const QByteArray &property, const QVariant &value)
{
    if (!target)
        return;
    if (!m_group || !m_allowsImplicitAnimation || m_durationMs <= 0) {
        target->setProperty(property.constData(), value);
        return;
    }
    auto *animation = new QPropertyAnimation(target, property, m_group);
    animation->setDuration(m_durationMs);
    animation->setEasingCurve(m_timing);
    animation->setEndValue(value);
    m_group->addAnimation(animation);
}

void AnimationContext::addAnimation(QAbstractAnimation *animation)
{
    if (!animation)
        return;
    if (!m_group) {
        // Jump to the end state: run it to its end at once.
        animation->setCurrentTime(animation->totalDuration() < 0 ? 0 : animation->totalDuration());
        animation->deleteLater();
        return;
    }
    m_group->addAnimation(animation);
}

QCoro::Task<> AnimationContext::run(double durationSeconds, QEasingCurve timingFunction,
                                    std::optional<double> timeoutSeconds, bool allowsImplicitAnimation,
                                    Changes changes)
{
    const int durationMs = int(std::lround(std::max(0.0, durationSeconds) * 1000));
    if (AccessibilitySettings::instance().shouldReduceMotion()) {
        AnimationContext context(durationMs, timingFunction, allowsImplicitAnimation, nullptr);
        if (changes)
            changes(context);
        co_return;
    }

    auto *group = new QParallelAnimationGroup;
    AnimationContext context(durationMs, timingFunction, allowsImplicitAnimation, group);
    if (changes)
        changes(context);
    co_await untilDone(group, durationMs, timeoutSeconds);
}

} // namespace pagemoor

#include "AnimationContext.moc"
