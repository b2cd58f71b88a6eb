#pragma once

#include "app/views/containers/ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

class QLabel;

namespace pagemoor {

// A list of keyboard shortcuts under a heading, the keys in bold: the small
// help panel of a screen that has keys of its own, and the body of the
// application's Keyboard Shortcuts sheet. It only fills its two labels.
// GUI thread only.
class KeyboardHelpViewController : public ViewController
{
    Q_OBJECT

public:
    // A part of the text to show in bold: from `start`, `length` characters.
    struct Range
    {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };

    explicit KeyboardHelpViewController(QObject *parent = nullptr);
    ~KeyboardHelpViewController() override;

    QLabel *headerLabel();
    QLabel *descriptionLabel();

    // Shows `heading` and `text` (lines joined by line feeds) with `bold` in bold.
    void setShortcuts(const QString &heading, const QString &text, const QList<Range> &bold);
    QString text() const { return m_text; }
    QList<Range> boldRanges() const { return m_bold; }

    // The first occurrence in `text` of each of `keys`, in their order; a
    // key that does not occur is skipped.
    static QList<Range> firstOccurrences(const QString &text, const QStringList &keys);
    // The text as rich text: escaped, the ranges bold, line feeds kept.
    static QString richText(const QString &text, const QList<Range> &bold);

    // The figure viewer's panel: its heading, its four lines and the keys
    // bolded in them (the first "+", "-", "<", ">", "^V" and "Arrow keys").
    static QString imageViewerHeading();
    static QString imageViewerText();
    static QStringList imageViewerKeys();
    void showImageViewerShortcuts();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void applyColors();

    QPointer<QWidget> m_view;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_descriptionLabel;
    QString m_text;
    QList<Range> m_bold;
    QMetaObject::Connection m_appearanceConnection;
};

} // namespace pagemoor
