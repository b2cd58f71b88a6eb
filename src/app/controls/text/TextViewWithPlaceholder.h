#pragma once

#include <QPlainTextEdit>
#include <QPointer>

namespace pagemoor {

class TextViewWithPlaceholderProtocol;

// A multi-line plain-text editor that shows a grey placeholder centred while
// it is empty and can take Tab for itself: with overrideTabHandling on, Tab
// and Shift-Tab are reported on release and move the focus instead of
// inserting a tab. A responder delegate is told of focus changes.
class TextViewWithPlaceholder : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextViewWithPlaceholder(QWidget *parent = nullptr);

    bool overrideTabHandling = false;
    QString placeholderString() const { return m_placeholder; }
    void setPlaceholderString(const QString &placeholder);
    bool haveKeyDown() const { return m_haveKeyDown; }
    bool showsPlaceholder() const { return document()->isEmpty() && !m_placeholder.isEmpty(); }

    // `delegate` must implement TextViewWithPlaceholderProtocol; it is held
    // weakly (a destroyed delegate is no longer told).
    void setResponderDelegate(QObject *delegate) { m_delegate = delegate; }
    QObject *responderDelegate() const { return m_delegate; }

signals:
    void tabPressed();
    void backTabPressed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void tellDelegate(bool focused);

private:
    QString m_placeholder;
    QPointer<QObject> m_delegate;
    bool m_haveKeyDown = false;
};

} // namespace pagemoor
