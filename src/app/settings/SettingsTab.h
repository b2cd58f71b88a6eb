#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace pagemoor {

// The kinds of tab of the settings window, with the title, tooltip and icon
// each shows. A book tab carries the book's title as it was when the tab
// was made; two tabs are equal when their kinds (and book titles) are.
class SettingsTab
{
public:
    enum class Kind { book, general, developerOptions };

    static SettingsTab general() { return SettingsTab(Kind::general, QString()); }
    static SettingsTab developerOptions() { return SettingsTab(Kind::developerOptions, QString()); }
    static SettingsTab book(const QString &title) { return SettingsTab(Kind::book, title); }

    Kind kind() const { return m_kind; }
    QString bookTitle() const { return m_bookTitle; }

    // The tab button's text.
    QString title() const;
    // The tab button's tooltip and accessible name.
    QString tooltip() const;
    // The tab's symbol, with its description as the image's "description" text.
    QImage image() const;
    // "general", "developerOptions" or "book-" and the title.
    QString id() const;

    friend bool operator==(const SettingsTab &, const SettingsTab &) = default;

private:
    SettingsTab(Kind kind, QString title) : m_kind(kind), m_bookTitle(std::move(title)) { }

    Kind m_kind;
    QString m_bookTitle;
};

// General 0, developer options 1, a book 2 followed by its title.
size_t qHash(const SettingsTab &tab, size_t seed = 0) noexcept;

} // namespace pagemoor
