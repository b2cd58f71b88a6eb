// The descriptive facts of a book: titles, people, dates, edition, kind and the
// publisher's accessibility metadata. Every text may be empty.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tessellor {

class QNBookMetadata
{
public:
    QString getTitle() const { return m_title; }
    // The title with a trailing edition statement ("…, 3rd Edition") removed.
    QString getTitleNoEdition() const;
    QString getSubtitle() const { return m_subtitle; }
    QString getAuthor() const { return m_authors.join(QStringLiteral(", ")); }
    QStringList getAuthors() const { return m_authors; }
    QString getPublisher() const { return m_publisher; }
    QString getPublicationDate() const { return m_date; }
    QString getLanguage() const { return m_language; }
    QString getIdentifier() const { return m_identifier; }
    QString getDescription() const { return m_description; }
    QString getRights() const { return m_rights; }
    // 0 when there is none; taken from the title's edition statement when no number is given.
    int getEditionNumber() const;
    QString getKind() const { return m_kind; }
    // (property, value) pairs such as ("schema:accessibilityFeature", "alternativeText"), in order.
    QList<QPair<QString, QString>> accessibilityMetadata() const { return m_accessibility; }
    QStringList accessibilityValues(const QString &property) const;

    void setTitle(const QString &title) { m_title = title; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }
    void setAuthors(const QStringList &authors) { m_authors = authors; }
    void setPublisher(const QString &publisher) { m_publisher = publisher; }
    void setPublicationDate(const QString &date) { m_date = date; }
    void setLanguage(const QString &language) { m_language = language; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    void setDescription(const QString &description) { m_description = description; }
    void setRights(const QString &rights) { m_rights = rights; }
    void setEditionNumber(int edition) { m_edition = edition; }
    void setKind(const QString &kind) { m_kind = kind; }
    void addAccessibilityMetadata(const QString &property, const QString &value) { m_accessibility.append({property, value}); }

    // The edition number a title states at its end (3 for "Physics, Third Edition"), or 0.
    static int editionInTitle(const QString &title);
    static QString stripEdition(const QString &title);

private:
    QString m_title;
    QString m_subtitle;
    QStringList m_authors;
    QString m_publisher;
    QString m_date;
    QString m_language;
    QString m_identifier;
    QString m_description;
    QString m_rights;
    int m_edition = 0;
    QString m_kind;
    QList<QPair<QString, QString>> m_accessibility;
};

} // namespace tessellor
