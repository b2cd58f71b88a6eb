#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace pagemoor {

// A controller that owns one view, made on first use by loadView() and then
// set up by viewDidLoad(). Controllers form a tree of children (the child
// view controllers); a view knows its controller, so a walk up the widget
// tree finds the nearest one (enclosingViewController()). A view that has
// no parent widget when its controller ends ends with it.
class ViewController : public QObject
{
    Q_OBJECT

public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The view, loaded on first use.
    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    const QList<QPointer<ViewController>> &childViewControllers() const { return m_children; }
    bool hasChild(const ViewController *child) const;
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    ViewController *parentViewController() const { return m_parentController; }

    // The controller whose view `view` is, or nullptr.
    static ViewController *controllerOf(const QWidget *view);

protected:
    // Makes the view; the default is a plain widget.
    virtual QWidget *loadView();
    virtual void viewDidLoad() {}

private:
    QPointer<QWidget> m_view;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_parentController;
};

// The nearest controller up the chain of `responder` (a widget or a
// controller), never the responder itself: a view's next step is its own
// controller when it has one, else its parent widget; a controller's next
// step is its view's parent widget.
ViewController *enclosingViewController(const QObject *responder);

} // namespace pagemoor
