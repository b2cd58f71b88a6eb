/*
 * Keeps two labels, both hidden at first, in the container's stacked layout, and shows, raises or
 * hides each without touching the other. One single-shot timer serves the placeholder: running out
 * only emits placeholderDue, so a listener has to call showPlaceholder(). The labels and the
 * container get the same palette, from which ground() reads its colour back.
 */
#include "tessellor/bookview/epub/SectionCover.h"

#include <QLabel>
#include <QStackedLayout>
#include <QPixmap>
#include <QWidget>

namespace tessellor {

SectionCover::SectionCover(QWidget *container)
    : QObject(container)
{
    m_placeholder = new QLabel(container);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setAutoFillBackground(true);
    // The container must already have a QStackedLayout: with another layout, or none, the cast
    // gives null.
    auto *stack = qobject_cast<QStackedLayout *>(container->layout());
    stack->addWidget(m_placeholder);
    m_placeholder->hide();
    // In place of a section that cannot be shown, until the reader moves on.
    m_failure = new QLabel(tr("This part of the book cannot be shown."), container);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setAutoFillBackground(true);
    stack->addWidget(m_failure);
    m_failure->hide();

    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &SectionCover::placeholderDue);
}

bool SectionCover::showPlaceholder()
{
    m_delay.stop();
    // Read before show(); isHidden() tells of the label's own state, even while the container is
    // off the screen.
    const bool wasHidden = m_placeholder->isHidden();
    m_placeholder->show();
    m_placeholder->raise();
    return wasHidden;
}

void SectionCover::hidePlaceholder()
{
    m_delay.stop();
    m_placeholder->hide();
}

bool SectionCover::isPlaceholderShown() const
{
    return !m_placeholder->isHidden();
}

void SectionCover::showPlaceholderSoon()
{
    // A repeated call leaves a running delay alone, so the 150 ms count from the first.
    if (m_placeholder->isHidden() && !m_delay.isActive())
        m_delay.start(placeholderDelayMs);
}

void SectionCover::showFailure(const QString &detail)
{
    const QString message = tr("This part of the book cannot be shown.");
    m_failure->setText(detail.isEmpty() ? message : message + QStringLiteral("\n\n") + detail);
    m_failure->show();
    m_failure->raise();
}

void SectionCover::hideFailure()
{
    m_failure->hide();
}

bool SectionCover::isFailureShown() const
{
    return !m_failure->isHidden();
}

QString SectionCover::failureShown() const
{
    // The label keeps its last text when hidden, hence the check.
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void SectionCover::setLook(const QColor &ground, const QImage &picture)
{
    QPalette palette = m_placeholder->palette();
    palette.setColor(QPalette::Window, ground);
    // Grey 100 has lightness 0.39 and gets white text; grey 200, at 0.78, black.
    palette.setColor(QPalette::WindowText, ground.lightnessF() < 0.5 ? Qt::white : Qt::black);
    m_placeholder->setPalette(palette);
    m_failure->setPalette(palette);
    // The view's own ground shows where a held page does not reach.
    QWidget *container = m_placeholder->parentWidget();
    container->setPalette(palette);
    container->setAutoFillBackground(true);
    // A null picture clears the one set before.
    m_placeholder->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

QColor SectionCover::ground() const
{
    return m_placeholder->palette().color(QPalette::Window);
}

} // namespace tessellor
