#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace pagemoor {

class KeyboardFocusHost;

// A QML view of the library's search in a widget that joins the window's
// Tab order, with what the library's QML views read (their colours, cover
// images and settings) and the given context objects.
KeyboardFocusHost *makeSearchQuickWidget(const QUrl &source,
                                         const std::vector<std::pair<QString, QObject *>> &contexts,
                                         QWidget *parent = nullptr,
                                         const std::function<void(QQmlEngine *)> &prepareEngine = {});

// A page of the search in its QML build: one QML root filling the page,
// made when the view loads. The context objects must outlive the page.
class SearchQmlPage : public ViewController
{
    Q_OBJECT

public:
    SearchQmlPage(const QUrl &source, std::vector<std::pair<QString, QObject *>> contexts, QObject *parent = nullptr);
    ~SearchQmlPage() override;

    KeyboardFocusHost *quickWidget() const;
    QQuickItem *rootItem() const;
    // Run on the page's QML engine before its root is made (image providers).
    std::function<void(QQmlEngine *)> prepareEngine;

protected:
    QWidget *loadView() override;

private:
    QUrl m_source;
    std::vector<std::pair<QString, QObject *>> m_contexts;
    QPointer<KeyboardFocusHost> m_quick;
};

} // namespace pagemoor
