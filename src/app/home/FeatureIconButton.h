#pragma once

#include <QAbstractButton>
#include <QString>

namespace pagemoor {

// The round picture at the head of a feature block: the block's picture
// 18 wide in a 40 square, on a filled circle when the block has one, in
// the colours of the current appearance. It is the block's one stop of the
// keyboard: a ring shows around it while it has the keyboard (full keyboard
// access on); Return and Space press it.
class FeatureIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 44;

    explicit FeatureIconButton(QWidget *parent = nullptr);

    void setPicture(const QString &assetName, bool drawCircle);
    QString pictureName() const { return m_asset; }
    bool drawsCircle() const { return m_circle; }
    bool showsFocusRing() const;

    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_asset;
    bool m_circle = true;
};

} // namespace pagemoor
