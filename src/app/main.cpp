#include "base/WebEngineEnvironment.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    base::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Pagemoor");
    QCoreApplication::setApplicationName("Pagemoor");

    QLabel window(QObject::tr("Pagemoor"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(960, 640);
    window.show();
    return app.exec();
}
