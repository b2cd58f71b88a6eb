#pragma once

#include <QWidget>

namespace pagemoor {

// The common base of the application's windows. Its one change: a left click
// into the content of an inactive window only brings the window forward
// (activating the application); the control under the pointer is not pressed.
// The rule can be switched off per window, since window managers differ in
// how they pass such a click on.
class DebugNSWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool firstClickOnlyActivates READ firstClickOnlyActivates WRITE setFirstClickOnlyActivates)

public:
    explicit DebugNSWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~DebugNSWindow() override;

    bool firstClickOnlyActivates() const { return m_firstClickOnlyActivates; }
    void setFirstClickOnlyActivates(bool on) { m_firstClickOnlyActivates = on; }

    // Whether the window takes keyboard focus when shown or clicked.
    virtual bool canBecomeKeyWindow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_firstClickOnlyActivates = true;
    bool m_filterInstalled = false;
};

} // namespace pagemoor
