#include "app/config/logging/FatalError.h"

#include "app/config/logging/LogFunction.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

namespace pagemoor {

namespace {

FatalErrorPresenter::Terminator g_terminator;
bool g_showsAlert = true;

const QColor &fatalErrorTint()
{
    static const QColor tint(QStringLiteral("#e65e15"));
    return tint;
}

// The warning sign in the fatal-error tint: a triangle with the
// exclamation mark cut out of it.
QPixmap tintedWarningIcon()
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(64, 64) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(32, 4);
    triangle.lineTo(61, 58);
    triangle.lineTo(3, 58);
    triangle.closeSubpath();
    painter.setPen(QPen(fatalErrorTint(), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fatalErrorTint());
    painter.drawPath(triangle);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(29, 20, 6, 22), 3, 3);
    painter.drawEllipse(QRectF(28.5, 45, 7, 7));
    return pixmap;
}

void showAlert(const QString &title, const QString &description)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QMessageBox alert;
    alert.setIcon(QMessageBox::Critical);
    alert.setIconPixmap(tintedWarningIcon());
    alert.setWindowTitle(title);
    alert.setText(title);
    alert.setInformativeText(description);
    alert.setWindowModality(Qt::ApplicationModal);
    QPushButton *ok = alert.addButton(QApplication::translate("FatalError", "OK"), QMessageBox::AcceptRole);
    ok->setToolTip(QApplication::translate("FatalError", "Close error message"));
    ok->setAccessibleName(QApplication::translate("FatalError", "OK"));
    ok->setAccessibleDescription(QApplication::translate("FatalError", "Close error message"));
    alert.setObjectName(QStringLiteral("fatalErrorAlert"));
    alert.exec();
}

} // namespace

void presentFatalError(const QString &title, const QString &description)
{
    PM_LOG(QStringLiteral("presentFatalError: ") + title + QLatin1Char(' ') + description);
    if (g_showsAlert)
        showAlert(title, description);
    if (g_terminator)
        g_terminator(description);
    qFatal("%s", qUtf8Printable(description));
    std::abort();
}

void FatalErrorPresenter::setTerminatorForTesting(Terminator terminator)
{
    g_terminator = std::move(terminator);
}

void FatalErrorPresenter::setShowsAlertForTesting(bool shows)
{
    g_showsAlert = shows;
}

} // namespace pagemoor
