#include "app/views/animation/ViewAnimations.h"

#include "app/style/AccessibilitySettings.h"
#include "app/views/animation/ViewTransformEffect.h"
#include "app/views/basic/BasicView.h"

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>

#include <cmath>

namespace pagemoor {

namespace {

int halfMs(double duration)
{
    return int(std::lround(std::max(0.0, duration) * 500));
}

// Installs a fresh transform effect on `view`, or returns nullptr when no
// animation should run.
ViewTransformEffect *installEffect(QWidget *view)
{
    if (!view || view->isHidden() || view->width() <= 0
        || AccessibilitySettings::instance().shouldReduceMotion())
        return nullptr;
    auto *effect = new ViewTransformEffect;
    view->setGraphicsEffect(effect); // replaces (and deletes) any earlier effect
    return effect;
}

// Ends the animation with the view drawn as before.
void finishWith(QAbstractAnimation *animation, QWidget *view, ViewTransformEffect *effect)
{
    QPointer<QWidget> target(view);
    QPointer<ViewTransformEffect> installed(effect);
    QObject::connect(animation, &QAbstractAnimation::finished, animation, [target, installed] {
        if (!target || !installed || target->graphicsEffect() != installed)
            return;
        target->setGraphicsEffect(nullptr);
        if (auto *basic = qobject_cast<BasicView *>(target.data()))
            basic->setWantsLayer(basic->wantsLayer()); // restores its shadow
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QPropertyAnimation *step(ViewTransformEffect *effect, const char *property, int ms, qreal from,
                         qreal to)
{
    auto *animation = new QPropertyAnimation(effect, property);
    animation->setDuration(ms);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}

// There and back: `from` to `to` over the first half, back over the second.
QPropertyAnimation *autoreversing(ViewTransformEffect *effect, const char *property, int halfMs,
                                  qreal from, qreal to)
{
    QPropertyAnimation *animation = step(effect, property, 2 * halfMs, from, from);
    animation->setKeyValueAt(0.5, to);
    return animation;
}

} // namespace

QAbstractAnimation *flipAnimation(QWidget *view, double duration)
{
    ViewTransformEffect *effect = installEffect(view);
    if (!effect)
        return nullptr;
    const int half = halfMs(duration);
    auto *group = new QParallelAnimationGroup(view);
    group->addAnimation(autoreversing(effect, "scaleX", half, 1.0, 0.0));
    group->addAnimation(autoreversing(effect, "translationX", half, 0.0, view->width() / 2.0));
    finishWith(group, view, effect);
    return group;
}

QAbstractAnimation *slideAnimation(QWidget *view, bool toLeft, double duration)
{
    ViewTransformEffect *effect = installEffect(view);
    if (!effect)
        return nullptr;
    const int half = halfMs(duration);
    const qreal width = view->width();
    auto *group = new QSequentialAnimationGroup(view);
    group->addAnimation(step(effect, "translationX", half, 0.0, toLeft ? -width : width));
    group->addAnimation(step(effect, "translationX", half, toLeft ? width : -width, 0.0));
    finishWith(group, view, effect);
    return group;
}

} // namespace pagemoor
