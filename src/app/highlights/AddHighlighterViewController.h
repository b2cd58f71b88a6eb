#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include "tessellor/core/QNHighlighterColorEnum.h"

#include <QList>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QSpacerItem;

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

class BasicButton;
class BasicTextField;
class BasicView;
class CheckmarkButton;
class HighlightersCoordinator;

// The sheet in which the user makes a named, coloured highlighter or changes
// the name, colour and sharing of one of theirs: ten colour swatches, the
// name, a "Public" check box with its explanation, Cancel and Add (Save
// when editing). New highlighters are made through the coordinator; an
// edited one is changed on the highlighter itself.
class AddHighlighterViewController : public ViewController
{
    Q_OBJECT
public:
    // The colour value of each swatch, left to right.
    static constexpr std::array<tessellor::QNHighlighterColorEnum, 10> colors = {
        tessellor::QNHighlighterColorEnum::red,    tessellor::QNHighlighterColorEnum::blue,
        tessellor::QNHighlighterColorEnum::green,  tessellor::QNHighlighterColorEnum::yellow,
        tessellor::QNHighlighterColorEnum::pink,   tessellor::QNHighlighterColorEnum::purple,
        tessellor::QNHighlighterColorEnum::brown,  tessellor::QNHighlighterColorEnum::teal,
        tessellor::QNHighlighterColorEnum::orange, tessellor::QNHighlighterColorEnum::darkBlue,
    };

    explicit AddHighlighterViewController(QObject *parent = nullptr);
    ~AddHighlighterViewController() override;

    BasicView *theView() const { return m_theView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QFrame *colorsGroupBox() const { return m_colorsGroupBox; }
    const QList<BasicButton *> &colorButtons() const { return m_colorButtons; }
    BasicButton *saveButton() const { return m_saveButton; }
    QLabel *highlighterNameLabel() const { return m_highlighterNameLabel; }
    BasicTextField *highlightNameTextField() const { return m_highlightNameTextField; }
    CheckmarkButton *publicCheckBox() const { return m_publicCheckBox; }
    QLabel *privateLabel() const { return m_privateLabel; }
    BasicButton *cancelButton() const { return m_cancelButton; }
    // The distance of the swatch box from the top: 27 with the title hidden, 55 with it shown.
    void setColorsGroupBoxTop(int top);
    int colorsGroupBoxTop() const;

    QPointer<HighlightersCoordinator> highlightersCoordinator;
    std::shared_ptr<tessellor::QNHighlighter> highlighter() const { return m_highlighter; }
    std::optional<int> selectedButton() const { return m_selectedButton; }
    bool userEditedName = false;

    // The sheet was shown: the window can no longer be resized; the focus
    // goes to Add/Save when it is enabled, else to the name.
    void viewDidAppear();
    void focusFirstControl();
    void updateSaveButtonState();
    void bindControls();
    void updateColorButton(int index);
    void selectColor(int index);
    void configureNameField();
    void updatePrivateLabel();
    // Editing `highlighter`, or adding (none) beside the existing ones.
    void configure(const std::shared_ptr<tessellor::QNHighlighter> &highlighter,
                   const QList<std::shared_ptr<tessellor::QNHighlighter>> &existingHighlighters);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void styleSaveButton(const QString &title);
    void save();
    void cancel();

    BasicView *m_theView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QFrame *m_colorsGroupBox = nullptr;
    QSpacerItem *m_colorsGroupBoxTop = nullptr;
    QList<BasicButton *> m_colorButtons;
    BasicButton *m_saveButton = nullptr;
    QLabel *m_highlighterNameLabel = nullptr;
    BasicTextField *m_highlightNameTextField = nullptr;
    CheckmarkButton *m_publicCheckBox = nullptr;
    QLabel *m_privateLabel = nullptr;
    BasicButton *m_cancelButton = nullptr;
    std::shared_ptr<tessellor::QNHighlighter> m_highlighter;
    std::optional<int> m_selectedButton;
    base::CancellableSet subscriptions;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace pagemoor
