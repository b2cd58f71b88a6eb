#pragma once

#include <QLabel>
#include <QPushButton>
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>

#include <optional>


namespace pagemoor {

// Home's wide banner: a picture with rounded corners under a darkening
// tint, white lines over it (a heading alone, or a heading over a
// description) and one large button. The banner only shows and reports: its
// owner decides what a press does. A press counts once in two seconds, and
// the button stays off for a double-click interval after it, so a double
// click is one press.
class BannerViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int throttleMs = 2000;
    static constexpr int pictureHeight = 220;

    explicit BannerViewController(QObject *parent = nullptr);

    void configure(const QString &header, const std::optional<QString> &description, const QString &imageName,
                   const QString &buttonTitle, const QString &toolTip);

    QLabel *justHeaderLabel() const { return m_justHeaderLabel; }
    QLabel *headerLabel() const { return m_headerLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    QPushButton *storeButton() const { return m_storeButton; }
    QString imageName() const { return m_imageName; }

    base::PassthroughSubject<base::Unit> pressed;
    base::PassthroughSubject<bool> focusChange;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buttonPressed();

    QPointer<QWidget> m_theView;
    QPointer<QWidget> m_innerView;
    QPointer<QLabel> m_justHeaderLabel;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<QPushButton> m_storeButton;
    QString m_imageName;
    std::optional<QElapsedTimer> m_lastPress;
};

} // namespace pagemoor
