#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace pagemoor {

// One item of a QNCollectionView: a controller that owns the item's widget.
// Subclasses draw their own keyboard-focus look and take Return/Space.
class QNCollectionViewItem : public QObject
{
    Q_OBJECT

public:
    explicit QNCollectionViewItem(QObject *parent = nullptr);
    ~QNCollectionViewItem() override;

    QWidget *view() const { return m_view; }
    // The item takes ownership of `view`.
    void setView(QWidget *view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);

    // Shows (true) or removes (false) the keyboard-focus look. The base does nothing.
    virtual void showKeyboardFocus(bool show);
    // Return or Space on the current item: move the focus inside it or act.
    // The base does nothing and answers false.
    virtual bool focusInnerControl();

private:
    QPointer<QWidget> m_view;
    bool m_selected = false;
};

} // namespace pagemoor
