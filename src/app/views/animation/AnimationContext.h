#pragma once

#include <QByteArray>
#include <QEasingCurve>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractAnimation;
class QObject;
class QParallelAnimationGroup;

namespace pagemoor {

// An awaitable animation group. `animate()` runs a block of changes inside a
// group with the given duration and pacing and resumes the caller when the
// group finishes, or when the optional timeout has passed, whichever comes
// first; the caller is resumed exactly once. With Reduce Motion on, the
// changes are applied at once and the caller is not suspended.
class AnimationContext
{
public:
    using Changes = std::function<void(AnimationContext &)>;

    // Animates `property` of `target` from its current value to `value`,
    // or sets it at once when implicit animation is off or motion is reduced.
    void animate(QObject *target, const QByteArray &property, const QVariant &value);
    // Adds an animation of the caller's own to the group (ignored, and
    // finished at once, when motion is reduced).
    void addAnimation(QAbstractAnimation *animation);

    int durationMs() const { return m_durationMs; }
    QEasingCurve timingFunction() const { return m_timing; }
    bool allowsImplicitAnimation() const { return m_allowsImplicitAnimation; }
    bool isImmediate() const { return m_group == nullptr; }

    static QCoro::Task<> run(double durationSeconds, QEasingCurve timingFunction,
                             std::optional<double> timeoutSeconds, bool allowsImplicitAnimation,
                             Changes changes);

private:
    AnimationContext(int durationMs, QEasingCurve timing, bool implicit, QParallelAnimationGroup *group)
        : m_durationMs(durationMs), m_timing(timing), m_allowsImplicitAnimation(implicit), m_group(group)
    {
    }

    int m_durationMs;
    QEasingCurve m_timing;
    bool m_allowsImplicitAnimation;
    QParallelAnimationGroup *m_group;
};

} // namespace pagemoor
