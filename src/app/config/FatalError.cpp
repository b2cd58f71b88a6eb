/*
 * Logs a fatal error, shows it in a modal alert unless that is switched off, and then ends the
 * process. The log line comes first, so it is written before the alert blocks on the user. Two
 * variables shared across the file decide whether the alert appears and whether a terminator runs
 * before qFatal.
 */
#include "app/config/FatalError.h"

#include "app/config/LogFunction.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>

#include <cstdlib>

namespace {

FatalErrorPresenter::Terminator g_terminator;
bool g_showsAlert = true;

const QColor &fatalErrorTint()
{
    static const QColor tint(QStringLiteral("#e65e15"));
    return tint;
}

QPixmap tintedWarningIcon()
{
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    QPixmap pixmap = icon.pixmap(64, 64);
    QPainter painter(&pixmap);
    // SourceAtop keeps the icon's own alpha, so the fill colours its shape and leaves the
    // transparent surroundings clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(pixmap.rect(), fatalErrorTint());
    return pixmap;
}

void showAlert(const QString &title, const QString &description)
{
    // A message box needs a QApplication; with a plain QCoreApplication, or none, the cast gives
    // null and no alert is shown.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QMessageBox alert;
    alert.setIcon(QMessageBox::Critical);
    // Has to follow setIcon(), which would replace the tinted pixmap with the standard one.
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
    // A terminator that returns falls through to qFatal; only one that does not return, for
    // example by throwing, avoids it.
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
