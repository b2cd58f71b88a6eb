#pragma once

#include "app/home/FeatureIconButton.h"
#include <QLabel>
#include "app/library/LibraryCoordinator.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <optional>


namespace pagemoor {


// One feature block of Home: its round picture (the block's keyboard stop),
// its title and its sentence on a white card. A click anywhere on the card,
// or Return and Space on the picture, sends the block on `pressed`; a block
// never configured sends none. The picture follows the appearance by itself.
class BlockViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 139;
    static constexpr int smallMinimumHeight = 70;

    explicit BlockViewController(QObject *parent = nullptr);

    void configure(const FeatureBlocks &block);
    // The side block's blocks are lower.
    void setSmallHeight(bool small);
    const std::optional<FeatureBlocks> &featureBlock() const { return m_featureBlock; }

    FeatureIconButton *imageButton() const { return m_imageButton; }
    QLabel *headerLabel() const { return m_headerLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }

    base::PassthroughSubject<std::optional<FeatureBlocks>> pressed;
    base::PassthroughSubject<bool> focusChange;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_theView;
    QPointer<FeatureIconButton> m_imageButton;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_descriptionLabel;
    std::optional<FeatureBlocks> m_featureBlock;
};

} // namespace pagemoor
